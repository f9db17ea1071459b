#pragma once

// Mouse input for widget tests, sent straight to a widget as the window system
// delivers it: `button` is the button that changes (none for a move), `held` the
// buttons down after the event.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <initializer_list>

namespace fixtures {

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::NoButton,
                      Qt::MouseButtons held = Qt::NoButton) {
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A press and a release of `button` at `p` (widget pixels).
inline void Click(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    SendMouse(w, QEvent::MouseButtonPress, p, button, button);
    SendMouse(w, QEvent::MouseButtonRelease, p, button, Qt::NoButton);
}

// A left click in the middle of the widget.
inline void ClickCentre(QWidget* w) {
    Click(w, QPoint(w->width() / 2, w->height() / 2));
}

// The left button pressed at the first point, moved to each further point and
// released at the last.
inline void DragAlong(QWidget* w, std::initializer_list<QPoint> path) {
    if (path.size() == 0)
        return;
    SendMouse(w, QEvent::MouseButtonPress, *path.begin(), Qt::LeftButton, Qt::LeftButton);
    for (auto p = path.begin() + 1; p != path.end(); ++p)
        SendMouse(w, QEvent::MouseMove, *p, Qt::NoButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, *(path.end() - 1), Qt::LeftButton, Qt::NoButton);
}

// A left-button drag from `from` to `to` through the point half-way.
inline void Drag(QWidget* w, QPoint from, QPoint to) {
    DragAlong(w, {from, (from + to) / 2, to});
}

} // namespace fixtures
