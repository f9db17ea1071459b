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

std::vector<std::uint8_t> toVector(const QByteArray& b) {
    return std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(b.constData()),
                                     reinterpret_cast<const std::uint8_t*>(b.constData()) + b.size());
}

std::string nativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

QImage WorkFilePreview(const QImage& palmImage, QRgb background) {
    return FitPictureIntoBox(palmImage, WorkPreviewSize, WorkPreviewSize, background);
}

QByteArray BuildWorkFile(PalmModel& model, QRgb background) {
    if (model.PalmImage.isNull())
        throw WorkFileError("there is no hand picture to save");
    std::vector<CompoundStream> streams;
    streams.push_back({ListFileStream, toVector(ListFileBytes(BuildListFile(model)))});

    SetAlphaChannel(model.PalmImage, 255);
    const QByteArray jpeg = EncodeJpeg(WorkFilePreview(model.PalmImage, background), WorkPreviewQuality);
    if (jpeg.isEmpty())
        throw WorkFileError("the preview picture cannot be encoded");
    streams.push_back({PreviewStream, toVector(jpeg)});
    streams.push_back({HandBitmapStream, toVector(EncodeWindowsBitmap32(model.PalmImage))});

    const CompoundBytes built = BuildCompoundFile(streams);
    if (!built.ok())
        throw WorkFileError(built.error);
    return QByteArray(reinterpret_cast<const char*>(built.data.data()),
                      static_cast<qsizetype>(built.data.size()));
}

void SaveWorkFile(PalmModel& model, const QString& path, QRgb background) {
    const QByteArray bytes = BuildWorkFile(model, background);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw WorkFileError("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    if (file.write(bytes) != bytes.size()) {
        const std::string why = file.errorString().toStdString();
        file.cancelWriting();
        throw WorkFileError("cannot write " + path.toStdString() + ": " + why);
    }
    if (!file.commit())
        throw WorkFileError("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

QByteArray ReadWorkFileStream(const QString& path, const char* stream, qint64 maxSize) {
    const CompoundBytes read = ReadCompoundStream(nativePath(path), stream, maxSize);
    if (!read.ok())
        throw WorkFileError(read.error);
    return QByteArray(reinterpret_cast<const char*>(read.data.data()),
                      static_cast<qsizetype>(read.data.size()));
}

QImage ReadWorkFileBitmap(const QString& path) {
    const QByteArray data = ReadWorkFileStream(path, HandBitmapStream, MaxHandBitmapStreamSize);
    QString why;
    QImage picture = DecodeWindowsBitmap(data, &why);
    if (picture.isNull())
        throw WorkFileError("\"hand.bmp\" does not decode: " + why.toStdString());
    return picture;
}

QStringList ReadWorkFileLines(const QString& path) {
    return SplitListFileLines(ReadWorkFileStream(path, ListFileStream, MaxListFileStreamSize));
}

int LoadWorkFile(PalmModel& model, const QString& path, bool* detected) {
    const QImage picture = ReadWorkFileBitmap(path);
    const QStringList lines = ReadWorkFileLines(path);
    if (lines.isEmpty())
        return -1;
    WorkGeometry geometry;
    try {
        geometry = ParseListFile(lines);
    } catch (const ListFileError& e) {
        throw WorkFileError(std::string("\"ListFile.txt\": ") + e.what());
    }
    const bool ok = PrepareAndDetect(model, picture);
    if (detected)
        *detected = ok;
    // The analysis emptied the user lines; the stored ones are appended.
    model.UserLines.clear();
    ApplyGeometry(model, geometry);
    return 1;
}

} // namespace lino
