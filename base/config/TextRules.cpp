/*
 * Parses the integers of the program's text files and turns their raw bytes into text, as two
 * independent functions with no shared state. ParseIniInteger walks the string once, through
 * blanks, sign, radix prefix and digits, and range-checks as it goes. DecodeUtf8OrWindows1252
 * tries a strict UTF-8 decode and falls back to a byte-by-byte mapping.
 */
#include "TextRules.h"

#include <QStringDecoder>

namespace lino {

std::optional<int> ParseIniInteger(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // A sign or prefix with no digits after it fails: "-", "$" and "0x" all give nullopt. A lone
    // "0" stays decimal because the "0x" test needs two characters.
    if (i >= n)
        return std::nullopt;
    quint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        // Checking after each digit keeps value at most 0xFFFFFFFF × 16 + 15, so the 64-bit sum
        // never wraps.
        value = value * (hex ? 16 : 10) + quint64(digit);
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (!hex) {
        // The negative limit is one larger: "-2147483648" gives 2147483648, which is allowed, and
        // negates in 64 bits to the smallest int.
        if (value > (negative ? 2147483648ull : 2147483647ull))
            return std::nullopt;
        return negative ? int(-qint64(value)) : int(value);
    }
    const quint32 bits = quint32(value);
    // The sign negates modulo 2^32: "$FFFFFFFF" gives 0xFFFFFFFF, which is -1, and "-$80000000"
    // gives 0u − 0x80000000 = 0x80000000, the smallest int.
    return int(negative ? 0u - bits : bits);
}

QString DecodeUtf8OrWindows1252(const QByteArray& bytes) {
    // Stateless: a sequence cut off at the end is an error, not a character held back.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // The decoder keeps the UTF-8 byte-order mark out of text, so only the fallback strips it by
    // hand.
    if (!utf8.hasError())
        return text;
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    const QByteArrayView body =
        bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
    text.clear();
    text.reserve(body.size());
    // Bytes 0x80 to 0x9F are looked up in the 32-entry table. Every other byte becomes the code
    // point of the same number.
    for (const char c : body) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b < 0xA0 ? QChar(high[b - 0x80]) : QChar(b));
    }
    return text;
}

} // namespace lino
