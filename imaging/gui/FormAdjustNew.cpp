/*
 * Runs the window where a hand photograph is fitted and then confirmed, switching on NewImage
 * between two modes. In fitting mode the view is recomposed from the photo, a quad and two
 * draggable marker pictures, and mouse events move a marker or the quad's top handle; in confirmed
 * mode the fitted picture is shown with a side picture and an edit button. FormShow picks the mode
 * and fills the working state, fresh from the document or from a resume saved after a failed
 * analysis. OK fits on its first press and analyses on the second; hiding clears the working
 * pictures.
 */
#include "FormAdjustNew.h"

#include "FormLoad.h"
#include "ImagingGui.h"
#include "app/gui/FormMain.h"
#include "base/config/Bitmap.h"
#include "base/config/Config.h"
#include "base/config/Terms.h"
#include "imaging/photo/HandFinder.h"
#include "imaging/photo/PhotoFit.h"
#include "palm/document/HandDocument.h"
#include "skin/core/SkinImage.h"
#include "skin/widgets/Cursors.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace lino {

namespace {

// Holds the first window constructed; QPointer turns null when that window is destroyed, so
// FormAdjustNew and StartAdjustment then find no window.
QPointer<TFormAdjustNew> g_formAdjust;

// Looks the name up in the custom cursor table by exact, case-sensitive match; the first entry
// wins, and a name not in the table gives the arrow cursor.
QCursor NamedCursor(const char* name) {
    int count = 0;
    const CustomCursorInfo* table = CustomCursorTable(&count);
    for (int i = 0; i < count; ++i)
        if (qstrcmp(table[i].name, name) == 0)
            return CustomCursor(table[i].number);
    return QCursor(Qt::ArrowCursor);
}

} // namespace

TFormAdjustNew* FormAdjustNew() {
    return g_formAdjust;
}

void StartAdjustment() {
    TFormAdjustNew* form = g_formAdjust;
    if (!form)
        return;
    // A window already open is hidden first, so that the show that follows is a fresh show rather
    // than a call on a visible window.
    if (form->isVisible())
        form->hide();
    form->NewImage = true;
    form->show();
    form->raise();
}

// ---------------------------------------------------------------- view

TPictureBox::TPictureBox(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
}

// Draws the picture unscaled from the top left corner; with no picture nothing is drawn.
void TPictureBox::paintEvent(QPaintEvent*) {
    if (Picture.isNull())
        return;
    QPainter p(this);
    p.drawImage(0, 0, Picture);
}

// ---------------------------------------------------------------- window

TGraphicButton* TFormAdjustNew::MakeButton(const QString& name, QRect bounds) {
    // Passes the hidden strip picture on, so ImageButtons must exist before the first call.
    return MakeStripButton(this, name, bounds, ImageButtons, 4, {}, 128);
}

TFormAdjustNew::TFormAdjustNew(HandDocument& document, QWidget* parent)
    : TSkinnedForm(QStringLiteral("FormAdjustNew"), parent), m_document(document) {
    // Only the first instance registers; later ones work but are not reached by StartAdjustment.
    if (!g_formAdjust)
        g_formAdjust = this;
    resize(792, 517);
    SetColor(0x00B0D6EA);
    SetSkinKeys(QStringLiteral("FormAdjust.Skin"), QStringLiteral("FormAdjust.psd"),
                QStringLiteral("FormAdjustButtons"), QStringLiteral("ButSist.psd"));
    ImageButtons = new TImage(this, QStringLiteral("ImageButtons"));
    ImageButtons->hide();
    ResImage = new TPictureArea(this, QStringLiteral("ResImage"));
    connect(ResImage, &TPictureArea::pressed, this, &TFormAdjustNew::ResImageMouseDown);
    connect(ResImage, &TPictureArea::moved, this, &TFormAdjustNew::ResImageMouseMove);
    connect(ResImage, &TPictureArea::released, this,
            [this](Qt::MouseButton, QPoint p) { ResImageMouseUp(p); });
    ResImage->setGeometry(28, 18, AdjustViewSize.width(), AdjustViewSize.height());
    ImageBlanck = new TPictureBox(this, QStringLiteral("ImageBlanck"));
    ImageBlanck->setGeometry(706, 23, 37, 240);
    LabelAdjustHint = new QLabel(this);
    LabelAdjustHint->setObjectName(QStringLiteral("LabelAdjustHint"));
    LabelAdjustHint->setGeometry(548, 204, 174, 58);
    LabelAdjustHint->setWordWrap(true);
    LabelAdjustHint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ClearBackgroundBox = new QCheckBox(this);
    ClearBackgroundBox->setObjectName(QStringLiteral("ClearBackgroundBox"));
    ClearBackgroundBox->setGeometry(548, 280, 190, 40);
    // Without a configuration the box starts checked, as it does for a missing key (default 1);
    // any non-zero value counts as checked.
    ClearBackgroundBox->setChecked(
        !Config() ||
        Config()->readInteger(QStringLiteral("Photo"), QStringLiteral("ClearBackground"), 1) != 0);
    // Each toggle is written back at once, so the choice outlives the window; without a
    // configuration it lives only in the box.
    connect(ClearBackgroundBox, &QCheckBox::toggled, this, [](bool on) {
        if (Config())
            Config()->writeInteger(QStringLiteral("Photo"), QStringLiteral("ClearBackground"), on ? 1 : 0);
    });
    OkButton = MakeButton(QStringLiteral("OkButton"), QRect(573, 330, 56, 44));
    CancelButton = MakeButton(QStringLiteral("CancelButton"), QRect(657, 330, 56, 44));
    ButtonEditImage = MakeButton(QStringLiteral("ButtonEditImage"), QRect(621, 394, 44, 44));
    OkButton->OnClick = [this] { OKButtonClick(); };
    CancelButton->OnClick = [this] { CancelButtonClick(); };
    ButtonEditImage->OnClick = [this] { ButtonEditImageClick(); };
    // Stays disabled until SetImageEditor installs an editor.
    ButtonEditImage->setEnabled(false);

    ApplyInterfaceAndTerms();
    setWindowTitle(GetTerm(QStringLiteral("FormMainCaption")));
    ButtonEditImage->setToolTip(GetTerm(QStringLiteral("ButtonEditImageHint")));
    LabelAdjustHint->setText(GetTerm(QStringLiteral("LabelAdjustHintCaption")));
    ClearBackgroundBox->setText(
        GetTerm(QStringLiteral("ClearBackgroundCaption"), QStringLiteral("Clear the background")));
    ClearBackgroundBox->setToolTip(GetTerm(QStringLiteral("ClearBackgroundHint")));
    // The side picture of the confirmed mode is read at the first show.
    ImageBlanck->hide();
    ButtonEditImage->hide();
    // A child of the main window over its working area, at the designed offset.
    TSkinnedForm* main = MainForm();
    // The offset is taken while both are still top-level windows; FormShow moves back to it
    // whenever the form is not a window of its own.
    if (main && main != this && main != parent) {
        m_offset = pos() - main->pos();
        setParent(main, Qt::Widget);
        move(m_offset);
        hide();
    } else {
        // Left top-level (no main window, or the main window is this form or its parent): its own
        // position is recorded instead.
        m_offset = pos();
    }
}

TFormAdjustNew::~TFormAdjustNew() = default;

void TFormAdjustNew::SetImageEditor(std::function<bool()> editor) {
    m_editor = std::move(editor);
    // An empty function disables the button, so the check in ButtonEditImageClick is a second
    // guard.
    ButtonEditImage->setEnabled(static_cast<bool>(m_editor));
}

// Returns a null image for a missing or unreadable file, or one whose loading throws; callers then
// leave that marker out of Elements.
QImage TFormAdjustNew::LoadMarker(const QString& name) const {
    const QString path = ProgramDir() + QStringLiteral("Intfaces/") + name;
    if (!QFileInfo::exists(FindFileNoCase(path)))
        return {};
    QImage marker;
    try {
        // A damaged marker picture counts as a missing one.
        if (!LoadPsdBitmap(marker, FindFileNoCase(path)).ok())
            return {};
    } catch (const std::exception&) {
        return {}; // so does one there is no memory for
    }
    // Converted to the working format so the marker can be drawn and its alpha tested like the
    // other pictures.
    return marker.isNull() ? QImage() : marker.convertToFormat(BitmapFormat);
}

// The first element of that kind, or null; both forms search in the same order.
const AdjustElement* TFormAdjustNew::Marker(AdjustElement::Kind kind) const {
    for (const AdjustElement& e : Elements)
        if (e.kind == kind)
            return &e;
    return nullptr;
}

AdjustElement* TFormAdjustNew::Marker(AdjustElement::Kind kind) {
    for (AdjustElement& e : Elements)
        if (e.kind == kind)
            return &e;
    return nullptr;
}

void TFormAdjustNew::FormShow() {
    // The wait cursor covers the whole show, marker suggestion included; no path returns early, so
    // it is always restored at the end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!m_blanckRead) {
        // The flag is set before the read, so a missing or unreadable side picture is not tried
        // again in this window's lifetime.
        m_blanckRead = true;
        const QImage blanck(FindFileNoCase(ProgramDir() + QStringLiteral("Intfaces/blanck.bmp")));
        if (!blanck.isNull())
            ImageBlanck->Picture = blanck.convertToFormat(BitmapFormat);
    }
    if (!isWindow())
        move(m_offset);
    const QSize view = ResImage->size();
    // A black view the size of the picture area, overwritten by Repaint or ShowConfirmed.
    ResImage->Picture = QImage(view, BitmapFormat);
    ResImage->Picture.fill(Qt::black);
    m_document.beginAdjustment();
    // Back after a failed analysis: the saved photograph, quad, markers and background return as
    // they were, and the resume is consumed so a later show starts fresh.
    if (NewImage && m_resume) {
        Source = m_resume->source;
        Quad = m_resume->quad;
        Elements = m_resume->elements;
        Background = m_resume->background;
        m_resume.reset();
        StartFitting();
    } else if (NewImage) {
        // Order matters: background, then image at index 1, then each marker that loaded; Current
        // 1 addresses the quad, and markers are told apart by kind.
        Elements.clear();
        Source = m_document.handPicture().convertToFormat(BitmapFormat);
        Background = AdjustmentBackgroundColor(Source);
        m_document.setBackgroundColor(Background);
        // No photo gives an empty quad; otherwise the initial quad comes from the photo's size and
        // the view's size.
        Quad = Source.isNull() ? HandQuad{} : InitialHandQuad(Source.size(), view);
        Elements.push_back({AdjustElement::Background, 0, 0, {}});
        Elements.push_back({AdjustElement::Image, 0, 0, {}});
        const QImage first = LoadMarker(QStringLiteral("PointFirst.Psd"));
        if (!first.isNull()) {
            const QRect r = InitialFirstMarkerRect(view, first.size());
            Elements.push_back({AdjustElement::FirstMarker, r.left(), r.top(), first});
        }
        const QImage second = LoadMarker(QStringLiteral("PointSecond.Psd"));
        if (!second.isNull()) {
            const QRect r = InitialSecondMarkerRect(view, second.size());
            Elements.push_back({AdjustElement::SecondMarker, r.left(), r.top(), second});
        }
        // Runs after the markers exist so it can move them; a marker that did not load is skipped.
        SuggestMarkerPlaces();
        StartFitting();
    } else {
        ShowConfirmed();
    }
    QApplication::restoreOverrideCursor();
}

// The fitting mode with the picture, the quad and the markers set: the view is
// composed, the confirmed mode's controls give way to the instruction line.
void TFormAdjustNew::StartFitting() {
    Composition = QImage(ResImage->size(), BitmapFormat);
    // Index 1 is the image element, so a press that finds no marker works on the quad.
    Current = 1;
    HandleCode = 0;
    LastFit = HandFitResult{};
    ButtonEditImage->hide();
    ImageBlanck->hide();
    LabelAdjustHint->show();
    Repaint();
}

void TFormAdjustNew::SuggestMarkerPlaces() {
    MarkersSuggested = false;
    LabelAdjustHint->setText(GetTerm(QStringLiteral("LabelAdjustHintCaption")));
    // Suggestion is on unless the configuration says 0; the hint is reset first so an earlier
    // message never lingers.
    const bool wanted =
        !Config() || Config()->readInteger(QStringLiteral("Photo"), QStringLiteral("SuggestMarkers"), 1) != 0;
    if (Source.isNull() || !wanted)
        return;
    const BusyCursor busy;
    const MarkerSuggestion found = SuggestMarkers(Source);
    if (!found.found) {
        LabelAdjustHint->setText(GetTerm(QStringLiteral("LabelNoHandFound"),
                                         QStringLiteral("No hand found: place the markers yourself.")));
        return;
    }
    const QSize view = ResImage->size();
    // Centres a marker on the view point mapped through the quad, clamped so the whole marker
    // stays inside the view; e.g. view 500 wide, marker 40 wide, point x 495 gives 475, clamped to
    // 460. A point that does not map leaves the marker where it was.
    const auto place = [&](AdjustElement::Kind kind, QPointF photoPoint) {
        AdjustElement* e = Marker(kind);
        const auto v = PhotoToView(Quad, Source.size(), photoPoint);
        if (!e || !v)
            return;
        // MarkerCentre is (left + width div 2, top + height div 2).
        e->left = std::clamp(int(std::lround(v->x())) - e->picture.width() / 2, 0,
                             std::max(0, view.width() - e->picture.width()));
        e->top = std::clamp(int(std::lround(v->y())) - e->picture.height() / 2, 0,
                            std::max(0, view.height() - e->picture.height()));
    };
    place(AdjustElement::FirstMarker, found.first);
    place(AdjustElement::SecondMarker, found.second);
    MarkersSuggested = true;
    LabelAdjustHint->setText(
        GetTerm(QStringLiteral("LabelMarkersSuggested"),
                QStringLiteral("The markers are on the hand found: correct them if needed.")));
}

void TFormAdjustNew::ShowConfirmed() {
    // The document's picture is drawn unscaled over black; Repaint is not used here because it
    // does nothing while NewImage is false.
    ButtonEditImage->show();
    ImageBlanck->show();
    LabelAdjustHint->hide();
    ResImage->Picture.fill(Qt::black);
    QPainter p(&ResImage->Picture);
    p.drawImage(0, 0, m_document.handPicture());
    p.end();
    ResImage->update();
}

void TFormAdjustNew::FormHide() {
    // Restores a grab cursor left by a drag cut short by hiding, keeping the override cursor's set
    // and restore calls paired. m_resume is not touched, which the second confirmation relies on
    // when it hides and shows again.
    if (m_grabCursor) {
        QApplication::restoreOverrideCursor();
        m_grabCursor = false;
    }
    m_mouseDown = false;
    m_topDrag.reset();
    NewImage = true;
    Elements.clear();
    Source = QImage();
    Composition = QImage();
}

void TFormAdjustNew::Repaint() {
    // Fitting mode only: the whole view is rebuilt from photo, quad and background, then the
    // markers on top in Elements order, so a later marker covers an earlier one.
    if (!NewImage)
        return;
    const QSize view = ResImage->size();
    Composition = ComposeAdjustmentView(Source, Quad, Background, view);
    QPainter p(&Composition);
    for (const AdjustElement& e : Elements)
        if (e.kind == AdjustElement::FirstMarker || e.kind == AdjustElement::SecondMarker)
            p.drawImage(e.left, e.top, e.picture);
    p.end();
    ResImage->Picture = Composition;
    ResImage->update();
}

// Maps a hit-test code from HitTestHandQuad to a cursor; only code 3 also starts a drag on press.
QCursor TFormAdjustNew::CursorForCode(int code) {
    switch (code) {
    case 10:
        return NamedCursor("HANDFLAT");
    case 3:
        return QCursor(Qt::SizeAllCursor);
    case 2:
    case 6:
        return QCursor(Qt::SizeFDiagCursor);
    case 4:
    case 8:
        return QCursor(Qt::SizeBDiagCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

// A press resets Current to the image element, then picks the last marker with an opaque pixel
// (alpha at least 128) under the pointer, strictly inside its bounds; the later marker wins an
// overlap, matching the drawing order.
void TFormAdjustNew::ResImageMouseDown(Qt::MouseButton button, QPoint p) {
    if (!NewImage || button != Qt::LeftButton)
        return;
    m_previous = p;
    m_mouseDown = true;
    m_topDrag.reset();
    if (HitTestHandQuad(Quad, p) == 3)
        m_topDrag.emplace(Quad); // keeps the orientation signs of the quad at the press
    Current = 1;
    // Kept for the move handler, which drags the quad only for code 3 with a drag object set.
    HandleCode = HitTestHandQuad(Quad, p);
    for (int i = 0; i < static_cast<int>(Elements.size()); ++i) {
        const AdjustElement& e = Elements[static_cast<std::size_t>(i)];
        if (e.kind != AdjustElement::FirstMarker && e.kind != AdjustElement::SecondMarker)
            continue;
        if (p.x() > e.left && p.x() < e.left + e.picture.width() && p.y() > e.top &&
            p.y() < e.top + e.picture.height() &&
            qAlpha(e.picture.pixel(p.x() - e.left, p.y() - e.top)) >= 128)
            Current = i;
    }
}

// With the left button down, a picked marker follows the pointer by the movement since the last
// event, or the quad's top moves for code 3; with no button the cursor shows what a press would
// do.
void TFormAdjustNew::ResImageMouseMove(Qt::MouseButtons buttons, QPoint p) {
    if (!NewImage)
        return;
    const bool left = buttons & Qt::LeftButton;
    // Markers are recognised by kind, relying on FirstMarker and SecondMarker coming after
    // Background and Image in the enum.
    const bool onMarker = Current >= 0 && Current < static_cast<int>(Elements.size()) &&
                          Elements[static_cast<std::size_t>(Current)].kind >= AdjustElement::FirstMarker;
    if (left && m_mouseDown && onMarker) {
        const QCursor grab = NamedCursor("HANDGRAB");
        ResImage->setCursor(grab);
        // Set once per drag and restored on release or hide, so the override cursor stack stays
        // balanced.
        if (!m_grabCursor) {
            QApplication::setOverrideCursor(grab);
            m_grabCursor = true;
        }
        AdjustElement& e = Elements[static_cast<std::size_t>(Current)];
        const QSize view = ResImage->size();
        // Clamped to the view: view 500 wide, marker 40 wide, left 455 moved by +10 gives 465,
        // clamped to 460.
        e.left =
            std::clamp(e.left + p.x() - m_previous.x(), 0, std::max(0, view.width() - e.picture.width()));
        e.top =
            std::clamp(e.top + p.y() - m_previous.y(), 0, std::max(0, view.height() - e.picture.height()));
        m_previous = p;
        Repaint();
    } else if (left && m_mouseDown && Current == 1) {
        if (HandleCode == 3 && m_topDrag) {
            // The new quad comes from the object made at the press and the pointer, not from the
            // step since the last event.
            Quad = m_topDrag->move(Quad, QPointF(p));
            Repaint();
            m_previous = p;
        }
    } else if (!left) {
        m_previous = p;
        HandleCode = HitTestHandQuad(Quad, p);
        ResImage->setCursor(onMarker ? NamedCursor("HANDFLAT") : CursorForCode(HandleCode));
    }
    // Pending events are processed after every move, so the update requested by Repaint can be
    // painted while the mouse keeps moving.
    QCoreApplication::processEvents();
}

void TFormAdjustNew::ResImageMouseUp(QPoint) {
    // Every release ends the drag state, whatever the press did.
    if (m_grabCursor) {
        QApplication::restoreOverrideCursor();
        m_grabCursor = false;
    }
    ResImage->setCursor(Qt::ArrowCursor);
    m_mouseDown = false;
    m_topDrag.reset();
    HandleCode = 0;
    Repaint();
}

void TFormAdjustNew::OKButtonClick() {
    // The first press fits the photo by the marker centres; the second, in confirmed mode,
    // analyses the fitted picture.
    if (NewImage) {
        const AdjustElement* first = Marker(AdjustElement::FirstMarker);
        const AdjustElement* second = Marker(AdjustElement::SecondMarker);
        std::optional<QPoint> c1, c2;
        if (first)
            c1 = MarkerCentre(first->rect());
        if (second)
            c2 = MarkerCentre(second->rect());
        const bool clear = ClearBackgroundBox->isChecked();
        // The check box picks the crop rule: marker distance when the background is cleared, axis
        // offsets otherwise.
        LastFit = FitHandPicture(Source, Quad, c1, c2, ResImage->size(),
                                 clear ? FitCrop::MarkerDistance : FitCrop::AxisOffsets);
        if (!LastFit.ok()) {
            // The window stays in the fitting mode so the person can try again.
            if (LastFit.error == FitError::MissingMarker)
                ShowNotice(QStringLiteral("MessageMarkersMissing"),
                           "The marker pictures are missing, so the picture cannot be fitted.");
            else if (LastFit.error == FitError::EmptyPhoto)
                ShowNotice(QStringLiteral("MessageUnableLoadImage"));
            else
                ShowNotice(QStringLiteral("MessagePlaceMarkers"),
                           "Place the two markers apart from each other on the hand, then confirm again.");
            return;
        }
        NewImage = false;
        // The second marker's centre is mapped back into photo coordinates; a point that does not
        // map becomes (-1, -1).
        const QPointF wrist = ViewToPhoto(Quad, Source.size(), QPointF(*c2)).value_or(QPointF(-1, -1));
        const BusyCursor busy;
        m_document.setFitContext(FinishPhotoFit(LastFit, Source, wrist, clear));
        QImage hand = LastFit.image.convertToFormat(BitmapFormat);
        // Made fully opaque before it goes to the document and the view.
        SetAlphaChannel(hand, 255);
        m_document.setHandPicture(hand);
        Composition = hand;
        ResImage->Picture = hand;
        ResImage->update();
        ButtonEditImage->show();
        ImageBlanck->show();
        LabelAdjustHint->hide();
        return;
    }
    // Second confirmation: the document analyses the fitted (perhaps retouched) picture;
    // the workspace shows the result. Hiding frees the working pictures, so the copy
    // handed on is held here.
    const QImage fitted = m_document.handPicture().convertToFormat(BitmapFormat);
    // Copied before hide, since FormHide clears Source and Elements.
    Fitting fitting{Source, Quad, Elements, Background};
    hide();
    QCoreApplication::processEvents();
    // Success closes the window; otherwise the photograph goes back into the document and the
    // window shows again with NewImage and m_resume set, so FormShow restores the saved fitting.
    if (m_document.analyseNewHand(fitted).ok()) {
        close();
        return;
    }
    // Not recognised (the person has been told): back to the photograph with the
    // markers where they were, to place them again.
    m_document.setHandPicture(fitting.source);
    m_resume = std::move(fitting);
    NewImage = true;
    show();
    raise();
}

void TFormAdjustNew::CancelButtonClick() {
    // A resume is dropped so a later show starts from the document's picture.
    m_resume.reset();
    m_document.cancelNewPicture();
    close();
}

void TFormAdjustNew::ButtonEditImageClick() {
    if (!m_editor)
        return;
    // When the editor reports a change, FormShow redraws from the document's picture; the button
    // is only shown in confirmed mode, so this does not start a new fitting.
    if (m_editor())
        FormShow();
}

} // namespace lino
