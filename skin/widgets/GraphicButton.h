#pragma once

#include "GraphicResource.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <stdexcept>

class QPainter;

namespace lino {

// Raised when a transparency outside 0..100 is set.
class ETransparencyOutOfRange : public std::runtime_error {
public:
    explicit ETransparencyOutOfRange(int value);
    int value() const { return m_value; }

private:
    int m_value;
};

// The integer nearest to v, a half going to the even neighbour.
int NearestEven(double v);

// A button that shows one cell of a shared strip image, alpha-blended over what
// lies beneath it, and switches cells as the mouse hovers, presses and leaves.
// Its hit area is the set of cell pixels whose alpha reaches ActiveAlpha.
class TGraphicButton : public QWidget {
    Q_OBJECT
public:
    using PaintHandler = std::function<void(TGraphicButton* sender, QPainter& canvas)>;

    explicit TGraphicButton(QWidget* parent = nullptr, const QString& name = {});
    ~TGraphicButton() override;

    TGraphicResource& Resource() { return *m_resource; }
    const TGraphicResource& Resource() const { return *m_resource; }

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);

    bool Pressed() const { return m_pressed; }
    void SetPressed(bool pressed);

    int Transparency() const { return m_transparency; }
    void SetTransparency(int value); // throws ETransparencyOutOfRange

    int ActiveAlpha() const { return m_activeAlpha; }
    void SetActiveAlpha(int value);

    int TimerMouseDown() const { return m_timerMouseDown; }
    void SetTimerMouseDown(int v) { m_timerMouseDown = v; }

    QObject* Link() const { return m_link; }
    void SetLink(QObject* link) { m_link = link; }

    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    quint32 Color() const { return m_color; }
    void SetColor(quint32 bgr);

    TFadingEffect& FadingEffect() { return m_fading; }
    TStateEffects& StateEffects() { return m_stateEffects; }

    void SetOnPaint(PaintHandler h) { m_onPaint = std::move(h); }

    // The button's event handlers (one each, copied by CopyFrom). The signals
    // below fire as well, for any number of listeners.
    using Handler = std::function<void()>;
    using MouseHandler = std::function<void(QMouseEvent*)>;
    Handler OnClick, OnDblClick, OnMouseEnter, OnMouseLeave;
    MouseHandler OnMouseDown, OnMouseMove, OnMouseUp;

    // Composes ComposedImage from the background, the current cell, the tint
    // and the caption.
    virtual void UpdateImage();
    // Copies the look, placement, state and handlers of another button.
    virtual void CopyFrom(const TGraphicButton& other);

    // True when the mouse cursor lies inside the control over a cell pixel
    // whose alpha reaches ActiveAlpha.
    bool IsOverImage() const;
    // The same test for a point in control coordinates.
    bool IsOverImageAt(QPoint p) const;

    // Cached picture of what lies under the control; emptied on move and resize.
    const QImage& BackgroundImage() const { return m_background; }
    void SetBackgroundImage(const QImage& image);
    const QImage& ComposedImage() const { return m_composed; }
    // Composes now when the needs-render flag is set.
    void RenderIfNeeded();
    // Captures what the parent and the siblings below show under the control.
    void CaptureBackground();

    void StartFading();
    void StopFading();
    bool Fading() const { return m_isFading; }
    // One tick of the fading timer (exposed for callers that drive it themselves).
    void FadeTick();

Q_SIGNALS:
    void clicked();
    void doubleClicked();
    void mouseEntered();
    void mouseLeft();
    void mouseDown(QMouseEvent* event);
    void mouseMoved(QMouseEvent* event);
    void mouseUp(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

    void Invalidate(); // sets the needs-render flag and repaints
    bool CursorInside() const;
    int CellWidth() const;
    int CellHeight() const;
    void SetTransparencyDirect(int value);

    // Blends `cell` with weight alpha/255 * k onto `target` at `at`, clipped;
    // pixels whose alpha is 0 keep the target.
    static void BlendOnto(QImage& target, const QImage& cell, QPoint at, double k);

    QImage m_background;
    QImage m_composed;
    QImage m_screen;           // ComposedImage as painted (opaque)
    bool m_screenStale = true; // m_screen no longer shows m_composed
    bool m_needsRender = true;
    PaintHandler m_onPaint;

private:
    void onResourceChanged();
    void onIndexChanged(int index);
    void onIndexChanging();
    void onTimer();

    TGraphicResource* m_resource;
    QString m_caption;
    bool m_pressed = false;
    int m_transparency = 1;
    int m_savedTransparency = 1;
    int m_activeAlpha = 0;
    int m_timerMouseDown = 0;
    QPointer<QObject> m_link;
    int m_tag = 0;
    quint32 m_color;
    TFadingEffect m_fading;
    TStateEffects m_stateEffects;

    bool m_mouseHeld = false;
    QPoint m_lastMouse{-1, -1};
    QTimer m_timer;
    bool m_timerMouseDownMark = false;
    int m_fadeStep = 0;
    bool m_isFading = false;
    bool m_stopRequested = false;
    bool m_fadeMode = false;
    bool m_inTick = false;
};

} // namespace lino
