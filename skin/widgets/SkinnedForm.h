#pragma once

#include "GraphicButton.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <vector>

namespace lino {

// A panel that tiles its picture and draws a caption that never runs under the
// controls at either end.
class TDrawPanel : public QWidget {
    Q_OBJECT
public:
    explicit TDrawPanel(QWidget* parent = nullptr, const QString& name = {});

    const QImage& Picture() const { return m_picture; }
    void SetPicture(const QImage& picture);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    Qt::Alignment CaptionAlignment() const { return m_alignment; }
    void SetCaptionAlignment(Qt::Alignment a);

    // Replace the drawing entirely (OnPaint) or observe erasing (OnErase).
    std::function<void(TDrawPanel*, QPainter&)> OnPaint;
    std::function<void(TDrawPanel*)> OnErase;

    // Where the caption is drawn with the current children, font and size.
    QRect CaptionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
};

// The bar along the top of a skinned window: shows the caption over the top of
// the skin and moves the window when dragged.
class TCaptionBar : public TDrawPanel {
    Q_OBJECT
public:
    explicit TCaptionBar(QWidget* parent = nullptr, const QString& name = QStringLiteral("CaptionBar"));

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_manualDrag = false;
    QPoint m_dragOffset;
};

// Region of the pixels whose red, green and blue differ from `key` (alpha
// ignored); the whole rectangle when every pixel has the key colour.
QRegion RegionFromBitmap(const QImage& bitmap, QRgb key = qRgb(0, 255, 0));

// The base of every window: a borderless window with a skin picture and a free
// outline, a caption bar, hints from terms, a modal mode that disables the other
// windows, and the keyboard conventions (Escape closes, F1 opens help).
class TSkinnedForm : public QWidget {
    Q_OBJECT
public:
    explicit TSkinnedForm(const QString& name, QWidget* parent = nullptr);
    ~TSkinnedForm() override;

    bool ModalMode() const { return m_modalMode; }
    void SetModalMode(bool on) { m_modalMode = on; }
    int ModalResult() const { return m_modalResult; }
    // A handler sets a result to end ShowSkinnedModal.
    void SetModalResult(int r) { m_modalResult = r; }

    // Shows the window with the other windows disabled and waits until it is
    // closed or a result is set; 2 (cancel) when the application terminates.
    int ShowSkinnedModal();
    // The platform's modal showing: application-modal, waits until hidden.
    void ShowModal();

    void DisableOtherForms();
    void EnableOtherForms();
    const std::vector<QPointer<QWidget>>& DisabledForms() const { return m_disabledForms; }

    // Skin keys; background loaded on show, strip too when the window has its own.
    void SetSkinKeys(const QString& skinKey, const QString& skinDefault, const QString& stripKey = {},
                     const QString& stripDefault = {});
    // Keep the skin and strip while hidden (the main window loads them at creation,
    // the workspace at its first show).
    void SetKeepSkin(bool keep) { m_keepSkin = keep; }

    bool LoadSkin(const QString& key, const QString& defaultFile);
    void FreeSkin();
    bool LoadButtonStrip(const QString& key, const QString& defaultFile, bool required);
    void FreeButtonStrip();
    // The background picture while shown (32 bits per pixel, drawn opaque).
    const QImage& SkinBitmap() const { return m_skin; }

    // Background colour of a window without skin, 0x00BBGGRR.
    void SetColor(quint32 bgr);
    bool AllowMaximize() const { return m_allowMaximize; }
    void SetAllowMaximize(bool on) { m_allowMaximize = on; }

    // The first caption bar among the direct children, and the window's exit button.
    TCaptionBar* CaptionBarOf() const;
    TGraphicButton* ExitButton() const;
    // Gives the exit button the main window's exit-button look, makes it close
    // the window and places it at (left, 0, 20, 19).
    void SetupExitButton(int left);

    // The common end of a window's creation: applies the window's section of the
    // interface description, then takes the hints of its graphic buttons from the
    // terms and, with a `captionKey`, the caption bar's caption from that term.
    void ApplyInterfaceAndTerms(const QString& captionKey = {});

    // Integer tag (set by the interface description).
    int Tag() const { return m_tag; }
    void SetTag(int t) { m_tag = t; }

protected:
    // The window's own handlers, called by the base at the points it defines.
    virtual void FormShow() {}
    virtual void FormHide() {}
    virtual bool FormCloseQuery() { return true; }
    // Return true to consume the key.
    virtual bool FormKeyDown(QKeyEvent*) { return false; }
    virtual bool FormKeyUp(QKeyEvent*) { return false; }
    virtual bool FormKeyPress(QKeyEvent*) { return false; }

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class SkinnedKeyFilter;
    bool PreviewKey(QKeyEvent* event);
    void FixLabels();

    bool m_modalMode = false;
    int m_modalResult = 0;
    std::vector<QPointer<QWidget>> m_disabledForms;
    QImage m_skin;
    QString m_skinKey, m_skinDefault, m_stripKey, m_stripDefault;
    bool m_keepSkin = false;
    bool m_stripLoaded = false;
    bool m_allowMaximize = false;
    int m_tag = 0;
};

// A graphic button cut from a button strip: `cols` cells across (normal, under the
// mouse, pressed, ...), cells of the size of `bounds` starting at `cell` in `strip`
// (null when the strip is given later). The button shows cell 0, cell 1 under the
// mouse and cell 2 when pressed; `activeAlpha` is its ActiveAlpha.
TGraphicButton* MakeStripButton(QWidget* parent, const QString& name, QRect bounds, TImage* strip, int cols,
                                QPoint cell = {}, int activeAlpha = 0);

// Hints of every graphic button of the window from the terms: name + "Hint".
void SetButtonHints(QWidget* window);

// The main window, once it exists: window positions are relative to it,
// Escape never closes it, and other windows copy its exit button and strip.
TSkinnedForm* MainForm();
void SetMainForm(TSkinnedForm* form);
TImage* MainButtonStrip();
TGraphicButton* MainExitButton();

// F1: opens the help at a topic. The help window installs the handler; until
// then F1 does nothing visible.
using HelpHandler = std::function<void(const QString& topic)>;
void SetHelpHandler(HelpHandler handler);
void OpenHelp(const QString& topic);

// Application-wide key hook run before any window sees the key (screenshots);
// return true when the key was handled.
using ShortcutHandler = std::function<bool(QKeyEvent*)>;
void SetShortcutHandler(ShortcutHandler handler);

// Set when the program is ending: running ShowSkinnedModal loops return 2.
void SetApplicationTerminating(bool on);
bool ApplicationTerminating();

// Shows a platform error box (used for the skin error "Cannot load bitmap from
// file "); installed as the skin core's failure handler by InstallSkinErrorBox.
void InstallSkinErrorBox();

} // namespace lino
