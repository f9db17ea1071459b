#pragma once

#include "GraphicButton.h"

#include <optional>

namespace lino {

// A slider whose track is a strip cell and whose thumb is drawn by a second,
// hidden graphic button (SlideButton). Vertical when narrower than high.
class TGraphicSlider : public TGraphicButton {
    Q_OBJECT
public:
    explicit TGraphicSlider(QWidget* parent = nullptr, const QString& name = {});

    int Min() const { return m_min; }
    int Max() const { return m_max; }
    int Value() const { return m_value; }
    void SetMin(int v);
    void SetMax(int v);
    void SetValue(int v);
    void SetAllValues(int min, int max, int value);

    // Pixel coordinate of Value along the track.
    int ValuePix() const;
    // The value a mouse coordinate along the axis maps to; nullopt outside the track.
    std::optional<int> ValueAtPix(int p) const;

    int BeginOffset() const { return m_beginOffset; }
    int EndOffset() const { return m_endOffset; }
    void SetBeginOffset(int v);
    void SetEndOffset(int v);

    TGraphicButton* SlideButton() const { return m_slideButton; }
    void SetSlideButton(TGraphicButton* b);
    int SlideBtnLeft() const { return m_slideBtnLeft; }
    int SlideBtnTop() const { return m_slideBtnTop; }
    void SetSlideBtnLeft(int v);
    void SetSlideBtnTop(int v);
    bool SlideBtnVisible() const { return m_slideBtnVisible; }
    void SetSlideBtnVisible(bool v);

    int ResImageLeft() const { return m_resImageLeft; }
    int ResImageTop() const { return m_resImageTop; }
    void SetResImageLeft(int v);
    void SetResImageTop(int v);

    bool Reversed() const { return m_reversed; }
    void SetReversed(bool v);

    bool Vertical() const { return width() < height(); }
    bool Dragging() const { return m_dragging; }

    void UpdateImage() override;
    void CopyFrom(const TGraphicButton& other) override;

    // The OnChange handler (copied by CopyFrom); valueChanged fires as well.
    std::function<void()> OnChange;

Q_SIGNALS:
    void valueChanged(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int TrackLength() const;
    int TrackStart() const;
    int TrackEnd() const;
    void Changed();
    void HandleDrag(QPoint p);
    void DragTo(QPoint p);

    int m_min = 0, m_max = 100, m_value = 0;
    int m_beginOffset = 0, m_endOffset = 0;
    QPointer<TGraphicButton> m_slideButton;
    int m_slideBtnLeft = 0, m_slideBtnTop = 0;
    bool m_slideBtnVisible = true;
    int m_resImageLeft = 0, m_resImageTop = 0;
    bool m_reversed = false;

    bool m_dragging = false;
    QPoint m_lastPoint{-1, -1};
    QPoint m_grabOffset{-1, -1};
    bool m_thumbPressed = false;
};

} // namespace lino
