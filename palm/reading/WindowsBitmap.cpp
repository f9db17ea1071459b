/*
 * Writes images as uncompressed 32-bit Windows bitmaps and reads Windows bitmap data back into
 * images. The encoder always writes a 14-byte file header, a 40-byte info header and bottom-up
 * rows in blue, green, red, alpha order. The decoder parses 24-bit uncompressed and 32-bit
 * uncompressed or byte-aligned bit-field files itself and hands every other variant to Qt's BMP
 * reader. The little-endian get and put helpers do all header access, and fail() stores the
 * message in the optional error string and returns a null image.
 */
#include "WindowsBitmap.h"

#include "base/config/Bitmap.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <cstring>

namespace lino {

namespace {

// Little-endian writes at a byte offset that the caller must already have allocated.
void put16(QByteArray& b, int at, quint16 v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
void put32(QByteArray& b, int at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
// Reads four bytes at `at`, least significant first, as the format stores them.
quint32 get32(const QByteArray& b, qsizetype at) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}
quint16 get16(const QByteArray& b, qsizetype at) {
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}

QImage fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return {};
}

} // namespace

QByteArray EncodeWindowsBitmap32(const QImage& picture) {
    const QImage src = picture.convertToFormat(BitmapFormat);
    const int w = src.width(), h = src.height();
    // 64-bit so that w × h × 4 cannot overflow int. A 3 × 2 image needs 24 pixel bytes, for a
    // 78-byte file.
    const qint64 pixelBytes = qint64(w) * h * 4;
    constexpr int headers = 14 + 40;
    QByteArray out(static_cast<qsizetype>(headers + pixelBytes), '\0');
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, quint32(headers + pixelBytes));
    // The pixels start right after the two headers, at byte 54.
    put32(out, 10, headers);
    put32(out, 14, 40);
    put32(out, 18, quint32(w));
    put32(out, 22, quint32(h)); // positive: rows bottom-up
    put16(out, 26, 1);
    put16(out, 28, 32);
    put32(out, 30, 0); // BI_RGB
    put32(out, 34, quint32(pixelBytes));
    char* dst = out.data() + headers;
    // Rows are written from the image's last row up. At 4 bytes per pixel each row is already a
    // multiple of 4, so no padding is needed.
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = row[x];
            *dst++ = char(qBlue(p));
            *dst++ = char(qGreen(p));
            *dst++ = char(qRed(p));
            *dst++ = char(qAlpha(p));
        }
    }
    return out;
}

QImage DecodeWindowsBitmap(const QByteArray& data, QString* error) {
    // 26 bytes is the file header plus the smallest, 12-byte info header.
    if (data.size() < 14 + 12 || data[0] != 'B' || data[1] != 'M')
        return fail(error, QStringLiteral("not a Windows bitmap"));
    const quint32 offset = get32(data, 10);
    const quint32 infoSize = get32(data, 14);
    if (infoSize < 40 || qint64(14) + infoSize > data.size()) {
        // Old OS/2 headers and other variants: let Qt's reader try.
        QImage img;
        if (!img.loadFromData(data, "BMP"))
            return fail(error, QStringLiteral("unsupported or damaged Windows bitmap"));
        return img.convertToFormat(BitmapFormat);
    }
    const qint32 width = qint32(get32(data, 18));
    const qint32 rawHeight = qint32(get32(data, 22));
    const quint16 bits = get16(data, 28);
    const quint32 compression = get32(data, 30);
    // INT32_MIN is rejected because its negation does not fit in qint32.
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN)
        return fail(error, QStringLiteral("the bitmap has no pixels"));
    const bool bottomUp = rawHeight > 0;
    const qint32 height = bottomUp ? rawHeight : -rawHeight;
    if (width > MaxBitmapSide || height > MaxBitmapSide)
        return fail(error,
                    QStringLiteral("the bitmap is implausibly large (%1 × %2)").arg(width).arg(height));

    // Only these layouts are decoded here. Palettes, 16-bit and compressed data go to Qt.
    const bool own =
        (bits == 32 && (compression == 0 || compression == 3)) || (bits == 24 && compression == 0);
    if (!own) {
        QImage img;
        if (!img.loadFromData(data, "BMP"))
            return fail(
                error, QStringLiteral("unsupported or damaged Windows bitmap (%1 bits per pixel)").arg(bits));
        return img.convertToFormat(BitmapFormat);
    }
    int shiftR = 16, shiftG = 8, shiftB = 0, shiftA = 24;
    quint32 maskA = 0xFF000000u;
    if (compression == 3) {
        // Bit fields: only the byte-aligned masks are supported.
        const qint64 at = 14 + 40; // after the 40-byte header, or inside a larger one
        if (at + 12 > data.size())
            return fail(error, QStringLiteral("the bitmap's colour masks are missing"));
        auto shiftOf = [](quint32 m) -> int {
            switch (m) {
            case 0xFFu:
                return 0;
            case 0xFF00u:
                return 8;
            case 0xFF0000u:
                return 16;
            case 0xFF000000u:
                return 24;
            default:
                return -1;
            }
        };
        shiftR = shiftOf(get32(data, at));
        shiftG = shiftOf(get32(data, at + 4));
        shiftB = shiftOf(get32(data, at + 8));
        // An alpha mask is read only when the header is at least 56 bytes. Otherwise shiftA is -1
        // and every pixel is opaque.
        maskA = infoSize >= 56 ? get32(data, 14 + 52) : 0;
        shiftA = maskA ? shiftOf(maskA) : -1;
        if (shiftR < 0 || shiftG < 0 || shiftB < 0 || (maskA && shiftA < 0))
            return fail(error, QStringLiteral("unsupported colour masks in the bitmap"));
    }
    const qint64 bytesPerPixel = bits / 8;
    // Rows are padded to 4 bytes. A width of 3 at 24 bits gives (72 + 31) / 32 × 4 = 12 bytes: 9
    // of pixels and 3 of padding.
    const qint64 stride = (qint64(width) * bits + 31) / 32 * 4;
    if (offset < 14 + infoSize || qint64(offset) + stride * height > data.size())
        return fail(error, QStringLiteral("the bitmap's pixel data is truncated"));

    QImage img(width, height, BitmapFormat);
    if (img.isNull())
        return fail(error, QStringLiteral("not enough memory for the bitmap"));
    bool anyAlpha = false;
    for (qint32 r = 0; r < height; ++r) {
        const auto* src = reinterpret_cast<const uchar*>(data.constData()) + offset + stride * r;
        // In a bottom-up file, file row r fills image row height - 1 - r.
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(bottomUp ? height - 1 - r : r));
        for (qint32 x = 0; x < width; ++x) {
            const uchar* p = src + x * bytesPerPixel;
            if (bits == 24) {
                row[x] = qRgba(p[2], p[1], p[0], 255);
                continue;
            }
            quint32 v;
            // memcpy reads the possibly unaligned 4 bytes, and qFromLittleEndian orders them.
            std::memcpy(&v, p, 4);
            v = qFromLittleEndian(v);
            const int a = shiftA >= 0 ? int((v >> shiftA) & 0xFF) : 255;
            anyAlpha = anyAlpha || a != 0;
            row[x] =
                qRgba(int((v >> shiftR) & 0xFF), int((v >> shiftG) & 0xFF), int((v >> shiftB) & 0xFF), a);
        }
    }
    // When every alpha byte is zero the image would be fully transparent, so it is made opaque
    // instead.
    if (bits == 32 && !anyAlpha)
        SetAlphaChannel(img, 255);
    return img;
}

} // namespace lino
