// libFuzzer entry for the skin readers; the build picks one reader per target.
#include "skin/core/InterfaceInfo.h"
#include "skin/core/SkinImage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QImage bitmap;
#if defined(FUZZ_PSD)
    (void)lino::DecodePsd(bytes, bitmap);
#elif defined(FUZZ_FCC)
    if (const std::optional<QByteArray> psd = lino::InflateToStream(bytes, 64 << 20))
        (void)lino::DecodePsd(*psd, bitmap);
#elif defined(FUZZ_FLL)
    lino::LoadFllBitmap(bytes, bitmap);
#elif defined(FUZZ_INTFACE)
    lino::TZovInterfaceInfo info;
    (void)info.ParseText(bytes);
    info.SetLoaded(true);
    // Each lookup is a linear search: looking up every key of a whole delivered file
    // (a thousand records) would take the fuzzer seconds an input.
    std::size_t looked = 0;
    for (const lino::TParamInfoRecord& r : info.Records()) {
        if (++looked <= 64)
            (void)info.GetValue(r.compositeKey());
        (void)lino::ConvertParameter(lino::ComponentKind::GraphicSlider, r.Parameter, r.Value);
    }
#endif
    return 0;
}
