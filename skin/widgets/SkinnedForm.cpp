/*
 * Implements the base skinned window and its helpers. The window is borderless, painted from a
 * skin picture and shaped by a colour-keyed mask; a caption bar drags and maximizes it, and a
 * panel tiles pictures. The skin and button strip load on a non-spontaneous show and are freed on
 * hide unless the window keeps them. Keys pass one application-wide filter, which runs the global
 * shortcut hook and then the window's PreviewKey. Module-level state holds the main window, the
 * help and shortcut handlers and the terminating flag that ends modal loops.
 */
#include "SkinnedForm.h"

#include "ApplyInterface.h"
#include "GraphicSlider.h"
#include "base/config/Bitmap.h"
#include "base/config/Config.h"
#include "skin/core/SkinImage.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QWindow>

namespace lino {

namespace {

// A QPointer, so a deleted main window reads as null even without the destructor's reset.
QPointer<TSkinnedForm> g_mainForm;
HelpHandler g_helpHandler;
ShortcutHandler g_shortcutHandler;
bool g_terminating = false;

} // namespace

// Gives skinned windows the keys before their controls see them (key preview)
// and runs the application-wide shortcut hook.
class SkinnedKeyFilter : public QObject {
public:
    // The function-static pointer installs the filter once per process, and only after an
    // application object exists; qApp owns the filter.
    static void Install() {
        static SkinnedKeyFilter* filter = nullptr;
        if (!filter && qApp) {
            filter = new SkinnedKeyFilter(qApp);
            qApp->installEventFilter(filter);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
            // Any other event (a shortcut check comes before every key) ends the
            // travel of the previous key.
            m_last = nullptr;
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        // An unhandled key travels from the focus widget up to its window and
        // passes this filter at every step: look at each key once.
        auto* key = static_cast<QKeyEvent*>(event);
        // The same event object with the same timestamp and type is the key still moving up the
        // widget chain. Returning false lets it travel on without running the hooks again.
        if (key == m_last && key->timestamp() == m_lastTime && type == m_lastType)
            return false;
        m_last = key;
        m_lastTime = key->timestamp();
        m_lastType = type;
        // The shortcut hook sees presses only; when it returns true the key is consumed before any
        // widget gets it.
        if (type == QEvent::KeyPress && g_shortcutHandler && g_shortcutHandler(key))
            return true;
        // Keys in windows that are not skinned forms pass through untouched.
        auto* form = qobject_cast<TSkinnedForm*>(widget->window());
        if (!form)
            return false;
        return form->PreviewKey(key);
    }

private:
    using QObject::QObject;
    const QKeyEvent* m_last = nullptr;
    quint64 m_lastTime = 0;
    QEvent::Type m_lastType = QEvent::None;
};

// ---------------------------------------------------------------- TDrawPanel

TDrawPanel::TDrawPanel(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    // The panel paints its whole surface itself; it is never erased first.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TDrawPanel::SetPicture(const QImage& picture) {
    m_picture = picture;
    update();
    // Controls on the panel captured the old picture under them.
    for (auto* b : findChildren<TGraphicButton*>(Qt::FindDirectChildrenOnly))
        b->SetBackgroundImage(QImage());
}

void TDrawPanel::SetCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void TDrawPanel::SetCaptionAlignment(Qt::Alignment a) {
    m_alignment = a;
    update();
}

// Narrows the caption span between the children. Each visible child ending left of the middle
// raises the left bound, and each starting right of it lowers the right bound; a child over the
// middle is ignored. With width 300, children at 0..40 and from 260, and an 80-wide centred
// caption, x = 40 + 110 - 40 = 110.
QRect TDrawPanel::CaptionRect() const {
    const int half = width() / 2;
    int l = 0;
    int r = width();
    for (auto* c : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c->isHidden())
            continue;
        const QRect g = c->geometry();
        const int right = g.left() + g.width();
        if (right < half)
            l = std::max(l, right);
        else if (g.left() > half)
            r = std::min(r, g.left());
    }
    const QFontMetrics fm(font());
    const int tw = fm.horizontalAdvance(m_caption);
    const int th = fm.height();
    const int y = height() / 2 - th / 2;
    int x;
    if (m_alignment & Qt::AlignRight)
        x = r - tw - 2;
    else if (m_alignment & Qt::AlignLeft)
        x = l + 2;
    else
        x = l + (r - l) / 2 - tw / 2;
    return QRect(x, y, tw, th);
}

void TDrawPanel::paintEvent(QPaintEvent*) {
    // Qt never erases a widget by itself: the erase notification comes first.
    if (OnErase)
        OnErase(this);
    QPainter p(this);
    // An OnPaint handler replaces both the tiled picture and the caption.
    if (OnPaint) {
        OnPaint(this, p);
        return;
    }
    if (!m_picture.isNull() && m_picture.width() > 0 && m_picture.height() > 0) {
        const int pw = m_picture.width(), ph = m_picture.height();
        // Tiles from the top-left with one extra column and row, so a partial tile covers the
        // edge: width 250 with a 100-wide picture draws columns 0, 1 and 2.
        for (int col = 0; col <= width() / pw; ++col)
            for (int row = 0; row <= height() / ph; ++row)
                p.drawImage(col * pw, row * ph, m_picture);
    } else if (autoFillBackground()) {
        // Without a picture, the window colour is filled only when auto-fill is set.
        p.fillRect(rect(), palette().color(QPalette::Window));
    }
    if (!m_caption.isEmpty()) {
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        const QRect r = CaptionRect();
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop, m_caption);
    }
}

// ---------------------------------------------------------------- TCaptionBar

TCaptionBar::TCaptionBar(QWidget* parent, const QString& name) : TDrawPanel(parent, name) {}

// m_manualDrag is set only when there is no native window or the system move is not started; the
// offset from the frame's top-left is kept for the following moves.
void TCaptionBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    QWidget* owner = window();
    QWindow* handle = owner->windowHandle();
    // The window manager moves the window when it can; otherwise follow the mouse.
    m_manualDrag = !(handle && handle->startSystemMove());
    m_dragOffset = event->globalPosition().toPoint() - owner->frameGeometry().topLeft();
}

void TCaptionBar::mouseMoveEvent(QMouseEvent* event) {
    // Moving by global position minus the offset keeps the pressed point fixed relative to the
    // frame.
    if (m_manualDrag && (event->buttons() & Qt::LeftButton))
        window()->move(event->globalPosition().toPoint() - m_dragOffset);
}

void TCaptionBar::mouseReleaseEvent(QMouseEvent*) {
    m_manualDrag = false;
}

// Toggles maximized only on a left double-click, and only in skinned windows that allow
// maximizing.
void TCaptionBar::mouseDoubleClickEvent(QMouseEvent* event) {
    auto* form = qobject_cast<TSkinnedForm*>(window());
    if (event->button() != Qt::LeftButton || !form || !form->AllowMaximize())
        return;
    if (form->isMaximized())
        form->showNormal();
    else
        form->showMaximized();
}

// ---------------------------------------------------------------- region

QRegion RegionFromBitmap(const QImage& bitmap, QRgb key) {
    if (bitmap.isNull())
        return QRegion();
    // Alpha is ignored: compare opaque copies.
    const QImage opaque = bitmap.convertToFormat(QImage::Format_RGB32);
    // The key's alpha is dropped as well, so only red, green and blue decide which pixels match.
    const QImage mask = opaque.createMaskFromColor(qRgb(qRed(key), qGreen(key), qBlue(key)), Qt::MaskInColor);
    const QRegion region(QBitmap::fromImage(mask));
    // An empty mask falls back to the whole picture rectangle, so the window is never shaped to
    // nothing.
    if (region.isEmpty())
        return QRegion(bitmap.rect());
    return region;
}

// ---------------------------------------------------------------- TSkinnedForm

TSkinnedForm::TSkinnedForm(const QString& name, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(name);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Closing only hides the window, so the same form is shown again, and its show and hide
    // handlers load or free the skin each time.
    setAttribute(Qt::WA_DeleteOnClose, false);
    SkinnedKeyFilter::Install();
}

TSkinnedForm::~TSkinnedForm() {
    if (g_mainForm == this)
        g_mainForm = nullptr;
}

void TSkinnedForm::SetSkinKeys(const QString& skinKey, const QString& skinDefault, const QString& stripKey,
                               const QString& stripDefault) {
    m_skinKey = skinKey;
    m_skinDefault = skinDefault;
    m_stripKey = stripKey;
    m_stripDefault = stripDefault;
}

void TSkinnedForm::SetColor(quint32 bgr) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colorFromBgr(bgr));
    setPalette(pal);
    setAutoFillBackground(true);
}

TCaptionBar* TSkinnedForm::CaptionBarOf() const {
    return findChild<TCaptionBar*>(QString(), Qt::FindDirectChildrenOnly);
}

TGraphicButton* TSkinnedForm::ExitButton() const {
    return findChild<TGraphicButton*>(QStringLiteral("ButtonExit"));
}

// Returns quietly when there is no button named ButtonExit. The main window's own exit button is
// never copied onto itself.
void TSkinnedForm::SetupExitButton(int left) {
    TGraphicButton* exit = ExitButton();
    if (!exit)
        return;
    if (TGraphicButton* model = MainExitButton(); model && model != exit)
        exit->CopyFrom(*model);
    exit->OnClick = [this] { close(); };
    exit->setGeometry(left, 0, 20, 19);
}

// Failure is judged by the picture alone: a null or empty result leaves the current skin, mask and
// size unchanged and returns false.
bool TSkinnedForm::LoadSkin(const QString& key, const QString& defaultFile) {
    QImage bitmap(0, 0, BitmapFormat);
    LoadSkinBitmap(bitmap, key, defaultFile, true);
    if (bitmap.isNull() || bitmap.width() == 0 || bitmap.height() == 0)
        return false;
    // The background is drawn opaque, as a bitmap is copied to the screen; keeping
    // it without alpha spares a conversion on every repaint. The read picture is
    // converted in place.
    m_skin = std::move(bitmap).convertToFormat(QImage::Format_RGB32);
    if (TCaptionBar* bar = CaptionBarOf())
        bar->SetPicture(m_skin);
    // The buttons captured the old surface under them.
    for (auto* b : findChildren<TGraphicButton*>())
        b->SetBackgroundImage(QImage());
    // The mask uses the default colour key, and the skin's size becomes the window's size.
    setMask(RegionFromBitmap(m_skin));
    resize(m_skin.size());
    update();
    return true;
}

void TSkinnedForm::FreeSkin() {
    if (TCaptionBar* bar = CaptionBarOf())
        bar->SetPicture(QImage());
    m_skin = QImage();
}

// Looks for a direct child image named ImageButtons, matched case-insensitively, and loads into a
// copy of its current picture or an empty one. The picture is stored back even when loading fails,
// and the return value is the loader's own flag.
bool TSkinnedForm::LoadButtonStrip(const QString& key, const QString& defaultFile, bool required) {
    TImage* image = nullptr;
    for (auto* img : findChildren<TImage*>(Qt::FindDirectChildrenOnly))
        if (img->objectName().toUpper() == QLatin1String("IMAGEBUTTONS")) {
            image = img;
            break;
        }
    if (!image)
        return false;
    QImage bitmap = image->Picture().isNull() ? QImage(0, 0, BitmapFormat) : image->Picture();
    const SkinLoadResult r = LoadSkinBitmap(bitmap, key, defaultFile, required);
    image->SetPicture(bitmap.isNull() ? bitmap : bitmap.convertToFormat(BitmapFormat));
    return r.loaded;
}

void TSkinnedForm::FreeButtonStrip() {
    for (auto* img : findChildren<TImage*>(Qt::FindDirectChildrenOnly))
        if (img->objectName().toUpper() == QLatin1String("IMAGEBUTTONS")) {
            img->ClearPicture();
            return;
        }
}

// Skips this window and any window already hidden or disabled, so EnableOtherForms turns back on
// only what this call turned off. Windows deleted in between read as null and are skipped.
void TSkinnedForm::DisableOtherForms() {
    m_disabledForms.clear();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible() || !w->isEnabled())
            continue;
        w->setEnabled(false);
        m_disabledForms.emplace_back(w);
    }
}

void TSkinnedForm::EnableOtherForms() {
    for (const auto& w : m_disabledForms)
        if (w)
            w->setEnabled(true);
    m_disabledForms.clear();
}

// Waits for events until a result is set or the window is hidden. A result set by a handler closes
// the window, and termination forces result 2. The CloseAtEnd guard closes a still-visible window
// on every way out; hiding the window without a result returns 0.
int TSkinnedForm::ShowSkinnedModal() {
    m_modalMode = true;
    m_modalResult = 0;
    struct CloseAtEnd {
        TSkinnedForm* form;
        ~CloseAtEnd() {
            if (form->isVisible())
                form->close();
        }
    } closeAtEnd{this};
    show();
    raise();
    activateWindow();
    while (m_modalResult == 0 && isVisible()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        if (g_terminating || QCoreApplication::closingDown())
            m_modalResult = 2;
        else if (m_modalResult != 0)
            close();
    }
    return m_modalResult;
}

// Uses Qt's application modality instead of disabling the other windows. It runs a local event
// loop until the window is hidden or the application is terminating, then restores non-modal.
void TSkinnedForm::ShowModal() {
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    show();
    raise();
    activateWindow();
    while (isVisible() && !g_terminating)
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    setWindowModality(Qt::NonModal);
}

// Only direct-child labels whose AutoSize dynamic property is true are sized to their text. The
// 100000-pixel box keeps normal text from being clipped, and the vertical alignment becomes top
// while the horizontal part is kept.
void TSkinnedForm::FixLabels() {
    for (auto* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (!label->property("AutoSize").toBool())
            continue;
        const QFontMetrics fm(label->font());
        const QRect r =
            fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, label->text());
        label->setAlignment((label->alignment() & ~Qt::AlignVertical_Mask) | Qt::AlignTop);
        label->resize(r.width(), r.height());
    }
}

// Spontaneous show events only go on to the base class. The order matters: the skin sizes the
// window, FormShow runs with skin and strip loaded, and FixLabels measures any texts FormShow set.
void TSkinnedForm::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        // Loads only while no skin is held, so a window that keeps its skin reads it once.
        if (!m_skinKey.isEmpty() && m_skin.isNull())
            LoadSkin(m_skinKey, m_skinDefault);
        // A window that keeps its skin reads its strip once.
        if (!m_stripKey.isEmpty() && !(m_keepSkin && m_stripLoaded))
            m_stripLoaded = LoadButtonStrip(m_stripKey, m_stripDefault, true);
        FormShow();
        if (m_modalMode)
            DisableOtherForms();
        FixLabels();
    }
    QWidget::showEvent(event);
}

// After FormHide, skin and strip are freed unless the window keeps them; clearing m_stripLoaded
// makes the next show read the strip again.
void TSkinnedForm::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) {
        FormHide();
        if (m_modalMode)
            EnableOtherForms();
        if (!m_keepSkin) {
            if (!m_stripKey.isEmpty()) {
                FreeButtonStrip();
                m_stripLoaded = false;
            }
            FreeSkin();
        }
    }
    QWidget::hideEvent(event);
}

// The other windows are re-enabled before FormCloseQuery is asked, so this also happens when the
// close is refused.
void TSkinnedForm::closeEvent(QCloseEvent* event) {
    if (m_modalMode)
        EnableOtherForms();
    if (!FormCloseQuery())
        event->ignore();
    else
        event->accept();
}

// Without a skin nothing is drawn here; a colour from SetColor is filled through auto-fill.
void TSkinnedForm::paintEvent(QPaintEvent*) {
    if (m_skin.isNull())
        return;
    QPainter p(this);
    p.drawImage(0, 0, m_skin);
}

void TSkinnedForm::resizeEvent(QResizeEvent* event) {
    // The caption bar is aligned to the top edge and spans the window.
    if (TCaptionBar* bar = CaptionBarOf())
        bar->setGeometry(0, 0, width(), bar->height());
    QWidget::resizeEvent(event);
}

// Returns true to consume the key. On release, auto-repeats are ignored and F1 without Shift,
// Control or Alt opens help at the window's name, except in FormHelp and FormMessage; FormKeyUp
// then decides. On press, FormKeyDown runs, Escape closes any visible non-main window and counts
// as handled, and FormKeyPress always runs too.
bool TSkinnedForm::PreviewKey(QKeyEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        if (event->isAutoRepeat())
            return false;
        const QString name = objectName();
        if (name != QLatin1String("FormHelp") && name != QLatin1String("FormMessage") &&
            event->key() == Qt::Key_F1 &&
            !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            OpenHelp(name);
        return FormKeyUp(event);
    }
    bool handled = FormKeyDown(event);
    if (event->key() == Qt::Key_Escape && this != MainForm() && isVisible()) {
        close();
        handled = true;
    }
    return FormKeyPress(event) || handled;
}

// ---------------------------------------------------------------- helpers

void TSkinnedForm::ApplyInterfaceAndTerms(const QString& captionKey) {
    // Hints are set for the graphic buttons present after the interface description is applied;
    // the caption is set only with a key and an existing caption bar.
    ApplyInterfaceInfo(this);
    SetButtonHints(this);
    if (!captionKey.isEmpty())
        if (TCaptionBar* bar = CaptionBarOf())
            bar->SetCaption(GetTerm(captionKey));
}

// The cell origin comes from `cell` and the cell size from `bounds`; the normal and leave states
// share cell 0.
TGraphicButton* MakeStripButton(QWidget* parent, const QString& name, QRect bounds, TImage* strip, int cols,
                                QPoint cell, int activeAlpha) {
    auto* b = new TGraphicButton(parent, name);
    b->setGeometry(bounds);
    TGraphicResource& r = b->Resource();
    r.SetCols(cols);
    r.SetAutoNormal(0);
    r.SetAutoEnter(1);
    r.SetAutoPressed(2);
    r.SetAutoLeave(0);
    r.SetLeft(cell.x());
    r.SetTop(cell.y());
    r.SetWidth(bounds.width());
    r.SetHeight(bounds.height());
    if (strip)
        r.SetImage(strip);
    b->SetActiveAlpha(activeAlpha);
    return b;
}

// Covers graphic buttons among all descendants, not only direct children.
void SetButtonHints(QWidget* window) {
    for (auto* b : window->findChildren<TGraphicButton*>())
        b->setToolTip(GetTerm(b->objectName() + QStringLiteral("Hint")));
}

TSkinnedForm* MainForm() {
    return g_mainForm;
}
void SetMainForm(TSkinnedForm* form) {
    g_mainForm = form;
}

// Matches the name ImageButtons exactly among the main window's direct children.
TImage* MainButtonStrip() {
    if (!g_mainForm)
        return nullptr;
    return g_mainForm->findChild<TImage*>(QStringLiteral("ImageButtons"), Qt::FindDirectChildrenOnly);
}

TGraphicButton* MainExitButton() {
    return g_mainForm ? g_mainForm->findChild<TGraphicButton*>(QStringLiteral("ButtonExit")) : nullptr;
}

void SetHelpHandler(HelpHandler handler) {
    g_helpHandler = std::move(handler);
}
void OpenHelp(const QString& topic) {
    if (g_helpHandler)
        g_helpHandler(topic);
}

void SetShortcutHandler(ShortcutHandler handler) {
    g_shortcutHandler = std::move(handler);
}

void SetApplicationTerminating(bool on) {
    g_terminating = on;
}
bool ApplicationTerminating() {
    return g_terminating;
}

void InstallSkinErrorBox() {
    // Shows a critical box with no parent or title, then processes pending events before returning
    // to the skin loader.
    SetSkinFailureHandler([](const QString& message) {
        QMessageBox::critical(nullptr, QString(), message);
        QCoreApplication::processEvents();
    });
}

} // namespace lino
