// linoscope-cli work: shows and reads work files.
#include "CliShared.h"
#include "Command.h"

#include "base/compound/CompoundFile.h"
#include "imaging/core/HandFit.h"
#include "palm/core/PalmModel.h"
#include "palm/document/HandDocument.h"
#include "palm/reading/WorkFile.h"
#include "skin/core/SkinImage.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

// Also printed for a wrong argument count and shown by main for "work --help"; the exit statuses
// listed here are the values the functions below return.
const char* const workUsage =
    "Usage: linoscope-cli work show FILE\n"
    "       linoscope-cli work read FILE [--json FILE|-] [--html FILE] [--text FILE]\n"
    "                                    [--snapshot FILE.png] [--work FILE]\n"
    "       linoscope-cli work thumbnail FILE OUT.png SIZE\n"
    "show: lists the streams of a work file and prints its \"ListFile.txt\".\n"
    "read: loads the work as the program does (the picture is analysed afresh, the\n"
    "      geometry taken from the file) and writes the reading like \"read\".\n"
    "thumbnail: writes the work's stored 150 x 150 preview as a PNG that fits in\n"
    "      SIZE x SIZE pixels (never enlarged beyond the stored preview); for file\n"
    "      managers. OUT.png is written only when the thumbnail is complete.\n"
    "Exit status: 0 done, 2 unreadable or bad input, 3 hand not recognised.\n";

// Each failing step goes through cannotRead and exits with 2. The streams are printed before
// ListFile.txt is read, so a failed text read still leaves the stream listing on stdout.
int showWork(const QString& path) {
    const auto cannotRead = [&](const QString& why) {
        cliErr() << "linoscope-cli work: cannot read " << path << ": " << why << "\n";
        return 2;
    };
    // The path is converted with QFile::encodeName to the local file-name encoding, because the
    // listing takes a std::string.
    const lino::CompoundListing listing = lino::ListCompoundFile(QFile::encodeName(path).toStdString());
    if (!listing.ok())
        return cannotRead(QString::fromStdString(listing.error));
    cliOut() << "Streams of " << path << ":\n";
    // Each name is padded to 16 columns; storages show "storage", and streams show their byte
    // size.
    for (const auto& e : listing.entries)
        cliOut() << "  " << QString::fromStdString(e.name).leftJustified(16) << " "
                 << (e.isStorage ? QStringLiteral("storage") : QStringLiteral("%1 bytes").arg(e.size))
                 << "\n";
    const lino::WorkFileLines text = lino::ReadWorkFileLines(path);
    if (!text.ok())
        return cannotRead(text.text);
    cliOut() << "ListFile.txt (" << text.lines.size() << " lines):\n";
    for (const QString& l : text.lines)
        cliOut() << l << "\n";
    return 0;
}

// Takes its own copy of the arguments and hands it to cliTakeOutputs with the output options; what
// is left must be exactly one argument that does not start with "--".
int readWork(QStringList args) {
    CliReadingOutputs out;
    QString error;
    if (!cliTakeOutputs(args, out, &error) || args.size() != 1 || args[0].startsWith(QLatin1String("--"))) {
        // The "work:" prefix and the error text appear only when cliTakeOutputs reported an error;
        // otherwise only the usage is printed.
        cliErr() << (error.isEmpty() ? QString() : "linoscope-cli work: " + error + "\n") << workUsage;
        return 2;
    }
    const QString path = args[0];
    cliEnsureConfig();
    lino::HandDocument document;
    // A work with no line in ListFile.txt gets a fixed message in place of the loader's text.
    if (const lino::HandResult loaded = document.loadWork(path); !loaded.ok()) {
        cliErr() << "linoscope-cli work: cannot read " << path << ": "
                 << (loaded.error == lino::HandResult::Error::NoWork
                         ? QStringLiteral("\"ListFile.txt\" holds no line")
                         : loaded.text)
                 << "\n";
        return 2;
    }
    const lino::HandAnalysis& analysis = document.lastAnalysis();
    // The work carries no photograph: its picture's corners give the background.
    document.setBackgroundColor(lino::AdjustmentBackgroundColor(document.model().PalmImage));
    return cliWriteReading("work read", document, analysis.ok, analysis.plausible, analysis.ok, out);
}

// The thumbnail of a work file for file managers: its stored preview. A SIZE
// above the preview's own size keeps the preview's size: enlarging would only
// blur it, and file managers scale a smaller thumbnail themselves (the
// thumbnail standard asks not to enlarge pictures smaller than the size asked for).
int thumbnailWork(const QStringList& args) {
    // "0", "-5" and "abc" are all rejected with status 2 before any file is read.
    bool numeric = false;
    const int size = args[2].toInt(&numeric);
    if (!numeric || size < 1) {
        cliErr() << "linoscope-cli work: SIZE must be a positive whole number, not \"" << args[2] << "\"\n"
                 << workUsage;
        return 2;
    }
    const QString& path = args[0];
    const QString& out = args[1];
    const lino::SkinPictureResult read = lino::LoadWorkFilePreview(path);
    if (!read.ok()) {
        cliErr() << "linoscope-cli work: no thumbnail for " << path << ": " << read.text << "\n";
        return 2;
    }
    const QImage& preview = read.picture;
    // The box is clamped to the preview's own size. With a 150 x 150 preview, SIZE 256 gives a 150
    // x 150 box (no enlarging), and SIZE 64 gives 64 x 64; KeepAspectRatio fits the picture inside
    // the box.
    const QSize box(std::min(size, preview.width()), std::min(size, preview.height()));
    // The preview is opaque: without an alpha channel the PNG is smaller.
    const QImage thumbnail = preview.convertToFormat(QImage::Format_RGB32)
                                 .scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    // The PNG is encoded into memory first, so the output file is opened only after encoding
    // succeeds. QSaveFile writes to a temporary file and commit() replaces OUT.png, so a failed
    // write leaves no partial file.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QSaveFile file(out);
    if (!thumbnail.save(&buffer, "PNG") || !file.open(QIODevice::WriteOnly) ||
        file.write(png) != png.size() || !file.commit()) {
        // An empty buffer means encoding failed and the file was never opened; otherwise the save
        // file's error names the cause.
        cliErr() << "linoscope-cli work: cannot write " << out << ": "
                 << (png.isEmpty() ? QStringLiteral("the picture cannot be encoded") : file.errorString())
                 << "\n";
        return 2;
    }
    return 0;
}

// The arguments are copied because takeFirst removes the subcommand. "show" needs exactly 1
// argument and "thumbnail" exactly 3; "read" checks its own. Any other form prints the usage and
// exits with 2.
int runWork(const QStringList& arguments) {
    QStringList args = arguments;
    if (args.isEmpty()) {
        cliErr() << workUsage;
        return 2;
    }
    const QString sub = args.takeFirst();
    if (sub == QLatin1String("show") && args.size() == 1)
        return showWork(args[0]);
    if (sub == QLatin1String("read"))
        return readWork(args);
    if (sub == QLatin1String("thumbnail") && args.size() == 3)
        return thumbnailWork(args);
    cliErr() << workUsage;
    return 2;
}

} // namespace

// There is no headless test here either, so main gives every "work" run the GUI application.
static const CliRegistrar workRegistrar{
    {"work", "show and read work files, make their thumbnails", &runWork, workUsage}};
