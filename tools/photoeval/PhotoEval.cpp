// linoscope-photoeval DIR [--masks OUT]: for every NAME.jpg with NAME.json (the ground truth
// linoscope-handgen --scenes writes) fits the photograph three ways — markers at the window's
// start places, markers on the true points, suggested markers with the background cleared —
// analyses it and checks the model against the truth on the fitted picture:
// - sensible: the four fingertips within 15 px of the true ones, the thumb on the true side
//   and no outline on the top edge;
// - warned: the quality check named something.
// Prints one line a picture and a summary a way; nonsense shown without a warning is the
// figure to keep at zero.
#include "base/jpeg/Jpeg.h"
#include "imaging/photo/HandFinder.h"
#include "imaging/photo/PhotoFit.h"
#include "palm/core/PalmAnalysis.h"
#include "palm/core/PalmModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

using namespace lino;

namespace {

QPointF pointOf(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    return QPointF(a.at(0).toDouble(), a.at(1).toDouble());
}

struct Tally {
    int pictures = 0, fitted = 0, recognised = 0, sensible = 0, nonsenseUnwarned = 0, warnedSensible = 0;
    int expectedWarnings = 0, expectedFound = 0;
};

struct Outcome {
    bool fitted = false, recognised = false, sensible = false;
    double worstTip = -1;
    double firstError = 0, secondError = 0; // the wrist marker against the truth, / hand length
    QStringList warnings;
};

Outcome judge(const QImage& photo, const QJsonObject& truth, const PhotoFitRequest& request,
              const QString& maskPath) {
    Outcome o;
    PhotoFit pf = FitPhotograph(photo, request);
    if (!pf.ok())
        return o;
    o.fitted = true;
    const QPointF tip = pointOf(truth.value(QStringLiteral("tip"))),
                  wrist = pointOf(truth.value(QStringLiteral("wrist")));
    const double length = std::max(1.0, std::hypot(tip.x() - wrist.x(), tip.y() - wrist.y()));
    // The wrist marker's error along the hand (positive: towards the arm) and across it.
    const QPointF u = (wrist - tip) / length, off = pf.second - wrist;
    o.firstError = (off.x() * u.x() + off.y() * u.y()) / length;
    o.secondError = (-off.x() * u.y() + off.y() * u.x()) / length;
    if (!maskPath.isEmpty())
        pf.fit.image.save(maskPath);
    PalmModel model;
    const HandAnalysis a = AnalyseHandModel(pf.fit.image, model);
    o.recognised = a.plausible;
    if (!a.ok)
        return o;
    o.warnings = CheckHandQuality(model, pf.context).names();
    const QJsonObject tips = truth.value(QStringLiteral("tips")).toObject();
    const std::array<std::pair<const char*, QPoint>, 4> found{{{"index", model.IndexTip},
                                                               {"middle", model.MiddleTip},
                                                               {"ring", model.RingTip},
                                                               {"little", model.LittleTip}}};
    bool close = true;
    for (const auto& [name, p] : found) {
        const auto t = PhotoToFitted(pf.fit, photo.size(), pointOf(tips.value(QLatin1String(name))));
        const double e = t ? std::hypot(t->x() - p.x(), t->y() - p.y()) : 1e9;
        o.worstTip = std::max(o.worstTip, e);
        close = close && e <= 15;
    }
    const auto thumb = PhotoToFitted(pf.fit, photo.size(), pointOf(tips.value(QStringLiteral("thumb"))));
    const auto middle = PhotoToFitted(pf.fit, photo.size(), pointOf(tips.value(QStringLiteral("middle"))));
    const bool thumbSide = thumb && middle && ((thumb->x() < middle->x()) == model.ThumbOnLeft);
    bool topEdge = false;
    for (const QPoint& p : model.HandContour)
        topEdge = topEdge || p.y() <= 2;
    o.sensible = a.plausible && close && thumbSide && !topEdge;
    return o;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString masks;
    if (const auto i = args.indexOf(QStringLiteral("--masks")); i >= 0 && i + 1 < args.size()) {
        masks = args[i + 1];
        args.remove(i, 2);
        QDir().mkpath(masks);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "Usage: linoscope-photoeval DIR [--masks OUT]\n");
        return 2;
    }
    QTextStream out(stdout);
    const QDir dir(args[0]);
    const QStringList names = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    const char* modes[3] = {"start markers", "true markers", "suggested + cleared"};
    std::array<Tally, 3> tally{};
    for (const QString& name : names) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject truth = QJsonDocument::fromJson(f.readAll()).object();
        if (!truth.contains(QStringLiteral("tips")))
            continue;
        const QString file = truth.value(QStringLiteral("file")).toString();
        QString error;
        const QImage photo = ReadJpegFile(dir.filePath(file), &error);
        if (photo.isNull()) {
            out << file << ": " << error << "\n";
            continue;
        }
        QStringList expected;
        for (const QJsonValue& v : truth.value(QStringLiteral("expected_warnings")).toArray())
            expected << v.toString();
        std::array<PhotoFitRequest, 3> requests{};
        requests[1].first = pointOf(truth.value(QStringLiteral("tip")));
        requests[1].second = pointOf(truth.value(QStringLiteral("wrist")));
        requests[2].suggestMarkers = true;
        requests[2].clearBackground = true;
        out << file;
        for (std::size_t m = 0; m < 3; ++m) {
            const QString maskPath =
                masks.isEmpty() || m != 2 ? QString() : masks + QLatin1Char('/') + file + ".png";
            const Outcome o = judge(photo, truth, requests[m], maskPath);
            Tally& t = tally[m];
            ++t.pictures;
            t.fitted += o.fitted;
            t.recognised += o.recognised;
            t.sensible += o.sensible;
            if (o.recognised && !o.sensible && o.warnings.isEmpty())
                ++t.nonsenseUnwarned;
            if (o.sensible && !o.warnings.isEmpty())
                ++t.warnedSensible;
            // Warnings are given for recognised hands; the distance crop of the cleared way
            // keeps a tilted hand whole, so it does not warn of the tilt.
            for (const QString& e : expected) {
                if (!o.recognised || (m == 2 && e == QLatin1String("tilted")))
                    continue;
                ++t.expectedWarnings;
                t.expectedFound += o.warnings.contains(e);
            }
            out << " | "
                << (o.sensible     ? "ok"
                    : o.recognised ? "NONSENSE"
                                   : "refused")
                << " tip±" << QString::number(o.worstTip, 'f', 0) << " [" << o.warnings.join(QLatin1Char(','))
                << "]";
            if (m == 2)
                out << " markers " << QString::number(o.firstError, 'f', 2) << "/"
                    << QString::number(o.secondError, 'f', 2);
        }
        out << "  expect [" << expected.join(QLatin1Char(',')) << "]\n";
        if (!masks.isEmpty())
            HandFinderMask(photo).save(masks + QLatin1Char('/') + file + ".mask.png");
    }
    out << "\n";
    for (std::size_t m = 0; m < 3; ++m) {
        const Tally& t = tally[m];
        out << modes[m] << ": " << t.pictures << " pictures, " << t.recognised << " recognised, "
            << t.sensible << " sensible ("
            << QString::number(t.pictures ? 100.0 * t.sensible / t.pictures : 0, 'f', 0)
            << " %), nonsense without a warning " << t.nonsenseUnwarned << ", sensible but warned "
            << t.warnedSensible << ", expected warnings given " << t.expectedFound << "/"
            << t.expectedWarnings << "\n";
    }
    return 0;
}
