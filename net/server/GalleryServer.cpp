#include "GalleryServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QTcpSocket>

namespace lino {

using namespace Qt::StringLiterals;

namespace {

// Follows the requests on one connection as their bytes arrive (before the HTTP
// server reads them): the header of each request is read for its Content-Length,
// its body counted off, so that a request too large is refused without reading it.
class BodyLimitGuard : public QObject {
public:
    BodyLimitGuard(QTcpSocket* socket, qint64 maxBody)
        : QObject(socket), m_socket(socket), m_maxBody(maxBody) {
        connect(socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
    }

private:
    void onReadyRead() {
        if (m_refused) {
            m_socket->readAll(); // nothing more reaches the HTTP server
            return;
        }
        QByteArray chunk = m_socket->peek(m_socket->bytesAvailable());
        while (!chunk.isEmpty()) {
            if (m_bodyLeft > 0) {
                const qint64 used = qMin<qint64>(m_bodyLeft, chunk.size());
                m_bodyLeft -= used;
                chunk.remove(0, used);
                continue;
            }
            m_head += chunk;
            chunk.clear();
            const qsizetype end = m_head.indexOf("\r\n\r\n");
            if (end < 0) {
                if (m_head.size() > 64 * 1024)
                    refuse(431, "error: the request header is too large\n");
                return;
            }
            const QByteArray head = m_head.left(end).toLower();
            chunk = m_head.mid(end + 4);
            m_head.clear();
            qint64 length = 0;
            for (const QByteArray& line : head.split('\n')) {
                const QByteArray l = line.trimmed();
                if (l.startsWith("content-length:"))
                    length = l.mid(15).trimmed().toLongLong();
                else if (l.startsWith("transfer-encoding:") && !l.contains("identity")) {
                    refuse(411, "error: a request body needs its length (Content-Length)\n");
                    return;
                }
            }
            if (length > m_maxBody || length < 0) {
                refuse(413, "error: the request is larger than the gallery accepts (" +
                                QByteArray::number(m_maxBody) + " bytes)\n");
                return;
            }
            m_bodyLeft = length;
        }
    }

    void refuse(int status, const QByteArray& text) {
        m_refused = true;
        m_socket->readAll();
        const QByteArray reason = status == 413   ? "Payload Too Large"
                                  : status == 411 ? "Length Required"
                                                  : "Request Header Fields Too Large";
        m_socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                        "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                        QByteArray::number(text.size()) + "\r\n\r\n" + text);
        m_socket->flush();
        m_socket->disconnectFromHost();
    }

    QTcpSocket* m_socket;
    qint64 m_maxBody;
    QByteArray m_head;
    qint64 m_bodyLeft = 0;
    bool m_refused = false;
};

QHttpServerResponse Reply(const StoreReply& r) {
    return QHttpServerResponse(r.mimeType, r.body, QHttpServerResponse::StatusCode(r.status));
}

} // namespace

void BodyLimitTcpServer::incomingConnection(qintptr handle) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    new BodyLimitGuard(socket, m_maxBody);
    addPendingConnection(socket);
}

GalleryServer::GalleryServer(GalleryStore& store, GalleryServerOptions options)
    : m_store(store), m_options(std::move(options)) {
    addRoutes();
}

GalleryServer::~GalleryServer() = default;

quint16 GalleryServer::listen(QString* error) {
    m_tcp = new BodyLimitTcpServer(m_options.maxBody, &m_http);
    if (!m_tcp->listen(m_options.address, m_options.port)) {
        *error = m_tcp->errorString();
        return 0;
    }
    m_http.bind(m_tcp);
    return m_tcp->serverPort();
}

void GalleryServer::addRoutes() {
    m_http.route(m_options.uploadPath, QHttpServerRequest::Method::Post,
                 [this](const QHttpServerRequest& request) {
                     if (request.body().size() > m_options.maxBody)
                         return QHttpServerResponse(QByteArray("text/plain"),
                                                    QByteArray("error: the request is too large\n"),
                                                    QHttpServerResponse::StatusCode::PayloadTooLarge);
                     return Reply(m_store.addWork(ParseUploadBody(request.body())));
                 });
    const QString files = m_options.basePath + u"<arg>"_s;
    m_http.route(files, QHttpServerRequest::Method::Get | QHttpServerRequest::Method::Head,
                 [this](const QString& name, const QHttpServerRequest& request) {
                     if (name == m_options.usersFileName)
                         return Reply(m_store.usersList());
                     if (name == m_options.worksFileName)
                         return Reply(m_store.worksList());
                     const QString password = QString::fromUtf8(
                         QByteArray::fromPercentEncoding(request.value(GalleryPasswordHeader)));
                     return Reply(m_store.fetch(name, password, m_options.workExt));
                 });
    m_http.setMissingHandler([](const QHttpServerRequest&, QHttpServerResponder&& responder) {
        responder.write(QByteArray("not found\n"), QByteArray("text/plain"),
                        QHttpServerResponder::StatusCode::NotFound);
    });
}

} // namespace lino
