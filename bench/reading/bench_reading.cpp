// Work file save and load, the reading signs and the page selection.
#include "palm/reading/ListFile.h"
#include "palm/reading/Reading.h"
#include "palm/reading/WorkFile.h"

#include "base/config/Config.h"
#include "palm/core/PalmAnalysis.h"
#include "palm/core/PalmModel.h"
#include "tests/common/DataHome.h"
#include "tests/common/SyntheticHand.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace lino;

namespace {

// Built once: the synthetic closed hand is analysed, every line from SunLine up to LineCount is
// marked included, and three identical four-point user lines are added, so the saved file and the
// signs carry both kinds of lines. The analysis result is not checked here.
const PalmModel& analysedHand() {
    static const PalmModel model = [] {
        PalmModel m;
        AnalyseHandModel(test::DrawSyntheticHand(test::ClosedHand()), m);
        for (int i = SunLine; i < LineCount; ++i)
            m.Lines[i].Included = true;
        TUserLine u;
        u.Points = {QPoint(100, 100), QPoint(110, 110), QPoint(150, 70), QPoint(140, 60)};
        m.UserLines = {u, u, u};
        return m;
    }();
    return model;
}

// One temporary directory serves all benchmarks; as a static, it lives until the program ends.
QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

void BM_BuildWorkFile(benchmark::State& state) {
    // A local copy, so the shared model stays untouched.
    PalmModel model = analysedHand();
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildWorkFile(model, qRgb(40, 90, 160)));
}
BENCHMARK(BM_BuildWorkFile)->Unit(benchmark::kMillisecond);

void BM_SaveWorkFile(benchmark::State& state) {
    PalmModel model = analysedHand();
    const QString path = scratch().filePath("bench.lin");
    for (auto _ : state) {
        // A failed save marks the benchmark with the error text and leaves the loop, so no failure
        // is timed.
        if (const WorkFileResult saved = SaveWorkFile(model, path, qRgb(40, 90, 160)); !saved.ok()) {
            state.SkipWithError(qPrintable(saved.text));
            break;
        }
    }
}
BENCHMARK(BM_SaveWorkFile)->Unit(benchmark::kMillisecond);

// Loading analyses the stored picture afresh: most of the time is the analysis.
void BM_LoadWorkFile(benchmark::State& state) {
    PalmModel model = analysedHand();
    const QString path = scratch().filePath("load.lin");
    // The file is written once, before timing; if that fails, the error is recorded and the loop
    // runs no iterations.
    if (const WorkFileResult saved = SaveWorkFile(model, path, qRgb(40, 90, 160)); !saved.ok())
        state.SkipWithError(qPrintable(saved.text));
    for (auto _ : state) {
        // A fresh model on each iteration, so every load starts from empty.
        PalmModel loaded;
        benchmark::DoNotOptimize(LoadWorkFile(loaded, path));
    }
}
BENCHMARK(BM_LoadWorkFile)->Unit(benchmark::kMillisecond);

// Reading the streams alone, without the analysis.
void BM_ReadWorkFileStreams(benchmark::State& state) {
    PalmModel model = analysedHand();
    const QString path = scratch().filePath("streams.lin");
    if (const WorkFileResult saved = SaveWorkFile(model, path, qRgb(40, 90, 160)); !saved.ok())
        state.SkipWithError(qPrintable(saved.text));
    for (auto _ : state) {
        // The picture and the line list are read from the same file by separate calls, and the
        // list is also parsed, so both streams are timed.
        benchmark::DoNotOptimize(ReadWorkFileBitmap(path));
        benchmark::DoNotOptimize(ParseListFile(ReadWorkFileLines(path).lines));
    }
}
BENCHMARK(BM_ReadWorkFileStreams)->Unit(benchmark::kMicrosecond);

void BM_ComputeReadingSigns(benchmark::State& state) {
    const PalmModel& model = analysedHand();
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeReadingSigns(model));
}
BENCHMARK(BM_ComputeReadingSigns)->Unit(benchmark::kMicrosecond);

// A refresh whose signs changed: page selection against the delivered results.
void BM_RefreshReading(benchmark::State& state) {
    PalmModel model = analysedHand();
    ReadingState reading;
    // The template is loaded once, outside the timed loop.
    reading.loadTemplate();
    for (auto _ : state) {
        // Resetting the signs first means that each refresh starts from reset signs rather than
        // from the result of the previous iteration.
        reading.resetSigns(model);
        benchmark::DoNotOptimize(reading.refresh(model));
    }
}
BENCHMARK(BM_RefreshReading)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The delivered data through a private copy of Linoscope.ini: nothing is written there.
    const fixtures::DataHome home(QStringLiteral(LINO_DATA_DIR));
    // The program directory and the configuration are set before any benchmark runs and cleared
    // afterwards, in reverse order.
    SetProgramDir(home.root);
    SetConfig(std::make_unique<IniFile>(home.root + QStringLiteral("Linoscope.ini")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Released while home is still in scope.
    SetConfig(nullptr);
    SetProgramDir(QString());
    return 0;
}
