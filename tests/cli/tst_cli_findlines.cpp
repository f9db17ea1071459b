// linoscope-cli read --find-lines: the lines found in the picture before the reading,
// and the report of each line's confidence; without the option nothing of it shows.
#include "tests/common/CliRunner.h"
#include "tests/common/CreasedHand.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using fixtures::CliRun;
using fixtures::RunCli;
using namespace lino::test;

namespace {

QJsonObject readJson(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// The nine keys the found_lines object must carry; their order does not matter, since each is
// looked up by name.
const char* const LineNames[] = {"Life",    "Head",        "Heart",        "Sun",           "Mercury",
                                 "Destiny", "BeltOfVenus", "Difficulties", "Voluptuousness"};

} // namespace

class TestFindLinesCli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One creased photograph is built here and shared by every slot.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // A fitted hand whose main lines' creases lie off the constructed lines, with a
        // clear destiny line.
        const SyntheticHand hand = ClosedHand();
        // The lines the analysis constructs for the drawn hand serve as the base, and the creases
        // are drawn at offsets from them: heart (0, −5), head (0, 7), life (−7, 0) and destiny (5,
        // 0). No crease is drawn for the Sun line.
        const lino::PalmModel constructed = AnalysedModel(DrawSyntheticHand(hand));
        const auto& l = constructed.Lines;
        creased_ = dir_.filePath("creased.png");
        QVERIFY(DrawCreasedHand(hand, {{Shifted(ToReal(l[lino::HeartLine].Points), {0, -5})},
                                       {Shifted(ToReal(l[lino::HeadLine].Points), {0, 7})},
                                       {Shifted(ToReal(l[lino::LifeLine].Points), {-7, 0})},
                                       {Shifted(ToReal(l[lino::DestinyLine].Points), {5, 0})}})
                    .save(creased_));
    }

    void linesFoundBeforeTheReading() {
        const QString with = dir_.filePath("with.json"), without = dir_.filePath("without.json");
        // The same photograph is read with and without --find-lines so that the two reports can be
        // compared.
        const CliRun a = RunCli({"read", creased_, "--fitted", "--find-lines", "--json", with});
        QVERIFY2(a.status == 0, qPrintable(a.err));
        const CliRun b = RunCli({"read", creased_, "--fitted", "--json", without});
        QVERIFY2(b.status == 0, qPrintable(b.err));

        const QJsonObject found = readJson(with).value("found_lines").toObject();
        QCOMPARE(found.size(), 9);
        for (const char* name : LineNames) {
            const QJsonObject line = found.value(QLatin1String(name)).toObject();
            QVERIFY2(line.contains("confidence") && line.contains("applied"), name);
            const double c = line.value("confidence").toDouble(-1);
            QVERIFY2(c >= 0 && c <= 1, name);
        }
        // The four lines with drawn creases must be applied; the Sun line, which has none, must
        // not be.
        for (const char* name : {"Life", "Head", "Heart", "Destiny"})
            QVERIFY2(found.value(QLatin1String(name)).toObject().value("applied").toBool(), name);
        QVERIFY(!found.value("Sun").toObject().value("applied").toBool());

        // The main lines moved, the destiny line is declared present, and the text
        // output names every line with its confidence before the reading.
        const QJsonObject lw = readJson(with).value("lines").toObject();
        const QJsonObject lo = readJson(without).value("lines").toObject();
        for (const char* name : {"Life", "Head", "Heart", "Destiny"})
            QVERIFY2(lw.value(QLatin1String(name)) != lo.value(QLatin1String(name)), name);
        QCOMPARE(lw.value("Sun"), lo.value("Sun"));
        // An applied destiny line also enters the included list, which the plain run does not
        // have.
        QVERIFY(readJson(with).value("included").toArray().contains("destiny"));
        QVERIFY(!readJson(without).value("included").toArray().contains("destiny"));
        QVERIFY(a.out.contains("line: Destiny "));
        QVERIFY(a.out.indexOf("line: ") < a.out.indexOf("signs: "));

        // Without the option nothing of the step shows.
        QVERIFY(!readJson(without).contains("found_lines"));
        QVERIFY(!b.out.contains("line: "));
    }

    void jsonOnStandardOutputStaysJson() {
        // "--json -" sends the JSON to standard output, so the line report must not be mixed into
        // it, or the whole output would fail to parse.
        const CliRun r = RunCli({"read", creased_, "--fitted", "--find-lines", "--json", "-"});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QJsonParseError e{};
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8(), &e).object();
        QCOMPARE(e.error, QJsonParseError::NoError);
        QCOMPARE(o.value("found_lines").toObject().size(), 9);
    }

    void handNotRecognised() {
        // A plain black picture must end with status 3 and show neither found_lines nor any "line:
        // " report.
        QImage black(482, 481, QImage::Format_ARGB32);
        black.fill(Qt::black);
        const QString photo = dir_.filePath("black.png"), json = dir_.filePath("black.json");
        QVERIFY(black.save(photo));
        const CliRun r = RunCli({"read", photo, "--fitted", "--find-lines", "--json", json});
        QCOMPARE(r.status, 3);
        QVERIFY(!readJson(json).contains("found_lines"));
        QVERIFY(!r.out.contains("line: "));
    }

private:
    QTemporaryDir dir_;
    QString creased_;
};

QTEST_GUILESS_MAIN(TestFindLinesCli)
#include "tst_cli_findlines.moc"
