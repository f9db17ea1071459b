#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace lino {

class PalmModel;

// The outcome of writing or reading a work file: done, or why not.
struct [[nodiscard]] WorkFileResult {
    enum class Error {
        None,
        NoModel,     // "ListFile.txt" holds no line: a work file without a model
        Unreadable,  // the file or one of its streams is missing or damaged
        CannotWrite, // no picture to save, or the file cannot be built or written
    };
    Error error = Error::None;
    QString text; // names the reason; empty when done
    bool ok() const { return error == Error::None; }
};

// What the readers and the builder give: the content, or why there is none.
struct [[nodiscard]] WorkFileBytes : WorkFileResult {
    QByteArray bytes;
};
struct [[nodiscard]] WorkFileBitmap : WorkFileResult {
    QImage picture;
};
struct [[nodiscard]] WorkFileLines : WorkFileResult {
    QStringList lines;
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
// CannotWrite when the model has no picture or a stream cannot be built.
WorkFileBytes BuildWorkFile(PalmModel& model, QRgb background);

// SaveWorkFile: writes the work to `path`. The file is written beside the
// target under a temporary name and renamed over it only when complete, so a
// failed save (CannotWrite) leaves any previous file as it was.
WorkFileResult SaveWorkFile(PalmModel& model, const QString& path, QRgb background);

// LoadWorkFile: loads the work; NoModel when "ListFile.txt" holds no line (the
// model is then unchanged). The stored picture is analysed afresh and the
// geometry then taken from the text. Everything is read and checked before the
// model is touched, so a damaged file (Unreadable) leaves the model as it was.
// `detected` receives whether the analysis of the picture succeeded. The caller
// then shows the workspace and refreshes the reading.
WorkFileResult LoadWorkFile(PalmModel& model, const QString& path, bool* detected = nullptr);

// The decoded "hand.bmp", the lines of "ListFile.txt" and any stream's bytes
// (for tools and tests); Unreadable for a missing or damaged file or stream.
WorkFileBitmap ReadWorkFileBitmap(const QString& path);
WorkFileLines ReadWorkFileLines(const QString& path);
WorkFileBytes ReadWorkFileStream(const QString& path, const char* stream, qint64 maxSize);

} // namespace lino
