// linoscope-cli work: shows and reads work files.
#include "CliShared.h"
#include "Command.h"

#include "base/compound/CompoundFile.h"
#include "imaging/core/HandFit.h"
#include "palm/core/PalmModel.h"
#include "palm/document/HandDocument.h"
#include "palm/reading/WorkFile.h"

#include <QFile>

namespace {

const char* const workUsage =
    "Usage: linoscope-cli work show FILE\n"
    "       linoscope-cli work read FILE [--json FILE|-] [--html FILE] [--text FILE]\n"
    "                                    [--snapshot FILE.png] [--work FILE]\n"
    "show: lists the streams of a work file and prints its \"ListFile.txt\".\n"
    "read: loads the work as the program does (the picture is analysed afresh, the\n"
    "      geometry taken from the file) and writes the reading like \"read\".\n"
    "Exit status: 0 done, 2 unreadable or bad input, 3 hand not recognised.\n";

int showWork(const QString& path) {
    try {
        const auto entries = lino::ListCompoundFile(QFile::encodeName(path).toStdString());
        cliOut() << "Streams of " << path << ":\n";
        for (const auto& e : entries)
            cliOut() << "  " << QString::fromStdString(e.name).leftJustified(16) << " "
                     << (e.isStorage ? QStringLiteral("storage") : QStringLiteral("%1 bytes").arg(e.size))
                     << "\n";
        const QStringList lines = lino::ReadWorkFileLines(path);
        cliOut() << "ListFile.txt (" << lines.size() << " lines):\n";
        for (const QString& l : lines)
            cliOut() << l << "\n";
    } catch (const std::exception& e) {
        cliErr() << "linoscope-cli work: cannot read " << path << ": " << e.what() << "\n";
        return 2;
    }
    return 0;
}

int readWork(QStringList args) {
    CliReadingOutputs out;
    QString error;
    if (!cliTakeOutputs(args, out, &error) || args.size() != 1 || args[0].startsWith(QLatin1String("--"))) {
        cliErr() << (error.isEmpty() ? QString() : "linoscope-cli work: " + error + "\n") << workUsage;
        return 2;
    }
    const QString path = args[0];
    cliEnsureConfig();
    lino::HandDocument document;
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
    cliErr() << workUsage;
    return 2;
}

} // namespace

static const CliRegistrar workRegistrar{{"work", "show and read work files", &runWork, workUsage}};
