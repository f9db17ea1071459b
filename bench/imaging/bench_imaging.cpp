// Benchmarks of the road of a hand through the imaging windows: the second confirmation
// up to the first result page shown, the first confirmation, and reading a picture
// through the imaging library adapter.

#include "app/gui/FormMain.h"
#include "app/gui/FormMessage.h"
#include "base/config/Config.h"
#include "imaging/gui/FormAdjustNew.h"
#include "imaging/gui/FormLoad.h"
#include "imaging/gui/ImagingGui.h"
#include "imaging/magick/Lead.h"
#include "palm/document/HandDocument.h"
#include "palm/gui/FormLinoscope.h"
#include "palm/gui/FormPalmObjects.h"
#include "tests/common/DataHome.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

using namespace lino;

namespace {

const QString kData = QStringLiteral(LINO_DATA_DIR);

// A program folder over the delivered data with a private copy of Linoscope.ini
// (the windows write into it); the configuration is let go after every window.
struct Home {
    fixtures::DataHome data{kData};
    Home() {
        SetProgramDir(data.root);
        SetConfig(std::make_unique<IniFile>(data.root + QStringLiteral("Linoscope.ini")));
    }
    ~Home() {
        SetConfig(nullptr);
        SetProgramDir(QString());
    }
};

// The program's windows on the delivered data, created once.
struct Program {
    Home home;
    HandDocument hand;
    std::unique_ptr<TFormMain> main;
    std::unique_ptr<TFormPalmObjects> objects;
    std::unique_ptr<TFormPopup> popup;
    std::unique_ptr<TFormLinoscope> workspace;
    std::vector<std::unique_ptr<QWidget>> windows;
    ImagingWindows imaging;
    QImage photo;

    Program() {
        main = std::make_unique<TFormMain>();
        main->SetConfirmExit(false);
        objects = std::make_unique<TFormPalmObjects>();
        popup = std::make_unique<TFormPopup>();
        workspace = std::make_unique<TFormLinoscope>(hand);
        objects->SetWorkspace(workspace.get());
        workspace->SetPalmObjects(objects.get());
        // No message window: a notice would wait for an answer.
        imaging = CreateImagingWindows(main.get(), hand, windows);
        main->show();
        TFormLoad::LoadPictureFile(photo, kData + QStringLiteral("/Models/RightSpread.jpg"));
    }

    // A new photograph in the adjustment with the markers on the fingertip and the wrist.
    void PlaceMarkers() {
        hand.setHandPicture(photo);
        StartAdjustment();
        TFormAdjustNew* a = imaging.Adjust;
        for (auto [kind, point] : {std::pair{AdjustElement::FirstMarker, QPointF(452, 155)},
                                   std::pair{AdjustElement::SecondMarker, QPointF(499, 1211)}}) {
            AdjustElement* m = a->Marker(kind);
            const auto v = PhotoToView(a->Quad, photo.size(), point);
            if (m && v) {
                m->left = v->toPoint().x() - m->picture.width() / 2;
                m->top = v->toPoint().y() - m->picture.height() / 2;
            }
        }
    }
};

std::unique_ptr<Program> g_program;

// Created on first use, destroyed before the application object.
Program& TheProgram() {
    if (!g_program)
        g_program = std::make_unique<Program>();
    return *g_program;
}

void BM_SecondConfirmationToFirstPage(benchmark::State& state) {
    Program& p = TheProgram();
    for (auto _ : state) {
        state.PauseTiming();
        p.PlaceMarkers();
        p.imaging.Adjust->OKButtonClick();
        state.ResumeTiming();
        p.imaging.Adjust->OKButtonClick();
        QCoreApplication::processEvents(); // the workspace and the page painted
        if (p.workspace->Reading.currentPage() != 0 || p.workspace->Reading.html().isEmpty())
            state.SkipWithError("no result page shown");
    }
}
BENCHMARK(BM_SecondConfirmationToFirstPage)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void BM_FirstConfirmation(benchmark::State& state) {
    Program& p = TheProgram();
    for (auto _ : state) {
        state.PauseTiming();
        p.PlaceMarkers();
        state.ResumeTiming();
        p.imaging.Adjust->OKButtonClick();
        if (p.imaging.Adjust->NewImage)
            state.SkipWithError("the picture was not fitted");
    }
    p.imaging.Adjust->close();
}
BENCHMARK(BM_FirstConfirmation)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_LeadLoadModelPng(benchmark::State& state) {
    Program& p = TheProgram();
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("model.png"));
    p.photo.save(png);
    for (auto _ : state) {
        QImage bitmap;
        if (LeadLoadToBitmap(bitmap, png, 32) != LeadSuccess)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(bitmap);
    }
}
BENCHMARK(BM_LeadLoadModelPng)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_program.reset();
    return 0;
}
