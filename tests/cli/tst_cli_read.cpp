// linoscope-cli read / work: exit statuses, the JSON report and the work file
// written by one command and read by the other.
#include "tests/common/CliRunner.h"
#include "tests/common/PhotoScene.h"
#include "tests/common/SyntheticHand.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using fixtures::CliRun;
using fixtures::RunCli;

namespace {

QJsonObject readJson(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Model photographs are taken from the Models folder of the delivered data.
QString modelHand(const char* name) {
    return qEnvironmentVariable("LINOSCOPE_DATA_DIR") + QStringLiteral("/Models/") + QLatin1String(name);
}

} // namespace

class TestReadingCli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void badInput_data();
    void badInput();
    void handNotRecognised();
    void readAndWorkAgree();
    void photographSteps();

private:
    QTemporaryDir dir_;
    QString fittedHand_;
};

// The fitted drawing is a mirrored closed hand; the second file starts with the JPEG SOI marker
// but is not a picture, and QFile closes it when notPicture goes out of scope.
void TestReadingCli::initTestCase() {
    QVERIFY(dir_.isValid());
    fittedHand_ = dir_.filePath("fitted.png");
    QVERIFY(lino::test::DrawSyntheticHand(lino::test::Mirrored(lino::test::ClosedHand())).save(fittedHand_));
    QFile notPicture(dir_.filePath("not-a-picture.jpg"));
    QVERIFY(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("\xFF\xD8 this is no JPEG");
}

// Every row must exit with status 2, and stderr must name the given text: the file, the unknown
// line name, or the conflicting option.
void TestReadingCli::badInput_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("named"); // what the message must name
    const QString missing = dir_.filePath("absent.jpg");
    const QString broken = dir_.filePath("not-a-picture.jpg");
    QTest::newRow("missing photograph") << QStringList{"read", missing} << missing;
    QTest::newRow("not a picture") << QStringList{"read", broken} << broken;
    QTest::newRow("unknown optional line")
        << QStringList{"read", fittedHand_, "--fitted", "--include", "sun,moon"} << "moon";
    // --markers takes four numbers (or "auto", used later), so three numbers are refused, and so
    // is the option together with --fitted.
    QTest::newRow("three marker numbers")
        << QStringList{"read", fittedHand_, "--markers", "1,2,3"} << "--markers";
    QTest::newRow("markers and fitted")
        << QStringList{"read", fittedHand_, "--fitted", "--markers", "1,2,3,4"} << "--fitted";
    QTest::newRow("fit: missing photograph")
        << QStringList{"fit", missing, dir_.filePath("out.png")} << missing;
    QTest::newRow("fit: three marker numbers")
        << QStringList{"fit", fittedHand_, dir_.filePath("out.png"), "--markers", "1,2,3"} << "--markers";
    QTest::newRow("work file missing") << QStringList{"work", "read", missing} << missing;
    QTest::newRow("work file not compound") << QStringList{"work", "show", broken} << broken;
}

void TestReadingCli::badInput() {
    QFETCH(QStringList, args);
    QFETCH(QString, named);
    const CliRun r = RunCli(args);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(named), qPrintable(r.err));
}

// Status 3 means the hand was not recognised. The JSON is still written, with ok and plausible
// false (a default of true makes a missing key fail), no ratios or reasons, and no work file.
void TestReadingCli::handNotRecognised() {
    QImage black(482, 481, QImage::Format_ARGB32);
    black.fill(Qt::black);
    const QString photo = dir_.filePath("black.png");
    QVERIFY(black.save(photo));
    const QString json = dir_.filePath("black.json");
    const CliRun r =
        RunCli({"read", photo, "--fitted", "--json", json, "--work", dir_.filePath("black.lin")});
    QCOMPARE(r.status, 3);
    QVERIFY2(r.err.contains("could not be recognised"), qPrintable(r.err)); // the delivered term
    const QJsonObject o = readJson(json);
    QCOMPARE(o["ok"].toBool(true), false);
    QCOMPARE(o["plausible"].toBool(true), false);
    QVERIFY(!o.contains("ratios") && !o.contains("reasons"));
    QVERIFY(!QFile::exists(dir_.filePath("black.lin")));
}

void TestReadingCli::readAndWorkAgree() {
    const QString json = dir_.filePath("read.json");
    const QString work = dir_.filePath("read.lin");
    const QString html = dir_.filePath("read.html");
    const QString text = dir_.filePath("read.txt");
    const QString snapshot = dir_.filePath("read.png");
    // The delivered LeftClosed.jpg photograph is read with the Sun line and the Belt of Venus
    // included, writing every kind of output at once.
    const CliRun r = RunCli({"read", modelHand("LeftClosed.jpg"), "--include", "sun,belt", "--json", json,
                             "--work", work, "--html", html, "--text", text, "--snapshot", snapshot});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    const QJsonObject o = readJson(json);
    QVERIFY(o["ok"].toBool());
    QVERIFY(o["plausible"].toBool());
    QCOMPARE(o["width"].toInt(), 482);
    QCOMPARE(o["included"].toArray(), QJsonArray({"sun", "belt"}));
    QVERIFY(o["signs"].toArray().contains(43));  // Belt of Venus included
    QVERIFY(!o["signs"].toArray().contains(34)); // the Sun line is included
    QVERIFY(!o["pages"].toArray().isEmpty());
    // A SHA-256 digest written in hexadecimal is 64 characters long.
    QCOMPARE(o["contour"].toObject()["sha256"].toString().size(), 64);
    // Why each page: one entry per page, in page order, each with its signs and their
    // sentences; the finger ratios from the lengths of the fingers reported.
    const QJsonArray reasons = o["reasons"].toArray();
    QCOMPARE(reasons.size(), o["pages"].toArray().size());
    for (qsizetype i = 0; i < reasons.size(); ++i) {
        const QJsonObject entry = reasons[i].toObject();
        QCOMPARE(entry["page"], o["pages"].toArray()[i]);
        QVERIFY(!entry["rules"].toArray().isEmpty());
        // Each page's rules list matches its signs list one for one, and every sign it names must
        // be among the report's signs.
        QCOMPARE(entry["rules"].toArray().size(), entry["signs"].toArray().size());
        for (const QJsonValue n : entry["signs"].toArray())
            QVERIFY(o["signs"].toArray().contains(n));
    }
    const QJsonObject ratios = o["ratios"].toObject();
    const QJsonObject fingers = o["fingers"].toObject();
    // A finger's length is the straight distance from its Base to its Tip point; the 2D:4D ratio
    // must equal index length / ring length within 1e-4, for example 60 / 66 ≈ 0.909.
    const auto length = [&](const char* finger) {
        const QJsonArray tip = fingers[QLatin1String(finger) + QLatin1String("Tip")].toArray();
        const QJsonArray base = fingers[QLatin1String(finger) + QLatin1String("Base")].toArray();
        return std::hypot(tip[0].toDouble() - base[0].toDouble(), tip[1].toDouble() - base[1].toDouble());
    };
    QVERIFY(qAbs(ratios["digit_ratio_2d_4d"].toDouble() - length("Index") / length("Ring")) < 1e-4);
    QCOMPARE(ratios["lengths_px"].toObject()["middle"].toInt(), qRound(length("Middle")));
    QCOMPARE(ratios["note"].toString(), QStringLiteral("measured on the photograph"));
    // They come after every key the report had before them.
    QFile raw(json);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray rawJson = raw.readAll();
    QVERIFY(rawJson.indexOf("\"pages\"") < rawJson.indexOf("\"ratios\""));
    QVERIFY(rawJson.indexOf("\"ratios\"") < rawJson.indexOf("\"reasons\""));
    QVERIFY(!QImage(snapshot).isNull());
    QFile h(html);
    QVERIFY(h.open(QIODevice::ReadOnly));
    const QByteArray page = h.readAll();
    // The HTML page must be complete, and the text report must hold more than 100 bytes.
    QVERIFY(page.contains("</html>") && !page.contains("<veriz1000"));
    QVERIFY(QFile(text).size() > 100);

    // work show lists the streams stored in the compound work file.
    const CliRun show = RunCli({"work", "show", work});
    QCOMPARE(show.status, 0);
    for (const char* stream : {"ListFile.txt", "preview.jpg", "hand.bmp"})
        QVERIFY(show.out.contains(stream));

    const QString again = dir_.filePath("work.json");
    const CliRun w = RunCli({"work", "read", work, "--json", again});
    QVERIFY2(w.status == 0, qPrintable(w.err));
    const QJsonObject o2 = readJson(again);
    // Reading the work file back must reproduce every listed part of the report exactly, so read
    // and work agree.
    for (const char* key : {"contour", "landmarks", "fingers", "lines", "mounts", "included", "signs",
                            "pages", "ratios", "reasons"})
        QVERIFY2(o2[key] == o[key], key);
}

QTEST_GUILESS_MAIN(TestReadingCli)
#include "tst_cli_read.moc"

// A hand on a striped wall with a sleeve: the suggested markers, the distance crop, the
// cleared background, the quality report and the key points back in the photograph.
void TestReadingCli::photographSteps() {
    using namespace lino::test;
    // One synthetic scene is saved as a photograph; its tip and wrist are the positions the
    // suggested markers must come near.
    const Scene scene = MakePhotoScene(LittleSpreadHand(), Wall::Stripes, 25, true);
    const QString photo = dir_.filePath("scene.png");
    QVERIFY(scene.photo.save(photo));
    const QString json = dir_.filePath("scene.json");
    const CliRun r = RunCli({"read", photo, "--markers", "auto", "--clear-background", "--json", json});
    // Either status is let through here so that the marker and fit checks report first; the status
    // is required to be 0 only after them.
    QVERIFY2(r.status == 0 || r.status == 3, qPrintable(r.err));
    const QJsonObject o = readJson(json);
    const QJsonObject markers = o["markers"].toObject();
    QCOMPARE(markers["suggested"].toBool(), true);
    const auto point = [](const QJsonValue& v) {
        const QJsonArray a = v.toArray();
        return QPointF(a.at(0).toDouble(), a.at(1).toDouble());
    };
    // The distances are shares of the scene's length: the tip must lie within 5 % and the wrist
    // within 20 %.
    const auto near = [&](QPointF a, QPointF b, double share) {
        return std::hypot(a.x() - b.x(), a.y() - b.y()) < share * scene.length();
    };
    QVERIFY(near(point(markers["first"]), scene.tip, 0.05));
    QVERIFY(near(point(markers["second"]), scene.wrist, 0.2));
    const QJsonObject fit = o["fit"].toObject();
    QCOMPARE(fit["crop"].toString(), QStringLiteral("distance"));
    QCOMPARE(fit["cleared"].toBool(), true);
    // The fit must have turned the hand by at least 20 in either direction, and afterwards no tilt
    // warning may remain.
    QVERIFY(std::abs(fit["theta"].toInt()) >= 20);
    QCOMPARE(r.status, 0);
    const QJsonObject quality = o["quality"].toObject();
    QVERIFY(quality.contains("ok") && quality["warnings"].isArray());
    QVERIFY2(!quality["warnings"].toArray().contains(QStringLiteral("tilted")), qPrintable(r.out));
    QVERIFY(near(point(o["photo_points"].toObject()["MiddleTip"]), scene.tip, 0.06));

    // Without the options: the window's start places and crop, and the tilt named.
    const CliRun plain = RunCli({"read", photo, "--markers",
                                 QStringLiteral("%1,%2,%3,%4")
                                     .arg(scene.tip.x())
                                     .arg(scene.tip.y())
                                     .arg(scene.wrist.x())
                                     .arg(scene.wrist.y()),
                                 "--json", json});
    const QJsonObject p = readJson(json);
    QCOMPARE(p["markers"].toObject()["suggested"].toBool(), false);
    QCOMPARE(p["fit"].toObject()["crop"].toString(), QStringLiteral("axis"));
    if (plain.status == 0)
        QVERIFY(p["quality"].toObject()["warnings"].toArray().contains(QStringLiteral("tilted")));

    // A plain wall: no hand found, said, and the markers stay at the start places.
    QImage wall(900, 1200, QImage::Format_RGB32);
    wall.fill(QColor(200, 200, 196));
    const QString empty = dir_.filePath("wall.png");
    QVERIFY(wall.save(empty));
    const CliRun none = RunCli({"read", empty, "--markers", "auto", "--json", json});
    QVERIFY2(none.err.contains("no hand found"), qPrintable(none.err));
    QCOMPARE(readJson(json)["markers"].toObject()["suggested"].toBool(true), false);
}
