/*
 * Implements a slider drawn as one cell of a strip picture, whose thumb is a second, hidden
 * graphic button painted into the slider's own image. Values and pixels are mapped both ways
 * through a track: the cell's extent along the axis, less the begin and end offsets, read
 * backwards when m_reversed is set. Mouse presses and moves turn pointer coordinates into values
 * through ValueAtPix and SetValue. UpdateImage turns the value back into a thumb position through
 * ValuePix. The drag fields are set on press, read while moving and composing, and reset on
 * release.
 */
#include "GraphicSlider.h"

#include "base/config/Bitmap.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace lino {

TGraphicSlider::TGraphicSlider(QWidget* parent, const QString& name) : TGraphicButton(parent, name) {}

// Uses the cell height when vertical and the width otherwise; a 120-pixel cell with offsets 10 and
// 10 gives 100. The result is zero or negative when the offsets fill the cell.
int TGraphicSlider::TrackLength() const {
    const int cell = Vertical() ? Resource().Height() : Resource().Width();
    return cell - m_beginOffset - m_endOffset;
}

int TGraphicSlider::TrackStart() const {
    return (Vertical() ? m_resImageTop : m_resImageLeft) + m_beginOffset;
}

int TGraphicSlider::TrackEnd() const {
    return Vertical() ? m_resImageTop + Resource().Height() - m_endOffset
                      : m_resImageLeft + Resource().Width() - m_endOffset;
}

// Scales the value's share of the range onto the track. With track start 10, length 100, range
// 0..50 and value 25, a is 50 and the pixel is 60; reversed, with track end 110, it is 110 - 50 =
// 60 as well. An empty or inverted range puts the value at the start, or at the end when reversed.
int TGraphicSlider::ValuePix() const {
    if (m_min < m_max) {
        const double a = double(TrackLength()) * (m_value - m_min) / (m_max - m_min);
        return m_reversed ? TrackEnd() - NearestEven(a) : TrackStart() + NearestEven(a);
    }
    return m_reversed ? TrackEnd() : TrackStart();
}

// Inverse of ValuePix for a coordinate on the slider's axis. Points outside start..end, or a track
// of zero length, give nullopt so the caller leaves the value alone. With start 10, end 110,
// length 100 and range 0..50, p = 60 gives d = 50 and 0.5 * 50 = 25.
std::optional<int> TGraphicSlider::ValueAtPix(int p) const {
    const int s = TrackStart(), e = TrackEnd(), l = TrackLength();
    if (p < s || p > e || l <= 0)
        return std::nullopt;
    const int d = m_reversed ? e - p : p - s;
    return NearestEven(double(d) / l * (m_max - m_min)) + m_min;
}

// Notifies in a fixed order: the OnChange callback, then the valueChanged signal, then the repaint
// request.
void TGraphicSlider::Changed() {
    if (OnChange)
        OnChange();
    Q_EMIT valueChanged(m_value);
    Invalidate();
}

void TGraphicSlider::SetMin(int v) {
    m_min = v;
    Invalidate();
}

void TGraphicSlider::SetMax(int v) {
    m_max = v;
    Invalidate();
}

// With Min 10, Max 5 and v 7, min(7, 5) gives 5 and max(10, 5) gives 10, so Min wins. Changed runs
// even when the value does not change.
void TGraphicSlider::SetValue(int v) {
    // Clamped by hand: with Min above Max std::clamp would be undefined.
    v = std::max(m_min, std::min(v, m_max));
    m_value = v;
    Changed();
}

// Unlike SetValue, an unchanged triple returns before Changed, so no callback or signal fires.
void TGraphicSlider::SetAllValues(int min, int max, int value) {
    if (min == m_min && max == m_max && value == m_value)
        return;
    m_min = min;
    m_max = max;
    m_value = std::max(m_min, std::min(value, m_max));
    Changed();
}

void TGraphicSlider::SetBeginOffset(int v) {
    m_beginOffset = v;
    Invalidate();
}
void TGraphicSlider::SetEndOffset(int v) {
    m_endOffset = v;
    Invalidate();
}
void TGraphicSlider::SetSlideButton(TGraphicButton* b) {
    // The field is a QPointer, so a deleted thumb button reads as null and UpdateImage skips the
    // thumb.
    m_slideButton = b;
    // The thumb is drawn by the slider, never as a control of its own.
    if (b)
        b->hide();
    Invalidate();
}
void TGraphicSlider::SetSlideBtnLeft(int v) {
    m_slideBtnLeft = v;
    Invalidate();
}
void TGraphicSlider::SetSlideBtnTop(int v) {
    m_slideBtnTop = v;
    Invalidate();
}
void TGraphicSlider::SetSlideBtnVisible(bool v) {
    m_slideBtnVisible = v;
    Invalidate();
}
void TGraphicSlider::SetResImageLeft(int v) {
    m_resImageLeft = v;
    Invalidate();
}
void TGraphicSlider::SetResImageTop(int v) {
    m_resImageTop = v;
    Invalidate();
}
void TGraphicSlider::SetReversed(bool v) {
    m_reversed = v;
    Invalidate();
}

// Builds m_composed in layers: the captured background, then the m_onPaint drawing, then the track
// cell with its caption blended over both, and last the thumb.
void TGraphicSlider::UpdateImage() {
    if (m_background.isNull())
        CaptureBackground();
    m_composed = m_background.convertToFormat(BitmapFormat);

    const QImage& strip = Resource().StripPicture();
    const int cw = Resource().Width(), ch = Resource().Height();
    QImage cell;
    if (!strip.isNull() && cw > 0 && ch > 0) {
        cell = QImage(cw, ch, BitmapFormat);
        cell.fill(Qt::transparent);
        QPainter p(&cell);
        // Source mode copies the cell's pixels, alpha included, instead of blending them onto the
        // transparent fill.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), strip.convertToFormat(BitmapFormat),
                    Resource().CellRect(Resource().Index(), cw, ch));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (!Caption().isEmpty()) {
            p.setFont(font());
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(cell.rect(), Qt::AlignCenter, Caption());
        }
    }
    if (m_onPaint) {
        QPainter p(&m_composed);
        m_onPaint(this, p);
    }
    if (!cell.isNull() && strip.depth() == 32)
        BlendOnto(m_composed, cell, QPoint(m_resImageLeft, m_resImageTop), 1.0);

    TGraphicButton* thumb = m_slideButton;
    if (thumb && !thumb->Resource().StripPicture().isNull() && m_slideBtnVisible) {
        const bool vertical = Vertical();
        const QSize ts = thumb->size();
        const int half = vertical ? ts.height() / 2 : ts.width() / 2;
        const int grab = vertical ? m_grabOffset.y() : m_grabOffset.x();
        // Centres the thumb on the value pixel or, while a grabbed thumb is dragged, keeps the
        // grabbed point under the pointer. A value pixel of 60 with a 20-wide thumb gives 50; a
        // grab 4 pixels in gives 56.
        int c = ValuePix() - (m_grabOffset == QPoint(-1, -1) ? half : grab);
        // Keeps the thumb inside the slider: a 200-wide slider with a 20-wide thumb allows 0..179.
        const int limit = (vertical ? height() - ts.height() : width() - ts.width()) - 1;
        c = std::max(0, std::min(c, limit));
        if (vertical)
            m_slideBtnTop = c;
        else
            m_slideBtnLeft = c;
        const QPoint at(m_slideBtnLeft, m_slideBtnTop);
        // The thumb composes itself over the slider pixels beneath it. Its result, which already
        // holds those pixels, then replaces them in Source mode.
        thumb->SetBackgroundImage(m_composed.copy(QRect(at, ts)));
        // Uses the pressed cell while the thumb is held, if the thumb defines one; otherwise the
        // normal cell. A value of -1 means unset and falls back to cell 0.
        int cellIndex;
        if (m_thumbPressed && thumb->Resource().AutoPressed() != -1)
            cellIndex = thumb->Resource().AutoPressed();
        else
            cellIndex = thumb->Resource().AutoNormal() == -1 ? 0 : thumb->Resource().AutoNormal();
        thumb->Resource().SetIndexQuiet(cellIndex);
        thumb->UpdateImage();
        QPainter p(&m_composed);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(at, thumb->ComposedImage());
    }
}

// Only a value that differs reaches SetValue, so repeated points fire nothing.
void TGraphicSlider::HandleDrag(QPoint p) {
    const auto v = ValueAtPix(Vertical() ? p.y() : p.x());
    if (v && *v != m_value)
        SetValue(*v);
}

void TGraphicSlider::mousePressEvent(QMouseEvent* event) {
    TGraphicButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    const int s = TrackStart(), l = TrackLength();
    const QRect track = Vertical() ? QRect(m_resImageLeft, s, Resource().Width(), l)
                                   : QRect(s, m_resImageTop, l, Resource().Height());
    const QSize ts = m_slideButton ? m_slideButton->size() : QSize();
    const QRect thumb(m_slideBtnLeft, m_slideBtnTop, ts.width(), ts.height());
    // Presses outside both the track and the current thumb rectangle only reach the base button
    // handler.
    if (!track.contains(p) && !thumb.contains(p))
        return;
    m_dragging = true;
    m_lastPoint = p;
    m_thumbPressed = true;
    // The offset is measured from the thumb's top-left, so it is never (-1, -1) for a point inside
    // the thumb; that pair marks a press on the track.
    m_grabOffset = thumb.contains(p) ? p - thumb.topLeft() : QPoint(-1, -1);
    Invalidate();
    // The press point is handled as a move: a press on the track jumps there, a press
    // on the thumb only grabs it (the point repeats with a known grab offset).
    DragTo(p);
}

void TGraphicSlider::DragTo(QPoint p) {
    // Returns early only for a repeated point with a grab offset, which is how a press on the
    // thumb is skipped; a press on the track always goes through.
    if (p == m_lastPoint && m_grabOffset != QPoint(-1, -1))
        return;
    HandleDrag(p);
    m_lastPoint = p;
    QToolTip::hideText();
}

void TGraphicSlider::mouseMoveEvent(QMouseEvent* event) {
    TGraphicButton::mouseMoveEvent(event);
    if (m_dragging)
        DragTo(event->position().toPoint());
}

void TGraphicSlider::mouseReleaseEvent(QMouseEvent* event) {
    TGraphicButton::mouseReleaseEvent(event);
    if (!m_dragging && !m_thumbPressed)
        return;
    m_dragging = false;
    m_lastPoint = QPoint(-1, -1);
    m_grabOffset = QPoint(-1, -1);
    // With the press flag and grab offset cleared, the next UpdateImage draws the normal thumb
    // cell centred on the value.
    m_thumbPressed = false;
    Invalidate();
}

// Copies the slider settings only when the source is itself a slider; otherwise only the base part
// is copied. Drag state is not copied, and both sliders then point to the same thumb button.
void TGraphicSlider::CopyFrom(const TGraphicButton& other) {
    TGraphicButton::CopyFrom(other);
    if (auto* s = qobject_cast<const TGraphicSlider*>(&other)) {
        m_min = s->m_min;
        m_max = s->m_max;
        m_value = s->m_value;
        m_beginOffset = s->m_beginOffset;
        m_endOffset = s->m_endOffset;
        m_slideButton = s->m_slideButton;
        m_slideBtnLeft = s->m_slideBtnLeft;
        m_slideBtnTop = s->m_slideBtnTop;
        m_slideBtnVisible = s->m_slideBtnVisible;
        m_resImageLeft = s->m_resImageLeft;
        m_resImageTop = s->m_resImageTop;
        m_reversed = s->m_reversed;
        OnChange = s->OnChange;
        Invalidate();
    }
}

} // namespace lino
