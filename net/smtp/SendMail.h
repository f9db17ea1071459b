#pragma once

// SendMail: the program's own SMTP client. Given a server, a sender, recipients, a
// subject, a letter and attachments, it connects, runs the SMTP dialogue (SmtpDialogue),
// writes the MIME message as the socket takes it, and reports progress, errors and the
// end through its events. Everything runs on the thread that owns it, driven by the
// socket's signals; nothing blocks.
//
// Beyond the classic dialogue: with a user name set in Login, the client greets with
// EHLO, encrypts the link with STARTTLS and signs in (AUTH PLAIN or LOGIN); a server
// without STARTTLS is refused rather than given the password in the clear, and a
// certificate that does not verify ends the send with its errors. A server that stops
// answering ends the send after TimeoutReply seconds.

#include "SmtpDialogue.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslError>
#include <QTimer>

class QHostInfo;
class QSslSocket;

namespace lino {

class SendMail : public QObject {
    Q_OBJECT
public:
    explicit SendMail(QObject* parent = nullptr);
    ~SendMail() override;

    // Host name or address; an empty value leaves the previous host in place.
    QString SMTP_Server() const { return m_server; }
    void SetSMTP_Server(const QString& server);

    QString FROM_Name, FROM_Address;
    QString TO_Name, TO_Address;
    QString Subject;
    quint16 SMTP_Port = 25;

    // Setting Send_Mail starts a send and returns at once; Cancel_SendMail aborts.
    void SetAction(TMailAction action);
    TMailAction Action() const { return m_action; }

    std::function<void(SendMail* sender, int kind, const QString& text)> OnMailInfo;
    std::function<void(SendMail* sender, int code, const QString& text)> OnMailError;
    std::function<void(SendMail* sender)> OnDone;
    // Optional source of raw body text, asked until it gives an empty text.
    std::function<QByteArray(SendMail* sender)> OnFeedData;

    QStringList MailText;
    // Further recipients: each an address, optionally followed by "|" and a name.
    QStringList Listcc, ListBcc, ListTo;
    // Extra header lines: a name, ": " and a value.
    QStringList Headers;

    bool KeepConnectionOpen = false;
    // Seconds allowed for connecting, for the host lookup and for each answer of the
    // server (and the close after QUIT); 0 means no limit.
    int TimeoutConnect = 0;
    int TimeoutArp = 0;
    int TimeoutReply = 60;

    // Sign-in; with an empty user the dialogue is the classic HELO exchange.
    SmtpLogin Login;
    // Certificates trusted besides the system's (a server with its own authority).
    QList<QSslCertificate> CaCertificates;

    static QString Version() { return QStringLiteral("SendMail 1.3.9"); }

    // The attachment paths, one per description.
    QStringList Attachments() const;
    // Copies the description into the next free slot (at most 256; beyond that the
    // call does nothing) and appends its path to Attachments.
    void AddAttachment(const TMailAttachment& attachment);
    void ClearAttachments();

    bool Busy() const { return m_busy; }
    // After the end of a send: whether the server accepted the mail, and the last error.
    bool FinishedSuccessfully() const { return m_finished; }
    int LastError() const { return m_lastError; }
    QString LastErrorText() const { return m_lastErrorText; }
    // Whether a connection is open (kept open, or a send running).
    bool Connected() const;

    static constexpr int MaxAttachments = 256;

private:
    void start();
    void lookedUp(const QHostInfo& info);
    void connectTo(const QHostAddress& address);
    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void onSocketError();
    void onSslErrors(const QList<QSslError>& errors);
    void startTls();
    void flush();
    void tick();
    void replyTimedOut();
    void armReplyTimer();
    void raiseInfo(int kind, const QString& text = {});
    void raiseError(int code, const QString& text);
    void abortSend(int code);
    void closeSocket();
    void signalEnd();

    QString m_server;
    TMailAction m_action = TMailAction::None;
    std::vector<TMailAttachment> m_attachments;

    QSslSocket* m_socket = nullptr;
    std::unique_ptr<SmtpDialogue> m_dialogue;
    QString m_verifyName;
    int m_lookupId = -1;
    QTimer m_tick;
    int m_countdown = 0;
    QTimer m_replyTimer;
    bool m_busy = false;
    bool m_aborted = false;
    bool m_finished = false;
    bool m_endPending = false;
    bool m_certificateFailed = false;
    int m_lastError = 0;
    QString m_lastErrorText;
};

// The text of a classic error code.
QString MailErrorText(int code);

} // namespace lino
