/*
 * Builds and reads the program's work files: compound files holding three streams, the model text,
 * a JPEG preview and a 32-bit bitmap of the hand picture. Saving builds the whole byte image in
 * memory first, then writes it through QSaveFile. Loading reads and decodes the bitmap, reads and
 * parses the text, and only then analyses the picture and applies the stored geometry. Each step
 * returns a struct derived from WorkFileResult, and `failure` copies its error and text upward, so
 * the first failing step decides what the caller sees.
 */
#include "WorkFile.h"

#include "ListFile.h"
#include "PictureFit.h"
#include "WindowsBitmap.h"

#include "base/compound/CompoundFile.h"
#include "base/config/Bitmap.h"
#include "base/jpeg/Jpeg.h"
#include "palm/core/PalmAnalysis.h"
#include "palm/core/PalmModel.h"

#include <QFile>
#include <QSaveFile>

namespace lino {

namespace {

// Copies the bytes into a new vector; an empty array gives an empty vector.
std::vector<std::uint8_t> toVector(const QByteArray& b) {
    return std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(b.constData()),
                                     reinterpret_cast<const std::uint8_t*>(b.constData()) + b.size());
}

QByteArray toByteArray(const std::vector<std::uint8_t>& v) {
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// QFile::encodeName turns the path into the local 8-bit file-name encoding, the form the compound
// reader takes as a std::string.
std::string nativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

using Error = WorkFileResult::Error;

// Builds any of the result types with only the error and its text set, leaving the payload (bytes,
// picture or lines) default-constructed, so callers need only test ok().
template <class Result> Result failure(Error error, const QString& text) {
    Result result;
    result.error = error;
    result.text = text;
    return result;
}

} // namespace

QImage WorkFilePreview(const QImage& palmImage, QRgb background) {
    return FitPictureIntoBox(palmImage, WorkPreviewSize, WorkPreviewSize, background);
}

WorkFileBytes BuildWorkFile(PalmModel& model, QRgb background) {
    if (model.PalmImage.isNull())
        return failure<WorkFileBytes>(Error::CannotWrite, QStringLiteral("there is no hand picture to save"));
    std::vector<CompoundStream> streams;
    streams.push_back({ListFileStream, toVector(ListFileBytes(BuildListFile(model)))});

    // Changes the model's own picture before both encodings, so the preview and the stored bitmap
    // are both opaque; the change stays even when a later step fails.
    SetAlphaChannel(model.PalmImage, 255);
    const QByteArray jpeg = EncodeJpeg(WorkFilePreview(model.PalmImage, background), WorkPreviewQuality);
    if (jpeg.isEmpty())
        return failure<WorkFileBytes>(Error::CannotWrite,
                                      QStringLiteral("the preview picture cannot be encoded"));
    // The streams are pushed in the order the header lists them: text, preview, then bitmap.
    streams.push_back({PreviewStream, toVector(jpeg)});
    streams.push_back({HandBitmapStream, toVector(EncodeWindowsBitmap32(model.PalmImage))});

    const CompoundBytes built = BuildCompoundFile(streams);
    if (!built.ok())
        return failure<WorkFileBytes>(Error::CannotWrite, QString::fromStdString(built.error));
    WorkFileBytes result;
    result.bytes = toByteArray(built.data);
    return result;
}

WorkFileResult SaveWorkFile(PalmModel& model, const QString& path, QRgb background) {
    const WorkFileBytes built = BuildWorkFile(model, background);
    // A failed build is returned as its WorkFileResult base, keeping error and text; nothing is
    // written to disk then.
    if (!built.ok())
        return built;
    const auto cannotWrite = [&](const QString& why) {
        return failure<WorkFileResult>(Error::CannotWrite,
                                       QStringLiteral("cannot write ") + path + QStringLiteral(": ") + why);
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cannotWrite(file.errorString());
    // On a short write the reason is taken first, then the save is cancelled so the temporary file
    // is not committed and the target keeps its previous content.
    if (file.write(built.bytes) != built.bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return cannotWrite(why);
    }
    if (!file.commit())
        return cannotWrite(file.errorString());
    return {};
}

WorkFileBytes ReadWorkFileStream(const QString& path, const char* stream, qint64 maxSize) {
    const CompoundBytes read = ReadCompoundStream(nativePath(path), stream, maxSize);
    if (!read.ok())
        return failure<WorkFileBytes>(Error::Unreadable, QString::fromStdString(read.error));
    WorkFileBytes result;
    result.bytes = toByteArray(read.data);
    return result;
}

WorkFileBitmap ReadWorkFileBitmap(const QString& path) {
    const WorkFileBytes data = ReadWorkFileStream(path, HandBitmapStream, MaxHandBitmapStreamSize);
    if (!data.ok())
        return failure<WorkFileBitmap>(data.error, data.text);
    WorkFileBitmap result;
    QString why;
    result.picture = DecodeWindowsBitmap(data.bytes, &why);
    if (result.picture.isNull())
        return failure<WorkFileBitmap>(Error::Unreadable,
                                       QStringLiteral("\"hand.bmp\" does not decode: ") + why);
    return result;
}

WorkFileLines ReadWorkFileLines(const QString& path) {
    const WorkFileBytes data = ReadWorkFileStream(path, ListFileStream, MaxListFileStreamSize);
    if (!data.ok())
        return failure<WorkFileLines>(data.error, data.text);
    WorkFileLines result;
    result.lines = SplitListFileLines(data.bytes);
    return result;
}

WorkFileResult LoadWorkFile(PalmModel& model, const QString& path, bool* detected) {
    // The bitmap, the text and the parse are all checked first; the model is touched only from
    // PrepareAndDetect on, so every earlier return leaves it as it was.
    const WorkFileBitmap picture = ReadWorkFileBitmap(path);
    if (!picture.ok())
        return picture;
    const WorkFileLines text = ReadWorkFileLines(path);
    if (!text.ok())
        return text;
    if (text.lines.isEmpty())
        return failure<WorkFileResult>(Error::NoModel, QStringLiteral("\"ListFile.txt\" holds no line"));
    const ListFileResult parsed = ParseListFile(text.lines);
    if (!parsed.ok())
        return failure<WorkFileResult>(Error::Unreadable,
                                       QStringLiteral("\"ListFile.txt\": ") + parsed.error);
    // A failed analysis does not stop the load: its outcome only goes to `detected`, and the
    // stored geometry is applied either way.
    const bool ok = PrepareAndDetect(model, picture.picture);
    if (detected)
        *detected = ok;
    // The analysis emptied the user lines; the stored ones are appended.
    model.UserLines.clear();
    ApplyGeometry(model, parsed.geometry);
    return {};
}

} // namespace lino
