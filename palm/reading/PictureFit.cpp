/*
 * Scales pictures bilinearly, channel by channel, and places them in a fixed-size box filled with
 * a background colour. It also splits a gallery address into host and path. FitPictureIntoBox
 * picks one of four placements, calls ScaleBilinear for the two scaled ones, and copies the
 * resulting block into the box.
 */
#include "PictureFit.h"

#include "base/config/Bitmap.h"
#include "base/config/Numeric.h"

#include <QPainter>

namespace lino {

QImage ScaleBilinear(const QImage& picture, int width, int height) {
    if (width <= 0 || height <= 0)
        return {};
    // Converting to BitmapFormat first lets every scan line be read as QRgb words.
    QImage src = picture.convertToFormat(BitmapFormat);
    const int w = src.width();
    const int h = src.height();
    QImage dst(width, height, BitmapFormat);
    // A null or empty source gives a transparent image of the requested size rather than a null
    // image.
    if (w <= 0 || h <= 0) {
        dst.fill(Qt::transparent);
        return dst;
    }
    for (int y = 0; y < height; ++y) {
        // Example: h = 4, height = 8, y = 3 gives sy = 1.5, so rows 1 and 2 are used with fy =
        // 0.5. In the last source row y1 stays equal to y0.
        const Real sy = Real(y) * h / height;
        const int y0 = static_cast<int>(sy);
        const int y1 = y0 < h - 1 ? y0 + 1 : y0;
        const Real fy = sy - y0;
        const auto* row0 = reinterpret_cast<const QRgb*>(src.constScanLine(y0));
        const auto* row1 = reinterpret_cast<const QRgb*>(src.constScanLine(y1));
        auto* out = reinterpret_cast<QRgb*>(dst.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const Real sx = Real(x) * w / width;
            const int x0 = static_cast<int>(sx);
            const int x1 = x0 < w - 1 ? x0 + 1 : x0;
            const Real fx = sx - x0;
            const QRgb p00 = row0[x0], p10 = row0[x1], p01 = row1[x0], p11 = row1[x1];
            quint32 pixel = 0;
            // The four bytes of the QRgb word are handled in turn: blue, green, red, then alpha.
            for (int shift = 0; shift < 32; shift += 8) {
                // Interpolated along the row, then between the rows, so that a
                // uniform area keeps its exact value.
                const Real c00 = (p00 >> shift) & 0xFF, c10 = (p10 >> shift) & 0xFF;
                const Real c01 = (p01 >> shift) & 0xFF, c11 = (p11 >> shift) & 0xFF;
                const Real top = c00 + fx * (c10 - c00);
                const Real bottom = c01 + fx * (c11 - c01);
                int c = static_cast<int>(top + fy * (bottom - top));
                // Clamped to 0..255 before being shifted back, so one channel cannot spill into
                // the next.
                c = c < 0 ? 0 : (c > 255 ? 255 : c);
                pixel |= quint32(c) << shift;
            }
            out[x] = pixel;
        }
    }
    return dst;
}

QImage FitPictureIntoBox(const QImage& picture, int boxWidth, int boxHeight, QRgb background) {
    if (boxWidth <= 0 || boxHeight <= 0)
        return {};
    QImage box(boxWidth, boxHeight, BitmapFormat);
    box.fill(background);
    // qint64 keeps products such as w * boxHeight from overflowing int.
    const qint64 w = picture.width();
    const qint64 h = picture.height();
    if (w <= 0 || h <= 0)
        return box;

    QImage block;
    int left = 0, top = 0;
    if (w == boxWidth && h == boxHeight) {
        block = picture.convertToFormat(BitmapFormat);
    } else if (h < boxHeight && w < boxWidth) {
        block = picture.convertToFormat(BitmapFormat);
        left = static_cast<int>((boxWidth - w) / 2);
        top = static_cast<int>((boxHeight - h) / 2);
    } else if (w < h) {
        // Example: a 400×800 picture in a 200×100 box gives width 400·100/800 = 50 and left
        // (200-50)/2 = 75.
        const int width = static_cast<int>(w * boxHeight / h);
        block = ScaleBilinear(picture, width, boxHeight);
        left = (boxWidth - width) / 2;
    } else {
        const int height = static_cast<int>(h * boxWidth / w);
        block = ScaleBilinear(picture, boxWidth, height);
        top = (boxHeight - height) / 2;
    }
    // A scaled side can truncate to 0. For example, 1×1000 in a 100×100 box gives width 0,
    // ScaleBilinear returns null, and only the background box is returned.
    if (block.isNull())
        return box;
    // The block replaces the box pixels (alpha included), it is not blended.
    QPainter painter(&box);
    // Source mode copies the block's alpha as it is, so transparent picture pixels stay
    // transparent instead of showing the background.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(left, top, block);
    painter.end();
    return box;
}

Endpoint SplitEndpoint(const QString& address) {
    QString text = address;
    if (text.toLower().contains(QLatin1String("http://")))
        text.remove(0, 7);
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return {QString(), text};
    return {text.left(slash), text.mid(slash)};
}

} // namespace lino
