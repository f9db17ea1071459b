// Why each reading page was chosen: the reasons agree with the rules that choose
// the pages, say the measured values, take their wording from the configuration;
// the finger-length ratios.
#include "palm/reading/ReadingReasons.h"

#include "base/config/Config.h"
#include "palm/core/PalmModel.h"
#include "tests/common/PalmGeometry.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace lino;
using fixtures::BaseGeometry;
using fixtures::CentreOf;
using fixtures::SetFingerLength;

using Mutation = std::function<void(WorkGeometry&)>;

namespace {

// The same hand seen in a mirror: a right-thumb hand that the rules read as the
// left-thumb original, unless a point lies just beside a mount (a rectangle's right
// edge lies outside it, its left edge inside, so the mirror moves that border a pixel).
WorkGeometry mirrored(const WorkGeometry& g, int width = 482) {
    // Works on a copy, so the caller's geometry stays as it was. With the default width of 482, x
    // becomes 481 − x: 0 maps to 481 and 481 to 0, so mirroring twice gives back the same points.
    // The inclusion flags carry no position and are kept as they are.
    WorkGeometry m = g;
    const auto flip = [&](QPoint& p) { p.setX(width - 1 - p.x()); };
    for (QPoint& p : m.fingers)
        flip(p);
    for (auto& line : m.lines)
        for (QPoint& p : line)
            flip(p);
    // Left and right swap, and both go through width rather than width − 1, so the right edge
    // stays outside the rectangle. With Left 100 and Right 150, pixels 100..149 become 332..381,
    // and the new rectangle is Left 332, Right 382.
    for (PalmRect& r : m.mounts)
        r = {width - r.Right, r.Top, width - r.Left, r.Bottom};
    return m;
}

// Any geometry at all, in a small square so that points often meet the rules'
// borders (equal coordinates, the edge of a mount, exact factor products).
WorkGeometry randomGeometry(QRandomGenerator& rng) {
    // Each coordinate is drawn from 0..59, so two points often share an x or a y and land on one
    // another's borders.
    const auto c = [&] { return int(rng.bounded(60)); };
    WorkGeometry g;
    for (QPoint& p : g.fingers)
        p = QPoint(c(), c());
    for (PalmRect& r : g.mounts) {
        const int l = c(), t = c();
        // Width and height are drawn from −4..29. Some rectangles are therefore empty or reversed
        // by up to 4 pixels, which tests the rules on mounts with no inside.
        r = {l, t, l + int(rng.bounded(-4, 30)), t + int(rng.bounded(-4, 30))};
    }
    for (auto& line : g.lines)
        for (QPoint& p : line)
            p = QPoint(c(), c());
    // Each inclusion flag is drawn on its own, so the optional lines' rules are seen both marked
    // and unmarked.
    for (bool& b : g.included)
        b = rng.bounded(2) == 1;
    return g;
}

// Only the thumb side and the finger points go into the failure text. Mounts and lines are left
// out to keep the message short.
QString describe(const WorkGeometry& g, bool tl) {
    QStringList parts;
    for (const QPoint& p : g.fingers)
        parts << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    return QStringLiteral("TL=%1 fingers %2").arg(tl).arg(parts.join(u' '));
}

// The QFile closes when it leaves scope, so the bytes are on disk before IniFile or ReadingState
// open the path.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The placeholders %1, %2, ... a sentence uses.
QSet<int> placeholders(const QString& text) {
    // The result is a set: order and repeats are ignored, so "%2, %1, %2" and "%1 %2" both give
    // {1, 2}. The regex takes every digit that follows, so "%10" gives 10, not 1.
    QSet<int> out;
    static const QRegularExpression re(QStringLiteral("%(\\d+)"));
    for (auto m = re.globalMatch(text); m.hasNext();)
        out.insert(m.next().captured(1).toInt());
    return out;
}

} // namespace

// Qt runs cleanup after every test function. It hands SetConfig a null pointer, so an IniFile
// installed by one test does not carry over to the next.
class TestReadingReasons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { SetConfig(nullptr); }
    void agreesWithRules();
    void agreesOnAnyGeometry();
    void sentences();
    void pagesAndTheirSigns();
    void wordingFromConfiguration();
    void deliveredWording();
    void fillPlaceholders_data();
    void fillPlaceholders();
    void ratios();
    void json();
};

// For every case of the table and every one of the 47 signs: the reason's
// comparisons hold exactly when the rule holds, and a reason that holds says
// every value it measured, with no placeholder left over.
void TestReadingReasons::agreesWithRules() {
    // A named change made to BaseGeometry before the rules and reasons are compared.
    struct Case {
        const char* name;
        Mutation mutate;
    };
    // Leaves the base hand as it is.
    const auto nothing = [](WorkGeometry&) {};
    // Several cases come in pairs that sit on either side of one border, such as 10 and 11 px
    // apart or 9 and 10 px past the middle base. A reason that used another comparison than its
    // rule would then disagree on exactly one of the pair.
    const std::vector<Case> cases = {
        {"base hand", nothing},
        {"life and head 10 apart",
         [](WorkGeometry& g) { g.lines[HeadLine][0].setY(g.lines[LifeLine][0].y() + 10); }},
        {"life and head 11 apart",
         [](WorkGeometry& g) { g.lines[HeadLine][0].setY(g.lines[LifeLine][0].y() - 11); }},
        {"life end turned in",
         [](WorkGeometry& g) { g.lines[LifeLine][3].setX(g.lines[LifeLine][2].x() - 5); }},
        {"life end into Luna",
         [](WorkGeometry& g) { g.lines[LifeLine][3] = QPoint(g.mounts[LunaMount].Left + 1, 400); }},
        {"head end between ring and little",
         [](WorkGeometry& g) { g.lines[HeadLine][3].setX(g.fingers[6].x() + 5); }},
        {"head end in Luna", [](WorkGeometry& g) { g.lines[HeadLine][3] = CentreOf(g.mounts[LunaMount]); }},
        {"head end on Luna's corner",
         [](WorkGeometry& g) {
             // Luna's top-left corner is the one point that lies inside the rectangle on both of
             // its borders.
             g.lines[HeadLine][3] = QPoint(g.mounts[LunaMount].Left, g.mounts[LunaMount].Top);
         }},
        {"head beyond the little finger",
         [](WorkGeometry& g) { g.lines[HeadLine][3].setX(g.fingers[7].x() + 3); }},
        {"heart past Saturn",
         [](WorkGeometry& g) { g.lines[HeartLine][3].setX(g.mounts[SaturnMount].Left - 3); }},
        {"heart into Jupiter, curling back",
         [](WorkGeometry& g) {
             // Both Jupiter cases end at the mount's centre. They differ only in whether the last
             // inner control point lies 10 px to the left (curling back) or to the right (running
             // on).
             g.lines[HeartLine][3] = CentreOf(g.mounts[JupiterMount]);
             g.lines[HeartLine][2].setX(g.lines[HeartLine][3].x() - 10);
         }},
        {"heart into Jupiter, running on",
         [](WorkGeometry& g) {
             g.lines[HeartLine][3] = CentreOf(g.mounts[JupiterMount]);
             g.lines[HeartLine][2].setX(g.lines[HeartLine][3].x() + 10);
         }},
        {"heart 12 before the middle base",
         [](WorkGeometry& g) { g.lines[HeartLine][3].setX(g.fingers[5].x() + 12); }},
        {"heart 10 past the middle base",
         [](WorkGeometry& g) { g.lines[HeartLine][3].setX(g.fingers[5].x() - 10); }},
        {"heart 9 past the middle base",
         [](WorkGeometry& g) { g.lines[HeartLine][3].setX(g.fingers[5].x() - 9); }},
        {"heart end above the middle base",
         [](WorkGeometry& g) { g.lines[HeartLine][3] = g.fingers[5] + QPoint(14, -30); }},
        {"heart end 10 below the middle base",
         [](WorkGeometry& g) { g.lines[HeartLine][3] = g.fingers[5] + QPoint(3, 10); }},
        {"every optional line, in its mounts",
         [](WorkGeometry& g) {
             // Marks every optional line as present, so their rules are read and not skipped.
             g.included.fill(true);
             g.lines[DestinyLine] = {CentreOf(g.mounts[SaturnMount]), QPoint(230, 300), QPoint(235, 350),
                                     QPoint(240, 425)};
             g.lines[SunLine] = {CentreOf(g.mounts[SunMount]), QPoint(260, 300), QPoint(270, 350),
                                 CentreOf(g.mounts[LunaMount])};
             g.lines[MercuryLine] = {CentreOf(g.mounts[MercuryMount]), QPoint(320, 280), QPoint(330, 300),
                                     CentreOf(g.mounts[LunaMount])};
             g.lines[VoluptuousnessLine] = {CentreOf(g.mounts[LunaMount]), QPoint(300, 380), QPoint(250, 380),
                                            CentreOf(g.mounts[VenusMount])};
         }},
        {"optional lines, other mounts",
         [](WorkGeometry& g) {
             g.included.fill(true);
             // Only the end points are set; the inner control points stay at (0,0).
             g.lines[DestinyLine] = {CentreOf(g.mounts[JupiterMount]), QPoint(), QPoint(),
                                     CentreOf(g.mounts[VenusMount])};
             g.lines[SunLine] = {CentreOf(g.mounts[SunMount]), QPoint(), QPoint(), QPoint(330, 421)};
             g.lines[MercuryLine] = {CentreOf(g.mounts[MarsMount]), QPoint(), QPoint(),
                                     CentreOf(g.mounts[LunaMount])};
             g.lines[VoluptuousnessLine] = {QPoint(300, 330), QPoint(), QPoint(), QPoint(250, 300)};
             // Puts the heart line's start at the same height as the Mercury line's start, which
             // tests a tie on y.
             g.lines[HeartLine][0].setY(g.lines[MercuryLine][0].y());
         }},
        {"optional lines present but excluded",
         [](WorkGeometry& g) {
             g.lines[DestinyLine] = {CentreOf(g.mounts[SaturnMount]), QPoint(), QPoint(),
                                     CentreOf(g.mounts[LunaMount])};
             g.lines[SunLine] = {CentreOf(g.mounts[SunMount]), QPoint(), QPoint(),
                                 CentreOf(g.mounts[MarsMount])};
         }},
        {"index as long as ring", [](WorkGeometry& g) { SetFingerLength(g, 0, 138); }},
        {"middle 9 longer than ring", [](WorkGeometry& g) { SetFingerLength(g, 1, 147); }},
        {"1.05 x 100 against 105",
         [](WorkGeometry& g) {
             // 1.05 × 100 is exactly 105, the middle finger's length, so the "longer than"
             // comparison meets its border. It must not tip either way through floating-point
             // rounding.
             SetFingerLength(g, 2, 100);
             SetFingerLength(g, 1, 105);
         }},
        {"1.07 and 1.08 against 109",
         [](WorkGeometry& g) {
             // Index and ring are both 100, so the factors give 107 and 108, both below the middle
             // finger's 109.
             SetFingerLength(g, 0, 100);
             SetFingerLength(g, 2, 100);
             SetFingerLength(g, 1, 109);
         }},
        {"middle barely longer",
         [](WorkGeometry& g) {
             // Against 110 the middle finger's 111 is longer, but far below 1.05 × 110 = 115.5.
             SetFingerLength(g, 0, 110);
             SetFingerLength(g, 2, 110);
             SetFingerLength(g, 1, 111);
         }},
        {"1.3 and 1.4 of the little finger",
         [](WorkGeometry& g) {
             // Against a little finger of 100, 1.3 gives 130 and 1.4 gives 140, so 141 is just
             // over both.
             SetFingerLength(g, 3, 100);
             SetFingerLength(g, 1, 141);
         }},
        {"life end on Venus' middle row",
         [](WorkGeometry& g) {
             // Integer division puts the end on the middle row, rounded down when Top + Bottom is
             // odd. The next case moves it one row lower.
             g.lines[LifeLine][3].setY((g.mounts[VenusMount].Top + g.mounts[VenusMount].Bottom) / 2);
         }},
        {"life end just below Venus' middle",
         [](WorkGeometry& g) {
             g.lines[LifeLine][3].setY((g.mounts[VenusMount].Top + g.mounts[VenusMount].Bottom) / 2 + 1);
         }},
        {"life end above Venus' middle", [](WorkGeometry& g) { g.lines[LifeLine][3].setY(340); }},
        {"long straight destiny",
         [](WorkGeometry& g) {
             g.included[2] = true;
             // The straight and bulging destiny lines differ only in their second control point, x
             // 245 against 240.
             g.lines[DestinyLine] = {QPoint(240, 200), QPoint(245, 300), QPoint(250, 350), QPoint(260, 440)};
         }},
        {"destiny bulging",
         [](WorkGeometry& g) {
             g.included[2] = true;
             g.lines[DestinyLine] = {QPoint(240, 200), QPoint(240, 300), QPoint(250, 350), QPoint(260, 440)};
         }},
        {"degenerate Luna",
         [](WorkGeometry& g) {
             // Right equals Left, so with the right edge outside, Luna contains no pixel. The head
             // end lies on its left column.
             g.mounts[LunaMount].Right = g.mounts[LunaMount].Left;
             g.lines[HeadLine][3] = QPoint(g.mounts[LunaMount].Left, 370);
         }},
    };
    // Counts the reasons that held over every case and both thumb sides. The final check shows the
    // text checks below actually ran.
    int held = 0;
    for (const Case& c : cases) {
        WorkGeometry base = BaseGeometry();
        c.mutate(base);
        for (const bool tl : {true, false}) {
            // The thumb-right run reads the mirror image made with the default width of 482.
            const WorkGeometry g = tl ? base : mirrored(base);
            const SignSet signs = ComputeReadingSigns(g, tl);
            // Reasons are stored from index 0 for sign 1 up to index 46 for sign 47.
            const std::array<SignReason, 47> reasons = ExplainReadingSigns(g, tl);
            for (int n = 1; n <= 47; ++n) {
                const SignReason& r = reasons[std::size_t(n - 1)];
                const QString where = QStringLiteral("%1 (%2): R%3: %4")
                                          .arg(QLatin1String(c.name), tl ? "thumb left" : "thumb right")
                                          .arg(n)
                                          .arg(r.text);
                // Each reason must carry its own 1-based sign number, so an off-by-one in the
                // array shows up here.
                QVERIFY2(r.sign == n, qPrintable(where));
                QVERIFY2(r.holds() == signs[std::size_t(n - 1)], qPrintable(where));
                if (!r.holds())
                    continue;
                ++held;
                // Any "%" followed by a digit means a placeholder got no value.
                QVERIFY2(!r.text.contains(QRegularExpression(QStringLiteral("%\\d"))), qPrintable(where));
                for (const QString& v : r.values)
                    QVERIFY2(r.text.contains(v), qPrintable(where));
                // A distance the sentence names is never negative: it points the way the words say.
                for (const QString& v : r.values)
                    QVERIFY2(!v.startsWith(u'-'), qPrintable(where));
            }
            // The mirror image reads the same.
            if (!tl)
                for (int n = 1; n <= 47; ++n)
                    QVERIFY2(signs[std::size_t(n - 1)] == ComputeReadingSigns(base, true)[std::size_t(n - 1)],
                             qPrintable(QStringLiteral("%1: R%2 differs in the mirror")
                                            .arg(QLatin1String(c.name))
                                            .arg(n)));
        }
    }
    // Fails if no case made any sign hold.
    QVERIFY(held > 0);
}

// The same agreement on geometries drawn at random from a small square.
void TestReadingReasons::agreesOnAnyGeometry() {
    // A fixed seed makes the 20000 draws the same on every run, so a failure printed by describe
    // can be repeated.
    QRandomGenerator rng(20261213);
    // The braces zero every counter.
    std::array<int, 47> heldCount{};
    for (int i = 0; i < 20000; ++i) {
        const WorkGeometry g = randomGeometry(rng);
        // The thumb side is drawn with each geometry, so both readings of the borders are covered.
        const bool tl = rng.bounded(2) == 1;
        const SignSet signs = ComputeReadingSigns(g, tl);
        const std::array<SignReason, 47> reasons = ExplainReadingSigns(g, tl);
        for (int n = 0; n < 47; ++n) {
            // QFAIL stops at the first disagreement, which keeps the output to one geometry.
            if (reasons[std::size_t(n)].holds() != signs[std::size_t(n)])
                QFAIL(qPrintable(QStringLiteral("R%1 disagrees: %2").arg(n + 1).arg(describe(g, tl))));
            // A bool adds 0 or 1, so this counts the geometries on which each sign held.
            heldCount[std::size_t(n)] += signs[std::size_t(n)];
        }
    }
    // Every rule was seen holding, so every reason was checked both ways.
    for (int n = 0; n < 47; ++n)
        QVERIFY2(heldCount[std::size_t(n)] > 0, qPrintable(QStringLiteral("R%1 never held").arg(n + 1)));
}

// The sentences as a person reads them, with the values measured on the hand.
void TestReadingReasons::sentences() {
    // Each case gives the thumb side the rules read, the 1-based sign, and the exact sentence
    // expected.
    struct Case {
        const char* name;
        Mutation mutate;
        bool tl;
        int sign;
        QString text;
    };
    const std::vector<Case> cases = {
        {"heart 12 px short", [](WorkGeometry& g) { g.lines[HeartLine][3].setX(g.fingers[5].x() + 12); },
         true, 10,
         "The heart line ends 12 px before the middle finger's base, on the little finger's side of it."},
        {"heart 12 px short, thumb right",
         [](WorkGeometry& g) {
             // After mirroring, the little finger lies at smaller x than the middle base. So −12
             // here is the same side as +12 with the thumb on the left, and the sentence is the
             // same.
             g = mirrored(g);
             g.lines[HeartLine][3].setX(g.fingers[5].x() - 12);
         },
         false, 10,
         "The heart line ends 12 px before the middle finger's base, on the little finger's side of it."},
        {"heart within 10 px", [](WorkGeometry& g) { g.lines[HeartLine][3].setX(g.fingers[5].x() - 7); },
         true, 10,
         "The heart line ends 7 px across the palm from the middle finger's base, less than 10 px."},
        {"life and head apart",
         [](WorkGeometry& g) { g.lines[HeadLine][0].setY(g.lines[LifeLine][0].y() + 14); }, true, 1,
         "The life line and the head line start 14 px apart in height, more than 10 px."},
        {"index and ring", [](WorkGeometry& g) { SetFingerLength(g, 0, 140); }, true, 23,
         "The index finger (140 px) is at least as long as the ring finger (138 px)."},
        {"factor",
         [](WorkGeometry& g) {
             SetFingerLength(g, 2, 100);
             SetFingerLength(g, 1, 106);
         },
         true, 40,
         "The middle finger (106 px) is longer than 1.05 \u00d7 the ring finger (100 px \u00d7 1.05 = 105.00 "
         "px)."},
        {"mount centre", [](WorkGeometry& g) { g.lines[HeadLine][3] = CentreOf(g.mounts[LunaMount]); }, true,
         7, "The head line ends inside the Luna mount, 1% of the way from its centre to its edge."},
        {"heart above the base",
         [](WorkGeometry& g) { g.lines[HeartLine][3] = g.fingers[5] + QPoint(-4, -6); }, true, 30,
         "The heart line ends close to the middle finger's base: 4 px across the palm from it (less than 15 "
         "px) "
         "and 6 px above it."},
        {"sun excluded", [](WorkGeometry&) {}, true, 34, "The sun line is not marked present."},
    };
    // Each case starts from a fresh BaseGeometry, so no change carries into the next case.
    for (const Case& c : cases) {
        WorkGeometry g = BaseGeometry();
        c.mutate(g);
        // The sign is checked to hold first, so a mismatch below concerns the wording and not a
        // sign that did not apply.
        QVERIFY2(ComputeReadingSigns(g, c.tl)[std::size_t(c.sign - 1)], c.name);
        QCOMPARE(ExplainReadingSigns(g, c.tl)[std::size_t(c.sign - 1)].text, c.text);
    }
}

// Each page of the reading with the signs that chose it; two signs naming the
// same page both count; a sign that no longer holds on the edited hand says nothing.
void TestReadingReasons::pagesAndTheirSigns() {
    // The folder and everything written into it are removed when dir leaves scope.
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Results/");
    QDir().mkpath(folder);
    // index.htm is the template that ReadingState loads from the Results folder.
    writeFile(folder + "index.htm", "<html><body>\n<veriz1000\n</body></html>\n");
    writeFile(folder + "lines.htm", "<p>lines</p>\n");
    writeFile(folder + "sun.htm", "<p>sun</p>\n");
    const QString ini = dir.path() + QStringLiteral("/Linoscope.ini");
    // Signs 1 and 3 both name lines.htm, and sign 34 names sun.htm. This lets the test see two
    // signs sharing one page.
    writeFile(ini, "[Linoscope Topics]\nR1=lines.htm\nR3=lines.htm\nR34=sun.htm\n");
    SetConfig(std::make_unique<IniFile>(ini));

    PalmModel model;
    WorkGeometry g = BaseGeometry();
    // 14 px apart is more than 10, which makes R1 hold.
    g.lines[HeadLine][0].setY(g.lines[LifeLine][0].y() + 14); // R1
    g.lines[LifeLine][3].setX(g.lines[LifeLine][2].x() - 5);  // R3 (thumb on the left)
    ApplyGeometry(model, g);
    // Sign 3 depends on the thumb side, and the comment above assumes the thumb on the left.
    model.ThumbOnLeft = true;
    ReadingState reading(folder);
    QVERIFY(reading.loadTemplate());
    QVERIFY(reading.refresh(model));
    // lines.htm appears once for each of R1 and R3. sun.htm comes from R34, which holds on the
    // base hand because the sun line is not marked present.
    QCOMPARE(reading.resultPages(),
             QStringList({folder + "lines.htm", folder + "lines.htm", folder + "sun.htm"}));

    // Each result page lists every holding sign that names its file. So both lines.htm entries
    // carry 1 and 3, in sign order.
    QList<PageReasons> pages = ExplainPages(reading, model);
    QCOMPARE(pages.size(), 3);
    QCOMPARE(pages[0].page, folder + "lines.htm");
    QCOMPARE(pages[0].signs, QList<int>({1, 3}));
    QCOMPARE(pages[1].signs, QList<int>({1, 3}));
    QCOMPARE(pages[2].signs, QList<int>({34}));
    QCOMPARE(pages[0].reasons.size(), 2);
    // The reasons follow the signs' order: R1 tells the 14 px gap and R3 the 5 px turn.
    QVERIFY(pages[0].reasons[0].contains("14 px"));
    QVERIFY(pages[0].reasons[1].contains("5 px"));

    // Edited, not yet refreshed: the life line's end no longer turns in.
    model.Lines[LifeLine].Points[3].setX(model.Lines[LifeLine].Points[2].x() + 5);
    // The pages still come from the old reading, but the signs are checked again on the edited
    // model, so R3 drops out of the first page.
    pages = ExplainPages(reading, model);
    QCOMPARE(pages[0].signs, QList<int>({1}));
    // Refreshed: the reading and its reasons agree again.
    QVERIFY(reading.refresh(model));
    pages = ExplainPages(reading, model);
    // After the refresh, lines.htm is chosen only by R1 and appears once, beside sun.htm.
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages[0].signs, QList<int>({1}));

    // No reading, no reasons.
    QVERIFY(ExplainPages(ReadingState(folder), model).isEmpty());
}

// The sentences come from [Reading Reasons]; an empty or missing one falls back
// to the default; a translation may put the values in another order.
void TestReadingReasons::wordingFromConfiguration() {
    // The ini holds only what this test needs: R23 with its values swapped, an empty R1, and a
    // ratio caption.
    QTemporaryDir dir;
    const QString ini = dir.path() + QStringLiteral("/Linoscope.ini");
    // R23 puts %2 (the ring finger) before %1 (the index finger). An empty R1 must fall back to
    // the default wording, not to an empty sentence.
    writeFile(ini, "[Reading Reasons]\n"
                   "R23=Ring %2 px, index %1 px.\n"
                   "R1=\n"
                   "[Termins]\n"
                   "FingerRatiosCaption=I/R %1 | 2D:4D %2 | M/R %3\n");
    SetConfig(std::make_unique<IniFile>(ini));
    WorkGeometry g = BaseGeometry();
    // An index of 140 against the ring's 138 makes R23 hold.
    SetFingerLength(g, 0, 140);
    g.lines[HeadLine][0].setY(g.lines[LifeLine][0].y() + 14);
    const auto reasons = ExplainReadingSigns(g, true);
    QCOMPARE(reasons[22].text, QStringLiteral("Ring 138 px, index 140 px."));
    QCOMPARE(reasons[0].text,
             QStringLiteral("The life line and the head line start 14 px apart in height, more than 10 px."));
    // 140 / 138 = 1.0145 gives 1.01 for both I/R and 2D:4D, and 150 / 138 = 1.087 gives 1.09, each
    // rounded to two decimals.
    QCOMPARE(FingerRatiosText(MeasureFingerRatios(g)), QStringLiteral("I/R 1.01 | 2D:4D 1.01 | M/R 1.09"));
}

// The delivered configuration words every reason, with the placeholders of its default.
void TestReadingReasons::deliveredWording() {
    // The test cannot find the delivered file without this variable, so it fails at once if the
    // variable is missing.
    const QString dir = qEnvironmentVariable("LINOSCOPE_DATA_DIR");
    QVERIFY2(!dir.isEmpty(), "LINOSCOPE_DATA_DIR must name the folder of the delivered Linoscope.ini");
    const IniFile ini(dir + QStringLiteral("/Linoscope.ini"));
    QSet<QString> keys;
    // Keys are compared in lower case, so two templates that differ only in letter case count as
    // one and fail.
    for (const ReasonTemplate& t : ReasonTemplates()) {
        const QString key = QString::fromLatin1(t.key);
        QVERIFY2(!keys.contains(key.toLower()), t.key);
        keys.insert(key.toLower());
        const QString text = ini.readString(QStringLiteral("Reading Reasons"), key);
        QVERIFY2(!text.isEmpty(), t.key);
        // The delivered sentence must use the same set of placeholders as the default, in any
        // order.
        QCOMPARE(placeholders(text), placeholders(QString::fromUtf8(t.def)));
    }
    // Every sign from R1 to R47 must have a template.
    for (int n = 1; n <= 47; ++n)
        QVERIFY2(keys.contains(QStringLiteral("r%1").arg(n)), qPrintable(QString::number(n)));
    // Every key in the delivered section must belong to a template, so a misspelt key shows up
    // here.
    for (const QString& line : ini.readSection(QStringLiteral("Reading Reasons")))
        QVERIFY2(keys.contains(line.section(u'=', 0, 0).toLower()), qPrintable(line));
}

void TestReadingReasons::fillPlaceholders_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("filled");
    QTest::newRow("in order") << "%1 and %2" << QStringList{"a", "b"} << "a and b";
    QTest::newRow("reordered, repeated") << "%2, %1, %2" << QStringList{"a", "b"} << "b, a, b";
    // A "%" not followed by a digit stays as it is.
    QTest::newRow("percent sign after a value")
        << "%1% of it, 100%" << QStringList{"40"} << "40% of it, 100%";
    // A placeholder with no value is left in the text. "%10" is read whole, not as "%1" followed
    // by 0.
    QTest::newRow("no value for it") << "%1 %3 %10" << QStringList{"a", "b"} << "a %3 %10";
    // Values that are put in are not scanned again, so a value reading "%2" stays literal.
    QTest::newRow("a value holding a placeholder") << "%1 %2" << QStringList{"%2", "b"} << "%2 b";
    QTest::newRow("trailing percent") << "50%" << QStringList{} << "50%";
}

void TestReadingReasons::fillPlaceholders() {
    QFETCH(QString, text);
    QFETCH(QStringList, values);
    // QTEST compares the result with the "filled" column of the current row.
    QTEST(FillPlaceholders(text, values), "filled");
}

// Lengths from tip to base centre, as the rules measure them; the 2D:4D ratio
// from the unrounded distances; nothing to divide by, no ratio.
void TestReadingReasons::ratios() {
    WorkGeometry g = BaseGeometry();
    FingerRatios f = MeasureFingerRatios(g);
    // The base hand's finger lengths in whole pixels.
    QCOMPARE(f.index, 135);
    QCOMPARE(f.middle, 150);
    QCOMPARE(f.ring, 138);
    QCOMPARE(f.little, 105);
    QCOMPARE(*f.indexRing, 135.0 / 138.0);
    QCOMPARE(*f.digitRatio2D4D, 135.0 / 138.0);
    QCOMPARE(*f.middleRing, 150.0 / 138.0);

    // Slanted fingers: whole-pixel lengths for the rules' ratios, exact ones for 2D:4D.
    // Key points: tips 0..3 and bases 4..7 of index, middle, ring, little.
    g.fingers[0] = g.fingers[4] + QPoint(10, -10); // 14.142 -> 14
    // (9, −12) is a 3-4-5 triangle scaled by 3, so the ring finger is exactly 15 long.
    g.fingers[2] = g.fingers[6] + QPoint(9, -12);  // 15
    f = MeasureFingerRatios(g);
    // √200 = 14.142 rounds to 14 for the rules' ratio.
    QCOMPARE(f.index, 14);
    QCOMPARE(f.ring, 15);
    QCOMPARE(*f.indexRing, 14.0 / 15.0);
    // The exact index length gives 14.142 / 15 = 0.943, while the rounded one gives 14 / 15 =
    // 0.933. That is why the text shows 0.94 beside 0.93.
    QVERIFY(qAbs(*f.digitRatio2D4D - std::sqrt(200.0) / 15.0) < 1e-12);
    // The middle finger is still 150, so middle : ring is 150 / 15 = 10.00.
    QCOMPARE(FingerRatiosText(f),
             QStringLiteral(
                 "Finger lengths on the photograph: index : ring 0.93 (2D:4D 0.94), middle : ring 10.00"));

    // With the ring tip on its base, the ring finger has length 0, so every ratio divided by it is
    // absent and the text shows a dash.
    g.fingers[2] = g.fingers[6];
    f = MeasureFingerRatios(g);
    QVERIFY(!f.indexRing && !f.digitRatio2D4D && !f.middleRing);
    QVERIFY(FingerRatiosText(f).contains(QStringLiteral("index : ring \u2013")));
}

// The members the JSON report of a reading ends with.
void TestReadingReasons::json() {
    WorkGeometry g = BaseGeometry();
    const QList<PageReasons> pages = {
        {"/r/sign01.htm", {1, 3}, {"First \"quoted\" reason.", "Second reason."}},
        {"/r/sign34.htm", {34}, {"The sun line is not marked present."}},
    };
    // Joins the members with commas inside braces into a whole JSON object. QCOMPARE returns on
    // failure, so it sits in a void lambda called on the spot, which lets parse still return an
    // object.
    const auto parse = [](const QByteArrayList& members) {
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson("{" + members.join(",\n") + "}", &error).object();
        [&] { QCOMPARE(error.error, QJsonParseError::NoError); }();
        return o;
    };
    QJsonObject o = parse(ReasonJsonMembers(MeasureFingerRatios(g), pages));
    // QJsonObject lists its keys sorted, so this also shows there are no members besides these
    // two.
    QCOMPARE(o.keys(), QStringList({"ratios", "reasons"}));
    const QJsonObject ratios = o["ratios"].toObject();
    // 135 / 138 = 0.97826 rounds to 0.9783, so the report gives four decimals.
    QCOMPARE(ratios["index_ring"].toDouble(), 0.9783); // 135 / 138
    QCOMPARE(ratios["digit_ratio_2d_4d"].toDouble(), 0.9783);
    // 150 / 138 = 1.08696 rounds to 1.0870.
    QCOMPARE(ratios["middle_ring"].toDouble(), 1.0870); // 150 / 138
    QCOMPARE(ratios["lengths_px"].toObject(),
             QJsonObject({{"index", 135}, {"middle", 150}, {"ring", 138}, {"little", 105}}));
    QCOMPARE(ratios["note"].toString(), QStringLiteral("measured on the photograph"));
    const QJsonArray reasons = o["reasons"].toArray();
    QCOMPARE(reasons.size(), 2);
    // The report keeps only the file name of the page, so "/r/" is dropped.
    QCOMPARE(reasons[0].toObject()["page"].toString(), QStringLiteral("sign01.htm"));
    QCOMPARE(reasons[0].toObject()["signs"].toArray(), QJsonArray({1, 3}));
    QCOMPARE(reasons[0].toObject()["rules"].toArray(),
             QJsonArray({"First \"quoted\" reason.", "Second reason."}));
    QCOMPARE(reasons[1].toObject()["rules"].toArray().size(), 1);

    // No ring finger: no ratios to give; no pages: no reasons.
    g.fingers[2] = g.fingers[6];
    o = parse(ReasonJsonMembers(MeasureFingerRatios(g), {}));
    // A missing ratio is written as JSON null, not left out.
    QVERIFY(o["ratios"].toObject()["index_ring"].isNull());
    QVERIFY(o["ratios"].toObject()["digit_ratio_2d_4d"].isNull());
    QVERIFY(o["ratios"].toObject()["middle_ring"].isNull());
    QCOMPARE(o["reasons"].toArray().size(), 0);
}

// Runs with a QCoreApplication; these tests use no widgets.
QTEST_GUILESS_MAIN(TestReadingReasons)
#include "tst_reading_reasons.moc"
