// Opens the camera window (fed by the pattern camera, or with no camera), the image
// editing window on a fitted model hand at one of its pages, or the settings window,
// over the main window on the delivered data, for screenshots under a real X server.
// Argument: camera | nocamera | filters | colours | tools | setup ; it stays open
// until killed.

#include "app/gui/FormMain.h"
#include "app/gui/FormMessage.h"
#include "app/gui/FormSetup.h"
#include "base/config/Config.h"
#include "base/jpeg/Jpeg.h"
#include "imaging/core/HandFit.h"
#include "imaging/gui/FormCamera.h"
#include "imaging/gui/FormEditImage.h"
#include "palm/document/HandDocument.h"
#include "tests/common/DataHome.h"
#include "tests/common/PatternVideoSource.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTimer>

using namespace lino;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString data = qEnvironmentVariable("LINOSCOPE_DATA_DIR", QStringLiteral(LINO_DATA_DIR));
    const fixtures::DataHome home(data);
    SetProgramDir(home.root);
    SetConfig(std::make_unique<IniFile>(home.root + QStringLiteral("Linoscope.ini")));
    const QByteArray what = argc > 1 ? QByteArray(argv[1]) : QByteArray("camera");

    HandDocument hand;
    std::vector<std::unique_ptr<QWidget>> windows;
    auto* main = new TFormMain;
    main->SetConfirmExit(false);
    windows.emplace_back(main);
    windows.emplace_back(new TFormMessage);
    auto* edit = new TFormEditImage(hand);
    windows.emplace_back(edit);
    auto* camera = new TFormCamera;
    windows.emplace_back(camera);
    TFormSetup* setup = CreateSetupWindow(main, windows);
    fixtures::PatternVideoSource pattern;
    fixtures::PatternVideoSource none(std::vector<fixtures::PatternVideoSource::Device>{});
    main->showMaximized();

    QTimer::singleShot(300, [&] {
        if (what == "camera" || what == "nocamera") {
            camera->SetVideoSource(what == "camera" ? &pattern : &none);
            camera->show();
        } else if (what == "setup") {
            setup->show();
            setup->CheckListBoxMusicFiles->setCurrentRow(0);
        } else {
            const QImage photo = ReadJpegFile(data + QStringLiteral("/Models/RightSpread.jpg"));
            hand.setHandPicture(FitHandPictureAtStart(photo).image);
            edit->Caller = TFormEditImage::CallerMode::Adjustment;
            edit->show();
            if (what == "colours") {
                edit->ButtonFiltersClick(edit->ButtonColoration);
                edit->Brightness->SetValue(150);
                edit->Saturation->SetValue(-300);
            } else if (what == "tools") {
                edit->ButtonFiltersClick(edit->ButtonTools);
                edit->ButtonBrushClick();
            } else {
                edit->ComboBoxFiltersNames->setCurrentIndex(3);
                edit->ButtonApplyFilterClick();
            }
        }
    });
    const int rc = app.exec();
    windows.clear();
    SetConfig(nullptr);
    return rc;
}
