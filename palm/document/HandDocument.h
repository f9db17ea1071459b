#pragma once

// The hand a person works on: the picture brought in (after the first
// confirmation the fitted one), the adjustment background colour, the palm
// model and its reading. The windows and the command-line tool change the hand
// only through it and learn of changes from its signals.

#include "imaging/photo/PhotoQuality.h"
#include "palm/core/PalmAnalysis.h"
#include "palm/core/PalmModel.h"
#include "palm/lines/LineFinder.h"
#include "palm/reading/Reading.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace lino {

// The outcome of an operation on the hand: done, or why not.
struct HandResult {
    enum class Error {
        None,
        NotRecognised, // the analysis found no plausible hand
        NoWork,        // a work file without a model
        Unreadable,    // a missing or damaged work file
        CannotWrite,   // no hand to save, or the work file could not be written
    };
    Error error = Error::None;
    QString text; // what went wrong, for a message or a log; empty when done

    bool ok() const { return error == Error::None; }
    static HandResult failure(Error error, const QString& text) { return {error, text}; }
};

// What looking for the lines in the picture gave: the lines found with their confidence,
// the lines that were moved or proposed present, and whether the reading changed.
struct FoundLinesOutcome {
    HandResult result;
    LineFindResult found;
    std::vector<int> changed; // line numbers, in line order
    bool readingChanged = false;
};

class HandDocument : public QObject {
    Q_OBJECT
public:
    // `resultsFolder`: the result pages and their frame page; empty takes the
    // program's results folder. The frame page is read here.
    explicit HandDocument(const QString& resultsFolder = {}, QObject* parent = nullptr);
    ~HandDocument() override;

    // The picture of the hand: as loaded, then as fitted by the adjustment.
    const QImage& handPicture() const { return m_picture; }
    void setHandPicture(const QImage& picture);

    // The adjustment background colour of the last newly loaded photograph: the
    // workspace's background and the work-file preview's.
    QRgb backgroundColor() const { return m_background; }
    void setBackgroundColor(QRgb color) { m_background = color; }

    PalmModel& model() { return m_model; }
    const PalmModel& model() const { return m_model; }
    ReadingState& reading() { return m_reading; }
    const ReadingState& reading() const { return m_reading; }
    // What the last analysis (of a fitted picture or a loaded work's picture) gave.
    const HandAnalysis& lastAnalysis() const { return m_analysis; }
    // How the picture to be analysed next was fitted (none: it came fitted); the check of
    // every analysis, beside the model's plausibility, uses it.
    void setFitContext(const std::optional<PhotoFitContext>& context) { m_fitContext = context; }
    const std::optional<PhotoFitContext>& fitContext() const { return m_fitContext; }
    // What looks wrong with the last analysed hand (empty when nothing does).
    const QualityReport& quality() const { return m_quality; }

    // A picture is being fitted anew: views of the present model step aside.
    void beginAdjustment();

    // A new picture is brought in to be fitted: it becomes the hand picture, and the
    // hand there was (picture, background colour, model, reading, whether it was
    // changed) is kept until the new hand is analysed, a work is loaded or the
    // adjustment is cancelled. A second new picture before then keeps the first kept hand.
    void bringInPicture(const QImage& picture);
    // The fitting of a brought-in picture was cancelled: the kept hand comes back
    // (handRestored). Nothing happens when no picture was brought in.
    void cancelNewPicture();

    // Whether the hand was changed since it was last saved or loaded: the analysis of
    // a new hand and every edit set it, saving or loading a work clears it. While a
    // brought-in picture is fitted there is nothing changed to keep: the person has
    // settled the previous hand before bringing the picture in.
    bool isModified() const { return m_modified; }

    // Clears the reading's signs, analyses the fitted picture and, for a plausible
    // hand, refreshes the reading. NotRecognised otherwise. The optional lines
    // declared present and the user lines are kept (a caller may set them first).
    HandResult analyse(const QImage& fitted);
    // Second confirmation of a newly brought-in picture: a new person's hand, so
    // what was declared or drawn for the previous hand (the optional lines'
    // inclusion, the user lines) starts from its defaults before the analysis.
    // Display preferences (colours, visibility, handles) stay.
    HandResult analyseNewHand(const QImage& fitted);
    // Loads a work file (its picture analysed afresh, the geometry taken from its
    // text) and refreshes the reading. A damaged file leaves the hand as it was.
    HandResult loadWork(const QString& path);
    // Writes the work (model, preview on the background colour, picture).
    HandResult saveWork(const QString& path);

    // ResetReadingSigns: the next refresh counts as a change whenever a sign holds.
    void resetReadingSigns();
    // RefreshReading: recomputes the signs; true (and readingChanged) when they changed.
    bool refreshReading();
    // The model was edited in place (a point dragged, a line included, a user line
    // added or deleted, a colour chosen): the hand counts as changed, and the views
    // are told.
    void notifyModelEdited();

    // Looks for the palm lines in the hand picture and applies them: main lines found
    // surely enough move onto their creases, optional lines found with strong evidence
    // move and are marked as included; the reading is refreshed. The step is undone as a
    // whole by undoFindLines until the hand is edited, analysed or loaded again.
    // NotRecognised when there is no analysed hand.
    FoundLinesOutcome findLines(const LineFinderSettings& settings = {});
    bool canUndoFindLines() const { return m_beforeFind.has_value(); }
    // Puts the lines and inclusions back as they were before the last findLines and
    // refreshes the reading; false when there is nothing to undo.
    bool undoFindLines();

    // The hand cut out along its outline, with its lines and mounts when asked.
    QImage snapshot(bool withPicture, bool withLines) const;

Q_SIGNALS:
    void handPictureChanged();
    void adjustmentBegun();
    // After analyse(): whether a plausible hand was found (the reading follows).
    void analysed(bool plausible);
    // After loadWork() succeeded (the reading follows).
    void workLoaded();
    void readingChanged();
    void modelEdited();
    // After cancelNewPicture(): the hand there was before the picture was brought in
    // is back, its reading as it was.
    void handRestored();
    void modifiedChanged(bool modified);
    // findLines applied lines, or undoFindLines put them back (the reading follows).
    void linesFoundChanged();

private:
    void setModified(bool modified);

    QImage m_picture;
    QRgb m_background = qRgb(0, 0, 0);
    PalmModel m_model;
    ReadingState m_reading;
    std::optional<PhotoFitContext> m_fitContext;
    QualityReport m_quality;
    HandAnalysis m_analysis;
    bool m_modified = false;
    // The lines before the last findLines, for its undo.
    struct BeforeFind {
        std::array<ModelLine, LineCount> lines;
        bool modified;
    };
    std::optional<BeforeFind> m_beforeFind;
    // The hand before a brought-in picture, while that picture is fitted.
    struct Kept {
        QImage picture;
        QRgb background;
        PalmModel model;
        ReadingState reading;
        HandAnalysis analysis;
        bool modified;
    };
    std::optional<Kept> m_kept;
};

} // namespace lino
