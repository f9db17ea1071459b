// linoscope-cli read: from a hand photograph to a reading, without a window.
#include "CliShared.h"
#include "Command.h"

#include "imaging/core/HandFit.h"
#include "palm/core/PalmModel.h"
#include "palm/document/HandDocument.h"
#include "palm/reading/ModelJson.h"

#include <algorithm>
#include <array>

namespace {

const char* const readUsage =
    "Usage: linoscope-cli read PHOTO [--markers X1,Y1,X2,Y2 | --fitted] [--include LIST|all|none]\n"
    "                          [--json FILE|-] [--html FILE] [--text FILE] [--snapshot FILE.png]\n"
    "                          [--work FILE]\n"
    "Fits the photograph as the adjustment window does, analyses the hand and reads it.\n"
    "  --markers X1,Y1,X2,Y2  centres of the first and second marker in the photograph's\n"
    "                         pixels (default: where the adjustment window places them)\n"
    "  --fitted               PHOTO already is a fitted picture: no fitting\n"
    "  --include LIST         optional lines the hand has, comma-separated: sun, mercury,\n"
    "                         destiny, belt, difficulties, voluptuousness; or all, none\n"
    "  --json FILE|-          the model and reading as JSON (- for standard output)\n"
    "  --html FILE            the reading as one HTML document\n"
    "  --text FILE            the reading as plain text\n"
    "  --snapshot FILE.png    the hand cut out with its lines and mounts\n"
    "  --work FILE            a work file of the hand\n"
    "Exit status: 0 reading produced, 2 unreadable or bad input, 3 hand not recognised.\n";

} // namespace

static int runRead(const QStringList& arguments) {
    QStringList args = arguments;
    QString error;
    CliReadingOutputs out;
    if (!cliTakeOutputs(args, out, &error)) {
        cliErr() << "linoscope-cli read: " << error << "\n";
        return 2;
    }
    bool missing = false;
    const QString markers = cliTakeOption(args, QStringLiteral("--markers"), &missing);
    const QString include = cliTakeOption(args, QStringLiteral("--include"), &missing);
    const bool fitted = args.removeAll(QStringLiteral("--fitted")) > 0;
    if (missing) {
        cliErr() << "linoscope-cli read: --markers and --include need a value\n" << readUsage;
        return 2;
    }
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--"))) {
        cliErr() << readUsage;
        return 2;
    }
    if (fitted && !markers.isEmpty()) {
        cliErr() << "linoscope-cli read: --markers and --fitted exclude each other\n";
        return 2;
    }
    const QString photoPath = args[0];

    // Optional lines declared present.
    std::array<bool, 6> included{};
    if (include == QLatin1String("all")) {
        included.fill(true);
    } else if (!include.isEmpty() && include != QLatin1String("none")) {
        for (const QString& name : include.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const auto it = std::find_if(lino::OptionalLineNames.begin(), lino::OptionalLineNames.end(),
                                         [&](const char* n) { return name.trimmed() == QLatin1String(n); });
            if (it == lino::OptionalLineNames.end()) {
                cliErr() << "linoscope-cli read: unknown line \"" << name
                         << "\" in --include (sun, mercury, destiny, belt, difficulties, voluptuousness)\n";
                return 2;
            }
            included[std::size_t(it - lino::OptionalLineNames.begin())] = true;
        }
    }

    QPointF first, second;
    if (!markers.isEmpty() && !cliParseMarkers("read", markers, &first, &second))
        return 2;

    const QImage photo = cliReadPhoto("read", photoPath);
    if (photo.isNull())
        return 2;
    cliEnsureConfig();
    const QRgb background = lino::AdjustmentBackgroundColor(photo);

    QImage hand;
    if (fitted) {
        hand = photo.convertToFormat(QImage::Format_ARGB32);
    } else {
        const lino::HandFitResult fit = markers.isEmpty()
                                            ? lino::FitHandPictureAtStart(photo)
                                            : lino::FitHandPictureAtPhotoPoints(photo, first, second);
        if (!fit.ok()) {
            cliErr() << "linoscope-cli read: cannot fit " << photoPath << ": "
                     << lino::FitErrorText(fit.error) << "\n";
            return 2;
        }
        hand = fit.image;
    }

    lino::HandDocument document;
    document.setBackgroundColor(background);
    for (int i = 0; i < 6; ++i)
        document.model().Lines[std::size_t(lino::SunLine + i)].Included = included[std::size_t(i)];
    document.analyse(hand);
    const lino::HandAnalysis& analysis = document.lastAnalysis();
    return cliWriteReading("read", document, analysis.ok, analysis.plausible, analysis.plausible, out);
}

static const CliRegistrar readRegistrar{
    {"read", "read a hand photograph: fit, analyse, reading, work file", &runRead, readUsage}};
