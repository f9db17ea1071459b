// Opens the program's windows on the delivered data with a model hand in the adjustment
// window and the markers on the middle fingertip and the wrist, for screenshots under a
// real X server. Arguments: [model file name | /absolute/picture] [fitted|question|analysed];
// it stays open until killed. "question" shows the question whether to save changed work over
// it. A picture given by its absolute path keeps the markers the window suggests; "analysed"
// confirms twice, so the reading and any notice of what looks wrong are shown.

#include "app/gui/FormMain.h"
#include "app/gui/FormMessage.h"
#include "base/config/Config.h"
#include "imaging/gui/FormAdjustNew.h"
#include "imaging/gui/FormLoad.h"
#include "imaging/gui/ImagingGui.h"
#include "palm/document/HandDocument.h"
#include "skin/core/InterfaceInfo.h"
#include "tests/common/DataHome.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

using namespace lino;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString data = qEnvironmentVariable("LINOSCOPE_DATA_DIR", QStringLiteral(LINO_DATA_DIR));
    // The windows write their settings; they get a copy of the configuration.
    const fixtures::DataHome home(data);
    SetProgramDir(home.root);
    SetConfig(std::make_unique<IniFile>(home.root + QStringLiteral("Linoscope.ini")));
    const QString model = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("RightSpread.jpg");
    const bool fitted = argc > 2 && QByteArray(argv[2]) == "fitted";
    const bool question = argc > 2 && QByteArray(argv[2]) == "question";
    const bool analysed = argc > 2 && QByteArray(argv[2]) == "analysed";
    const bool ownPicture = QDir::isAbsolutePath(model);

    HandDocument hand;
    std::vector<std::unique_ptr<QWidget>> windows;
    auto* main = new TFormMain;
    main->SetConfirmExit(false);
    windows.emplace_back(main);
    windows.emplace_back(new TFormMessage);
    const ImagingWindows w = CreateImagingWindows(main, hand, windows);
    main->showMaximized();

    QTimer::singleShot(300, [&] {
        QImage picture;
        if (!TFormLoad::LoadPictureFile(picture,
                                        ownPicture ? model : data + QStringLiteral("/Models/") + model))
            return;
        hand.setHandPicture(picture);
        StartAdjustment();
        TFormAdjustNew* a = w.Adjust;
        // Reference points of the delivered model hands (photograph pixels).
        const QPointF tip = model.startsWith(QLatin1String("Left")) ? QPointF(453, 154) : QPointF(452, 155);
        const QPointF wrist =
            model.startsWith(QLatin1String("Left")) ? QPointF(461, 1211) : QPointF(499, 1211);
        const QSize photo = hand.handPicture().size();
        std::vector<std::pair<AdjustElement::Kind, QPointF>> places;
        if (!ownPicture)
            places = {{AdjustElement::FirstMarker, tip}, {AdjustElement::SecondMarker, wrist}};
        for (auto [kind, point] : places) {
            AdjustElement* m = a->Marker(kind);
            const auto v = PhotoToView(a->Quad, photo, point);
            if (!m || !v)
                continue;
            m->left = v->toPoint().x() - m->picture.width() / 2;
            m->top = v->toPoint().y() - m->picture.height() / 2;
        }
        a->Repaint();
        if (fitted || analysed)
            a->OKButtonClick();
        if (analysed)
            QTimer::singleShot(300, [a] { a->OKButtonClick(); });
        if (question)
            QTimer::singleShot(300, [] { AskSaveChanges(); });
    });
    const int rc = app.exec();
    windows.clear();
    SetConfig(nullptr);
    return rc;
}
