#pragma once

// A check of an analysed hand against what a good photograph gives, beside the model's own
// plausibility test: it names what looks wrong, so the person can be told what to change.

#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace lino {

class PalmModel;

enum class QualityWarning {
    OutlineOnFrame,    // the outline runs along the picture's left, top or right edge
    TipsOnFrame,       // a fingertip lies on the picture's edge
    FingersClosed,     // the valleys between the fingers are too shallow
    FingerProportions, // finger order or lengths outside human ranges
    Tilted,            // the markers were more than 20 degrees from vertical
    PalmCut,           // too little of the palm is in the picture
    NotCleared,        // clearing the background was asked for but found no palm
};

// The name the JSON report uses ("outline_on_frame", ...) and the term key of the advice.
const char* QualityWarningName(QualityWarning warning);
const char* QualityWarningTermKey(QualityWarning warning);

// What is known of the fit that made the picture (nothing for a picture that came fitted).
struct PhotoFitContext {
    int theta = 0;                  // the turn of the first confirmation, degrees
    QPointF fittedSecond;           // the wrist marker in the fitted picture
    bool secondOnPhotoEdge = false; // the wrist marker lies on the photograph's edge
    bool clearingAsked = false;
    bool clearingFailed = false;
};

struct QualityReport {
    std::vector<QualityWarning> warnings;
    bool ok() const { return warnings.empty(); }
    bool has(QualityWarning w) const;
    QStringList names() const;
};

// Every threshold is generous: a warning means the model is very likely wrong.
QualityReport CheckHandQuality(const PalmModel& model, const std::optional<PhotoFitContext>& fit);

// Measures the checks use, exposed for tests and for tuning on generated pictures.
struct QualityMeasures {
    double frameShare = 0;    // share of outline points on the left, top or right edge
    int frameRun = 0;         // the longest run of consecutive outline points there
    double valleyDepth = 0;   // mean depth of the three finger valleys / hand height
    double indexToMiddle = 0; // finger lengths (tip to base) over the middle finger's
    double ringToMiddle = 0;
    double littleToMiddle = 0;
    double bottomToPalm = 0; // the hand's width at its lowest rows / its widest below the bases
};
QualityMeasures MeasureHandQuality(const PalmModel& model);

} // namespace lino
