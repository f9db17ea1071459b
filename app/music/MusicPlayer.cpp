/*
 * Implements MusicPlayer on Qt Multimedia, with a QMediaPlayer routed to a QAudioOutput. Open
 * blocks in a local event loop until the media loads, fails or times out; Play, Stop and Close
 * then act on that source. Three flags bridge Qt's asynchronous signals to the synchronous
 * interface. m_playing marks a play in progress, so end and error signals notify once; m_failed
 * records any error since the last Open; and m_atEnd pins Position to Length after a natural end
 * so callers can compare the two.
 */
#include "MusicPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

namespace lino {

namespace {

// How long opening a file may take before it counts as failed.
constexpr int OpenTimeoutMs = 10000;

class QtMusicPlayer : public MusicPlayer {
public:
    explicit QtMusicPlayer(QObject* parent) : MusicPlayer(parent), m_player(this), m_output(this) {
        m_player.setAudioOutput(&m_output);
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
            // Only an end reached while playing notifies. m_playing is cleared first, so a later
            // Stop does not also report Aborted.
            if (s == QMediaPlayer::EndOfMedia && m_playing) {
                m_playing = false;
                m_atEnd = true;
                Q_EMIT notify(Notify::Successful);
            }
        });
        connect(&m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error e, const QString&) {
            if (e == QMediaPlayer::NoError)
                return;
            // Recorded even when idle, so an Open that is waiting sees it.
            m_failed = true;
            if (m_playing) {
                m_playing = false;
                Q_EMIT notify(Notify::Failure);
            }
        });
    }

    void SetFileName(const QString& fileName) override { m_fileName = fileName; }

    bool Open() override {
        m_failed = false;
        m_atEnd = false;
        if (!QFileInfo(m_fileName).isFile())
            return false;
        // The same file again is opened afresh (Qt ignores a source it already has).
        m_player.setSource(QUrl());
        m_player.setSource(QUrl::fromLocalFile(m_fileName));
        QDeadlineTimer deadline(OpenTimeoutMs);
        QEventLoop loop;
        QTimer tick;
        tick.setInterval(10);
        // Polls every 10 ms rather than waiting on signals, so the deadline is checked even when
        // no status change arrives.
        connect(&tick, &QTimer::timeout, &loop, [&] {
            const auto s = m_player.mediaStatus();
            if (m_failed || s == QMediaPlayer::InvalidMedia || s == QMediaPlayer::LoadedMedia ||
                s == QMediaPlayer::BufferedMedia || deadline.hasExpired())
                loop.quit();
        });
        tick.start();
        loop.exec();
        const auto s = m_player.mediaStatus();
        // Any other status counts as failure and drops the source, including a load still running
        // at the timeout.
        const bool ok = !m_failed && (s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia);
        if (!ok)
            m_player.setSource(QUrl());
        return ok;
    }

    bool Play() override {
        // Play does not reopen; it needs a successful Open since the last Close.
        if (m_player.source().isEmpty() || m_failed)
            return false;
        m_atEnd = false;
        m_playing = true;
        m_player.play();
        // An error signalled during play() makes this false.
        return !m_failed;
    }

    bool Stop() override {
        const bool was = m_playing;
        m_playing = false;
        m_player.stop();
        // Aborted is sent only for a play in progress.
        if (was)
            Q_EMIT notify(Notify::Aborted);
        return true;
    }

    bool Close() override {
        // Clears playing without notifying.
        m_playing = false;
        m_player.setSource(QUrl());
        return true;
    }

    bool Playing() const override { return m_playing; }
    // At the end of a play the position is the length, whatever the pipeline last
    // reported.
    qint64 Position() const override { return m_atEnd ? Length() : m_player.position(); }
    qint64 Length() const override { return m_player.duration(); }

private:
    QMediaPlayer m_player;
    QAudioOutput m_output;
    QString m_fileName;
    bool m_playing = false;
    bool m_failed = false;
    bool m_atEnd = false;
};

} // namespace

std::unique_ptr<MusicPlayer> MakeMediaPlayer() {
    return std::make_unique<QtMusicPlayer>(nullptr);
}

int WaveOutputDevices() {
    return static_cast<int>(QMediaDevices::audioOutputs().size());
}

} // namespace lino
