#include "GalleryStore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include <atomic>

namespace lino {

using namespace Qt::StringLiterals;

namespace {

QString RandomHex(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toHex());
}

QByteArray PasswordHash(const QString& salt, const QString& password) {
    return QCryptographicHash::hash((salt + u':' + password).toUtf8(), QCryptographicHash::Sha256).toHex();
}

// Compares without stopping at the first difference.
bool SameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

StoreReply Error(int status, const QString& text) {
    return {status, (u"error: "_s + text + u'\n').toUtf8(), "text/plain"};
}

StoreReply DatabaseError(const QSqlError& e) {
    qWarning("linoscope-gallery: database: %s", qPrintable(e.text()));
    return {500, "Internal Error: the gallery's database failed\n", "text/plain"};
}

bool HasControl(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 32 || c.unicode() == 127)
            return true;
    return false;
}

const QByteArray JpegMagic("\xFF\xD8\xFF", 3);
const QByteArray CompoundMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

std::atomic<int> g_connections{0};

} // namespace

PostgresParams ParsePostgresConnection(const QString& connection) {
    PostgresParams p;
    if (connection.startsWith(u"postgres://"_s) || connection.startsWith(u"postgresql://"_s)) {
        const QUrl url(connection);
        p.host = url.host();
        p.port = url.port(-1);
        p.user = url.userName(QUrl::FullyDecoded);
        p.password = url.password(QUrl::FullyDecoded);
        p.database = url.path(QUrl::FullyDecoded).mid(1);
        QStringList options;
        const QUrlQuery query(url);
        for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
            if (key == u"host"_s)
                p.host = value; // a socket folder
            else if (key == u"port"_s)
                p.port = value.toInt();
            else
                options << key + u'=' + value;
        }
        p.options = options.join(u';');
        return p;
    }
    QStringList options;
    static const QRegularExpression words(u"(\\w+)\\s*=\\s*('([^']*)'|(\\S*))"_s);
    for (auto it = words.globalMatch(connection); it.hasNext();) {
        const auto m = it.next();
        const QString key = m.captured(1);
        const QString value = m.captured(3).isNull() ? m.captured(4) : m.captured(3);
        if (key == u"host"_s || key == u"hostaddr"_s)
            p.host = value;
        else if (key == u"port"_s)
            p.port = value.toInt();
        else if (key == u"dbname"_s)
            p.database = value;
        else if (key == u"user"_s)
            p.user = value;
        else if (key == u"password"_s)
            p.password = value;
        else
            options << key + u'=' + value;
    }
    p.options = options.join(u';');
    return p;
}

GalleryStore::~GalleryStore() {
    if (!m_connectionName.isEmpty()) {
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QString GalleryStore::driverName() const {
    return m_postgres ? u"PostgreSQL"_s : u"SQLite"_s;
}

bool GalleryStore::open(const QString& connection, const QString& folder, QString* error) {
    m_connectionName = u"gallery-%1"_s.arg(++g_connections);
    m_postgres = !connection.isEmpty();
    QSqlDatabase db = QSqlDatabase::addDatabase(m_postgres ? u"QPSQL"_s : u"QSQLITE"_s, m_connectionName);
    if (!db.isValid()) {
        *error = u"the Qt SQL driver for %1 is not installed"_s.arg(driverName());
        return false;
    }
    if (m_postgres) {
        const PostgresParams p = ParsePostgresConnection(connection);
        db.setHostName(p.host);
        if (p.port > 0)
            db.setPort(p.port);
        db.setDatabaseName(p.database);
        db.setUserName(p.user);
        db.setPassword(p.password);
        db.setConnectOptions(p.options);
    } else {
        if (!QDir().mkpath(folder)) {
            *error = u"cannot make the folder %1"_s.arg(folder);
            return false;
        }
        db.setDatabaseName(QDir(folder).filePath(u"gallery.sqlite"_s));
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=10000"_s);
    }
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    if (!m_postgres) {
        QSqlQuery q(db);
        q.exec(u"PRAGMA journal_mode=WAL"_s);
        q.exec(u"PRAGMA foreign_keys=ON"_s);
    }
    return createTables(error);
}

bool GalleryStore::createTables(QString* error) {
    QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    const QString serial = m_postgres ? u"BIGSERIAL PRIMARY KEY"_s : u"INTEGER PRIMARY KEY AUTOINCREMENT"_s;
    const QString blob = m_postgres ? u"BYTEA"_s : u"BLOB"_s;
    const QStringList statements = {
        u"CREATE TABLE IF NOT EXISTS gallery_users (id %1, ukey TEXT NOT NULL UNIQUE, first_name TEXT NOT "
        u"NULL, "
        "second_name TEXT NOT NULL, first_date TEXT NOT NULL, last_date TEXT NOT NULL)"_s.arg(serial),
        u"CREATE TABLE IF NOT EXISTS gallery_works (id %1, ident TEXT NOT NULL UNIQUE, ukey TEXT NOT NULL, "
        "kind TEXT NOT NULL, code TEXT NOT NULL, salt TEXT NOT NULL, pwhash TEXT NOT NULL, name TEXT NOT "
        "NULL, "
        "version TEXT NOT NULL, size BIGINT NOT NULL, upload_date TEXT NOT NULL, created_at BIGINT NOT NULL, "
        "preview %2 NOT NULL, full_file %2 NOT NULL)"_s.arg(serial, blob),
        u"CREATE INDEX IF NOT EXISTS gallery_works_key ON gallery_works (ukey, created_at)"_s,
    };
    // Several servers may start on one new PostgreSQL store at once: the loser of a
    // race over the same table tries again and finds it there.
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool ok = true;
        db.transaction();
        for (const QString& s : statements) {
            QSqlQuery q(db);
            if (!q.exec(s)) {
                *error = q.lastError().text();
                ok = false;
                break;
            }
        }
        if (ok && db.commit())
            return true;
        db.rollback();
    }
    return false;
}

QString GalleryStore::CheckUpload(const ParsedUpload& upload) {
    if (!upload.ok())
        return upload.error;
    const TGallaryOut& r = upload.record;
    static const QRegularExpression keyRule(u"^[A-Za-z0-9_-]{1,64}$"_s);
    static const QRegularExpression codeRule(u"^[0-9A-F]{2,12}$"_s);
    if (!keyRule.match(r[TGallaryOut::Key]).hasMatch())
        return u"the uploader key must be 1 to 64 letters, digits, \"_\" or \"-\""_s;
    if (r[TGallaryOut::Kind] != u"0"_s && r[TGallaryOut::Kind] != u"1"_s)
        return u"the kind of upload must be 0 (picture) or 1 (work file)"_s;
    if (!codeRule.match(r[TGallaryOut::SexAge]).hasMatch())
        return u"the sex and age code must be hexadecimal digits"_s;
    for (int i = 0; i < TGallaryOut::FieldCount; ++i)
        if (HasControl(r[i]) || r[i].size() > 200)
            return u"field %1 holds a control character or is longer than 200 characters"_s.arg(i);
    const QString name = r[TGallaryOut::WorkName].trimmed();
    if (name.isEmpty())
        return u"the work has no name"_s;
    for (const QString& text : {name, r[TGallaryOut::UploaderName]})
        if (text.contains(u'/') || text.contains(u'\\') || text.contains(u".."_s))
            return u"names must not hold \"/\", \"\\\" or \"..\""_s;
    if (r[TGallaryOut::UploaderName].trimmed().isEmpty())
        return u"the uploader has no name"_s;
    if (upload.thumbnail.isEmpty() || !upload.thumbnail.startsWith(JpegMagic))
        return u"the thumbnail is no JPEG picture"_s;
    if (r[TGallaryOut::Kind] == u"0"_s && !upload.full.startsWith(JpegMagic))
        return u"the picture is no JPEG picture"_s;
    if (r[TGallaryOut::Kind] == u"1"_s && !upload.full.startsWith(CompoundMagic))
        return u"the work file is no work file"_s;
    return {};
}

StoreReply GalleryStore::addWork(const ParsedUpload& upload) {
    const QString refused = CheckUpload(upload);
    if (!refused.isEmpty())
        return Error(400, refused);
    const TGallaryOut& r = upload.record;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString key = r[TGallaryOut::Key];
    if (m_uploadRate > 0) {
        QSqlQuery q(db);
        q.prepare(u"SELECT COUNT(*) FROM gallery_works WHERE ukey = ? AND created_at > ?"_s);
        q.addBindValue(key);
        q.addBindValue(now - 60);
        if (!q.exec() || !q.next())
            return DatabaseError(q.lastError());
        if (q.value(0).toLongLong() >= m_uploadRate)
            return Error(429, u"too many uploads from this uploader; please try again in a minute"_s);
    }
    const QString uploader = r[TGallaryOut::UploaderName].trimmed();
    const qsizetype blank = uploader.indexOf(u' ');
    QString first = blank < 0 ? uploader : uploader.left(blank).trimmed();
    QString second = blank < 0 ? QString() : uploader.mid(blank + 1).trimmed();
    if (second.isEmpty())
        second = u"-"_s;
    static const QRegularExpression dateRule(u"^\\d{1,2}\\.\\d{1,2}\\.\\d{4}$"_s);
    const QString date = dateRule.match(r[TGallaryOut::Date]).hasMatch() ? r[TGallaryOut::Date]
                                                                         : GalleryDate(QDate::currentDate());
    const QString password = r[TGallaryOut::Password];
    // Empty texts, not null ones: Qt SQL binds a null text as NULL.
    const QString salt = password.isEmpty() ? u""_s : RandomHex(16);
    const QString hash = password.isEmpty() ? u""_s : QString::fromLatin1(PasswordHash(salt, password));
    const QString version = r[TGallaryOut::Version].isEmpty() ? u"-"_s : r[TGallaryOut::Version];

    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!db.transaction())
            return DatabaseError(db.lastError());
        QSqlQuery user(db);
        user.prepare(
            u"INSERT INTO gallery_users (ukey, first_name, second_name, first_date, last_date) "
            "VALUES (?, ?, ?, ?, ?) ON CONFLICT (ukey) DO UPDATE SET first_name = excluded.first_name, "
            "second_name = excluded.second_name, last_date = excluded.last_date"_s);
        for (const QString& v : {key, first, second, date, date})
            user.addBindValue(v);
        if (!user.exec()) {
            const QSqlError e = user.lastError();
            db.rollback();
            if (attempt < 4)
                continue; // two servers adding the same new user at once
            return DatabaseError(e);
        }
        const QString ident = key + u'-' + RandomHex(8);
        QSqlQuery work(db);
        work.prepare(
            u"INSERT INTO gallery_works (ident, ukey, kind, code, salt, pwhash, name, version, size, "
            "upload_date, created_at, preview, full_file) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
        work.addBindValue(ident);
        work.addBindValue(key);
        work.addBindValue(r[TGallaryOut::Kind]);
        work.addBindValue(r[TGallaryOut::SexAge]);
        work.addBindValue(salt);
        work.addBindValue(hash);
        work.addBindValue(r[TGallaryOut::WorkName].trimmed());
        work.addBindValue(version);
        work.addBindValue(qint64(upload.full.size()));
        work.addBindValue(date);
        work.addBindValue(now);
        work.addBindValue(upload.thumbnail);
        work.addBindValue(upload.full);
        if (!work.exec()) {
            const QSqlError e = work.lastError();
            db.rollback();
            if (attempt < 4)
                continue; // an identifier drawn twice
            return DatabaseError(e);
        }
        if (!db.commit()) {
            const QSqlError e = db.lastError();
            db.rollback();
            return DatabaseError(e);
        }
        return {200, "OK\n", "text/plain"};
    }
    return {500, "Internal Error\n", "text/plain"};
}

StoreReply GalleryStore::usersList() {
    QSqlQuery q(QSqlDatabase::database(m_connectionName));
    if (!q.exec(
            u"SELECT u.first_name, u.second_name, u.ukey, u.first_date, u.last_date, u.id, "
            "(SELECT COUNT(*) FROM gallery_works w WHERE w.ukey = u.ukey) FROM gallery_users u ORDER BY u.id"_s))
        return DatabaseError(q.lastError());
    QByteArray out;
    while (q.next()) {
        // first;second;0;key;;first upload;last upload;;works;order;
        const QString line = u"%1;%2;0;%3;;%4;%5;;%6;%7;\r\n"_s.arg(
            q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
            q.value(4).toString(), q.value(6).toString(), q.value(5).toString());
        out += line.toUtf8();
    }
    return {200, out, "text/plain; charset=utf-8"};
}

StoreReply GalleryStore::worksList() {
    QSqlQuery q(QSqlDatabase::database(m_connectionName));
    if (!q.exec(u"SELECT ident, kind, code, pwhash, name, version, size FROM gallery_works ORDER BY id"_s))
        return DatabaseError(q.lastError());
    QByteArray out;
    while (q.next()) {
        // identifier;kind;code;password mark;0;name;version;size;
        const QString mark =
            q.value(3).toString().isEmpty() ? QString() : QString::fromLatin1(GalleryServerCheckedPassword);
        const QString line = u"%1;%2;%3;%4;0;%5;%6;%7;\r\n"_s.arg(
            q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), mark, q.value(4).toString(),
            q.value(5).toString(), q.value(6).toString());
        out += line.toUtf8();
    }
    return {200, out, "text/plain; charset=utf-8"};
}

StoreReply GalleryStore::fetch(const QString& fileName, const QString& password, const QString& workExt) {
    QString ident;
    QString wanted;
    const QString lower = fileName.toLower();
    if (lower.endsWith(u".jpeg"_s)) {
        ident = fileName.chopped(5);
        wanted = u"0"_s;
    } else if (lower.endsWith(u".jpg"_s)) {
        ident = fileName.chopped(4);
        wanted = u"preview"_s;
    } else if (!workExt.isEmpty() && lower.endsWith(workExt.toLower())) {
        ident = fileName.chopped(workExt.size());
        wanted = u"1"_s;
    } else {
        return {404, "not found\n", "text/plain"};
    }
    QSqlQuery q(QSqlDatabase::database(m_connectionName));
    q.prepare(wanted == u"preview"_s
                  ? u"SELECT kind, salt, pwhash, preview FROM gallery_works WHERE ident = ?"_s
                  : u"SELECT kind, salt, pwhash, full_file FROM gallery_works WHERE ident = ?"_s);
    q.addBindValue(ident);
    if (!q.exec())
        return DatabaseError(q.lastError());
    if (!q.next() || (wanted != u"preview"_s && q.value(0).toString() != wanted))
        return {404, "not found\n", "text/plain"};
    const QString hash = q.value(2).toString();
    if (!hash.isEmpty() && !SameBytes(PasswordHash(q.value(1).toString(), password), hash.toLatin1()))
        return Error(403, password.isEmpty() ? u"this work is private: its password is needed"_s
                                             : u"wrong password"_s);
    const QByteArray mime = wanted == u"1"_s ? "application/octet-stream" : "image/jpeg";
    return {200, q.value(3).toByteArray(), mime};
}

qint64 GalleryStore::workCount() {
    QSqlQuery q(QSqlDatabase::database(m_connectionName));
    if (!q.exec(u"SELECT COUNT(*) FROM gallery_works"_s) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

} // namespace lino
