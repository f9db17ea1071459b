// libFuzzer entry for the profile file reader: the input is a whole
// Linoscope.ini; every read operation runs on it, then a write and an erase.
#include "base/config/Config.h"
#include "base/config/TextRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/time.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qsizetype(size));
    }
    // An old modification time lets the reader keep the parsed file between reads
    // instead of checking a just-written file's bytes on every call.
    const timeval past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    utimes(QFile::encodeName(path).constData(), past);
    lino::IniFile ini(path);
    const QStringList sections = {QStringLiteral("S"), QStringLiteral("Termins"),
                                  QStringLiteral("DIRECTORIES"), QStringLiteral("")};
    for (const QString& s : sections) {
        const QStringList entries = ini.readSection(s);
        for (const QString& e : entries) {
            const QString key = e.section(u'=', 0, 0);
            (void)ini.readString(s, key, QStringLiteral("d"));
            (void)ini.readInteger(s, key, 0);
            (void)lino::ParseIniInteger(e.section(u'=', 1));
        }
        (void)ini.sectionExists(s);
    }
    // Writing must keep every line it does not change.
    const QStringList before = ini.readSection(QStringLiteral("Termins"));
    if (ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"))) {
        if (ini.readString(QStringLiteral("S"), QStringLiteral("K")) != QLatin1String("v"))
            __builtin_trap();
        if (ini.readSection(QStringLiteral("Termins")) != before)
            __builtin_trap();
        if (lino::IniFile(path).readSection(QStringLiteral("Termins")) != before)
            __builtin_trap();
    }
    (void)ini.eraseSection(QStringLiteral("S"));
    if (ini.sectionExists(QStringLiteral("S")))
        __builtin_trap();
    return 0;
}
