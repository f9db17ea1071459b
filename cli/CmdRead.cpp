// linoscope-cli read: from a hand photograph to a reading, without a window.
#include "CliShared.h"
#include "Command.h"

#include "imaging/core/HandFit.h"
#include "imaging/photo/PhotoFit.h"
#include "palm/core/PalmModel.h"
#include "palm/document/HandDocument.h"
#include "palm/reading/ModelJson.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

const char* const readUsage =
    "Usage: linoscope-cli read PHOTO [--markers X1,Y1,X2,Y2|auto | --fitted] [--clear-background]\n"
    "                          [--include LIST|all|none] [--json FILE|-] [--html FILE]\n"
    "                          [--text FILE] [--snapshot FILE.png] [--work FILE] [--find-lines]\n"
    "Fits the photograph as the adjustment window does, analyses the hand and reads it.\n"
    "  --markers X1,Y1,X2,Y2  centres of the first and second marker in the photograph's\n"
    "                         pixels (default: where the adjustment window places them)\n"
    "  --markers auto         markers where the hand found in the photograph suggests them\n"
    "                         (the default places when no hand is found)\n"
    "  --clear-background     paint black all but the hand grown from the palm, and cut\n"
    "                         by the markers' distance so a tilted hand stays whole\n"
    "  --fitted               PHOTO already is a fitted picture: no fitting\n"
    "  --include LIST         optional lines the hand has, comma-separated: sun, mercury,\n"
    "                         destiny, belt, difficulties, voluptuousness; or all, none\n"
    "  --json FILE|-          the model and reading as JSON (- for standard output)\n"
    "  --html FILE            the reading as one HTML document\n"
    "  --text FILE            the reading as plain text\n"
    "  --snapshot FILE.png    the hand cut out with its lines and mounts\n"
    "  --work FILE            a work file of the hand\n"
    "  --find-lines           look for the palm lines in the picture before the reading: main\n"
    "                         lines found surely move onto their creases, optional lines\n"
    "                         with strong evidence are moved and included; the JSON gains\n"
    "                         \"found_lines\" with each line's confidence and whether it applied\n"
    "Exit status: 0 reading produced, 2 unreadable or bad input, 3 hand not recognised.\n";

// Rounds to one decimal and always prints one decimal. For example, 12.345 becomes 123.45, rounds
// to 123 and prints "12.3"; 2 prints "2.0". std::round takes halves away from zero.
QByteArray number(double v) {
    return QByteArray::number(std::round(v * 10) / 10, 'f', 1);
}

QByteArray pointJson(QPointF p) {
    return "[" + number(p.x()) + ", " + number(p.y()) + "]";
}

// Returns a member rather than a whole object, for jsonExtra. "suggested" is true only when the
// markers came from a hand found in the photograph.
QByteArray markersJson(QPointF first, QPointF second, bool suggested) {
    return "\"markers\": {\"first\": " + pointJson(first) + ", \"second\": " + pointJson(second) +
           ", \"suggested\": " + (suggested ? "true" : "false") + "}";
}

// How the photograph became the fitted picture: the turn, fitted pixels per photograph
// pixel, the crop rule and whether the background was cleared.
QByteArray fitJson(const lino::HandFitResult& fit, QSize photo, bool distanceCrop, bool cleared) {
    // Maps the photograph's centre and a point 100 pixels to its right into the fitted picture and
    // divides their distance by 100. For example, if they land 25 pixels apart, the scale is
    // 0.25000. The turn does not change the distance. The scale is 0 when either point cannot be
    // mapped.
    const QPointF mid(photo.width() / 2.0, photo.height() / 2.0);
    const auto a = lino::PhotoToFitted(fit, photo, mid);
    const auto b = lino::PhotoToFitted(fit, photo, mid + QPointF(100, 0));
    const double scale = a && b ? std::hypot(b->x() - a->x(), b->y() - a->y()) / 100 : 0;
    return "\"fit\": {\"theta\": " + QByteArray::number(fit.theta) +
           ", \"scale\": " + QByteArray::number(scale, 'f', 5) + ", \"crop\": \"" +
           (distanceCrop ? "distance" : "axis") + "\", \"cleared\": " + (cleared ? "true" : "false") + "}";
}

// Each line's confidence of the line finder and whether the line was applied.
QByteArray foundLinesJson(const lino::LineFindResult& found) {
    // One member for each of the LineCount lines, in LineJsonNames order, with the confidence
    // given to two decimals.
    QByteArrayList members;
    for (int line = 0; line < lino::LineCount; ++line) {
        const lino::FoundLine& f = found.lines[std::size_t(line)];
        members << "\"" + QByteArray(lino::LineJsonNames[std::size_t(line)]) +
                       "\": {\"confidence\": " + QByteArray::number(f.confidence, 'f', 2) +
                       ", \"applied\": " + (f.applied ? "true" : "false") + "}";
    }
    return "\"found_lines\": {" + members.join(", ") + "}";
}

// Every finger key point and landmark of the model in the photograph's pixels.
QByteArray photoPointsJson(const lino::PalmModel& m, const lino::HandFitResult& fit, QSize photo) {
    // The model's points are in fitted-picture pixels and are mapped back into the photograph. A
    // point that cannot be mapped is written as null, so every name is always present.
    const std::pair<const char*, QPoint> points[] = {
        {"IndexTip", m.IndexTip},         {"MiddleTip", m.MiddleTip},       {"RingTip", m.RingTip},
        {"LittleTip", m.LittleTip},       {"IndexBase", m.IndexBase},       {"MiddleBase", m.MiddleBase},
        {"RingBase", m.RingBase},         {"LittleBase", m.LittleBase},     {"TopPoint", m.TopPoint},
        {"LeftPoint", m.LeftPoint},       {"BottomPoint", m.BottomPoint},   {"RightPoint", m.RightPoint},
        {"LeftValley1", m.LeftValley1},   {"LeftTip1", m.LeftTip1},         {"LeftValley2", m.LeftValley2},
        {"LeftTip2", m.LeftTip2},         {"RightValley1", m.RightValley1}, {"RightTip1", m.RightTip1},
        {"RightValley2", m.RightValley2}, {"RightTip2", m.RightTip2}};
    QByteArrayList members;
    for (const auto& [name, p] : points) {
        const auto inPhoto = lino::FittedToPhoto(fit, photo, QPointF(p));
        members << "\"" + QByteArray(name) + "\": " + (inPhoto ? pointJson(*inPhoto) : QByteArray("null"));
    }
    return "\"photo_points\": {" + members.join(", ") + "}";
}

} // namespace

static int runRead(const QStringList& arguments) {
    // The arguments are copied because each option is taken out of the list as it is read.
    QStringList args = arguments;
    QString error;
    CliReadingOutputs out;
    // Outputs are taken first so their file names are not mistaken for PHOTO or for another
    // option's value.
    if (!cliTakeOutputs(args, out, &error)) {
        cliErr() << "linoscope-cli read: " << error << "\n";
        return 2;
    }
    // One flag serves both options: a missing value for either sets it, which is why the message
    // names both.
    bool missing = false;
    const QString markers = cliTakeOption(args, QStringLiteral("--markers"), &missing);
    const QString include = cliTakeOption(args, QStringLiteral("--include"), &missing);
    // removeAll drops every copy, so a repeated flag is accepted.
    const bool fitted = args.removeAll(QStringLiteral("--fitted")) > 0;
    const bool clearBackground = args.removeAll(QStringLiteral("--clear-background")) > 0;
    const bool findLines = args.removeAll(QStringLiteral("--find-lines")) > 0;
    if (missing) {
        cliErr() << "linoscope-cli read: --markers and --include need a value\n" << readUsage;
        return 2;
    }
    // With every known option removed, exactly one argument must remain, and it must not start
    // with "--"; otherwise it is an unknown option.
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--"))) {
        cliErr() << readUsage;
        return 2;
    }
    // --fitted skips fitting, so options that only steer the fit are refused rather than silently
    // ignored.
    if (fitted && (!markers.isEmpty() || clearBackground)) {
        cliErr()
            << "linoscope-cli read: --markers and --clear-background fit the photograph; --fitted does not\n";
        return 2;
    }
    const bool autoMarkers = markers == QLatin1String("auto");
    const QString photoPath = args[0];

    // Optional lines declared present.
    std::array<bool, 6> included{};
    // "all" sets all six and "none" or absence leaves all false. Otherwise each comma-separated
    // name, trimmed, must match OptionalLineNames, and its index there is its slot. Empty parts
    // are skipped, so "sun,,belt" works, and a repeated name is harmless.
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
    // "auto" has no numbers to parse; only explicit markers are parsed, before the photograph is
    // read.
    if (!markers.isEmpty() && !autoMarkers && !cliParseMarkers("read", markers, &first, &second))
        return 2;

    const QImage photo = cliReadPhoto("read", photoPath);
    if (photo.isNull())
        return 2;
    cliEnsureConfig();
    // The background colour always comes from the original photograph, also with --fitted.
    const QRgb background = lino::AdjustmentBackgroundColor(photo);

    QImage hand;
    std::optional<lino::PhotoFitContext> context;
    std::optional<lino::HandFitResult> photoFit;
    if (fitted) {
        // With --fitted, context and photoFit stay empty. The JSON then gains no markers, fit or
        // photo_points members.
        hand = photo.convertToFormat(QImage::Format_ARGB32);
    } else {
        lino::PhotoFitRequest request;
        // Only explicit markers are set. Otherwise the request keeps its own defaults, either the
        // window's places or, with auto, a suggestion.
        if (!markers.isEmpty() && !autoMarkers) {
            request.first = first;
            request.second = second;
        }
        request.suggestMarkers = autoMarkers;
        request.clearBackground = clearBackground;
        lino::PhotoFit pf = lino::FitPhotograph(photo, request);
        // A failed suggestion is only a warning; the fit goes on with the default places.
        if (autoMarkers && !pf.suggested)
            cliErr() << "linoscope-cli read: no hand found for the markers (" << pf.suggestionFailure
                     << "); they stay where the window places them\n";
        if (!pf.ok()) {
            cliErr() << "linoscope-cli read: cannot fit " << photoPath << ": "
                     << lino::FitErrorText(pf.fit.error) << "\n";
            return 2;
        }
        // A failed clearing is also only a warning, and the JSON records "cleared": false.
        if (clearBackground && !pf.clearing.ok)
            cliErr() << "linoscope-cli read: the background was not cleared: " << pf.clearing.reason << "\n";
        const lino::HandFitResult& fit = pf.fit;
        const lino::PhotoFitContext& c = pf.context;
        const bool suggested = pf.suggested;
        const bool cleared = pf.clearing.ok;
        // FitPhotograph reports the marker centres it actually used, whether given, suggested or
        // default, so the JSON shows those and not the request.
        first = pf.first;
        second = pf.second;
        context = c;
        hand = fit.image;
        photoFit = fit;
        // clearBackground is passed as the crop rule because the one option both clears and
        // switches to the distance crop.
        out.jsonExtra << markersJson(first, second, suggested)
                      << fitJson(fit, photo.size(), clearBackground, cleared);
    }
    lino::HandDocument document;
    document.setBackgroundColor(background);
    // included[i] goes to Lines[SunLine + i]. This relies on the six optional lines following
    // SunLine in the same order as OptionalLineNames.
    for (int i = 0; i < 6; ++i)
        document.model().Lines[std::size_t(lino::SunLine + i)].Included = included[std::size_t(i)];
    // The background colour, the inclusion flags and the fit context are all set on the document
    // before analyse runs.
    document.setFitContext(context);
    document.analyse(hand);
    const lino::HandAnalysis& analysis = document.lastAnalysis();
    // Photograph points need both a photograph fit and a successful analysis that has placed the
    // model's points.
    if (photoFit && analysis.ok)
        out.jsonExtra << photoPointsJson(document.model(), *photoFit, photo.size());
    // Line finding runs only on a plausible model; otherwise --find-lines is skipped without a
    // message.
    if (findLines && analysis.plausible) {
        const lino::FoundLinesOutcome found = document.findLines();
        if (!found.result.ok()) {
            cliErr() << "linoscope-cli read: no lines found: " << found.result.text << "\n";
        } else {
            out.jsonExtra << foundLinesJson(found.found);
            // When the JSON goes to standard output, the per-line summary is left out so that
            // output stays a single JSON document.
            if (out.json != QLatin1String("-"))
                for (int line = 0; line < lino::LineCount; ++line)
                    cliOut() << "line: " << lino::LineJsonNames[std::size_t(line)] << " "
                             << QString::number(found.found.lines[std::size_t(line)].confidence, 'f', 2)
                             << (found.found.lines[std::size_t(line)].applied ? " applied" : "") << "\n";
        }
    }
    // plausible is passed as `recognised`, so a fresh analysis that succeeds but is not plausible
    // ends with status 3, as the usage says.
    return cliWriteReading("read", document, analysis.ok, analysis.plausible, analysis.plausible, out);
}

// The plain text lays out HTML and the snapshot draws mount names: both need fonts.
static bool readIsHeadless(const QStringList& args) {
    // Looks for exact arguments, so a reading that writes only JSON, HTML or a work file counts as
    // headless.
    return !args.contains(QStringLiteral("--text")) && !args.contains(QStringLiteral("--snapshot"));
}

// Registers "read" with the headless test, which is asked about the raw arguments.
static const CliRegistrar readRegistrar{{"read", "read a hand photograph: fit, analyse, reading, work file",
                                         &runRead, readUsage, &readIsHeadless}};
