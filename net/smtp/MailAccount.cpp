/*
 * Finds the sender's name, address and outgoing SMTP server from the mail programs in a home
 * folder. FindDefaultMailAccount first tries three Thunderbird folders: DefaultProfile reads each
 * folder's profiles.ini through ReadIni, and AccountFromPrefs reads the chosen profile's prefs.js,
 * decoding each value with PrefValue. If none of them gives a server, it falls back to
 * ~/.netscape/netscape.ini, read with ReadIni and IniValue, and SplitServerPort splits its server
 * value. The helpers in the anonymous namespace share no state, and each call reads the files
 * again.
 */
#include "MailAccount.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <utility>
#include <vector>

namespace lino {

namespace {

// A small reader of INI files as the mail programs write them: sections in file
// order, names compared without regard to case.
struct IniSection {
    // The bracketed header with its outer blanks trimmed, and its case kept; lookups compare it
    // without case.
    QString name;
    // A repeated key overwrites the earlier one, so the last occurrence wins.
    QHash<QString, QString> values; // lower-case key
};

// Returns no sections when the file cannot be opened. Only the first MiB is read, so text beyond
// that is ignored.
std::vector<IniSection> ReadIni(const QString& path) {
    std::vector<IniSection> sections;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return sections;
    // The text is split on LF only; trimming each line removes a trailing CR as well.
    const QString text = QString::fromUtf8(file.read(1024 * 1024));
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            sections.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        // A line without "=", or with "=" as its first character, is skipped. Key=value lines that
        // come before any section header are skipped too.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || sections.empty())
            continue;
        sections.back().values.insert(line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
    }
    return sections;
}

// Only the first section with a matching name is searched; a later section of the same name is
// never consulted. An absent section or key gives an empty string.
QString IniValue(const std::vector<IniSection>& sections, const QString& section, const QString& key) {
    for (const IniSection& s : sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return s.values.value(key.toLower());
    return {};
}

// The value of a prefs.js string or number.
QString PrefValue(const QString& raw) {
    // A value without a leading quote, such as the number 587, is returned trimmed and unchanged.
    const QString v = raw.trimmed();
    if (!v.startsWith(QLatin1Char('"')))
        return v;
    QString out;
    // Reading stops at the first unescaped quote, so anything after the closing quote is ignored.
    // An unterminated string runs to the end of the value.
    for (qsizetype i = 1; i < v.size(); ++i) {
        const QChar c = v[i];
        if (c == QLatin1Char('"'))
            break;
        if (c == QLatin1Char('\\') && i + 1 < v.size()) {
            const QChar n = v[++i];
            if (n == QLatin1Char('n'))
                out += QLatin1Char('\n');
            else if (n == QLatin1Char('u') && i + 4 < v.size()) {
                bool ok = false;
                const ushort code = v.mid(i + 1, 4).toUShort(&ok, 16);
                if (ok) {
                    out += QChar(code);
                    i += 4;
                }
            } else
                out += n;
            continue;
        }
        out += c;
    }
    return out;
}

// The default profile folder of a Thunderbird folder: the install's default, else
// the profile marked default, else the first one.
QString DefaultProfile(const QString& base) {
    // The keys are lowercase because ReadIni lowercases them; section names are compared without
    // case.
    const auto sections = ReadIni(base + QStringLiteral("/profiles.ini"));
    auto resolve = [&base](const QString& path, bool relative) {
        return relative ? base + QLatin1Char('/') + path : path;
    };
    // An Install section's Default path counts as relative unless it starts with "/". The first
    // Install section that has a non-empty Default wins.
    for (const IniSection& s : sections)
        if (s.name.startsWith(QLatin1String("Install"), Qt::CaseInsensitive) &&
            !s.values.value(QStringLiteral("default")).isEmpty())
            return resolve(s.values.value(QStringLiteral("default")),
                           !s.values.value(QStringLiteral("default")).startsWith(QLatin1Char('/')));
    QString first;
    for (const IniSection& s : sections) {
        if (!s.name.startsWith(QLatin1String("Profile"), Qt::CaseInsensitive))
            continue;
        // An IsRelative key that is missing counts as "1", so a bare Path is taken below the base
        // folder.
        const QString path =
            resolve(s.values.value(QStringLiteral("path")),
                    s.values.value(QStringLiteral("isrelative"), QStringLiteral("1")) == QLatin1String("1"));
        if (s.values.value(QStringLiteral("default")) == QLatin1String("1"))
            return path;
        if (first.isEmpty())
            first = path;
    }
    // An empty result, from a missing profiles.ini or one without profile sections, makes the
    // caller skip this folder.
    return first;
}

} // namespace

// For example, "smtp.host:587" gives "smtp.host" and 587. "smtp.host:abc" and "smtp.host:0" keep
// the port at 25. "smtp.host:123456" reads only "12345". An empty value gives an empty server.
void SplitServerPort(const QString& value, QString& server, int& port) {
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    port = 25;
    if (colon < 0) {
        server = value.trimmed();
        return;
    }
    server = value.left(colon).trimmed();
    bool ok = false;
    const int p = value.mid(colon + 1, 5).trimmed().toInt(&ok);
    if (ok && p > 0 && p < 65536)
        port = p;
}

MailAccount AccountFromPrefs(const QString& prefsText) {
    // Group 2 takes everything up to the last ")" before the closing ";", so commas and
    // parentheses inside a quoted value stay in it.
    static const QRegularExpression pref(
        QStringLiteral("^\\s*user_pref\\(\\s*\"([^\"]+)\"\\s*,\\s*(.*)\\)\\s*;\\s*$"));
    QHash<QString, QString> prefs;
    for (const QString& line : prefsText.split(QLatin1Char('\n'))) {
        const auto m = pref.match(line);
        if (m.hasMatch())
            prefs.insert(m.captured(1), PrefValue(m.captured(2)));
    }
    MailAccount account;
    // Each lookup key is built from the value before it: default account, then first identity,
    // then SMTP server key. A missing link leaves the later lookups empty.
    const QString defaultAccount = prefs.value(QStringLiteral("mail.accountmanager.defaultaccount"));
    const QString identity = prefs.value(QStringLiteral("mail.account.%1.identities").arg(defaultAccount))
                                 .section(QLatin1Char(','), 0, 0)
                                 .trimmed();
    QString smtp;
    if (!identity.isEmpty()) {
        account.Name = prefs.value(QStringLiteral("mail.identity.%1.fullName").arg(identity));
        account.Address = prefs.value(QStringLiteral("mail.identity.%1.useremail").arg(identity));
        smtp = prefs.value(QStringLiteral("mail.identity.%1.smtpServer").arg(identity));
    }
    // With no identity, or an identity without smtpServer, the profile-wide default SMTP server is
    // used instead.
    if (smtp.isEmpty())
        smtp = prefs.value(QStringLiteral("mail.smtp.defaultserver"));
    if (!smtp.isEmpty()) {
        account.Server = prefs.value(QStringLiteral("mail.smtpserver.%1.hostname").arg(smtp)).trimmed();
        bool ok = false;
        const int port = prefs.value(QStringLiteral("mail.smtpserver.%1.port").arg(smtp)).toInt(&ok);
        // A missing or out-of-range port leaves the MailAccount default of 25.
        if (ok && port > 0 && port < 65536)
            account.Port = port;
    }
    return account;
}

MailAccount FindDefaultMailAccount(const QString& homeFolder) {
    // An empty homeFolder argument means the current user's home folder.
    const QString home = homeFolder.isEmpty() ? QDir::homePath() : homeFolder;
    MailAccount account;
    // 1. The desktop mail client: Thunderbird, installed as a package, a snap or a flatpak.
    for (const QString& place :
         {QStringLiteral("/.thunderbird"), QStringLiteral("/snap/thunderbird/common/.thunderbird"),
          QStringLiteral("/.var/app/org.mozilla.Thunderbird/.thunderbird")}) {
        const QString profile = DefaultProfile(home + place);
        if (profile.isEmpty())
            continue;
        QFile prefs(profile + QStringLiteral("/prefs.js"));
        if (!prefs.open(QIODevice::ReadOnly))
            continue;
        account = AccountFromPrefs(QString::fromUtf8(prefs.read(16 * 1024 * 1024)));
        // A profile that yields no server does not end the search. Its name and address stay in
        // account, and they are returned if netscape.ini does not exist.
        if (!account.Server.isEmpty())
            return account;
    }
    // 2. The "netscape.ini" of the older mail programs.
    const QString ini = home + QStringLiteral("/.netscape/netscape.ini");
    if (QFile::exists(ini)) {
        const auto sections = ReadIni(ini);
        // Cleared so that the Thunderbird name and address are not mixed with the netscape.ini
        // values. An absent key gives an empty field.
        account = MailAccount();
        account.Address = IniValue(sections, QStringLiteral("User"), QStringLiteral("User_Addr"));
        account.Name = IniValue(sections, QStringLiteral("User"), QStringLiteral("User_Name"));
        SplitServerPort(IniValue(sections, QStringLiteral("Services"), QStringLiteral("SMTP_Server")),
                        account.Server, account.Port);
    }
    return account;
}

} // namespace lino
