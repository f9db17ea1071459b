#include "FormLinoscope.h"

#include "FormPalmObjects.h"
#include "app/gui/FormMain.h"
#include "app/gui/FormMessage.h"
#include "base/config/Bitmap.h"
#include "base/config/Config.h"
#include "html/viewer/HtmlViewer.h"
#include "html/viewer/HtmlViewerSkin.h"
#include "palm/core/PalmAnalysis.h"
#include "skin/widgets/ApplyInterface.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <array>

namespace lino {

namespace {

QPointer<TFormLinoscope> g_formLinoscope;

// Mount order of the hit tests: Venus, Jupiter, Saturn, Sun, Mercury, Mars, Luna.
constexpr std::array<int, MountCount> HitMountOrder{VenusMount,   JupiterMount, SaturnMount, SunMount,
                                                    MercuryMount, MarsMount,    LunaMount};
// Offset of a control point's drag code: P0 0, P1 2, P2 3, P3 1.
constexpr std::array<int, 4> PointCodeOffset{0, 2, 3, 1};
// Control point of a drag-code offset (the inverse of PointCodeOffset).
constexpr std::array<int, 4> OffsetPoint{0, 3, 1, 2};

// Left <= x < Right and Top <= y < Bottom for the square of half-size r around c.
bool InSquare(QPoint c, int r, QPoint p) {
    return p.x() >= c.x() - r && p.x() < c.x() + r && p.y() >= c.y() - r && p.y() < c.y() + r;
}

bool InZone(int left, int top, int right, int bottom, QPoint p) {
    return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
}

int EdgeCodeBase(int mount) {
    return mount == VenusMount ? drag::VenusEdges : drag::FirstMountEdges + 4 * mount;
}

// Which mount edge a point is on: 0 left, 1 top, 2 right, 3 bottom, -1 none.
int EdgeAt(const PalmRect& r, QPoint p) {
    if (InZone(r.Left - 5, r.Top, r.Left + 5, r.Bottom, p))
        return 0;
    if (InZone(r.Left, r.Top - 5, r.Right, r.Top + 5, p))
        return 1;
    if (InZone(r.Right - 5, r.Top, r.Right + 5, r.Bottom, p))
        return 2;
    if (InZone(r.Left, r.Bottom - 5, r.Right, r.Bottom + 5, p))
        return 3;
    return -1;
}

QPoint KeyPointOf(const PalmModel& m, int code) {
    switch (code) {
    case 1:
        return m.LittleTip;
    case 2:
        return m.LittleBase;
    case 3:
        return m.RingTip;
    case 4:
        return m.RingBase;
    case 5:
        return m.MiddleTip;
    case 6:
        return m.MiddleBase;
    case 7:
        return m.IndexTip;
    default:
        return m.IndexBase;
    }
}

void DrawHandles(QPainter& p, const std::array<QPoint, 4>& s, const QColor& color) {
    for (const QPoint& q : s)
        p.drawRect(QRect(q.x() - 4, q.y() - 4, 7, 7));
    p.setPen(QPen(color, 1, Qt::DotLine));
    p.drawLine(s[0], s[1]);
    p.drawLine(s[3], s[2]);
    p.setPen(QPen(color, 1, Qt::SolidLine));
}

} // namespace

// ---------------------------------------------------------------- TWorkArea

TWorkArea::TWorkArea(TFormLinoscope* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {
    setObjectName(QStringLiteral("WorkArea"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TWorkArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (Picture.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(0, 0, Picture);
}

void TWorkArea::mousePressEvent(QMouseEvent* event) {
    const QPoint q = event->position().toPoint();
    m_owner->FormMouseDown(event->button(), q.x(), q.y());
}

void TWorkArea::mouseMoveEvent(QMouseEvent* event) {
    const QPoint q = event->position().toPoint();
    m_owner->FormMouseMove(q.x(), q.y());
}

void TWorkArea::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint q = event->position().toPoint();
    m_owner->FormMouseUp(event->button(), q.x(), q.y());
}

// ---------------------------------------------------------------- creation

TGraphicButton* TFormLinoscope::MakeButton(const QString& name, QRect bounds) {
    return MakeStripButton(this, name, bounds, ImageButtons, 4, {}, 128);
}

TGraphicSlider* TFormLinoscope::MakeSlider(const QString& name, QRect bounds, int min, int max,
                                           TGraphicButton* thumb) {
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
    thumb->Resource().SetImage(strip);
    thumb->Resource().SetCols(4);
    thumb->hide();
    s->SetSlideButton(thumb);
    s->SetAllValues(min, max, 0);
    return s;
}

TFormLinoscope::TFormLinoscope(HandDocument& document, QWidget* parent) : TFormLinoscope(&document, parent) {}

TFormLinoscope::TFormLinoscope(QWidget* parent) : TFormLinoscope(nullptr, parent) {}

TFormLinoscope::TFormLinoscope(HandDocument* document, QWidget* parent)
    : TSkinnedForm(QStringLiteral("FormLinoscope"), parent),
      m_ownDocument(document ? nullptr : std::make_unique<HandDocument>()),
      m_document(document ? *document : *m_ownDocument), Model(m_document.model()),
      Reading(m_document.reading()) {
    if (!g_formLinoscope)
        g_formLinoscope = this;
    SetKeepSkin(true);
    SetColor(0x00B0D6EA);
    resize(792, 517);

    ImageButtons = new TImage(this, QStringLiteral("ImageButtons"));
    WorkArea = new TWorkArea(this, this);
    WorkArea->setGeometry(28, 10, 482, 481);
    SliderScaleButton = new TGraphicButton(this, QStringLiteral("SliderScaleButton"));
    SliderScaleButton->resize(18, 26);
    SliderVPosButton = new TGraphicButton(this, QStringLiteral("SliderVPosButton"));
    SliderVPosButton->resize(18, 26);
    SliderHPosButton = new TGraphicButton(this, QStringLiteral("SliderHPosButton"));
    SliderHPosButton->resize(26, 18);
    SliderScale =
        MakeSlider(QStringLiteral("SliderScale"), QRect(514, 10, 18, 481), 0, 30, SliderScaleButton);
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
    ScaleButton = MakeButton(QStringLiteral("ScaleButton"), QRect(564, 418, 40, 40));
    CenterButton = MakeButton(QStringLiteral("CenterButton"), QRect(614, 418, 40, 40));
    FilterButton = MakeButton(QStringLiteral("FilterButton"), QRect(664, 418, 40, 40));
    ButtonPalmObjects = MakeButton(QStringLiteral("ButtonPalmObjects"), QRect(714, 418, 40, 40));
    ResultButton = MakeButton(QStringLiteral("ResultButton"), QRect(748, 372, 26, 26));
    ButtonRefresh = MakeButton(QStringLiteral("ButtonRefresh"), QRect(748, 372, 26, 26));
    Timer.setInterval(1000);
    connect(&Timer, &QTimer::timeout, this, &TFormLinoscope::TimerTimer);

    SliderScale->OnChange = [this] { SliderScaleChange(); };
    SliderVPos->OnChange = [this] { SliderVPosChange(); };
    SliderHPos->OnChange = [this] { SliderHPosChange(); };
    ScaleButton->OnClick = [this] { ScaleButtonClick(); };
    CenterButton->OnClick = [this] { CenterButtonClick(); };
    FilterButton->OnClick = [this] { FilterButtonClick(); };
    ButtonPalmObjects->OnClick = [this] { ButtonPalmObjectsClick(); };
    ButtonResPrev->OnClick = [this] { ButtonResPrevClick(ButtonResPrev); };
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
    // 5. The base folder of the result pages.
    HTMLViewer->SetBase(Reading.resultsFolder());
    // 6. Hints and captions from terms.
    SliderScale->setToolTip(GetTerm(QStringLiteral("SliderScaleButtonHint")));
    SliderVPos->setToolTip(GetTerm(QStringLiteral("SliderVPosButtonHint")));
    SliderHPos->setToolTip(GetTerm(QStringLiteral("SliderHPosButtonHint")));
    LabelInference->setText(GetTerm(QStringLiteral("LabelInferenceCaption")));
    FilterButton->setToolTip(GetTerm(QStringLiteral("FilterButtonHint")));
    ButtonPalmObjects->setToolTip(GetTerm(QStringLiteral("ButtonPalmObjectsHint")));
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
}

TFormLinoscope::~TFormLinoscope() {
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
    if (!isWindow())
        move(m_offset);
    if (TFormMain* main = FormMainWindow())
        main->SetWorkspaceShown(true);
    Reading.onWorkspaceShown();
    ShowPageInViewer();
    ButtonResPrev->hide();
    ButtonResNext->hide();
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
    if (m_palmObjects && m_palmObjects->isVisible())
        m_palmObjects->close();
    if (isVisible())
        hide();
}

void TFormLinoscope::ResetEditing() {
    DragKind = drag::None;
    SelectedUserLine = -1;
    AddLineFirstPlaced = false;
    AddLineHasLast = false;
}

void TFormLinoscope::ReleaseToolButtons() {
    CenterButton->SetPressed(false);
    ScaleButton->SetPressed(false);
    FilterButton->SetPressed(false);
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
        ShowMessageWindow(QStringLiteral("MessageInvalidCalculate"), mkNotice);
        if (isVisible())
            hide();
        QCoreApplication::processEvents();
        return;
    }
    SetSliderValue(SliderHPos, 0);
    SetSliderValue(SliderVPos, 0);
    SetSliderValue(SliderScale, 0);
    Zoom = 1.0f;
    PanX = PanY = 0;
    m_lastHPos = m_lastVPos = 0;
    ShowHand();
    QCoreApplication::processEvents();
}

// Shows the window with the current model and brings the palm objects list in step.
void TFormLinoscope::ShowHand() {
    DisplayRect = DisplayRectangle(Model.PalmImage.size(), Zoom, PanX, PanY);
    show();
    raise();
    ReleaseToolButtons();
    PaintWorkspace();
    if (m_palmObjects) {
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

void TFormLinoscope::ShowLoadedWork() {
    HandLoaded();
    RefreshReading();
}

// ---------------------------------------------------------------- reading

void TFormLinoscope::ShowPageInViewer() {
    HTMLViewer->LoadStrings(Reading.html());
}

bool TFormLinoscope::RefreshReading() {
    return m_document.refreshReading();
}

// The signs changed: the first page, the page buttons and the pop-up notice.
void TFormLinoscope::ShowReading() {
    ShowPageInViewer();
    ButtonResPrev->setVisible(Reading.previousVisible());
    ButtonResNext->setVisible(Reading.nextVisible());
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
    if (Reading.currentPage() == before)
        return;
    ShowPageInViewer();
    ButtonResPrev->setVisible(Reading.previousVisible());
    ButtonResNext->setVisible(Reading.nextVisible());
}

void TFormLinoscope::TimerTimer() {
    Timer.stop();
    if (TFormPopup* popup = FormPopup())
        popup->close();
}

// ---------------------------------------------------------------- zoom, pan, tools

void TFormLinoscope::SetSliderValue(TGraphicSlider* slider, int value) {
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
    SetZoom(float(SliderScale->Value()) / 10.0f + 1.0f);
}

void TFormLinoscope::SliderVPosChange() {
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

void TFormLinoscope::FilterButtonClick() {
    const bool pressed = FilterButton->Pressed();
    if (!pressed) {
        if (m_imageEditor)
            m_imageEditor();
    } else if (!Model.SmoothedImage.isNull()) {
        Model.PalmImage = Model.SmoothedImage.copy();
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
    if (bmp.size() != areaSize || bmp.format() != QImage::Format_RGB32)
        bmp = QImage(areaSize, QImage::Format_RGB32);
    const ViewMapping view = View();
    QPainter p(&bmp);

    // 1. Background.
    p.fillRect(bmp.rect(), QColor::fromRgb(BackgroundColor()));
    if (m_showBackground && !Model.Wallpaper.isNull())
        p.drawImage(0, 0, Model.Wallpaper);

    // 2. Picture.
    if (m_showBackground) {
        const qint64 key = Model.PalmImage.cacheKey();
        if (key != m_maskedKey || Model.HandContour.size() != m_maskedContour || m_maskedKeyed.isNull()) {
            if (BuildMaskedHand(Model.PalmImage, Model.HandContour, Model.MaskedHand)) {
                m_maskedKey = key;
                m_maskedContour = Model.HandContour.size();
            }
            // Transparent colour: the colour of the bottom-left pixel.
            m_maskedKeyed = Model.MaskedHand.convertToFormat(QImage::Format_ARGB32);
            if (!m_maskedKeyed.isNull()) {
                const QRgb keyColor = m_maskedKeyed.pixel(0, m_maskedKeyed.height() - 1) | 0xff000000u;
                for (int y = 0; y < m_maskedKeyed.height(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(m_maskedKeyed.scanLine(y));
                    for (int x = 0; x < m_maskedKeyed.width(); ++x)
                        line[x] = (line[x] | 0xff000000u) == keyColor ? 0u : (line[x] | 0xff000000u);
                }
            }
        }
        if (!m_maskedKeyed.isNull())
            p.drawImage(DisplayRect, m_maskedKeyed);
    } else if (!Model.PalmImage.isNull()) {
        p.drawImage(DisplayRect, Model.PalmImage);
    }

    // 3. Outline.
    if (!Model.HandContour.empty()) {
        QPolygon pts;
        pts.reserve(int(Model.HandContour.size()));
        for (const QPoint& c : Model.HandContour)
            pts << ToScreen(view, c);
        p.setPen(QPen(Qt::red, 1));
        p.drawPoints(pts);
    }

    // 4. Landmarks.
    if (!Model.HandContour.empty()) {
        const auto marks = Model.BuildLandmarks();
        for (size_t i = 0; i < marks.size(); ++i) {
            const QPoint s = ToScreen(view, marks[i]);
            p.fillRect(QRect(s.x() - 2, s.y() - 2, 5, 5), i < 4 ? QColor(0, 255, 0) : QColor(Qt::white));
        }
    }

    // 5. Fingers.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::yellow, 1));
    for (const FingerPair& f : Model.BuildFingerList()) {
        const QPoint a = ToScreen(view, f.Tip), b = ToScreen(view, f.Base);
        p.drawLine(a, b);
        p.drawEllipse(QRect(a.x() - 3, a.y() - 3, 6, 6));
        p.drawEllipse(QRect(b.x() - 3, b.y() - 3, 6, 6));
    }

    // 6. The user line being added.
    if (AddModeOn() && AddLineFirstPlaced && AddLineHasLast) {
        p.setPen(QPen(DefaultUserLineColor(), 1));
        p.drawLine(ToScreen(view, AddLineFirstPoint), ToScreen(view, AddLineLastPoint));
    }

    auto mapped = [&](const BezierPoints& pts) {
        return std::array<QPoint, 4>{ToScreen(view, pts[0]), ToScreen(view, pts[1]), ToScreen(view, pts[2]),
                                     ToScreen(view, pts[3])};
    };

    // 7. Principal lines.
    for (const TLine& line : Model.BuildLineList()) {
        if (!line.Visible || !line.Present)
            continue;
        p.setPen(QPen(line.Color, 1));
        const auto s = mapped(line.Points);
        if (line.ControlsOn)
            DrawHandles(p, s, line.Color);
        DrawBezier(p, s);
    }

    // 8. User lines.
    for (const TUserLine& u : Model.UserLines) {
        p.setPen(QPen(u.Color, 1));
        const auto s = mapped(u.Points);
        if (u.ControlsOn && u.Visible)
            DrawHandles(p, s, u.Color);
        if (u.Visible)
            DrawBezier(p, s);
    }

    // 9. Mounts.
    for (const TMount& m : Model.BuildMountList()) {
        if (!m.Visible)
            continue;
        p.setPen(QPen(m.Color, 1));
        const QPoint a = ToScreen(view, QPoint(m.Rect.Left, m.Rect.Top));
        const QPoint b = ToScreen(view, QPoint(m.Rect.Right, m.Rect.Bottom));
        DrawMountEllipses(p, PalmRect{a.x(), a.y(), b.x(), b.y()});
        if (m.ControlsOn) {
            p.setPen(QPen(m.Color, 1, Qt::DotLine));
            p.drawRect(QRect(QPoint(a.x(), a.y()), QPoint(b.x() - 1, b.y() - 1)));
        }
    }
    p.end();
    ++m_paintCount;
    WorkArea->update();
}

// ---------------------------------------------------------------- editing

bool TFormLinoscope::AddModeOn() const {
    return m_palmObjects && m_palmObjects->AddPressed();
}

int TFormLinoscope::HitTest(QPoint p, int* dx, int* dy, int* userLine) const {
    // 1. Finger key points.
    for (int code = 1; code <= 8; ++code)
        if (InSquare(KeyPointOf(Model, code), 3, p))
            return code;
    // 2. Principal line control points.
    for (int line = 0; line < LineCount; ++line) {
        const ModelLine& l = Model.Lines[size_t(line)];
        if (!l.Visible || !l.ControlsOn)
            continue;
        for (int k = 0; k < 4; ++k)
            if (InSquare(l.Points[size_t(k)], 4, p))
                return drag::FirstLinePoint + 4 * line + PointCodeOffset[size_t(k)];
    }
    // 3. User line control points.
    for (size_t u = 0; u < Model.UserLines.size(); ++u) {
        const TUserLine& l = Model.UserLines[u];
        if (!l.ControlsOn)
            continue;
        for (int k = 0; k < 4; ++k)
            if (InSquare(l.Points[size_t(k)], 4, p)) {
                *userLine = int(u);
                return drag::FirstUserPoint + PointCodeOffset[size_t(k)];
            }
    }
    // 4. Mount edges.
    for (int m : HitMountOrder) {
        const ModelMount& mount = Model.Mounts[size_t(m)];
        if (!mount.Visible || !mount.ControlsOn)
            continue;
        const PalmRect& r = mount.Rect;
        const int edge = EdgeAt(r, p);
        if (edge < 0)
            continue;
        if (edge == 0)
            *dx = p.x() - r.Left;
        else if (edge == 1)
            *dy = p.y() - r.Top;
        else if (edge == 2)
            *dx = p.x() - r.Right;
        else
            *dy = p.y() - r.Bottom;
        return EdgeCodeBase(m) + edge;
    }
    // 5. Whole mounts.
    for (int m : HitMountOrder) {
        const ModelMount& mount = Model.Mounts[size_t(m)];
        if (!mount.Visible || !mount.ControlsOn)
            continue;
        if (PointInMountRect(mount.Rect, p.x(), p.y())) {
            *dx = p.x() - mount.Rect.Left;
            *dy = p.y() - mount.Rect.Top;
            return drag::FirstWholeMount + m;
        }
    }
    return drag::None;
}

Qt::CursorShape TFormLinoscope::CursorAt(QPoint p) const {
    for (int code = 1; code <= 8; ++code)
        if (InSquare(KeyPointOf(Model, code), 3, p))
            return Qt::DragMoveCursor;
    for (const ModelLine& l : Model.Lines)
        if (l.Visible && l.ControlsOn)
            for (const QPoint& c : l.Points)
                if (InSquare(c, 4, p))
                    return Qt::DragMoveCursor;
    for (const TUserLine& l : Model.UserLines)
        if (l.ControlsOn)
            for (const QPoint& c : l.Points)
                if (InSquare(c, 4, p))
                    return Qt::DragMoveCursor;
    if (AddModeOn() && Model.IsInsideHand(p.x(), p.y()))
        return Qt::CrossCursor;
    auto handled = [&](int m) {
        const ModelMount& mount = Model.Mounts[size_t(m)];
        return mount.Visible && mount.ControlsOn;
    };
    for (int m : HitMountOrder) {
        if (!handled(m))
            continue;
        const PalmRect& r = Model.Mounts[size_t(m)].Rect;
        if (InZone(r.Left - 5, r.Top, r.Left + 5, r.Bottom, p) ||
            InZone(r.Right - 5, r.Top, r.Right + 5, r.Bottom, p))
            return Qt::SplitHCursor;
    }
    for (int m : HitMountOrder) {
        if (!handled(m))
            continue;
        const PalmRect& r = Model.Mounts[size_t(m)].Rect;
        if (InZone(r.Left, r.Top - 5, r.Right, r.Top + 5, p) ||
            InZone(r.Left, r.Bottom - 5, r.Right, r.Bottom + 5, p))
            return Qt::SplitVCursor;
    }
    for (int m : HitMountOrder)
        if (handled(m) && PointInMountRect(Model.Mounts[size_t(m)].Rect, p.x(), p.y()))
            return Qt::DragMoveCursor;
    return Qt::ArrowCursor;
}

QPoint* TFormLinoscope::KeyPoint(int code) {
    switch (code) {
    case 1:
        return &Model.LittleTip;
    case 2:
        return &Model.LittleBase;
    case 3:
        return &Model.RingTip;
    case 4:
        return &Model.RingBase;
    case 5:
        return &Model.MiddleTip;
    case 6:
        return &Model.MiddleBase;
    case 7:
        return &Model.IndexTip;
    case 8:
        return &Model.IndexBase;
    default:
        return nullptr;
    }
}

void TFormLinoscope::ApplyDrag(QPoint p) {
    const int c = DragKind;
    if (c >= 1 && c <= 8) {
        *KeyPoint(c) = p;
    } else if (c >= drag::FirstWholeMount && c < drag::VenusEdges) {
        PalmRect& r = Model.Mounts[size_t(c - drag::FirstWholeMount)].Rect;
        const int w = r.Right - r.Left, h = r.Bottom - r.Top;
        r.Left = p.x() - m_dx;
        r.Top = p.y() - m_dy;
        r.Right = r.Left + w;
        r.Bottom = r.Top + h;
    } else if (c >= drag::VenusEdges && c < drag::FirstLinePoint) {
        const int mount = c < drag::FirstMountEdges ? int(VenusMount) : (c - drag::FirstMountEdges) / 4;
        const int edge = c < drag::FirstMountEdges ? c - drag::VenusEdges : (c - drag::FirstMountEdges) % 4;
        PalmRect& r = Model.Mounts[size_t(mount)].Rect;
        switch (edge) {
        case 0:
            r.Left = p.x() - m_dx;
            break;
        case 1:
            r.Top = p.y() - m_dy;
            break;
        case 2:
            r.Right = p.x() - m_dx;
            break;
        default:
            r.Bottom = p.y() - m_dy;
            break;
        }
    } else if (c >= drag::FirstLinePoint && c < drag::FirstUserPoint) {
        const int line = (c - drag::FirstLinePoint) / 4;
        const int k = OffsetPoint[size_t((c - drag::FirstLinePoint) % 4)];
        Model.Lines[size_t(line)].Points[size_t(k)] = p;
    } else if (c >= drag::FirstUserPoint && c < drag::FirstUserPoint + 4) {
        // The selected line may have gone (deleted in the palm objects window).
        if (SelectedUserLine >= 0 && SelectedUserLine < int(Model.UserLines.size()))
            Model.UserLines[size_t(SelectedUserLine)]
                .Points[size_t(OffsetPoint[size_t(c - drag::FirstUserPoint)])] = p;
    }
}

void TFormLinoscope::FormMouseDown(Qt::MouseButton, int x, int y) {
    const QPoint p = ToImage(View(), QPoint(x, y));
    int userLine = -1;
    DragKind = HitTest(p, &m_dx, &m_dy, &userLine);
    if (userLine >= 0)
        SelectedUserLine = userLine;
}

void TFormLinoscope::FormMouseMove(int x, int y) {
    const QPoint p = ToImage(View(), QPoint(x, y));
    if (AddModeOn() && Model.IsInsideHand(p.x(), p.y())) {
        AddLineLastPoint = p;
        AddLineHasLast = true;
        PaintWorkspace();
    }
    m_cursor = CursorAt(p);
    WorkArea->setCursor(m_cursor);
    ApplyDrag(p);
    if (DragKind != drag::None)
        PaintWorkspace();
}

void TFormLinoscope::UpdatePalmObjectsList() {
    if (m_palmObjects)
        m_palmObjects->RebuildObjectList();
}

void TFormLinoscope::FormMouseUp(Qt::MouseButton button, int x, int y) {
    const QPoint p = ToImage(View(), QPoint(x, y));
    if (AddModeOn() && Model.IsInsideHand(p.x(), p.y())) {
        if (!AddLineFirstPlaced) {
            AddLineFirstPlaced = true;
            AddLineFirstPoint = p;
        } else {
            AddLineFirstPlaced = false;
            AddLineHasLast = false;
            const QPoint d = AddLineFirstPoint, e = p;
            const int f = (e.x() - d.x()) / 4; // truncating, as div
            const int g = (e.y() - d.y()) / 4;
            TUserLine line;
            line.Points = {d, QPoint(d.x() + f, d.y() - g), QPoint(e.x() + f, e.y() - g), e};
            line.Visible = true;
            line.ControlsOn = true;
            line.Color = DefaultUserLineColor();
            Model.UserLines.push_back(line);
            if (m_palmObjects) {
                // The new line's entry: after the mounts, the lines and the older user lines.
                m_palmObjects->SelectedListItem = MountCount + LineCount + int(Model.UserLines.size()) - 1;
                UpdatePalmObjectsList();
                m_palmObjects->ReleaseAdd();
            }
        }
    } else if (DragKind >= drag::FirstUserPoint && DragKind < drag::FirstUserPoint + 4 &&
               button == Qt::RightButton) {
        if (SelectedUserLine >= 0 && SelectedUserLine < int(Model.UserLines.size()))
            Model.UserLines.erase(Model.UserLines.begin() + SelectedUserLine);
        SelectedUserLine = -1;
        if (m_palmObjects) {
            m_palmObjects->SelectedListItem = 0;
            UpdatePalmObjectsList();
        }
    }
    PaintWorkspace();
    DragKind = drag::None;
    QCoreApplication::processEvents();
    RefreshReading();
}

} // namespace lino
