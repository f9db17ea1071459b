/*
 * Builds a MIME message from a MailMessage and runs the SMTP exchange that carries it, with no
 * socket of its own: the caller hands in received bytes and takes out the bytes to send.
 * MessageWriter is a stage machine whose next() yields, in order, the headers, any fed data, the
 * letter (plain or quoted-printable), each attachment in its transfer encoding and the closing
 * boundary. SmtpDialogue splits received bytes into reply lines and, on each final reply, moves
 * one step through greeting, HELO or EHLO, STARTTLS, sign-in, MAIL FROM, RCPT and DATA, queueing
 * commands in m_out. Once DATA is answered it creates a writer, and takeOutput() pulls writer
 * blocks on demand, dot-stuffs them and adds the closing "." line, so the message is built only as
 * fast as the caller drains it.
 */
#include "SmtpDialogue.h"

#include "MailEncoding.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace lino {

namespace {

// Size of each letter block the Text stage hands out, so InfoTextProgress advances in steps of at
// most 2048 bytes.
constexpr qsizetype kTextBlock = 2048;
// A whole multiple of kBase64Line, so every full read splits into 57-byte slices; since 57 is a
// multiple of 3, only the file's last line can carry "=" padding.
constexpr qsizetype kBase64Block = 2280; // 40 lines of 57 bytes
constexpr qsizetype kBase64Line = 57;    // 76 characters
constexpr qsizetype kQpBlock = 2048;
// 45 bytes is the most one uuencoded line holds; 1800 = 40 × 45, so a full read splits into whole
// lines.
constexpr qsizetype kUuBlock = 1800; // 40 lines of 45 bytes
constexpr qsizetype kUuLine = 45;
constexpr qsizetype kPlainBlock = 2048;
// Longest line a plain-text part carries unchanged; a file with a longer line goes
// quoted-printable instead, so no line is ever cut.
constexpr qsizetype kLongestPlainLine = 253;
// writeLine keeps only the first 253 bytes of any command before adding CR LF.
constexpr qsizetype kLongestCommand = 253;

// Every header line and SMTP command goes through this, so all output uses CR LF line ends.
QByteArray Crlf(const QByteArray& line) {
    return line + "\r\n";
}

// A display name for an address header: encoded when it holds letters beyond ASCII,
// quoted when it holds characters that would split or end the address list.
QByteArray DisplayName(const QString& name) {
    // The name is trimmed before encoding, so surrounding blanks never reach the header.
    const QString safe = HeaderSafe(name).trimmed();
    const QByteArray word = EncodeHeaderWord(safe);
    // An encoded word is returned bare: mail readers do not decode an encoded word inside a quoted
    // string.
    if (word.startsWith("=?"))
        return word;
    // The address specials; an unquoted name such as "Doe, John" would otherwise split at the
    // comma into two addresses.
    static const QRegularExpression specials(QStringLiteral("[()<>\\[\\]:;@\\\\,.\"]"));
    if (!safe.contains(specials))
        return word;
    QByteArray quoted = word;
    // Backslashes are doubled before quotes are escaped, so the escapes added for quotes are not
    // doubled again: a"b becomes "a\"b".
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + quoted + '"';
}

// Entries without an address are dropped; a blank name gives the bare address. Joining with "," CR
// LF space folds the header so each address sits on its own continuation line; an empty result
// makes headers() leave the header out.
QByteArray AddressList(const QStringList& entries) {
    QList<QByteArray> items;
    for (const QString& e : entries) {
        const MailEntry entry = SplitMailEntry(e);
        if (entry.address.isEmpty())
            continue;
        const QByteArray address = entry.address.toUtf8();
        if (HeaderSafe(entry.name).trimmed().isEmpty())
            items << address;
        else
            items << DisplayName(entry.name) + " <" + address + '>';
    }
    return items.join(",\r\n ");
}

// A parameter value inside double quotes.
QByteArray QuotedParameter(const QString& value) {
    // Always quoted, so a name with spaces or semicolons stays one parameter value; escaping
    // follows the same order as DisplayName.
    QByteArray word = EncodeHeaderWord(HeaderSafe(value));
    word.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + word + '"';
}

// The letter with every line ended by CR LF, line breaks inside an entry included.
QString LetterText(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        QString l = line;
        // CR LF becomes LF first, then any lone CR becomes LF; in the other order "a\r\nb" would
        // yield two line breaks. Then every LF becomes CR LF: "a\r\nb\rc" ends as
        // "a\r\nb\r\nc\r\n".
        l.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        l.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        // Each entry ends with CR LF, so an empty list gives empty text and one empty entry gives
        // "\r\n".
        text += l + QStringLiteral("\r\n");
    }
    return text;
}

bool HasNonAscii(const QString& text) {
    // Works on UTF-16 units; any unit above 127, surrogate halves included, counts.
    for (const QChar c : text)
        if (c.unicode() > 127)
            return true;
    return false;
}

// How an attachment can travel: base64 for binary bytes (any byte of 127 and above,
// or a control character other than tab, CR, LF and form feed), quoted-printable for
// text with a line too long for a plain part, else plain text.
int ScanEncoding(QFile& file) {
    // Returns the Encoding codes of TMailAttachment: 1 base64, 2 quoted-printable, 3 plain.
    // lineLength survives between 64 KiB reads, so a line spanning two reads is measured whole.
    // The scan stops at the first binary byte and leaves the file position wherever it ended; an
    // empty file gives 3.
    bool longLine = false;
    qsizetype lineLength = 0;
    while (!file.atEnd()) {
        const QByteArray block = file.read(64 * 1024);
        if (block.isEmpty())
            break;
        for (const char c : block) {
            const auto b = static_cast<unsigned char>(c);
            // Byte 127 (DEL) counts as binary along with every byte above it.
            if (b >= 127 || (b < 32 && b != '\t' && b != '\r' && b != '\n' && b != '\f'))
                return 1;
            // CR and LF each reset the count, so CR LF and bare CR or LF all end a line; a run of
            // 254 bytes without one sets longLine.
            if (b == '\n' || b == '\r')
                lineLength = 0;
            else if (++lineLength > kLongestPlainLine)
                longLine = true;
        }
    }
    return longLine ? 2 : 3;
}

} // namespace

// Only the first "|" splits: "a@b|Ann|x" gives address "a@b" and name "Ann|x". The name is not
// trimmed here; callers trim it.
MailEntry SplitMailEntry(const QString& entry) {
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {AddressSafe(entry.trimmed()), {}};
    return {AddressSafe(entry.left(bar).trimmed()), entry.mid(bar + 1)};
}

// ---------------------------------------------------------------------------------------------
// MessageWriter

MessageWriter::MessageWriter(MailMessage message, MailInfoHandler info)
    : m_msg(std::move(message)), m_info(std::move(info)) {
    const QString text = LetterText(m_msg.MailText);
    // m_text holds the letter as UTF-8 with CR LF line ends, the form both headers() and the Text
    // stage use.
    m_text = text.toUtf8();
    // A line longer than SMTP carries (998 characters) goes quoted-printable too, so
    // that no server breaks or refuses it.
    bool longLine = false;
    // LetterText ends every line with CR LF, so each line is found and checked; the loop stops at
    // the first long one. The length is in UTF-8 bytes, so 400 three-byte characters count as
    // 1200.
    for (qsizetype start = 0, end; !longLine && (end = m_text.indexOf("\r\n", start)) >= 0; start = end + 2)
        longLine = end - start > 998;
    // m_textQp is read by both headers() and the Text stage, so the declared and the actual
    // encoding of the letter agree.
    m_textQp = longLine || NeedsQuotedPrintable(text);
}

MessageWriter::~MessageWriter() = default;

void MessageWriter::info(int kind, const QString& text) const {
    // A message without a handler simply reports nothing.
    if (m_info)
        m_info(kind, text);
}

QByteArray MessageWriter::headers() {
    // Multipart depends only on the attachment list, so a message whose attachments are all
    // skipped as unreadable is still multipart with a closing boundary.
    const bool multipart = !m_msg.Attachments.empty();
    // Judged on the whole letter: pure ASCII text is labelled us-ascii, anything else utf-8.
    const QByteArray charset = HasNonAscii(QString::fromUtf8(m_text)) ? "utf-8" : "us-ascii";
    QByteArray out;
    const QByteArray from = AddressSafe(m_msg.FromAddress).toUtf8();
    // A sender without a display name still gets angle brackets.
    if (HeaderSafe(m_msg.FromName).trimmed().isEmpty())
        out += Crlf("From: <" + from + '>');
    else
        out += Crlf("From: " + DisplayName(m_msg.FromName) + " <" + from + '>');
    if (const QByteArray to = AddressList(m_msg.To); !to.isEmpty())
        out += Crlf("To: " + to);
    if (const QByteArray cc = AddressList(m_msg.Cc); !cc.isEmpty())
        out += Crlf("cc: " + cc);
    if (const QString subject = HeaderSafe(m_msg.Subject); !subject.isEmpty())
        out += Crlf("Subject: " + EncodeHeaderWord(subject) + "  ");
    if (!m_msg.Date.isEmpty())
        out += Crlf("Date: " + HeaderSafe(m_msg.Date).toLatin1());
    out += Crlf("Mime-Version: 1.0");
    // A single-part message describes the letter in the main headers; with attachments the letter
    // gets its own part header after the blank line.
    if (multipart) {
        out += Crlf(QByteArray("Content-Type: multipart/mixed; boundary=\"") + MailBoundary + '"');
    } else {
        out += Crlf("Content-Type: text/plain; charset=\"" + charset + '"');
        if (m_textQp)
            out += Crlf("Content-Transfer-Encoding: quoted-printable");
    }
    for (const QString& header : m_msg.Headers) {
        const QString line = HeaderSafe(header);
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        // A colon at index 0 means an empty name, and -1 means no ": " at all; both lines are
        // dropped.
        if (colon <= 0) {
            // A line that is no header would end the header block or be taken as the
            // continuation of the header before: only a well-formed name passes.
            continue;
        }
        const QString name = line.left(colon);
        // Printable ASCII 33–126 without the colon (58): "X-Tag: v" passes, "X Tag: v" fails on
        // the space.
        static const QRegularExpression fieldName(QStringLiteral("^[!-9;-~]+$"));
        if (!fieldName.match(name).hasMatch())
            continue;
        out += Crlf(name.toLatin1() + ": " + EncodeHeaderWord(line.mid(colon + 2)) + "  ");
    }
    // The blank line that ends the header block.
    out += "\r\n";
    // With attachments but an empty letter no text part is written; the Text stage then gives only
    // its closing CR LF.
    if (multipart && !m_text.isEmpty()) {
        out += Crlf(QByteArray("--") + MailBoundary);
        out += Crlf("Content-Type: text/plain; charset=\"" + charset + '"');
        if (m_textQp)
            out += Crlf("Content-Transfer-Encoding: quoted-printable");
        out += "\r\n";
    }
    return out;
}

QByteArray MessageWriter::next() {
    // Stages with nothing to give move on with continue rather than returning an empty block; Done
    // returns empty on every later call.
    for (;;) {
        switch (m_stage) {
        case Stage::Headers:
            m_stage = Stage::Feed;
            return headers();
        case Stage::Feed:
            // FeedData is called until it yields an empty array; each chunk goes out unencoded,
            // and a missing FeedData passes straight to the letter.
            if (m_msg.FeedData) {
                const QByteArray data = m_msg.FeedData();
                if (!data.isEmpty()) {
                    m_done += data.size();
                    info(InfoTextProgress, QString::number(m_done));
                    return data;
                }
            }
            m_stage = Stage::Text;
            // Counters restart so InfoTextProgress counts letter bytes from zero; m_qpText starts
            // fresh for the letter.
            m_done = 0;
            m_textPos = 0;
            m_qpText.reset();
            info(InfoTextSize, QString::number(m_text.size()));
            continue;
        case Stage::Text: {
            if (m_textPos >= m_text.size()) {
                // One more CR LF after the letter: the line break before a boundary belongs to the
                // boundary, so the letter's own last break survives.
                m_stage = Stage::AttachmentStart;
                return "\r\n";
            }
            const QByteArray block = m_text.mid(m_textPos, kTextBlock);
            m_textPos += block.size();
            info(InfoTextProgress, QString::number(m_textPos));
            // The whole letter goes through one encoder object, fed block after block.
            return m_textQp ? m_qpText.encode(block) : block;
        }
        case Stage::AttachmentStart: {
            if (m_attachment >= m_msg.Attachments.size()) {
                // A single-part message has no boundary to close, so it ends at once.
                m_stage = m_msg.Attachments.empty() ? Stage::Done : Stage::Closing;
                continue;
            }
            QByteArray out;
            if (startAttachment(out)) {
                m_stage = Stage::AttachmentBody;
                return out;
            }
            // An attachment that could not be opened writes nothing; the next one is tried.
            ++m_attachment;
            continue;
        }
        case Stage::AttachmentBody: {
            QByteArray out;
            // The last call of an attachment returns false yet may carry a trailer, so the output
            // is returned after the stage has already moved on; resetting m_file closes the file.
            if (!attachmentBlock(out)) {
                m_file.reset();
                ++m_attachment;
                m_stage = Stage::AttachmentStart;
            }
            if (!out.isEmpty())
                return out;
            continue;
        }
        case Stage::Closing:
            m_stage = Stage::Done;
            // The closing delimiter "--boundary--" followed by an empty line.
            return Crlf(QByteArray("--") + MailBoundary + "--") + "\r\n";
        case Stage::Done:
            return {};
        }
    }
}

// Returns false, writing nothing, for an empty path, a directory or a file that will not open. The
// encoding chosen is written back into the attachment, where attachmentBlock reads it.
bool MessageWriter::startAttachment(QByteArray& out) {
    TMailAttachment& a = m_msg.Attachments[m_attachment];
    info(InfoAttachment, a.PathName);
    auto file = std::make_unique<QFile>(a.PathName);
    if (a.PathName.isEmpty() || QFileInfo(a.PathName).isDir() || !file->open(QIODevice::ReadOnly)) {
        info(InfoAttachmentSkipped, a.PathName);
        return false;
    }
    // Only codes 1, 2 and 4 are taken as asked; 0, 3 and any unknown code are scanned, so code 3
    // is kept only when the scan finds plain text.
    if (a.Encoding == 0 || a.Encoding == 3 || a.Encoding > 4) {
        // Plain text asked for is checked too: a binary file then goes base64, a text
        // with an over-long line quoted-printable, so nothing is cut or mangled.
        a.Encoding = quint8(ScanEncoding(*file));
        // The scan moved the file position; the body must be read from the start.
        if (!file->seek(0)) {
            info(InfoAttachmentSkipped, a.PathName);
            return false;
        }
    }
    const QString pathName = QFileInfo(a.PathName).fileName();
    const QString name = a.FileName.isEmpty() ? pathName : a.FileName;
    const QByteArray type = a.ContentType.isEmpty() ? QByteArray("application/octet-stream")
                                                    : AddressSafe(a.ContentType).toLatin1();
    const QByteArray disposition =
        a.Disposition.isEmpty() ? QByteArray("attachment") : AddressSafe(a.Disposition).toLatin1();
    out = Crlf(QByteArray("--") + MailBoundary);
    // Uuencoded data travels as octet-stream under a ".uue" name: "report.tar.gz" becomes
    // "report.tar.uue", and no Content-Transfer-Encoding is declared.
    if (a.Encoding == 4) {
        const QString uue = QFileInfo(name).completeBaseName() + QStringLiteral(".uue");
        out += Crlf("Content-Type: application/octet-stream; name=" + QuotedParameter(uue));
        out += Crlf("Content-Disposition: " + disposition + "; filename=" + QuotedParameter(uue));
    } else {
        out += Crlf("Content-Type: " + type + "; name=" + QuotedParameter(name));
        // Plain text gets no transfer-encoding header, which is only reached after a scan found no
        // byte of 127 or above.
        if (a.Encoding == 1)
            out += Crlf("Content-Transfer-Encoding: base64");
        else if (a.Encoding == 2)
            out += Crlf("Content-Transfer-Encoding: Quoted-Printable");
        // The Content-Type name carries the announced name, the filename parameter the file's own
        // name.
        out += Crlf("Content-Disposition: " + disposition + "; filename=" + QuotedParameter(pathName));
    }
    if (const QString description = HeaderSafe(a.Description); !description.isEmpty())
        out += Crlf("Content-Description: " + EncodeHeaderWord(description));
    out += "\r\n";
    // Per-attachment state is reset here because one writer serves every attachment in turn.
    m_done = 0;
    m_carry.clear();
    m_lastLineEnded = false;
    if (a.Encoding == 1) {
        info(InfoBase64Size, QString::number(file->size()));
    } else if (a.Encoding == 2) {
        m_qpAttachment.reset();
    } else if (a.Encoding == 4) {
        // A rule of 61 "=" and the uuencode "begin" line with mode 666 precede the encoded lines.
        out += Crlf(QByteArray(61, '='));
        out += Crlf("begin 666 " + HeaderSafe(name).toUtf8());
    }
    // The writer now owns the open file; attachmentBlock reads from it until it is reset.
    m_file = std::move(file);
    return true;
}

// One read per call; returns true while more follows and false with the attachment's trailer, if
// any, in out.
bool MessageWriter::attachmentBlock(QByteArray& out) {
    const TMailAttachment& a = m_msg.Attachments[m_attachment];
    if (!m_file)
        return false;
    switch (a.Encoding) {
    case 1: {
        // A file whose size is a multiple of 2280 ends one call later, on an empty read that gives
        // no output.
        const QByteArray block = m_file->read(kBase64Block);
        for (qsizetype i = 0; i < block.size(); i += kBase64Line) {
            const QByteArray part = block.mid(i, kBase64Line);
            out += Crlf(part.toBase64());
            m_done += part.size();
            info(InfoBase64Progress, QString::number(m_done));
        }
        // A full read returns true even at end of file; the next call reads nothing and ends the
        // attachment.
        return !block.isEmpty();
    }
    case 2: {
        const QByteArray block = m_file->read(kQpBlock);
        out = m_qpAttachment.encode(block);
        // The end is seen right after the last read, so the last block and the closing CR LF come
        // in the same call.
        if (block.isEmpty() || m_file->atEnd()) {
            out += "\r\n";
            return false;
        }
        return true;
    }
    case 4: {
        const QByteArray block = m_file->read(kUuBlock);
        for (qsizetype i = 0; i < block.size(); i += kUuLine)
            out += Crlf(UuencodeLine(block.mid(i, kUuLine)));
        if (block.isEmpty() || m_file->atEnd()) {
            // A zero-length line, then "end", closes the uuencoded data.
            out += Crlf(UuencodeLine({}));
            out += Crlf("end");
            return false;
        }
        return true;
    }
    default: {
        QByteArray block = m_file->read(kPlainBlock);
        const bool end = block.isEmpty() || m_file->atEnd();
        if (!block.isEmpty())
            m_lastLineEnded = block.endsWith('\n') || block.endsWith('\r');
        block.prepend(m_carry);
        m_carry.clear();
        // A CR at the end of a block may be the first half of a CR LF.
        QByteArray held;
        // The CR is held back and placed after the carried text, so "ab\r" followed by "\ncd"
        // joins into "ab\r\ncd" and yields one line "ab", not an empty line as well.
        if (!end && block.endsWith('\r')) {
            block.chop(1);
            held = "\r";
        }
        // Same normalisation as the letter: every break style becomes a bare LF before lines are
        // cut.
        block.replace("\r\n", "\n").replace('\r', '\n');
        qsizetype start = 0;
        // Every complete line goes out with CR LF; text after the last break stays in rest.
        for (qsizetype nl; (nl = block.indexOf('\n', start)) >= 0; start = nl + 1)
            out += Crlf(block.mid(start, nl - start));
        const QByteArray rest = block.mid(start);
        if (end) {
            // A last line without a break is still ended with CR LF.
            if (!rest.isEmpty())
                out += Crlf(rest);
            // The line break before the next boundary belongs to the boundary: a file
            // that ends with a line break gets one more, so the reader keeps it.
            if (m_lastLineEnded)
                out += "\r\n";
            return false;
        }
        // The unfinished line waits for the next read.
        m_carry = rest + held;
        return true;
    }
    }
}

QByteArray MessageWriter::Compose(const MailMessage& message, MailInfoHandler info) {
    // The writer works on its own copy of the message.
    MessageWriter writer(message, std::move(info));
    QByteArray all;
    while (!writer.done())
        all += writer.next();
    return all;
}

// ---------------------------------------------------------------------------------------------
// DotStuffer

QByteArray DotStuffer::apply(const QByteArray& bytes) {
    // m_lineStart survives between calls, so a "." opening a block after a block that ended in LF
    // is still doubled: "a\r\n" then ".b" gives "a\r\n..b". Only LF marks a line start.
    QByteArray out;
    out.reserve(bytes.size() + 8);
    for (const char c : bytes) {
        if (m_lineStart && c == '.')
            out += '.';
        out += c;
        m_lineStart = c == '\n';
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// SmtpDialogue

SmtpDialogue::SmtpDialogue(MailMessage message, QStringList recipients, QString localHost, SmtpLogin login,
                           bool keepConnectionOpen, Events events)
    : m_message(std::move(message)), m_recipients(std::move(recipients)), m_localHost(std::move(localHost)),
      m_login(std::move(login)), m_keepOpen(keepConnectionOpen), m_events(std::move(events)) {
    // HELO and EHLO need a name; an empty one becomes "localhost".
    if (m_localHost.isEmpty())
        m_localHost = QStringLiteral("localhost");
}

SmtpDialogue::~SmtpDialogue() = default;

void SmtpDialogue::connected() {
    m_state = StateGreeting;
    // Bytes left from before the connection are dropped so they are not read as the greeting.
    m_buffer.clear();
}

void SmtpDialogue::resume() {
    m_buffer.clear();
    m_state = StateMailFrom;
    // The reply to this MAIL FROM then triggers the first RCPT.
    writeMailFrom();
    m_state = StateFirstRcpt;
}

void SmtpDialogue::receive(const QByteArray& bytes) {
    if (m_aborted)
        return;
    m_buffer += bytes;
    if (m_inLine)
        return; // the loop below, still running, takes the new lines
    m_inLine = true;
    qsizetype end;
    // Each line is removed from the buffer before it is handled, so a nested receive appends only
    // unread bytes; the loop stops as soon as a failure aborts.
    while (!m_aborted && (end = m_buffer.indexOf("\r\n")) >= 0) {
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 2);
        handleLine(line);
    }
    // A server that sends an endless line without a break is not a mail server.
    if (!m_aborted && m_buffer.size() > 64 * 1024)
        fail(ErrorUnexpectedResponse,
             QStringLiteral("Unexpected response: ") + QString::fromLatin1(m_buffer.left(200)));
    m_inLine = false;
}

void SmtpDialogue::fail(int code, const QString& text) {
    if (m_aborted)
        return;
    // Only the first failure is reported; dropping the writer stops takeOutput from producing more
    // of the message.
    m_aborted = true;
    m_writer.reset();
    if (m_events.error)
        m_events.error(code, text);
}

void SmtpDialogue::writeLine(const QByteArray& line, const QString& shown) {
    const QByteArray cut = line.left(kLongestCommand);
    if (m_events.info)
        m_events.info(InfoWriting, shown.isEmpty() ? QString::fromUtf8(cut) : shown);
    m_out += Crlf(cut);
}

void SmtpDialogue::writeMailFrom() {
    writeLine("MAIL FROM:<" + AddressSafe(m_message.FromAddress).toUtf8() + '>');
}

void SmtpDialogue::writeRcpt(const QString& address) {
    // The address is written as given.
    writeLine("RCPT TO:<" + address.toUtf8() + '>');
    if (m_events.info)
        m_events.info(InfoRecipientWritten, address);
}

void SmtpDialogue::handleLine(const QByteArray& line) {
    const QString text = QString::fromUtf8(line);
    if (m_events.info)
        m_events.info(InfoReply, text);
    // After a kept-open finish, replies are likewise only reported.
    if (m_quitSent || m_finishedOpen)
        return; // after QUIT the replies are only reported
    // "250-STARTTLS" continues a reply and "250 OK" ends it; a line shorter than 4 bytes counts as
    // final.
    const bool final = line.size() < 4 || line[3] != '-';
    const char first = line.isEmpty() ? '\0' : line[0];
    if (first == '-' || first == '4' || first == '5') {
        // A refused RCPT is reported once, on its final line, and the exchange continues:
        // m_nextRecipient already points past the address just written, hence the minus one. Even
        // when all are refused, DATA is still sent.
        if (m_state == StateRcpt) {
            if (!final)
                return;
            if (m_events.info)
                m_events.info(InfoRecipientRefused, m_recipients.value(m_nextRecipient - 1));
            // The dialogue goes on with the next recipient.
        } else {
            fail(ErrorUnexpectedResponse, QStringLiteral("Unexpected response: ") + text);
            return;
        }
    }
    if (m_state == StateEhlo && line.size() >= 4) {
        // The extensions the server offers, one a line of its EHLO answer.
        const QString keyword = text.mid(4).trimmed();
        const QString upper = keyword.toUpper();
        if (upper == QLatin1String("STARTTLS"))
            m_offersStartTls = true;
        else if (upper.startsWith(QLatin1String("AUTH ")) || upper.startsWith(QLatin1String("AUTH=")))
            m_authMechanisms += upper.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    if (!final)
        return;
    handleFinal();
}

void SmtpDialogue::afterEhlo() {
    // Only reached when a user is set, since EHLO is sent only then.
    if (!m_tls) {
        if (!m_offersStartTls) {
            // A password never travels unencrypted.
            fail(ErrorNoEncryption, QStringLiteral("The server offers no encrypted connection (STARTTLS)"));
            return;
        }
        writeLine("STARTTLS");
        m_state = StateStartTls;
        return;
    }
    const QByteArray user = m_login.User.toUtf8();
    const QByteArray password = m_login.Password.toUtf8();
    if (m_authMechanisms.contains(QLatin1String("PLAIN"))) {
        // Empty authorization identity, then user and password, each after a NUL: user "a",
        // password "b" gives bytes 00 61 00 62 and the token "AGEAYg==".
        const QByteArray token = (QByteArray(1, '\0') + user + '\0' + password).toBase64();
        writeLine("AUTH PLAIN " + token, QStringLiteral("AUTH PLAIN ****"));
        // The reply to AUTH PLAIN then leads to MAIL FROM.
        m_state = StateAuthDone;
    } else if (m_authMechanisms.contains(QLatin1String("LOGIN"))) {
        writeLine("AUTH LOGIN");
        m_state = StateAuthLoginUser;
    } else {
        // A server that asks for no sign-in takes the mail without one.
        writeMailFrom();
        m_state = StateFirstRcpt;
    }
}

void SmtpDialogue::handleFinal() {
    switch (m_state) {
    case StateGreeting:
        // Without a user the classic HELO path skips EHLO, STARTTLS and sign-in; the reply to HELO
        // leads to MAIL FROM.
        if (m_login.User.isEmpty()) {
            writeLine("HELO " + m_localHost.toUtf8());
            m_state = StateMailFrom;
        } else {
            writeLine("EHLO " + m_localHost.toUtf8());
            m_state = StateEhlo;
        }
        break;
    case StateEhlo:
        afterEhlo();
        break;
    case StateStartTls:
        // Replies are ignored in StateWaitTls until tlsEstablished(), and waitingForServer() is
        // false meanwhile.
        m_state = StateWaitTls;
        if (m_events.startTls)
            m_events.startTls();
        break;
    case StateWaitTls:
        break;
    case StateAuthLoginUser:
        // Each LOGIN prompt is answered with the next base64 value, user first, then password,
        // both masked in the report.
        writeLine(m_login.User.toUtf8().toBase64(), QStringLiteral("****"));
        m_state = StateAuthLoginPassword;
        break;
    case StateAuthLoginPassword:
        writeLine(m_login.Password.toUtf8().toBase64(), QStringLiteral("****"));
        m_state = StateAuthDone;
        break;
    case StateAuthDone:
    case StateMailFrom:
        writeMailFrom();
        m_state = StateFirstRcpt;
        break;
    case StateFirstRcpt:
        // The reply to MAIL FROM leads to the first RCPT; an empty list fails before anything is
        // written.
        m_nextRecipient = 0;
        if (m_recipients.isEmpty()) {
            fail(ErrorNoRecipient, QStringLiteral("Mail Destination Error"));
            return;
        }
        writeRcpt(m_recipients.at(m_nextRecipient++));
        m_state = StateRcpt;
        break;
    case StateRcpt:
        // Each RCPT reply writes the next address; after the last, DATA.
        if (m_nextRecipient < m_recipients.size()) {
            writeRcpt(m_recipients.at(m_nextRecipient++));
        } else {
            writeLine("DATA");
            m_state = StateData;
        }
        break;
    case StateData:
        // From the reply to DATA on, takeOutput produces the message; the stuffer is reset so the
        // message's first byte counts as a line start.
        m_stuffer.reset();
        m_writer = std::make_unique<MessageWriter>(m_message, m_events.info);
        m_state = StateAccepted;
        break;
    case StateAccepted:
        if (m_writer)
            break; // a reply before the message was written out: wait for the end
        if (m_events.info)
            m_events.info(InfoAccepted, {});
        m_accepted = true;
        // With the connection kept open no QUIT is sent; m_finishedOpen makes handleLine only
        // report later replies.
        if (m_keepOpen) {
            m_finishedOpen = true;
            if (m_events.finished)
                m_events.finished();
        } else {
            writeLine("QUIT");
            // The reply to QUIT is only reported.
            m_quitSent = true;
            m_state = StateQuit;
        }
        break;
    default:
        break;
    }
}

void SmtpDialogue::tlsEstablished() {
    // Ignored unless the dialogue is actually waiting for the handshake.
    if (m_aborted || m_state != StateWaitTls)
        return;
    m_tls = true;
    if (m_events.info)
        m_events.info(InfoEncrypted, {});
    // The capabilities are asked for anew over the encrypted link.
    m_offersStartTls = false;
    m_authMechanisms.clear();
    // Bytes received before the handshake are dropped, and the capabilities are learned again from
    // the new EHLO.
    m_buffer.clear();
    writeLine("EHLO " + m_localHost.toUtf8());
    m_state = StateEhlo;
}

QByteArray SmtpDialogue::takeOutput(qsizetype limit) {
    if (m_aborted) {
        m_out.clear();
        return {};
    }
    // The limit is checked before each pull, so the result can overshoot it: with 63 KiB queued
    // and a 2 KiB block, about 65 KiB go out.
    while (m_writer && m_out.size() < limit && !m_aborted) {
        const QByteArray block = m_writer->next();
        // The block that comes with done() is the closing boundary, or empty for a single-part
        // message.
        if (m_writer->done()) {
            m_writer.reset();
            if (!block.isEmpty()) {
                if (m_events.info)
                    m_events.info(InfoWriting, QString::fromUtf8(block));
                m_out += m_stuffer.apply(block);
            }
            // The closing "." is written as it is.
            if (m_events.info)
                m_events.info(InfoWriting, QStringLiteral("."));
            // Added after the stuffer, which would otherwise double it.
            m_out += ".\r\n";
            break;
        }
        if (block.isEmpty())
            continue;
        if (m_events.info)
            m_events.info(InfoWriting, QString::fromUtf8(block));
        m_out += m_stuffer.apply(block);
    }
    QByteArray out;
    // The swap hands out the queued bytes and leaves m_out empty.
    out.swap(m_out);
    return out;
}

} // namespace lino
