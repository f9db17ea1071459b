// The 47 reading rules, the page selection and composition, and the
// picture-fitting rule shared by the work-file preview and the gallery.
#include "palm/reading/ModelJson.h"
#include "palm/reading/PictureFit.h"
#include "palm/reading/Reading.h"

#include "base/config/Config.h"
#include "palm/core/PalmModel.h"
#include "tests/common/PalmGeometry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace lino;
using fixtures::BaseGeometry;
using fixtures::CentreOf;
using fixtures::SetFingerLength;

using Mutation = std::function<void(WorkGeometry&)>;
// Registers the std::function alias with Qt's meta-type system, so the data tables below can carry
// each mutation in a column and QFETCH can take it back out.
Q_DECLARE_METATYPE(Mutation)

namespace {

// Creates or truncates the file and writes the bytes as given, with no text-mode translation, so
// the CRLF line ends in the template reach disk unchanged.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // If the open fails, QVERIFY records the failure and returns from this helper only; the caller
    // keeps running and later checks fail on the missing file.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Each slot is a Qt Test function, and each `_data` slot feeds the slot of the same name one row
// at a time.
class TestReadingSigns : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rules_data();
    void rules();
    void excludedLinesTakeNoPart();
    void pageSelection();
    void composition();
    void refreshAndNavigation();
    void composeAllPages();
    void refreshFollowsModelSigns();
    void fitPlacement_data();
    void fitPlacement();
    void bilinearScaling();
    void endpoint_data();
    void endpoint();
    void json();

private:
    // One temporary directory for the whole object; each slot that calls makeResults rewrites the
    // same Results folder and configuration inside it.
    QTemporaryDir dir_;
};

// Each row starts from BaseGeometry, changes only what the rule needs, and names the 1-based sign
// and whether it must hold; thumbOnLeft picks the hand orientation passed to the rules.
void TestReadingSigns::rules_data() {
    QTest::addColumn<Mutation>("mutate");
    QTest::addColumn<bool>("thumbOnLeft");
    QTest::addColumn<int>("sign");
    QTest::addColumn<bool>("holds");

    // Moves the Head line's first point vertically, relative to the Life line's first point. A
    // positive gap puts Head below Life, and a negative gap puts it above.
    const auto lifeHeadGap = [](int gap) {
        return Mutation(
            [gap](WorkGeometry& g) { g.lines[HeadLine][0].setY(g.lines[LifeLine][0].y() + gap); });
    };
    // A gap of exactly 10 is the border for both rules. R1 needs a gap beyond 10 in either
    // direction (11 and -11 hold), R2 needs less than 10 (9 holds), and neither holds at 10
    // itself.
    QTest::newRow("R1 gap exactly 10") << lifeHeadGap(10) << true << 1 << false;
    QTest::newRow("R2 gap exactly 10") << lifeHeadGap(10) << true << 2 << false;
    QTest::newRow("R1 gap 11") << lifeHeadGap(11) << true << 1 << true;
    QTest::newRow("R1 gap -11") << lifeHeadGap(-11) << true << 1 << true;
    QTest::newRow("R2 gap 9") << lifeHeadGap(9) << true << 2 << true;

    // Puts the Life line's end point 5 pixels to the left of its third point.
    const Mutation lifeEndsInward = [](WorkGeometry& g) {
        g.lines[LifeLine][3].setX(g.lines[LifeLine][2].x() - 5);
    };
    // The same shape holds R3 only with the thumb on the left, so the rule depends on orientation.
    QTest::newRow("R3 TL end left of P2") << lifeEndsInward << true << 3 << true;
    QTest::newRow("R3 TR end left of P2") << lifeEndsInward << false << 3 << false;

    // Runs the Sun line from the centre of the Sun mount to the centre of Venus and switches
    // inclusion flag 0 on; the excluded variant reuses these points and only clears the flag.
    const Mutation sunIncluded = [](WorkGeometry& g) {
        g.included[0] = true;
        g.lines[SunLine][0] = CentreOf(g.mounts[SunMount]);
        g.lines[SunLine][3] = CentreOf(g.mounts[VenusMount]);
    };
    // With the points unchanged, an excluded line turns R17 off and R34 on, and an included line
    // does the reverse.
    const Mutation sunExcluded = [sunIncluded](WorkGeometry& g) {
        sunIncluded(g);
        g.included[0] = false;
    };
    QTest::newRow("R34 Sun excluded") << sunExcluded << true << 34 << true;
    QTest::newRow("R17 Sun excluded, end in Venus") << sunExcluded << true << 17 << false;
    QTest::newRow("R17 Sun included, end in Venus") << sunIncluded << true << 17 << true;
    QTest::newRow("R34 Sun included") << sunIncluded << true << 34 << false;
    // Builds a Sun line that ends in the centre of the given mount, with the inclusion flag given;
    // each pair of rows checks that clearing the flag drops the sign.
    const auto sunEndsIn = [](int mount, bool included) {
        return Mutation([=](WorkGeometry& g) {
            g.included[0] = included;
            g.lines[SunLine][0] = CentreOf(g.mounts[SunMount]);
            g.lines[SunLine][3] = CentreOf(g.mounts[mount]);
        });
    };
    QTest::newRow("R18 Sun to Luna") << sunEndsIn(LunaMount, true) << true << 18 << true;
    QTest::newRow("R18 excluded Sun to Luna") << sunEndsIn(LunaMount, false) << true << 18 << false;
    QTest::newRow("R19 Sun to Mars") << sunEndsIn(MarsMount, true) << true << 19 << true;
    QTest::newRow("R19 excluded Sun to Mars") << sunEndsIn(MarsMount, false) << true << 19 << false;
    // Ends the Sun line one pixel below Luna's Bottom edge. The row after it ends exactly on
    // Bottom, which does not count as below.
    const auto sunBelowLuna = [](bool included) {
        return Mutation([=](WorkGeometry& g) {
            g.included[0] = included;
            g.lines[SunLine][0] = CentreOf(g.mounts[SunMount]);
            g.lines[SunLine][3] = QPoint(330, g.mounts[LunaMount].Bottom + 1);
        });
    };
    QTest::newRow("R16 Sun below Luna") << sunBelowLuna(true) << true << 16 << true;
    QTest::newRow("R16 excluded Sun below Luna") << sunBelowLuna(false) << true << 16 << false;
    QTest::newRow("R16 Sun ends on Luna's bottom") << Mutation([](WorkGeometry& g) {
        g.included[0] = true;
        g.lines[SunLine][0] = CentreOf(g.mounts[SunMount]);
        g.lines[SunLine][3] = QPoint(330, g.mounts[LunaMount].Bottom);
    }) << true << 16 << false;

    // The inscribed ellipse: the rectangle's corner is outside, the centre inside;
    // the rectangle rules count the corner (Left, Top) and not (Right, Bottom).
    const auto headEndsAt = [](std::function<QPoint(const PalmRect&)> where) {
        // Replaces only the Head line's end point, at a position computed from Luna's rectangle.
        return Mutation([=](WorkGeometry& g) { g.lines[HeadLine][3] = where(g.mounts[LunaMount]); });
    };
    // R7 uses the ellipse inscribed in Luna's rectangle. The centre lies inside it, the top-left
    // corner does not, and the left edge on the centre row is still inside.
    QTest::newRow("R7 centre of Luna") << headEndsAt(CentreOf) << true << 7 << true;
    QTest::newRow("R7 corner of Luna")
        << headEndsAt([](const PalmRect& r) { return QPoint(r.Left, r.Top); }) << true << 7 << false;
    QTest::newRow("R7 leftmost pixel on the centre row")
        << headEndsAt([](const PalmRect& r) { return QPoint(r.Left, (r.Top + r.Bottom) / 2); }) << true << 7
        << true;
    // With Right equal to Left the rectangle has zero width, so its ellipse contains no point, not
    // even one on the Left column.
    QTest::newRow("R7 degenerate Luna") << Mutation([](WorkGeometry& g) {
        g.mounts[LunaMount].Right = g.mounts[LunaMount].Left;
        g.lines[HeadLine][3] = QPoint(g.mounts[LunaMount].Left, 370);
    }) << true << 7 << false;
    // Switches inclusion flag 5 on and draws the Voluptuousness line from a point of Luna's
    // rectangle to either Venus' top-left corner or a fixed point at (250, 300).
    const auto voluptuousness = [](std::function<QPoint(const PalmRect&)> start, bool inVenus) {
        return Mutation([=](WorkGeometry& g) {
            g.included[5] = true;
            g.lines[VoluptuousnessLine][0] = start(g.mounts[LunaMount]);
            g.lines[VoluptuousnessLine][3] =
                inVenus ? QPoint(g.mounts[VenusMount].Left, g.mounts[VenusMount].Top) : QPoint(250, 300);
        });
    };
    const auto topLeft = [](const PalmRect& r) { return QPoint(r.Left, r.Top); };
    const auto bottomRight = [](const PalmRect& r) { return QPoint(r.Right, r.Bottom); };
    // Top-left corners lie inside the rectangles and bottom-right corners outside, so a start at
    // Luna's (Right, Bottom) does not count as starting in Luna.
    QTest::newRow("R47 from Luna's corner to Venus' corner")
        << voluptuousness(topLeft, true) << true << 47 << true;
    QTest::newRow("R47 from outside Luna") << voluptuousness(bottomRight, true) << true << 47 << false;
    QTest::newRow("R46 from Luna to neither") << voluptuousness(topLeft, false) << true << 46 << true;
    // (Right - 1, Bottom - 1) is the last pixel inside Luna's rectangle under the rule that
    // excludes Right and Bottom.
    QTest::newRow("R45 ends in Luna's rectangle") << Mutation([](WorkGeometry& g) {
        g.included[5] = true;
        g.lines[VoluptuousnessLine][3] =
            QPoint(g.mounts[LunaMount].Right - 1, g.mounts[LunaMount].Bottom - 1);
    }) << true << 45 << true;

    // Finger lengths: equal lengths count for R23; R24 is strict at 10.
    QTest::newRow("R23 index equals ring")
        << Mutation([](WorkGeometry& g) { SetFingerLength(g, 0, 138); }) << true << 23 << true;
    // Finger 0 at 138 counts as equal to the finger it is compared with, and one pixel shorter no
    // longer does.
    QTest::newRow("R23 index shorter")
        << Mutation([](WorkGeometry& g) { SetFingerLength(g, 0, 137); }) << true << 23 << false;
    // R24 needs finger 1 to be longer by less than 10: 148 (10 longer) fails and 147 (9 longer)
    // holds.
    QTest::newRow("R24 middle 10 longer")
        << Mutation([](WorkGeometry& g) { SetFingerLength(g, 1, 148); }) << true << 24 << false;
    QTest::newRow("R24 middle 9 longer")
        << Mutation([](WorkGeometry& g) { SetFingerLength(g, 1, 147); }) << true << 24 << true;
    // Factors in extended precision: 1.05 × 100 is just below 105 (not so in double).
    QTest::newRow("R40 1.05 x 100 < 105") << Mutation([](WorkGeometry& g) {
        SetFingerLength(g, 2, 100);
        SetFingerLength(g, 1, 105);
    }) << true << 40 << true;
    QTest::newRow("R40 1.05 x 100 < 104") << Mutation([](WorkGeometry& g) {
        SetFingerLength(g, 2, 100);
        SetFingerLength(g, 1, 104);
    }) << true << 40 << false;
    // One pixel separates these two rows from the neighbouring rule, so finger 1 at 111 against
    // 110 and 110 selects R38, while a wider margin over 100 and 100 selects R37.
    QTest::newRow("R38 middle barely longer") << Mutation([](WorkGeometry& g) {
        SetFingerLength(g, 0, 110);
        SetFingerLength(g, 2, 110);
        SetFingerLength(g, 1, 111);
    }) << true << 38 << true;
    QTest::newRow("R37 middle far longer") << Mutation([](WorkGeometry& g) {
        SetFingerLength(g, 0, 100);
        SetFingerLength(g, 2, 100);
        SetFingerLength(g, 1, 109);
    }) << true << 37 << true;
    // The factors 1.3 and 1.4 compare finger 1 with finger 3. At 100, finger 1 at 129 is below 130
    // and 141 is above 140, and each row expects its own rule to hold.
    QTest::newRow("R41 little 1.3 x 100 > 129") << Mutation([](WorkGeometry& g) {
        SetFingerLength(g, 3, 100);
        SetFingerLength(g, 1, 129);
    }) << true << 41 << true;
    QTest::newRow("R42 little 1.4 x 100 < 141") << Mutation([](WorkGeometry& g) {
        SetFingerLength(g, 3, 100);
        SetFingerLength(g, 1, 141);
    }) << true << 42 << true;

    // Sets the Life line's end Y relative to Venus' middle row, computed with integer division of
    // Top + Bottom.
    const auto lifeEndY = [](int dy) {
        return Mutation([=](WorkGeometry& g) {
            const PalmRect& v = g.mounts[VenusMount];
            g.lines[LifeLine][3].setY((v.Top + v.Bottom) / 2 + dy);
        });
    };
    // Exactly on the middle row, neither R25 nor R26 holds. One pixel lower (dy 1) is enough for
    // R26, so the middle row itself belongs to neither side.
    QTest::newRow("R25 at Venus' middle row") << lifeEndY(0) << true << 25 << false;
    QTest::newRow("R26 at Venus' middle row") << lifeEndY(0) << true << 26 << false;
    QTest::newRow("R26 just below the middle") << lifeEndY(1) << true << 26 << true;
    // Ending exactly on Venus' Bottom row does not satisfy R27.
    QTest::newRow("R27 on Venus' bottom")
        << Mutation([](WorkGeometry& g) { g.lines[LifeLine][3].setY(g.mounts[VenusMount].Bottom); }) << true
        << 27 << false;

    // Includes the Destiny line, flag 2, with four points that move down and to the right,
    // spanning 240 pixels in Y.
    const Mutation destinyLong = [](WorkGeometry& g) {
        g.included[2] = true;
        g.lines[DestinyLine] = {QPoint(240, 200), QPoint(245, 300), QPoint(250, 350), QPoint(260, 440)};
    };
    QTest::newRow("R33 long straight Destiny") << destinyLong << true << 33 << true;
    // Putting P1 straight below P0 (same X) is enough to make R33 fail.
    QTest::newRow("R33 P1 on P0's column") << Mutation([destinyLong](WorkGeometry& g) {
        destinyLong(g);
        g.lines[DestinyLine][1].setX(240);
    }) << true << 33 << false;
    // Swapping the end points reverses the line and R33 still holds, so the rule does not depend
    // on which end is P0.
    QTest::newRow("R33 reversed direction") << Mutation([destinyLong](WorkGeometry& g) {
        destinyLong(g);
        std::swap(g.lines[DestinyLine][0], g.lines[DestinyLine][3]);
    }) << true << 33 << true;
    // Only the start and end of Destiny are set here, so P1 and P2 stay as BaseGeometry has them.
    QTest::newRow("R11 Destiny from Saturn below Luna") << Mutation([](WorkGeometry& g) {
        g.included[2] = true;
        g.lines[DestinyLine][0] = CentreOf(g.mounts[SaturnMount]);
        g.lines[DestinyLine][3] = QPoint(250, 421);
    }) << true << 11 << true;

    // A Difficulties line whose P1 coincides with P0 still counts when included.
    const auto difficulties = [](bool included) {
        return Mutation([=](WorkGeometry& g) {
            g.included[4] = included;
            g.lines[DifficultiesLine] = {QPoint(200, 300), QPoint(200, 300), QPoint(220, 310),
                                         QPoint(240, 320)};
        });
    };
    // P1 equal to P0 is kept as a valid row for R44 when flag 4 is on; with the flag off the same
    // points give no sign.
    QTest::newRow("R44 Difficulties P1 = P0 included") << difficulties(true) << true << 44 << true;
    QTest::newRow("R44 Difficulties excluded") << difficulties(false) << true << 44 << false;

    // Includes the Mercury line from the centre of the given mount to the centre of Luna, and sets
    // the Heart line's start either one pixel above Mercury's start (heartAbove) or at the same Y.
    const auto mercury = [](int startMount, bool heartAbove) {
        return Mutation([=](WorkGeometry& g) {
            g.included[1] = true;
            g.lines[MercuryLine][0] = CentreOf(g.mounts[startMount]);
            g.lines[MercuryLine][3] = CentreOf(g.mounts[LunaMount]);
            g.lines[HeartLine][0].setY(g.lines[MercuryLine][0].y() + (heartAbove ? -1 : 0));
        });
    };
    QTest::newRow("R20 Mercury mount to Luna") << mercury(MercuryMount, true) << true << 20 << true;
    QTest::newRow("R21 Mars to Luna") << mercury(MarsMount, true) << true << 21 << true;
    // Equal Y satisfies both R35 and R36, but Heart one pixel above Mercury's start already breaks
    // R36.
    QTest::newRow("R35 equal Y") << mercury(MercuryMount, false) << true << 35 << true;
    QTest::newRow("R36 equal Y") << mercury(MercuryMount, false) << true << 36 << true;
    QTest::newRow("R36 heart above") << mercury(MercuryMount, true) << true << 36 << false;

    // Ends the Heart line in Jupiter's centre and puts its third point 10 pixels to the right of
    // that end.
    const Mutation heartToJupiter = [](WorkGeometry& g) {
        g.lines[HeartLine][3] = CentreOf(g.mounts[JupiterMount]);
        g.lines[HeartLine][2].setX(g.lines[HeartLine][3].x() + 10);
    };
    // With the thumb on the left this shape gives R31 and not R9; with the thumb on the right it
    // gives R9.
    QTest::newRow("R31 TL curving in") << heartToJupiter << true << 31 << true;
    QTest::newRow("R9 TL curving in") << heartToJupiter << true << 9 << false;
    QTest::newRow("R9 TR") << heartToJupiter << false << 9 << true;
    // fingers[5] is the X reference for R10. An end 9 pixels to its left still holds and 10 pixels
    // to its left does not.
    QTest::newRow("R10 within 9 of the middle base")
        << Mutation([](WorkGeometry& g) { g.lines[HeartLine][3].setX(g.fingers[5].x() - 9); }) << true << 10
        << true;
    QTest::newRow("R10 TL 10 left") << Mutation([](WorkGeometry& g) {
        g.lines[HeartLine][3].setX(g.fingers[5].x() - 10);
    }) << true << 10 << false;
}

// Computes all signs from the mutated geometry and checks only the one the row names; the row's
// 1-based sign number becomes the 0-based index into the set.
void TestReadingSigns::rules() {
    QFETCH(Mutation, mutate);
    QFETCH(bool, thumbOnLeft);
    QFETCH(int, sign);
    QFETCH(bool, holds);
    // A fresh geometry for each row, so no mutation leaks into the next row.
    WorkGeometry g = BaseGeometry();
    mutate(g);
    const SignSet signs = ComputeReadingSigns(g, thumbOnLeft);
    QCOMPARE(signs[sign - 1], holds);
}

void TestReadingSigns::excludedLinesTakeNoPart() {
    // Every optional line placed where its rules would hold, then excluded:
    // only R34 remains of the inclusion-dependent signs; the model path agrees.
    PalmModel model;
    // Destiny, Sun, Mercury and Voluptuousness are drawn where their rules would hold. Their
    // inclusion flags are left as BaseGeometry sets them, and the first check below expects every
    // one of these lines to count as excluded.
    WorkGeometry g = BaseGeometry();
    g.lines[DestinyLine] = {CentreOf(g.mounts[SaturnMount]), QPoint(230, 300), QPoint(235, 350),
                            QPoint(240, 425)};
    g.lines[SunLine] = {CentreOf(g.mounts[SunMount]), QPoint(), QPoint(), CentreOf(g.mounts[LunaMount])};
    g.lines[MercuryLine] = {CentreOf(g.mounts[MercuryMount]), QPoint(), QPoint(),
                            CentreOf(g.mounts[LunaMount])};
    g.lines[VoluptuousnessLine] = {CentreOf(g.mounts[LunaMount]), QPoint(), QPoint(),
                                   CentreOf(g.mounts[VenusMount])};
    // Copies the geometry into the model, so the signs below come from the model overload of
    // ComputeReadingSigns rather than from the geometry.
    ApplyGeometry(model, g);
    model.ThumbOnLeft = true;
    SignSet signs = ComputeReadingSigns(model);
    for (int n : {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 32, 33, 35, 36, 43, 44, 45, 46, 47})
        QVERIFY2(!signs[n - 1], qPrintable(QStringLiteral("R%1").arg(n)));
    // Index 33 is R34, which holds only while the lines are excluded.
    QVERIFY(signs[33]);
    // Switches inclusion on for every line from SunLine up to LineCount, leaving the points as
    // they are.
    for (int i = SunLine; i < LineCount; ++i)
        model.Lines[i].Included = true;
    signs = ComputeReadingSigns(model);
    for (int n : {11, 18, 20, 36, 43, 44, 47})
        QVERIFY2(signs[n - 1], qPrintable(QStringLiteral("R%1").arg(n)));
    // R34 drops once the lines are included, which mirrors the Sun rows of the rules table.
    QVERIFY(!signs[33]);
}

// A results folder with pages for some signs and a configuration naming them.
static QString makeResults(const QString& root) {
    // The returned folder ends in a slash, so callers build page paths by plain concatenation.
    const QString folder = root + QStringLiteral("/Results/");
    QDir().mkpath(folder + QStringLiteral("sub"));
    // Page names are zero-padded to two digits: sign 1 becomes sign01.htm and sign 7 becomes
    // sign07.htm.
    for (int n : {1, 2, 5, 7})
        writeFile(folder + QStringLiteral("sign%1.htm").arg(n, 2, 10, QLatin1Char('0')),
                  QStringLiteral("<h1>Sign %1</h1>\n<p>Text %1</p>\n").arg(n).toUtf8());
    // The template uses CRLF line ends, and loadTemplate is expected to return the lines without
    // the carriage returns.
    writeFile(folder + QStringLiteral("index.htm"), "<html><body>\r\n<veriz1000\r\n</body></html>\r\n");
    const QString ini = root + QStringLiteral("/Linoscope.ini");
    // Every value except R1 and R7 covers one way a topic fails to give a page, so only R1, R2 and
    // R7 should produce pages.
    writeFile(ini, "[Linoscope Topics]\n"
                   "R1=sign01.htm\n"     // exists
                   "R2=SIGN02.HTM\n"     // exists, other case
                   "R3=sign03.htm\n"     // file missing
                   "R4=sub\n"            // a folder
                   "R5=sign05.htm;x;y\n" // the whole value names the file: no page
                   "R7=sign07.htm\n");   // R6 has no key
    // Installs this file as the global configuration that ReadingState reads its topics from,
    // replacing any configuration a previous slot set.
    SetConfig(std::make_unique<IniFile>(ini));
    return folder;
}

// Signs R1 to R7 are all set, and the expected result keeps the order of the sign numbers.
void TestReadingSigns::pageSelection() {
    const QString folder = makeResults(dir_.path());
    ReadingState reading(folder);
    SignSet signs{};
    for (int n = 1; n <= 7; ++n)
        signs[n - 1] = true;
    QStringList names;
    // Only the file names are compared. For R2 the result carries the name as spelled on disk,
    // although the key spells it in capitals.
    for (const QString& p : reading.selectPages(signs))
        names << QFileInfo(p).fileName();
    QCOMPARE(names, QStringList({"sign01.htm", "sign02.htm", "sign07.htm"}));
    signs.fill(false);
    // With no sign set, no page is selected.
    QVERIFY(reading.selectPages(signs).isEmpty());
}

void TestReadingSigns::composition() {
    const QString folder = makeResults(dir_.path());
    ReadingState reading(folder);
    // loadTemplate reads index.htm from the Results folder and returns true on success.
    QVERIFY(reading.loadTemplate());
    QCOMPARE(reading.resultTemplate(), QStringList({"<html><body>", "<veriz1000", "</body></html>"}));
    // An empty page path gives the template unchanged. A page's lines go in just before the marker
    // line, and the marker itself stays.
    QCOMPARE(*reading.composePage(QString()), reading.resultTemplate());
    QCOMPARE(
        *reading.composePage(folder + "sign01.htm"),
        QStringList({"<html><body>", "<h1>Sign 1</h1>", "<p>Text 1</p>", "<veriz1000", "</body></html>"}));
    // A missing file and a folder both give an empty result, not an empty list of lines.
    QVERIFY(!reading.composePage(folder + "absent.htm"));
    QVERIFY(!reading.composePage(folder + "sub"));

    // Only the first line that is exactly the marker counts.
    reading.setTemplate({"a", " <veriz1000", "<veriz1000", "b", "<veriz1000"});
    // The marker with a leading space is passed over. The page goes before the third line, and the
    // later marker is left alone.
    QCOMPARE(*reading.composePage(folder + "sign07.htm"),
             QStringList(
                 {"a", " <veriz1000", "<h1>Sign 7</h1>", "<p>Text 7</p>", "<veriz1000", "b", "<veriz1000"}));
    // The welcome of the frame page shows only while there is no page.
    reading.setTemplate(
        {"<body>", "<!-- welcome -->", "<p>Welcome</p>", "<!-- /welcome -->", "<veriz1000", "</body>"});
    // With no page the welcome block stays. With a page, both comment lines and everything between
    // them are removed.
    QCOMPARE(*reading.composePage(QString()), reading.resultTemplate());
    QCOMPARE(*reading.composePage(folder + "sign07.htm"),
             QStringList({"<body>", "<h1>Sign 7</h1>", "<p>Text 7</p>", "<veriz1000", "</body>"}));
    // A welcome that is never closed stays (nothing is cut to the end of the page).
    reading.setTemplate({"<body>", "<!-- welcome -->", "<p>Welcome</p>", "<veriz1000", "</body>"});
    // 5 template lines plus 2 page lines give 7: the page is inserted and no line is removed.
    QCOMPARE(reading.composePage(folder + "sign07.htm")->size(), 7);
    // Without a marker the page still shows, before the end of the body.
    reading.setTemplate({"<html><BODY>", "</BODY></html>"});
    // With no marker line, the page goes before the line holding the closing body tag, found here
    // in upper case.
    QCOMPARE(*reading.composePage(folder + "sign07.htm"),
             QStringList({"<html><BODY>", "<h1>Sign 7</h1>", "<p>Text 7</p>", "</BODY></html>"}));
}

// Until a refresh finds pages, the current page is -1.
void TestReadingSigns::refreshAndNavigation() {
    const QString folder = makeResults(dir_.path());
    ReadingState reading(folder);
    QVERIFY(reading.loadTemplate());
    QCOMPARE(reading.currentPage(), -1);

    // Sets R1, R2, R3 and R7. R3's file is missing, so only three pages result.
    SignSet three{};
    three[0] = three[1] = three[6] = three[2] = true;
    // refresh returns true when the signs differ from the last snapshot, then selects the pages
    // and shows the first one.
    QVERIFY(reading.refresh(three));
    QCOMPARE(reading.resultPages().size(), 3);
    QCOMPARE(reading.currentPage(), 0);
    // On the first page Previous is hidden; Next shows while a later page exists.
    QVERIFY(!reading.previousVisible());
    QVERIFY(reading.nextVisible());
    QVERIFY(reading.html().contains("<h1>Sign 1</h1>"));

    // previous() and next() stop at the ends and do not wrap around.
    reading.previous(); // at the first page: nothing happens
    QCOMPARE(reading.currentPage(), 0);
    reading.next();
    QCOMPARE(reading.currentPage(), 1);
    QVERIFY(reading.previousVisible());
    QVERIFY(reading.nextVisible());
    reading.next();
    QCOMPARE(reading.currentPage(), 2);
    QVERIFY(!reading.nextVisible());
    QVERIFY(reading.html().contains("<h1>Sign 7</h1>"));
    reading.next();
    QCOMPARE(reading.currentPage(), 2);

    // The same signs again: no change, the page shown stays.
    QVERIFY(!reading.refresh(three));
    QCOMPARE(reading.currentPage(), 2);
    QCOMPARE(reading.snapshot(), three);

    // After a reset the same signs count as a change.
    reading.resetSigns();
    // resetSigns clears the snapshot, so the same set counts as new and the view goes back to page
    // 0.
    QVERIFY(reading.refresh(three));
    QCOMPARE(reading.currentPage(), 0);

    // Signs without pages: the frame page alone, both buttons hidden.
    SignSet none{};
    none[2] = true;
    // R3 alone changes the snapshot, but its page is missing, so no page is current and the output
    // is the bare template.
    QVERIFY(reading.refresh(none));
    QCOMPARE(reading.currentPage(), -1);
    QCOMPARE(reading.html(), reading.resultTemplate());
    QVERIFY(!reading.previousVisible());
    QVERIFY(!reading.nextVisible());
    reading.next(); // no page to go to
    QCOMPARE(reading.currentPage(), -1);
    QCOMPARE(reading.html(), reading.resultTemplate());

    // One page: Next stays hidden.
    SignSet one{};
    one[0] = true;
    // With a single page, both the first and the last page are the current one.
    QVERIFY(reading.refresh(one));
    QVERIFY(!reading.nextVisible());
}

void TestReadingSigns::composeAllPages() {
    // Uses a directory of its own, so the deletion of sign01.htm below stays out of dir_, which
    // the other slots share.
    QTemporaryDir root;
    const QString folder = makeResults(root.path());
    ReadingState reading(folder);
    SignSet signs{};
    signs[0] = signs[6] = true;
    reading.refresh(signs);
    QStringList list{"stale"};
    // The list is replaced, not appended to. With true, each page's lines are followed by a "<p>"
    // line, as in 2 pages × (2 lines + separator) = 6 lines.
    reading.composeAllPages(list, true);
    QCOMPARE(list, QStringList({"<h1>Sign 1</h1>", "<p>Text 1</p>", "<p>", "<h1>Sign 7</h1>", "<p>Text 7</p>",
                                "<p>"}));
    // Pages are read again from disk here, so a file removed after refresh is skipped. With false,
    // the separator is an empty line.
    QFile::remove(folder + "sign01.htm");
    reading.composeAllPages(list, false);
    QCOMPARE(list, QStringList({"<h1>Sign 7</h1>", "<p>Text 7</p>", ""}));
}

void TestReadingSigns::refreshFollowsModelSigns() {
    const QString folder = makeResults(dir_.path());
    PalmModel model;
    ApplyGeometry(model, BaseGeometry());
    ReadingState reading(folder);
    // refresh(model) computes the signs from the model, stores them in model.Signs.R and compares
    // them with the previous signs.
    QVERIFY(reading.refresh(model));
    QCOMPARE(model.Signs.R, ComputeReadingSigns(model));
    QVERIFY(!reading.refresh(model));
    // A control point moved without crossing a rule: no change, no pop-up.
    model.Lines[HeadLine].Points[1] += QPoint(3, 3);
    QVERIFY(!reading.refresh(model));
    // Clearing the model's signs alone is enough for the next refresh to count as a change, so the
    // comparison goes through model.Signs.
    model.Signs.reset(); // ResetReadingSigns on the model before a new hand
    QVERIFY(reading.refresh(model));
    // The model overload of resetSigns also clears the model's signs, as the next check shows.
    reading.resetSigns(model);
    QVERIFY(!model.Signs.any());
    QVERIFY(reading.refresh(model));
}

// A picture never grows: it shrinks to fit the box when too large, keeps its aspect ratio with
// truncated sizes, and is centred using integer halves.
void TestReadingSigns::fitPlacement_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("same size") << QSize(150, 150) << QSize(150, 150) << QRect(0, 0, 150, 150);
    // 51 × 20 stays at its size: x = (150 − 51) / 2 = 49 and y = (150 − 20) / 2 = 65.
    QTest::newRow("smaller, centred") << QSize(51, 20) << QSize(150, 150) << QRect(49, 65, 51, 20);
    QTest::newRow("wide but not tall") << QSize(150, 20) << QSize(150, 150) << QRect(0, 65, 150, 20);
    // 300 × 481 scales by 150/481, so its width is 300 × 150 / 481 ≈ 93.6, truncated to 93, and x
    // = (150 − 93) / 2 = 28.
    QTest::newRow("portrait") << QSize(300, 481) << QSize(150, 150) << QRect(28, 0, 93, 150);
    // 482 × 481 scales by 150/482, so its height is 481 × 150 / 482 ≈ 149.7, truncated to 149,
    // drawn from the top.
    QTest::newRow("hand picture") << QSize(482, 481) << QSize(150, 150) << QRect(0, 0, 150, 149);
    QTest::newRow("square, larger") << QSize(300, 300) << QSize(150, 150) << QRect(0, 0, 150, 150);
    // 1 × 900 scales to a width of 150/900 of a pixel, which truncates to 0, so nothing is drawn
    // and only the background remains.
    QTest::newRow("thin sliver") << QSize(1, 900) << QSize(150, 150) << QRect();
}

// Uses one solid colour, so every pixel that differs from the background must be that colour. The
// bounding box of these pixels then gives the placed rectangle.
void TestReadingSigns::fitPlacement() {
    QFETCH(QSize, picture);
    QFETCH(QSize, box);
    QFETCH(QRect, placed);
    QImage pic(picture, QImage::Format_ARGB32);
    pic.fill(qRgb(200, 10, 10));
    const QRgb background = qRgb(0, 0, 255);
    const QImage out = FitPictureIntoBox(pic, box.width(), box.height(), background);
    QCOMPARE(out.size(), box);
    QCOMPARE(out.format(), QImage::Format_ARGB32);
    // A QRect built with |= from 1 × 1 rectangles becomes their bounding box. It stays empty if no
    // picture pixel is found.
    QRect found;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (out.pixel(x, y) != background) {
                QCOMPARE(out.pixel(x, y), qRgb(200, 10, 10));
                found |= QRect(x, y, 1, 1);
            }
    QCOMPARE(found, placed);
}

void TestReadingSigns::bilinearScaling() {
    QImage pic(2, 2, QImage::Format_ARGB32);
    pic.setPixel(0, 0, qRgba(0, 100, 0, 255));
    pic.setPixel(1, 0, qRgba(101, 0, 0, 255));
    pic.setPixel(0, 1, qRgba(0, 0, 200, 255));
    pic.setPixel(1, 1, qRgba(0, 0, 0, 51));
    // Doubling 2 × 2 to 4 × 4 samples the source at positions 0, 0.5, 1 and 1.5 along each axis.
    const QImage out = ScaleBilinear(pic, 4, 4);
    // Samples at 0, 0.5, 1, 1.5: the last column and row are not blended further.
    QCOMPARE(out.pixel(0, 0), qRgba(0, 100, 0, 255));
    // Halfway between (0,100,0) and (101,0,0) gives 50.5 red and 50 green, and the 50.5 truncates
    // to 50.
    QCOMPARE(out.pixel(1, 0), qRgba(50, 50, 0, 255)); // 50.5 truncated
    QCOMPARE(out.pixel(2, 0), qRgba(101, 0, 0, 255));
    QCOMPARE(out.pixel(3, 0), qRgba(101, 0, 0, 255));
    // Halfway down between (0,100,0) and (0,0,200) gives (0,50,100).
    QCOMPARE(out.pixel(0, 1), qRgba(0, 50, 100, 255));
    // The mean of all four source pixels: red 101/4 = 25.25 → 25, green 25, blue 50, alpha (255·3
    // + 51)/4 = 204. Colours are blended without weighting by alpha.
    QCOMPARE(out.pixel(1, 1), qRgba(25, 25, 50, 204));
    QCOMPARE(out.pixel(3, 3), qRgba(0, 0, 0, 51));
}

// Each row gives the full address and the host and path that SplitEndpoint should return.
void TestReadingSigns::endpoint_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("path");
    QTest::newRow("http") << "http://gallery.example.org/cgi/post.cgi"
                          << "gallery.example.org"
                          << "/cgi/post.cgi";
    QTest::newRow("upper case scheme") << "HTTP://host/p"
                                       << "host"
                                       << "/p";
    // Without a scheme, everything before the first slash is the host, a port included.
    QTest::newRow("no scheme") << "host:8080/a/b"
                               << "host:8080"
                               << "/a/b";
    // Without a slash after the scheme, the host is empty and the rest goes into the path.
    QTest::newRow("no slash") << "http://host"
                              << ""
                              << "host";
    // The first seven characters go, wherever "http://" stands.
    QTest::newRow("scheme not at the start") << "x http://h/p"
                                             << ""
                                             << "//h/p";
}

// QTEST compares each field with the column of the same name in the current data row.
void TestReadingSigns::endpoint() {
    QFETCH(QString, address);
    const Endpoint e = SplitEndpoint(address);
    QTEST(e.host, "host");
    QTEST(e.path, "path");
}

// A small closed contour of 4 points, where the last repeats the first, and a few set fields, so
// every section of the JSON can be checked exactly.
void TestReadingSigns::json() {
    PalmModel model;
    model.PalmImage = QImage(482, 481, QImage::Format_ARGB32);
    model.HandContour = {QPoint(10, 20), QPoint(10, 21), QPoint(11, 21), QPoint(10, 20)};
    model.TopPoint = QPoint(10, 20);
    model.TopPointIdx = 0;
    model.Lines[HeadLine].Points = {QPoint(1, 2), QPoint(3, 4), QPoint(5, 6), QPoint(7, 8)};
    model.Mounts[VenusMount].Rect = {1, 2, 3, 4};
    model.Lines[SunLine].Included = true;
    model.Lines[VoluptuousnessLine].Included = true;
    SignSet signs{};
    // Indices 0, 2 and 46 should appear in the JSON as the 1-based sign numbers 1, 3 and 47.
    signs[0] = signs[2] = signs[46] = true;
    const QByteArray text =
        ReadingJson(model, true, true, signs, {"/x/Results/sign01.htm", "/x/Results/sign03.htm"});
    QJsonParseError err;
    const QJsonObject o = QJsonDocument::fromJson(text, &err).object();
    QCOMPARE(err.error, QJsonParseError::NoError);
    // A detection that succeeded gives exactly 14 top-level keys.
    QCOMPARE(o.keys().size(), 14);
    // The contour is written as its point count plus a SHA-256 of "x,y;" for each point in order,
    // not as the points themselves.
    const QByteArray sha =
        QCryptographicHash::hash("10,20;10,21;11,21;10,20;", QCryptographicHash::Sha256).toHex();
    QCOMPARE(o["contour"].toObject()["sha256"].toString().toLatin1(), sha);
    // The count includes the repeated closing point, so it is 4.
    QCOMPARE(o["contour"].toObject()["count"].toInt(), 4);
    QCOMPARE(o["landmarks"].toObject()["TopPoint"].toObject(),
             QJsonObject({{"x", 10}, {"y", 20}, {"index", 0}}));
    QCOMPARE(o["lines"].toObject()["Head"].toArray(),
             QJsonArray({QJsonArray{1, 2}, QJsonArray{3, 4}, QJsonArray{5, 6}, QJsonArray{7, 8}}));
    QCOMPARE(o["mounts"].toObject()["Venus"].toArray(), QJsonArray({1, 2, 3, 4}));
    // The Belt of Venus line appears under lines even though this model never sets it.
    QVERIFY(o["lines"].toObject().contains("BeltOfVenus"));
    // Only the lines marked Included are listed, by lower-case name, in the model's line order.
    QCOMPARE(o["included"].toArray(), QJsonArray({"sun", "voluptuousness"}));
    QCOMPARE(o["signs"].toArray(), QJsonArray({1, 3, 47}));
    // Page paths are reduced to their file names, and a page whose file does not exist is still
    // listed.
    QCOMPARE(o["pages"].toArray(), QJsonArray({"sign01.htm", "sign03.htm"}));
    // Keys come in the documented order.
    QVERIFY(text.indexOf("\"ok\"") < text.indexOf("\"plausible\""));
    QVERIFY(text.indexOf("\"mounts\"") < text.indexOf("\"included\""));
    QVERIFY(text.indexOf("\"signs\"") < text.indexOf("\"pages\""));

    // A failed detection: "plausible" is present and false, no geometry.
    const QJsonObject failed = QJsonDocument::fromJson(ReadingJson(model, false, true, signs, {})).object();
    // toBool(true) returns true for a missing key, so these checks fail unless the key is present
    // and false.
    QCOMPARE(failed["ok"].toBool(true), false);
    QCOMPARE(failed["plausible"].toBool(true), false);
    QVERIFY(!failed.contains("lines"));
}

// Runs the tests without a GUI application object; the moc file below supplies the meta-object
// code for Q_OBJECT.
QTEST_GUILESS_MAIN(TestReadingSigns)
#include "tst_reading_signs.moc"
