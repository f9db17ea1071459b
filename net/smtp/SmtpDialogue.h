#pragma once

// The SMTP dialogue and the message writer, free of sockets: the client hands in the
// bytes it received and takes out the bytes to send, so that tests can drive the whole
// exchange line by line.

#include "MailEncoding.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace lino {

enum class TMailAction { None, Send_Mail, Cancel_SendMail };

// One attachment as the client announces it. Lengths follow the fixed record the
// client has always used (255, 80, 30, 255, 255 characters).
struct TMailAttachment {
    QString FileName;    // name announced; empty: the file name of PathName
    quint8 Encoding = 0; // 0 automatic, 1 base64, 2 quoted-printable, 3 plain text, 4 uuencode
    QString ContentType; // empty: "application/octet-stream"
    QString Disposition; // empty: "attachment"
    QString Description; // empty: no description header
    QString PathName;    // the file to send
};

// OnMailInfo kinds.
enum MailInfoKind : int {
    InfoConnected = 0,          // the server's address
    InfoReply = 1,              // a reply line
    InfoWriting = 2,            // data about to be written
    InfoServerClosed = 3,       //
    InfoAccepted = 4,           // the server accepted the mail
    InfoAttachment = 5,         // an attachment begins: its path
    InfoBase64Size = 6,         // byte count of a base64 attachment
    InfoBase64Progress = 7,     // bytes encoded so far
    InfoRecipientRefused = 8,   // the address
    InfoRecipientWritten = 9,   // the address
    InfoTextSize = 10,          // length of the letter
    InfoTextProgress = 11,      // bytes of the letter written so far
    InfoAttachmentSkipped = 12, // an unreadable attachment: its path
    InfoBusy = 13,              // a send was requested while one runs
    InfoLookupDone = 14,        // the address found
    InfoLookupStarts = 15,      // the host name
    InfoEncrypted = 16,         // the link is encrypted (after STARTTLS)
};

// OnMailError codes and their texts.
enum MailErrorCode : int {
    ErrorSocketLibrary = 1,
    ErrorNetworkDown = 2,
    ErrorInvalidAddress = 3,
    ErrorInternal = 4,
    ErrorGeneral = 5,
    ErrorAborted = 6,
    ErrorReset = 7,
    ErrorTimeout = 8,
    ErrorOutOfSockets = 9,
    ErrorUnreachable = 10,
    ErrorAddressNotAvailable = 11,
    ErrorRefused = 12,
    ErrorUnexpectedResponse = 13,
    ErrorCancelled = 14, // recorded, never raised
    ErrorUnknown = 15,
    ErrorResolution = 16,
    ErrorDisconnected = 17,
    ErrorNoRecipient = 18,
    ErrorHostUnreachable = 19,
    // Beyond the classic codes: the encrypted link and the sign-in.
    ErrorNoEncryption = 20,
    ErrorCertificate = 21,
    ErrorEncryption = 22,
    ErrorNoAnswer = 23,
};

// The multipart boundary of every message.
inline constexpr const char* MailBoundary = "==============ghyurgtfy573======___";

// What the message writer needs: sender, recipients as they appear in the headers
// ("address|name" entries; ListBcc appears nowhere), the letter, extra headers and
// the attachments.
struct MailMessage {
    QString FromName, FromAddress;
    QStringList To, Cc;
    QString Subject;
    QStringList MailText;
    QStringList Headers;
    std::vector<TMailAttachment> Attachments;
    // Optional source of raw body text, called until it gives an empty text.
    std::function<QByteArray()> FeedData;
    // The "Date:" header; empty: none.
    QString Date;
};

using MailInfoHandler = std::function<void(int kind, const QString& text)>;

// Writes the message block by block (headers, fed data, the letter, each attachment,
// the closing boundary), raising the progress information as it goes. The bytes are
// the message before SMTP transparency.
class MessageWriter {
public:
    MessageWriter(MailMessage message, MailInfoHandler info);
    ~MessageWriter();
    MessageWriter(const MessageWriter&) = delete;
    MessageWriter& operator=(const MessageWriter&) = delete;

    // The next block, or an empty array when the message is complete.
    QByteArray next();
    bool done() const { return m_stage == Stage::Done; }

    // The whole message at once (tests, tools).
    static QByteArray Compose(const MailMessage& message, MailInfoHandler info = {});

private:
    enum class Stage { Headers, Feed, Text, AttachmentStart, AttachmentBody, Closing, Done };
    QByteArray headers();
    bool startAttachment(QByteArray& out);
    bool attachmentBlock(QByteArray& out); // false when the attachment is complete
    void info(int kind, const QString& text) const;

    MailMessage m_msg;
    MailInfoHandler m_info;
    Stage m_stage = Stage::Headers;
    bool m_textQp = false;
    QByteArray m_text;
    qsizetype m_textPos = 0;
    size_t m_attachment = 0;
    std::unique_ptr<QFile> m_file;
    qint64 m_done = 0;
    QByteArray m_carry;           // plain text: the unfinished last line of a block
    bool m_lastLineEnded = false; // plain text: the file ends with a line break
    QuotedPrintableEncoder m_qpText, m_qpAttachment;
};

// A recipient entry, "address" or "address|name": the address made safe for a command
// or header (AddressSafe), and the name as given.
struct MailEntry {
    QString address, name;
};
MailEntry SplitMailEntry(const QString& entry);

// Doubles a "." at the start of every line (SMTP transparency) across blocks.
class DotStuffer {
public:
    QByteArray apply(const QByteArray& bytes);
    void reset() { m_lineStart = true; }

private:
    bool m_lineStart = true;
};

// Sign-in data; with an empty user the dialogue is the classic HELO exchange.
struct SmtpLogin {
    QString User, Password;
};

class SmtpDialogue {
public:
    struct Events {
        MailInfoHandler info;
        // The dialogue failed: the send must be aborted.
        std::function<void(int code, const QString& text)> error;
        // The server agreed to STARTTLS: encrypt the link, then call tlsEstablished().
        std::function<void()> startTls;
        // The mail was accepted and the connection stays open (KeepConnectionOpen).
        std::function<void()> finished;
    };

    // `recipients`: the envelope addresses, the main recipient first.
    SmtpDialogue(MailMessage message, QStringList recipients, QString localHost, SmtpLogin login,
                 bool keepConnectionOpen, Events events);
    ~SmtpDialogue();

    // The connection is made: the greeting is awaited (state 0).
    void connected();
    // A connection kept open from the previous mail: "MAIL FROM" is written at once.
    void resume();
    // Bytes received from the server.
    void receive(const QByteArray& bytes);
    void tlsEstablished();
    // The send was cancelled or failed: everything still arriving is ignored.
    void abort() { m_aborted = true; }

    // The bytes to send now, at most about `limit` of them (the message is produced
    // as the socket takes it). Empty when there is nothing to send.
    QByteArray takeOutput(qsizetype limit = 64 * 1024);

    int state() const { return m_state; }
    bool accepted() const { return m_accepted; }
    bool aborted() const { return m_aborted; }
    bool quitSent() const { return m_quitSent; }
    bool encrypted() const { return m_tls; }
    // Whether the dialogue waits for the server (a reply, or the close after QUIT).
    bool waitingForServer() const { return !m_aborted && m_state != StateWaitTls && !m_finishedOpen; }

    enum : int {
        StateGreeting = 0,
        StateMailFrom = 1,
        StateFirstRcpt = 2,
        StateRcpt = 3,
        StateData = 5,
        StateAccepted = 6,
        StateQuit = 7,
        StateEhlo = 10,
        StateStartTls = 11,
        StateWaitTls = 12,
        StateAuthPlain = 13,
        StateAuthLoginUser = 14,
        StateAuthLoginPassword = 15,
        StateAuthDone = 16,
    };

private:
    void handleLine(const QByteArray& line);
    void handleFinal();
    void afterEhlo();
    void writeLine(const QByteArray& line, const QString& shown = {});
    void writeMailFrom();
    void writeRcpt(const QString& address);
    void fail(int code, const QString& text);

    MailMessage m_message;
    QStringList m_recipients;
    qsizetype m_nextRecipient = 0;
    QString m_localHost;
    SmtpLogin m_login;
    bool m_keepOpen = false;
    Events m_events;

    int m_state = StateGreeting;
    QByteArray m_buffer;
    QByteArray m_out;
    std::unique_ptr<MessageWriter> m_writer;
    DotStuffer m_stuffer;
    bool m_inLine = false;
    bool m_accepted = false;
    bool m_aborted = false;
    bool m_quitSent = false;
    bool m_finishedOpen = false;
    bool m_tls = false;
    bool m_offersStartTls = false;
    QStringList m_authMechanisms;
};

} // namespace lino
