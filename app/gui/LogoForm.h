#pragma once

#include <QWidget>

class QMediaPlayer;
class QVideoWidget;

namespace lino {

// The intro window: black, covering the whole screen, playing the intro video
// in a 320 × 240 rectangle in its middle with the mouse pointer hidden. A click
// or a key stops the video.
class TLogoForm : public QWidget {
    Q_OBJECT
public:
    explicit TLogoForm(const QString& videoFile, QWidget* parent = nullptr);
    ~TLogoForm() override;

    // Shows the window, plays the video and returns when it has ended, was
    // stopped, or could not be opened; false when it could not be played.
    bool PlayAndWait();
    QRect VideoRect() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMediaPlayer* VideoBegin;
    QVideoWidget* m_video;
    QString m_file;
    bool m_cursorHidden = false;
};

} // namespace lino
