// SPDX-License-Identifier: GPL-3.0-or-later
// Building a document from rich text with many format changes: the reader's
// time must grow in step with the changes. One paragraph of N alternating
// bold and plain words (the case that used to lay the paragraph out again at
// every insertion), and the same words in paragraphs of ten.
//
// Goal: ten times the changes in at most fifteen times the time (printed as
// the ratio after the table).
//
// Run: rtf_bench
#include "media/RtfReader.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

QByteArray FormatChanges(int changes, bool paragraphs) {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs24 ";
    for (int i = 0; i < changes; ++i) {
        rtf += i % 2 ? "\\b0 word " : "\\b word ";
        if (paragraphs && i % 10 == 9) rtf += "\\par ";
    }
    return rtf + "}";
}

void Build(benchmark::State& state, bool paragraphs) {
    const QByteArray rtf = FormatChanges(int(state.range(0)), paragraphs);
    for (auto _ : state) {
        QTextDocument doc;
        tb::ReadRtf(rtf, doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.counters["KB"] = double(rtf.size()) / 1024;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RtfOneParagraph(benchmark::State& state) { Build(state, false); }
void BM_RtfParagraphsOfTen(benchmark::State& state) { Build(state, true); }

// Keeps each run's time per iteration, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> Times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) Times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_RtfOneParagraph)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfParagraphsOfTen)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nTime for 50,000 format changes over the time for 5,000 (goal <= 15):\n");
    for (const char* name : {"BM_RtfOneParagraph", "BM_RtfParagraphsOfTen"}) {
        const auto small = reporter.Times.find(std::string(name) + "/5000");
        const auto large = reporter.Times.find(std::string(name) + "/50000");
        if (small == reporter.Times.end() || large == reporter.Times.end() || small->second <= 0) continue;
        const double ratio = large->second / small->second;
        std::printf("   %-24s %5.1f x   %s\n", name, ratio, ratio <= 15 ? "ok" : "MISSED");
    }
    return 0;
}
