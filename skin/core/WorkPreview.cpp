// The preview picture of a work file: the "preview.jpg" stream of its compound file.
#include "skin/core/SkinImage.h"

#include "base/compound/CompoundFile.h"

#include <QFile>

namespace lino {

namespace {

// A preview is a small JPEG; anything far larger is not one.
constexpr std::int64_t MaxPreviewSize = 64 * 1024 * 1024;

} // namespace

SkinPictureResult LoadWorkFilePreview(const QString& workFileName) {
    SkinPictureResult result;
    const CompoundBytes bytes =
        ReadCompoundStream(QFile::encodeName(workFileName).toStdString(), "preview.jpg", MaxPreviewSize);
    if (!bytes.ok()) {
        result.error = SkinReadResult::Error::ReadError;
        result.text = QStringLiteral("Cannot read the preview of the work file %1: %2")
                          .arg(workFileName, QString::fromStdString(bytes.error));
        return result;
    }
    const QByteArray data(reinterpret_cast<const char*>(bytes.data.data()), qsizetype(bytes.data.size()));
    QString error;
    result.picture = DecodeJpeg(data, &error, SkinJpegOptions);
    if (result.picture.isNull()) {
        result.error = SkinReadResult::Error::ReadError;
        result.text = QStringLiteral("The preview of the work file is invalid: ") + error;
    }
    return result;
}

} // namespace lino
