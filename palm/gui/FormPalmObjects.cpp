/*
 * Lists the workspace's mounts, lines and user lines as owner-drawn entries with icons, and lets
 * the user show or hide them, switch their controls on or off, include or exclude optional lines,
 * recolour them, toggle add mode and delete user lines. TPalmObjectList forwards its mouse and key
 * events to TFormPalmObjects, which tracks the pressed entry, keyboard selection and a drag that
 * autoscrolls on a timer. A row index k maps onto the model: below FirstLineEntry a mount, from
 * there up to FirstUserEntry a line, and beyond that a user line. Each action first calls
 * KeepInStep so the rows match the model, then reads the selected row, changes the model, notifies
 * the document and repaints the workspace. Until SetWorkspace links a workspace, the list stays
 * empty and every action returns at once.
 */
#include "FormPalmObjects.h"

#include "FormLinoscope.h"
#include "base/config/Bitmap.h"
#include "base/config/Config.h"
#include "skin/widgets/ApplyInterface.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <cstdlib>

namespace lino {

namespace {

// Only the first window constructed is stored, and FormPalmObjects() returns it; the QPointer
// turns null once that window is destroyed.
QPointer<TFormPalmObjects> g_formPalmObjects;

// Icons are drawn 3 px from the row's corner, so 3 + 44 = 47 leaves them inside a 50 px row.
constexpr int IconSize = 44;
constexpr int ItemHeight = 50;
constexpr int FirstLineEntry = MountCount;                   // 7
constexpr int FirstUserEntry = MountCount + LineCount;       // 16
// Line rows from FirstLineEntry up to this index are always counted; include and exclude apply
// only from here up to FirstUserEntry.
constexpr int FirstOptionalEntry = FirstLineEntry + SunLine; // 10
const QColor Navy(0, 0, 128);
const QColor Parchment(239, 218, 180);
const QColor Silver(192, 192, 192);

// Draws every entry through the window's ListBoxDrawItem.
class EntryDelegate : public QStyledItemDelegate {
public:
    // The owner is not owned here; the delegate's Qt parent is the list, which deletes it.
    EntryDelegate(TFormPalmObjects* owner, QObject* parent) : QStyledItemDelegate(parent), m_owner(owner) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Saving and restoring the painter keeps ListBoxDrawItem's pen and font changes from
        // reaching other rows.
        painter->save();
        m_owner->ListBoxDrawItem(*painter, index.row(), option.rect);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // Every row is the same height, which matches setUniformItemSizes on the list.
        return QSize(option.rect.width(), ItemHeight);
    }

private:
    TFormPalmObjects* m_owner;
};

} // namespace

// ---------------------------------------------------------------- the list

TPalmObjectList::TPalmObjectList(TFormPalmObjects* owner, QWidget* parent)
    : QListWidget(parent), m_owner(owner) {
    setObjectName(QStringLiteral("ListBox"));
    setItemDelegate(new EntryDelegate(owner, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    setUniformItemSizes(true);
    // With per-item scrolling, one timer step during a drag moves the list by a whole entry.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(false);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Navy);
    setPalette(pal);
}

int TPalmObjectList::ItemAtY(int y) const {
    // Any x inside the rows works; a y below the last entry gives -1.
    const QModelIndex index = indexAt(QPoint(2, y));
    return index.isValid() ? index.row() : -1;
}

void TPalmObjectList::mousePressEvent(QMouseEvent* event) {
    // The base handler runs first so the selection is already updated when ListBoxMouseDown reads
    // SelectedEntry into SelectedListItem.
    QListWidget::mousePressEvent(event);
    m_owner->ListBoxMouseDown(event->button(), event->buttons(), event->position().toPoint());
}

void TPalmObjectList::mouseMoveEvent(QMouseEvent* event) {
    // The list's own drag selection is not used: a held button drags the entry.
    const QPoint p = event->position().toPoint();
    // The base move handler is never called, so a held button never extends the selection.
    if (m_owner->Dragging)
        m_owner->ListBoxDragOver(p.y());
    else
        m_owner->ListBoxMouseMove(event->buttons(), p);
}

void TPalmObjectList::mouseReleaseEvent(QMouseEvent* event) {
    // A release during a drag skips the base handler, so no click is produced; the drop runs only
    // when the last DragOver did not refuse it.
    if (m_owner->Dragging) {
        if (!m_owner->DropRefused())
            m_owner->ListBoxDragDrop();
        m_owner->ListBoxEndDrag();
        return;
    }
    QListWidget::mouseReleaseEvent(event);
    m_owner->ListBoxMouseUp(event->position().toPoint());
}

void TPalmObjectList::keyPressEvent(QKeyEvent* event) {
    // Windows key codes 33..40: page up, page down, end, home, left, up, right, down.
    int code = 0;
    switch (event->key()) {
    case Qt::Key_PageUp:
        code = 33;
        break;
    case Qt::Key_PageDown:
        code = 34;
        break;
    case Qt::Key_End:
        code = 35;
        break;
    case Qt::Key_Home:
        code = 36;
        break;
    case Qt::Key_Left:
        code = 37;
        break;
    case Qt::Key_Up:
        code = 38;
        break;
    case Qt::Key_Right:
        code = 39;
        break;
    case Qt::Key_Down:
        code = 40;
        break;
    default:
        break;
    }
    m_owner->ListBoxKeyDown(code);
    QListWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- creation

TGraphicButton* TFormPalmObjects::MakeAction(const QString& name, QRect bounds, QPoint cell) {
    // The strip is the workspace's, given by SetWorkspace.
    return MakeStripButton(this, name, bounds, nullptr, 4, cell, 128);
}

TFormPalmObjects::TFormPalmObjects(QWidget* parent)
    : TSkinnedForm(QStringLiteral("FormPalmObjects"), parent) {
    // Later instances still work but are not returned by FormPalmObjects().
    if (!g_formPalmObjects)
        g_formPalmObjects = this;
    // Owned by the main window, so it stays above it.
    if (!parent && MainForm() && MainForm() != this)
        setParent(MainForm(), windowFlags() | Qt::Tool);
    setWindowTitle(QStringLiteral("Layers List"));
    SetSkinKeys(QStringLiteral("FormLayers.Skin"), QStringLiteral("FormLayr.psd"));
    SetColor(0x00B0D6EA);
    resize(250, 347);

    CaptionBar = new TCaptionBar(this);
    CaptionBar->setGeometry(0, 0, 250, 19);
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setBold(true);
    captionFont.setPixelSize(12);
    CaptionBar->setFont(captionFont);
    QPalette pal = CaptionBar->palette();
    pal.setColor(QPalette::WindowText, QColor(253, 217, 121));
    CaptionBar->setPalette(pal);
    ButtonMinimize = new TGraphicButton(CaptionBar, QStringLiteral("ButtonMinimize"));
    ButtonExit = new TGraphicButton(CaptionBar, QStringLiteral("ButtonExit"));
    ListBox = new TPalmObjectList(this, this);
    ListBox->setGeometry(16, 35, 217, 250);
    ButtonPalmObjectControlsOnOff =
        MakeAction(QStringLiteral("ButtonPalmObjectControlsOnOff"), QRect(35, 300, 40, 33), QPoint(0, 514));
    ButtonPalmObjectsAdd =
        MakeAction(QStringLiteral("ButtonPalmObjectsAdd"), QRect(80, 300, 40, 33), QPoint(0, 457));
    ButtonDeleteUserLine =
        MakeAction(QStringLiteral("ButtonDeleteUserLine"), QRect(125, 289, 40, 40), QPoint(90, 457));
    ButtonPalmObjectsShowHide =
        MakeAction(QStringLiteral("ButtonPalmObjectsShowHide"), QRect(133, 316, 40, 28), QPoint(135, 544));
    ButtonPalmObjectsInclExcl =
        MakeAction(QStringLiteral("ButtonPalmObjectsInclExcl"), QRect(188, 296, 40, 28), QPoint(135, 573));
    ButtonObjectColor =
        MakeAction(QStringLiteral("ButtonObjectColor"), QRect(189, 319, 40, 28), QPoint(177, 458));
    // While a drag is near the list's top or bottom edge, the list scrolls one step every 150 ms.
    Timer.setInterval(150);
    connect(&Timer, &QTimer::timeout, this, &TFormPalmObjects::TimerOnTick);

    ButtonPalmObjectControlsOnOff->OnClick = [this] { ButtonPalmObjectControlsOnOffClick(); };
    ButtonPalmObjectsAdd->OnClick = [this] { ButtonPalmObjectsAddClick(); };
    ButtonDeleteUserLine->OnClick = [this] { ButtonDeleteUserLineClick(); };
    ButtonPalmObjectsShowHide->OnClick = [this] { ButtonPalmObjectsShowHideClick(); };
    ButtonPalmObjectsInclExcl->OnClick = [this] { ButtonPalmObjectsInclExclClick(); };
    ButtonObjectColor->OnClick = [this] { ButtonObjectColorClick(); };
    // Current-row changes reach ListBoxClick, which acts only on keyboard moves; mouse presses are
    // handled in ListBoxMouseDown and ListBoxMouseUp.
    connect(ListBox, &QListWidget::currentRowChanged, this, [this] { ListBoxClick(); });
    connect(ListBox, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });

    // 1. Caption.
    CaptionBar->SetCaption(GetTerm(QStringLiteral("FormLayersCaption")));
    // 2. Hints.
    ButtonDeleteUserLine->setToolTip(GetTerm(QStringLiteral("ButtonDeleteUserLineHint")));
    ButtonPalmObjectsShowHide->setToolTip(GetTerm(QStringLiteral("ButtonPalmObjectsShowHideHint")));
    ButtonPalmObjectsInclExcl->setToolTip(GetTerm(QStringLiteral("ButtonPalmObjectsInclExclHint")));
    ButtonPalmObjectControlsOnOff->setToolTip(GetTerm(QStringLiteral("ButtonPalmObjectControlsOnOffHint")));
    ButtonPalmObjectsAdd->setToolTip(GetTerm(QStringLiteral("ButtonPalmObjectsAddHint")));
    ButtonObjectColor->setToolTip(GetTerm(QStringLiteral("ButtonPalmObjectColorHint")));
    // 3. Window caption and caption bar text.
    if (!CaptionBar->Caption().isEmpty())
        setWindowTitle(CaptionBar->Caption());
    else
        CaptionBar->SetCaption(windowTitle());
    // 4. Position beside the main window.
    if (TSkinnedForm* main = MainForm(); main && main != this)
        move(main->x() + 550, main->y() + 130);
    // 5. The caption-bar buttons look like the main window's.
    if (TSkinnedForm* main = MainForm()) {
        // Each caption button copies the main window's button of that name, if there is one, and
        // otherwise keeps its own look.
        if (auto* m = main->findChild<TGraphicButton*>(QStringLiteral("ButtonMinimize")))
            ButtonMinimize->CopyFrom(*m);
        if (auto* e = main->findChild<TGraphicButton*>(QStringLiteral("ButtonExit")))
            ButtonExit->CopyFrom(*e);
    }
    ButtonMinimize->OnClick = [this] { showMinimized(); };
    ButtonExit->OnClick = [this] { close(); };
    ButtonMinimize->setGeometry(210, 0, 19, 20);
    ButtonExit->setGeometry(230, 0, 19, 20);
    // 6. The interface description.
    ApplyInterfaceInfo(this);
    // 7. State.
    PressedItem = -1;
    DropTarget = -1;
    SelectedListItem = 0;
    PreviousListItem = -1;
}

TFormPalmObjects::~TFormPalmObjects() {
    // The autoscroll timer is stopped before the list and icons go away, so no tick scrolls a list
    // being torn down.
    Timer.stop();
    Icons.clear();
}

TFormPalmObjects* FormPalmObjects() {
    return g_formPalmObjects;
}

void TFormPalmObjects::SetWorkspace(TFormLinoscope* workspace) {
    m_workspace = workspace;
    // A null workspace clears the strip image from all six action buttons.
    TImage* strip = workspace ? workspace->ImageButtons : nullptr;
    for (TGraphicButton* b : {ButtonPalmObjectControlsOnOff, ButtonPalmObjectsAdd, ButtonDeleteUserLine,
                              ButtonPalmObjectsShowHide, ButtonPalmObjectsInclExcl, ButtonObjectColor})
        b->Resource().SetImage(strip);
    // The back-link lets the workspace reach this window.
    if (workspace)
        workspace->SetPalmObjects(this);
}

void TFormPalmObjects::FormShow() {
    // The rows are rebuilt on every show so they match the model, and any keyboard or drag state
    // is dropped.
    RebuildObjectList();
    KeyboardSelect = false;
    Dragging = false;
}

// ---------------------------------------------------------------- entries

void TFormPalmObjects::PaintLineIcon(QImage& icon, const QColor& color) {
    // The silver stroke one pixel lower acts as a shadow under the coloured stroke.
    icon.fill(Qt::white);
    QPainter p(&icon);
    p.setPen(QPen(Silver, 2));
    p.drawLine(10, 11, 30, 31);
    p.setPen(QPen(color, 2));
    p.drawLine(10, 10, 30, 30);
}

QImage TFormPalmObjects::MakeIcon(bool mount, const QColor& color) {
    QImage icon(IconSize, IconSize, BitmapFormat);
    if (!mount) {
        PaintLineIcon(icon, color);
        return icon;
    }
    icon.fill(Qt::white);
    QPainter p(&icon);
    p.setPen(QPen(Silver, 2));
    // A QRect built from corner points is inclusive, so each ellipse spans 20 × 20 px, and the
    // shadow sits one pixel lower and to the right.
    p.drawEllipse(QRect(QPoint(11, 11), QPoint(30, 30)));
    p.setPen(QPen(color, 2));
    p.drawEllipse(QRect(QPoint(10, 10), QPoint(29, 29)));
    return icon;
}

void TFormPalmObjects::RebuildObjectList() {
    // With repaints off and signals blocked, clearing and refilling the rows fires neither
    // ListBoxClick nor UpdateButtons once per item; UpdateButtons is called once at the end
    // instead.
    ListBox->setUpdatesEnabled(false);
    const QSignalBlocker block(ListBox);
    Icons.clear();
    ListBox->clear();
    if (m_workspace) {
        const PalmModel& model = m_workspace->Model;
        // Icons[k] must be the icon of row k, so icons are pushed in the same order as the rows:
        // mounts, lines, then user lines.
        for (const TMount& m : model.BuildMountList()) {
            Icons.push_back(MakeIcon(true, m.Color));
            ListBox->addItem(m.Name);
        }
        for (const TLine& l : model.BuildLineList()) {
            Icons.push_back(MakeIcon(false, l.Color));
            ListBox->addItem(l.Name);
        }
        for (size_t i = 0; i < model.UserLines.size(); ++i) {
            Icons.push_back(MakeIcon(false, model.UserLines[i].Color));
            ListBox->addItem(UserLineName(int(i)));
        }
    }
    // The remembered row is selected again only if it still exists; for example, after a deletion
    // sets it to 0, the first row is selected.
    if (SelectedListItem >= 0 && SelectedListItem < ListBox->count()) {
        ListBox->setCurrentRow(SelectedListItem);
    } else {
        ListBox->clearSelection();
        ListBox->setCurrentRow(-1);
    }
    UpdateButtons();
    ListBox->setUpdatesEnabled(true);
    ListBox->viewport()->update();
}

void TFormPalmObjects::KeepInStep() {
    const int users = m_workspace ? int(m_workspace->Model.UserLines.size()) : 0;
    // Only the number of rows is compared: user lines added or removed in the workspace trigger a
    // rebuild, while a change that keeps the count does not.
    if (ListBox->count() != FirstUserEntry + users)
        RebuildObjectList();
}

QString TFormPalmObjects::EntryText(int k) const {
    const QListWidgetItem* item = ListBox->item(k);
    return item ? item->text() : QString();
}

int TFormPalmObjects::SelectedEntry() const {
    const QList<QListWidgetItem*> items = ListBox->selectedItems();
    return items.isEmpty() ? -1 : ListBox->row(items.first());
}

bool TFormPalmObjects::AddPressed() const {
    return ButtonPalmObjectsAdd->Pressed();
}

void TFormPalmObjects::ReleaseAdd() {
    ButtonPalmObjectsAdd->SetPressed(false);
}

// A pressed button keeps its current image; otherwise image 0 shows it enabled and image 3
// disabled.
void TFormPalmObjects::SetButtonState(TGraphicButton* button, bool enabled) {
    button->setEnabled(enabled);
    if (!button->Pressed())
        button->Resource().SetIndex(enabled ? 0 : 3);
}

void TFormPalmObjects::UpdateButtons() {
    // With no selection, four actions are disabled; delete and colour keep their state here.
    if (SelectedEntry() < 0) {
        for (TGraphicButton* b : {ButtonPalmObjectsAdd, ButtonPalmObjectControlsOnOff,
                                  ButtonPalmObjectsInclExcl, ButtonPalmObjectsShowHide})
            SetButtonState(b, false);
        ButtonPalmObjectsShowHide->setVisible(true);
    } else {
        // Every button disabled for want of a selection comes back with one.
        for (TGraphicButton* b : {ButtonPalmObjectsAdd, ButtonPalmObjectControlsOnOff,
                                  ButtonPalmObjectsInclExcl, ButtonPalmObjectsShowHide})
            SetButtonState(b, true);
    }
    // The life, head and heart lines always count: nothing to include or exclude, and
    // the hint says so.
    const int k = SelectedEntry();
    // The three main lines can't be excluded, so the include/exclude button is disabled for them
    // even while a row is selected.
    const bool alwaysCounted = k >= FirstLineEntry && k < FirstOptionalEntry;
    if (alwaysCounted)
        SetButtonState(ButtonPalmObjectsInclExcl, false);
    ButtonPalmObjectsInclExcl->setToolTip(
        GetTerm(alwaysCounted ? QStringLiteral("ButtonPalmObjectsInclExclMainLineHint")
                              : QStringLiteral("ButtonPalmObjectsInclExclHint")));
}

void TFormPalmObjects::RedrawEntry(int k) {
    // Out-of-range indices such as -1 are ignored, so callers may pass a "none" value directly.
    if (k >= 0 && k < ListBox->count())
        ListBox->viewport()->update(ListBox->EntryRect(k));
}

void TFormPalmObjects::RedrawSelection(int k) {
    // Only the old and the new selected rows are repainted.
    if (PreviousListItem >= 0)
        RedrawEntry(PreviousListItem);
    if (k >= 0)
        RedrawEntry(k);
}

void TFormPalmObjects::ListBoxDrawItem(QPainter& p, int k, const QRect& r) {
    QColor text = Navy, back = Parchment;
    // The grey of a pressed row wins over the selection highlight.
    if (k == PressedItem) {
        back = QColor(216, 216, 216);
    } else if (k == SelectedEntry()) {
        text = Parchment;
        back = ListBox->palette().color(QPalette::Active, QPalette::Highlight);
    }
    p.fillRect(r, back);
    int x = r.left() + 3;
    if (k >= 0 && k < int(Icons.size())) {
        QImage& icon = Icons[size_t(k)];
        // The icons of optional lines change at paint time. A line that isn't present gets a cross
        // drawn onto its stored icon, so the cross stays. A present optional line is redrawn from
        // its model colour, which also erases an earlier cross. Main lines keep the icon built at
        // rebuild.
        if (m_workspace && k >= FirstLineEntry && k < FirstUserEntry) {
            const int line = k - FirstLineEntry;
            if (!m_workspace->Model.LinePresent(line)) {
                // An excluded optional line: a red cross on its icon.
                QPainter ip(&icon);
                ip.setPen(QPen(QColor(255, 0, 0), 4));
                ip.drawLine(10, 7, 28, 38);
                ip.drawLine(28, 7, 10, 38);
            } else if (k >= FirstOptionalEntry) {
                PaintLineIcon(icon, m_workspace->Model.Lines[size_t(line)].Color);
            }
        }
        p.drawImage(r.left() + 3, r.top() + 3, icon);
        // The text starts 54 px from the row's left edge: 3 px margin, the 44 px icon and a 7 px
        // gap.
        x = r.left() + IconSize + 10;
    }
    p.setFont(ListBox->font());
    p.setPen(text);
    const QFontMetrics fm(ListBox->font());
    // The text box is centred vertically: in a 50 px row with a 14 px font height it starts 18 px
    // down.
    const int y = r.top() + (r.height() - fm.height()) / 2;
    p.drawText(QRect(x, y, r.right() - x, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, EntryText(k));
    p.setPen(QColor(128, 128, 128));
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}

// ---------------------------------------------------------------- selection and drag

void TFormPalmObjects::ListBoxKeyDown(int key) {
    // Only the navigation codes mapped by the list mark a keyboard selection.
    if (key >= 33 && key <= 40)
        KeyboardSelect = true;
}

void TFormPalmObjects::ListBoxClick() {
    // If nothing is selected yet, the current row is used instead.
    const int selected = SelectedEntry() >= 0 ? SelectedEntry() : ListBox->currentRow();
    if (!KeyboardSelect || selected < 0)
        return;
    PreviousListItem = SelectedListItem;
    SelectedListItem = selected;
    RedrawSelection(selected);
}

void TFormPalmObjects::ListBoxMouseDown(Qt::MouseButton, Qt::MouseButtons held, QPoint p) {
    // The press point is kept as the reference for the 2 px drag and click threshold.
    PressPoint = p;
    KeyboardSelect = false;
    PressedItem = ListBox->ItemAtY(p.y());
    PreviousListItem = SelectedListItem;
    if (PressedItem >= 0)
        RedrawEntry(PressedItem);
    SelectedListItem = SelectedEntry();
    DropTarget = -1;
    // Only a left press lets the release redraw the selection.
    LeftDown = held.testFlag(Qt::LeftButton);
}

void TFormPalmObjects::ListBoxMouseMove(Qt::MouseButtons held, QPoint p) {
    // A drag needs the left button held, at least two rows and a press that landed on a row.
    if (Dragging || !held.testFlag(Qt::LeftButton) || ListBox->count() < 2 || PressedItem < 0)
        return;
    // A move of more than 2 px on either axis starts the drag: a press at (10,10) followed by a
    // move to (13,10) starts one, while (12,12) does not.
    if (std::abs(p.x() - PressPoint.x()) > 2 || std::abs(p.y() - PressPoint.y()) > 2) {
        Dragging = true;
        ListBoxDragOver(p.y());
    }
}

void TFormPalmObjects::ListBoxMouseUp(QPoint p) {
    if (Dragging)
        return;
    // A release within 2 px of a left press counts as a click.
    if (std::abs(p.x() - PressPoint.x()) <= 2 && std::abs(p.y() - PressPoint.y()) <= 2 && LeftDown)
        RedrawSelection(PressedItem);
    // The pressed grey is cleared in any case, so the row returns to its normal or selected
    // colour.
    if (PressedItem >= 0) {
        const int k = PressedItem;
        PressedItem = -1;
        RedrawEntry(k);
    }
}

void TFormPalmObjects::ListBoxDragOver(int y) {
    const int target = ListBox->ItemAtY(y);
    if (target != DropTarget) {
        const int previous = DropTarget;
        DropTarget = target;
        RedrawEntry(previous);
        RedrawEntry(target);
    }
    // A drop is refused below the last row or on the row being dragged, and the cursor shows which
    // applies.
    m_dropRefused = target < 0 || target == PressedItem;
    ListBox->viewport()->setCursor(m_dropRefused ? Qt::ForbiddenCursor : Qt::DragMoveCursor);
    const int height = ListBox->viewport()->height();
    // Autoscroll runs within 20 px of either edge: in a viewport 250 px high, y = 235 scrolls
    // down, y = 15 scrolls up and y = 100 stops the timer.
    if (y <= 20 || y >= height - 20) {
        ScrollUp = y <= 20;
        if (!Timer.isActive())
            Timer.start();
    } else {
        Timer.stop();
    }
}

void TFormPalmObjects::TimerOnTick() {
    ListBox->verticalScrollBar()->triggerAction(ScrollUp ? QAbstractSlider::SliderSingleStepSub
                                                         : QAbstractSlider::SliderSingleStepAdd);
}

void TFormPalmObjects::ListBoxDragDrop() {
    if (DropTarget >= 0 && DropTarget != PressedItem)
        DropTarget = -1;
}

void TFormPalmObjects::ListBoxEndDrag() {
    // This runs at the end of every drag, refused or not, and resets the drag state, the cursor
    // and the pressed row.
    Timer.stop();
    Dragging = false;
    DropTarget = -1;
    m_dropRefused = false;
    ListBox->viewport()->unsetCursor();
    if (PressedItem >= 0) {
        const int k = PressedItem;
        PressedItem = -1;
        RedrawEntry(k);
    }
}

// ---------------------------------------------------------------- actions

void TFormPalmObjects::ButtonPalmObjectsShowHideClick() {
    if (!m_workspace)
        return;
    KeepInStep();
    PalmModel& model = m_workspace->Model;
    const int k = SelectedEntry();
    // A selection of -1 matches no branch, so only the workspace repaint happens.
    if (k >= 0 && k < FirstLineEntry)
        model.Mounts[size_t(k)].Visible = !model.Mounts[size_t(k)].Visible;
    else if (k >= FirstLineEntry && k < FirstUserEntry)
        model.Lines[size_t(k - FirstLineEntry)].Visible = !model.Lines[size_t(k - FirstLineEntry)].Visible;
    else if (k >= FirstUserEntry && k - FirstUserEntry < int(model.UserLines.size()))
        model.UserLines[size_t(k - FirstUserEntry)].Visible =
            !model.UserLines[size_t(k - FirstUserEntry)].Visible;
    // The document is notified only when k named an existing entry; the workspace is repainted in
    // every case.
    if (k >= 0 && k < FirstUserEntry + int(model.UserLines.size()))
        m_workspace->Document().notifyModelEdited();
    m_workspace->PaintWorkspace();
}

void TFormPalmObjects::ButtonPalmObjectControlsOnOffClick() {
    if (!m_workspace)
        return;
    KeepInStep();
    PalmModel& model = m_workspace->Model;
    const int k = SelectedEntry();
    if (k >= 0 && k < FirstLineEntry) {
        bool& on = model.Mounts[size_t(k)].ControlsOn;
        on = !on;
    } else if (k >= FirstLineEntry && k < FirstUserEntry) {
        bool& on = model.Lines[size_t(k - FirstLineEntry)].ControlsOn;
        on = !on;
    } else if (k >= FirstUserEntry && k - FirstUserEntry < int(model.UserLines.size())) {
        bool& on = model.UserLines[size_t(k - FirstUserEntry)].ControlsOn;
        on = !on;
    }
    m_workspace->PaintWorkspace();
}

void TFormPalmObjects::ButtonPalmObjectsInclExclClick() {
    if (!m_workspace)
        return;
    KeepInStep();
    PalmModel& model = m_workspace->Model;
    const int k = SelectedEntry();
    // Only optional lines can be included or excluded; their index into Lines is still counted
    // from FirstLineEntry.
    if (k >= FirstOptionalEntry && k < FirstUserEntry) {
        ModelLine& line = model.Lines[size_t(k - FirstLineEntry)];
        // Excluding a line also hides it and turns its controls off; including it shows it again
        // but leaves its controls off.
        if (line.Included) {
            line.Visible = false;
            line.ControlsOn = false;
            line.Included = false;
        } else {
            line.Visible = true;
            line.Included = true;
        }
        m_workspace->Document().notifyModelEdited();
    }
    m_workspace->PaintWorkspace();
    // Inclusion changes which signs hold, so the reading is refreshed, and the row is redrawn so
    // its cross appears or goes.
    m_workspace->RefreshReading();
    RedrawEntry(k);
}

void TFormPalmObjects::ButtonObjectColorClick() {
    if (!m_workspace)
        return;
    KeepInStep();
    // An installed chooser replaces the colour dialog. Both start from the last colour chosen, and
    // a cancelled choice returns an invalid colour, which leaves everything unchanged.
    const QColor chosen = m_chooser ? m_chooser(m_lastColor) : QColorDialog::getColor(m_lastColor, this);
    if (!chosen.isValid())
        return;
    m_lastColor = chosen;
    PalmModel& model = m_workspace->Model;
    const int k = SelectedEntry();
    if (k >= 0 && k < FirstLineEntry)
        model.Mounts[size_t(k)].Color = chosen;
    else if (k >= FirstLineEntry && k < FirstUserEntry)
        model.Lines[size_t(k - FirstLineEntry)].Color = chosen;
    else if (k >= FirstUserEntry && k - FirstUserEntry < int(model.UserLines.size()))
        model.UserLines[size_t(k - FirstUserEntry)].Color = chosen;
    if (k >= 0 && k < FirstUserEntry + int(model.UserLines.size()))
        m_workspace->Document().notifyModelEdited();
    m_workspace->PaintWorkspace();
    // Icons are drawn from the model colours only at rebuild, so the rows are rebuilt to show the
    // new colour.
    RebuildObjectList();
}

void TFormPalmObjects::ButtonDeleteUserLineClick() {
    if (!m_workspace)
        return;
    KeepInStep();
    PalmModel& model = m_workspace->Model;
    const int k = SelectedEntry();
    // Only rows that name an existing user line can be deleted.
    if (k < FirstUserEntry || k - FirstUserEntry >= int(model.UserLines.size()))
        return;
    model.UserLines.erase(model.UserLines.begin() + (k - FirstUserEntry));
    m_workspace->Document().notifyModelEdited();
    // Deleting shifts the indices of later user lines, so the workspace's selected user line is
    // cleared and the list's selection goes back to row 0.
    m_workspace->SelectedUserLine = -1;
    SelectedListItem = 0;
    PreviousListItem = -1;
    RebuildObjectList();
    m_workspace->PaintWorkspace();
}

void TFormPalmObjects::ButtonPalmObjectsAddClick() {
    // The add button works as a toggle; its pressed state is read through AddPressed and cleared
    // by ReleaseAdd.
    ButtonPalmObjectsAdd->SetPressed(!ButtonPalmObjectsAdd->Pressed());
}

} // namespace lino
