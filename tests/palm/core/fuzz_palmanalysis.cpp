// libFuzzer entry: arbitrary pictures through the whole hand analysis.

#include "palm/core/PalmAnalysis.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    // Width 1 .. 256, height 1 .. 512 (the seed lies 70 rows below the centre).
    const int w = 1 + data[0];
    const int h = 1 + data[1] * 2;
    QImage img(w, h, QImage::Format_ARGB32);
    const uint8_t* pixels = data + 2;
    const size_t n = size - 2;
    // Each input byte paints a 4 x 4 block black or in one of a few skin tones.
    static const QRgb palette[4] = {0xff000000u, 0xffd6a082u, 0xffc08060u, 0xff303030u};
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t block =
                (static_cast<size_t>(y / 4) * static_cast<size_t>((w + 3) / 4) + static_cast<size_t>(x / 4));
            row[x] = palette[pixels[block % n] & 3];
        }
    }
    lino::PalmModel model;
    const lino::HandAnalysis r = lino::AnalyseHandModel(img, model);
    if (r.plausible && !r.ok)
        __builtin_trap();
    return 0;
}
