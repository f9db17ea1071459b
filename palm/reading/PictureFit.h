#pragma once

#include <QImage>
#include <QString>

namespace lino {

// Fits a picture into a W × H box filled with `background` (the work-file
// preview, the gallery thumbnail and the gallery's JPEG upload):
// - a picture of exactly the box size fills it;
// - a smaller picture (both sides) is centred unscaled;
// - a portrait picture (w < h) is scaled to height H, centred horizontally, top 0;
// - otherwise it is scaled to width W, centred vertically, left 0.
// Divisions truncate; the scaling is the bilinear rule of ScaleBilinear.
// The result is a 32-bit bitmap (BitmapFormat).
QImage FitPictureIntoBox(const QImage& picture, int boxWidth, int boxHeight, QRgb background);

// Bilinear scaling: destination pixel (x, y) samples the source at
// (x·w/width, y·h/height); the integer parts pick the top-left source pixel,
// the next column and row are used unless the sample lies in the last one,
// the fractions weight the four neighbours, every channel (alpha included)
// is truncated.
QImage ScaleBilinear(const QImage& picture, int width, int height);

// Splits a gallery address into host and path: a text containing "http://"
// (in any case) loses its first seven characters; the host is the text before
// the first "/", the path the text from that "/" on. Without "/" the host is
// empty and the path is the whole text.
struct Endpoint {
    QString host;
    QString path;
};
Endpoint SplitEndpoint(const QString& address);

} // namespace lino
