#pragma once

// The windows of the workspace tests: main window, pop-up, message window,
// palm objects and workspace, created over a program folder that links to the
// delivered data (with its own copy of Linoscope.ini, so nothing is written into
// the data folder), and a model hand fitted as the adjustment window fits it when
// the user just confirms.

#include "DataHome.h"
#include "app/gui/FormMain.h"
#include "app/gui/FormMessage.h"
#include "base/config/Config.h"
#include "base/jpeg/Jpeg.h"
#include "imaging/core/HandFit.h"
#include "palm/gui/FormLinoscope.h"
#include "palm/gui/FormPalmObjects.h"
#include "skin/core/InterfaceInfo.h"
#include "tests/common/Mouse.h"

#include <QApplication>
#include <QMouseEvent>

#include <memory>

namespace fixtures {

inline QString DataDir() {
    return qEnvironmentVariable("LINOSCOPE_DATA_DIR") + QLatin1Char('/');
}

// The fitted picture of a delivered model hand and its adjustment background colour.
struct FittedHand {
    QImage image;
    QRgb background = 0;
};

inline FittedHand FitModelHand(const QString& file = QStringLiteral("LeftSpread.jpg")) {
    const QImage photo = lino::ReadJpegFile(DataDir() + QStringLiteral("Models/") + file);
    const lino::HandFitResult fit = lino::FitHandPictureAtStart(photo);
    return {fit.image, lino::AdjustmentBackgroundColor(photo)};
}

class Windows {
public:
    // `level`: the screen size whose interface description the windows take.
    explicit Windows(QSize level = QSize(800, 600)) : home(DataDir()) {
        lino::SetProgramDir(home.root);
        lino::SetConfig(std::make_unique<lino::IniFile>(home.root + QStringLiteral("Linoscope.ini")));
        lino::SetInterfaceScreenSize(level);
        lino::InitInterfaceInfo();
        main = std::make_unique<lino::TFormMain>();
        main->SetConfirmExit(false);
        palmObjects = std::make_unique<lino::TFormPalmObjects>();
        popup = std::make_unique<lino::TFormPopup>();
        workspace = std::make_unique<lino::TFormLinoscope>();
        message = std::make_unique<lino::TFormMessage>();
        palmObjects->SetWorkspace(workspace.get());
        main->move(0, 0);
        main->show();
    }
    ~Windows() {
        workspace.reset();
        palmObjects.reset();
        message.reset();
        popup.reset();
        main.reset();
        lino::SetConfig(nullptr);
        lino::SetProgramDir(QString());
    }
    DataHome home;
    std::unique_ptr<lino::TFormMain> main;
    std::unique_ptr<lino::TFormPalmObjects> palmObjects;
    std::unique_ptr<lino::TFormPopup> popup;
    std::unique_ptr<lino::TFormLinoscope> workspace;
    std::unique_ptr<lino::TFormMessage> message;
};

} // namespace fixtures
