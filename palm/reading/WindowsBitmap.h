#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace lino {

// A Windows bitmap file (BITMAPFILEHEADER, BITMAPINFOHEADER, bottom-up rows)
// with 32 bits per pixel, bytes blue, green, red, alpha as in memory.
QByteArray EncodeWindowsBitmap32(const QImage& picture);

// Decodes a Windows bitmap file into a 32-bit bitmap (BitmapFormat).
// Uncompressed 24- and 32-bit files (and 32-bit bit-field files) are read by
// our own reader, which keeps the stored alpha bytes (a 32-bit file whose alpha
// bytes are all 0 carries no alpha and is made opaque); other depths go to
// Qt's reader. Returns a null image and sets `error` when the data is not a
// bitmap, is truncated, or declares absurd dimensions.
QImage DecodeWindowsBitmap(const QByteArray& data, QString* error = nullptr);

// The largest side accepted when decoding (larger files are refused).
constexpr int MaxBitmapSide = 20000;

} // namespace lino
