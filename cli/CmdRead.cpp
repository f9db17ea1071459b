// linoscope-cli read: from a hand photograph to a reading, without a window.
#include "Command.h"

#include "base/config/Config.h"
#include "base/jpeg/Jpeg.h"
#include "imaging/core/HandFit.h"
#include "palm/core/PalmAnalysis.h"
#include "palm/core/PalmModel.h"
#include "palm/document/HandDocument.h"
#include "palm/reading/ModelJson.h"
#include "palm/reading/Reading.h"
#include "palm/reading/WorkFile.h"
#include "palm/view/Render.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include <algorithm>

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

QString optionValue(QStringList& args, const QString& name, bool* missing) {
    const qsizetype i = args.indexOf(name);
    if (i < 0)
        return {};
    if (i + 1 >= args.size()) {
        *missing = true;
        args.removeAt(i);
        return {};
    }
    const QString v = args[i + 1];
    args.remove(i, 2);
    return v;
}

bool writeBytes(const QString& path, const QByteArray& bytes, QString* error) {
    if (path == QLatin1String("-")) {
        cliOut() << QString::fromUtf8(bytes);
        cliOut().flush();
        return true;
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

QImage loadPhoto(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return {};
    }
    const QByteArray head = f.peek(2);
    f.close();
    if (head == QByteArray("\xFF\xD8", 2))
        return lino::ReadJpegFile(path, error);
    QImageReader reader(path);
    reader.setAutoTransform(false);
    QImage img = reader.read();
    if (img.isNull())
        *error = reader.errorString();
    return img;
}

// The reading as a standalone HTML document: the frame page with every page in
// it, without the insertion line (which is no HTML).
QByteArray htmlDocument(const lino::ReadingState& reading) {
    QStringList lines = reading.composeDocument();
    lines.removeAll(QStringLiteral("<veriz1000"));
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

} // namespace

// Shared with "work read": writes the outputs of a read model. Returns the exit status.
struct CliReadingOutputs {
    QString json, html, text, snapshot, work;
};

bool cliTakeOutputs(QStringList& args, CliReadingOutputs& out, QString* error) {
    bool missing = false;
    out.json = optionValue(args, QStringLiteral("--json"), &missing);
    out.html = optionValue(args, QStringLiteral("--html"), &missing);
    out.text = optionValue(args, QStringLiteral("--text"), &missing);
    out.snapshot = optionValue(args, QStringLiteral("--snapshot"), &missing);
    out.work = optionValue(args, QStringLiteral("--work"), &missing);
    if (missing)
        *error = QStringLiteral("an output option lacks its file name");
    return !missing;
}

void cliEnsureConfig() {
    if (!lino::Config())
        lino::SetConfig(
            std::make_unique<lino::IniFile>(lino::ProgramDir() + QStringLiteral("Linoscope.ini")));
}

// `recognised`: the reading is produced (a fresh analysis needs a plausible model; a
// loaded work only a successful detection, as the program shows it without the check).
int cliWriteReading(const char* command, lino::HandDocument& document, bool ok, bool plausible,
                    bool recognised, const CliReadingOutputs& out) {
    lino::PalmModel& model = document.model();
    const lino::ReadingState& reading = document.reading();
    const lino::SignSet signs = recognised ? reading.signs() : lino::SignSet{};
    const QStringList pages = recognised ? reading.resultPages() : QStringList();
    QString error;
    const auto fail = [&](const QString& file) {
        cliErr() << "linoscope-cli " << command << ": cannot write " << file << ": " << error << "\n";
        return 2;
    };
    if (!out.json.isEmpty() &&
        !writeBytes(out.json, lino::ReadingJson(model, ok, plausible, signs, pages), &error))
        return fail(out.json);
    if (!recognised) {
        // A term's line break is a carriage return; the terminal wants a line feed.
        QString message = lino::GetTerm(QStringLiteral("MessageInvalidCalculate"),
                                        QStringLiteral("The hand could not be recognised."));
        message.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        cliErr() << message << "\n";
        return 3;
    }
    if (!out.html.isEmpty() && !writeBytes(out.html, htmlDocument(reading), &error))
        return fail(out.html);
    if (!out.text.isEmpty() && !writeBytes(out.text, reading.plainText().toUtf8(), &error))
        return fail(out.text);
    if (!out.snapshot.isEmpty()) {
        const QImage snap = document.snapshot(true, true);
        if (snap.isNull() || !snap.save(out.snapshot)) {
            error = QStringLiteral("the picture cannot be saved in that format or place");
            return fail(out.snapshot);
        }
    }
    if (!out.work.isEmpty()) {
        if (const lino::HandResult saved = document.saveWork(out.work); !saved.ok()) {
            error = saved.text;
            return fail(out.work);
        }
    }
    if (out.json != QLatin1String("-")) {
        QStringList numbers;
        for (int n : lino::SignNumbers(signs))
            numbers << QStringLiteral("R%1").arg(n);
        cliOut() << "signs: " << numbers.join(QLatin1Char(' ')) << "\n";
        for (const QString& p : pages)
            cliOut() << "page: " << QFileInfo(p).fileName() << "\n";
    }
    return 0;
}

static int runRead(const QStringList& arguments) {
    QStringList args = arguments;
    QString error;
    CliReadingOutputs out;
    if (!cliTakeOutputs(args, out, &error)) {
        cliErr() << "linoscope-cli read: " << error << "\n";
        return 2;
    }
    bool missing = false;
    const QString markers = optionValue(args, QStringLiteral("--markers"), &missing);
    const QString include = optionValue(args, QStringLiteral("--include"), &missing);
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
    if (!markers.isEmpty()) {
        const QStringList parts = markers.split(QLatin1Char(','));
        bool allOk = parts.size() == 4;
        double v[4] = {};
        for (int i = 0; allOk && i < 4; ++i)
            v[i] = parts[i].trimmed().toDouble(&allOk);
        if (!allOk) {
            cliErr() << "linoscope-cli read: --markers needs four numbers X1,Y1,X2,Y2, not \"" << markers
                     << "\"\n";
            return 2;
        }
        first = QPointF(v[0], v[1]);
        second = QPointF(v[2], v[3]);
    }

    const QImage photo = loadPhoto(photoPath, &error);
    if (photo.isNull()) {
        cliErr() << "linoscope-cli read: cannot read " << photoPath << ": "
                 << (error.isEmpty() ? QStringLiteral("not a picture") : error) << "\n";
        return 2;
    }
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
