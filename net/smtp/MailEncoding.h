#pragma once

// The encodings of a mail message: quoted-printable, header words, base64 lines,
// uuencode lines, and the cleaning of header values.

#include <QByteArray>
#include <QString>

namespace lino {

// Quoted-printable as the mail writer uses it: every byte below 33, "=" and every
// byte above 126 (so blanks, CR and LF too) becomes "=" and two upper-case hex
// digits. A counter adds 3 per encoded byte and 1 per plain byte; when it exceeds
// 70 after a byte, a soft line break "=" CR LF follows and the counter restarts.
class QuotedPrintableEncoder {
public:
    QByteArray encode(const QByteArray& bytes);
    void reset() { m_count = 0; }

private:
    int m_count = 0;
};

// Whether a letter must travel quoted-printable: it holds a character other than
// CR, LF and the printable range 32 to 126.
bool NeedsQuotedPrintable(const QString& text);

// Header word encoding: a text without a character above 126 stays as it is;
// otherwise the whole text becomes one encoded word "=?ISO-8859-1?Q?...?=" (a blank
// as "_", printable 33..126 except "=", "?" and "_" as they are, everything else as
// "=XX"). A text with characters beyond Latin-1 is encoded as UTF-8 and labelled so.
QByteArray EncodeHeaderWord(const QString& text);

// A header value, name or address as it may go on the wire: line breaks (CR, LF and
// the other vertical separators) become blanks, so a value can never start a new
// header line; other control characters are dropped.
QString HeaderSafe(const QString& text);
// An address: like HeaderSafe, and without blanks, "<" or ">" (which would end the
// address in a command or header).
QString AddressSafe(const QString& text);

// One uuencoded line of up to 45 bytes: a length character (32 + count), then four
// characters per group of three bytes. The value 0 is written as "`" rather than a
// blank, so that no line ends in blanks that a mail system might strip; decoders take
// both.
QByteArray UuencodeLine(const QByteArray& bytes);

} // namespace lino
