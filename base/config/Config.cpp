/*
 * Holds the process-wide configuration object and works out the program folder once, on first use,
 * under a mutex. For an installed program it fills a per-user folder from the installed data
 * folder. It also reads terms, topics and folder settings from the configuration, falling back to
 * the given defaults while no configuration object is set. Folder settings are cut to their first
 * ";" field and given a trailing "/". FindFileNoCase rebuilds a path part by part, matching each
 * missing part without regard to case.
 */
#include "Config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>

// The installed data folder relative to the installed executable's folder; the
// build sets it from its installation folders.
#ifndef LINO_DATA_FROM_BIN
#define LINO_DATA_FROM_BIN "../share/linoscope"
#endif

namespace lino {

namespace {

// A function-local static, so the slot exists on first use whatever the order of static
// initialisation.
std::unique_ptr<IniFile>& configSlot() {
    static std::unique_ptr<IniFile> config;
    return config;
}

QMutex programDirMutex;
QString programDirValue; // empty until computed or set

// Without a QCoreApplication, applicationDirPath cannot be asked, so the executable's path is read
// from the /proc/self/exe link instead.
QString executableDir() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).absolutePath();
}

QString withSlash(const QString& dir) {
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

bool hasConfigFile(const QString& dir) {
    return QFileInfo::exists(dir + QStringLiteral("Linoscope.ini"));
}

// The program folder of an installed program: the user's own, or the installed
// data folder (read-only; settings are then not kept) when that cannot be made.
QString installedProgramDir(const QString& installed) {
    const QString user = UserProgramDir();
    QString error;
    if (PrepareUserProgramDir(installed, user, &error))
        return user;
    qWarning("Linoscope: %s; the settings are not kept.", qPrintable(error));
    return installed;
}

} // namespace

IniFile* Config() {
    return configSlot().get();
}

void SetConfig(std::unique_ptr<IniFile> config) {
    configSlot() = std::move(config);
}

QString ProgramDir() {
    QMutexLocker lock(&programDirMutex);
    // Empty means not yet computed, so the folder is resolved once and then returned from the
    // cache; SetProgramDir with an empty text makes the next call resolve it again.
    if (programDirValue.isEmpty()) {
        const QString home = qEnvironmentVariable("LINOSCOPE_HOME");
        if (!home.isEmpty()) {
            programDirValue = withSlash(home);
        } else {
            const QString exe = withSlash(executableDir());
            const QString data = exe + QStringLiteral("data/");
            // With the default relative path, an executable folder "/usr/bin/" gives
            // "/usr/bin/../share/linoscope", which cleanPath turns into "/usr/share/linoscope/".
            const QString installed = InstalledDataDir(exe);
            // The executable folder wins over the build tree's "data/", and the build tree wins
            // over an installed data folder; with none holding "Linoscope.ini", "data/" is still
            // returned.
            if (hasConfigFile(exe))
                programDirValue = exe;
            else if (!hasConfigFile(data) && hasConfigFile(installed))
                programDirValue = installedProgramDir(installed);
            else
                programDirValue = data;
        }
    }
    return programDirValue;
}

void SetProgramDir(const QString& dir) {
    QMutexLocker lock(&programDirMutex);
    programDirValue = dir.isEmpty() ? QString() : withSlash(dir);
}

QString InstalledDataDir(const QString& exeDir) {
    return withSlash(QDir::cleanPath(withSlash(exeDir) + QStringLiteral(LINO_DATA_FROM_BIN)));
}

QString UserProgramDir() {
    // A relative XDG_DATA_HOME is ignored, as an unset one is, and the home folder's
    // ".local/share" is used.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return withSlash(QDir::cleanPath(base + QStringLiteral("/linoscope")));
}

bool PrepareUserProgramDir(const QString& installedDir, const QString& userDir, QString* error) {
    const QString user = withSlash(userDir);
    const QString ini = QStringLiteral("Linoscope.ini");
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // mkpath also succeeds when the folder already exists, so a prepared folder passes this step
    // again on every start.
    if (!QDir().mkpath(user))
        return fail(QStringLiteral("cannot create the folder %1").arg(user));
    // A present "Linoscope.ini" holds the user's settings and is never overwritten from the
    // installed copy.
    if (!QFileInfo::exists(user + ini)) {
        // Written whole or not at all: a half copy would pass for the user's settings.
        QFile source(withSlash(installedDir) + ini);
        QSaveFile copy(user + ini);
        if (!source.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1: %2").arg(source.fileName(), source.errorString()));
        const QByteArray text = source.readAll();
        if (!copy.open(QIODevice::WriteOnly) || copy.write(text) != text.size() || !copy.commit())
            return fail(QStringLiteral("cannot write %1: %2").arg(copy.fileName(), copy.errorString()));
    }
    const QDir installed(installedDir);
    for (const QFileInfo& entry :
         installed.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // The settings file is a copy of its own, so it must not also become a link.
        if (entry.fileName() == ini)
            continue;
        const QString link = user + entry.fileName();
        const QFileInfo present(link);
        // A link that already points at this installed entry is left alone. A link pointing
        // anywhere else is removed and made anew.
        if (present.isSymLink()) {
            if (present.symLinkTarget() == entry.absoluteFilePath())
                continue;
            QFile::remove(link);
        } else if (present.exists()) {
            continue;
        }
        // A missing link only hides part of the delivered data; the program goes on.
        if (!QFile::link(entry.absoluteFilePath(), link))
            qWarning("Linoscope: cannot link %s to %s", qPrintable(link),
                     qPrintable(entry.absoluteFilePath()));
    }
    return true;
}

QString GetTerm(const QString& key, const QString& def) {
    const IniFile* config = Config();
    if (!config)
        return def;
    QString text = config->readString(QStringLiteral("Termins"), key, def);
    // Only the first backslash changes: "A\B\C" becomes "A", carriage return, "B\C".
    const qsizetype slash = text.indexOf(u'\\');
    if (slash >= 0)
        text[slash] = u'\r';
    return text;
}

Topic GetTopic(const QString& key) {
    Topic t;
    if (const IniFile* config = Config())
        t.value = config->readString(QStringLiteral("Linoscope Topics"), key, QString());
    // Without a configuration object or entry, value is empty, and so are both fields.
    t.first = FirstField(t.value, 1);
    t.second = FirstField(t.value, 2);
    return t;
}

QString FirstField(const QString& text, int n) {
    if (text.isEmpty() || n < 1)
        return QString();
    // split keeps empty fields, so "a;;c" with n = 3 gives "c", and n = 4 gives an empty text.
    const QStringList fields = text.split(u';');
    return n <= fields.size() ? fields[n - 1] : QString();
}

QString AddBackslash(const QString& folder) {
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

QString FolderSetting(const QString& key, const QString& def) {
    QString v = def;
    if (const IniFile* config = Config())
        v = config->readString(QStringLiteral("DIRECTORIES"), key, def);
    // Example: " Works\Old ; x" gives "Works\Old", then "Works/Old", and finally "Works/Old/". A
    // value that is empty after trimming falls back to def.
    v = FirstField(v, 1).trimmed();
    v.replace(u'\\', u'/');
    if (v.isEmpty())
        v = def;
    return AddBackslash(v);
}

QString HelpDirName() {
    return FolderSetting(QStringLiteral("HelpDirName"), QStringLiteral("Help"));
}
QString LinoscopeDirName() {
    return FolderSetting(QStringLiteral("LinoscopeDirName"), QStringLiteral("LinoscopeBook"));
}
QString LinoscopeResultsDirName() {
    return FolderSetting(QStringLiteral("LinoscopeResultsDirName"), QStringLiteral("LinoscopeResults"));
}
QString ModelsDirName() {
    return FolderSetting(QStringLiteral("ModelsDirName"), QStringLiteral("Models"));
}
QString WorkDirName() {
    return FolderSetting(QStringLiteral("WorkDirName"), QStringLiteral("Works"));
}
QString MusicFilesDirName() {
    return FolderSetting(QStringLiteral("MusicFilesDirName"), QStringLiteral("Music"));
}
QString InterfaceDirName() {
    return FolderSetting(QStringLiteral("InterfaceDirName"), QStringLiteral("Intfaces"));
}
QString MessagesDirName() {
    return FolderSetting(QStringLiteral("MessagesDirName"), QStringLiteral("MESSAGES"));
}

QString FindFileNoCase(const QString& path) {
    // A path that exists as given, or after turning "\" into "/", needs no search.
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    QString norm = path;
    norm.replace(u'\\', u'/');
    if (QFileInfo::exists(norm))
        return norm;
    const bool absolute = norm.startsWith(u'/');
    const QStringList parts = norm.split(u'/', Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString candidate = current + part;
        // "." and "..", and parts that exist as written, are kept as typed; only a missing part is
        // looked up in the listing of the folder built so far.
        if (part != QLatin1String(".") && part != QLatin1String("..") && !QFileInfo::exists(candidate)) {
            const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
            const QStringList entries =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            QString match;
            for (const QString& e : entries) {
                // The search goes on after a match that is a file when more parts follow, so a
                // folder of that name is preferred. When none is a folder, the last matching entry
                // stays.
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    match = e;
                    if (i + 1 == parts.size() || QFileInfo(current + e).isDir())
                        break;
                }
            }
            if (match.isEmpty())
                return path;
            candidate = current + match;
        }
        // A "/" joins the parts; none is added after the last part.
        current = i + 1 < parts.size() ? candidate + u'/' : candidate;
    }
    // split dropped the empty part after a trailing "/", so it is put back here.
    if (norm.endsWith(u'/'))
        current = withSlash(current);
    // The rebuilt path is returned only when it exists; otherwise the caller gets the path as
    // given.
    return QFileInfo::exists(current) ? current : path;
}

} // namespace lino
