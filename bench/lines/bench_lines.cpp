// The line finder on the fitted model hands (the adjustment window's start markers, as a
// user who just confirms): the crease map alone, the lines fitted to a crease map, and the
// whole step a click on "Find lines in the photograph" runs.

#include "base/jpeg/Jpeg.h"
#include "imaging/core/HandFit.h"
#include "palm/core/PalmAnalysis.h"
#include "palm/lines/LineFinder.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace lino;

namespace {

const char* const Hands[] = {"LeftSpread.jpg", "RightClosed.jpg", "LeftWide.jpg"};

PalmModel analysedHand(int index) {
    const QByteArray dir = qgetenv("LINOSCOPE_DATA_DIR");
    const QString data = dir.isEmpty() ? QStringLiteral(PROJECT_DATA_DIR) : QString::fromLocal8Bit(dir);
    const QImage photo = ReadJpegFile(data + QStringLiteral("/Models/") + QLatin1String(Hands[index]));
    PalmModel model;
    const HandFitResult fit = FitHandPictureAtStart(photo);
    if (!fit.ok() || !AnalyseHandModel(fit.image, model).plausible)
        std::abort();
    return model;
}

void BM_FindCreases(benchmark::State& state) {
    const PalmModel model = analysedHand(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FindCreases(model.PalmImage, model));
    state.SetLabel(Hands[state.range(0)]);
}

void BM_FitLines(benchmark::State& state) {
    const PalmModel model = analysedHand(int(state.range(0)));
    const CreaseMap map = FindCreases(model.PalmImage, model);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindPalmLines(model, map));
    state.SetLabel(Hands[state.range(0)]);
}

void BM_FindPalmLines(benchmark::State& state) {
    const PalmModel model = analysedHand(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FindPalmLines(model));
    state.SetLabel(Hands[state.range(0)]);
}

} // namespace

BENCHMARK(BM_FindCreases)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitLines)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPalmLines)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
