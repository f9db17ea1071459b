/*
 * Builds the upload request body from a snapshot and a record. The thumbnail and the full file are
 * first written as two temporary files in `folder`, then read back so their byte counts can fill
 * the record's two size fields before UploadBody joins record and bytes. Each failure returns
 * early with only `error` set, and the scope guard removes both temporary files on every return
 * path.
 */
#include "GalleryUpload.h"

#include "base/config/Bitmap.h"
#include "base/jpeg/Jpeg.h"

#include <QFile>
#include <QScopeGuard>

namespace lino {

using namespace Qt::StringLiterals;

GalleryUpload PrepareGalleryUpload(TGallaryOut record, const QImage& snapshot,
                                   const WorkFileWriter& writeWork, const QString& folder) {
    GalleryUpload out;
    const QString thumbPath = folder + QLatin1StringView(GalleryThumbnailTmp);
    const QString fullPath = folder + QLatin1StringView(GalleryFullTmp);
    // The guard is declared before the QFile objects below, so those are destroyed and closed
    // before it removes the files.
    const auto removeFiles = qScopeGuard([&] {
        QFile::remove(thumbPath);
        QFile::remove(fullPath);
    });
    if (snapshot.isNull()) {
        out.error = u"there is no picture of the hand"_s;
        return out;
    }
    QImage opaque = snapshot.convertToFormat(BitmapFormat);
    // Every pixel's alpha is set to 255, so neither JPEG depends on the snapshot's transparency.
    SetAlphaChannel(opaque, 255);
    QString error;
    if (!WriteJpegFile(
            FitPictureIntoBox(opaque, GalleryThumbnailSide, GalleryThumbnailSide, qRgb(255, 255, 255)),
            thumbPath, GalleryJpegQuality, &error)) {
        out.error = error;
        return out;
    }
    // Only the kind "1" takes the work file; any other kind sends the snapshot as a JPEG at its
    // own size.
    if (record[TGallaryOut::Kind] == u"1"_s) {
        if (!writeWork || !writeWork(fullPath, &error)) {
            // A writer that fails without a reason, or no writer at all, still gets a message,
            // because ok() tests only that `error` is not empty.
            out.error = error.isEmpty() ? u"the work file cannot be written"_s : error;
            return out;
        }
    } else if (!WriteJpegFile(FitPictureIntoBox(opaque, opaque.width(), opaque.height(), qRgb(255, 255, 255)),
                              fullPath, GalleryJpegQuality, &error)) {
        out.error = error;
        return out;
    }
    QFile thumb(thumbPath), full(fullPath);
    if (!thumb.open(QIODevice::ReadOnly) || !full.open(QIODevice::ReadOnly)) {
        out.error = u"the temporary files cannot be read"_s;
        return out;
    }
    const QByteArray thumbBytes = thumb.readAll(), fullBytes = full.readAll();
    // The sizes are the decimal byte counts of the files as read, e.g. a 4821-byte thumbnail gives
    // "4821".
    record[TGallaryOut::ThumbnailSize] = QString::number(thumbBytes.size());
    record[TGallaryOut::FullSize] = QString::number(fullBytes.size());
    out.record = record;
    out.body = UploadBody(record, thumbBytes, fullBytes);
    return out;
}

} // namespace lino
