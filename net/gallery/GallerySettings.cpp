/*
 * Reads the gallery's settings from the program configuration, trimming every value, and falls
 * back to defaults when no configuration is loaded.
 */
#include "GallerySettings.h"

#include "base/config/Config.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace lino {

using namespace Qt::StringLiterals;

namespace {

QString Read(const QString& section, const QString& key, const QString& def = {}) {
    IniFile* ini = Config();
    return ini ? ini->readString(section, key, def).trimmed() : def;
}

} // namespace

GalleryAddresses GalleryAddressesFromConfig() {
    GalleryAddresses a;
    a.galleryServer = Read(u"Servers"_s, u"GalleryServer"_s);
    a.serverGetUsers = Read(u"Servers"_s, u"ServerGetUsers"_s);
    a.usersFileName = Read(u"Files"_s, u"UsersFileName"_s, u"users.txt"_s);
    // The works file name is stored under the key "UsersFiles".
    a.worksFileName = Read(u"Files"_s, u"UsersFiles"_s, u"db.txt"_s);
    const QString ext = GetTerm(u"WorkFileExt"_s, u".lsw"_s).toLower();
    // A term that lower-cases to empty still gets ".lsw", so work addresses always carry an
    // extension.
    a.workExt = ext.isEmpty() ? u".lsw"_s : ext;
    return a;
}

QStringList GalleryChoices(const QString& section) {
    QStringList values;
    if (IniFile* ini = Config())
        for (const QString& line : ini->readSection(section)) {
            const qsizetype eq = line.indexOf(u'=');
            // Lines without "=" are skipped, and the value is everything after the first "=", so
            // "1=a=b" gives "a=b".
            if (eq >= 0)
                values << line.mid(eq + 1);
        }
    return values;
}

QString GalleryUploadEndpoint() {
    return Read(u"Servers"_s, u"ServerPost"_s);
}

GalleryUploader GalleryUploaderFromConfig() {
    GalleryUploader u;
    static const QRegularExpression keyRule(u"^[A-Za-z0-9_-]{1,64}$"_s);
    u.key = Read(u"Gallery"_s, u"UserKey"_s);
    // A key that is missing, longer than 64 characters or holding other characters is replaced;
    // the new one is written back only when a configuration is loaded.
    if (!keyRule.match(u.key).hasMatch()) {
        const quint64 a = QRandomGenerator::system()->generate64();
        // rightJustified pads to 16 digits when the random number's hexadecimal form is shorter.
        u.key = QString::number(a, 16).rightJustified(16, u'0');
        if (IniFile* ini = Config())
            ini->writeString(u"Gallery"_s, u"UserKey"_s, u.key);
    }
    u.firstName = Read(u"Gallery"_s, u"UserFirstName"_s);
    u.secondName = Read(u"Gallery"_s, u"UserSecondName"_s);
    if (u.firstName.isEmpty())
        u.firstName = qEnvironmentVariable("USER", u"Linoscope"_s);
    return u;
}

} // namespace lino
