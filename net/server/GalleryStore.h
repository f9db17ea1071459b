#pragma once

// The gallery's store: users and works, with their previews and full files, in a
// database reached through Qt SQL. SQLite in a folder needs no set-up; PostgreSQL,
// given a connection string, lets any number of server processes share one store.

#include "net/gallery/GalleryProtocol.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

namespace lino {

struct StoreReply {
    int status = 200; // HTTP status of the answer
    QByteArray body;
    QByteArray mimeType = "text/plain";
};

class GalleryStore {
public:
    GalleryStore() = default;
    ~GalleryStore();
    GalleryStore(const GalleryStore&) = delete;
    GalleryStore& operator=(const GalleryStore&) = delete;

    // `connection` empty: SQLite in `folder` (made when missing); otherwise a
    // PostgreSQL connection string, "postgresql://user:password@host:port/db" or
    // "host=... port=... dbname=... user=... password=...". Creates the tables when
    // they are missing. False with `error` when the store cannot be opened.
    bool open(const QString& connection, const QString& folder, QString* error);
    QString driverName() const;

    // Uploads per key and minute before further uploads are refused (0: no limit).
    void setUploadRate(int perMinute) { m_uploadRate = perMinute; }

    // Checks a parsed upload and stores it as one transaction; a refused or failed
    // upload leaves the store as it was.
    StoreReply addWork(const ParsedUpload& upload);
    StoreReply usersList();
    StoreReply worksList();
    // "<identifier>.jpg" (preview), ".jpeg" (JPEG work) or `workExt` (work file);
    // a private work's files need its password.
    StoreReply fetch(const QString& fileName, const QString& password, const QString& workExt);

    // Number of works stored (for tests and the start-up line).
    qint64 workCount();

private:
    bool createTables(QString* error);
    static QString CheckUpload(const ParsedUpload& upload);

    QString m_connectionName;
    bool m_postgres = false;
    int m_uploadRate = 0;
};

// A PostgreSQL connection string taken apart (URI or key=value words).
struct PostgresParams {
    QString host, database, user, password, options;
    int port = -1;
};
PostgresParams ParsePostgresConnection(const QString& connection);

} // namespace lino
