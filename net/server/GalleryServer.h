#pragma once

// The gallery's HTTP side on Qt HttpServer: the upload POST exactly as the client
// sends it, the users and works lists, previews and works, with limits on the size
// of a request and on the rate of uploads per uploader.

#include "GalleryStore.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QTcpServer>

#include <memory>

namespace lino {

struct GalleryServerOptions {
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 8642;
    QString uploadPath = QStringLiteral("/upload");
    QString basePath = QStringLiteral("/works/"); // the lists, previews and works
    QString usersFileName = QStringLiteral("users.txt");
    QString worksFileName = QStringLiteral("db.txt");
    QString workExt = QStringLiteral(".lsw");
    qint64 maxBody = 32 * 1024 * 1024;
};

// A listening socket that answers a request announcing a body above the limit (or
// one without a length) before the body is read, and closes the connection.
class BodyLimitTcpServer : public QTcpServer {
    Q_OBJECT
public:
    explicit BodyLimitTcpServer(qint64 maxBody, QObject* parent = nullptr)
        : QTcpServer(parent), m_maxBody(maxBody) {}

protected:
    void incomingConnection(qintptr handle) override;

private:
    qint64 m_maxBody;
};

class GalleryServer {
public:
    GalleryServer(GalleryStore& store, GalleryServerOptions options);
    ~GalleryServer();
    // Starts listening; the port bound (the one asked for, or a free one for 0), 0
    // on failure with `error` set.
    quint16 listen(QString* error);

private:
    void addRoutes();

    GalleryStore& m_store;
    GalleryServerOptions m_options;
    QHttpServer m_http;
    BodyLimitTcpServer* m_tcp = nullptr;
};

} // namespace lino
