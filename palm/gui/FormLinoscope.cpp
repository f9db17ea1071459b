/*
 * Runs the workspace window, which shows the hand picture with its model drawn over it, zoom and
 * pan sliders, the reading in an HTML viewer with page buttons and a "why this page" label, and
 * tool buttons. Commands go to the HandDocument (analysis, refreshing the reading, finding lines,
 * edits), and the document's signals drive HandAnalysed, HandLoaded, ShowReading, HandRestored and
 * ShowFindLinesState. Every change of the view ends in PaintWorkspace, which builds a scene from
 * Zoom, PanX, PanY and DisplayRect and draws it into WorkArea's picture. Mouse presses, moves and
 * releases on the work area are converted to image pixels through View(); they drag model points
 * or, while the palm objects window's Add button is pressed, place the two ends of a new user
 * line.
 */
#include "FormLinoscope.h"

#include "FormPalmObjects.h"
#include "QualityBanner.h"
#include "app/gui/FormMain.h"
#include "app/gui/FormMessage.h"
#include "base/config/Bitmap.h"
#include "base/config/Config.h"
#include "html/viewer/HtmlViewer.h"
#include "html/viewer/HtmlViewerSkin.h"
#include "palm/core/PalmAnalysis.h"
#include "palm/reading/ReadingReasons.h"
#include "skin/widgets/ApplyInterface.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <array>

namespace lino {

namespace {

// The first window constructed registers here; QPointer turns null when it is destroyed, so a
// window built later can take its place.
QPointer<TFormLinoscope> g_formLinoscope;

} // namespace

// ---------------------------------------------------------------- creation

TGraphicButton* TFormLinoscope::MakeButton(const QString& name, QRect bounds) {
    // Each button takes its images from the ImageButtons strip, laid out in four columns.
    return MakeStripButton(this, name, bounds, ImageButtons, 4, {}, 128);
}

TGraphicSlider* TFormLinoscope::MakeSlider(const QString& name, QRect bounds, int min, int max,
                                           TGraphicButton* thumb) {
    // The slider strip is looked up on the main window; without one the slider gets a null image.
    TImage* strip = nullptr;
    if (TSkinnedForm* main = MainForm())
        strip = main->findChild<TImage*>(QStringLiteral("ImageSliders"), Qt::FindDirectChildrenOnly);
    auto* s = new TGraphicSlider(this, name);
    s->setGeometry(bounds);
    s->Resource().SetImage(strip);
    s->Resource().SetWidth(bounds.width());
    s->Resource().SetHeight(bounds.height());
    s->SetBeginOffset(10);
    s->SetEndOffset(10);
    // The thumb shares the slider strip and is hidden as a separate widget, since it is handed to
    // the slider with SetSlideButton.
    thumb->Resource().SetImage(strip);
    thumb->Resource().SetCols(4);
    thumb->hide();
    s->SetSlideButton(thumb);
    s->SetAllValues(min, max, 0);
    return s;
}

TFormLinoscope::TFormLinoscope(HandDocument& document, QWidget* parent) : TFormLinoscope(&document, parent) {}

TFormLinoscope::TFormLinoscope(QWidget* parent) : TFormLinoscope(nullptr, parent) {}

// Without a given document the window owns one, and m_document refers to it for the window's whole
// life; Model and Reading are references into that document.
TFormLinoscope::TFormLinoscope(HandDocument* document, QWidget* parent)
    : TSkinnedForm(QStringLiteral("FormLinoscope"), parent),
      m_ownDocument(document ? nullptr : std::make_unique<HandDocument>()),
      m_document(document ? *document : *m_ownDocument), Model(m_document.model()),
      Reading(m_document.reading()) {
    // Only the first window sets the global; later ones leave it as it is.
    if (!g_formLinoscope)
        g_formLinoscope = this;
    SetKeepSkin(true);
    SetColor(0x00B0D6EA);
    resize(792, 517);

    ImageButtons = new TImage(this, QStringLiteral("ImageButtons"));
    WorkArea = new TPictureArea(this, QStringLiteral("WorkArea"));
    // The work area reports positions in its own pixels; the handlers map them to image pixels
    // through View().
    connect(WorkArea, &TPictureArea::pressed, this,
            [this](Qt::MouseButton button, QPoint q) { FormMouseDown(button, q.x(), q.y()); });
    connect(WorkArea, &TPictureArea::moved, this,
            [this](Qt::MouseButtons, QPoint q) { FormMouseMove(q.x(), q.y()); });
    connect(WorkArea, &TPictureArea::released, this,
            [this](Qt::MouseButton button, QPoint q) { FormMouseUp(button, q.x(), q.y()); });
    WorkArea->setGeometry(28, 10, 482, 481);
    new TQualityBanner(WorkArea, m_document);
    SliderScaleButton = new TGraphicButton(this, QStringLiteral("SliderScaleButton"));
    SliderScaleButton->resize(18, 26);
    SliderVPosButton = new TGraphicButton(this, QStringLiteral("SliderVPosButton"));
    SliderVPosButton->resize(18, 26);
    SliderHPosButton = new TGraphicButton(this, QStringLiteral("SliderHPosButton"));
    SliderHPosButton->resize(26, 18);
    // The range 0 to 30 gives a zoom of 1.0 to 4.0 through SliderScaleChange (value / 10 + 1).
    SliderScale =
        MakeSlider(QStringLiteral("SliderScale"), QRect(514, 10, 18, 481), 0, 30, SliderScaleButton);
    // The pan sliders move the picture by up to 600 pixels either way.
    SliderVPos = MakeSlider(QStringLiteral("SliderVPos"), QRect(6, 10, 18, 481), -600, 600, SliderVPosButton);
    SliderHPos =
        MakeSlider(QStringLiteral("SliderHPos"), QRect(28, 495, 482, 18), -600, 600, SliderHPosButton);
    LabelInference = new QLabel(this);
    LabelInference->setObjectName(QStringLiteral("LabelInference"));
    LabelInference->setGeometry(544, 14, 230, 22);
    HTMLViewer = new THtmlViewer(this);
    HTMLViewer->setObjectName(QStringLiteral("HTMLViewer"));
    HTMLViewer->setGeometry(540, 47, 235, 248);
    // The viewer's own settings come first, so that a font the interface description
    // gives it (applied below) wins over them.
    HTMLViewer->SetDefBackground(Qt::white);
    HTMLViewer->SetBorderVisible(false);
    HTMLViewer->SetHistoryMaxCount(50);
    HTMLViewer->SetDefFontName(QStringLiteral("Arial"));
    HTMLViewer->SetDefPreFontName(QStringLiteral("Arial"));
    HTMLViewer->SetDefFontColor(QColor(0, 128, 0));
    HTMLViewer->SetDefVisitedLinkColor(QColor(0, 128, 0));
    HTMLViewer->SetTextSelectable(true);
    HTMLViewer->SetPrintMargins(2.0, 2.0, 2.0, 2.0);
    HTMLViewer->SetPrintTableBackground(true);
    ButtonResPrev = MakeButton(QStringLiteral("ButtonResPrev"), QRect(607, 368, 44, 34));
    ButtonResNext = MakeButton(QStringLiteral("ButtonResNext"), QRect(667, 368, 44, 34));
    LabelPagePosition = new QLabel(this);
    LabelPagePosition->setObjectName(QStringLiteral("LabelPagePosition"));
    LabelPagePosition->setGeometry(544, 404, 230, 18);
    LabelPagePosition->setAlignment(Qt::AlignCenter);
    LabelPagePosition->hide();
    LabelWhyPage = new QLabel(this);
    LabelWhyPage->setObjectName(QStringLiteral("LabelWhyPage"));
    LabelWhyPage->setGeometry(544, 298, 230, 66);
    LabelWhyPage->setWordWrap(true);
    LabelWhyPage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelWhyPage->setTextFormat(Qt::PlainText);
    LabelWhyPage->hide();
    ScaleButton = MakeButton(QStringLiteral("ScaleButton"), QRect(564, 418, 40, 40));
    CenterButton = MakeButton(QStringLiteral("CenterButton"), QRect(614, 418, 40, 40));
    FilterButton = MakeButton(QStringLiteral("FilterButton"), QRect(664, 418, 40, 40));
    ButtonPalmObjects = MakeButton(QStringLiteral("ButtonPalmObjects"), QRect(714, 418, 40, 40));
    ButtonFindLines = MakeButton(QStringLiteral("ButtonFindLines"), QRect(737, 418, 40, 40));
    // ResultButton and ButtonRefresh share one place and are both hidden below; either one only
    // refreshes the reading.
    ResultButton = MakeButton(QStringLiteral("ResultButton"), QRect(748, 372, 26, 26));
    ButtonRefresh = MakeButton(QStringLiteral("ButtonRefresh"), QRect(748, 372, 26, 26));
    // After a reading change the timer closes the pop-up notice one second later.
    Timer.setInterval(1000);
    connect(&Timer, &QTimer::timeout, this, &TFormLinoscope::TimerTimer);

    SliderScale->OnChange = [this] { SliderScaleChange(); };
    SliderVPos->OnChange = [this] { SliderVPosChange(); };
    SliderHPos->OnChange = [this] { SliderHPosChange(); };
    ScaleButton->OnClick = [this] { ScaleButtonClick(); };
    CenterButton->OnClick = [this] { CenterButtonClick(); };
    FilterButton->OnClick = [this] { FilterButtonClick(); };
    ButtonPalmObjects->OnClick = [this] { ButtonPalmObjectsClick(); };
    ButtonFindLines->OnClick = [this] { ButtonFindLinesClick(); };
    ButtonResPrev->OnClick = [this] { ButtonResPrevClick(ButtonResPrev); };
    // Both page buttons share one handler, which tells them apart by the sender.
    ButtonResNext->OnClick = [this] { ButtonResPrevClick(ButtonResNext); };
    ResultButton->OnClick = [this] { RefreshReading(); };
    ButtonRefresh->OnClick = [this] { RefreshReading(); };
    ResultButton->hide();
    ButtonRefresh->hide();
    ButtonResPrev->hide();
    ButtonResNext->hide();

    // 1. Skin and button strip, loaded when the window is first shown and kept for the
    // whole run. 2. The wallpaper is read by the first painting of the work area.
    SetSkinKeys(QStringLiteral("FormLinoscope.Skin"), QStringLiteral("FormMain2.psd"),
                QStringLiteral("FormFormLinoscopeButtons"), QStringLiteral("Butmain.psd"));
    // 3. Description, offset from the main window, child of the main window, caption.
    // This is the first window with an HTML viewer: from here on the description's
    // font settings reach the viewers.
    SetHtmlViewerApplier(&ApplyHtmlViewerEffect);
    ApplyInterfaceInfo(this);
    TSkinnedForm* main = MainForm();
    // Becomes a child widget of the main window at the same offset, unless it is the main window
    // itself or already its child.
    if (main && main != this && main != parent) {
        m_offset = pos() - main->pos();
        setParent(main, Qt::Widget);
        move(m_offset);
        hide(); // shown by an analysis or a loaded work, not with the main window
    } else {
        m_offset = pos();
    }
    setWindowTitle(GetTerm(QStringLiteral("FormMainCaption")));
    // 4. Model defaults, hints, tool buttons.
    Model.ResetModelDefaults();
    SetButtonHints(this);
    CenterButton->show();
    ScaleButton->show();
    FilterButton->show();
    FilterButton->setEnabled(false); // until an image editor is installed
    // 5. The base folder of the result pages.
    HTMLViewer->SetBase(Reading.resultsFolder());
    // 6. Hints and captions from terms.
    SliderScale->setToolTip(GetTerm(QStringLiteral("SliderScaleButtonHint")));
    SliderVPos->setToolTip(GetTerm(QStringLiteral("SliderVPosButtonHint")));
    SliderHPos->setToolTip(GetTerm(QStringLiteral("SliderHPosButtonHint")));
    LabelInference->setText(GetTerm(QStringLiteral("LabelInferenceCaption")));
    FilterButton->setToolTip(GetTerm(QStringLiteral("FilterButtonHint")));
    ButtonPalmObjects->setToolTip(GetTerm(QStringLiteral("ButtonPalmObjectsHint")));
    ShowFindLinesState();
    // 7. The frame page of the reading was read by the document.
    // 8. The work-area picture.
    WorkArea->Picture = QImage(WorkArea->size(), QImage::Format_RGB32);
    WorkArea->Picture.fill(BackgroundColor());
    DisplayRect = DisplayRectangle(WorkArea->size(), Zoom, PanX, PanY);
    // 9. The document's news.
    connect(&m_document, &HandDocument::adjustmentBegun, this, &TFormLinoscope::StepAside);
    connect(&m_document, &HandDocument::analysed, this, &TFormLinoscope::HandAnalysed);
    connect(&m_document, &HandDocument::workLoaded, this, &TFormLinoscope::HandLoaded);
    connect(&m_document, &HandDocument::readingChanged, this, &TFormLinoscope::ShowReading);
    connect(&m_document, &HandDocument::handRestored, this, &TFormLinoscope::HandRestored);
    // Whether the lines found can still be undone: any other change of the hand ends it.
    for (auto signal :
         {&HandDocument::linesFoundChanged, &HandDocument::modelEdited, &HandDocument::workLoaded,
          &HandDocument::handRestored, &HandDocument::adjustmentBegun})
        connect(&m_document, signal, this, &TFormLinoscope::ShowFindLinesState);
    // Connected on its own, because analysed carries a bool and so does not fit the list of
    // signals without arguments.
    connect(&m_document, &HandDocument::analysed, this, &TFormLinoscope::ShowFindLinesState);
    // An edit changes the values the reasons measure, even when no sign changes.
    connect(&m_document, &HandDocument::modelEdited, this, [this] {
        if (LabelWhyPage->isVisible())
            ShowWhyPage(true);
    });
}

TFormLinoscope::~TFormLinoscope() {
    // The main window is told that the workspace is gone.
    Timer.stop();
    if (TFormMain* main = FormMainWindow())
        main->SetWorkspaceShown(false);
}

TFormLinoscope* FormLinoscope() {
    return g_formLinoscope;
}

void TFormLinoscope::SetPalmObjects(TFormPalmObjects* window) {
    m_palmObjects = window;
}

ViewMapping TFormLinoscope::View() const {
    ViewMapping v;
    // Uses the picture's size once there is one, the widget's size before that.
    v.workArea = WorkArea->Picture.isNull() ? WorkArea->size() : WorkArea->Picture.size();
    v.zoom = Zoom;
    v.panX = PanX;
    v.panY = PanY;
    return v;
}

void TFormLinoscope::SetShowBackground(bool on) {
    m_showBackground = on;
    PaintWorkspace();
}

// ---------------------------------------------------------------- show and hide

void TFormLinoscope::FormShow() {
    // As a child widget it goes back to its offset inside the main window.
    if (!isWindow())
        move(m_offset);
    if (TFormMain* main = FormMainWindow())
        main->SetWorkspaceShown(true);
    // Showing the window starts the reading on its first page: the page buttons and the position
    // label hide until a page is chosen.
    Reading.onWorkspaceShown();
    ShowPageInViewer();
    ButtonResPrev->hide();
    ButtonResNext->hide();
    ShowPagePosition(false);
}

void TFormLinoscope::FormHide() {
    if (TFormMain* main = FormMainWindow())
        main->SetWorkspaceShown(false);
}

// ---------------------------------------------------------------- analysis

void TFormLinoscope::ResetReadingSigns() {
    m_document.resetReadingSigns();
}

// A picture is being fitted anew: the workspace and the palm objects window give way.
void TFormLinoscope::StepAside() {
    // The palm objects window's visibility is only recorded while the workspace is visible, so a
    // second StepAside while hidden does not overwrite it with false.
    if (isVisible())
        m_palmObjectsShown = m_palmObjects && m_palmObjects->isVisible();
    if (m_palmObjects && m_palmObjects->isVisible())
        m_palmObjects->close();
    if (isVisible())
        hide();
}

void TFormLinoscope::ResetEditing() {
    // Any drag, selected user line and half-placed user line are dropped so that they do not carry
    // over to another hand.
    DragKind = drag::None;
    SelectedUserLine = -1;
    AddLineFirstPlaced = false;
    AddLineHasLast = false;
}

void TFormLinoscope::ReleaseToolButtons() {
    CenterButton->SetPressed(false);
    ScaleButton->SetPressed(false);
    FilterButton->SetPressed(false);
    // Each graphic button is repainted so the released state shows at once.
    for (auto* b : findChildren<TGraphicButton*>())
        b->update();
}

bool TFormLinoscope::AnalyseHand(const QImage& fitted) {
    return m_document.analyse(fitted).ok();
}

// After an analysis: an unrecognised hand is reported and the workspace hidden; a
// recognised one is shown at zoom 1 without panning (the reading follows).
void TFormLinoscope::HandAnalysed(bool plausible) {
    ResetEditing();
    if (!plausible) {
        // The workspace hides, and processEvents lets the message and the hiding be painted before
        // returning.
        ShowMessageWindow(QStringLiteral("MessageInvalidCalculate"), mkNotice);
        if (isVisible())
            hide();
        QCoreApplication::processEvents();
        return;
    }
    // SetSliderValue skips sliders already at 0 and then fires no change, so Zoom and the pans are
    // set directly afterwards.
    SetSliderValue(SliderHPos, 0);
    SetSliderValue(SliderVPos, 0);
    SetSliderValue(SliderScale, 0);
    Zoom = 1.0f;
    PanX = PanY = 0;
    // The slider handlers pan by the difference from these values, so they must restart at 0
    // together with the sliders.
    m_lastHPos = m_lastVPos = 0;
    ShowHand();
    QCoreApplication::processEvents();
}

// Shows the window with the current model and brings the palm objects list in step.
void TFormLinoscope::ShowHand() {
    // The display rectangle follows the picture's size at the current zoom and pan.
    DisplayRect = DisplayRectangle(Model.PalmImage.size(), Zoom, PanX, PanY);
    show();
    raise();
    ReleaseToolButtons();
    PaintWorkspace();
    if (m_palmObjects) {
        // An open list is rebuilt for the new model; a closed one is shown.
        if (m_palmObjects->isVisible())
            m_palmObjects->RebuildObjectList();
        else
            m_palmObjects->show();
    }
}

// After the document loaded a work: the hand is shown as it is (the reading follows).
void TFormLinoscope::HandLoaded() {
    ResetEditing();
    ShowHand();
}

// The fitting of a brought-in picture was cancelled: the hand there was before comes
// back as it was shown, at the same zoom and page, with the palm objects window when
// it was open. Without a hand before (the start screen) the workspace stays hidden.
void TFormLinoscope::HandRestored() {
    ResetEditing();
    // No picture means no hand before, so nothing is shown.
    if (Model.PalmImage.isNull())
        return;
    // Showing the window starts the viewer on the frame page: the page shown is kept.
    const ReadingState reading = Reading;
    show();
    raise();
    ReleaseToolButtons();
    Reading = reading;
    ShowPageInViewer();
    ButtonResPrev->setVisible(Reading.previousVisible());
    ButtonResNext->setVisible(Reading.nextVisible());
    // The position label shows only when the viewer holds something other than the page
    // composePage gives for no content.
    ShowPagePosition(Reading.composePage(QString()) != Reading.html());
    PaintWorkspace();
    // The palm objects window returns only when StepAside found it open.
    if (m_palmObjects && m_palmObjectsShown) {
        if (m_palmObjects->isVisible())
            m_palmObjects->RebuildObjectList();
        else
            m_palmObjects->show();
    }
}

void TFormLinoscope::ShowLoadedWork() {
    HandLoaded();
    // When the signs did not change the refresh emits nothing, so the reading shown stays as it
    // was.
    RefreshReading();
}

// ---------------------------------------------------------------- reading

void TFormLinoscope::ShowPageInViewer() {
    HTMLViewer->LoadStrings(Reading.html());
}

void TFormLinoscope::ShowPagePosition(bool pageShown) {
    const int count = int(Reading.resultPages().size());
    const int page = Reading.currentPage();
    // Page numbers count from 0: page 2 of 5 is shown as "page 3 of 5"; an index out of range
    // hides the label.
    const bool shown = pageShown && page >= 0 && page < count;
    if (shown)
        LabelPagePosition->setText(
            GetTerm(QStringLiteral("PageOfPages"), QStringLiteral("page %1 of %2")).arg(page + 1).arg(count));
    LabelPagePosition->setVisible(shown);
    ShowWhyPage(shown);
}

void TFormLinoscope::ShowWhyPage(bool pageShown) {
    const int page = Reading.currentPage();
    // The reasons are worked out only while a page is shown; an empty list hides the label through
    // the range check.
    const QList<PageReasons> pages = pageShown ? ExplainPages(Reading, Model) : QList<PageReasons>();
    if (page < 0 || page >= pages.size()) {
        LabelWhyPage->hide();
        return;
    }
    const QString why =
        pages[page].reasons.isEmpty()
            ? QString()
            : GetTerm(QStringLiteral("LabelWhyPageCaption"), QStringLiteral("Why this page")) +
                  QStringLiteral(": ") + pages[page].reasons.join(QLatin1Char(' '));
    const QString ratios = FingerRatiosText(MeasureFingerRatios(Model));
    // The ratios keep their line; the reasons take the room left and end in "..."
    // when the panel is too small for them. The hint holds the whole text.
    const QFontMetrics metrics(LabelWhyPage->font());
    const QRect box = LabelWhyPage->contentsRect();
    // The very tall box (1 << 20) makes the measure depend on the width only, giving the height of
    // the wrapped text.
    const auto height = [&](const QString& text) {
        return metrics.boundingRect(QRect(0, 0, box.width(), 1 << 20), Qt::TextWordWrap, text).height();
    };
    QString shown = why;
    // The room left for the reasons once the ratios' lines and a line gap are taken off.
    const int room = box.height() - height(ratios) - metrics.leading();
    if (!shown.isEmpty() && height(shown) > room) {
        // Whole words are dropped from the end until the text plus "…" fits; with no space left,
        // lastIndexOf gives -1, qMax turns it into 0, and the text empties.
        while (!shown.isEmpty() && height(shown + QChar(0x2026)) > room)
            shown.truncate(qMax(0, shown.lastIndexOf(QLatin1Char(' '))));
        if (!shown.isEmpty())
            shown += QChar(0x2026);
    }
    // When every word was dropped, only the ratios are shown.
    LabelWhyPage->setText(shown.isEmpty() ? ratios : shown + QLatin1Char('\n') + ratios);
    LabelWhyPage->setToolTip(why.isEmpty() ? ratios : why + QLatin1Char('\n') + ratios);
    LabelWhyPage->show();
}

bool TFormLinoscope::RefreshReading() {
    return m_document.refreshReading();
}

// The signs changed: the first page, the page buttons and the pop-up notice.
void TFormLinoscope::ShowReading() {
    ShowPageInViewer();
    ButtonResPrev->setVisible(Reading.previousVisible());
    ButtonResNext->setVisible(Reading.nextVisible());
    ShowPagePosition(true);
    // The pop-up notice appears, and the timer started below closes it.
    if (TFormPopup* popup = FormPopup()) {
        popup->show();
        popup->raise();
    }
    Timer.start();
}

void TFormLinoscope::ButtonResPrevClick(TGraphicButton* sender) {
    const int before = Reading.currentPage();
    if (sender == ButtonResPrev)
        Reading.previous();
    else
        Reading.next();
    // At the first or last page the page does not change, and nothing is redrawn.
    if (Reading.currentPage() == before)
        return;
    ShowPageInViewer();
    ButtonResPrev->setVisible(Reading.previousVisible());
    ButtonResNext->setVisible(Reading.nextVisible());
    ShowPagePosition(true);
}

void TFormLinoscope::ShowFindLinesState() {
    const bool undoable = m_document.canUndoFindLines();
    // The pressed look tells that the next press undoes the lines found.
    ButtonFindLines->SetPressed(undoable);
    ButtonFindLines->setToolTip(undoable ? GetTerm(QStringLiteral("ButtonFindLinesUndoHint"))
                                         : GetTerm(QStringLiteral("ButtonFindLinesHint")));
}

// Looks for the lines in the photograph and says what was found and how surely; pressed
// again while the lines found can be undone, puts the lines back as they were.
void TFormLinoscope::ButtonFindLinesClick() {
    // A second press undoes the last search instead of searching again.
    if (m_document.canUndoFindLines()) {
        m_document.undoFindLines();
        PaintWorkspace();
        UpdatePalmObjectsList();
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const FoundLinesOutcome outcome = m_document.findLines();
    // The cursor is restored before any return, so the wait cursor never stays on.
    QGuiApplication::restoreOverrideCursor();
    // The search fails when there is no analysed hand, and the press then does nothing.
    if (!outcome.result.ok())
        return;
    PaintWorkspace();
    UpdatePalmObjectsList();
    const auto percent = [&](int line) {
        return QStringLiteral("%1 %2 %")
            .arg(GetTerm(QLatin1String(LineNameKeys[std::size_t(line)])))
            .arg(qRound(outcome.found.lines[std::size_t(line)].confidence * 100));
    };
    QStringList moved, proposed;
    for (const int line : outcome.changed)
        (LineIsOptional(line) ? proposed : moved) << percent(line);
    QString text;
    if (outcome.changed.empty()) {
        text = GetTerm(
            QStringLiteral("MessageNoLinesFound"),
            QStringLiteral("No line shows clearly enough in the photograph; the lines stay as they were."));
    } else {
        text = GetTerm(QStringLiteral("MessageLinesFound"), QStringLiteral("Lines found: %1."))
                   .arg(moved.join(QStringLiteral(", ")));
        if (!proposed.isEmpty())
            text += QLatin1Char(' ') +
                    GetTerm(QStringLiteral("MessageLinesProposed"), QStringLiteral("Proposed: %1."))
                        .arg(proposed.join(QStringLiteral(", ")));
    }
    ShowMessageWindow(text, mkNotice, true);
}

void TFormLinoscope::TimerTimer() {
    Timer.stop();
    if (TFormPopup* popup = FormPopup())
        popup->close();
}

// ---------------------------------------------------------------- zoom, pan, tools

void TFormLinoscope::SetSliderValue(TGraphicSlider* slider, int value) {
    // Setting only a different value keeps the slider's OnChange, and so a repaint, from firing
    // for nothing.
    if (slider->Value() != value)
        slider->SetValue(value);
}

void TFormLinoscope::SetZoom(float z) {
    Zoom = z;
    const QSize size = Model.PalmImage.isNull() ? WorkArea->size() : Model.PalmImage.size();
    DisplayRect = DisplayRectangle(size, z, PanX, PanY);
    PaintWorkspace();
}

void TFormLinoscope::SliderScaleChange() {
    // Slider value 15 gives zoom 15 / 10 + 1 = 2.5.
    SetZoom(float(SliderScale->Value()) / 10.0f + 1.0f);
}

void TFormLinoscope::SliderVPosChange() {
    // The slider gives an absolute position; the pan moves by the step since the last one. From 20
    // to 35 the picture and DisplayRect move 15 pixels down.
    const int d = SliderVPos->Value() - m_lastVPos;
    PanY += d;
    DisplayRect.translate(0, d);
    m_lastVPos = SliderVPos->Value();
    PaintWorkspace();
}

void TFormLinoscope::SliderHPosChange() {
    const int d = SliderHPos->Value() - m_lastHPos;
    PanX += d;
    DisplayRect.translate(d, 0);
    m_lastHPos = SliderHPos->Value();
    PaintWorkspace();
}

void TFormLinoscope::ScaleButtonClick() {
    SetSliderValue(SliderScale, 0);
}

void TFormLinoscope::CenterButtonClick() {
    SetSliderValue(SliderHPos, 0);
    SetSliderValue(SliderVPos, 0);
}

void TFormLinoscope::SetImageEditor(std::function<void()> editor) {
    m_imageEditor = std::move(editor);
    FilterButton->setEnabled(bool(m_imageEditor));
}

void TFormLinoscope::FilterButtonClick() {
    if (!m_imageEditor)
        return;
    // The button toggles: unpressed, it runs the image editor; pressed, it puts the smoothed copy
    // in the picture's place. Either way it flips afterwards.
    const bool pressed = FilterButton->Pressed();
    if (!pressed) {
        m_imageEditor();
    } else if (!Model.SmoothedImage.isNull()) {
        // The smoothing leaves the alpha byte zero; the picture shown must be opaque.
        Model.PalmImage = Model.SmoothedImage.copy();
        SetAlphaChannel(Model.PalmImage, 255);
        // The picture is part of the hand, so the change marks it modified.
        m_document.notifyModelEdited();
    }
    PaintWorkspace();
    FilterButton->SetPressed(!pressed);
}

void TFormLinoscope::ButtonPalmObjectsClick() {
    if (!m_palmObjects)
        return;
    if (m_palmObjects->isVisible())
        m_palmObjects->close();
    else
        m_palmObjects->show();
}

// ---------------------------------------------------------------- painting

void TFormLinoscope::LoadWallpaper() {
    // Read at most once per window, even when the file is missing.
    if (m_wallpaperRead)
        return;
    m_wallpaperRead = true;
    // Without the wallpaper the background colour is used.
    Model.Wallpaper = QImage(FindFileNoCase(ProgramDir() + QStringLiteral("Intfaces/wallpaper.bmp")));
    if (!Model.Wallpaper.isNull())
        Model.Wallpaper = Model.Wallpaper.convertToFormat(QImage::Format_RGB32);
}

void TFormLinoscope::PaintWorkspace() {
    LoadWallpaper();
    const QSize areaSize = WorkArea->size();
    QImage& bmp = WorkArea->Picture;
    // The picture is rebuilt when the work area was resized or holds another format.
    if (bmp.size() != areaSize || bmp.format() != QImage::Format_RGB32)
        bmp = QImage(areaSize, QImage::Format_RGB32);
    QPainter p(&bmp);

    WorkspaceScene scene;
    scene.background = BackgroundColor();
    scene.displayRect = DisplayRect;
    if (m_showBackground) {
        scene.wallpaper = &Model.Wallpaper;
        // The masked hand is rebuilt only when the picture or the outline changed.
        const qint64 key = Model.PalmImage.cacheKey();
        // Rebuilt only when the picture's cache key or the number of outline points changed. The
        // keys are stored only after a successful build, so a failed build is tried again at the
        // next paint.
        if (key != m_maskedKey || Model.HandContour.size() != m_maskedContour || m_maskedKeyed.isNull()) {
            if (BuildMaskedHand(Model.PalmImage, Model.HandContour, Model.MaskedHand)) {
                m_maskedKey = key;
                m_maskedContour = Model.HandContour.size();
            }
            m_maskedKeyed = KeyedMaskedHand(Model.MaskedHand);
        }
        scene.hand = &m_maskedKeyed;
    } else {
        scene.hand = &Model.PalmImage;
    }
    // The line being added shows only once its first point is placed and the pointer has moved
    // inside the hand.
    if (AddModeOn() && AddLineFirstPlaced && AddLineHasLast)
        scene.addedLine = std::pair{AddLineFirstPoint, AddLineLastPoint};
    PaintWorkspaceModel(p, bmp.rect(), Model, View(), scene);
    p.end();
    ++m_paintCount;
    WorkArea->update();
}

// ---------------------------------------------------------------- editing

bool TFormLinoscope::AddModeOn() const {
    return m_palmObjects && m_palmObjects->AddPressed();
}

int TFormLinoscope::HitTest(QPoint p, int* dx, int* dy, int* userLine) const {
    return HitTestModel(Model, p, dx, dy, userLine);
}

Qt::CursorShape TFormLinoscope::CursorAt(QPoint p) const {
    return ModelCursorAt(Model, p, AddModeOn());
}

void TFormLinoscope::ApplyDrag(QPoint p) {
    ApplyModelDrag(Model, DragKind, p, m_dx, m_dy, SelectedUserLine);
}

void TFormLinoscope::FormMouseDown(Qt::MouseButton, int x, int y) {
    const QPoint p = ToImage(View(), QPoint(x, y));
    int userLine = -1;
    // HitTest gives the kind of object under the point, the offset from its grab point (for
    // ApplyDrag), and the index of a user line hit.
    DragKind = HitTest(p, &m_dx, &m_dy, &userLine);
    m_dragged = false;
    // A press beside every user line keeps the previous selection.
    if (userLine >= 0)
        SelectedUserLine = userLine;
}

void TFormLinoscope::FormMouseMove(int x, int y) {
    const QPoint p = ToImage(View(), QPoint(x, y));
    // The preview end follows the pointer only inside the hand, where a line may end.
    if (AddModeOn() && Model.IsInsideHand(p.x(), p.y())) {
        AddLineLastPoint = p;
        AddLineHasLast = true;
        PaintWorkspace();
    }
    m_cursor = CursorAt(p);
    WorkArea->setCursor(m_cursor);
    ApplyDrag(p);
    if (DragKind != drag::None) {
        // A press without a move is not counted as an edit on release.
        m_dragged = true;
        PaintWorkspace();
    }
}

void TFormLinoscope::UpdatePalmObjectsList() {
    if (m_palmObjects)
        m_palmObjects->RebuildObjectList();
}

void TFormLinoscope::FormMouseUp(Qt::MouseButton button, int x, int y) {
    const QPoint p = ToImage(View(), QPoint(x, y));
    // Only a drag that really moved something counts as an edit.
    bool edited = DragKind != drag::None && m_dragged;
    m_dragged = false;
    // In add mode, the first release inside the hand places the start and the second one finishes
    // the line.
    if (AddModeOn() && Model.IsInsideHand(p.x(), p.y())) {
        if (!AddLineFirstPlaced) {
            AddLineFirstPlaced = true;
            AddLineFirstPoint = p;
        } else {
            AddLineFirstPlaced = false;
            AddLineHasLast = false;
            const QPoint d = AddLineFirstPoint, e = p;
            // The inner control points are the ends moved by a quarter of the span, turned a
            // quarter turn: d = (100, 200) and e = (180, 240) give f = 20, g = 10, P1 = (120, 190)
            // and P2 = (200, 230). Integer division truncates toward zero: -7 / 4 is -1.
            const int f = (e.x() - d.x()) / 4; // truncating, as div
            const int g = (e.y() - d.y()) / 4;
            TUserLine line;
            line.Points = {d, QPoint(d.x() + f, d.y() - g), QPoint(e.x() + f, e.y() - g), e};
            line.Visible = true;
            line.ControlsOn = true;
            line.Color = DefaultUserLineColor();
            Model.UserLines.push_back(line);
            edited = true;
            if (m_palmObjects) {
                // The new line's entry: after the mounts, the lines and the older user lines.
                m_palmObjects->SelectedListItem = MountCount + LineCount + int(Model.UserLines.size()) - 1;
                UpdatePalmObjectsList();
                // The Add button is released, so each press adds a single line.
                m_palmObjects->ReleaseAdd();
            }
        }
    } else if (DragKind >= drag::FirstUserPoint && DragKind < drag::FirstUserPoint + 4 &&
               button == Qt::RightButton) {
        if (SelectedUserLine >= 0 && SelectedUserLine < int(Model.UserLines.size())) {
            Model.UserLines.erase(Model.UserLines.begin() + SelectedUserLine);
            edited = true;
        }
        SelectedUserLine = -1;
        if (m_palmObjects) {
            // After a deletion the list selects its first entry.
            m_palmObjects->SelectedListItem = 0;
            UpdatePalmObjectsList();
        }
    }
    PaintWorkspace();
    // Cleared after painting, so the next move drags nothing.
    DragKind = drag::None;
    // The document is told once per release, however many points moved.
    if (edited)
        m_document.notifyModelEdited();
    QCoreApplication::processEvents();
    // The reading is refreshed after each release; views are told only when the signs changed.
    RefreshReading();
}

} // namespace lino
