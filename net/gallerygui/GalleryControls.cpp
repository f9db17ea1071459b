/*
 * Provides helpers that create the named labels, progress bars and the progress ticker of the
 * gallery windows, and control subclasses that turn mouse events into std::function callbacks.
 * Each callback is optional: when it is empty, the control either falls back to the Qt base
 * behaviour or does nothing. The list box hands the drawing and the height of its rows to its
 * callbacks through a private delegate.
 */
#include "GalleryControls.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>

namespace lino {

namespace {

// The callbacks are read from the list box at every paint and measure, so they can be set after
// construction.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    explicit OwnerDrawDelegate(TMyListBox* list) : QStyledItemDelegate(list), m_list(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (m_list->OnCNDrawItem)
            m_list->OnCNDrawItem(*painter, index.row(), option.rect);
        else
            QStyledItemDelegate::paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Only the height is taken from OnMeasureItem; the width stays the standard one.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (m_list->OnMeasureItem)
            size.setHeight(m_list->OnMeasureItem(index.row()));
        return size;
    }

private:
    TMyListBox* m_list;
};

} // namespace

QLabel* MakeGalleryLabel(QWidget* parent, const QString& name, QRect bounds) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(bounds);
    return label;
}

QProgressBar* MakeGalleryProgressBar(QWidget* parent, const QString& name, QRect bounds) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setGeometry(bounds);
    bar->setRange(0, 100);
    bar->setTextVisible(false);
    return bar;
}

QTimer* MakeProgressTicker(QWidget* parent, QProgressBar* bar) {
    auto* timer = new QTimer(parent);
    timer->setInterval(1000);
    // At 99 the next value would be 100 and is reset to 0 instead, so the bar never shows full;
    // for example 98 → 99 → 0.
    QObject::connect(timer, &QTimer::timeout, bar, [bar] {
        const int next = bar->value() + 1;
        bar->setValue(next >= 100 ? 0 : next);
    });
    return timer;
}

TMyTreeView::TMyTreeView(QWidget* parent) : QTreeWidget(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHeaderHidden(true);
    // Tracking reports mouse moves without a pressed button, which hover previews need.
    setMouseTracking(true);
    // A double-click does not expand a node; a left double-click still goes through QTreeWidget
    // and its signals.
    setExpandsOnDoubleClick(false);
}

void TMyTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // The item under the cursor is null on empty space, and the callback receives it as it is;
        // the base handler is skipped for a right double-click.
        if (OnRDblClick)
            OnRDblClick(itemAt(event->position().toPoint()));
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void TMyTreeView::enterEvent(QEnterEvent* event) {
    QTreeWidget::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter();
}

void TMyTreeView::leaveEvent(QEvent* event) {
    QTreeWidget::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave();
}

// Unlike a plain image control, which only carries its picture, this one is drawn.
TMyImage::TMyImage(QWidget* parent, const QString& name) : TImage(parent, name) {
    // Shown at once on creation.
    show();
}

void TMyImage::paintEvent(QPaintEvent*) {
    // With no picture, nothing is drawn and the background stays.
    if (Picture().isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is stretched over the whole widget, without keeping its proportions.
    p.drawImage(rect(), Picture());
}

void TMyImage::mouseDoubleClickEvent(QMouseEvent* event) {
    // Ctrl with a left double-click counts as a right one. If the matching callback is unset,
    // nothing happens and the other callback is not called instead.
    const bool right = event->button() == Qt::RightButton || (event->modifiers() & Qt::ControlModifier);
    if (right && OnRDblClick)
        OnRDblClick();
    else if (!right && OnDblClick)
        OnDblClick();
}

void TMyImage::enterEvent(QEnterEvent*) {
    if (OnMouseEnter)
        OnMouseEnter();
}

void TMyImage::leaveEvent(QEvent*) {
    if (OnMouseLeave)
        OnMouseLeave();
}

TMyListBox::TMyListBox(QWidget* parent) : QListWidget(parent) {
    // In MultiSelection each click toggles a row without needing Ctrl.
    setSelectionMode(QAbstractItemView::MultiSelection);
    setItemDelegate(new OwnerDrawDelegate(this));
}

void TMyListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        if (OnRDblClick)
            OnRDblClick();
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

} // namespace lino
