/*
 * Runs a single asynchronous SMTP send over a QSslSocket, with the protocol itself delegated to
 * SmtpDialogue. start() gathers recipients, builds the message and either reuses a kept-open
 * connection or resolves and connects. After that, socket signals drive the dialogue: received
 * data goes to receive(), and flush() moves takeOutput() into the socket. Two timers bound the
 * wait: m_tick counts down whole seconds for the lookup and the connect, and m_replyTimer limits
 * each wait for an answer. Every handler checks m_busy and m_aborted. Every end, whether normal or
 * an error through raiseError and abortSend, goes through signalEnd, which reports OnDone once
 * from the event loop.
 */
#include "SendMail.h"

#include "MailEncoding.h"

#include <QDateTime>
#include <QHostInfo>
#include <QSslConfiguration>
#include <QSslSocket>

namespace lino {

namespace {

// Bytes the socket may hold unsent before the writer waits for it.
constexpr qint64 kWriteAhead = 256 * 1024;

} // namespace

// Codes without a case here, such as ErrorCancelled, ErrorEncryption and ErrorCertificate, give
// "Unknown Error".
QString MailErrorText(int code) {
    switch (code) {
    case ErrorSocketLibrary:
        return QStringLiteral("Winsock not initialized");
    case ErrorNetworkDown:
        return QStringLiteral("Network down");
    case ErrorInvalidAddress:
        return QStringLiteral("Invalid address specified");
    case ErrorInternal:
        return QStringLiteral("Unexpected internal error in component");
    case ErrorGeneral:
        return QStringLiteral("General Winsock Error");
    case ErrorAborted:
        return QStringLiteral("Connection aborted due to timeout or other failure");
    case ErrorReset:
        return QStringLiteral("Connection reset by remote side");
    case ErrorTimeout:
        return QStringLiteral("Connection timed out");
    case ErrorOutOfSockets:
        return QStringLiteral("Out of sockets");
    case ErrorUnreachable:
        return QStringLiteral("Network unreachable");
    case ErrorAddressNotAvailable:
        return QStringLiteral("Address not available");
    case ErrorRefused:
        return QStringLiteral("Connection Refused");
    case ErrorUnexpectedResponse:
        return QStringLiteral("Unexpected response: ");
    case ErrorResolution:
        return QStringLiteral("Address resolution error");
    case ErrorDisconnected:
        return QStringLiteral("Prematurely Disconnected");
    case ErrorNoRecipient:
        return QStringLiteral("Mail Destination Error");
    case ErrorHostUnreachable:
        return QStringLiteral("Host Unreachable");
    case ErrorNoAnswer:
        return QStringLiteral("The server stopped answering");
    default:
        return QStringLiteral("Unknown Error");
    }
}

SendMail::SendMail(QObject* parent) : QObject(parent) {
    // Ticks once a second, decrementing m_countdown for the lookup and connect limits.
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &SendMail::tick);
    m_replyTimer.setSingleShot(true);
    connect(&m_replyTimer, &QTimer::timeout, this, &SendMail::replyTimedOut);
}

SendMail::~SendMail() {
    // Aborting a pending lookup means lookedUp is never delivered to this object after it is
    // destroyed.
    if (m_lookupId >= 0)
        QHostInfo::abortHostLookup(m_lookupId);
    closeSocket();
}

void SendMail::SetSMTP_Server(const QString& server) {
    // A value that is blank after trimming is ignored, so the previous host stays.
    if (!server.trimmed().isEmpty())
        m_server = server.trimmed();
}

QStringList SendMail::Attachments() const {
    QStringList paths;
    for (const TMailAttachment& a : m_attachments)
        paths << a.PathName;
    return paths;
}

void SendMail::AddAttachment(const TMailAttachment& attachment) {
    // Attachments beyond MaxAttachments are dropped silently.
    if (m_attachments.size() >= MaxAttachments)
        return;
    // The fixed record's lengths.
    TMailAttachment a = attachment;
    a.FileName.truncate(255);
    a.ContentType.truncate(80);
    a.Disposition.truncate(30);
    a.Description.truncate(255);
    a.PathName.truncate(255);
    m_attachments.push_back(a);
}

void SendMail::ClearAttachments() {
    m_attachments.clear();
}

bool SendMail::Connected() const {
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void SendMail::SetAction(TMailAction action) {
    m_action = action;
    // The action is stored even when start() refuses because a send is already running. A cancel
    // acts only on a running, not yet aborted send.
    if (action == TMailAction::Send_Mail)
        start();
    else if (action == TMailAction::Cancel_SendMail && m_busy && !m_aborted)
        abortSend(ErrorCancelled);
}

void SendMail::raiseInfo(int kind, const QString& text) {
    if (OnMailInfo)
        OnMailInfo(this, kind, text);
}

void SendMail::raiseError(int code, const QString& text) {
    // Once a send has aborted or ended, further errors are dropped, so one failure is reported
    // only once. OnMailError runs before the abort, so the handler still sees Busy() true.
    if (m_aborted || !m_busy)
        return;
    m_lastErrorText = text;
    if (OnMailError)
        OnMailError(this, code, text);
    abortSend(code);
}

void SendMail::start() {
    if (m_busy) {
        raiseInfo(InfoBusy);
        return;
    }
    // Resets the results of the previous send; m_busy is set first, so raiseError below can report
    // a missing recipient.
    m_aborted = false;
    m_busy = true;
    m_finished = false;
    m_lastError = 0;
    m_lastErrorText.clear();
    m_certificateFailed = false;

    // The main recipient: TO_Address (entered at the top of ListTo), else the first
    // entry of ListTo, Listcc or ListBcc; the rest follow in that order.
    int usedTo = 0, usedCc = 0, usedBcc = 0;
    QString main;
    if (!TO_Address.trimmed().isEmpty()) {
        // TO_Address is written into ListTo itself, so message.To and later sends see it as its
        // first entry.
        ListTo.prepend(TO_Address + QLatin1Char('|') + TO_Name);
        main = ListTo.first();
        usedTo = 1;
    } else if (!ListTo.isEmpty()) {
        main = ListTo.first();
        usedTo = 1;
    } else if (!Listcc.isEmpty()) {
        main = Listcc.first();
        usedCc = 1;
    } else if (!ListBcc.isEmpty()) {
        main = ListBcc.first();
        usedBcc = 1;
    }
    QStringList recipients;
    // Entries whose address part is empty are skipped, and names are never part of the envelope
    // recipients.
    auto add = [&recipients](const QString& entry) {
        const QString address = SplitMailEntry(entry).address;
        if (!address.isEmpty())
            recipients << address;
    };
    if (!main.isEmpty())
        add(main);
    // Skips the entry already taken as main. For example, with To empty, Listcc = [a, b] and
    // ListBcc = [c], main is a, usedCc is 1, and the recipients are a, b, c.
    for (const auto& [list, used] : {std::pair{&ListTo, usedTo}, {&Listcc, usedCc}, {&ListBcc, usedBcc}})
        for (qsizetype i = used; i < list->size(); ++i)
            add(list->at(i));
    // With no recipient, raiseError aborts at once; signalEnd still delivers OnDone, and
    // FinishedSuccessfully is false.
    if (recipients.isEmpty()) {
        raiseError(ErrorNoRecipient, MailErrorText(ErrorNoRecipient));
        return;
    }

    MailMessage message;
    message.FromName = FROM_Name;
    message.FromAddress = FROM_Address;
    message.To = ListTo;
    message.Cc = Listcc;
    message.Subject = Subject;
    message.MailText = MailText;
    message.Headers = Headers;
    message.Attachments = m_attachments;
    message.Date = QDateTime::currentDateTime().toString(Qt::RFC2822Date);
    if (OnFeedData)
        message.FeedData = [this] { return OnFeedData(this); };

    SmtpDialogue::Events events;
    events.info = [this](int kind, const QString& text) { raiseInfo(kind, text); };
    events.error = [this](int code, const QString& text) { raiseError(code, text); };
    events.startTls = [this] { startTls(); };
    events.finished = [this] {
        m_replyTimer.stop();
        signalEnd();
    };
    // Evaluated before m_dialogue is replaced, because it asks the previous dialogue whether it
    // was accepted. Reuse needs an open socket, an accepted last send and KeepConnectionOpen.
    const bool resume = m_dialogue && Connected() && m_dialogue->accepted() && KeepConnectionOpen;
    m_dialogue = std::make_unique<SmtpDialogue>(std::move(message), recipients, QHostInfo::localHostName(),
                                                Login, KeepConnectionOpen, std::move(events));
    if (resume) {
        m_dialogue->resume();
        armReplyTimer();
        flush();
        return;
    }
    // Drops any previous socket, including one kept open, before a fresh connection is made.
    closeSocket();

    m_socket = new QSslSocket(this);
    connect(m_socket, &QAbstractSocket::connected, this, &SendMail::onConnected);
    connect(m_socket, &QIODevice::readyRead, this, &SendMail::onReadyRead);
    // Each chunk the socket sends rearms the reply limit and pulls more output, which is how the
    // body keeps flowing under the kWriteAhead cap.
    connect(m_socket, &QIODevice::bytesWritten, this, [this] {
        armReplyTimer();
        flush();
    });
    connect(m_socket, &QAbstractSocket::disconnected, this, &SendMail::onDisconnected);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &SendMail::onSocketError);
    connect(m_socket, &QSslSocket::sslErrors, this, &SendMail::onSslErrors);
    connect(m_socket, &QSslSocket::encrypted, this, [this] {
        if (m_dialogue && !m_aborted) {
            m_dialogue->tlsEstablished();
            armReplyTimer();
            flush();
        }
    });

    // An address is used as it is; a name is looked up first.
    QHostAddress address;
    // A literal address skips the lookup. In both cases, the certificate is checked against
    // m_server as typed.
    if (address.setAddress(m_server)) {
        m_verifyName = m_server;
        connectTo(address);
        return;
    }
    m_verifyName = m_server;
    raiseInfo(InfoLookupStarts, m_server);
    // A TimeoutArp of 0 leaves the tick stopped, so the lookup has no limit.
    m_countdown = TimeoutArp;
    if (m_countdown > 0)
        m_tick.start();
    // The id is kept so that lookedUp can ignore results from a lookup that has been superseded or
    // aborted.
    m_lookupId = QHostInfo::lookupHost(m_server, this, &SendMail::lookedUp);
}

void SendMail::lookedUp(const QHostInfo& info) {
    // Stale results are dropped before any state changes.
    if (info.lookupId() != m_lookupId)
        return;
    m_lookupId = -1;
    m_tick.stop();
    if (m_aborted || !m_busy)
        return;
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        raiseError(ErrorResolution, MailErrorText(ErrorResolution));
        return;
    }
    // The first IPv4 address, as the classic client connects; another when none.
    QHostAddress found = info.addresses().first();
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            found = a;
            break;
        }
    raiseInfo(InfoLookupDone, found.toString());
    connectTo(found);
}

void SendMail::connectTo(const QHostAddress& address) {
    // Replaces any lookup countdown with the connect limit, which starts from its full value.
    m_countdown = TimeoutConnect;
    if (m_countdown > 0)
        m_tick.start();
    m_socket->connectToHost(address, SMTP_Port);
}

// For example, with TimeoutConnect set to 3, the third tick brings the countdown to 0 and ends the
// send with ErrorTimeout.
void SendMail::tick() {
    if (m_countdown <= 0) {
        m_tick.stop();
        return;
    }
    if (--m_countdown == 0) {
        m_tick.stop();
        raiseError(ErrorTimeout, MailErrorText(ErrorTimeout));
    }
}

void SendMail::onConnected() {
    // The connect countdown ends here, and from now on only the reply timer bounds waiting.
    m_tick.stop();
    m_countdown = 0;
    if (m_aborted || !m_dialogue)
        return;
    raiseInfo(InfoConnected, m_socket->peerAddress().toString());
    m_dialogue->connected();
    armReplyTimer();
}

void SendMail::onReadyRead() {
    if (!m_socket)
        return;
    // The data is read before the checks, so the socket buffer is drained even when the data is
    // ignored, for example on an idle kept-open connection.
    const QByteArray data = m_socket->readAll();
    if (m_aborted || !m_dialogue || !m_busy)
        return; // after an abort (or between sends) arriving data is ignored
    armReplyTimer();
    m_dialogue->receive(data);
    flush();
}

void SendMail::flush() {
    while (m_socket && m_dialogue && !m_aborted && m_socket->bytesToWrite() < kWriteAhead) {
        const QByteArray out = m_dialogue->takeOutput();
        if (out.isEmpty())
            break;
        // A short write is treated as an internal error and ends the send.
        if (m_socket->write(out) != out.size()) {
            raiseError(ErrorInternal, MailErrorText(ErrorInternal));
            return;
        }
    }
}

void SendMail::armReplyTimer() {
    // The timer runs only while the dialogue waits for the server; while the client is still
    // sending, it is stopped.
    if (TimeoutReply > 0 && m_busy && !m_aborted && m_dialogue && m_dialogue->waitingForServer())
        m_replyTimer.start(TimeoutReply * 1000);
    else
        m_replyTimer.stop();
}

void SendMail::replyTimedOut() {
    if (!m_busy || m_aborted || !m_dialogue)
        return;
    // After QUIT, the timeout is not an error. signalEnd then sets FinishedSuccessfully from
    // accepted().
    if (m_dialogue->quitSent()) {
        // The mail was accepted; a server that keeps the line open after QUIT is left.
        closeSocket();
        signalEnd();
        return;
    }
    raiseError(ErrorNoAnswer, MailErrorText(ErrorNoAnswer));
}

void SendMail::onDisconnected() {
    // A close on an idle kept-open connection, or after an abort, only releases the socket.
    if (!m_busy || m_aborted) {
        closeSocket();
        return;
    }
    raiseInfo(InfoServerClosed);
    // A close before the server accepted the mail is an error, and a close after acceptance is a
    // normal end.
    if (!m_dialogue || !m_dialogue->accepted()) {
        raiseError(ErrorDisconnected, MailErrorText(ErrorDisconnected));
        return;
    }
    closeSocket();
    signalEnd();
}

void SendMail::onSocketError() {
    if (!m_socket || !m_busy || m_aborted)
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    const QString detail = m_socket->errorString();
    int code = ErrorUnknown;
    switch (error) {
    case QAbstractSocket::RemoteHostClosedError:
        // The close itself is handled when the socket reports it.
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            onDisconnected();
        return;
    case QAbstractSocket::ConnectionRefusedError:
        code = ErrorRefused;
        break;
    case QAbstractSocket::HostNotFoundError:
        code = ErrorResolution;
        break;
    case QAbstractSocket::SocketAccessError:
        code = ErrorInvalidAddress;
        break;
    case QAbstractSocket::SocketResourceError:
        code = ErrorOutOfSockets;
        break;
    case QAbstractSocket::SocketTimeoutError:
        raiseError(ErrorTimeout, QStringLiteral("timeout"));
        return;
    case QAbstractSocket::NetworkError:
        // Qt reports both unreachable cases as NetworkError, so the error text decides between
        // them; any other network text counts as network down.
        code = detail.contains(QLatin1String("Host unreachable"), Qt::CaseInsensitive) ? ErrorHostUnreachable
               : detail.contains(QLatin1String("Network unreachable"), Qt::CaseInsensitive)
                   ? ErrorUnreachable
                   : ErrorNetworkDown;
        break;
    case QAbstractSocket::SocketAddressNotAvailableError:
        code = ErrorAddressNotAvailable;
        break;
    case QAbstractSocket::TemporaryError:
        code = ErrorGeneral;
        break;
    case QAbstractSocket::AddressInUseError:
    case QAbstractSocket::UnsupportedSocketOperationError:
    case QAbstractSocket::UnfinishedSocketOperationError:
    case QAbstractSocket::OperationError:
    case QAbstractSocket::DatagramTooLargeError:
        code = ErrorInternal;
        break;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        if (m_certificateFailed)
            return; // told already, with the certificate's errors
        raiseError(ErrorEncryption, QStringLiteral("Secure connection failed: ") + detail);
        return;
    default:
        code = ErrorUnknown;
        break;
    }
    raiseError(code, MailErrorText(code));
}

void SendMail::onSslErrors(const QList<QSslError>& errors) {
    // Never ignored: the send ends and the user is told why.
    QStringList texts;
    for (const QSslError& e : errors)
        texts << e.errorString();
    m_certificateFailed = true;
    raiseError(ErrorCertificate, QStringLiteral("Certificate error: ") + texts.join(QStringLiteral("; ")));
}

void SendMail::startTls() {
    // The encryption settings add CaCertificates to the socket's existing ones, and require peer
    // verification against m_verifyName.
    if (!m_socket || m_aborted)
        return;
    if (!QSslSocket::supportsSsl()) {
        raiseError(ErrorEncryption,
                   QStringLiteral("Secure connection failed: no TLS support on this system"));
        return;
    }
    QSslConfiguration config = m_socket->sslConfiguration();
    if (!CaCertificates.isEmpty())
        config.addCaCertificates(CaCertificates);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_socket->setSslConfiguration(config);
    m_socket->setPeerVerifyName(m_verifyName);
    m_replyTimer.stop();
    // The reply timer is restarted so that a handshake that stalls also ends the send after
    // TimeoutReply seconds.
    if (TimeoutReply > 0)
        m_replyTimer.start(TimeoutReply * 1000);
    m_socket->startClientEncryption();
}

void SendMail::abortSend(int code) {
    if (!m_busy || m_aborted)
        return;
    // m_aborted is set first, so errors and socket signals raised during the cleanup below are
    // ignored.
    m_aborted = true;
    m_lastError = code;
    if (m_dialogue)
        m_dialogue->abort();
    // The recipient lists are cleared only on an abort, so a later send does not reuse them.
    TO_Address.clear();
    ListTo.clear();
    Listcc.clear();
    ListBcc.clear();
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    m_tick.stop();
    m_countdown = 0;
    closeSocket();
    signalEnd();
}

void SendMail::closeSocket() {
    m_replyTimer.stop();
    if (!m_socket)
        return;
    // m_socket is cleared and its signals are disconnected before abort(), so the close cannot
    // re-enter onDisconnected. deleteLater is used because this may run inside one of the socket's
    // own signal handlers.
    QSslSocket* socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void SendMail::signalEnd() {
    // Several ends in one turn, such as QUIT being answered and the server closing, collapse into
    // a single OnDone.
    if (m_endPending)
        return;
    m_endPending = true;
    m_replyTimer.stop();
    // The end is told from the event loop, never from inside a handler of the socket.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // m_busy is cleared only here, so Busy() stays true until OnDone runs, and a start()
            // inside OnDone is accepted.
            m_endPending = false;
            m_finished = !m_aborted && m_dialogue && m_dialogue->accepted();
            m_busy = false;
            if (OnDone)
                OnDone(this);
        },
        Qt::QueuedConnection);
}

} // namespace lino
