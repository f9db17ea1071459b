// libFuzzer entry: JPEG decoding of arbitrary bytes must end in a picture or an error,
// and a decoded picture must fit into the adjustment view without failing.

#include "base/jpeg/Jpeg.h"
#include "imaging/core/HandFit.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString why;
    const QImage img = lino::DecodeJpeg(bytes, &why);
    if (img.isNull() || qint64(img.width()) * img.height() > 4'000'000)
        return 0;
    const lino::HandFitResult r = lino::FitHandPictureAtStart(img);
    if (r.ok() && r.image.size() != lino::AdjustViewSize)
        __builtin_trap();
    return 0;
}
