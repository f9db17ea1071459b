// The preview picture of a work file: the "preview.jpg" stream of its compound file.
#include "skin/core/SkinImage.h"

#include <QFile>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>

namespace lino {

namespace {

// A preview is a small JPEG; anything far larger is not one.
constexpr gsf_off_t MaxPreviewSize = 64 * 1024 * 1024;

struct GObjectDeleter {
    void operator()(void* p) const {
        if (p)
            g_object_unref(p);
    }
};
template <typename T> using GPtr = std::unique_ptr<T, GObjectDeleter>;

QString takeError(GError* err, const QString& fallback) {
    if (!err)
        return fallback;
    QString text = QString::fromUtf8(err->message);
    g_error_free(err);
    return text;
}

} // namespace

QImage LoadWorkFilePreview(const QString& workFileName) {
    const QByteArray path = QFile::encodeName(workFileName);
    GError* err = nullptr;
    GPtr<GsfInput> input(gsf_input_stdio_new(path.constData(), &err));
    if (!input)
        throw EReadError(takeError(err, QStringLiteral("Cannot open file ") + workFileName));
    GPtr<GsfInfile> storage(gsf_infile_msole_new(input.get(), &err));
    if (!storage)
        throw EReadError(takeError(err, QStringLiteral("Not a work file: ") + workFileName));

    GPtr<GsfInput> stream(gsf_infile_child_by_name(storage.get(), "preview.jpg"));
    if (!stream) {
        // Stream names of compound files compare without regard to case.
        const int count = gsf_infile_num_children(storage.get());
        for (int i = 0; i < count && !stream; ++i) {
            const char* name = gsf_infile_name_by_index(storage.get(), i);
            if (name && g_ascii_strcasecmp(name, "preview.jpg") == 0)
                stream.reset(gsf_infile_child_by_index(storage.get(), i));
        }
    }
    if (!stream)
        throw EReadError(QStringLiteral("The work file has no preview: ") + workFileName);

    const gsf_off_t size = gsf_input_size(stream.get());
    if (size <= 0 || size > MaxPreviewSize)
        throw EReadError(QStringLiteral("The preview of the work file is invalid: ") + workFileName);
    QByteArray data(qsizetype(size), Qt::Uninitialized);
    if (!gsf_input_read(stream.get(), size_t(size), reinterpret_cast<guint8*>(data.data())))
        throw EReadError(QStringLiteral("Cannot read the preview of the work file: ") + workFileName);

    QString error;
    QImage image = DecodeJpeg(data, &error, SkinJpegOptions);
    if (image.isNull())
        throw EReadError(QStringLiteral("The preview of the work file is invalid: ") + error);
    return image;
}

} // namespace lino
