/*
 * Replaces Qt's tool tips across the whole application with a frameless label window drawn in
 * configurable colours. The constructor installs the object as an application-wide event filter.
 * Entering a widget that has a tool tip starts a single-shot show timer. Its handler checks that
 * the pointer is still over that widget and calls ShowHint, which places the label near the
 * pointer and starts a single-shot hide timer. Clicks, keys, wheel turns and leaving the widget
 * stop the show timer and hide the label. The label is created on the first show and deleted here,
 * so the colour setters only store values until then.
 */
#include "SoundHint.h"

#include "base/config/Bitmap.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>

namespace lino {

// The window is centred horizontally on the requested point, with its top edge at it. Example: a
// 100×20 window requested at (50, 590) on an 800×600 screen starts at (0, 590) and would end below
// 600, so it moves up to y 580. A pointer at (50, 585) would then be covered, so y becomes 585 −
// 20 = 565.
QPoint PlaceHint(QSize size, QPoint requested, const QRect& screen, QPoint cursor) {
    int x = requested.x() - size.width() / 2;
    int y = requested.y();
    const int right = screen.x() + screen.width();
    const int bottom = screen.y() + screen.height();
    if (x + size.width() > right)
        x = right - size.width();
    if (y + size.height() > bottom) {
        y = bottom - size.height();
        if (QRect(QPoint(x, y), size).contains(cursor))
            y = cursor.y() - size.height();
    }
    return QPoint(std::max(0, x), std::max(0, y));
}

// With delimiter "@": "Open@click" shows "Open", and "@click" gives an empty text, which ShowHint
// treats as no hint. An empty delimiter keeps the whole hint.
QString HintDisplayText(const QString& hint, const QString& delimiter) {
    if (delimiter.isEmpty())
        return hint;
    const int at = hint.indexOf(delimiter);
    return at < 0 ? hint : hint.left(at);
}

TSoundHint::TSoundHint(QObject* owner, const QString& name) : QObject(owner) {
    setObjectName(name);
    m_showTimer.setSingleShot(true);
    m_hideTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, &TSoundHint::onShowTimer);
    connect(&m_hideTimer, &QTimer::timeout, this, &TSoundHint::HideHint);
    // Without an application object no filter is installed, so no hint starts on its own; ShowHint
    // still works when called directly.
    if (qApp)
        qApp->installEventFilter(this);
}

TSoundHint::~TSoundHint() {
    // The label is created without a parent, so this destructor is what deletes it.
    delete m_window;
}

void TSoundHint::SetHintBgColor(quint32 bgr) {
    m_bg = bgr;
    updateColours();
}

void TSoundHint::SetHintTextColor(quint32 bgr) {
    m_text = bgr;
    updateColours();
}

void TSoundHint::updateColours() {
    // Before the label exists, the colours are only stored; ShowHint applies them when it creates
    // the label.
    if (!m_window)
        return;
    const QColor bg = colorFromBgr(m_bg);
    const QColor fg = colorFromBgr(m_text);
    // The border takes the text colour, so either setter restyles both.
    m_window->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; border: 1px solid %2; "
                                           "padding: 2px 4px; }")
                                .arg(bg.name(), fg.name()));
}

bool TSoundHint::HintVisible() const {
    return m_window && m_window->isVisible();
}

void TSoundHint::ShowHint(const QString& text, QPoint at) {
    const QString shown = HintDisplayText(text, Delimiter);
    if (shown.isEmpty()) {
        HideHint();
        return;
    }
    if (!m_window) {
        m_window = new QLabel;
        m_window->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                 Qt::WindowDoesNotAcceptFocus);
        m_window->setAttribute(Qt::WA_ShowWithoutActivating);
        // Mouse events pass through the label to whatever lies below it.
        m_window->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_window->setObjectName(QStringLiteral("SoundHintWindow"));
        // Needed here because any setter called before this point returned early.
        updateColours();
    }
    m_window->setText(shown);
    m_window->adjustSize();
    const QPoint cursor = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Falls back to an 800×600 area when no screen is known at all.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    m_window->move(PlaceHint(m_window->size(), at, area, cursor));
    m_window->show();
    m_window->raise();
    // Display time grows with the text. 60 characters at Coefficient 2.5 give 60 × 2.5 × 40 = 6000
    // ms, above HidePause 5000. 10 characters give 1000 ms, so 5000 is used.
    const int longer = static_cast<int>(shown.size() * Coefficient * 40);
    m_hideTimer.start(std::max(HidePause, longer));
}

void TSoundHint::HideHint() {
    m_hideTimer.stop();
    if (HintVisible()) {
        m_window->hide();
        // Stamped only when a visible hint goes away; eventFilter uses it to choose the short
        // pause.
        m_lastHidden = QDateTime::currentMSecsSinceEpoch();
    }
}

void TSoundHint::onShowTimer() {
    // m_hovered is a QPointer, so it reads null once the widget has been destroyed.
    QWidget* w = m_hovered;
    if (!w || !w->isVisible() || w->toolTip().isEmpty())
        return;
    const QPoint cursor = QCursor::pos();
    // No hint unless the pointer is still inside the widget when the timer fires.
    if (!w->rect().contains(w->mapFromGlobal(cursor)))
        return;
    // Below the pointer, centred on it.
    ShowHint(w->toolTip(), cursor + QPoint(0, 20));
}

bool TSoundHint::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTip:
        // Qt's own tool tip is replaced by this component.
        return qobject_cast<QWidget*>(watched) != nullptr;
    case QEvent::Enter: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->toolTip().isEmpty())
            break;
        m_hovered = w;
        // Computed before HideHint, which would make the hint invisible. A hint that is showing,
        // or was hidden less than 500 ms ago, means the pointer is moving between hinted controls,
        // so ShortPause applies.
        const bool recent = HintVisible() || QDateTime::currentMSecsSinceEpoch() - m_lastHidden < 500;
        HideHint();
        m_showTimer.start(recent ? ShortPause : Pause);
        break;
    }
    case QEvent::Leave:
        // Only leaving the widget that started the timer cancels it.
        if (watched == m_hovered) {
            m_showTimer.stop();
            HideHint();
            m_hovered = nullptr;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        m_showTimer.stop();
        HideHint();
        break;
    default:
        break;
    }
    // Apart from ToolTip above, events always continue to their targets.
    return false;
}

} // namespace lino
