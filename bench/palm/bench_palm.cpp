// The hand analysis of a fitted 482 x 481 picture, whole and stage by stage.

#include "palm/core/PalmAnalysis.h"
#include "tests/common/SyntheticHand.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace lino;

namespace {

// The synthetic closed hand is drawn once, on the first call, and then shared by every benchmark,
// so the drawing is never part of a timed loop.
const QImage& HandPicture() {
    static const QImage img = test::DrawSyntheticHand(test::ClosedHand());
    return img;
}

// A model after a complete analysis, for the later stages.
const PalmModel& AnalysedModel() {
    // The lambda runs once; if the picture does not analyse as plausible, the whole run aborts,
    // because the stage benchmarks below would otherwise time a model without the state a full
    // analysis leaves.
    static const PalmModel model = [] {
        PalmModel m;
        if (!AnalyseHandModel(HandPicture(), m).plausible)
            std::abort();
        return m;
    }();
    return model;
}

void BM_WholeAnalysis(benchmark::State& state) {
    // The same model is reused across iterations, so each analysis after the first starts from the
    // model the previous one left behind.
    PalmModel m;
    for (auto _ : state) {
        const HandAnalysis r = AnalyseHandModel(HandPicture(), m);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_WholeAnalysis)->Unit(benchmark::kMicrosecond);

void BM_Smoothing(benchmark::State& state) {
    QImage smoothed;
    for (auto _ : state) {
        SmoothPalmImage(HandPicture(), smoothed);
        benchmark::DoNotOptimize(smoothed.constBits());
    }
}
BENCHMARK(BM_Smoothing)->Unit(benchmark::kMicrosecond);

void BM_FillAndTrace(benchmark::State& state) {
    // A local copy of the analysed model, so the stage can rewrite it without changing the shared
    // model that other benchmarks read.
    PalmModel m = AnalysedModel();
    for (auto _ : state) {
        const bool ok = DetectOutline(m);
        benchmark::DoNotOptimize(ok);
    }
    // The counter reports the contour count as the last iteration left it.
    state.counters["outline"] = m.ContourCount();
}
BENCHMARK(BM_FillAndTrace)->Unit(benchmark::kMicrosecond);

void BM_Landmarks(benchmark::State& state) {
    PalmModel m = AnalysedModel();
    for (auto _ : state) {
        const bool ok = FindLandmarks(m);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_Landmarks)->Unit(benchmark::kMicrosecond);

void BM_Geometry(benchmark::State& state) {
    PalmModel m = AnalysedModel();
    for (auto _ : state) {
        const bool ok = ConstructPalmGeometry(m);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_Geometry)->Unit(benchmark::kMicrosecond);

void BM_Plausibility(benchmark::State& state) {
    // Plausibility and the inside test only read the model, so they work on the shared one by
    // reference.
    const PalmModel& m = AnalysedModel();
    for (auto _ : state)
        benchmark::DoNotOptimize(m.ModelIsPlausible());
}
BENCHMARK(BM_Plausibility);

void BM_HandRegion(benchmark::State& state) {
    PalmModel m = AnalysedModel();
    for (auto _ : state) {
        m.UpdateHandRegion();
        benchmark::DoNotOptimize(m.HandRegion().rectCount());
    }
}
BENCHMARK(BM_HandRegion)->Unit(benchmark::kMicrosecond);

void BM_IsInsideHand(benchmark::State& state) {
    const PalmModel& m = AnalysedModel();
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.IsInsideHand(x, 240));
        // Steps of 37 across the 482 columns of row 240: x goes 0, 37, 74 and so on, and the
        // modulo wraps it, so consecutive probes land on different columns.
        x = (x + 37) % 482;
    }
}
BENCHMARK(BM_IsInsideHand);

} // namespace

int main(int argc, char** argv) {
    // Set before the QGuiApplication is built, so that Qt picks the offscreen platform and needs
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
