// linoscope-cli skin: checks interface folders, decodes and packs skin images.
#include "Command.h"

#include "base/config/Bitmap.h"
#include "base/config/Config.h"
#include "skin/core/InterfaceInfo.h"
#include "skin/core/SkinImage.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>

#include <map>

namespace {

// Printed after each usage error and registered as the help of "skin" and all three of its
// actions.
const char* const skinUsage =
    "Usage: linoscope-cli skin check [DIR]\n"
    "       linoscope-cli skin decode IN OUT.png\n"
    "       linoscope-cli skin pack IN OUT.psd|OUT.fcc|OUT.fll [--rle] [--quality N]\n"
    "\n"
    "  check   for every interface folder under DIR and every resolution folder\n"
    "          (800-600, 1024-768, 1280-1024): parse INTFACE.TXT and show its first\n"
    "          error as the program would; decode every skin image it names and\n"
    "          every default skin of the DEFAULT interface; list what is missing.\n"
    "          DIR defaults to the interface folder of the program (InterfaceDirName\n"
    "          in Linoscope.ini, default \"Intfaces\"). Exit status 1 on any problem.\n"
    "  decode  write a PSD, .fcc, .fll or BMP skin as PNG (alpha kept)\n"
    "  pack    write a picture (PNG, BMP, PSD, ...) as a 4-channel PSD (--rle for\n"
    "          PackBits), as .fcc (zlib-packed PSD) or as .fll (JPEG colour of the\n"
    "          given --quality, default 92, plus the exact alpha plane)\n";

// Status 2 for bad arguments, apart from status 1 for failed reads, writes and checks.
int usageError(const QString& message) {
    cliErr() << "linoscope-cli skin: " << message << "\n\n" << skinUsage;
    return 2;
}

// Returns the extension with its dot, in lower case, from the file name alone, so a dot in a
// folder name is ignored. For example, "Skins/A.PSD" gives ".psd" and "a.b/file" gives an empty
// string.
QString lowerSuffix(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

// The three extensions read through the PSD reader.
bool isPsdForm(const QString& ext) {
    return ext == QLatin1String(".psd") || ext == QLatin1String(".fcc") || ext == QLatin1String(".fll");
}

// Reads a skin (PSD forms or BMP) or, for other files, any picture Qt reads.
bool readPicture(const QString& path, QImage& image, bool anyFormat, QString& error) {
    const QString ext = lowerSuffix(path);
    if (isPsdForm(ext) || ext == QLatin1String(".bmp") || !anyFormat) {
        const lino::SkinReadResult read =
            isPsdForm(ext) ? lino::LoadPsdBitmap(image, path) : lino::LoadWindowsBitmap(image, path);
        if (!read.ok())
            error = read.text;
        return read.ok();
    }
    QImageReader reader(path);
    const QSize size = reader.size();
    // The size comes from the file header before decoding, so an oversized picture is refused
    // without being loaded.
    if (size.width() > lino::MaxSkinDimension || size.height() > lino::MaxSkinDimension) {
        error = QStringLiteral("picture is larger than %1 x %1 pixels").arg(lino::MaxSkinDimension);
        return false;
    }
    if (!reader.read(&image)) {
        error = reader.errorString();
        return false;
    }
    // Converts to the program's bitmap format so the packers receive one known layout.
    image = image.convertToFormat(lino::BitmapFormat);
    return true;
}

// ---------------------------------------------------------------- check

class Checker {
public:
    // m_root is joined directly with folder and file names. runCheck gives it a trailing
    // separator.
    explicit Checker(QString root) : m_root(std::move(root)) {}

    int run() {
        const QDir dir(m_root);
        if (!dir.exists()) {
            cliErr() << "linoscope-cli skin: interface folder " << m_root << " does not exist\n";
            return 1;
        }
        // Only folders, sorted by name, so the report order is stable.
        const QStringList interfaces = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (interfaces.isEmpty())
            problem(QStringLiteral("no interface folders in ") + m_root);
        bool hasDefault = false;
        for (const QString& name : interfaces) {
            // DEFAULT is matched in any case. Its default skins are checked only when it exists;
            // otherwise its absence is a problem.
            hasDefault = hasDefault || name.compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) == 0;
            checkInterface(name);
        }
        if (!hasDefault)
            problem(QStringLiteral("no DEFAULT interface in ") + m_root);
        else
            checkDefaults();
        cliOut() << "\n"
                 << (m_problems ? QStringLiteral("%1 problem(s) found").arg(m_problems)
                                : QStringLiteral("all interfaces are well"))
                 << "\n";
        // Status 1 when any problem was counted, including missing or undecodable files.
        return m_problems ? 1 : 0;
    }

private:
    // Problems go to standard output, in line with the listing they belong to, and each one adds
    // to the count that decides the exit status.
    void problem(const QString& text) {
        ++m_problems;
        cliOut() << "  PROBLEM: " << text << "\n";
    }

    QString levelFolder(const QString& interfaceName, int level) const {
        // The folder of one resolution level of an interface, with its name matched without regard
        // to case.
        return lino::FindFileNoCase(m_root + interfaceName + u'/' + lino::ResolutionFolder(level));
    }

    // Decodes a file once; returns the error text (empty when it decodes).
    QString decode(const QString& path, bool psdFormsOnly, QSize* size = nullptr) {
        // The cache is keyed by path, so a file named by several records or found from several
        // levels is decoded only once. A file that fails to decode keeps the size of a null image.
        auto it = m_decoded.find(path);
        if (it == m_decoded.end()) {
            QImage image;
            const QString error = lino::LoadSkinFile(image, path, psdFormsOnly).text;
            it = m_decoded.emplace(path, std::make_pair(error, image.size())).first;
        }
        if (size)
            *size = it->second.second;
        return it->second.first;
    }

    // Searches `file` from `level` down to 1 as the program does; reports the outcome.
    void checkSkin(const QString& interfaceName, int level, const QString& label, const QString& file,
                   bool psdFormsOnly) {
        QStringList errors;
        // Falls back from the asked level to lower resolutions. The first file that decodes is
        // listed and ends the search. Errors are reported only if none decodes, and "missing" only
        // if none was found. For example, a level-3 skin absent at 1280-1024, broken at 1024-768
        // and sound at 800-600 is listed from 800-600 with no problem.
        for (int l = level; l >= 1; --l) {
            const QString path = levelFolder(interfaceName, l) + file;
            // The same reader choice as the program: by the exact, lower-case extension.
            const QString ext = u'.' + QFileInfo(path).suffix();
            // For default skins (psdFormsOnly) only ".psd" is looked up through FindPsdFile;
            // otherwise ".fcc" and ".fll" are looked up that way too.
            const bool psd = ext == QLatin1String(".psd") || (!psdFormsOnly && isPsdForm(ext));
            const QString found = psd ? lino::FindPsdFile(path) : lino::FindFileNoCase(path);
            if (!QFileInfo(found).isFile())
                continue;
            QSize size;
            const QString error = decode(path, psdFormsOnly, &size);
            if (error.isEmpty()) {
                cliOut() << "    " << label << ": " << QDir(m_root).relativeFilePath(found) << " ("
                         << size.width() << " x " << size.height() << ")\n";
                return;
            }
            errors << QDir(m_root).relativeFilePath(found) + QStringLiteral(": ") + error;
        }
        for (const QString& e : errors)
            problem(label + QStringLiteral(": cannot decode ") + e);
        if (errors.isEmpty())
            problem((label == file ? QString() : label + QStringLiteral(": ")) + file +
                    QStringLiteral(" is missing"));
    }

    void checkInterface(const QString& name) {
        cliOut() << name << "/\n";
        bool anyLevel = false;
        // Every resolution folder present is checked. An interface with none of them is itself a
        // problem.
        for (int level = 1; level <= lino::ResolutionLevelCount; ++level) {
            const QString folder = levelFolder(name, level);
            if (!QFileInfo(folder).isDir())
                continue;
            anyLevel = true;
            const QString infoPath = lino::FindFileNoCase(folder + QStringLiteral("INTFACE.TXT"));
            cliOut() << "  " << lino::ResolutionFolder(level) << "INTFACE.TXT: ";
            lino::TZovInterfaceInfo info;
            const lino::InterfaceInfoResult loaded = info.LoadFile(infoPath);
            // A missing INTFACE.TXT is not a problem, because the program falls back to the
            // default skins.
            if (loaded.error == lino::InterfaceInfoResult::Error::CannotOpen) {
                cliOut() << "none (the program uses the default skins here)\n";
                continue;
            }
            if (!loaded.ok()) {
                cliOut() << "error\n";
                // Carriage returns in the error text become line breaks indented under "PROBLEM:".
                problem(QString(loaded.text).replace(u'\r', QStringLiteral("\n           ")));
                continue;
            }
            // Marked as loaded before Records and GetValue are used.
            info.SetLoaded(true);
            cliOut() << info.Records().size() << " assignments\n";
            for (const lino::TParamInfoRecord& r : info.Records()) {
                // A value counts as a skin when its parameter is SKIN, or when it has no section
                // and ends in a PSD form or .bmp.
                const bool skinValue =
                    r.Parameter == QLatin1String("SKIN") ||
                    (r.Section.isEmpty() &&
                     (isPsdForm(lowerSuffix(r.Value)) || lowerSuffix(r.Value) == QLatin1String(".bmp")));
                // GetValue gives the first value of a key, so a later record with the same key and
                // a different value is skipped.
                if (!skinValue || info.GetValue(r.compositeKey()) != r.Value)
                    continue; // the program only reads the first of equal keys
                checkSkin(name, level, r.compositeKey() + QStringLiteral(" = ") + r.Value, r.Value, false);
            }
        }
        if (!anyLevel)
            problem(name + QStringLiteral(" has no resolution folder (800-600, 1024-768 or 1280-1024)"));
    }

    void checkDefaults() {
        cliOut() << "default skins of DEFAULT/\n";
        QSet<QString> done;
        for (int level = 1; level <= lino::ResolutionLevelCount; ++level) {
            // Level 1 is always checked, so missing defaults are reported even without an 800-600
            // folder. Higher levels are checked only when their folder exists.
            if (level > 1 && !QFileInfo(levelFolder(QStringLiteral("DEFAULT"), level)).isDir())
                continue;
            cliOut() << "  " << lino::ResolutionFolder(level) << "\n";
            for (const lino::SkinKey& k : lino::KnownSkinKeys()) {
                const QString file = QString::fromLatin1(k.defaultFile);
                // The key joins level and file name, as in "1" + "A.PSD", so a default file shared
                // by several skin keys is checked once per level.
                if (done.contains(QString::number(level) + file))
                    continue;
                done.insert(QString::number(level) + file);
                checkSkin(QStringLiteral("DEFAULT"), level, file, file, true);
            }
        }
    }

    QString m_root;
    int m_problems = 0;
    std::map<QString, std::pair<QString, QSize>> m_decoded;
};

int runCheck(const QStringList& args) {
    if (args.size() > 1)
        return usageError(QStringLiteral("check takes at most one folder"));
    QString root;
    if (!args.isEmpty()) {
        root = args[0];
    } else {
        // A configuration is installed only if none is set, so FolderSetting can read
        // InterfaceDirName from Linoscope.ini.
        if (!lino::Config())
            lino::SetConfig(
                std::make_unique<lino::IniFile>(lino::ProgramDir() + QStringLiteral("Linoscope.ini")));
        root = lino::ProgramDir() +
               lino::FolderSetting(QStringLiteral("InterfaceDirName"), QStringLiteral("Intfaces"));
        // The folder name is matched without regard to case.
        root = lino::FindFileNoCase(root);
    }
    // Made absolute and given a trailing separator because Checker joins paths by concatenation.
    root = lino::AddBackslash(QDir(root).absolutePath());
    return Checker(root).run();
}

// ---------------------------------------------------------------- decode and pack

int runDecode(const QStringList& args) {
    if (args.size() != 2)
        return usageError(QStringLiteral("decode needs IN and OUT.png"));
    const QString ext = lowerSuffix(args[0]);
    if (!isPsdForm(ext) && ext != QLatin1String(".bmp"))
        return usageError(QStringLiteral("IN must be a .psd, .fcc, .fll or .bmp file"));
    QImage image;
    QString error;
    if (!readPicture(args[0], image, false, error)) {
        cliErr() << "linoscope-cli skin: " << args[0] << ": " << error << "\n";
        return 1;
    }
    if (!image.save(args[1], "PNG")) {
        cliErr() << "linoscope-cli skin: cannot write " << args[1] << "\n";
        return 1;
    }
    cliOut() << args[1] << ": " << image.width() << " x " << image.height() << "\n";
    return 0;
}

int runPack(const QStringList& args) {
    QStringList files;
    bool rle = false;
    int quality = 92;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rle")) {
            rle = true;
        } else if (args[i] == QLatin1String("--quality")) {
            bool ok = false;
            // A --quality given last becomes 0 with ok false and is refused. The quality is
            // checked for every output, though only .fll uses it.
            quality = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
            if (!ok || quality < 1 || quality > 100)
                return usageError(QStringLiteral("--quality needs a number from 1 to 100"));
        } else if (args[i].startsWith(QLatin1String("--"))) {
            return usageError(QStringLiteral("unknown option ") + args[i]);
        } else {
            files << args[i];
        }
    }
    if (files.size() != 2)
        return usageError(QStringLiteral("pack needs IN and OUT"));
    const QString outExt = lowerSuffix(files[1]);
    if (!isPsdForm(outExt))
        return usageError(QStringLiteral("OUT must end in .psd, .fcc or .fll"));
    // PackBits is offered only for plain PSD; .fcc and .fll have their own packing.
    if (rle && outExt != QLatin1String(".psd"))
        return usageError(QStringLiteral("--rle applies to .psd only"));
    QImage image;
    QString error;
    // anyFormat is true here, so pack takes any picture Qt reads as well as skins.
    if (!readPicture(files[0], image, true, error)) {
        cliErr() << "linoscope-cli skin: " << files[0] << ": " << error << "\n";
        return 1;
    }
    bool ok = false;
    if (outExt == QLatin1String(".psd"))
        ok = lino::SavePsdBitmap(image, files[1], rle, &error);
    else if (outExt == QLatin1String(".fcc"))
        ok = lino::SaveFcc(image, files[1], &error);
    else
        ok = lino::SaveFll(image, files[1], &error, quality);
    if (!ok) {
        cliErr() << "linoscope-cli skin: " << error << "\n";
        return 1;
    }
    cliOut() << files[1] << ": " << image.width() << " x " << image.height() << "\n";
    return 0;
}

int runSkin(const QStringList& args) {
    if (args.isEmpty())
        return usageError(QStringLiteral("missing action (check, decode or pack)"));
    const QString action = args.first();
    // The action is taken off, and each action receives only its own arguments.
    const QStringList rest = args.mid(1);
    if (action == QLatin1String("check"))
        return runCheck(rest);
    if (action == QLatin1String("decode"))
        return runDecode(rest);
    if (action == QLatin1String("pack"))
        return runPack(rest);
    return usageError(QStringLiteral("unknown action ") + action);
}

// Registers "skin"; its handler passes control on to check, decode or pack.
const CliRegistrar registrar{
    {"skin", "check interface folders, decode and pack skin images", &runSkin, skinUsage}};

} // namespace
