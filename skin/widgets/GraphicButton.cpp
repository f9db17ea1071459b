/*
 * Draws a skinned button by cutting the current cell out of a strip picture held by its
 * TGraphicResource, optionally tinting it, adding the caption and alpha-blending it over a
 * captured copy of what lies beneath. Changes to the resource, caption, colour, transparency,
 * font, enabled state, size or position mark the picture for recomposing, and paintEvent composes
 * lazily through RenderIfNeeded before showing an opaque copy. Mouse events move the resource
 * between its normal, enter, pressed and leave cells, hit-testing against the cell's alpha. One
 * repeating timer serves both the transparency fades that a cell's state effect starts and the
 * mouse-down delay.
 */
#include "GraphicButton.h"

#include "base/config/Bitmap.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lino {

ETransparencyOutOfRange::ETransparencyOutOfRange(int value)
    : std::runtime_error("Trasparency value (" + std::to_string(value) + ") is out of range [0..100]"),
      m_value(value) {}

// Uses the current floating-point rounding mode; under the default to-nearest mode 2.5 gives 2 and
// 3.5 gives 4.
int NearestEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// The resource is a child QObject, so the widget deletes it. Mouse tracking makes moves arrive
// without a held button, which the hover cells need.
TGraphicButton::TGraphicButton(QWidget* parent, const QString& name)
    : QWidget(parent), m_resource(new TGraphicResource(this)), m_color(clNone) {
    setObjectName(name);
    setMouseTracking(true);
    // The timer repeats, because a fade runs over many ticks; onTimer stops it itself.
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &TGraphicButton::onTimer);
    connect(m_resource, &TGraphicResource::OnChange, this, &TGraphicButton::onResourceChanged);
    connect(m_resource, &TGraphicResource::IndexChanged, this, &TGraphicButton::onIndexChanged);
    connect(m_resource, &TGraphicResource::IndexChanging, this, &TGraphicButton::onIndexChanging);
}

TGraphicButton::~TGraphicButton() = default;

void TGraphicButton::Invalidate() {
    m_needsRender = true;
    update();
}

void TGraphicButton::onResourceChanged() {
    Invalidate();
}

// The stop is only requested here; the fade ends in a later tick.
void TGraphicButton::onIndexChanging() {
    if (m_timer.isActive())
        StopFading();
}

// Only cells 0..4 can carry an effect, since At gives seNone for any other index.
void TGraphicButton::onIndexChanged(int index) {
    if (m_stateEffects.At(index) == TStateEffect::seFading)
        StartFading();
}

void TGraphicButton::SetCaption(const QString& caption) {
    if (m_caption == caption)
        return;
    m_caption = caption;
    Invalidate();
}

// No equality check, so every call recomposes.
void TGraphicButton::SetColor(quint32 bgr) {
    m_color = bgr;
    Invalidate();
}

// The saved value is what a fade restores when it ends; SetTransparencyDirect changes only the
// shown value.
void TGraphicButton::SetTransparency(int value) {
    if (value < 0 || value > 100)
        throw ETransparencyOutOfRange(value);
    m_savedTransparency = value;
    SetTransparencyDirect(value);
}

void TGraphicButton::SetTransparencyDirect(int value) {
    m_transparency = value;
    Invalidate();
}

// At 0 every pixel inside the cell rectangle counts as over the image, fully transparent ones too.
void TGraphicButton::SetActiveAlpha(int value) {
    m_activeAlpha = std::clamp(value, 0, 255);
}

bool TGraphicButton::CursorInside() const {
    return rect().contains(mapFromGlobal(QCursor::pos()));
}

// Pressed shows the pressed cell; released shows the enter cell if the cursor is inside, else the
// normal cell, and -1 means no change. With the default resource SetPressed(true) shows cell 1,
// while SetPressed(false) with the cursor inside keeps the cell, as the default enter cell is -1.
void TGraphicButton::SetPressed(bool pressed) {
    m_pressed = pressed;
    const int target = pressed ? m_resource->AutoPressed()
                               : (CursorInside() ? m_resource->AutoEnter() : m_resource->AutoNormal());
    if (target != -1)
        m_resource->SetIndex(target);
    Invalidate();
}

// A resource size of 0 makes the cell as large as the control.
int TGraphicButton::CellWidth() const {
    return m_resource->Width() ? m_resource->Width() : width();
}
int TGraphicButton::CellHeight() const {
    return m_resource->Height() ? m_resource->Height() : height();
}

bool TGraphicButton::IsOverImage() const {
    return IsOverImageAt(mapFromGlobal(QCursor::pos()));
}

bool TGraphicButton::IsOverImageAt(QPoint p) const {
    if (!rect().contains(p))
        return false;
    const QImage& strip = m_resource->StripPicture();
    if (strip.isNull())
        return false;
    // Cells are stepped by the resource's own size here, 0 included (drawing falls back
    // to the control's size instead).
    const QRect cell = m_resource->CellRect(m_resource->Index(), m_resource->Width(), m_resource->Height());
    // Example: cols 2, index 1, width 40, left and top 0 put the cell at x 40, so control point
    // (5, 5) reads strip pixel (45, 5).
    const QPoint sp = cell.topLeft() + p;
    if (!strip.rect().contains(sp))
        return false;
    return qAlpha(strip.pixel(sp)) >= m_activeAlpha;
}

void TGraphicButton::SetBackgroundImage(const QImage& image) {
    m_background = image;
    Invalidate();
}

// The capture starts black at the control's size, and a parentless or empty control keeps it all
// black.
void TGraphicButton::CaptureBackground() {
    m_background = QImage(size(), BitmapFormat);
    m_background.fill(Qt::black);
    QWidget* parent = parentWidget();
    if (!parent || size().isEmpty())
        return;
    // The parent's own surface, shifted so that the control's corner is at (0, 0)
    // and clipped to the parent's client area.
    const QRect mine = geometry();
    parent->render(&m_background, QPoint(), QRegion(mine.intersected(parent->rect())),
                   QWidget::DrawWindowBackground);
    // Then every visible sibling below the control that overlaps it.
    for (QObject* o : parent->children()) {
        // The parent's children list is taken as the stacking order, so the loop stops at this
        // control and skips the siblings above it.
        if (o == this)
            break;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisible() || !w->geometry().intersects(mine))
            continue;
        // Each sibling is drawn at its offset from this control: one whose left edge is 10 pixels
        // left of it lands at x -10 and is clipped.
        w->render(&m_background, w->pos() - pos(), QRegion(w->rect()),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
}

// Each colour channel becomes (1 - f) * background + f * cell, each term rounded and the sum
// capped at 255, while the target keeps its alpha. Example: cell alpha 255 and k 0.5 give f 0.5,
// and background red 100 with cell red 200 gives 50 + 100 = 150.
void TGraphicButton::BlendOnto(QImage& target, const QImage& cell, QPoint at, double k) {
    const QRect area = QRect(at, cell.size()).intersected(target.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* dst = reinterpret_cast<QRgb*>(target.scanLine(y));
        const auto* src = reinterpret_cast<const QRgb*>(cell.constScanLine(y - at.y()));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = src[x - at.x()];
            const int a = qAlpha(c);
            if (a == 0)
                continue;
            const double f = a / 255.0 * k;
            const QRgb b = dst[x];
            auto mix = [f](int bg, int fg) {
                return std::min(255, NearestEven((1 - f) * bg) + NearestEven(f * fg));
            };
            dst[x] =
                qRgba(mix(qRed(b), qRed(c)), mix(qGreen(b), qGreen(c)), mix(qBlue(b), qBlue(c)), qAlpha(b));
        }
    }
}

// Blending is needed when the resource has a tint or the transparency is not 0; only then is a
// missing background captured.
void TGraphicButton::UpdateImage() {
    const bool blending = m_resource->Color() != clNone || m_transparency != 0;
    if (blending && m_background.isNull())
        CaptureBackground();

    // Source mode makes the background replace the transparent fill instead of mixing with it.
    m_composed = QImage(size(), BitmapFormat);
    m_composed.fill(Qt::transparent);
    if (!m_background.isNull()) {
        QPainter p(&m_composed);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, m_background);
    }

    QImage cell(size(), BitmapFormat);
    const QImage& strip = m_resource->StripPicture();
    if (!strip.isNull()) {
        cell.fill(Qt::transparent);
        // The strip region at the cell's position is scaled onto the control-sized cell; with a
        // resource size of 0 the region already has the control's size.
        const QRect src = m_resource->CellRect(m_resource->Index(), CellWidth(), CellHeight());
        QPainter p(&cell);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(cell.rect(), strip.convertToFormat(BitmapFormat), src);
        p.end();
        const quint32 tint = m_resource->Color();
        if (tint != clNone) {
            // The top byte of the tint is an alpha threshold and the low 24 bits the BGR colour.
            // Pixels whose alpha reaches the threshold take the tint's colour and keep their
            // alpha, so a threshold of 0 recolours every pixel.
            const int threshold = static_cast<int>(tint >> 24);
            const QColor tc = colorFromBgr(tint & 0xFFFFFF);
            for (int y = 0; y < cell.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
                for (int x = 0; x < cell.width(); ++x)
                    if (qAlpha(line[x]) >= threshold)
                        line[x] = qRgba(tc.red(), tc.green(), tc.blue(), qAlpha(line[x]));
            }
        }
    } else {
        // Without a strip the control's colour fills the cell; its alpha is 0, so a
        // blended button shows only its background.
        const QColor c = m_color == clNone ? QColor(0, 0, 0) : colorFromBgr(m_color);
        cell.fill(qRgba(c.red(), c.green(), c.blue(), 0));
    }

    if (!m_caption.isEmpty()) {
        QPainter p(&cell);
        p.setFont(font());
        p.setPen(palette().color(QPalette::ButtonText));
        p.setClipRect(cell.rect());
        const QFontMetrics fm(font());
        const int tw = fm.horizontalAdvance(m_caption);
        const int th = fm.height();
        // The caption is centred by its advance width and font height; a caption wider than the
        // control starts at a negative x and is clipped on both sides.
        p.drawText(QRect((width() - tw) / 2, (height() - th) / 2, tw, th), Qt::AlignLeft | Qt::AlignTop,
                   m_caption);
    }

    // Without blending the cell replaces the background. With blending the cell is mixed in only
    // for a 32-bit strip, weighted 1 - transparency/100, so transparency 25 gives k 0.75;
    // otherwise the composed picture stays the background.
    if (!blending) {
        m_composed = cell;
    } else if (m_transparency <= 100 && !strip.isNull() && strip.depth() == 32) {
        BlendOnto(m_composed, cell, QPoint(0, 0), 1.0 - m_transparency / 100.0);
    }
}

// A size mismatch also forces a compose. m_screenStale makes the next paint refresh the opaque
// copy.
void TGraphicButton::RenderIfNeeded() {
    if (!m_needsRender && m_composed.size() == size())
        return;
    UpdateImage();
    m_needsRender = false;
    m_screenStale = true;
}

void TGraphicButton::paintEvent(QPaintEvent*) {
    if (!isVisible())
        return;
    RenderIfNeeded();
    // The owner may draw over the composed picture at every paint, before it is shown.
    if (m_onPaint) {
        // The handler draws onto the cached composed picture, so its marks stay there until the
        // next compose.
        QPainter canvas(&m_composed);
        m_onPaint(this, canvas);
    }
    // A bitmap copied to the screen shows its colours opaque; alpha does not show through.
    if (m_onPaint || m_screenStale) {
        m_screen = m_composed.convertToFormat(QImage::Format_RGB32);
        m_screenStale = false;
    }
    QPainter p(this);
    // A disabled button is drawn faded so that the user sees it cannot be used; a
    // window disabled as a whole (behind a modal window) keeps its look.
    if (!isEnabledTo(window()))
        p.setOpacity(0.45);
    p.drawImage(0, 0, m_screen);
}

void TGraphicButton::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Only a left press over the image counts as held. The pressed cell is shown unless the button
    // is disabled, already pressed through SetPressed, or has no pressed cell.
    if (event->button() == Qt::LeftButton && IsOverImageAt(p)) {
        m_mouseHeld = true;
        if (isEnabled() && !m_pressed && m_resource->AutoPressed() != -1)
            m_resource->SetIndex(m_resource->AutoPressed());
        // The timer restarts at four times TimerMouseDown. Unless a fade is running, its first
        // tick stops it and clears the mark.
        if (m_timerMouseDown > 0) {
            m_timerMouseDownMark = true;
            m_timer.setInterval(4 * m_timerMouseDown);
            m_timer.start();
        }
    }
    if (OnMouseDown)
        OnMouseDown(event);
    Q_EMIT mouseDown(event);
}

void TGraphicButton::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // A repeated report of the same point is ignored. Cells change only with a strip, while
    // enabled, inside the control and not pressed through SetPressed.
    if (p != m_lastMouse) {
        m_lastMouse = p;
        if (!m_resource->StripPicture().isNull() && isEnabled() && rect().contains(p) && !m_pressed) {
            int target = -1;
            bool act = true;
            // Over the image this is the pressed cell while the button is held, else the enter
            // cell. Off the image a held button keeps the cell, and a free one goes to the normal
            // cell.
            if (IsOverImageAt(p))
                target = m_mouseHeld ? m_resource->AutoPressed() : m_resource->AutoEnter();
            else if (m_mouseHeld)
                act = false;
            else
                target = m_resource->AutoNormal();
            if (act && target != -1 && target != m_resource->Index())
                m_resource->SetIndex(target);
        }
    }
    if (OnMouseMove)
        OnMouseMove(event);
    Q_EMIT mouseMoved(event);
}

void TGraphicButton::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    bool click = false;
    // Release returns to the enter cell when over the image and one exists, else to the normal
    // cell.
    if (event->button() == Qt::LeftButton) {
        m_mouseHeld = false;
        if (isEnabled() && !m_pressed && rect().contains(p)) {
            if (m_resource->AutoEnter() != -1 && IsOverImageAt(p))
                m_resource->SetIndex(m_resource->AutoEnter());
            else if (m_resource->AutoNormal() != -1)
                m_resource->SetIndex(m_resource->AutoNormal());
        }
        // A click needs only the release point over the image; where the press happened is not
        // checked.
        click = IsOverImageAt(p);
    }
    // StopFading ends a running fade over its next ticks.
    if (m_timerMouseDownMark)
        StopFading();
    if (OnMouseUp)
        OnMouseUp(event);
    Q_EMIT mouseUp(event);
    if (click) {
        // The handler may close or hide the window: keep the signal for last.
        if (OnClick)
            OnClick();
        Q_EMIT clicked();
    }
}

void TGraphicButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click arrives instead of the second press: treat it as a press too.
    mousePressEvent(event);
    // The double-click handler and signal fire after the press handling, and only for a left
    // button over the image.
    if (event->button() == Qt::LeftButton && IsOverImageAt(event->position().toPoint())) {
        if (OnDblClick)
            OnDblClick();
        Q_EMIT doubleClicked();
    }
}

void TGraphicButton::enterEvent(QEnterEvent*) {
    if (OnMouseEnter)
        OnMouseEnter();
    Q_EMIT mouseEntered();
}

void TGraphicButton::leaveEvent(QEvent*) {
    // m_lastMouse is reset so the next move is never dropped as a repeat.
    if (isEnabled() && !m_pressed && m_resource->AutoLeave() != -1)
        m_resource->SetIndex(m_resource->AutoLeave());
    m_lastMouse = QPoint(-1, -1);
    if (OnMouseLeave)
        OnMouseLeave();
    Q_EMIT mouseLeft();
}

void TGraphicButton::moveEvent(QMoveEvent*) {
    // The cached background no longer matches what lies under the control, so it is recaptured on
    // the next blended compose.
    m_background = QImage();
    Invalidate();
}

void TGraphicButton::resizeEvent(QResizeEvent*) {
    m_background = QImage();
    Invalidate();
}

void TGraphicButton::changeEvent(QEvent* event) {
    // The font feeds the caption and the enabled state feeds the faded paint, so both recompose.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        Invalidate();
    QWidget::changeEvent(event);
}

// Transparency is copied from the other's saved value, so a fade running there is not carried
// over. SetPressed runs after the resource is assigned, so it picks a cell from the copied auto
// indices.
void TGraphicButton::CopyFrom(const TGraphicButton& o) {
    setCursor(o.cursor());
    setEnabled(o.isEnabled());
    setFont(o.font());
    setGeometry(o.geometry());
    setToolTip(o.toolTip());
    SetCaption(o.m_caption);
    SetColor(o.m_color);
    SetLink(o.m_link);
    m_resource->Assign(*o.m_resource);
    SetTag(o.m_tag);
    SetTimerMouseDown(o.m_timerMouseDown);
    SetTransparency(std::clamp(o.m_savedTransparency, 0, 100));
    setVisible(!o.isHidden());
    SetPressed(o.m_pressed);
    m_onPaint = o.m_onPaint;
    OnClick = o.OnClick;
    OnDblClick = o.OnDblClick;
    OnMouseEnter = o.OnMouseEnter;
    OnMouseLeave = o.OnMouseLeave;
    OnMouseDown = o.OnMouseDown;
    OnMouseMove = o.OnMouseMove;
    OnMouseUp = o.OnMouseUp;
}

// The step's sign points from feStart toward feFinish whatever the sign of feStep: start 1, finish
// 60 and step -10 give +10.
void TGraphicButton::StartFading() {
    m_stopRequested = false;
    m_isFading = true;
    SetTransparencyDirect(m_fading.feStart);
    const int step = std::abs(m_fading.feStep);
    m_fadeStep = m_fading.feFinish >= m_fading.feStart ? step : -step;
    m_timer.setInterval(m_fading.feInterval);
    m_fadeMode = true;
    m_timer.start();
}

// onTimer ends the fade once transparency is back at feStart.
void TGraphicButton::StopFading() {
    m_stopRequested = true;
}

void TGraphicButton::FadeTick() {
    onTimer();
}

void TGraphicButton::onTimer() {
    // A tick that begins while another runs returns at once.
    if (m_inTick)
        return;
    m_inTick = true;
    if (m_fadeMode) {
        // The step turns when the next value would leave lo..hi. Example: start 1, finish 60, step
        // 10 runs 1, 11, ..., 51; 61 would exceed 60, so it goes 41, 31, ... down to 1.
        const int hi = std::max(m_fading.feStart, m_fading.feFinish);
        const int lo = std::min(m_fading.feStart, m_fading.feFinish);
        if ((m_fadeStep > 0 && m_transparency + m_fadeStep > hi) ||
            (m_fadeStep < 0 && m_transparency + m_fadeStep < lo))
            m_fadeStep = -m_fadeStep;
        SetTransparencyDirect(m_transparency + m_fadeStep);
        // A fade that does not repeat is asked to stop from its first tick; in the example it
        // climbs to 51 and ends when it is back at 1.
        if (!m_fading.feRepeated)
            m_stopRequested = true;
        // A stop takes effect only when the value equals feStart, and then the saved transparency
        // is restored. With feSensitive the step turns toward feStart at once instead of finishing
        // the current leg.
        if (m_stopRequested) {
            if (m_transparency == m_fading.feStart) {
                SetTransparencyDirect(m_savedTransparency);
                m_isFading = false;
            } else if (m_fading.feSensitive) {
                const int towardStart = m_fading.feStart - m_transparency;
                if ((towardStart > 0 && m_fadeStep < 0) || (towardStart < 0 && m_fadeStep > 0))
                    m_fadeStep = -m_fadeStep;
            }
        }
    }
    // A tick with no fade, such as a mouse-down tick, stops the timer and clears the mouse-down
    // mark.
    if (!m_isFading) {
        m_fadeMode = false;
        m_timer.stop();
        m_timerMouseDownMark = false;
    }
    m_inTick = false;
}

} // namespace lino
