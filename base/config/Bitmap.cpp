/*
 * Converts between BGR-packed color values and QColor, and sets or checks the alpha byte of every
 * pixel after bringing the image to BitmapFormat.
 */
#include "Bitmap.h"

#include <QColor>

#include <algorithm>

namespace lino {

QColor colorFromBgr(quint32 bgr) {
    if (bgr == clNone)
        return QColor();
    // The low byte is red, then green, then blue, so 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 bgrFromColor(const QColor& c) {
    if (!c.isValid())
        return clNone;
    // Alpha is dropped.
    const QRgb rgb = c.rgb();
    return quint32(qRed(rgb)) | (quint32(qGreen(rgb)) << 8) | (quint32(qBlue(rgb)) << 16);
}

void SetAlphaChannel(QImage& bitmap, int alpha) {
    if (bitmap.isNull())
        return;
    if (bitmap.format() != BitmapFormat)
        bitmap.convertTo(BitmapFormat);
    // Out-of-range alpha is clamped, so 300 writes 255; the color bits of each pixel are kept.
    const quint32 a = quint32(std::clamp(alpha, 0, 255)) << 24;
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | a;
    }
}

bool AlphaChannelIs(const QImage& bitmap, int alpha) {
    // A null image passes any test, and an alpha outside 0 to 255 never matches.
    if (bitmap.isNull())
        return true;
    if (alpha < 0 || alpha > 255)
        return false;
    const QImage img = bitmap.format() == BitmapFormat ? bitmap : bitmap.convertToFormat(BitmapFormat);
    const quint32 a = quint32(alpha);
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((row[x] >> 24) != a)
                return false;
    }
    return true;
}

} // namespace lino
