#include "FormMain.h"

#include "AppGlobals.h"
#include "FormMessage.h"
#include "Screenshots.h"
#include "base/config/Bitmap.h"
#include "base/config/Config.h"
#include "skin/core/InterfaceInfo.h"
#include "skin/core/SkinImage.h"
#include "skin/widgets/ApplyInterface.h"
#include "skin/widgets/Cursors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

namespace lino {

namespace {
QPointer<TFormMain> g_formMain;
}

AppGlobals& Globals() {
    static AppGlobals g;
    return g;
}

TFormMain* FormMainWindow() {
    return g_formMain;
}

TGraphicButton* TFormMain::MakeButton(QWidget* parent, const QString& name, QRect bounds) {
    auto* b = new TGraphicButton(parent, name);
    b->setGeometry(bounds);
    TGraphicResource& r = b->Resource();
    r.SetCols(3);
    r.SetAutoNormal(0);
    r.SetAutoEnter(1);
    r.SetAutoPressed(2);
    r.SetAutoLeave(0);
    r.SetImage(ImageButtons);
    return b;
}

TFormMain::TFormMain(QWidget* parent) : TSkinnedForm(QStringLiteral("FormMain"), parent) {
    if (!g_formMain)
        g_formMain = this;
    SetMainForm(this);
    SetKeepSkin(true);
    SetAllowMaximize(true);
    SetColor(0x000000);
    resize(800, 581);

    ImageButtons = new TImage(this, QStringLiteral("ImageButtons"));
    ImageSliders = new TImage(this, QStringLiteral("ImageSliders"));
    // The compiled-in layout: the tool buttons in one row; INTFACE.TXT moves them.
    const QSize bs(60, 60);
    int x = 20;
    const int y = 500;
    ButtonLoad = MakeButton(this, QStringLiteral("ButtonLoad"), QRect(QPoint(x, y), bs));
    ButtonSave = MakeButton(this, QStringLiteral("ButtonSave"), QRect(QPoint(x += 70, y), bs));
    ButtonPrint = MakeButton(this, QStringLiteral("ButtonPrint"), QRect(QPoint(x += 70, y), bs));
    ButtonInternet = MakeButton(this, QStringLiteral("ButtonInternet"), QRect(QPoint(x += 70, y), bs));
    ButtonBook = MakeButton(this, QStringLiteral("ButtonBook"), QRect(QPoint(x += 90, y), bs));
    ButtonHelp = MakeButton(this, QStringLiteral("ButtonHelp"), QRect(QPoint(x += 70, y), bs));
    ButtonSetup = MakeButton(this, QStringLiteral("ButtonSetup"), QRect(QPoint(x += 70, y), bs));
    ButtonClose = MakeButton(this, QStringLiteral("ButtonClose"), QRect(QPoint(720, y), bs));
    CaptionBar = new TCaptionBar(this);
    CaptionBar->setGeometry(0, 0, 800, 19);
    ButtonMinimize = MakeButton(CaptionBar, QStringLiteral("ButtonMinimize"), QRect(456, 0, 20, 19));
    ButtonExit = MakeButton(CaptionBar, QStringLiteral("ButtonExit"), QRect(480, 0, 20, 19));
    SoundHint1 = new TSoundHint(this, QStringLiteral("SoundHint1"));
    Timer.setInterval(1000);
    Timer.setSingleShot(false);
    connect(&Timer, &QTimer::timeout, this, &TFormMain::FirstStartTick);

    // 1. The hand picture starts empty (the hand document is made empty).
    // 2. The interface description.
    const QString warning = InitInterfaceInfo();
    if (!warning.isEmpty())
        QMessageBox::warning(nullptr, QString(), warning);
    // The skin and the main button strip (read at 11.) are decoded on helper threads meanwhile.
    PrefetchSkinBitmap(QStringLiteral("FormMain.Skin"), QStringLiteral("FormMain.psd"));
    PrefetchSkinBitmap(QStringLiteral("FormMainButtons"), QStringLiteral("ButSist.psd"));
    // 3. Folder settings and the work-file extension.
    AppGlobals& g = Globals();
    g.HelpDirName = FolderSetting(QStringLiteral("HelpDirName"), QStringLiteral("Help"));
    g.LinoscopeDirName = FolderSetting(QStringLiteral("LinoscopeDirName"), QStringLiteral("LinoscopeBook"));
    g.LinoscopeResultsDirName =
        FolderSetting(QStringLiteral("LinoscopeResultsDirName"), QStringLiteral("LinoscopeResults"));
    g.ModelsDirName = FolderSetting(QStringLiteral("ModelsDirName"), QStringLiteral("Models"));
    g.WorkDirName = FolderSetting(QStringLiteral("WorkDirName"), QStringLiteral("Works"));
    g.MusicFilesDirName = FolderSetting(QStringLiteral("MusicFilesDirName"), QStringLiteral("Music"));
    g.WorkFileExt = GetTerm(QStringLiteral("WorkFileExt"));
    // 4. Mail, print and music settings.
    if (IniFile* ini = Config()) {
        g.MailServer = ini->readString(QStringLiteral("MAIL"), QStringLiteral("Server"),
                                       QString::fromLatin1(DefaultMailServer));
        g.MailPort = ini->readInteger(QStringLiteral("MAIL"), QStringLiteral("Port"), 25);
        g.LeftRightMargin = ini->readInteger(QStringLiteral("PRINT"), QStringLiteral("LeftRightMargin"), 5);
        g.TopBottomMargin = ini->readInteger(QStringLiteral("PRINT"), QStringLiteral("TopBottomMargin"), 10);
        g.PlayMusic =
            ini->readString(QStringLiteral("MUSIC"), QStringLiteral("PlayMusic"), QStringLiteral("NO"))
                .toUpper() == QLatin1String("YES");
    } else {
        g.MailServer = QString::fromLatin1(DefaultMailServer);
    }
    // 5. The exit button closes the window.
    ButtonExit->OnClick = [this] { close(); };
    ButtonExit->setGeometry(480, 0, 20, 19);
    ButtonClose->OnClick = [this] { close(); };
    ButtonMinimize->OnClick = [this] { showMinimized(); };
    // 6. The description of this window.
    ApplyInterfaceInfo(this);
    // 7. Caption, title and hints.
    setWindowTitle(GetTerm(QStringLiteral("FormMainCaption")));
    CaptionBar->SetCaption(windowTitle());
    QGuiApplication::setApplicationDisplayName(GetTerm(QStringLiteral("ProductName")));
    SetButtonHints(this);
    // 8. Custom cursors.
    RegisterCustomCursors(ProgramDir() + QStringLiteral("Cursors/"));
    // 9. Screenshots for the whole application.
    SetShortcutHandler([](QKeyEvent* event) {
        if (event->key() != Qt::Key_F2 && event->key() != Qt::Key_F3)
            return false;
        if (event->isAutoRepeat())
            return true;
        const QString error = TakeScreenshots(event->key() == Qt::Key_F3);
        if (!error.isEmpty())
            QMessageBox::critical(QApplication::activeWindow(), QString(), error);
        return true;
    });
    // The tool buttons' state, after the description (which may set it): set before the
    // pictures are read, as nothing above changes it.
    UpdateEnabled();
    // 10. The slider strip.
    QImage sliders(0, 0, BitmapFormat);
    LoadSkinBitmap(sliders, QStringLiteral("Sliders"), QStringLiteral("Sliders.psd"), true);
    ImageSliders->SetPicture(sliders);
    // 11. The skin and the main button strip.
    LoadSkin(QStringLiteral("FormMain.Skin"), QStringLiteral("FormMain.psd"));
    LoadButtonStrip(QStringLiteral("FormMainButtons"), QStringLiteral("ButSist.psd"), true);
    DropPrefetchedSkins();
}

TFormMain::~TFormMain() {
    SetShortcutHandler({});
    FreeButtonStrip();
    FreeSkin();
    if (MainForm() == this)
        SetMainForm(nullptr);
}

void TFormMain::changeEvent(QEvent* event) {
    // Restored from maximised, the window is centred on the screen.
    if (event->type() == QEvent::WindowStateChange &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) && isVisible()) {
        if (QScreen* s = screen())
            move(s->geometry().center() - QPoint(width() / 2, height() / 2));
    }
    TSkinnedForm::changeEvent(event);
}

void TFormMain::SetButtonAction(TGraphicButton* button, std::function<void()> action) {
    m_actions[button] = action;
    if (button == ButtonSetup && action) {
        // The settings button stays pressed while its window is open, and is
        // released even when the window ends with an exception.
        button->OnClick = [this, action] {
            struct Release {
                TGraphicButton* b;
                ~Release() { b->SetPressed(false); }
            } release{ButtonSetup};
            ButtonSetup->SetPressed(true);
            action();
        };
    } else {
        button->OnClick = action;
    }
    UpdateEnabled();
}

void TFormMain::SetWorkspaceShown(bool shown) {
    m_workspaceShown = shown;
    UpdateEnabled();
}

void TFormMain::UpdateEnabled() {
    for (TGraphicButton* b :
         {ButtonLoad, ButtonSave, ButtonInternet, ButtonPrint, ButtonSetup, ButtonHelp, ButtonBook}) {
        const auto it = m_actions.find(b);
        bool on = it != m_actions.end() && it->second;
        if (b == ButtonSave || b == ButtonPrint)
            on = on && m_workspaceShown;
        b->setEnabled(on);
    }
}

void TFormMain::EnableFirstStartTimer() {
    Timer.start();
}

void TFormMain::FirstStartTick() {
    Timer.stop();
    try {
        // Without a help window, or when the page could not be shown, the help comes
        // again at the next start.
        if (!m_firstStartAction || !m_firstStartAction())
            return;
        if (IniFile* ini = Config())
            ini->writeString(QStringLiteral("FirstStart"), QStringLiteral("FirstStart"),
                             QStringLiteral("NO"));
    } catch (...) {
        // The first-start help is a courtesy: its failures are ignored.
    }
}

bool TFormMain::FormCloseQuery() {
    const std::optional<bool> guarded = m_closeGuard ? m_closeGuard() : std::nullopt;
    if (guarded.has_value()) {
        if (!*guarded)
            return false;
    } else if (m_confirmExit && FormMessage() &&
               ShowMessageWindow(QStringLiteral("ConfirmExit"), mkQuestion) != mrYes) {
        return false;
    }
    SetApplicationTerminating(true);
    QCoreApplication::quit();
    return true;
}

} // namespace lino
