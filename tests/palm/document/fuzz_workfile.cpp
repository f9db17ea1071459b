// libFuzzer target: the bytes of a whole work file, opened as the load window opens
// one: its preview read for the file list, then the work loaded into a hand document
// (the compound file, the picture decoded and analysed, the model's text applied, the
// reading refreshed). Any bytes end in a loaded hand or a reason, never a crash; a
// file that fails to load leaves the document's hand as it was.
#include "palm/document/HandDocument.h"
#include "skin/core/SkinImage.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.lin"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    }
    (void)lino::LoadWorkFilePreview(path);

    lino::HandDocument document;
    const lino::PalmModel before = document.model();
    const lino::HandResult loaded = document.loadWork(path);
    if (!loaded.ok()) {
        if (loaded.text.isEmpty() || document.isModified())
            __builtin_trap();
        for (std::size_t i = 0; i < before.Lines.size(); ++i)
            if (document.model().Lines[i].Points != before.Lines[i].Points)
                __builtin_trap();
        if (document.model().UserLines != before.UserLines)
            __builtin_trap();
    }
    return 0;
}
