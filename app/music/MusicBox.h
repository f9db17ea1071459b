#pragma once

// The background music: the play list, whether music is on, the track playing,
// and the rules that choose and play the next track. The settings window edits
// the list through these operations; the main window owns one box for the run.

#include "MusicPlayer.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace lino {

class IniFile;

struct TMusicFileInfo {
    QString FileName;     // full path
    bool Playable = true; // false once opening or playing it failed in this run
    bool Ticked = false;  // the person wants it played
};

class TMusicBox : public QObject {
    Q_OBJECT
public:
    // Without a player the program's media player is made.
    explicit TMusicBox(std::unique_ptr<MusicPlayer> player = {}, QObject* parent = nullptr);
    ~TMusicBox() override;

    std::vector<std::unique_ptr<TMusicFileInfo>> PlayList;
    TMusicFileInfo* CurrentTrack = nullptr;
    bool PlayMusicOn = false;
    bool Mp3Supported = false;

    // Where the program's files are (with a trailing slash) and the music folder
    // setting ("Music/").
    void SetFolders(const QString& programDir, const QString& musicFilesDirName);
    // The program folder's music folder when it exists, else the setting alone.
    QString MusicPath() const;
    // The number of sound outputs (the system's by default).
    void SetWaveDevices(std::function<int()> count) { m_waveDevices = std::move(count); }
    int WaveDevices() const { return m_waveDevices ? m_waveDevices() : 0; }
    MusicPlayer& Player() { return *m_player; }

    // Reads [MUSIC] afresh, probes MP3 and, with music on, starts the first track
    // that plays (music goes off when none does).
    void ReadPlayList(const IniFile& ini);
    // Writes [MUSIC] anew: PlayMusic and one FileN key per entry in list order.
    bool WritePlayList(IniFile& ini);
    void ProbeMp3();

    int IndexOf(const TMusicFileInfo* entry) const;
    // The first ticked, playable entry after `after` (from the start for none),
    // wrapping round to `after` itself; none when there is none.
    TMusicFileInfo* NextTrack(const TMusicFileInfo* after) const;
    // Plays CurrentTrack; false when it could not try (no sound output, music off,
    // no track or an empty list). A track that fails becomes unplayable and unticked.
    bool PlayTrack();
    // The player's end of play.
    void OnTrackEnd(MusicPlayer::Notify kind);

    // Music on with `track` (StartPlayingMusic); off (StopPlayingMusic).
    void StartMusic(TMusicFileInfo* track);
    void StopMusic();

    // The list edits of the settings window.
    // Appends the files whose bare names are not listed yet (any case), ticked;
    // returns the entry of the last file (new or already listed).
    TMusicFileInfo* AddFiles(const QStringList& paths);
    // Removes the entry; when it is playing, the next track takes over (or the
    // music stops); an emptied list stops the music.
    void DeleteEntry(TMusicFileInfo* entry);
    // Ticks or unticks; with music on a newly ticked entry starts when nothing
    // plays, and an unticked playing one hands over.
    void SetTicked(TMusicFileInfo* entry, bool ticked);
    // Double click: plays the entry when music is on and it may play.
    void PlayEntry(TMusicFileInfo* entry);
    void MoveEntry(int from, int to);
    // The play button: music on (from `selected`, or the next track) or off.
    // Returns whether music is on afterwards; nothing happens without a sound
    // output or with an empty list.
    bool TogglePlay(TMusicFileInfo* selected);

Q_SIGNALS:
    // An entry's Playable or Ticked changed outside the list's own editing.
    void entryChanged(lino::TMusicFileInfo* entry);
    // A track began to play.
    void trackStarted(lino::TMusicFileInfo* entry);
    // Music went on or off.
    void musicSwitched(bool on);

private:
    void MarkUnplayable(TMusicFileInfo* entry);
    void AdvanceFrom(TMusicFileInfo* entry);
    std::unique_ptr<MusicPlayer> m_player;
    std::function<int()> m_waveDevices;
    QString m_programDir, m_musicDirName;
};

// The probe file's name without extension ("mp3ex") in the program folder.
inline constexpr const char* Mp3ProbeName = "mp3ex";

} // namespace lino
