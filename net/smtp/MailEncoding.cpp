/*
 * Byte and character encoders for building a mail message. These are quoted-printable bodies,
 * encoded header words and uuencoded lines, plus filters that keep header and address values on a
 * single line. Only QuotedPrintableEncoder has state: its column counter carries over from one
 * encode call to the next until reset() is called. All other functions are pure conversions, and
 * all of them write hex digits with AppendHex.
 */
#include "MailEncoding.h"

namespace lino {

namespace {

// Indexed by a 4-bit value 0..15; the table's trailing NUL is never reached.
constexpr char kHex[] = "0123456789ABCDEF";

// For example, byte 0xE9 becomes "=E9", high nibble first.
void AppendHex(QByteArray& out, unsigned char byte) {
    out += '=';
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

} // namespace

// Because m_count persists between calls, a line can span several calls; reset() is needed before
// starting an unrelated part. Soft breaks come as the counter passes 70: after 70 plain bytes, the
// 71st byte gets "=\r\n" after it. An encoded byte arriving at 70 takes the line to 73 characters
// plus "=".
QByteArray QuotedPrintableEncoder::encode(const QByteArray& bytes) {
    QByteArray out;
    out.reserve(bytes.size() * 3 / 2 + 16);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // CR and LF are encoded like any other byte, so hard line breaks in the input come out as
        // "=0D=0A" rather than as line breaks.
        if (b < 33 || b == '=' || b > 126) {
            AppendHex(out, b);
            m_count += 3;
        } else {
            out += c;
            m_count += 1;
        }
        if (m_count > 70) {
            out += "=\r\n";
            m_count = 0;
        }
    }
    return out;
}

bool NeedsQuotedPrintable(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A tab also counts, because it is below 32.
        if (u != '\r' && u != '\n' && (u < 32 || u > 126))
            return true;
    }
    return false;
}

// For example, "Zoë" has no character above 255, so it becomes "=?ISO-8859-1?Q?Zo=EB?=". Control
// characters below 32 do not force encoding, so they pass through unchanged in a plain word.
QByteArray EncodeHeaderWord(const QString& text) {
    bool plain = true;
    bool latin1 = true;
    for (const QChar c : text) {
        if (c.unicode() > 126)
            plain = false;
        if (c.unicode() > 255)
            latin1 = false;
    }
    if (plain)
        return text.toLatin1();
    const QByteArray bytes = latin1 ? text.toLatin1() : text.toUtf8();
    QByteArray out = latin1 ? "=?ISO-8859-1?Q?" : "=?UTF-8?Q?";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == ' ')
            out += '_';
        else if (b >= 33 && b <= 126 && b != '=' && b != '?' && b != '_')
            out += c;
        else
            AppendHex(out, b);
    }
    out += "?=";
    return out;
}

// Tab is kept and DEL (127) is dropped. Characters from 128 up are kept, except the separators
// that become blanks.
QString HeaderSafe(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\r' || u == '\n' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029)
            out += QLatin1Char(' ');
        else if (u == '\t' || !(u < 32 || u == 127))
            out += c;
    }
    return out;
}

QString AddressSafe(const QString& text) {
    QString out = HeaderSafe(text);
    out.remove(QLatin1Char(' '));
    out.remove(QLatin1Char('\t'));
    out.remove(QLatin1Char('<'));
    out.remove(QLatin1Char('>'));
    return out;
}

// For example, "Cat" gives "#0V%T", where "#" is 32 + 3. An empty input gives just "`".
QByteArray UuencodeLine(const QByteArray& bytes) {
    auto sym = [](int v) { return v == 0 ? '`' : char(32 + v); };
    QByteArray out;
    out += sym(int(bytes.size()));
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        // Missing bytes of the last group count as blanks; the length character
        // tells the decoder how many bytes are real.
        const int b0 = static_cast<unsigned char>(bytes[i]);
        const int b1 = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 32;
        const int b2 = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 32;
        out += sym(b0 >> 2);
        out += sym(((b0 & 3) << 4) | (b1 >> 4));
        out += sym(((b1 & 15) << 2) | (b2 >> 6));
        out += sym(b2 & 63);
    }
    return out;
}

} // namespace lino
