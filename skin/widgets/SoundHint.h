#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QLabel;

namespace lino {

// Where a hint window of `size` goes for a requested point (its horizontal
// centre) on `screen`: moved left to stay inside the right edge; moved up to end
// at the bottom edge, or just above the pointer when it would then cover it;
// negative coordinates become 0.
QPoint PlaceHint(QSize size, QPoint requested, const QRect& screen, QPoint cursor);

// The text a hint shows: up to the delimiter (the rest would name a sound).
QString HintDisplayText(const QString& hint, const QString& delimiter);

// The hint component: shows the tool tips of every window in its own colours,
// on top, without taking the focus. Pause is the delay before the first hint,
// ShortPause the delay while moving from one hinted control to the next,
// HidePause the shortest time a hint stays; longer texts stay Coefficient × 40 ms
// per character. No sound player is attached, so the Sound settings only keep
// their values.
class TSoundHint : public QObject {
    Q_OBJECT
public:
    explicit TSoundHint(QObject* owner = nullptr, const QString& name = QStringLiteral("SoundHint1"));
    ~TSoundHint() override;

    quint32 HintBgColor() const { return m_bg; }
    quint32 HintTextColor() const { return m_text; }
    void SetHintBgColor(quint32 bgr);
    void SetHintTextColor(quint32 bgr);

    int Pause = 500;
    int ShortPause = 50;
    int HidePause = 5000;
    double Coefficient = 2.5;
    QString Delimiter = QStringLiteral("@");
    bool SoundAfter = true;
    bool SoundEnabled = true;

    // Shows `text` for a request at global point `at` (its horizontal centre).
    void ShowHint(const QString& text, QPoint at);
    void HideHint();
    bool HintVisible() const;
    QLabel* HintWindow() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onShowTimer();
    void updateColours();

    quint32 m_bg = 10197835;
    quint32 m_text = 0x800000; // navy
    QLabel* m_window = nullptr;
    QTimer m_showTimer;
    QTimer m_hideTimer;
    QPointer<QWidget> m_hovered;
    qint64 m_lastHidden = 0;
};

} // namespace lino
