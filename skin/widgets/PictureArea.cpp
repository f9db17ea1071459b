/*
 * Implements a widget that paints its Picture at the top-left over black and forwards raw mouse
 * presses, moves and releases as signals in widget coordinates.
 */
#include "PictureArea.h"

#include <QMouseEvent>
#include <QPainter>

namespace lino {

TPictureArea::TPictureArea(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    // With tracking on, moved fires even when no button is held.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPictureArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (Picture.isNull()) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    p.drawImage(0, 0, Picture);
    // Whatever the picture leaves uncovered is black, as the surface is opaque.
    const QRegion rest = QRegion(rect()) - QRegion(Picture.rect());
    for (const QRect& r : rest)
        p.fillRect(r, Qt::black);
}

void TPictureArea::mousePressEvent(QMouseEvent* event) {
    // Press and release report the single button that changed; moves report every button held.
    Q_EMIT pressed(event->button(), event->position().toPoint());
}

void TPictureArea::mouseMoveEvent(QMouseEvent* event) {
    Q_EMIT moved(event->buttons(), event->position().toPoint());
}

void TPictureArea::mouseReleaseEvent(QMouseEvent* event) {
    Q_EMIT released(event->button(), event->position().toPoint());
}

} // namespace lino
