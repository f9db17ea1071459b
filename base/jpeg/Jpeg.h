#pragma once

// JPEG reading and writing through libjpeg-turbo. A corrupt file is an error result,
// never an exit of the program: the library's fatal errors jump back to the caller.
// A file cut short inside its picture data still decodes, the missing part grey.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace lino {

// Limits and output of decoding. The defaults suit photographs; the skin readers ask
// for smaller sides and the 32-bit bitmap with alpha.
struct JpegDecodeOptions {
    // Largest width or height accepted (libjpeg itself stops at 65500).
    int maxSide = 65500;
    // Largest width × height accepted: a few bytes may claim gigapixels.
    qint64 maxPixels = 200'000'000;
    // Upper bound of libjpeg's working memory in bytes (a progressive file keeps all
    // its coefficients); 0 leaves it unbounded.
    long maxMemory = 0;
    // Format_RGB32 or Format_ARGB32 (alpha 255); anything else is taken as Format_RGB32.
    QImage::Format format = QImage::Format_RGB32;
};

// A progressive file with more scans than this is refused (it would decode for minutes).
inline constexpr int MaxJpegScans = 500;

// Decodes a JPEG (greyscale, RGB or CMYK) into an image of options.format.
// A null image on failure, with the reason in `error`.
QImage DecodeJpeg(const QByteArray& data, QString* error = nullptr, const JpegDecodeOptions& options = {});
// Reads and decodes the file; an error names the path.
QImage ReadJpegFile(const QString& path, QString* error = nullptr, const JpegDecodeOptions& options = {});

// Encodes colour (alpha dropped, 4:2:0) at `quality` (1..100, clamped); an empty array
// on failure.
QByteArray EncodeJpeg(const QImage& image, int quality, QString* error = nullptr);
// Writes through a temporary file beside `path`, renamed over it only when complete:
// a failed write leaves an existing file as it was.
bool WriteJpegFile(const QImage& image, const QString& path, int quality, QString* error = nullptr);

} // namespace lino
