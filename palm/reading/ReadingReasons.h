#pragma once

// Why a reading page was chosen: for every sign, the comparisons its rule makes
// with the values measured on the hand, put into plain words; and the ratios of
// the finger lengths. Computed beside the rules (Reading.h), never instead of
// them: the page selection does not depend on anything here.

#include "ListFile.h"
#include "Reading.h"

#include "base/config/Numeric.h"

#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <span>

namespace lino {

class PalmModel;

// One comparison a rule makes, with what was measured: `measured` op `limit`.
// IsTrue tests a condition that is not a number (a point inside a mount, a line
// marked present): measured is 1 when it holds, 0 otherwise.
struct ReasonFact {
    enum class Op { Less, LessOrEqual, Greater, GreaterOrEqual, IsTrue };
    Real measured = 0;
    Op op = Op::IsTrue;
    Real limit = 0;
    bool holds() const;
};

// The reason of one sign: the rule's comparisons as measured and the sentence
// that says them. Where a rule has alternatives ("or"), the one that holds is
// given (the first one when none holds).
struct SignReason {
    int sign = 0;       // 1..47
    QString key;        // the [Reading Reasons] key of the sentence
    QStringList values; // the measured values, in the order of %1, %2, ...
    QList<ReasonFact> facts;
    QString text; // the sentence with the values filled in

    // True when every comparison holds: then the rule holds and the text is true.
    bool holds() const;
};

// The reasons of all 47 signs for a geometry (index 0 is R1). The sentences come
// from [Reading Reasons] of the configuration, with English defaults.
std::array<SignReason, 47> ExplainReadingSigns(const WorkGeometry& geometry, bool thumbOnLeft);
std::array<SignReason, 47> ExplainReadingSigns(const PalmModel& model);

// Why one page of the reading was chosen: the signs that select it and the
// reasons of those that hold on the hand as it is now.
struct PageReasons {
    QString page;        // full path, as in ReadingState::resultPages()
    QList<int> signs;    // the signs (1..47) whose reasons follow
    QStringList reasons; // one sentence per sign
};
// One entry per page of reading.resultPages(), in the same order. A sign counts for
// a page when it is set in the reading, names that page, and its rule still holds
// on the model (a stale sign between an edit and the next refresh gives no text).
QList<PageReasons> ExplainPages(const ReadingState& reading, const PalmModel& model);

// Finger lengths and their ratios. A finger's length is the distance from its
// tip to the centre of its base (the model's Tip and Base key points), the
// length the rules compare. They are measured on the photograph, in its pixels:
// the camera's angle and a bent finger change them.
struct FingerRatios {
    int index = 0, middle = 0, ring = 0, little = 0; // whole pixels, as the rules round them
    // index : ring and middle : ring of the whole-pixel lengths the rules compare;
    // the 2D:4D ratio is index : ring of the unrounded distances. Absent when the
    // ring finger has no length.
    std::optional<double> indexRing, digitRatio2D4D, middleRing;
};
FingerRatios MeasureFingerRatios(const WorkGeometry& geometry);
FingerRatios MeasureFingerRatios(const PalmModel& model);

// The ratios in a line of plain words for the workspace (term FingerRatiosCaption).
QString FingerRatiosText(const FingerRatios& ratios);

// Members of the JSON report of a reading, each a rendered "key": value:
// "ratios": {"index_ring", "digit_ratio_2d_4d", "middle_ring" (4 decimals, null
// without a ring finger), "lengths_px": {"index", "middle", "ring", "little"},
// "note": "measured on the photograph"} and
// "reasons": [{"page": file name, "signs": [n, ...], "rules": [sentence, ...]}, ...].
QByteArrayList ReasonJsonMembers(const FingerRatios& ratios, const QList<PageReasons>& pages);

// The sentences of [Reading Reasons]: the key and the English default. The
// placeholders %1, %2, ... stand for the measured values in their order.
struct ReasonTemplate {
    const char* key;
    const char* def;
};
std::span<const ReasonTemplate> ReasonTemplates();
// The sentence of `key`: the configuration's when it has a non-empty one, else the default.
QString ReasonTemplateText(const char* key);
// Replaces %1, %2, ... by values[0], values[1], ...; a placeholder without a
// value stays as it is.
QString FillPlaceholders(const QString& text, const QStringList& values);

} // namespace lino
