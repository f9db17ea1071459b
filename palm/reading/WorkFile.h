#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace lino {

class PalmModel;

// A work file that cannot be written or read; the message names the reason.
class WorkFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Stream names of a work file, in the order they are created.
inline constexpr char ListFileStream[] = "ListFile.txt";
inline constexpr char PreviewStream[] = "preview.jpg";
inline constexpr char HandBitmapStream[] = "hand.bmp";

// Size of the preview picture and its JPEG quality.
constexpr int WorkPreviewSize = 150;
constexpr int WorkPreviewQuality = 70;

// Streams larger than these are refused when reading (a damaged file must not
// make the program allocate without bound).
constexpr qint64 MaxListFileStreamSize = 16 * 1024 * 1024;
constexpr qint64 MaxHandBitmapStreamSize = 256 * 1024 * 1024;
constexpr qint64 MaxPreviewStreamSize = 16 * 1024 * 1024;

// The 150 × 150 preview: the picture fitted into a box of the adjustment
// background colour.
QImage WorkFilePreview(const QImage& palmImage, QRgb background);

// The bytes of a work file of the model (makes PalmImage fully opaque first).
// Throws WorkFileError when the model has no picture or a stream cannot be built.
QByteArray BuildWorkFile(PalmModel& model, QRgb background);

// SaveWorkFile: writes the work to `path`. The file is written beside the
// target under a temporary name and renamed over it only when complete, so a
// failed save leaves any previous file as it was. Throws WorkFileError.
void SaveWorkFile(PalmModel& model, const QString& path, QRgb background);

// LoadWorkFile: 1 when the work was loaded, −1 when "ListFile.txt" holds no
// line (the model is then unchanged). The stored picture is analysed afresh and
// the geometry then taken from the text. Everything is read and checked before
// the model is touched, so a damaged file leaves the model as it was.
// `detected` receives whether the analysis of the picture succeeded. The caller
// then shows the workspace and refreshes the reading.
// Throws WorkFileError for a missing or damaged file or stream.
int LoadWorkFile(PalmModel& model, const QString& path, bool* detected = nullptr);

// The decoded "hand.bmp" and the lines of "ListFile.txt" (for tools and tests).
QImage ReadWorkFileBitmap(const QString& path);
QStringList ReadWorkFileLines(const QString& path);
QByteArray ReadWorkFileStream(const QString& path, const char* stream, qint64 maxSize);

} // namespace lino
