// linoscope-handgen --scenes: every picture has its ground truth beside it, the truth
// points lie on the painted hand in the decoded JPEG, and a seed always gives the same
// truth.
#include "base/jpeg/Jpeg.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// SceneCount goes to the generator and is checked against both the index's count and its scenes
// array. filesAndIndex needs at least one palm_cut scene among them, and sameSeedSameTruth
// compares the first three scene files against these.
constexpr int SceneCount = 8; // the eighth is the first whose palm is cut by the frame

// Runs the generator whose path is fixed at build time and waits up to 200 seconds. A timeout, a
// failed start or a crash all give -1, so callers expecting 0 or 2 fail instead of hanging.
int runGenerator(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(LINO_HANDGEN_PATH), args);
    if (!p.waitForFinished(200'000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A point is a JSON array [x, y]. Anything else maps to (-1e9, -1e9), far outside every picture,
// so medianAround returns an invalid colour and the point is skipped rather than checked.
QPointF toPoint(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    return a.size() == 2 ? QPointF(a[0].toDouble(), a[1].toDouble()) : QPointF(-1e9, -1e9);
}

// Per-channel median of the (2r+1)² pixels round p, or an invalid colour outside the picture.
QColor medianAround(const QImage& img, QPointF p, int r) {
    // The centre is rounded to a pixel, and the whole window must then fit. With r = 4 at (3.6,
    // 10.2) the centre is (4, 10) and columns 0..8 fit; at x = 3.4 the window would start at
    // column -1 and is rejected.
    const int cx = int(std::lround(p.x())), cy = int(std::lround(p.y()));
    if (cx - r < 0 || cy - r < 0 || cx + r >= img.width() || cy + r >= img.height())
        return {};
    std::vector<int> ch[3];
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            const QRgb c = img.pixel(x, y);
            ch[0].push_back(qRed(c));
            ch[1].push_back(qGreen(c));
            ch[2].push_back(qBlue(c));
        }
    int m[3];
    for (int i = 0; i < 3; ++i) {
        // nth_element only partly orders each channel, enough to put the median at the middle
        // index. (2r+1)² is always odd, so size/2 is exactly the middle, e.g. index 40 of 81
        // samples for r = 4.
        std::nth_element(ch[i].begin(), ch[i].begin() + long(ch[i].size() / 2), ch[i].end());
        m[i] = ch[i][ch[i].size() / 2];
    }
    return QColor(m[0], m[1], m[2]);
}

// Skin under shading and uneven light: the same chromaticity, brightness within a wide band.
bool looksLikeSkin(const QColor& c, const QColor& skin) {
    // Chromaticity is compared as the red and green shares of the channel sum, with blue implied.
    // A black pixel (s = 0) is rejected before any division. Example: skin (200,150,120) and a
    // shaded (100,75,60) have equal shares 0.426 and 0.319, and s/t = 235/470 = 0.5 lies inside
    // the band.
    const double s = c.red() + c.green() + c.blue(), t = skin.red() + skin.green() + skin.blue();
    if (s <= 0)
        return false;
    const double dr = c.red() / s - skin.red() / t, dg = c.green() / s - skin.green() / t;
    return std::max(std::abs(dr), std::abs(dg)) < 0.035 && s / t > 0.35 && s / t < 1.5;
}

} // namespace

// initTestCase runs the generator once and fills dir_ and scenes_, which every later slot reads.
class TestHandgenScenes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void filesAndIndex();
    void truthPointsOnTheHand();
    void sameSeedSameTruth();
    void badCount();

private:
    QTemporaryDir dir_;
    QJsonArray scenes_;
};

void TestHandgenScenes::initTestCase() {
    QVERIFY(dir_.isValid());
    QCOMPARE(runGenerator({"--scenes", dir_.path(), "--count", QString::number(SceneCount)}), 0);
    const QJsonObject index = QJsonDocument::fromJson(readAll(dir_.filePath("scenes.json"))).object();
    QCOMPARE(index.value("count").toInt(), SceneCount);
    scenes_ = index.value("scenes").toArray();
    QCOMPARE(scenes_.size(), SceneCount);
}

void TestHandgenScenes::filesAndIndex() {
    QSet<QString> hands, fingers;
    bool palmCut = false;
    for (const QJsonValue& v : std::as_const(scenes_)) {
        const QJsonObject s = v.toObject();
        const QString file = s.value("file").toString();
        QVERIFY2(file.endsWith(".jpg"), qPrintable(file));
        // The truth beside the picture is the index's entry.
        const QString json = QString(file).replace(".jpg", ".json");
        // Each scene's own .json file must be the same JSON object as its entry in scenes.json.
        QCOMPARE(QJsonDocument::fromJson(readAll(dir_.filePath(json))).object(), s);
        QString why;
        const QImage img = lino::ReadJpegFile(dir_.filePath(file), &why);
        QVERIFY2(!img.isNull(), qPrintable(why));
        QCOMPARE(img.width(), s.value("width").toInt());
        QCOMPARE(img.height(), s.value("height").toInt());
        QVERIFY(img.size() == QSize(1200, 1600) || img.size() == QSize(960, 1280));
        hands << s.value("hand").toString();
        fingers << s.value("fingers").toString();
        const QJsonArray warnings = s.value("expected_warnings").toArray();
        // Warnings must follow the truth exactly both ways: a tilt of 25 degrees needs "tilted",
        // while -20 must not carry it.
        QCOMPARE(warnings.contains("fingers_closed"), s.value("fingers") == "closed");
        QCOMPARE(warnings.contains("tilted"), std::abs(s.value("tilt_deg").toDouble()) > 20);
        QVERIFY(std::abs(s.value("tilt_deg").toDouble()) <= 35);
        if (warnings.contains("palm_cut")) {
            palmCut = true;
            // A scene with palm_cut puts its wrist below the bottom edge of the picture.
            QVERIFY2(toPoint(s.value("wrist")).y() > img.height(), qPrintable(file));
        }
    }
    QCOMPARE(hands, (QSet<QString>{"left", "right"}));
    QCOMPARE(fingers, (QSet<QString>{"spread", "closed"}));
    QVERIFY(palmCut);
}

void TestHandgenScenes::truthPointsOnTheHand() {
    static const char* const Digits[] = {"thumb", "index", "middle", "ring", "little"};
    for (const QJsonValue& v : std::as_const(scenes_)) {
        const QJsonObject s = v.toObject();
        const QString file = s.value("file").toString();
        const QImage img = lino::ReadJpegFile(dir_.filePath(file));
        const QJsonArray rgb = s.value("skin_rgb").toArray();
        const QColor skin(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt());
        const QPointF wrist = toPoint(s.value("wrist"));
        const QPointF tip = toPoint(s.value("tip"));
        // The single "tip" field must equal the middle finger's entry in "tips".
        QCOMPARE(tip, toPoint(s.value("tips").toObject().value("middle")));

        int checked = 0;
        // A wrist outside the frame, as in palm_cut scenes, yields an invalid colour and is not
        // counted.
        if (const QColor c = medianAround(img, wrist, 4); c.isValid()) {
            QVERIFY2(looksLikeSkin(c, skin), qPrintable(file + ": wrist " + c.name() + " vs " + skin.name()));
            ++checked;
        }
        // A few pixels inside each tip, towards the wrist.
        for (const char* d : Digits) {
            const QPointF t = toPoint(s.value("tips").toObject().value(d));
            const QPointF towards = wrist - t;
            // This steps 8 pixels along the unit vector from the tip towards the wrist. For tip
            // (500,300) and wrist (500,1300) the sample lands at (500,308).
            const QPointF inside = t + towards / std::hypot(towards.x(), towards.y()) * 8.0;
            if (const QColor c = medianAround(img, inside, 3); c.isValid()) {
                QVERIFY2(looksLikeSkin(c, skin),
                         qPrintable(file + ": " + d + " tip " + c.name() + " vs " + skin.name()));
                ++checked;
            }
        }
        // Of the six sampled points, at least four must lie inside the frame and be checked.
        QVERIFY2(checked >= 4, qPrintable(file));
        // Just beyond the middle fingertip lies a plain wall, not skin.
        const QString wall = s.value("background").toString();
        // Only these two backgrounds are tested for "not skin"; every other background skips the
        // check.
        if (wall == "grey_wall" || wall == "white_wall") {
            const QPointF away = tip - wrist;
            // The sample is 10 pixels past the middle tip, directly away from the wrist, taken as
            // a 5×5 median.
            const QColor c = medianAround(img, tip + away / std::hypot(away.x(), away.y()) * 10.0, 2);
            if (c.isValid())
                QVERIFY2(!looksLikeSkin(c, skin), qPrintable(file + ": beyond the tip " + c.name()));
        }
    }
}

void TestHandgenScenes::sameSeedSameTruth() {
    QTemporaryDir again;
    QVERIFY(again.isValid());
    // Neither run is given a seed, so the first three truth files must match byte for byte even
    // though the requested counts differ (3 against 8).
    QCOMPARE(runGenerator({"--scenes", again.path(), "--count", "3"}), 0);
    for (int i = 0; i < 3; ++i) {
        // Names are zero-padded to three digits, so i = 2 reads scene_002.json.
        const QString json = QString("scene_%1.json").arg(i, 3, 10, QChar('0'));
        const QByteArray first = readAll(dir_.filePath(json));
        QVERIFY(!first.isEmpty());
        QCOMPARE(readAll(again.filePath(json)), first);
    }
    // A count of 3 must write exactly scene_000 to scene_002 and nothing beyond.
    QVERIFY(!QFile::exists(again.filePath("scene_003.json")));
}

void TestHandgenScenes::badCount() {
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // Zero, negative and non-numeric counts must each exit with code 2 and leave the directory
    // empty.
    for (const char* count : {"0", "-3", "many"})
        QCOMPARE(runGenerator({"--scenes", empty.path(), "--count", count}), 2);
    QVERIFY(QDir(empty.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestHandgenScenes)
#include "tst_handgen_scenes.moc"
