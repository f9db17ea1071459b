// Linoscope: start-up. Checks the display, opens the configuration, creates
// every window once in a fixed order, plays the optional intro video and runs
// the event loop until the main window closes.

#include "app/gui/AppGlobals.h"
#include "app/gui/FormMain.h"
#include "app/gui/FormMessage.h"
#include "app/gui/FormSetup.h"
#include "app/gui/Startup.h"
#include "app/gui/StartupProbe.h"
#include "base/config/Config.h"
#include "documents/gui/DocumentWindows.h"
#include "imaging/gui/FormAdjustNew.h"
#include "imaging/gui/FormCamera.h"
#include "imaging/gui/FormEditImage.h"
#include "imaging/gui/FormLoad.h"
#include "imaging/gui/ImagingGui.h"
#include "net/gallerygui/GalleryGui.h"
#include "net/gui/FormInternet.h"
#include "net/gui/NetGui.h"
#include "palm/document/HandDocument.h"
#include "palm/gui/FormLinoscope.h"
#include "palm/gui/FormPalmObjects.h"
#include "skin/core/InterfaceInfo.h"
#include "skin/widgets/ApplyInterface.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <memory>
#include <thread>
#include <vector>

using namespace lino;

namespace {

void ErrorBox(const QString& text) {
    QMessageBox::critical(nullptr, QString(), text);
}

// The file to open named on the command line (the desktop entry passes one), or
// the empty text. Qt's own options are already taken out of the arguments.
QString FileArgument(const QStringList& arguments) {
    for (const QString& a : arguments.mid(1))
        if (!a.startsWith(u'-'))
            return a;
    return {};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Reading the font database takes several milliseconds and nothing before the
    // first paint waits for it: it is read on a helper thread while the windows are
    // built (the database is shared between threads and guards itself).
    std::jthread fontDatabase([] { QFontDatabase::families(); });
    // The program ends when the main window closes, not when the last window hides.
    QApplication::setQuitOnLastWindowClosed(false);
    // Ties the windows to the installed menu entry (and its icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("linoscope"));

    // 1. The task-bar window style of the original platform has no counterpart here.
    // 2.-3. The display must be large and deep enough.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QString error = DisplayCheckError(screen->geometry().size(), screen->depth());
        if (!error.isEmpty()) {
            ErrorBox(error);
            return 1;
        }
    }
    // 4. The configuration beside the program.
    if (!CreateConfiguration()) {
        ErrorBox(ConfigErrorText());
        return 1;
    }
    InstallSkinErrorBox();

    // The hand the windows share; it outlives them.
    HandDocument hand;
    // Every window lives until the program ends; they are destroyed in reverse order.
    std::vector<std::unique_ptr<QWidget>> windows;

    // 5. First group: the main window first (it becomes the application's main
    // window), then the palm objects window and the image editing window as
    // their libraries arrive, then the pop-up.
    auto* formMain = new TFormMain;
    windows.emplace_back(formMain);
    auto* formPalmObjects = new TFormPalmObjects;
    windows.emplace_back(formPalmObjects);
    auto* formEditImage = new TFormEditImage(hand);
    windows.emplace_back(formEditImage);
    windows.emplace_back(new TFormPopup);

    // 6. The intro video, when "logo.avi" lies beside the program.
    const bool shown = PlayIntroVideo(formMain) != IntroResult::NoVideo;

    // 7. A freshly read description for the windows created next.
    const QString warning = InitInterfaceInfo();
    if (!warning.isEmpty())
        QMessageBox::warning(nullptr, QString(), warning);

    // 8. Second group, in this order: TFormLinoscope, TFormMessage, TFormCamera,
    // TFormHelp, TFormSave, TFormLoad, TFormInternet, TFormSetup, TFormPrint,
    // TFormBook, TFormEmail, TFormAdjustNew. Each window that exists is created
    // at its place and plugs its opening into the main window's buttons
    // (formMain->SetButtonAction(formMain->ButtonLoad, ...)). The workspace, the
    // first window that holds an HTML viewer, registers the viewer's part of the
    // interface description itself.
    auto* formLinoscope = new TFormLinoscope(hand);
    windows.emplace_back(formLinoscope);
    formPalmObjects->SetWorkspace(formLinoscope);
    windows.emplace_back(new TFormMessage);
    auto* formCamera = new TFormCamera;
    windows.emplace_back(formCamera);
    CreateHelpWindow(formMain, windows);
    CreateSaveWindow(formMain, hand, windows);
    TFormLoad* formLoad = CreateLoadWindow(formMain, hand, windows);
    formLoad->SetCameraWindow(formCamera);
    TFormInternet* formInternet = CreateInternetWindow(formMain, formLinoscope, windows);
    formInternet->SetPublisherMessagesOpener([] { ShowPublisherMessages(); });
    formInternet->SetGalleryOpeners([&hand] { RunGalleryUploadWindow(nullptr, hand); },
                                    [] { RunGalleryDownloadWindow(nullptr); });
    TFormSetup* formSetup = CreateSetupWindow(formMain, windows);
    formSetup->OnShowBackgroundChange = [formLinoscope](bool on) { formLinoscope->SetShowBackground(on); };
    CreatePrintWindow(formMain, hand, windows);
    CreateBookWindow(formMain, windows);
    CreateEmailWindow(hand, windows);
    TFormAdjustNew* formAdjust = CreateAdjustWindow(hand, windows);
    // The image editing window opens from the adjustment and from the workspace.
    formAdjust->SetImageEditor(
        [formEditImage] { return formEditImage->EditPicture(TFormEditImage::CallerMode::Adjustment); });
    formLinoscope->SetImageEditor(
        [formEditImage] { formEditImage->EditPicture(TFormEditImage::CallerMode::Workspace); });

    // 9. The first run opens the help at "Start" one timer tick after start.
    if (IsFirstStart())
        formMain->EnableFirstStartTimer();

    // 10. The event loop until the main window closes.
    fontDatabase.join();
    StartupProbe::Attach(formMain);
    if (!shown)
        formMain->showMaximized();
    // A work file or picture named on the command line opens as soon as the loop
    // runs, the way the load window opens a chosen file.
    if (const QString file = FileArgument(QCoreApplication::arguments()); !file.isEmpty()) {
        QTimer::singleShot(0, formLoad, [formLoad, file] {
            // A failure was told (in a modal message) before this line.
            StartupProbe::Report(formLoad->OpenFile(file) ? "opened" : "not opened");
        });
    }
    const int rc = app.exec();
    SetApplicationTerminating(true);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        it->reset();
    SetConfig(nullptr);
    return rc;
}
