// IniFile: a profile file reader and writer with the semantics of the
// Windows profile functions the program was designed around.
//
// The whole file is held as its lines; every read first checks whether the
// file changed on disk (size, modification time, inode) and rereads it then.
// Every write persists at once: the changed lines replace the file atomically
// through QSaveFile, so a crash or a full disk leaves the previous file intact.
// Lines the reader does not interpret (comments, text before the first
// section, unknown sections) are written back unchanged and in place.
#include "Config.h"
#include "TextRules.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSaveFile>

#include <sys/stat.h>
#include <time.h>

namespace lino {

namespace {

constexpr int MaxValueLength = 2047;

enum class LineKind { Blank, Comment, Section, Entry, Other };

struct ParsedLine {
    LineKind kind = LineKind::Blank;
    QString name;  // section name or key, trimmed
    QString value; // entry value, trimmed, quotes kept
};

struct SectionInfo {
    QString name;
    int header = -1;          // line index of "[name]"
    int end = -1;             // one past the last line that belongs to the section
    QHash<QString, int> keys; // folded key -> first line holding it
    QList<int> entries;       // lines of the section's entries in file order
};

struct FileStamp {
    bool exists = false;
    qint64 size = -1;
    qint64 mtimeNs = -1;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QString& path) {
    FileStamp s;
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) != 0)
        return s;
    s.exists = true;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.inode = st.st_ino;
    s.device = st.st_dev;
    return s;
}

// A change within this time of the last modification may share its timestamp.
constexpr qint64 RacyWindowNs = 2'000'000'000;

qint64 nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

QString fold(const QString& s) {
    return s.toCaseFolded();
}

ParsedLine parseLine(const QString& line) {
    ParsedLine p;
    const QString t = line.trimmed();
    if (t.isEmpty())
        return p;
    if (t.startsWith(u';')) {
        p.kind = LineKind::Comment;
        return p;
    }
    if (t.startsWith(u'[')) {
        p.kind = LineKind::Section;
        const qsizetype close = t.lastIndexOf(u']');
        p.name = (close > 0 ? t.mid(1, close - 1) : t.mid(1)).trimmed();
        return p;
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0) {
        p.kind = LineKind::Other;
        p.name = t;
        return p;
    }
    p.kind = LineKind::Entry;
    p.name = t.left(eq).trimmed();
    p.value = t.mid(eq + 1).trimmed();
    return p;
}

QString unquoted(const QString& v) {
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

bool hasLineBreak(const QString& s) {
    return s.contains(u'\n') || s.contains(u'\r');
}

} // namespace

struct IniFile::Private {
    QString path;
    mutable QMutex mutex;
    mutable bool loaded = false;
    mutable FileStamp stamp;
    mutable QStringList lines;
    mutable QByteArray raw; // the file's bytes as last read or written
    mutable QList<ParsedLine> parsed;
    mutable QList<SectionInfo> sections;
    mutable QHash<QString, int> sectionByName; // folded name -> first section
    mutable bool bom = false;
    mutable QString eol = QStringLiteral("\n");
    mutable QString readError; // set when the file exists but cannot be read
    // True when the file was modified so recently that a further change within the
    // same timestamp tick would go unseen; such a file is read again on every use.
    mutable bool racy = false;
    QString error;

    void index() const {
        parsed.clear();
        sections.clear();
        sectionByName.clear();
        parsed.reserve(lines.size());
        for (const QString& l : std::as_const(lines))
            parsed.append(parseLine(l));
        for (int i = 0; i < parsed.size(); ++i) {
            const ParsedLine& p = parsed[i];
            if (p.kind == LineKind::Section) {
                if (!sections.isEmpty())
                    sections.last().end = i;
                SectionInfo s;
                s.name = p.name;
                s.header = i;
                sections.append(s);
            } else if (p.kind == LineKind::Entry && !sections.isEmpty()) {
                SectionInfo& s = sections.last();
                s.entries.append(i);
                const QString k = fold(p.name);
                if (!s.keys.contains(k))
                    s.keys.insert(k, i);
            } else if (p.kind == LineKind::Other && !sections.isEmpty()) {
                sections.last().entries.append(i);
            }
        }
        if (!sections.isEmpty())
            sections.last().end = int(lines.size());
        // The first section of a name wins, as with the platform's profile functions.
        sectionByName.clear();
        for (int s = int(sections.size()) - 1; s >= 0; --s)
            sectionByName.insert(fold(sections[s].name), s);
    }

    void load() const {
        stamp = stampOf(path);
        racy = stamp.exists && nowNs() - stamp.mtimeNs < RacyWindowNs;
        QByteArray bytes;
        QString openError;
        if (stamp.exists) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                bytes = f.readAll();
            else
                openError = f.errorString();
        }
        if (loaded && openError.isEmpty() && readError.isEmpty() && bytes == raw)
            return; // touched but unchanged
        raw = bytes;
        readError = openError;
        lines.clear();
        bom = bytes.startsWith("\xEF\xBB\xBF");
        if (bom)
            bytes.remove(0, 3);
        const QString text = DecodeUtf8OrWindows1252(bytes);
        const qsizetype nl = text.indexOf(u'\n');
        eol = nl > 0 && text[nl - 1] == u'\r' ? QStringLiteral("\r\n") : QStringLiteral("\n");
        if (!text.isEmpty()) {
            lines = text.split(u'\n');
            if (lines.last().isEmpty())
                lines.removeLast(); // the final line break
            for (QString& l : lines)
                if (l.endsWith(u'\r'))
                    l.chop(1);
        }
        loaded = true;
        index();
    }

    void refresh() const {
        if (!loaded || racy || !(stampOf(path) == stamp))
            load();
    }

    const SectionInfo* section(const QString& name) const {
        const auto it = sectionByName.constFind(fold(name.trimmed()));
        return it == sectionByName.constEnd() ? nullptr : &sections[*it];
    }

    int entryLine(const QString& sectionName, const QString& key) const {
        const SectionInfo* s = section(sectionName);
        if (!s)
            return -1;
        return s->keys.value(fold(key.trimmed()), -1);
    }

    // Replaces the file with `newLines`; the held contents change only on success.
    bool save(const QStringList& newLines) {
        if (!readError.isEmpty()) {
            error = QStringLiteral("Cannot read %1: %2").arg(path, readError);
            return false;
        }
        QString text;
        for (const QString& l : newLines) {
            text += l;
            text += eol;
        }
        QByteArray bytes = text.toUtf8();
        if (bom)
            bytes.prepend("\xEF\xBB\xBF");
        // Through a symbolic link the link's target is replaced and the link kept.
        const QFileInfo info(path);
        QSaveFile f(info.isSymLink() ? info.symLinkTarget() : path);
        // Unbuffered, so a short write (full disk, size limit) shows in write()'s
        // count: a buffered QSaveFile can commit a truncated file as a success.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            error = QStringLiteral("Cannot write %1: %2").arg(path, f.errorString());
            return false;
        }
        if (f.write(bytes) != bytes.size() || f.size() != bytes.size()) {
            error = QStringLiteral("Cannot write %1: %2")
                        .arg(path, f.error() == QFileDevice::NoError
                                       ? QStringLiteral("not every byte could be written (disk full?)")
                                       : f.errorString());
            f.cancelWriting();
            return false;
        }
        if (!f.commit()) {
            error = QStringLiteral("Cannot write %1: %2").arg(path, f.errorString());
            return false;
        }
        lines = newLines;
        raw = bytes;
        stamp = stampOf(path);
        racy = true;
        index();
        error.clear();
        return true;
    }

    bool validName(const QString& section, const QString& key) {
        const QString s = section.trimmed();
        const QString k = key.trimmed();
        if (s.isEmpty() || hasLineBreak(s) || s.contains(u']')) {
            error = QStringLiteral("Invalid section name \"%1\"").arg(section);
            return false;
        }
        if (k.isEmpty() || hasLineBreak(k) || k.contains(u'=') || k.startsWith(u';') || k.startsWith(u'[')) {
            error = QStringLiteral("Invalid key name \"%1\"").arg(key);
            return false;
        }
        return true;
    }
};

IniFile::IniFile(QString path) : d(std::make_unique<Private>()) {
    d->path = std::move(path);
}

IniFile::~IniFile() = default;

QString IniFile::path() const {
    return d->path;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    QMutexLocker lock(&d->mutex);
    d->refresh();
    const int line = d->entryLine(section, key);
    if (line < 0)
        return def;
    return unquoted(d->parsed[line].value).left(MaxValueLength);
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    QMutexLocker lock(&d->mutex);
    d->refresh();
    const int line = d->entryLine(section, key);
    if (line < 0)
        return def;
    return ParseIniInteger(unquoted(d->parsed[line].value).left(MaxValueLength)).value_or(def);
}

QStringList IniFile::readSection(const QString& section) const {
    QMutexLocker lock(&d->mutex);
    d->refresh();
    QStringList out;
    const SectionInfo* s = d->section(section);
    if (!s)
        return out;
    for (const int i : s->entries) {
        const ParsedLine& p = d->parsed[i];
        out.append(p.kind == LineKind::Entry ? p.name + u'=' + p.value : p.name);
    }
    return out;
}

bool IniFile::sectionExists(const QString& section) const {
    QMutexLocker lock(&d->mutex);
    d->refresh();
    return d->section(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    QMutexLocker lock(&d->mutex);
    d->refresh();
    return d->entryLine(section, key) >= 0;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    QMutexLocker lock(&d->mutex);
    if (!d->validName(section, key))
        return false;
    if (hasLineBreak(value)) {
        d->error = QStringLiteral("A value cannot hold a line break");
        return false;
    }
    d->refresh();
    QStringList newLines = d->lines;
    const SectionInfo* s = d->section(section);
    if (!s) {
        if (!newLines.isEmpty() && !newLines.last().trimmed().isEmpty())
            newLines.append(QString());
        newLines.append(u'[' + section.trimmed() + u']');
        newLines.append(key.trimmed() + u'=' + value);
        return d->save(newLines);
    }
    const int line = s->keys.value(fold(key.trimmed()), -1);
    if (line >= 0) {
        // Keep the key as the file spells it.
        const QString text = d->parsed[line].name + u'=' + value;
        if (d->lines[line] == text)
            return true;
        newLines[line] = text;
        return d->save(newLines);
    }
    // Append after the section's last non-blank line.
    int at = s->end;
    while (at - 1 > s->header && d->parsed[at - 1].kind == LineKind::Blank)
        --at;
    newLines.insert(at, key.trimmed() + u'=' + value);
    return d->save(newLines);
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

bool IniFile::eraseSection(const QString& section) {
    QMutexLocker lock(&d->mutex);
    d->refresh();
    const QString name = fold(section.trimmed());
    QStringList newLines;
    int next = 0;
    bool found = false;
    // Every section of the name goes, so no duplicate surfaces afterwards.
    for (const SectionInfo& s : std::as_const(d->sections)) {
        if (fold(s.name) != name)
            continue;
        found = true;
        for (int i = next; i < s.header; ++i)
            newLines.append(d->lines[i]);
        next = s.end;
    }
    if (!found)
        return true;
    for (int i = next; i < d->lines.size(); ++i)
        newLines.append(d->lines[i]);
    while (!newLines.isEmpty() && newLines.last().trimmed().isEmpty())
        newLines.removeLast();
    return d->save(newLines);
}

bool IniFile::flush() {
    // Writes reach the disk when they are made; nothing is pending here.
    QMutexLocker lock(&d->mutex);
    return true;
}

QString IniFile::errorString() const {
    QMutexLocker lock(&d->mutex);
    return d->error;
}

} // namespace lino
