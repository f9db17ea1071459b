// The preview picture of a work file: the "preview.jpg" stream of its compound file.
#include "skin/core/SkinImage.h"

#include "base/compound/CompoundFile.h"

#include <QFile>

namespace lino {

namespace {

// A preview is a small JPEG; anything far larger is not one.
constexpr std::int64_t MaxPreviewSize = 64 * 1024 * 1024;

} // namespace

QImage LoadWorkFilePreview(const QString& workFileName) {
    const CompoundBytes bytes =
        ReadCompoundStream(QFile::encodeName(workFileName).toStdString(), "preview.jpg", MaxPreviewSize);
    if (!bytes.ok())
        throw EReadError(QStringLiteral("Cannot read the preview of the work file %1: %2")
                             .arg(workFileName, QString::fromStdString(bytes.error)));
    const QByteArray data(reinterpret_cast<const char*>(bytes.data.data()), qsizetype(bytes.data.size()));
    QString error;
    QImage image = DecodeJpeg(data, &error, SkinJpegOptions);
    if (image.isNull())
        throw EReadError(QStringLiteral("The preview of the work file is invalid: ") + error);
    return image;
}

} // namespace lino
