// libFuzzer target: pages shown by the HTML viewer, framesets laid out in its own
// layer. The input is two page files separated by a NUL byte, "page.htm" (shown) and
// "part.htm", so that frames can load either page, the shown one included. Any page
// ends shown or refused, never a crash or a hang; each frame can be found by its name.
#include "html/viewer/HtmlViewer.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_html_frames";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    static QTemporaryDir dir;

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype nul = bytes.indexOf('\0');
    writeFile(dir.filePath(QStringLiteral("page.htm")), nul < 0 ? bytes : bytes.left(nul));
    writeFile(dir.filePath(QStringLiteral("part.htm")), nul < 0 ? QByteArray() : bytes.mid(nul + 1));

    lino::THtmlViewer viewer;
    viewer.resize(320, 240);
    viewer.show();
    (void)viewer.LoadFromFile(dir.filePath(QStringLiteral("page.htm")));
    for (lino::THtmlViewer* frame : viewer.Frames())
        if (!frame->FrameName().isEmpty() && !viewer.Frame(frame->FrameName()))
            std::abort();
    app->processEvents();
    return 0;
}
