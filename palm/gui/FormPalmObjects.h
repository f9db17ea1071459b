#pragma once

#include "skin/widgets/SkinnedForm.h"

#include <QColor>
#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

namespace lino {

class TFormLinoscope;
class TFormPalmObjects;

// The owner-drawn list of palm objects: selection and the entry drag go
// through the window's handlers.
class TPalmObjectList : public QListWidget {
    Q_OBJECT
public:
    TPalmObjectList(TFormPalmObjects* owner, QWidget* parent);

    // The entry exactly under a list position, -1 below the last entry.
    int ItemAtY(int y) const;
    QRect EntryRect(int k) const { return visualItemRect(item(k)); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TFormPalmObjects* m_owner;
};

// The palm objects window: every mount, principal line and user line of the
// hand with its icon, and the actions on the selected one (show or hide,
// handles, include or exclude, colour, delete, add a user line).
class TFormPalmObjects : public TSkinnedForm {
    Q_OBJECT
public:
    explicit TFormPalmObjects(QWidget* parent = nullptr);
    ~TFormPalmObjects() override;

    TCaptionBar* CaptionBar;
    TGraphicButton* ButtonMinimize;
    TGraphicButton* ButtonExit;
    TPalmObjectList* ListBox;
    TGraphicButton* ButtonPalmObjectControlsOnOff;
    TGraphicButton* ButtonPalmObjectsAdd;
    TGraphicButton* ButtonDeleteUserLine;
    TGraphicButton* ButtonPalmObjectsShowHide;
    TGraphicButton* ButtonPalmObjectsInclExcl;
    TGraphicButton* ButtonObjectColor;
    QTimer Timer; // auto-scroll while an entry is dragged

    // The workspace whose model the list shows; its button strip gives the
    // pictures of the six action buttons.
    void SetWorkspace(TFormLinoscope* workspace);
    TFormLinoscope* Workspace() const { return m_workspace; }

    // Window state.
    int SelectedListItem = 0;
    int PreviousListItem = -1;
    int PressedItem = -1;
    int DropTarget = -1;
    QPoint PressPoint;
    bool LeftDown = false;
    bool KeyboardSelect = false;
    bool Dragging = false;
    bool ScrollUp = false;

    // Icons of the entries, 44 x 44, in list order.
    std::vector<QImage> Icons;

    void RebuildObjectList();
    // Rebuilds when the user-line entries no longer match the model's user lines.
    void KeepInStep();
    int EntryCount() const { return ListBox->count(); }
    QString EntryText(int k) const;
    // The list's selected entry, -1 for none.
    int SelectedEntry() const;

    // The add-line switch read by the workspace.
    bool AddPressed() const;
    void ReleaseAdd();

    // Actions.
    void ButtonPalmObjectsShowHideClick();
    void ButtonPalmObjectControlsOnOffClick();
    void ButtonPalmObjectsInclExclClick();
    void ButtonObjectColorClick();
    void ButtonDeleteUserLineClick();
    void ButtonPalmObjectsAddClick();

    // The colour dialog; replaceable so that tests and tools can answer it.
    // Returns an invalid colour when cancelled.
    using ColorChooser = std::function<QColor(const QColor& initial)>;
    void SetColorChooser(ColorChooser chooser) { m_chooser = std::move(chooser); }

    // List events.
    void ListBoxDrawItem(QPainter& painter, int k, const QRect& r);
    void ListBoxKeyDown(int key);
    void ListBoxClick();
    void ListBoxMouseDown(Qt::MouseButton button, Qt::MouseButtons held, QPoint p);
    void ListBoxMouseMove(Qt::MouseButtons held, QPoint p);
    void ListBoxMouseUp(QPoint p);
    void ListBoxDragOver(int y);
    void ListBoxDragDrop();
    void ListBoxEndDrag();
    void TimerOnTick();
    bool DropRefused() const { return m_dropRefused; }

protected:
    void FormShow() override;

private:
    TGraphicButton* MakeAction(const QString& name, QRect bounds, QPoint cell);
    void SetButtonState(TGraphicButton* button, bool enabled);
    void UpdateButtons();
    void RedrawSelection(int k);
    void RedrawEntry(int k);
    static QImage MakeIcon(bool mount, const QColor& color);
    static void PaintLineIcon(QImage& icon, const QColor& color);

    QPointer<TFormLinoscope> m_workspace;
    ColorChooser m_chooser;
    QColor m_lastColor = Qt::black;
    bool m_dropRefused = false;
};

TFormPalmObjects* FormPalmObjects();

} // namespace lino
