// linoscope-lineeval: how close the palm lines come to the creases painted into hand
// pictures with their truth (linoscope-handgen --creases): the constructed lines before,
// the lines found in the picture after. Every picture is fitted at its markers' reference
// points and analysed as the command line does.

#include "imaging/core/HandFit.h"
#include "palm/core/PalmAnalysis.h"
#include "palm/core/PalmModel.h"
#include "palm/lines/LineFinder.h"
#include "palm/reading/ModelJson.h"
#include "palm/reading/Reading.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTextStream>

#include <array>
#include <cmath>
#include <ctime>
#include <vector>

namespace {

using RealCurve = std::array<QPointF, 4>;

// Photograph pixels to fitted-picture pixels, as the fit moved them.
struct FitMapping {
    // The fit's quad, turned as the fit turned it, the photo size, the crop rectangle in view
    // pixels and the target rectangle it was scaled into in the fitted picture.
    lino::HandQuad turned;
    QSize photo;
    QRect crop, target;

    QPointF operator()(QPointF p) const {
        // A point that PhotoToView cannot map yields a default point at the origin.
        const auto v = lino::PhotoToView(turned, photo, p);
        if (!v)
            return {};
        const double kx = double(target.width()) / crop.width(), ky = double(target.height()) / crop.height();
        // Scaling works on pixel centres, adding 0.5 before and subtracting 0.5 after; with a
        // 200-pixel crop into a 100-pixel target, kx = 0.5 and view x = crop.x + 9 lands at
        // target.x + 9.5 × 0.5 − 0.5 = target.x + 4.25.
        return {target.x() + (v->x() - crop.x() + 0.5) * kx - 0.5,
                target.y() + (v->y() - crop.y() + 0.5) * ky - 0.5};
    }
};

RealCurve realCurve(const lino::BezierPoints& p) {
    return {QPointF(p[0]), QPointF(p[1]), QPointF(p[2]), QPointF(p[3])};
}

// Per-line totals over all recognised hands, turned into averages and percentages in the summary
// tables.
struct LineTally {
    // Hands whose truth marks this line as present.
    int hands = 0;
    double beforeSum = 0;
    int applied = 0;
    double afterSum = 0;  // of the applied lines
    double resultSum = 0; // of the line the person gets: found where applied, constructed elsewhere
    int close = 0;        // applied and within 6 px on average
    // Optional lines: proposals against truth.
    int truePos = 0, falsePos = 0, falseNeg = 0;
};

// The reading's signs (each selects one page), as text.
QString signsText(const lino::PalmModel& model) {
    // The comma-joined numbers serve as keys in the sets that count distinct readings.
    QStringList signs;
    for (int n : lino::SignNumbers(lino::ComputeReadingSigns(model)))
        signs << QString::number(n);
    return signs.join(QLatin1Char(','));
}

void drawCurve(QPainter& p, const RealCurve& c, QColor colour) {
    QPainterPath path(c[0]);
    path.cubicTo(c[1], c[2], c[3]);
    p.setPen(QPen(colour, 1.2));
    p.drawPath(path);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Compares the constructed and the found palm lines with painted creases.");
    parser.addHelpOption();
    parser.addPositionalArgument("folder", "Folder of crease-NNN.jpg pictures with crease-NNN.json truth.");
    QCommandLineOption drawOpt("draw",
                               "Write every fitted picture with truth (green), construction (blue) and "
                               "found lines (red) into this folder.",
                               "folder");
    // Both threshold defaults come from default-constructed settings, so leaving the options out
    // keeps the finder's own values.
    QCommandLineOption mainOpt("main-threshold", "Confidence from which a main line moves.", "0..1",
                               QString::number(lino::LineFinderSettings{}.mainThreshold));
    QCommandLineOption optionalOpt("optional-threshold",
                                   "Confidence from which an optional line is proposed.", "0..1",
                                   QString::number(lino::LineFinderSettings{}.optionalThreshold));
    parser.addOptions({drawOpt, mainOpt, optionalOpt});
    parser.process(app);
    QTextStream out(stdout), err(stderr);
    if (parser.positionalArguments().size() != 1) {
        err << "usage: linoscope-lineeval [--draw FOLDER] FOLDER\n";
        return 2;
    }
    const QDir dir(parser.positionalArguments().first());
    // Every JSON file, in name order, is a candidate; those whose object has no lines key are
    // skipped below.
    const QStringList truths = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    if (parser.isSet(drawOpt))
        QDir().mkpath(parser.value(drawOpt));
    lino::LineFinderSettings settings;
    // A threshold that is not a number reads as 0.
    settings.mainThreshold = parser.value(mainOpt).toDouble();
    settings.optionalThreshold = parser.value(optionalOpt).toDouble();

    std::array<LineTally, lino::LineCount> tally{};
    QSet<QString> pagesBefore, pagesAfter;
    int hands = 0, unrecognised = 0;
    double findMs = 0;
    for (const QString& name : truths) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Unreadable JSON yields an empty object, which has no lines key and is skipped.
        const QJsonObject truth = QJsonDocument::fromJson(f.readAll()).object();
        if (!truth.contains(QStringLiteral("lines")))
            continue;
        const QImage photo(dir.filePath(truth.value(QStringLiteral("file")).toString()));
        if (photo.isNull()) {
            err << "cannot read the picture of " << name << "\n";
            continue;
        }
        const auto point = [](const QJsonValue& v) {
            // Reads the first two numbers of an array; missing entries read as 0.
            return QPointF(v.toArray()[0].toDouble(), v.toArray()[1].toDouble());
        };
        const QPointF first = point(truth.value(QStringLiteral("first_marker")));
        const QPointF second = point(truth.value(QStringLiteral("second_marker")));
        const lino::HandFitResult fit = lino::FitHandPictureAtPhotoPoints(photo, first, second);
        if (!fit.ok()) {
            err << name << ": " << lino::FitErrorText(fit.error) << "\n";
            continue;
        }
        // Rebuilds the quad the fit used, the photo's initial quad rotated about fit.centre by
        // fit.theta, so truth points in photo coordinates land on the fitted picture.
        const FitMapping toFitted{
            lino::RotateHandQuad(lino::InitialHandQuad(photo.size()), fit.centre, fit.theta), photo.size(),
            fit.crop, fit.target};

        lino::PalmModel model;
        // Hands that are not recognised enter no tally and no set of readings.
        if (!lino::AnalyseHandModel(fit.image, model).plausible) {
            ++unrecognised;
            out << name << ": hand not recognised\n";
            continue;
        }
        ++hands;
        pagesBefore.insert(signsText(model));
        // Processor time: the machine may be busy with other work.
        const std::clock_t started = std::clock();
        const lino::LineFindResult found = lino::FindPalmLines(model, settings);
        findMs += 1000.0 * double(std::clock() - started) / CLOCKS_PER_SEC;
        // The copy keeps the constructed lines for the before distance and the blue drawing after
        // ApplyFoundLines changes the model.
        const lino::PalmModel constructed = model;
        lino::ApplyFoundLines(model, found);
        pagesAfter.insert(signsText(model));

        QImage drawn;
        // The painter only becomes active when drawing is asked for, and each drawing step below
        // checks isActive.
        QPainter painter;
        if (parser.isSet(drawOpt)) {
            drawn = fit.image.convertToFormat(QImage::Format_RGB32);
            painter.begin(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
        }
        const QJsonObject lines = truth.value(QStringLiteral("lines")).toObject();
        std::array<double, lino::LineCount> distances{};
        // −1 marks lines that are absent in the truth, so the listing prints no distance for them.
        distances.fill(-1);
        for (int line = 0; line < lino::LineCount; ++line) {
            const QJsonObject t =
                lines.value(QLatin1String(lino::LineJsonNames[std::size_t(line)])).toObject();
            const bool present = t.value(QStringLiteral("present")).toBool();
            const QJsonArray pts = t.value(QStringLiteral("points")).toArray();
            RealCurve truthCurve{};
            for (int k = 0; k < 4; ++k)
                truthCurve[std::size_t(k)] = toFitted(point(pts[k]));
            const lino::FoundLine& fl = found.lines[std::size_t(line)];
            LineTally& lt = tally[std::size_t(line)];
            if (present) {
                ++lt.hands;
                const double before = lino::MeanCurveDistance(
                    truthCurve, realCurve(constructed.Lines[std::size_t(line)].Points));
                lt.beforeSum += before;
                const double result =
                    lino::MeanCurveDistance(truthCurve, realCurve(model.Lines[std::size_t(line)].Points));
                lt.resultSum += result;
                distances[std::size_t(line)] = result;
                if (fl.applied) {
                    ++lt.applied;
                    lt.afterSum += result;
                    // close counts only applied lines, but the table divides it by hands; 10 hands
                    // with 7 applied and 5 of them within 6 px show 50%.
                    lt.close += result <= 6.0;
                }
            }
            if (lino::LineIsOptional(line)) {
                // Applied and present is a true positive, applied but absent a false one, present
                // but not applied a miss; absent and not applied counts nowhere.
                if (fl.applied && present)
                    ++lt.truePos;
                else if (fl.applied)
                    ++lt.falsePos;
                else if (present)
                    ++lt.falseNeg;
            }
            if (painter.isActive()) {
                if (present)
                    drawCurve(painter, truthCurve, Qt::green);
                // Blue is the constructed line; red is an applied line, orange one found but not
                // applied.
                drawCurve(painter, realCurve(constructed.Lines[std::size_t(line)].Points),
                          QColor(60, 60, 255));
                if (fl.applied)
                    drawCurve(painter, realCurve(fl.points), Qt::red);
                else if (fl.found)
                    drawCurve(painter, realCurve(fl.points), QColor(255, 160, 0));
            }
        }
        if (painter.isActive()) {
            painter.end();
            // The picture keeps the truth file's name with .json replaced by .png.
            drawn.save(QDir(parser.value(drawOpt))
                           .filePath(QString(name).replace(QLatin1String(".json"), QLatin1String(".png"))));
        }
        out << name << ":";
        // Setting LINO_EVAL_DETAIL adds each line's coverage and contrast.
        if (qEnvironmentVariableIsSet("LINO_EVAL_DETAIL"))
            for (int line = 0; line < lino::LineCount; ++line)
                out << " " << lino::LineJsonNames[std::size_t(line)] << "[cov "
                    << found.lines[std::size_t(line)].coverage << " con "
                    << found.lines[std::size_t(line)].contrast << "]";
        // Each line shows its confidence to two places, a star when applied and, when present in
        // the truth, its result distance in pixels.
        for (int line = 0; line < lino::LineCount; ++line)
            out << " " << lino::LineJsonNames[std::size_t(line)] << "="
                << QString::number(found.lines[std::size_t(line)].confidence, 'f', 2)
                << (found.lines[std::size_t(line)].applied ? "*" : "")
                << (distances[std::size_t(line)] >= 0
                        ? QStringLiteral("(%1px)").arg(distances[std::size_t(line)], 0, 'f', 1)
                        : QString());
        out << "\n";
    }

    out << "\n" << hands << " hands analysed, " << unrecognised << " not recognised\n";
    out << "line            hands  before(px)  applied  after(px)  within6px  result(px)\n";
    for (int line = 0; line < lino::LineCount; ++line) {
        const LineTally& lt = tally[std::size_t(line)];
        // Before and result are averaged over hands with the line present, after over applied
        // lines; each column shows 0 when its count is zero.
        out << QString::fromLatin1(lino::LineJsonNames[std::size_t(line)]).leftJustified(15) << " "
            << QString::number(lt.hands).rightJustified(5) << "  "
            << QString::number(lt.hands ? lt.beforeSum / lt.hands : 0, 'f', 1).rightJustified(10) << "  "
            << QString::number(lt.hands ? 100.0 * lt.applied / lt.hands : 0, 'f', 0).rightJustified(6)
            << "%  " << QString::number(lt.applied ? lt.afterSum / lt.applied : 0, 'f', 1).rightJustified(9)
            << "  " << QString::number(lt.hands ? 100.0 * lt.close / lt.hands : 0, 'f', 0).rightJustified(8)
            << "%  " << QString::number(lt.hands ? lt.resultSum / lt.hands : 0, 'f', 1).rightJustified(10)
            << "\n";
    }
    out << "\noptional line   proposed  true  false  missed  precision  recall\n";
    // These rows start at SunLine; precision is true over proposed and recall true over true plus
    // missed, so 8 proposed with 6 true and 2 missed give 0.75 and 0.75, and a zero denominator
    // prints a dash.
    for (int line = lino::SunLine; line < lino::LineCount; ++line) {
        const LineTally& lt = tally[std::size_t(line)];
        const int proposed = lt.truePos + lt.falsePos;
        out << QString::fromLatin1(lino::LineJsonNames[std::size_t(line)]).leftJustified(15) << " "
            << QString::number(proposed).rightJustified(8) << "  "
            << QString::number(lt.truePos).rightJustified(4) << "  "
            << QString::number(lt.falsePos).rightJustified(5) << "  "
            << QString::number(lt.falseNeg).rightJustified(6) << "  "
            << (proposed ? QString::number(double(lt.truePos) / proposed, 'f', 2) : QStringLiteral("-"))
                   .rightJustified(9)
            << "  "
            << (lt.truePos + lt.falseNeg
                    ? QString::number(double(lt.truePos) / (lt.truePos + lt.falseNeg), 'f', 2)
                    : QStringLiteral("-"))
                   .rightJustified(6)
            << "\n";
    }
    out << "\ndistinct readings (sets of signs): " << pagesBefore.size() << " constructed, "
        << pagesAfter.size() << " with the lines found\n";
    out << "finder time: " << QString::number(hands ? findMs / hands : 0, 'f', 1)
        << " ms a hand on average\n";
    // The run fails when no hand could be analysed.
    return hands > 0 ? 0 : 1;
}
