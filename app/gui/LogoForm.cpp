/*
 * Plays the intro video in a frameless, topmost black window covering the primary screen, and
 * blocks until the video ends. showEvent loads the file, starts playback and hides the pointer.
 * PlayAndWait then pumps events until the player stops, the window hides or an error occurs.
 * Clicks and keys stop the player and so end that loop, whether they land on the form or reach it
 * through the filter on the video widget. hideEvent and the destructor pop the cursor override
 * once, guarded by m_cursorHidden.
 */
#include "LogoForm.h"

#include <QAudioOutput>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMediaPlayer>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVideoWidget>

namespace lino {

// The player, its audio output and the video widget hang in the Qt object tree below the form and
// are deleted with it.
TLogoForm::TLogoForm(const QString& videoFile, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_file(videoFile) {
    setObjectName(QStringLiteral("LogoForm"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    if (QScreen* s = QGuiApplication::primaryScreen())
        setGeometry(s->geometry());
    VideoBegin = new QMediaPlayer(this);
    VideoBegin->setAudioOutput(new QAudioOutput(VideoBegin));
    m_video = new QVideoWidget(this);
    m_video->installEventFilter(this);
    VideoBegin->setVideoOutput(m_video);
}

TLogoForm::~TLogoForm() {
    if (m_cursorHidden)
        QGuiApplication::restoreOverrideCursor();
}

// On a 1024 × 768 window the rectangle starts at (352, 264).
QRect TLogoForm::VideoRect() const {
    return QRect((width() - 320) / 2, (height() - 240) / 2, 320, 240);
}

void TLogoForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    VideoBegin->setSource(QUrl::fromLocalFile(m_file));
    // Wait for the open to complete (15 s at most, so a slow or loaded machine still
    // plays the video); an error is ignored.
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(VideoBegin, &QMediaPlayer::mediaStatusChanged, &loop, [&loop](QMediaPlayer::MediaStatus s) {
        if (s != QMediaPlayer::LoadingMedia)
            loop.quit();
    });
    connect(VideoBegin, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
    // The loop runs only while the file is still loading, since a status already past loading
    // would send no change to quit it.
    if (VideoBegin->mediaStatus() == QMediaPlayer::LoadingMedia) {
        guard.start(15000);
        loop.exec();
    }
    VideoBegin->play();
    m_video->setGeometry(VideoRect());
    grabMouse(Qt::BlankCursor);
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    m_cursorHidden = true;
}

void TLogoForm::hideEvent(QHideEvent* event) {
    VideoBegin->stop();
    VideoBegin->setSource(QUrl());
    releaseMouse();
    if (m_cursorHidden) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorHidden = false;
    }
    QWidget::hideEvent(event);
}

void TLogoForm::mousePressEvent(QMouseEvent*) {
    VideoBegin->stop();
}
void TLogoForm::keyPressEvent(QKeyEvent*) {
    VideoBegin->stop();
}

bool TLogoForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_video &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
        VideoBegin->stop();
    return QWidget::eventFilter(watched, event);
}

bool TLogoForm::PlayAndWait() {
    show();
    raise();
    activateWindow();
    // The wait is entered only when the player is ready and reports no error.
    const auto status = VideoBegin->mediaStatus();
    // show() has already run showEvent, so a file still loading after the 15 s guard counts as not
    // playable.
    if (VideoBegin->error() != QMediaPlayer::NoError || status == QMediaPlayer::NoMedia ||
        status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::LoadingMedia)
        return false;
    // End of media also leaves StoppedState; WaitForMoreEvents sleeps between events instead of
    // spinning.
    while (isVisible() && VideoBegin->playbackState() != QMediaPlayer::StoppedState &&
           VideoBegin->error() == QMediaPlayer::NoError)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    return VideoBegin->error() == QMediaPlayer::NoError;
}

} // namespace lino

// Entry of the intro module: the program loads it only when there is a video
// to play, so the media libraries stay out of an ordinary start.
extern "C" Q_DECL_EXPORT bool lino_play_intro(const QString* videoFile, QWidget* mainWindow) {
    lino::TLogoForm logo(*videoFile);
    const bool played = logo.PlayAndWait();
    // The main window is maximised while the intro still covers the screen. hide() then stops the
    // player and releases the grab and the cursor before the destructor runs.
    if (mainWindow)
        mainWindow->showMaximized();
    logo.hide();
    return played;
}
