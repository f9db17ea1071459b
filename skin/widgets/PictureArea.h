#pragma once

#include <QImage>
#include <QWidget>

namespace lino {

// A surface that shows its picture at (0, 0) (black while it has none) and reports
// the mouse in its own coordinates: the workspace's work area and the adjustment view.
class TPictureArea : public QWidget {
    Q_OBJECT
public:
    TPictureArea(QWidget* parent, const QString& name);

    QImage Picture; // normally the size of the control

Q_SIGNALS:
    void pressed(Qt::MouseButton button, QPoint point);
    void moved(Qt::MouseButtons buttons, QPoint point);
    void released(Qt::MouseButton button, QPoint point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace lino
