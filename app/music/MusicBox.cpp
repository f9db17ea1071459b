/*
 * Keeps the background-music play list of owned entries, reads and writes it as the MUSIC section
 * of an ini file, and drives one MusicPlayer through it. NextTrack walks the list after a given
 * entry and wraps round, taking only entries that are both ticked and playable. PlayTrack tries
 * CurrentTrack and marks it unplayable when it fails, so callers loop through AdvanceFrom until a
 * track plays or no usable entry is left. The player's notify signal feeds OnTrackEnd, which moves
 * on after a full-length end or a failure. CurrentTrack is a raw pointer into PlayList, so
 * ReadPlayList and DeleteEntry clear or move it before they free entries.
 */
#include "MusicBox.h"

#include "base/config/Config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace lino {

namespace {

// Stands in for MusicPath() inside stored file names: WritePlayList puts it in place of the
// folder, and ReadPlayList puts the folder back, matching it without regard to case.
constexpr const char* Placeholder = "$MUSICPATH$";

QString Section() {
    return QStringLiteral("MUSIC");
}

} // namespace

// A null player is replaced by the program's media player. The wave-device count defaults to the
// system's output count, and SetWaveDevices can replace it.
TMusicBox::TMusicBox(std::unique_ptr<MusicPlayer> player, QObject* parent)
    : QObject(parent), m_player(player ? std::move(player) : MakeMediaPlayer()),
      m_waveDevices(WaveOutputDevices) {
    // Every ending the player reports reaches OnTrackEnd, including Aborted from Stop. OnTrackEnd
    // acts only on Failure and on a Successful end at full length.
    connect(m_player.get(), &MusicPlayer::notify, this, &TMusicBox::OnTrackEnd);
}

// Stops and closes only when the player reports that it is playing; the player itself is freed
// along with m_player.
TMusicBox::~TMusicBox() {
    if (m_player->Playing()) {
        m_player->Stop();
        m_player->Close();
    }
}

void TMusicBox::SetFolders(const QString& programDir, const QString& musicFilesDirName) {
    m_programDir = programDir;
    m_musicDirName = musicFilesDirName;
}

QString TMusicBox::MusicPath() const {
    // Joins by plain concatenation, so programDir "/opt/app/" with the setting "Music/" checks
    // "/opt/app/Music/". When that folder is missing, or the setting is empty, the setting alone
    // is returned.
    const QString inProgram = m_programDir + m_musicDirName;
    if (!m_musicDirName.isEmpty() && QFileInfo(inProgram).isDir())
        return inProgram;
    return m_musicDirName;
}

void TMusicBox::ReadPlayList(const IniFile& ini) {
    // The list is made anew: nothing may play from an entry that is freed.
    if (m_player->Playing()) {
        m_player->Stop();
        m_player->Close();
    }
    CurrentTrack = nullptr;
    PlayList.clear();
    const QString musicPath = MusicPath();
    // Each line is split at its first '='. Lines without one, keys not starting with FILE in any
    // case (File1 and FILE12 both count) and empty values are skipped. The PlayMusic key is not
    // read here, so PlayMusicOn keeps its current value.
    for (const QString& line : ini.readSection(Section())) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toUpper();
        const QString value = line.mid(eq + 1).trimmed();
        if (!key.startsWith(QLatin1String("FILE")) || value.isEmpty())
            continue;
        // A value such as "$MUSICPATH$song.mp3;1;" splits into the name, the tick and an empty
        // field; value() gives an empty string for a missing field.
        const QStringList fields = value.split(QLatin1Char(';'));
        auto entry = std::make_unique<TMusicFileInfo>();
        QString name = fields.value(0).trimmed();
        // Only the first occurrence of the placeholder is replaced.
        const qsizetype at = name.indexOf(QLatin1String(Placeholder), 0, Qt::CaseInsensitive);
        if (at >= 0)
            name.replace(at, qsizetype(qstrlen(Placeholder)), musicPath);
        entry->FileName = name;
        bool isInt = false;
        const int tick = fields.value(1).trimmed().toInt(&isInt);
        // Only a tick field that parses as the integer 1 ticks the entry; "0", "yes" or a missing
        // field leave it unticked.
        entry->Ticked = isInt && tick == 1;
        // Every entry starts playable; only a failed open or play in this run clears the flag.
        entry->Playable = true;
        PlayList.push_back(std::move(entry));
    }
    ProbeMp3();
    if (PlayMusicOn) {
        // Each pass takes the first usable entry from the start of the list. A failed PlayTrack
        // marks that entry unplayable, so NextTrack(nullptr) skips it next time, and the loop ends
        // once one plays, none is usable, or PlayTrack cannot try.
        do {
            CurrentTrack = NextTrack(nullptr);
            PlayTrack();
        } while (CurrentTrack && !CurrentTrack->Playable);
        // Music stays on only when some usable entry was found.
        PlayMusicOn = CurrentTrack != nullptr;
    }
}

bool TMusicBox::WritePlayList(IniFile& ini) {
    // Every write is attempted even after one fails. ok is the AND of all the results, with each
    // call placed before && so it is never skipped.
    bool ok = ini.eraseSection(Section());
    ok = ini.writeString(Section(), QStringLiteral("PlayMusic"),
                         PlayMusicOn ? QStringLiteral("YES") : QStringLiteral("NO")) &&
         ok;
    const QString musicPath = MusicPath();
    int n = 0;
    for (const auto& entry : PlayList) {
        QString name = entry->FileName;
        // An empty music path is skipped, since an empty needle would match at position 0.
        // Otherwise the first case-insensitive occurrence, wherever it is in the name, becomes the
        // placeholder.
        const qsizetype at = musicPath.isEmpty() ? -1 : name.indexOf(musicPath, 0, Qt::CaseInsensitive);
        if (at >= 0)
            name.replace(at, musicPath.size(), QLatin1String(Placeholder));
        // Written as name;1; or name;0; for ReadPlayList to parse back. Keys run File1, File2, …
        // in list order, so a moved entry is renumbered.
        const QString value = name + (entry->Ticked ? QStringLiteral(";1;") : QStringLiteral(";0;"));
        ok = ini.writeString(Section(), QStringLiteral("File") + QString::number(++n), value) && ok;
    }
    return ok;
}

void TMusicBox::ProbeMp3() {
    // Sets Mp3Supported by opening a probe file in the program folder with a separate player.
    Mp3Supported = false;
    const QString probe = m_programDir + QLatin1String(Mp3ProbeName);
    const QString dat = probe + QStringLiteral(".dat");
    const QString mp3 = probe + QStringLiteral(".mp3");
    // A probe stored as .dat is first renamed to .mp3; after a successful check it is renamed back
    // to .dat.
    if (QFileInfo::exists(dat))
        QFile::rename(dat, mp3); // errors ignored
    // A probe that cannot be renamed (a read-only program folder) is opened where
    // it is: the player knows MP3 by the content, not by the name.
    const QString file = QFileInfo(mp3).isFile() ? mp3 : QFileInfo(dat).isFile() ? dat : QString();
    // With neither probe file present, MP3 stays unsupported.
    if (file.isEmpty())
        return;
    // A player of its own, so that music already playing is not cut.
    std::unique_ptr<MusicPlayer> player = MakeMediaPlayer();
    player->SetFileName(file);
    const bool opened = player->Open();
    const bool closed = player->Close();
    // Both opening and closing must succeed for MP3 to count as supported.
    if (opened && closed) {
        Mp3Supported = true;
        if (file == mp3)
            QFile::rename(mp3, dat); // errors ignored
    }
}

// Compares addresses, so only an entry owned by this list is found. Anything else, null included,
// gives -1.
int TMusicBox::IndexOf(const TMusicFileInfo* entry) const {
    for (size_t i = 0; i < PlayList.size(); ++i)
        if (PlayList[i].get() == entry)
            return static_cast<int>(i);
    return -1;
}

TMusicFileInfo* TMusicBox::NextTrack(const TMusicFileInfo* after) const {
    if (PlayList.empty())
        return nullptr;
    // An `after` that is not in the list gives -1, so the search starts from the beginning, as it
    // does for null.
    const int n = after ? IndexOf(after) : -1;
    const int count = static_cast<int>(PlayList.size());
    auto usable = [](const TMusicFileInfo& e) { return e.Ticked && e.Playable; };
    // With 4 entries and `after` at index 1, indices 2 and 3 are tried, then 0 and 1. `after`
    // itself comes last, so a single usable entry is returned again.
    for (int i = n + 1; i < count; ++i)
        if (usable(*PlayList[i]))
            return PlayList[i].get();
    for (int i = 0; i <= n && i < count; ++i)
        if (usable(*PlayList[i]))
            return PlayList[i].get();
    return nullptr;
}

void TMusicBox::MarkUnplayable(TMusicFileInfo* entry) {
    // Unticking as well keeps NextTrack from choosing the entry; the signal lets views show the
    // change.
    entry->Playable = false;
    entry->Ticked = false;
    Q_EMIT entryChanged(entry);
}

bool TMusicBox::PlayTrack() {
    // Returns false only when no attempt was possible. A failed file still returns true, so
    // callers test Playable afterwards to learn whether it played.
    if (WaveDevices() <= 0 || !PlayMusicOn || !CurrentTrack || PlayList.empty())
        return false;
    // Stopping makes the player emit Aborted, which OnTrackEnd ignores.
    if (m_player->Playing())
        m_player->Stop();
    TMusicFileInfo* track = CurrentTrack;
    // A missing file is marked without touching the player.
    if (!QFileInfo(track->FileName).isFile()) {
        MarkUnplayable(track);
        return true;
    }
    m_player->SetFileName(track->FileName);
    // Play is not tried when Open fails.
    if (!m_player->Open() || !m_player->Play()) {
        MarkUnplayable(track);
        return true;
    }
    Q_EMIT trackStarted(track);
    return true;
}

void TMusicBox::AdvanceFrom(TMusicFileInfo* entry) {
    // Walks forward from entry until a track plays, no usable entry remains (CurrentTrack becomes
    // null), or PlayTrack cannot try. Each failing track is also unticked, so NextTrack never
    // returns it again and the loop ends within one pass over the list.
    CurrentTrack = entry;
    do {
        CurrentTrack = NextTrack(CurrentTrack);
        if (!PlayTrack())
            break;
    } while (CurrentTrack && !CurrentTrack->Playable);
}

void TMusicBox::OnTrackEnd(MusicPlayer::Notify kind) {
    if (PlayList.empty() || !PlayMusicOn)
        return;
    if (kind == MusicPlayer::Notify::Failure) {
        // A file that opened but could not be played is treated as one that did
        // not open: it is marked and the next track plays.
        if (CurrentTrack) {
            MarkUnplayable(CurrentTrack);
            // The search starts after the failed entry, which is now unusable.
            AdvanceFrom(CurrentTrack);
        }
        return;
    }
    // A Successful end counts only when the position has reached the length. Aborted, Superseded
    // and an early end leave the current track as it is.
    if (kind != MusicPlayer::Notify::Successful || m_player->Position() < m_player->Length())
        return;
    AdvanceFrom(CurrentTrack);
}

void TMusicBox::StartMusic(TMusicFileInfo* track) {
    PlayMusicOn = true;
    CurrentTrack = track;
    // False here means music cannot play at all (no output, null track or empty list), so music
    // goes off.
    if (!PlayTrack()) {
        StopMusic();
        return;
    }
    // The requested track failed, so the search moves on from it.
    if (CurrentTrack && !CurrentTrack->Playable)
        AdvanceFrom(CurrentTrack);
    // AdvanceFrom leaves null when no usable entry remains.
    if (!CurrentTrack) {
        StopMusic();
        return;
    }
    // Emitted on every successful start, even when music was already on.
    Q_EMIT musicSwitched(true);
}

void TMusicBox::StopMusic() {
    if (m_player->Playing()) {
        m_player->Stop(); // a failure of either step is ignored
        m_player->Close();
    }
    // musicSwitched(false) is emitted only when music was on, so repeated stops stay silent.
    const bool was = PlayMusicOn;
    PlayMusicOn = false;
    if (was)
        Q_EMIT musicSwitched(false);
}

TMusicFileInfo* TMusicBox::AddFiles(const QStringList& paths) {
    TMusicFileInfo* last = nullptr;
    for (const QString& path : paths) {
        const QString bare = QFileInfo(path).fileName();
        // Duplicates are found by bare file name in any case. A file of the same name in another
        // folder is not added, and a path repeated within paths is added once.
        auto it = std::find_if(PlayList.begin(), PlayList.end(), [&](const auto& e) {
            return QFileInfo(e->FileName).fileName().compare(bare, Qt::CaseInsensitive) == 0;
        });
        if (it != PlayList.end()) {
            last = it->get();
            continue;
        }
        auto entry = std::make_unique<TMusicFileInfo>();
        entry->FileName = path;
        entry->Ticked = true;
        entry->Playable = true;
        last = entry.get();
        PlayList.push_back(std::move(entry));
    }
    // Null only when paths is empty.
    return last;
}

void TMusicBox::DeleteEntry(TMusicFileInfo* entry) {
    const int index = IndexOf(entry);
    // Entries that are not in the list are ignored.
    if (index < 0)
        return;
    if (entry == CurrentTrack) {
        if (PlayMusicOn) {
            // Unticking first makes NextTrack pass over the entry being deleted. When it was the
            // only usable entry, next is null and music stops.
            entry->Ticked = false;
            TMusicFileInfo* next = NextTrack(entry);
            if (next)
                StartMusic(next);
            else
                StopMusic();
        }
        // Nothing may point at the freed entry.
        if (CurrentTrack == entry)
            CurrentTrack = nullptr;
    }
    // The index found earlier still holds, because starting or stopping music never reorders the
    // list.
    PlayList.erase(PlayList.begin() + index);
    if (PlayList.empty()) {
        StopMusic();
        CurrentTrack = nullptr;
    }
}

void TMusicBox::SetTicked(TMusicFileInfo* entry, bool ticked) {
    if (!entry)
        return;
    entry->Ticked = ticked;
    if (!PlayMusicOn)
        return;
    // A ticked, playable entry starts only when the player is idle; a track that is playing is not
    // interrupted.
    if (entry->Ticked && entry->Playable) {
        if (!m_player->Playing()) {
            CurrentTrack = entry;
            PlayTrack();
        }
    } else if (entry == CurrentTrack) {
        if (TMusicFileInfo* next = NextTrack(entry))
            StartMusic(next);
        else
            StopMusic();
    }
}

void TMusicBox::PlayEntry(TMusicFileInfo* entry) {
    // Ignored when music is off or when NextTrack could not choose the entry.
    if (!entry || !PlayMusicOn || !entry->Ticked || !entry->Playable)
        return;
    CurrentTrack = entry;
    PlayTrack();
}

void TMusicBox::MoveEntry(int from, int to) {
    const int count = static_cast<int>(PlayList.size());
    // Out-of-range or equal indices are ignored. The unique_ptr moves keep CurrentTrack and other
    // entry pointers valid; only the order changes, so moving 0 to 2 in A B C gives B C A.
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    auto moved = std::move(PlayList[from]);
    PlayList.erase(PlayList.begin() + from);
    PlayList.insert(PlayList.begin() + to, std::move(moved));
}

bool TMusicBox::TogglePlay(TMusicFileInfo* selected) {
    // Reports the unchanged state when there is no output or nothing to play.
    if (WaveDevices() <= 0 || PlayList.empty())
        return PlayMusicOn;
    if (!PlayMusicOn) {
        TMusicFileInfo* track = nullptr;
        // Prefers the selected entry when it is usable, then the next usable one after it, then
        // the first usable entry in the list.
        if (selected && selected->Ticked && selected->Playable)
            track = selected;
        if (!track && selected)
            track = NextTrack(selected);
        if (!track)
            track = NextTrack(nullptr);
        if (track)
            StartMusic(track);
        else
            StopMusic();
    } else {
        StopMusic();
    }
    return PlayMusicOn;
}

} // namespace lino
