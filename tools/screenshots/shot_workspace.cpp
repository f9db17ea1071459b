// Shows the workspace and the palm objects window on a fitted model hand and
// stays open for a few seconds, so that a screenshot of the screen can be taken:
//   xvfb-run -a -s "-screen 0 1024x768x24" workspace_shot [model] [seconds]
// With a third argument "edit" a user line is added and the Sun line included first;
// with "lines" the lines are found in the photograph first (as the find-lines button does);
// a fourth sets the zoom slider (0..30). A photograph given by its absolute path instead of a
// model goes the way of the adjustment window with its photograph steps: suggested markers,
// the background cleared, and the notice of what looks wrong over the picture.

#include "base/jpeg/Jpeg.h"
#include "imaging/photo/PhotoFit.h"
#include "palm/document/HandDocument.h"
#include "tests/common/WorkspaceFixture.h"

#include <QDir>

#include <QScreen>
#include <QTimer>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("LINOSCOPE_DATA_DIR"))
        qputenv("LINOSCOPE_DATA_DIR", QByteArray(PROJECT_DATA_DIR));
    QApplication app(argc, argv);
    const QString model = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("LeftSpread.jpg");
    const int seconds = argc > 2 ? atoi(argv[2]) : 6;
    fixtures::Windows windows(QGuiApplication::primaryScreen()->size());
    fixtures::FittedHand hand;
    lino::TFormLinoscope* ws = windows.workspace.get();
    if (QDir::isAbsolutePath(model)) {
        const QImage photo = lino::ReadJpegFile(model);
        lino::PhotoFitRequest request;
        request.suggestMarkers = request.clearBackground = true;
        const lino::PhotoFit fit = lino::FitPhotograph(photo, request);
        if (!fit.ok())
            return 1;
        hand = {fit.fit.image, lino::AdjustmentBackgroundColor(photo)};
        ws->Document().setFitContext(fit.context);
    } else {
        hand = fixtures::FitModelHand(model);
    }
    ws->SetBackgroundColor(hand.background);
    ws->ResetReadingSigns();
    if (!ws->AnalyseHand(hand.image))
        return 1;
    if (argc > 3 && QByteArray(argv[3]) == "edit") {
        lino::TUserLine u;
        u.Points = {QPoint(190, 300), QPoint(210, 280), QPoint(250, 320), QPoint(270, 300)};
        u.ControlsOn = true;
        ws->Model.UserLines.push_back(u);
        ws->Model.Lines[lino::HeadLine].ControlsOn = true;
        ws->Model.Mounts[lino::VenusMount].ControlsOn = true;
        windows.palmObjects->SelectedListItem = 10;
        windows.palmObjects->RebuildObjectList();
        windows.palmObjects->ButtonPalmObjectsInclExclClick();
        ws->PaintWorkspace();
    }
    if (argc > 3 && QByteArray(argv[3]) == "lines") {
        ws->Document().findLines();
        windows.palmObjects->RebuildObjectList();
        ws->PaintWorkspace();
    }
    if (argc > 4)
        ws->SliderScale->SetValue(atoi(argv[4]));
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
