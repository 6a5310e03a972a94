// SPDX-License-Identifier: GPL-3.0-or-later
// Time from a pressed row to its text on screen, for texts up to the size
// read on the user-interface thread (100 KB): find the file, read it, parse
// it (plain or rich text) and put it into the Texts tab's view, laid out and
// painted once. The goal is one frame at 60 Hz (16.7 ms); the counter
// "frames" gives the time in frames.
//
// Synced lyrics (.lrc): read, laid out and painted once (goal: 5 ms for 500
// lines), and what following the position costs while the line stays.
//
// Run: texts_bench  (uses the offscreen platform unless QT_QPA_PLATFORM is set)
#include "media/SongText.h"
#include "media/ui/LyricsView.h"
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

// Synced lyrics of `lines` lines: read from the .lrc, laid out in the lyrics
// view (and the plain lines in the text view), painted once. Goal: 5 ms for
// 500 lines. A chorus repeated by several stamps, word stamps in every
// fourth line.
void BM_SyncedLyrics(benchmark::State& state) {
    const int lines = int(state.range(0));
    QByteArray data = "[ar:Singer]\n[ti:Song]\n[offset:+100]\n";
    for (int i = 0; i < lines; ++i) {
        const int ms = i * 2500;
        const QByteArray stamp = QStringLiteral("[%1:%2.%3]")
                                     .arg(ms / 60000, 2, 10, QLatin1Char('0'))
                                     .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
                                     .arg(ms / 10 % 100, 2, 10, QLatin1Char('0'))
                                     .toLatin1();
        if (i % 4 == 1)
            data += stamp + "<00:00.00>Звонит <00:00.50>над <00:01.00>бухтой <00:01.50>колокол, the boats are late\r\n";
        else
            data += stamp + QString::fromUtf8("Звонит над бухтой колокол, the boats are late tonight, line %1").arg(i).toUtf8() + "\r\n";
    }
    const QString path = g_dir->filePath(QStringLiteral("lyrics-%1").arg(lines));
    QFile f(path + ".lrc");
    f.open(QIODevice::WriteOnly);
    f.write(data);
    f.close();
    tb::TextsTab tab;
    tab.resize(560, 500);
    tab.show();
    QApplication::processEvents();
    for (auto _ : state) {
        tab.LoadSongText(path);
        tab.FollowPlaying(path, qint64(lines) * 1250);  // a line in the middle lit
        tab.Lyrics->viewport()->repaint();
        benchmark::DoNotOptimize(tab.ShownLyrics().Lines.size());
    }
    state.counters["frames"] = benchmark::Counter(
        16.7e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Following the position while a line stays: what each play tick costs.
void BM_SyncedLyricsTick(benchmark::State& state) {
    QByteArray data;
    for (int i = 0; i < 500; ++i) data += QStringLiteral("[%1:%2.00]line %3\n").arg(i / 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')).arg(i).toLatin1();
    const QString path = g_dir->filePath(QStringLiteral("tick"));
    QFile f(path + ".lrc");
    f.open(QIODevice::WriteOnly);
    f.write(data);
    f.close();
    tb::TextsTab tab;
    tab.resize(560, 500);
    tab.show();
    tab.LoadSongText(path);
    QApplication::processEvents();
    qint64 ms = 250000;
    for (auto _ : state) {
        tab.FollowPlaying(path, ms);
        ms = ms == 250000 ? 250100 : 250000;
    }
}

}  // namespace

BENCHMARK(BM_PlainText)->Arg(2)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RichText)->Arg(2)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncedLyrics)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncedLyricsTick)->Unit(benchmark::kNanosecond);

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
