// SPDX-License-Identifier: GPL-3.0-or-later
// Time from a pressed row to its text on screen, for texts up to the size
// read on the user-interface thread (100 KB): find the file, read it, parse
// it (plain or rich text) and put it into the Texts tab's view, laid out and
// painted once. The goal is one frame at 60 Hz (16.7 ms); the counter
// "frames" gives the time in frames.
//
// Run: texts_bench  (uses the offscreen platform unless QT_QPA_PLATFORM is set)
#include "media/SongText.h"
#include "media/ui/TextView.h"
#include "media/ui/TextsTab.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QTemporaryDir* g_dir = nullptr;

// A song text of about `bytes` bytes: Cyrillic and Latin verses.
QString WriteText(const QString& name, qsizetype bytes, bool rich) {
    const QString verse = QString::fromUtf8("Звонит над бухтой колокол, the boats are late tonight,");
    QByteArray data;
    if (rich) {
        QStringEncoder cp("windows-1251");
        data = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 DejaVu Sans;}}{\\colortbl;\\red200\\green0\\blue0;}\\f0\\fs20 ";
        int i = 0;
        while (data.size() < bytes) {
            QByteArray line;
            for (const char c : QByteArray(cp.encode(verse))) line += "\\'" + QByteArray::number(uchar(c), 16);
            data += (i % 4 == 0 ? "{\\b\\cf1 " + line + "}" : line) + "\\par\r\n";
            ++i;
        }
        data += "}";
    } else {
        while (data.size() < bytes) data += verse.toUtf8() + "\r\n";
    }
    const QString path = g_dir->filePath(name);
    QFile f(path + (rich ? ".rtf" : ".txt"));
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
}

void ShowText(benchmark::State& state, bool rich) {
    const qsizetype bytes = state.range(0) * 1024;
    const QString path = WriteText(QStringLiteral("%1-%2").arg(rich).arg(bytes), bytes - 64, rich);
    tb::TextsTab tab;
    tab.resize(560, 500);
    tab.show();
    QApplication::processEvents();
    for (auto _ : state) {
        tab.LoadSongText(path);
        tab.View->viewport()->repaint();  // layout and one paint, as the next frame would
        benchmark::DoNotOptimize(tab.View->document()->blockCount());
    }
    // Time per text in frames of 16.7 ms.
    state.counters["frames"] = benchmark::Counter(
        16.7e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PlainText(benchmark::State& state) { ShowText(state, false); }
void BM_RichText(benchmark::State& state) { ShowText(state, true); }

}  // namespace

BENCHMARK(BM_PlainText)->Arg(2)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RichText)->Arg(2)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says this at every showing; it says nothing here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
        if (!msg.contains(QLatin1String("propagateSizeHints"))) fprintf(stderr, "%s\n", qPrintable(msg));
    });
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
