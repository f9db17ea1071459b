/*
 * Builds the print window's check boxes, title field and three strip buttons, and prints through
 * one QPrinter that is made on first use. PrintButtonClick checks the choices and asks for a PDF
 * file name when one is needed. It then paints the picture page through PrintPicturePage, which
 * fills a PicturePage for PaintPicturePage, and prints the reading through PrintReading, which
 * loads the reading's composed HTML into a hidden viewer. Whether the reading shares the picture's
 * painter depends on the printer writing PDF. FormShow and FormHide keep the main window's print
 * button pressed while this window is shown.
 */
#include "FormPrint.h"

#include "DocumentWindows.h"
#include "app/gui/AppGlobals.h"
#include "app/gui/FormMain.h"
#include "app/gui/FormMessage.h"
#include "base/config/Config.h"
#include "documents/print/PrintPage.h"
#include "html/viewer/HtmlViewer.h"
#include "palm/document/HandDocument.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace lino {

namespace {

// Registers a window only when none is registered. The QPointer turns null when that window is
// destroyed, so FormPrint() then returns nullptr and the next window built registers itself.
QPointer<TFormPrint> g_formPrint;

// A cursor that shows the program is busy for the life of the object.
struct Busy {
    // Override cursors stack in Qt, so every constructor pushes one and the destructor pops it. An
    // early return from the busy scope still restores the cursor.
    Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy() { QApplication::restoreOverrideCursor(); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};

} // namespace

TFormPrint* FormPrint() {
    return g_formPrint;
}

TFormPrint::TFormPrint(HandDocument& document, QWidget* parent)
    : TSkinnedForm(QStringLiteral("FormPrint"), parent), m_document(document) {
    resize(274, 282);
    SetColor(0x00B0D6EA);
    SetSkinKeys(QStringLiteral("FormPrint.Skin"), QStringLiteral("FormLoad.psd"));
    CaptionBar = new TCaptionBar(this);
    CaptionBar->setGeometry(0, 0, 274, 24);
    ButtonExit = new TGraphicButton(CaptionBar, QStringLiteral("ButtonExit"));
    SetupExitButton(253);

    // Every box is 16 by 16 at x 26, and the callers space their tops 28 pixels apart: 44, 72,
    // 100, 128.
    const auto box = [this](const QString& name, int top, bool on) {
        auto* b = new QCheckBox(this);
        b->setObjectName(name);
        b->setGeometry(26, top, 16, 16);
        b->setChecked(on);
        return b;
    };
    const auto label = [this](const QString& name, QRect r) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setGeometry(r);
        l->setAttribute(Qt::WA_TranslucentBackground);
        return l;
    };
    // Image, Lines and Result start checked and Background starts unchecked. FormShow's
    // CheckBoxLinesClick then sets whether Background can be chosen.
    CheckBoxImage = box(QStringLiteral("CheckBoxImage"), 44, true);
    CheckBoxLines = box(QStringLiteral("CheckBoxLines"), 72, true);
    CheckBoxBackground = box(QStringLiteral("CheckBoxBackground"), 100, false);
    CheckBoxResult = box(QStringLiteral("CheckBoxResult"), 128, true);
    LabelCheckBoxImage = label(QStringLiteral("LabelCheckBoxImage"), QRect(48, 43, 200, 18));
    LabelCheckBoxLines = label(QStringLiteral("LabelCheckBoxLines"), QRect(48, 71, 200, 18));
    LabelCheckBoxBackground = label(QStringLiteral("LabelCheckBoxBackground"), QRect(48, 99, 200, 18));
    LabelCheckBoxResult = label(QStringLiteral("LabelCheckBoxResult"), QRect(48, 127, 200, 18));
    LabelTitle = label(QStringLiteral("LabelTitle"), QRect(24, 160, 226, 18));
    EditTitle = new QLineEdit(this);
    EditTitle->setObjectName(QStringLiteral("EditTitle"));
    EditTitle->setGeometry(24, 180, 226, 22);
    // A click on a box's caption switches the box, as in any dialog.
    for (QLabel* l : {LabelCheckBoxImage, LabelCheckBoxLines, LabelCheckBoxBackground, LabelCheckBoxResult})
        l->installEventFilter(this);

    PrintButton = MakeStripButton(this, QStringLiteral("PrintButton"), QRect(30, 220, 56, 44),
                                  MainButtonStrip(), 4, {}, 128);
    ButtonPrintSetup = MakeStripButton(this, QStringLiteral("ButtonPrintSetup"), QRect(109, 220, 56, 44),
                                       MainButtonStrip(), 4, {}, 128);
    CancelButton = MakeStripButton(this, QStringLiteral("CancelButton"), QRect(188, 220, 56, 44),
                                   MainButtonStrip(), 4, {}, 128);
    PrintButton->OnClick = [this] { PrintButtonClick(); };
    ButtonPrintSetup->OnClick = [this] { ButtonPrintSetupClick(); };
    CancelButton->OnClick = [this] { close(); };
    // Only Image and Lines decide whether a background can be chosen, so only these two boxes are
    // connected.
    connect(CheckBoxImage, &QCheckBox::clicked, this, [this] { CheckBoxLinesClick(); });
    connect(CheckBoxLines, &QCheckBox::clicked, this, [this] { CheckBoxLinesClick(); });

    HTMLViewer = new THtmlViewer(this);
    HTMLViewer->setObjectName(QStringLiteral("HTMLViewer"));
    HTMLViewer->hide();
    HTMLViewer->SetDefBackground(Qt::white);
    HTMLViewer->SetBorderVisible(false);
    HTMLViewer->SetHistoryMaxCount(50);
    HTMLViewer->SetDefFontName(QStringLiteral("Arial"));
    HTMLViewer->SetDefPreFontName(QStringLiteral("Courier New"));
    HTMLViewer->SetDefFontColor(QColor(0, 0, 128));
    HTMLViewer->SetDefVisitedLinkColor(QColor(0, 128, 0));
    HTMLViewer->SetPrintMargins(2.0, 2.0, 2.0, 2.0);
    HTMLViewer->SetPrintTableBackground(true);

    setWindowTitle(GetTerm(QStringLiteral("ProductName")));
    LabelCheckBoxImage->setText(GetTerm(QStringLiteral("LabelCheckBoxImageCaption")));
    LabelCheckBoxLines->setText(GetTerm(QStringLiteral("LabelCheckBoxLinesCaption")));
    LabelCheckBoxBackground->setText(GetTerm(QStringLiteral("LabelCheckBoxBackgroundCaption")));
    LabelCheckBoxResult->setText(GetTerm(QStringLiteral("LabelCheckBoxResultCaption")));
    LabelTitle->setText(GetTerm(QStringLiteral("LabelTitleCaption")));
    // The hints last, after the interface description.
    ApplyInterfaceAndTerms(QStringLiteral("FormPrintCaption"));
    // Only the first window built while none is registered becomes the one FormPrint() returns. A
    // later window does not replace it.
    if (!g_formPrint)
        g_formPrint = this;
}

TFormPrint::~TFormPrint() = default;

// The printer is made on the first call, in portrait. Every later call returns the same object, so
// choices made in the setup dialog last across prints until the window is destroyed.
QPrinter& TFormPrint::Printer() {
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageOrientation(QPageLayout::Portrait);
    }
    return *m_printer;
}

// A left-button release on one of the four caption labels clicks its box and consumes the event.
// Nothing happens for a disabled box, such as Background when neither picture nor lines is
// checked. All other events go to the base class.
bool TFormPrint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const std::pair<QLabel*, QCheckBox*> pairs[] = {{LabelCheckBoxImage, CheckBoxImage},
                                                        {LabelCheckBoxLines, CheckBoxLines},
                                                        {LabelCheckBoxBackground, CheckBoxBackground},
                                                        {LabelCheckBoxResult, CheckBoxResult}};
        for (const auto& [l, b] : pairs)
            if (watched == l && b->isEnabled()) {
                // click() emits clicked, so a click on the Image or Lines caption also runs
                // CheckBoxLinesClick through the connections made in the constructor.
                b->click();
                return true;
            }
    }
    return TSkinnedForm::eventFilter(watched, event);
}

void TFormPrint::FormShow() {
    if (TFormMain* main = FormMainWindow())
        main->ButtonPrint->SetPressed(true);
    // The boxes keep their state between showings, so the Background box is brought into line with
    // them each time the window comes up.
    CheckBoxLinesClick();
}

void TFormPrint::FormHide() {
    if (TFormMain* main = FormMainWindow())
        main->ButtonPrint->SetPressed(false);
}

// For example, with Image and Lines both off, Background is unchecked and disabled together with
// its caption. Turning either box back on enables Background again but leaves it unchecked.
void TFormPrint::CheckBoxLinesClick() {
    const bool picture = CheckBoxImage->isChecked() || CheckBoxLines->isChecked();
    if (!picture)
        CheckBoxBackground->setChecked(false);
    CheckBoxBackground->setEnabled(picture);
    LabelCheckBoxBackground->setEnabled(picture);
}

void TFormPrint::ButtonPrintSetupClick() {
    ChoosePrinter(Printer(), this);
}

bool TFormPrint::PrintPicturePage(QPainter& painter) {
    PicturePage page;
    // The snapshot is taken with the image and lines choices. Background and title are added only
    // after it, so a null snapshot prints nothing.
    page.picture = m_document.snapshot(CheckBoxImage->isChecked(), CheckBoxLines->isChecked());
    if (page.picture.isNull())
        return true; // no hand: nothing to print on this page
    page.picture = page.picture.convertToFormat(QImage::Format_RGB888);
    // The background file is read again here. PrintButtonClick has already stopped when it is
    // missing, and in that case DrawHandToBackground would return the hand unchanged anyway.
    if (CheckBoxBackground->isChecked())
        page.picture = DrawHandToBackground(page.picture, LoadPrintBackground(ProgramDir()));
    page.logo = LoadPrintLogo(ProgramDir());
    page.title = EditTitle->text();
    // The margin settings come from the program's globals. LayOutPicturePage clamps them to 0..99.
    page.leftRightMargin = Globals().LeftRightMargin;
    page.topBottomMargin = Globals().TopBottomMargin;
    PaintPicturePage(painter, Printer(), page);
    return true;
}

void TFormPrint::PrintReading(QPainter* painter) {
    QStringList lines;
    // The reading's pages are composed into HTML lines. With no lines nothing is printed, not even
    // an empty job.
    m_document.reading().composeAllPages(lines, true);
    if (lines.isEmpty())
        return; // no page of the reading: nothing to print
    HTMLViewer->SetBase(m_document.reading().resultsFolder());
    HTMLViewer->LoadStrings(lines);
    QString error;
    // With a painter, the reading goes onto the job that painter already has open, after the
    // picture page. Without one, the viewer prints a job of its own. Either way the viewer is
    // cleared afterwards, and on failure the error text it reported is shown as a notice.
    const bool ok = painter ? HTMLViewer->PrintOn(*painter, &Printer(), -1, 9999, true, &error)
                            : HTMLViewer->Print(&Printer(), -1, 9999, &error);
    HTMLViewer->Clear();
    if (!ok)
        ShowMessageWindow(error, mkNotice, true);
}

void TFormPrint::PrintButtonClick() {
    const bool picture = CheckBoxImage->isChecked() || CheckBoxLines->isChecked();
    const bool reading = CheckBoxResult->isChecked();
    // With nothing chosen, the click does nothing and the window stays open.
    if (!picture && !reading)
        return;
    // A background asked for but missing: say so before anything is printed.
    if (picture && CheckBoxBackground->isChecked() && LoadPrintBackground(ProgramDir()).isNull()) {
        ShowMessageWindow(QStringLiteral("MessageBackgroundMissing"), mkNotice);
        return;
    }
    // A PDF printer without a file ("Print to File", or no printer installed): ask for one.
    // The name is asked again next time, so that no file is replaced unasked.
    bool askedFile = false;
    // Printer() is called before PDF output is checked, so the printer exists by this point.
    if (Printer().outputFormat() == QPrinter::PdfFormat && Printer().outputFileName().isEmpty()) {
        const QString file = ChoosePdfFile(this);
        if (file.isEmpty())
            return;
        Printer().setOutputFileName(file);
        askedFile = true;
    }
    // Only when this click asked for the file name is that name cleared again, so the next print
    // asks again. The output format stays PDF.
    const auto forgetFile = [&] {
        if (askedFile) {
            Printer().setOutputFileName(QString());
            Printer().setOutputFormat(QPrinter::PdfFormat);
        }
    };
    // The Print button stays disabled while the job runs. Both exits below enable it again.
    PrintButton->setEnabled(false);
    Printer().setPageOrientation(QPageLayout::Portrait);
    Printer().setFullPage(false);
    {
        Busy busy;
        if (picture) {
            QPainter painter;
            // When the printer cannot be opened, the button comes back, the asked-for file is
            // forgotten and a notice is shown. The window stays open.
            if (!painter.begin(&Printer())) {
                PrintButton->setEnabled(true);
                forgetFile();
                ShowMessageWindow(QStringLiteral("MessageUnablePrint"), mkNotice);
                return;
            }
            PrintPicturePage(painter);
            // A file gets the reading on its following pages; a printer as a job of its own.
            if (reading && Printer().outputFormat() == QPrinter::PdfFormat)
                PrintReading(&painter);
            painter.end();
            if (reading && Printer().outputFormat() != QPrinter::PdfFormat)
                PrintReading(nullptr);
        } else {
            PrintReading(nullptr);
        }
    }
    forgetFile();
    PrintButton->setEnabled(true);
    // The window closes after every print that reached this point, whether or not the reading
    // itself printed.
    close();
}

} // namespace lino
