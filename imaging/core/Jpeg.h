#pragma once

// JPEG reading and writing through libjpeg(-turbo). A corrupt or truncated file is an
// error result, never an exit of the program.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace lino {

// Decodes a JPEG (greyscale, RGB or CMYK) into a Format_RGB32 image (alpha 255).
// A null image on failure, with the reason in `error`.
QImage DecodeJpeg(const QByteArray& data, QString* error = nullptr);
QImage ReadJpegFile(const QString& path, QString* error = nullptr);

// Encodes at `quality` (1..100, clamped); an empty array on failure.
QByteArray EncodeJpeg(const QImage& image, int quality, QString* error = nullptr);
// Writes through a temporary file beside `path`, renamed over it only when complete.
bool WriteJpegFile(const QImage& image, const QString& path, int quality, QString* error = nullptr);

} // namespace lino
