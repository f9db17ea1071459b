#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace lino {

// "Linoscope.ini": a Windows-style profile file with the semantics the program
// relies on (case-insensitive names, present-but-empty versus absent, trimming
// and one pair of enclosing quotes, 2047-character values, $/x/0x integers as
// ParseIniInteger in TextRules.h reads them).
//
// Reading: the file is read when first used and read again whenever it changed
// on disk (another object or program wrote it). A missing file reads as empty.
// UTF-8 is read, Windows-1252 is the fallback for files that are not UTF-8.
// Lines that are no entries (comments ";...", text without "=") are skipped by
// readSection except bare words inside a section, which are returned as they are.
//
// Writing: every write goes to disk at once (there is nothing pending for flush).
// The file is rewritten whole through a temporary file beside it that then
// replaces it, so a crash or a full disk leaves the previous file intact. Every
// line the write does not concern (comments, unknown sections, their order, line
// ends, a byte order mark) is kept; the text is written as UTF-8. The first write
// creates a missing file. Names with line breaks, "=" in keys, "]" in sections
// and values with line breaks are refused, so a value can never add lines.
//
// All members may be called from any thread; each call is atomic.
class IniFile {
public:
    explicit IniFile(QString path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    QString path() const;

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    // Entries of a section as "key=value" lines in file order (value trimmed, quotes kept).
    QStringList readSection(const QString& section) const;
    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;

    // Each returns false (and leaves the file as it was) when the file cannot be written
    // or the names or value are refused; errorString() then says why. Writing a value
    // equal to the present one, or erasing an absent section, does not touch the file.
    // Every section of the erased name goes.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool eraseSection(const QString& section);
    bool flush(); // always true: writes are never held back

    QString errorString() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The program's configuration object (null before start-up has created it).
IniFile* Config();
void SetConfig(std::unique_ptr<IniFile> config);

// The folder that holds "Linoscope.ini" and the delivered data, with a trailing "/":
// $LINOSCOPE_HOME when set, else the executable's folder when it holds
// "Linoscope.ini", else its "data/" sub-folder when that holds it (the build tree),
// else, for an installed program whose data folder (InstalledDataDir) holds it, the
// user's own program folder (UserProgramDir, made by PrepareUserProgramDir), or the
// installed data folder itself when the user's folder cannot be made; else "data/".
QString ProgramDir();
void SetProgramDir(const QString& dir); // for tests and tools

// The installed data folder as seen from the executable's folder `exeDir`
// (<prefix>/share/linoscope beside <prefix>/bin), with a trailing "/".
QString InstalledDataDir(const QString& exeDir);
// $XDG_DATA_HOME/linoscope/ (~/.local/share/linoscope/ when unset or relative).
QString UserProgramDir();

// An installed data folder is read-only for its users, but the program writes into
// its program folder (the settings in "Linoscope.ini", the works and screenshots
// folders). So each user gets a program folder of their own: `userDir` receives a
// copy of the installed "Linoscope.ini" when it has none yet (a present one, with
// the user's settings, is kept) and a symbolic link to every other entry of
// `installedDir`. A link to another place (the program was installed elsewhere) is
// pointed anew; a file or folder of the user's own of that name is kept. Returns
// false, with `error` set, when the folder or its "Linoscope.ini" cannot be made.
bool PrepareUserProgramDir(const QString& installedDir, const QString& userDir, QString* error = nullptr);

// The text of [Termins] `key` (`def` when absent) with its first backslash turned
// into a carriage return; `def` unchanged when there is no configuration object.
// Write keys as literals, as in GetTerm(QStringLiteral("FormMainCaption")) or
// GetTerm(u"FormMainCaption"_s), so the test of the term registry (Terms.h) checks them.
QString GetTerm(const QString& key, const QString& def = {});
struct Topic {
    QString value, first, second;
};
Topic GetTopic(const QString& key);
QString FirstField(const QString& text, int n);
QString AddBackslash(const QString& folder); // appends "/" unless the text ends in "/" or "\"

// A [DIRECTORIES] value normalised: first ";" field, trimmed, "\" turned into "/",
// trailing "/"; an empty or missing value gives `def` + "/".
QString FolderSetting(const QString& key, const QString& def);
// The folder settings of [DIRECTORIES], normalised as above, with their defaults
// ("Help", "LinoscopeBook", "LinoscopeResults", "Models", "Works", "Music",
// "Intfaces", "MESSAGES"). Each call reads the current configuration.
QString HelpDirName();
QString LinoscopeDirName();
QString LinoscopeResultsDirName();
QString ModelsDirName();
QString WorkDirName();
QString MusicFilesDirName();
QString InterfaceDirName();
QString MessagesDirName();

// Path of a delivered file or folder found without regard to case, part by part ("\" read as
// "/"; relative paths from the current folder), as files written on case-insensitive systems
// name them. Where several entries match a part on the way, a folder is taken. The path as
// given when nothing matches.
QString FindFileNoCase(const QString& path);

} // namespace lino
