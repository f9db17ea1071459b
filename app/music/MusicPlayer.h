#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace lino {

// The media player the music plays through: a file name, open, play, stop, close,
// whether it plays, its position and length, and a notification when a play ends.
class MusicPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // How a play ended.
    enum class Notify { Successful, Superseded, Aborted, Failure };

    virtual void SetFileName(const QString& fileName) = 0;
    // Opens the file; false (with nothing open) when it is no music the player can
    // play. Waits, letting events run, until the player knows.
    virtual bool Open() = 0;
    virtual bool Play() = 0;
    virtual bool Stop() = 0;
    virtual bool Close() = 0;
    virtual bool Playing() const = 0;
    // Milliseconds.
    virtual qint64 Position() const = 0;
    virtual qint64 Length() const = 0;

Q_SIGNALS:
    void notify(lino::MusicPlayer::Notify kind);
};

// The player of the program: Qt Multimedia's media player with an audio output.
std::unique_ptr<MusicPlayer> MakeMediaPlayer();

// The number of sound output devices of the system.
int WaveOutputDevices();

} // namespace lino
