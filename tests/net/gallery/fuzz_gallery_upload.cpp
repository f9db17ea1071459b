// libFuzzer target: the gallery server's reading of an upload body answers any bytes
// with the record and the two files or a reason, never a crash; a body it accepts
// holds exactly the two files its record announces, and is rebuilt byte for byte
// from what was read.
#include "net/gallery/GalleryProtocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const lino::ParsedUpload parsed = lino::ParseUploadBody(body);
    if (!parsed.ok())
        return 0;
    using F = lino::TGallaryOut;
    if (parsed.thumbnail.size() != parsed.record[F::ThumbnailSize].toLongLong() ||
        parsed.full.size() != parsed.record[F::FullSize].toLongLong())
        std::abort();
    // A header of valid UTF-8 is rebuilt as it came.
    const QByteArray header = body.left(body.size() - parsed.thumbnail.size() - parsed.full.size());
    if (QString::fromUtf8(header).toUtf8() == header &&
        lino::UploadBody(parsed.record, parsed.thumbnail, parsed.full) != body)
        std::abort();
    return 0;
}
