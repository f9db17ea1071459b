// libFuzzer target: the list-file text and the Windows bitmap decoder must
// answer any input with a result or an error, never a crash or a hang.
#include "palm/reading/ListFile.h"
#include "palm/reading/WindowsBitmap.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)lino::ParseListFile(lino::SplitListFileLines(bytes));
    QString why;
    (void)lino::DecodeWindowsBitmap(bytes, &why);
    return 0;
}
