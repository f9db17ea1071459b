/*
 * Implements the help and book windows on one base class: a skinned window with a caption bar, a
 * strip of image buttons and an HTML viewer rooted at a folder under the program directory. A
 * topic is a key in an INI section ("HELP TOPICS" for help, "Linoscope Book" for the book), and
 * the first field of its value names a file in that folder. ShowTopic loads that file, loads the
 * Contents topic instead when the file is absent or fails, and then raises the window. The first
 * help and first book window built register in guarded pointers, which FormHelp() and FormBook()
 * return.
 */
#include "FormHelp.h"

#include "DocumentWindows.h"
#include "app/gui/FormMain.h"
#include "app/gui/FormMessage.h"
#include "base/config/Config.h"
#include "html/viewer/HtmlViewer.h"
#include "skin/widgets/ApplyInterface.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QPrinter>
#include <QWindow>

namespace lino {

namespace {

// QPointer becomes null when its window is deleted, so FormHelp() and FormBook() never return a
// destroyed window.
QPointer<TFormHelp> g_formHelp;
QPointer<TFormBook> g_formBook;

// Makes the path absolute, cleans it and lowercases it, so "Help/./Start.HTM" and "help/start.htm"
// compare equal.
QString Normalised(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).toLower();
}

} // namespace

TFormHelp* FormHelp() {
    return g_formHelp;
}
TFormBook* FormBook() {
    return g_formBook;
}

TFormHelpBase::TFormHelpBase(const QString& name, const QString& folder, const QString& section,
                             const QString& captionKey, const QString& defaultCaption, QWidget* parent)
    : TSkinnedForm(name, parent), m_folder(ProgramDir() + folder), m_section(section) {
    resize(500, 540);
    SetColor(0x00B0D6EA);
    SetSkinKeys(QStringLiteral("FormHelp.Skin"), QStringLiteral("FormHelp.psd"),
                QStringLiteral("FormHelpButtons"), QStringLiteral("ButHelp.psd"));
    ImageButtons = new TImage(this, QStringLiteral("ImageButtons"));
    ImageButtons->hide();
    CaptionBar = new TCaptionBar(this);
    CaptionBar->setGeometry(0, 0, 500, 24);
    ButtonMinimize = new TGraphicButton(CaptionBar, QStringLiteral("ButtonMinimize"));
    // The minimize button copies its look from the main form's ButtonMinimize, when that form and
    // button exist.
    if (TSkinnedForm* main = MainForm())
        if (auto* model = main->findChild<TGraphicButton*>(QStringLiteral("ButtonMinimize")))
            ButtonMinimize->CopyFrom(*model);
    ButtonMinimize->setGeometry(460, 0, 20, 19);
    ButtonMinimize->OnClick = [this] { showMinimized(); };
    ButtonExit = new TGraphicButton(CaptionBar, QStringLiteral("ButtonExit"));
    SetupExitButton(480);

    // The strip buttons sit 50 pixels apart, starting at x 16 (16, 66, 116); the help window
    // continues at 166 and 216.
    ButtonContents = MakeButton(QStringLiteral("ButtonContents"), 16);
    ButtonStepBack = MakeButton(QStringLiteral("ButtonStepBack"), 66);
    ButtonPrint = MakeButton(QStringLiteral("ButtonPrint"), 116);
    ButtonContents->OnClick = [this] { ShowTopic(QStringLiteral("Contents")); };
    ButtonStepBack->OnClick = [this] { ButtonStepBackClick(); };
    ButtonPrint->OnClick = [this] { ButtonPrintClick(); };

    HTMLViewer = new THtmlViewer(this);
    HTMLViewer->setObjectName(QStringLiteral("HTMLViewer"));
    HTMLViewer->setGeometry(16, 76, 468, 448);
    HTMLViewer->SetDefBackground(Qt::white);
    HTMLViewer->SetBorderVisible(false);
    HTMLViewer->SetHistoryMaxCount(50);
    HTMLViewer->SetDefFontName(QStringLiteral("Arial"));
    HTMLViewer->SetDefPreFontName(QStringLiteral("Courier New"));
    HTMLViewer->SetDefFontColor(QColor(0, 0, 128));
    HTMLViewer->SetDefVisitedLinkColor(QColor(0, 128, 0));
    HTMLViewer->SetTextSelectable(true);
    HTMLViewer->SetPrintMargins(2.0, 2.0, 2.0, 2.0);
    HTMLViewer->SetPrintTableBackground(true);
    HTMLViewer->SetBase(m_folder);
    HTMLViewer->SetExternalOpener([](const QUrl& url) { OpenOnDesktop(url); });
    // Web and mail links (the test ignores case) go to the desktop; others stay here.
    connect(HTMLViewer, &THtmlViewer::HotSpotClick, this, [](const QString& link, bool* handled) {
        const QString lower = link.toLower();
        // The test matches "http:" or "mailto:" anywhere in the link, after lowercasing.
        if (lower.contains(QLatin1String("http:")) || lower.contains(QLatin1String("mailto:"))) {
            // The link is trimmed before it becomes a URL, and the click is marked handled.
            OpenOnDesktop(QUrl(link.trimmed()));
            *handled = true;
        }
    });
    // The caption bar shows the term, or the window's own caption without one.
    const QString caption = GetTerm(captionKey);
    setWindowTitle(caption.isEmpty() ? defaultCaption : caption);
    ApplyInterfaceAndTerms();
    // The caption is read after ApplyInterfaceAndTerms, so the caption bar shows the title that
    // stands once that call is done.
    CaptionBar->SetCaption(windowTitle());
    ButtonContents->setToolTip(GetTerm(QStringLiteral("FormHelpButtonContentsHint")));
    ButtonStepBack->setToolTip(GetTerm(QStringLiteral("FormHelpButtonStepBackHint")));
    ButtonPrint->setToolTip(GetTerm(QStringLiteral("FormHelpButtonPrintHint")));
}

TGraphicButton* TFormHelpBase::MakeButton(const QString& name, int left) {
    // Every strip button shares the row at y 30 with a size of 44 x 36, and takes its images from
    // the hidden ImageButtons.
    return MakeStripButton(this, name, QRect(left, 30, 44, 36), ImageButtons, 4, {}, 128);
}

QString TFormHelpBase::TopicPath(const QString& topic) const {
    // Without a configuration, or without the key, the value stays "NotFound", so the path becomes
    // the folder plus "NotFound". ShowTopic then falls back to Contents when no such file exists.
    QString value = QStringLiteral("NotFound");
    if (IniFile* ini = Config())
        value = ini->readString(m_section, topic, QStringLiteral("NotFound"));
    return m_folder + FirstField(value, 1).trimmed();
}

bool TFormHelpBase::IsShown(const QString& path) const {
    const QString shown = HTMLViewer->CurrentFile();
    // An empty current file never matches, so a viewer that has shown nothing always loads.
    return !shown.isEmpty() && Normalised(shown) == Normalised(path);
}

bool TFormHelpBase::ShowTopic(const QString& topic) {
    // Returns true only when the requested topic is displayed, whether it was already shown or has
    // just loaded. A Contents fallback still returns false, and ShowFirstStartHelp depends on
    // that.
    const QString path = TopicPath(topic);
    bool shown = IsShown(path);
    // A page already on screen is not reloaded. The existence test ignores case, but LoadFromFile
    // receives the path as the configuration spells it.
    if (!shown && QFileInfo(FindFileNoCase(path)).isFile())
        shown = HTMLViewer->LoadFromFile(path);
    if (!shown) {
        const QString contents = TopicPath(QStringLiteral("Contents"));
        if (!IsShown(contents) && QFileInfo(FindFileNoCase(contents)).isFile())
            HTMLViewer->LoadFromFile(contents);
    }
    BringUp();
    return shown;
}

void TFormHelpBase::BringUp() {
    // A minimized window is restored and a hidden one shown; either way it is then raised and
    // activated.
    if (isMinimized())
        showNormal();
    else if (!isVisible())
        show();
    raise();
    activateWindow();
}

void TFormHelpBase::ButtonStepBackClick() {
    // Steps back by raising the history index by one; nothing happens while the history is empty.
    if (HTMLViewer->HistoryCount() > 0)
        HTMLViewer->SetHistoryIndex(HTMLViewer->HistoryIndex() + 1);
}

void TFormHelpBase::ButtonPrintClick() {
    QPrinter printer(QPrinter::HighResolution);
    if (!ChoosePrinter(printer, this))
        return;
    // A PDF printer with no file name asks for one; an empty answer cancels printing without a
    // message.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
        const QString file = ChoosePdfFile(this);
        if (file.isEmpty())
            return;
        printer.setOutputFileName(file);
    }
    QString error;
    if (!HTMLViewer->Print(&printer, -1, 9999, &error))
        ShowMessageWindow(error, mkNotice, true);
}

bool TFormHelpBase::FormKeyUp(QKeyEvent* event) {
    // Backspace steps back like the button; returning true marks the key as consumed.
    if (event->key() == Qt::Key_Backspace) {
        ButtonStepBackClick();
        return true;
    }
    return false;
}

// The window's own surface moves it, as its caption bar does.
void TFormHelpBase::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton)
        return;
    QWindow* handle = windowHandle();
    // The left button first asks the window system to move the window; when that starts, the
    // manual drag stays off. The middle button, or a system move that does not start, falls back
    // to moving by the offset recorded next.
    m_manualDrag = !(event->button() == Qt::LeftButton && handle && handle->startSystemMove());
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TFormHelpBase::mouseMoveEvent(QMouseEvent* event) {
    // The window moves only while the left or middle button is held during a manual drag.
    if (m_manualDrag && (event->buttons() & (Qt::LeftButton | Qt::MiddleButton)))
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void TFormHelpBase::mouseReleaseEvent(QMouseEvent*) {
    m_manualDrag = false;
}

// ---------------------------------------------------------------- help

TFormHelp::TFormHelp(QWidget* parent)
    : TFormHelpBase(QStringLiteral("FormHelp"), HelpDirName(), QStringLiteral("HELP TOPICS"),
                    QStringLiteral("FormHelpCaption"), QStringLiteral("Help"), parent) {
    ButtonAbout = MakeButton(QStringLiteral("ButtonAbout"), 166);
    ButtonAbout->OnClick = [this] { ShowTopic(QStringLiteral("About")); };
    ButtonAbout->setToolTip(GetTerm(QStringLiteral("FormHelpButtonAboutHint")));
    ButtonTips = MakeButton(QStringLiteral("ButtonTips"), 216);
    ApplyInterfaceInfo(this);
    // Tips is hidden after ApplyInterfaceInfo, so the button ends hidden whatever that call sets.
    ButtonTips->hide();
    // Only the first help window registers; FormHelp() does not return any later one.
    if (!g_formHelp)
        g_formHelp = this;
}

TFormHelp::~TFormHelp() = default;

void TFormHelp::FormShow() {
    // The main window's help button stays pressed while the help window is shown, and is released
    // when it hides.
    if (TFormMain* main = FormMainWindow())
        main->ButtonHelp->SetPressed(true);
}

void TFormHelp::FormHide() {
    if (TFormMain* main = FormMainWindow())
        main->ButtonHelp->SetPressed(false);
}

// ---------------------------------------------------------------- book

TFormBook::TFormBook(QWidget* parent)
    : TFormHelpBase(QStringLiteral("FormBook"), LinoscopeDirName(), QStringLiteral("Linoscope Book"),
                    QStringLiteral("FormBookCaption"), QStringLiteral("Book"), parent) {
    // Only the first book window registers for FormBook().
    if (!g_formBook)
        g_formBook = this;
}

TFormBook::~TFormBook() = default;

void TFormBook::ShowPage(const QString& path) {
    // A path that does not exist does nothing at all, and the window is not even raised.
    if (!QFileInfo(FindFileNoCase(path)).isFile())
        return;
    if (!IsShown(path)) {
        const QString base = HTMLViewer->Base();
        // The viewer's base is switched to the page's own folder for this load and then restored,
        // so later topic loads still resolve against the book folder.
        HTMLViewer->SetBase(QFileInfo(path).absolutePath());
        const bool loaded = HTMLViewer->LoadFromFile(path);
        HTMLViewer->SetBase(base);
        // A page that does not load falls back to the book's own contents page.
        if (!loaded) {
            const QString contents = TopicPath(QStringLiteral("Contents"));
            if (!IsShown(contents) && QFileInfo(FindFileNoCase(contents)).isFile())
                HTMLViewer->LoadFromFile(contents);
        }
    }
    BringUp();
}

} // namespace lino
