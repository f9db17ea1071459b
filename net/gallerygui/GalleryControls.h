#pragma once

// The gallery window's small descendants of standard controls: each adds events (a
// right-button double-click, the mouse entering and leaving) and nothing else, except
// that the image draws its picture stretched.

#include "skin/widgets/GraphicResource.h"

#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QTimer;

namespace lino {

// A label of a gallery window, named and placed (the interface description may move it).
QLabel* MakeGalleryLabel(QWidget* parent, const QString& name, QRect bounds);
// A progress bar from 0 to 100 without text.
QProgressBar* MakeGalleryProgressBar(QWidget* parent, const QString& name, QRect bounds);
// The one-second timer of a transfer: each tick moves `bar` one step, back to 0 at 100.
QTimer* MakeProgressTicker(QWidget* parent, QProgressBar* bar);

class TMyTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TMyTreeView(QWidget* parent = nullptr);
    std::function<void(QTreeWidgetItem*)> OnRDblClick;
    std::function<void()> OnMouseEnter, OnMouseLeave;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

class TMyImage : public TImage {
    Q_OBJECT
public:
    explicit TMyImage(QWidget* parent = nullptr, const QString& name = {});
    std::function<void()> OnDblClick, OnRDblClick, OnMouseEnter, OnMouseLeave;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// The download list: owner-drawn rows of variable height, several selected by click.
class TMyListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TMyListBox(QWidget* parent = nullptr);
    std::function<void()> OnRDblClick;
    // Draws row `index` into `rect` (the selection state is asked from the list box).
    std::function<void(QPainter& painter, int index, const QRect& rect)> OnCNDrawItem;
    std::function<int(int index)> OnMeasureItem;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace lino
