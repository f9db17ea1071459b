/*
 * Turns the geometry measured on a palm into one plain-language reason per reading sign, groups
 * those reasons by result page, and measures finger-length ratios for display and a JSON report.
 * The chainable Reason builder collects each sign's displayed values in placeholder order and the
 * comparisons of its rule. done() then fetches the sentence (configuration first, else the
 * built-in Templates table) and fills it through FillPlaceholders. ExplainPages keeps, for each
 * result page, only the signs the reading has set for that page whose comparisons all hold now.
 * MeasureFingerRatios feeds both FingerRatiosText and ReasonJsonMembers, and the latter also takes
 * ExplainPages' output.
 */
#include "ReadingReasons.h"

#include "base/config/Config.h"
#include "palm/core/PalmModel.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <cstdlib>
#include <iterator>

namespace lino {

namespace {

// clang-format off
constexpr ReasonTemplate Templates[] = {
    {"R1", "The life line and the head line start %1 px apart in height, more than 10 px."},
    {"R2", "The life line and the head line start %1 px apart in height, less than 10 px."},
    {"R3", "At its end the life line turns toward the thumb: its end lies %1 px further toward the thumb than its last control point."},
    {"R4", "At its end the life line turns away from the thumb (%1 px past its last control point) and reaches %2 px past the inner edge of the Luna mount."},
    {"R5", "The head line starts %1 px on the thumb side of the index finger's base and ends between the bases of the ring and little fingers (%2 px past the ring finger's, %3 px before the little finger's)."},
    {"R6", "The head line ends %1 px before the middle finger's base, on the thumb side of it."},
    {"R7", "The head line ends inside the Luna mount, %1% of the way from its centre to its edge."},
    {"R8", "The heart line runs past the Saturn mount: it ends %1 px beyond the mount's edge on the index finger's side."},
    {"R9", "The heart line ends inside the Jupiter mount (%1% of the way from its centre to its edge) and turns back at its end: its end lies %2 px further from the thumb than its last control point."},
    {"R10", "The heart line ends %1 px across the palm from the middle finger's base, less than 10 px."},
    {"R10b", "The heart line ends %1 px before the middle finger's base, on the little finger's side of it."},
    {"R11", "The destiny line is marked present, starts inside the Saturn mount (%1% of the way from its centre to its edge) and ends %2 px below the bottom of the Luna mount."},
    {"R12", "The destiny line is marked present and ends inside the Luna mount, %1% of the way from its centre to its edge."},
    {"R13", "The destiny line is marked present and ends inside the Venus mount, %1% of the way from its centre to its edge."},
    {"R14", "The destiny line is marked present and starts inside the Jupiter mount, %1% of the way from its centre to its edge."},
    {"R15", "The destiny line is marked present and starts inside the Sun mount, %1% of the way from its centre to its edge."},
    {"R16", "The sun line is marked present, starts inside the Sun mount (%1% of the way from its centre to its edge) and ends %2 px below the bottom of the Luna mount."},
    {"R17", "The sun line is marked present and ends inside the Venus mount, %1% of the way from its centre to its edge."},
    {"R18", "The sun line is marked present and ends inside the Luna mount, %1% of the way from its centre to its edge."},
    {"R19", "The sun line is marked present and ends inside the Mars mount, %1% of the way from its centre to its edge."},
    {"R20", "The mercury line is marked present, ends inside the Luna mount (%1% of the way from its centre to its edge) and starts inside the Mercury mount (%2% of the way from its centre)."},
    {"R21", "The mercury line is marked present, ends inside the Luna mount (%1% of the way from its centre to its edge) and starts inside the Mars mount (%2% of the way from its centre)."},
    {"R22", "The mercury line is marked present, ends inside the Mars mount (%1% of the way from its centre to its edge) and starts inside the Mercury mount (%2% of the way from its centre)."},
    {"R23", "The index finger (%1 px) is at least as long as the ring finger (%2 px)."},
    {"R24", "The middle finger (%1 px) and the ring finger (%2 px) differ by %3 px in length, less than 10 px."},
    {"R25", "The life line ends %1 px above the middle of the Venus mount."},
    {"R26", "The life line ends in the lower half of the Venus mount: %1 px below its middle and %2 px above its bottom."},
    {"R27", "The life line ends %1 px below the bottom of the Venus mount."},
    {"R28", "The head line starts %1 px on the thumb side of the index finger's base and ends %2 px beyond the little finger's base."},
    {"R29", "The heart line ends inside the Saturn mount, %1% of the way from its centre to its edge."},
    {"R30", "The heart line ends close to the middle finger's base: %1 px across the palm from it (less than 15 px) and %2 px below it (less than 10 px)."},
    {"R30Above", "The heart line ends close to the middle finger's base: %1 px across the palm from it (less than 15 px) and %2 px above it."},
    {"R31", "The heart line ends inside the Jupiter mount (%1% of the way from its centre to its edge) and runs on toward the thumb to its end: its end lies %2 px further toward the thumb than its last control point."},
    {"R32", "The destiny line is marked present and ends %1 px below the bottom of the Venus mount."},
    {"R33", "The destiny line is marked present, is %1 px long from end to end, longer than the middle finger (%2 px), and does not bulge sideways past its ends (its middle control points lie between x %3 and x %4)."},
    {"R34", "The sun line is not marked present."},
    {"R35", "The mercury line is marked present, ends inside the Luna mount (%1% of the way from its centre to its edge) and starts no higher than the heart line's start (%2 px lower)."},
    {"R36", "The mercury line is marked present, ends inside the Luna mount (%1% of the way from its centre to its edge) and starts no lower than the heart line's start (%2 px higher)."},
    {"R37", "The middle finger (%1 px) is longer than 1.07 \u00d7 the index finger (%2 px \u00d7 1.07 = %3 px) and than 1.08 \u00d7 the ring finger (%4 px \u00d7 1.08 = %5 px)."},
    {"R38", "The middle finger (%1 px) is shorter than 1.01 \u00d7 the index finger (%2 px \u00d7 1.01 = %3 px) and than 1.02 \u00d7 the ring finger (%4 px \u00d7 1.02 = %5 px)."},
    {"R39", "The middle finger (%1 px) is shorter than 1.02 \u00d7 the ring finger (%2 px \u00d7 1.02 = %3 px)."},
    {"R40", "The middle finger (%1 px) is longer than 1.05 \u00d7 the ring finger (%2 px \u00d7 1.05 = %3 px)."},
    {"R41", "The middle finger (%1 px) is shorter than 1.3 \u00d7 the little finger (%2 px \u00d7 1.3 = %3 px)."},
    {"R42", "The middle finger (%1 px) is longer than 1.4 \u00d7 the little finger (%2 px \u00d7 1.4 = %3 px)."},
    {"R43", "The belt of Venus is marked present."},
    {"R44", "The line of difficulties is marked present."},
    {"R45", "The line of voluptuousness is marked present and ends inside the Luna mount's rectangle, at (%1, %2)."},
    {"R46", "The line of voluptuousness is marked present, starts inside the Luna mount's rectangle at (%1, %2) and ends outside the rectangles of the Luna and Venus mounts, at (%3, %4)."},
    {"R47", "The line of voluptuousness is marked present, starts inside the Luna mount's rectangle at (%1, %2) and ends inside the Venus mount's rectangle, at (%3, %4)."},
};
// clang-format on

enum Line { Life, Head, Heart, Sun, Mercury, Destiny, Belt, Difficulties, Voluptuousness };
// The Line enum indexes g.lines, and its values from Sun on, minus 3, index g.included. Mount
// indexes g.mounts and Finger indexes g.fingers.
enum Mount { MMercury, MSun, MSaturn, MJupiter, MMars, MLuna, MVenus };
// Tips come first and bases four places later, so each finger's Tip and Base differ by 4, e.g.
// IndexTip 0 and IndexBase 4.
enum Finger { IndexTip, MiddleTip, RingTip, LittleTip, IndexBase, MiddleBase, RingBase, LittleBase };

using Op = ReasonFact::Op;

// Builds one sign's reason: its sentence key, the measured values shown, and the
// comparisons of its rule.
class Reason {
public:
    // The key picks the sentence at done(). ExplainPages later finds a reason by its position in
    // the array, not by this sign field.
    Reason(int sign, const char* key) {
        r_.sign = sign;
        r_.key = QString::fromLatin1(key);
    }
    // Each call fills the next placeholder: the first show fills %1, the second %2, so the calls
    // must follow the template's placeholder order.
    Reason& show(int v) {
        r_.values << QString::number(v);
        return *this;
    }
    // A product of a length and a factor, as the rule computes it.
    Reason& show2(Real v) {
        // Fixed two decimals, so a product of 74.9 is shown as "74.90".
        r_.values << QString::number(double(v), 'f', 2);
        return *this;
    }
    // The comparison is only recorded and is evaluated later by SignReason::holds, so a failing
    // check does not stop the chain or drop the sentence.
    Reason& check(Real measured, Op op, Real limit) {
        r_.facts << ReasonFact{measured, op, limit};
        return *this;
    }
    // A yes/no condition becomes 1 or 0 with IsTrue, which ignores the limit.
    Reason& check(bool condition) { return check(condition ? 1 : 0, Op::IsTrue, 0); }
    // measured > 0: a distance in the direction the sentence names.
    Reason& positive(int measured) {
        // The value is shown even when it fails: positive(-3) shows "-3" and records -3 > 0, which
        // does not hold.
        show(measured);
        return check(measured, Op::Greater, 0);
    }
    // A point inside the ellipse of a mount, shown as how far from the centre
    // toward the edge it lies (in whole percent, rounded down, so inside is below 100).
    Reason& inEllipse(const PalmRect& m, QPoint p) {
        const bool inside = PointInMountEllipse(m, p.x(), p.y());
        // Stays 100 for a mount with no width or no height, where the division below would be by
        // zero.
        int percent = 100;
        if (m.Right > m.Left && m.Bottom > m.Top) {
            // u and v are the offsets of the pixel's centre (hence +0.5) from the rectangle's
            // centre, in half-widths and half-heights, so the ellipse's edge is where u² + v² = 1.
            // For a mount 0..100 by 0..50 and the point (74, 24): u = 24.5 / 50 = 0.49, v = -0.5 /
            // 25 = -0.02, distance ≈ 0.4904, shown as 49.
            const Real u = (p.x() + 0.5L - (Real(m.Left) + m.Right) / 2) / ((Real(m.Right) - m.Left) / 2);
            const Real v = (p.y() + 0.5L - (Real(m.Top) + m.Bottom) / 2) / ((Real(m.Bottom) - m.Top) / 2);
            percent = int(std::floor(std::sqrt(u * u + v * v) * 100));
            // If PointInMountEllipse accepts a point whose computed distance reaches 100% or more,
            // the value is capped at 99 so the shown percent agrees with "inside".
            if (inside && percent > 99)
                percent = 99;
        }
        show(percent);
        // The percent is only shown. Whether the rule holds rests on PointInMountEllipse alone.
        return check(inside);
    }
    SignReason done() {
        // The text is filled now, so a configuration change after this call does not alter a
        // returned reason.
        r_.text = FillPlaceholders(ReasonTemplateText(r_.key.toLatin1().constData()), r_.values);
        return r_;
    }

private:
    SignReason r_;
};

} // namespace

bool ReasonFact::holds() const {
    // A value outside the five operators falls through to the final false.
    switch (op) {
    case Op::Less:
        return measured < limit;
    case Op::LessOrEqual:
        return measured <= limit;
    case Op::Greater:
        return measured > limit;
    case Op::GreaterOrEqual:
        return measured >= limit;
    case Op::IsTrue:
        return measured != 0;
    }
    return false;
}

bool SignReason::holds() const {
    // A reason with no comparisons never holds, so a default-constructed SignReason gives no text
    // in ExplainPages.
    if (facts.isEmpty())
        return false;
    for (const ReasonFact& f : facts)
        if (!f.holds())
            return false;
    return true;
}

std::span<const ReasonTemplate> ReasonTemplates() {
    // The span points into the file-level constexpr table, so it stays valid for the program's
    // lifetime.
    return {std::begin(Templates), std::end(Templates)};
}

QString ReasonTemplateText(const char* key) {
    // def stays empty for a key not in Templates, and then with no configured text the result is
    // empty. On duplicate keys the last match in table order is kept.
    QString def;
    for (const ReasonTemplate& t : Templates)
        if (qstrcmp(t.key, key) == 0)
            def = QString::fromUtf8(t.def);
    // Config() may return null, and then only the built-in default is used. A configured but empty
    // value also falls back to the default.
    if (IniFile* ini = Config()) {
        const QString text = ini->readString(QStringLiteral("Reading Reasons"), QString::fromLatin1(key));
        if (!text.isEmpty())
            return text;
    }
    return def;
}

QString FillPlaceholders(const QString& text, const QStringList& values) {
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A % not followed by a digit is copied as is; in "%1%" the first % is a placeholder and
        // the second is plain text.
        if (text[i] == QLatin1Char('%') && i + 1 < text.size() && text[i + 1].isDigit()) {
            qsizetype j = i + 1;
            int n = 0;
            // No more digits are read once n reaches 1000, so at most four are taken: %12345 gives
            // n = 1234.
            while (j < text.size() && text[j].isDigit() && n < 1000)
                n = n * 10 + text[j++].digitValue();
            // An out-of-range number, including %0, skips this branch. The % and its digits are
            // then copied one character at a time, leaving the placeholder unchanged. With ten
            // values, %10 becomes values[9], not values[0] followed by 0.
            if (n >= 1 && n <= values.size()) {
                out += values[n - 1];
                // i lands on the last digit, and the loop's ++i moves past it.
                i = j - 1;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::array<SignReason, 47> ExplainReadingSigns(const PalmModel& model) {
    return ExplainReadingSigns(GeometryOf(model), model.ThumbOnLeft);
}

// Each reason repeats its rule's comparisons (see ComputeReadingSigns) as distances
// in the direction the sentence names. The rules for a thumb on the left and on the
// right mirror each other, so x is measured toward the thumb: tw(x) grows toward it.
std::array<SignReason, 47> ExplainReadingSigns(const WorkGeometry& g, bool tl) {
    // tw negates x for a thumb on the left, so a larger tw is always nearer the thumb. With tl
    // true, life end x 100 and last control point x 110 give tw difference -100 - (-110) = 10: the
    // end is 10 px further toward the thumb.
    const auto tw = [tl](int x) { return tl ? -x : x; };
    const auto& life = g.lines[Life];
    const auto& head = g.lines[Head];
    const auto& heart = g.lines[Heart];
    const auto& sun = g.lines[Sun];
    const auto& mercury = g.lines[Mercury];
    const auto& destiny = g.lines[Destiny];
    const auto& volupt = g.lines[Voluptuousness];
    const PalmRect& luna = g.mounts[MLuna];
    const PalmRect& venus = g.mounts[MVenus];
    const PalmRect& saturn = g.mounts[MSaturn];
    const PalmRect& jupiter = g.mounts[MJupiter];
    const PalmRect& mars = g.mounts[MMars];
    const PalmRect& sunMount = g.mounts[MSun];
    const PalmRect& mercuryMount = g.mounts[MMercury];
    const QPoint indexBase = g.fingers[IndexBase];
    const QPoint middleBase = g.fingers[MiddleBase];
    const QPoint ringBase = g.fingers[RingBase];
    const QPoint littleBase = g.fingers[LittleBase];
    // Only the lines from Sun on have a present flag: Sun - 3 = 0 through Voluptuousness - 3 = 5.
    // Life, head and heart are always evaluated.
    const bool sunIn = g.included[Sun - 3];
    const bool mercuryIn = g.included[Mercury - 3];
    const bool destinyIn = g.included[Destiny - 3];
    const bool beltIn = g.included[Belt - 3];
    const bool difficultiesIn = g.included[Difficulties - 3];
    const bool voluptIn = g.included[Voluptuousness - 3];
    // Whole-pixel lengths from Dist, the same ones MeasureFingerRatios reports.
    const int lIndex = Dist(g.fingers[IndexTip], indexBase);
    const int lMiddle = Dist(g.fingers[MiddleTip], middleBase);
    const int lRing = Dist(g.fingers[RingTip], ringBase);
    const int lLittle = Dist(g.fingers[LittleTip], littleBase);
    // The middle length as Real, for the factor comparisons of R37 to R42.
    const Real middle = lMiddle;

    std::array<SignReason, 47> r;
    // Each line's point 0 is its start and point 3 its end. Points 1 and 2 are the control points
    // between them, with 2 the last before the end.
    const int lifeHead = std::abs(life[0].y() - head[0].y());
    // R1 and R2 cover both sides of 10, but at exactly 10 neither holds.
    r[0] = Reason(1, "R1").show(lifeHead).check(lifeHead, Op::Greater, 10).done();
    r[1] = Reason(2, "R2").show(lifeHead).check(lifeHead, Op::Less, 10).done();
    r[2] = Reason(3, "R3").positive(tw(life[3].x()) - tw(life[2].x())).done();
    // Luna lies away from the thumb: its inner edge is the one toward the thumb.
    const int lunaInner = tl ? luna.Left : luna.Right;
    // Two positives fill %1 (the turn away from the thumb) and %2 (the distance past Luna's inner
    // edge), in that order.
    r[3] = Reason(4, "R4")
               .positive(tw(life[2].x()) - tw(life[3].x()))
               .positive(tw(lunaInner) - tw(life[3].x()))
               .done();
    // %2 is how far the head's end lies beyond the ring base away from the thumb, and %3 how far
    // it stops short of the little base. Both must be positive to place the end between the two
    // bases.
    r[4] = Reason(5, "R5")
               .positive(tw(head[0].x()) - tw(indexBase.x()))
               .positive(tw(ringBase.x()) - tw(head[3].x()))
               .positive(tw(head[3].x()) - tw(littleBase.x()))
               .done();
    r[5] = Reason(6, "R6").positive(tw(head[3].x()) - tw(middleBase.x())).done();
    r[6] = Reason(7, "R7").inEllipse(luna, head[3]).done();
    // Saturn's edge toward the thumb (the index finger's side).
    const int saturnInner = tl ? saturn.Left : saturn.Right;
    // Positive when the heart's end lies further toward the thumb than Saturn's thumb-side edge.
    r[7] = Reason(8, "R8").positive(tw(heart[3].x()) - tw(saturnInner)).done();
    // R9 and R31 test the same Jupiter ellipse but opposite turns of the end against point 2. When
    // the two x values are equal, neither holds.
    r[8] = Reason(9, "R9").inEllipse(jupiter, heart[3]).positive(tw(heart[2].x()) - tw(heart[3].x())).done();
    {
        const int across = std::abs(heart[3].x() - middleBase.x());
        const int before = tw(middleBase.x()) - tw(heart[3].x());
        // Picks the alternative of rule 10. With across 12 and before 12, R10b is given and holds.
        // With across 12 and before -12, R10 is given and its check fails, so the sign gives no
        // text.
        if (across < 10 || before <= 0)
            r[9] = Reason(10, "R10").show(across).check(across, Op::Less, 10).done();
        else
            r[9] = Reason(10, "R10b").positive(before).done();
    }
    // Present flag first, then the Saturn percent as %1. y grows downward in the image, so destiny
    // end y minus Luna's bottom is positive when the end lies below the mount (%2).
    r[10] = Reason(11, "R11")
                .check(destinyIn)
                .inEllipse(saturn, destiny[0])
                .positive(destiny[3].y() - luna.Bottom)
                .done();
    // For a line not marked present, the first fact fails, so holds() is false even though the
    // sentence is still filled from the line's points.
    r[11] = Reason(12, "R12").check(destinyIn).inEllipse(luna, destiny[3]).done();
    r[12] = Reason(13, "R13").check(destinyIn).inEllipse(venus, destiny[3]).done();
    r[13] = Reason(14, "R14").check(destinyIn).inEllipse(jupiter, destiny[0]).done();
    r[14] = Reason(15, "R15").check(destinyIn).inEllipse(sunMount, destiny[0]).done();
    r[15] =
        Reason(16, "R16").check(sunIn).inEllipse(sunMount, sun[0]).positive(sun[3].y() - luna.Bottom).done();
    r[16] = Reason(17, "R17").check(sunIn).inEllipse(venus, sun[3]).done();
    r[17] = Reason(18, "R18").check(sunIn).inEllipse(luna, sun[3]).done();
    r[18] = Reason(19, "R19").check(sunIn).inEllipse(mars, sun[3]).done();
    // Luna's percent for the end fills %1, and the Mercury mount's percent for the start fills %2,
    // matching the template's order.
    r[19] = Reason(20, "R20")
                .check(mercuryIn)
                .inEllipse(luna, mercury[3])
                .inEllipse(mercuryMount, mercury[0])
                .done();
    r[20] = Reason(21, "R21").check(mercuryIn).inEllipse(luna, mercury[3]).inEllipse(mars, mercury[0]).done();
    r[21] = Reason(22, "R22")
                .check(mercuryIn)
                .inEllipse(mars, mercury[3])
                .inEllipse(mercuryMount, mercury[0])
                .done();
    // Equal lengths satisfy R23, since the comparison is >=.
    r[22] = Reason(23, "R23").show(lIndex).show(lRing).check(lIndex, Op::GreaterOrEqual, lRing).done();
    {
        // The sign of the difference is dropped, so a middle finger 8 px shorter or longer than
        // the ring finger both give 8, which is below 10.
        const int diff = std::abs(lMiddle - lRing);
        r[23] = Reason(24, "R24").show(lMiddle).show(lRing).show(diff).check(diff, Op::Less, 10).done();
    }
    // The row halfway between the Venus mount's top and bottom, through div.
    const int venusMid = div(venus.Bottom + venus.Top, 2);
    // R25, R26 and R27 split the life end's height at venusMid and venus.Bottom. An end exactly at
    // either value satisfies none of them.
    r[24] = Reason(25, "R25").positive(venusMid - life[3].y()).done();
    r[25] = Reason(26, "R26").positive(life[3].y() - venusMid).positive(venus.Bottom - life[3].y()).done();
    r[26] = Reason(27, "R27").positive(life[3].y() - venus.Bottom).done();
    r[27] = Reason(28, "R28")
                .positive(tw(head[0].x()) - tw(indexBase.x()))
                .positive(tw(littleBase.x()) - tw(head[3].x()))
                .done();
    r[28] = Reason(29, "R29").inEllipse(saturn, heart[3]).done();
    {
        const int across = std::abs(heart[3].x() - middleBase.x());
        const int down = heart[3].y() - middleBase.y();
        // The key follows the sign of down, so the sentence says below or above. The value shown
        // is the absolute distance, while the check uses the signed down < 10, which an end above
        // the base always meets.
        r[29] = Reason(30, down >= 0 ? "R30" : "R30Above")
                    .show(across)
                    .show(std::abs(down))
                    .check(across, Op::Less, 15)
                    .check(down, Op::Less, 10)
                    .done();
    }
    r[30] =
        Reason(31, "R31").inEllipse(jupiter, heart[3]).positive(tw(heart[3].x()) - tw(heart[2].x())).done();
    r[31] = Reason(32, "R32").check(destinyIn).positive(destiny[3].y() - venus.Bottom).done();
    {
        // The ends' x values bound the middle control points strictly. For ends at x 40 and 60,
        // points 1 and 2 must lie at x 41 to 59.
        const int lo = std::min(destiny[0].x(), destiny[3].x());
        const int hi = std::max(destiny[0].x(), destiny[3].x());
        const int length = Dist(destiny[0], destiny[3]);
        r[32] = Reason(33, "R33")
                    .check(destinyIn)
                    .show(length)
                    .show(lMiddle)
                    .show(lo)
                    .show(hi)
                    .check(lMiddle, Op::Less, length)
                    .check(destiny[1].x(), Op::Greater, lo)
                    .check(destiny[1].x(), Op::Less, hi)
                    .check(destiny[2].x(), Op::Greater, lo)
                    .check(destiny[2].x(), Op::Less, hi)
                    .done();
    }
    // No values are shown, and the only fact is that the sun line is absent.
    r[33] = Reason(34, "R34").check(!sunIn).done();
    {
        // Positive when Mercury starts lower than the heart line. Start y 210 against 200 gives
        // 10: R35 holds, while R36 shows -10 and fails. At 0 both hold.
        const int lower = mercury[0].y() - heart[0].y();
        r[34] = Reason(35, "R35")
                    .check(mercuryIn)
                    .inEllipse(luna, mercury[3])
                    .show(lower)
                    .check(lower, Op::GreaterOrEqual, 0)
                    .done();
        r[35] = Reason(36, "R36")
                    .check(mercuryIn)
                    .inEllipse(luna, mercury[3])
                    .show(-lower)
                    .check(-lower, Op::GreaterOrEqual, 0)
                    .done();
    }
    // The factor comparisons as the rules make them: extended precision products.
    const auto times = [](Real factor, int length) { return factor * Real(length); };
    // The displayed products are rounded to two decimals, while the checks use the unrounded ones.
    // With an index finger of 70 px, 1.07 × 70 = 74.9 is shown as 74.90, and a middle finger of 75
    // passes.
    r[36] = Reason(37, "R37")
                .show(lMiddle)
                .show(lIndex)
                .show2(times(1.07L, lIndex))
                .show(lRing)
                .show2(times(1.08L, lRing))
                .check(middle, Op::Greater, times(1.07L, lIndex))
                .check(middle, Op::Greater, times(1.08L, lRing))
                .done();
    r[37] = Reason(38, "R38")
                .show(lMiddle)
                .show(lIndex)
                .show2(times(1.01L, lIndex))
                .show(lRing)
                .show2(times(1.02L, lRing))
                .check(middle, Op::Less, times(1.01L, lIndex))
                .check(middle, Op::Less, times(1.02L, lRing))
                .done();
    r[38] = Reason(39, "R39")
                .show(lMiddle)
                .show(lRing)
                .show2(times(1.02L, lRing))
                .check(middle, Op::Less, times(1.02L, lRing))
                .done();
    r[39] = Reason(40, "R40")
                .show(lMiddle)
                .show(lRing)
                .show2(times(1.05L, lRing))
                .check(middle, Op::Greater, times(1.05L, lRing))
                .done();
    r[40] = Reason(41, "R41")
                .show(lMiddle)
                .show(lLittle)
                .show2(times(1.3L, lLittle))
                .check(middle, Op::Less, times(1.3L, lLittle))
                .done();
    r[41] = Reason(42, "R42")
                .show(lMiddle)
                .show(lLittle)
                .show2(times(1.4L, lLittle))
                .check(middle, Op::Greater, times(1.4L, lLittle))
                .done();
    r[42] = Reason(43, "R43").check(beltIn).done();
    r[43] = Reason(44, "R44").check(difficultiesIn).done();
    // Unlike the other mount tests, these use the mount's rectangle, and the points are shown as
    // raw coordinates rather than percents.
    const auto inRect = [](const PalmRect& m, QPoint p) { return PointInMountRect(m, p.x(), p.y()); };
    r[44] = Reason(45, "R45")
                .check(voluptIn)
                .show(volupt[3].x())
                .show(volupt[3].y())
                .check(inRect(luna, volupt[3]))
                .done();
    // The end must be outside both the Luna and Venus rectangles, each a separate fact.
    r[45] = Reason(46, "R46")
                .check(voluptIn)
                .show(volupt[0].x())
                .show(volupt[0].y())
                .show(volupt[3].x())
                .show(volupt[3].y())
                .check(inRect(luna, volupt[0]))
                .check(!inRect(luna, volupt[3]))
                .check(!inRect(venus, volupt[3]))
                .done();
    r[46] = Reason(47, "R47")
                .check(voluptIn)
                .show(volupt[0].x())
                .show(volupt[0].y())
                .show(volupt[3].x())
                .show(volupt[3].y())
                .check(inRect(luna, volupt[0]))
                .check(inRect(venus, volupt[3]))
                .done();
    return r;
}

QList<PageReasons> ExplainPages(const ReadingState& reading, const PalmModel& model) {
    const std::array<SignReason, 47> reasons = ExplainReadingSigns(model);
    std::array<QString, 47> pageOf;
    // Only signs set in the reading get a page. Unset ones keep an empty string.
    for (int n = 1; n <= 47; ++n)
        if (reading.signs()[std::size_t(n - 1)])
            pageOf[std::size_t(n - 1)] = reading.pageOfSign(n);
    QList<PageReasons> out;
    for (const QString& page : reading.resultPages()) {
        PageReasons entry;
        entry.page = page;
        for (int n = 1; n <= 47; ++n) {
            const SignReason& reason = reasons[std::size_t(n - 1)];
            // The sign must both name this page and hold on the current model. A set sign whose
            // rule no longer holds is left out.
            if (pageOf[std::size_t(n - 1)] == page && reason.holds()) {
                entry.signs << n;
                entry.reasons << reason.text;
            }
        }
        // A page gets an entry even with no qualifying sign, keeping one entry per result page in
        // the same order.
        out << entry;
    }
    return out;
}

FingerRatios MeasureFingerRatios(const PalmModel& model) {
    return MeasureFingerRatios(GeometryOf(model));
}

FingerRatios MeasureFingerRatios(const WorkGeometry& g) {
    FingerRatios f;
    f.index = Dist(g.fingers[IndexTip], g.fingers[IndexBase]);
    f.middle = Dist(g.fingers[MiddleTip], g.fingers[MiddleBase]);
    f.ring = Dist(g.fingers[RingTip], g.fingers[RingBase]);
    f.little = Dist(g.fingers[LittleTip], g.fingers[LittleBase]);
    // The unrounded tip-to-base distance: a difference of (30, 40) gives 50.0.
    const auto exact = [&](int tip, int base) {
        const QPoint d = g.fingers[std::size_t(tip)] - g.fingers[std::size_t(base)];
        return std::hypot(double(d.x()), double(d.y()));
    };
    // Without a ring length both ratios stay absent, avoiding a division by zero.
    if (f.ring > 0) {
        f.indexRing = double(f.index) / f.ring;
        f.middleRing = double(f.middle) / f.ring;
    }
    // 2D:4D uses the unrounded distances, so it can differ slightly from indexRing.
    if (const double ring = exact(RingTip, RingBase); ring > 0)
        f.digitRatio2D4D = exact(IndexTip, IndexBase) / ring;
    return f;
}

QString FingerRatiosText(const FingerRatios& f) {
    const auto ratio = [](const std::optional<double>& v) {
        // An absent ratio is shown as an en dash.
        return v ? QString::number(*v, 'f', 2) : QStringLiteral("\u2013");
    };
    // The configured term FingerRatiosCaption replaces the English default. Its %1, %2 and %3 take
    // index:ring, 2D:4D and middle:ring in that order.
    return FillPlaceholders(GetTerm(QStringLiteral("FingerRatiosCaption"),
                                    QStringLiteral("Finger lengths on the photograph: index : ring %1 "
                                                   "(2D:4D %2), middle : ring %3")),
                            {ratio(f.indexRing), ratio(f.digitRatio2D4D), ratio(f.middleRing)});
}

QByteArrayList ReasonJsonMembers(const FingerRatios& f, const QList<PageReasons>& pages) {
    const auto ratio = [](const std::optional<double>& v) {
        // Four decimals, or the JSON literal null when the ratio is absent.
        return v ? QByteArray::number(*v, 'f', 4) : QByteArray("null");
    };
    const auto text = [](const QString& s) {
        // A JSON string literal with the escapes QJsonDocument uses.
        const QByteArray doc = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
        return doc.mid(1, doc.size() - 2);
    };
    // The members are joined by hand in a fixed key order.
    const QByteArray ratios =
        "\"ratios\": {\"index_ring\": " + ratio(f.indexRing) +
        ", \"digit_ratio_2d_4d\": " + ratio(f.digitRatio2D4D) + ", \"middle_ring\": " + ratio(f.middleRing) +
        ", \"lengths_px\": {\"index\": " + QByteArray::number(f.index) +
        ", \"middle\": " + QByteArray::number(f.middle) + ", \"ring\": " + QByteArray::number(f.ring) +
        ", \"little\": " + QByteArray::number(f.little) + "}, \"note\": \"measured on the photograph\"}";
    QByteArrayList entries;
    for (const PageReasons& p : pages) {
        QByteArrayList signs, rules;
        for (int n : p.signs)
            signs << QByteArray::number(n);
        for (const QString& r : p.reasons)
            rules << text(r);
        // Only the page's file name goes into the report, not its full path.
        entries << "{\"page\": " + text(QFileInfo(p.page).fileName()) + ", \"signs\": [" + signs.join(", ") +
                       "], \"rules\": [" + rules.join(", ") + "]}";
    }
    // An empty list renders as [], and otherwise each entry is on its own indented line.
    const QByteArray list = entries.isEmpty() ? "[]" : "[\n    " + entries.join(",\n    ") + "\n  ]";
    // Two rendered members, left to the caller to place into an object.
    return {ratios, "\"reasons\": " + list};
}

} // namespace lino
