// PaintWorkspace at zoom 1.0 and 4.0 with every object visible and every handle
// on, in both background modes, and the analysis from the second confirmation
// (a fitted picture) to the first result page shown. Runs on Qt's offscreen
// platform over the delivered data folder ($LINOSCOPE_DATA_DIR, else ./data).

#include "tests/common/WorkspaceFixture.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace lino;

namespace {

fixtures::Windows* g_windows = nullptr;
fixtures::FittedHand g_hand;

void EverythingVisible(PalmModel& m) {
    for (auto& l : m.Lines) {
        l.Included = true;
        l.Visible = true;
        l.ControlsOn = true;
    }
    for (auto& mt : m.Mounts) {
        mt.Visible = true;
        mt.ControlsOn = true;
    }
    for (int i = 0; i < 3; ++i) {
        TUserLine u;
        u.Points = {QPoint(150 + 40 * i, 250), QPoint(170 + 40 * i, 230), QPoint(190 + 40 * i, 270),
                    QPoint(210 + 40 * i, 250)};
        u.ControlsOn = true;
        m.UserLines.push_back(u);
    }
}

void BM_PaintWorkspace(benchmark::State& state) {
    TFormLinoscope* ws = g_windows->workspace.get();
    ws->SetShowBackground(state.range(1) != 0);
    ws->SliderScale->SetValue(int(state.range(0)));
    for (auto _ : state)
        ws->PaintWorkspace();
    state.SetLabel(QStringLiteral("zoom %1%2")
                       .arg(double(ws->Zoom), 0, 'f', 1)
                       .arg(state.range(1) ? ", wallpaper" : "")
                       .toStdString());
    ws->SliderScale->SetValue(0);
    ws->SetShowBackground(false);
}
BENCHMARK(BM_PaintWorkspace)
    ->Args({0, 0})
    ->Args({30, 0})
    ->Args({0, 1})
    ->Args({30, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_AnalyseToFirstPage(benchmark::State& state) {
    TFormLinoscope* ws = g_windows->workspace.get();
    for (auto _ : state) {
        ws->ResetReadingSigns();
        if (!ws->AnalyseHand(g_hand.image))
            state.SkipWithError("hand not recognised");
        ws->TimerTimer();
    }
}
BENCHMARK(BM_AnalyseToFirstPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("LINOSCOPE_DATA_DIR"))
        qputenv("LINOSCOPE_DATA_DIR", QByteArray(PROJECT_DATA_DIR));
    QApplication app(argc, argv);
    fixtures::Windows windows;
    g_windows = &windows;
    g_hand = fixtures::FitModelHand();
    TFormLinoscope* ws = windows.workspace.get();
    ws->SetBackgroundColor(g_hand.background);
    ws->ResetReadingSigns();
    if (!ws->AnalyseHand(g_hand.image))
        return 1;
    // The analysis benchmark below empties the user lines; painting runs first.
    EverythingVisible(ws->Model);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
