// What the subcommands of linoscope-cli share.
#include "CliShared.h"

#include "Command.h"

#include "base/config/Config.h"
#include "base/jpeg/Jpeg.h"
#include "palm/core/PalmModel.h"
#include "palm/document/HandDocument.h"
#include "palm/reading/ModelJson.h"
#include "palm/reading/Reading.h"
#include "palm/reading/ReadingReasons.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

namespace {

// A path of "-" sends the bytes to the CLI's output stream as UTF-8 text. Any other path goes
// through QSaveFile, which replaces the target only if every byte is written and the commit
// succeeds. On failure, the reason goes into *error, which must not be null.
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

// The reading as a standalone HTML document: the frame page with every page in
// it, without the insertion line (which is no HTML).
QByteArray htmlDocument(const lino::ReadingState& reading) {
    // removeAll drops only the lines that equal that text exactly; the rest are joined with line
    // feeds, and a final line feed is added.
    QStringList lines = reading.composeDocument();
    lines.removeAll(QStringLiteral("<veriz1000"));
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// The quality check's report and the caller's members, for the end of the JSON report.
QByteArrayList jsonExtra(const lino::HandDocument& document, bool ok, const CliReadingOutputs& out) {
    // The caller's members are taken as they are, and the quality object is put in front of them
    // only when ok is true; for example, a failed check with warnings A and B gives "quality":
    // {"ok": false, "warnings": ["A", "B"]}.
    QByteArrayList members = out.jsonExtra;
    if (ok) {
        const lino::QualityReport& quality = document.quality();
        QByteArrayList names;
        for (const QString& name : quality.names())
            names << '"' + name.toLatin1() + '"';
        members.prepend("\"quality\": {\"ok\": " + QByteArray(quality.ok() ? "true" : "false") +
                        ", \"warnings\": [" + names.join(", ") + "]}");
    }
    return members;
}

// `json` (an object ending in "\n}\n") with `members` added at its end.
QByteArray withMembers(QByteArray json, const QByteArrayList& members) {
    // An empty member list, or text that does not end in exactly "\n}\n", is returned unchanged.
    // Otherwise the three closing bytes are cut, each member is appended after ",\n  ", and the
    // brace is restored, so "{\n  \"a\": 1\n}\n" plus "\"b\": 2" becomes "{\n  \"a\": 1,\n  \"b\":
    // 2\n}\n".
    if (members.isEmpty() || !json.endsWith("\n}\n"))
        return json;
    json.chop(3);
    for (const QByteArray& m : members)
        json += ",\n  " + m;
    return json + "\n}\n";
}

} // namespace

// Only the first occurrence counts. If the name is absent, an empty string is returned and args
// and *missing are left alone. If the name is the last argument, it is removed, *missing is set
// and an empty string is returned. Otherwise both are removed: ["--json", "out.json", "x"] leaves
// ["x"] and returns "out.json".
QString cliTakeOption(QStringList& args, const QString& name, bool* missing) {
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

QImage cliReadPhoto(const char* command, const QString& path) {
    QString error;
    QImage photo;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
    } else {
        // The first eight bytes pick the decoder: FF D8 at the start means JPEG, and the full PNG
        // signature means PNG. peek leaves the read position in place, and the file is closed
        // before the reader opens the path itself.
        const QByteArray head = f.peek(8);
        const bool jpeg = head.startsWith(QByteArray("\xFF\xD8", 2));
        const bool png = head == QByteArray("\x89PNG\r\n\x1a\n", 8);
        f.close();
        if (jpeg) {
            photo = lino::ReadJpegFile(path, &error);
        } else {
            QImageReader reader(path);
            // With auto-transform off, the picture is kept as stored, and no orientation tag is
            // applied.
            reader.setAutoTransform(false);
            // Qt reads PNG itself; naming the format spares loading every image plugin
            // to ask it about the file.
            if (png) {
                reader.setFormat("png");
                reader.setAutoDetectImageFormat(false);
            }
            photo = reader.read();
            if (photo.isNull())
                error = reader.errorString();
        }
    }
    // Every failure ends here with one line on the error stream naming the command and the path,
    // with "not a picture" when no reason was gathered; the caller gets the null image.
    if (photo.isNull())
        cliErr() << "linoscope-cli " << command << ": cannot read " << path << ": "
                 << (error.isEmpty() ? QStringLiteral("not a picture") : error) << "\n";
    return photo;
}

bool cliParseMarkers(const char* command, const QString& text, QPointF* first, QPointF* second) {
    const QStringList parts = text.split(QLatin1Char(','));
    bool ok = parts.size() == 4;
    double v[4] = {};
    for (int i = 0; ok && i < 4; ++i)
        v[i] = parts[i].trimmed().toDouble(&ok);
    if (!ok) {
        cliErr() << "linoscope-cli " << command << ": --markers needs four numbers X1,Y1,X2,Y2, not \""
                 << text << "\"\n";
        return false;
    }
    *first = QPointF(v[0], v[1]);
    *second = QPointF(v[2], v[3]);
    return true;
}

bool cliTakeOutputs(QStringList& args, CliReadingOutputs& out, QString* error) {
    // All five options are taken even after one lacks its value, so each is removed from args, and
    // the shared flag reports whether any was missing.
    bool missing = false;
    out.json = cliTakeOption(args, QStringLiteral("--json"), &missing);
    out.html = cliTakeOption(args, QStringLiteral("--html"), &missing);
    out.text = cliTakeOption(args, QStringLiteral("--text"), &missing);
    out.snapshot = cliTakeOption(args, QStringLiteral("--snapshot"), &missing);
    out.work = cliTakeOption(args, QStringLiteral("--work"), &missing);
    if (missing)
        *error = QStringLiteral("an output option lacks its file name");
    return !missing;
}

void cliEnsureConfig() {
    // A configuration set earlier is kept; otherwise Linoscope.ini in the program directory is
    // opened.
    if (!lino::Config())
        lino::SetConfig(
            std::make_unique<lino::IniFile>(lino::ProgramDir() + QStringLiteral("Linoscope.ini")));
}

int cliWriteReading(const char* command, lino::HandDocument& document, bool ok, bool plausible,
                    bool recognised, const CliReadingOutputs& out) {
    lino::PalmModel& model = document.model();
    const lino::ReadingState& reading = document.reading();
    // An unrecognised hand gets empty signs and pages, so the JSON can still report it.
    const lino::SignSet signs = recognised ? reading.signs() : lino::SignSet{};
    const QStringList pages = recognised ? reading.resultPages() : QStringList();
    QString error;
    const auto fail = [&](const QString& file) {
        cliErr() << "linoscope-cli " << command << ": cannot write " << file << ": " << error << "\n";
        return 2;
    };
    // The JSON is written before the recognition check, so it exists even when the command ends
    // with status 3. Finger ratios and page reasons are added only when ok is true, and the
    // reasons are filled only for a recognised hand.
    if (!out.json.isEmpty()) {
        // Last of all, the finger ratios and why each page was chosen.
        QByteArrayList members = jsonExtra(document, ok, out);
        if (ok)
            members << lino::ReasonJsonMembers(lino::MeasureFingerRatios(model),
                                               recognised ? lino::ExplainPages(reading, model)
                                                          : QList<lino::PageReasons>());
        if (!writeBytes(out.json, withMembers(lino::ReadingJson(model, ok, plausible, signs, pages), members),
                        &error))
            return fail(out.json);
    }
    // Status 3 follows the JSON and the message; no HTML, text, snapshot or work file is then
    // written. Write failures give 2, and success gives 0.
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
        // A null snapshot and a failed save are treated alike and share one message, because
        // QImage::save reports only true or false.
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
    // The summary is left out when the JSON goes to the output stream, so that output stays JSON
    // alone; for example, signs 3 and 12 print "signs: R3 R12", and each page is printed by its
    // file name alone.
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
