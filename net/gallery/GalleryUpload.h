#pragma once

// Preparing an upload: the thumbnail and the full file written as the two temporary
// files of the program folder, read into the request body and removed again.

#include "GalleryProtocol.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

namespace lino {

struct GalleryUpload {
    TGallaryOut record; // fields 7 and 8 filled in
    QByteArray body;
    QString error; // why the upload could not be prepared; empty when it was
    bool ok() const { return error.isEmpty(); }
};

// Writes the work file to a path; false with the reason when it cannot.
using WorkFileWriter = std::function<bool(const QString& path, QString* error)>;

// `record` holds every field but the two sizes; its kind decides the full file: "1"
// the work file written by `writeWork`, "0" the snapshot as JPEG. The snapshot is
// made opaque; the thumbnail is the snapshot fitted into 150 x 150 on white. Both
// temporary files in `folder` are gone afterwards, whatever happened.
GalleryUpload PrepareGalleryUpload(TGallaryOut record, const QImage& snapshot,
                                   const WorkFileWriter& writeWork, const QString& folder);

} // namespace lino
