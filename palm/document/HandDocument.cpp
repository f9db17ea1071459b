/*
 * Holds the hand being worked on (picture, background colour, palm model, reading, last analysis
 * and quality report) and turns each operation on it into model changes plus signals for the
 * views. Two optional snapshots share the state: m_kept holds the previous hand from
 * bringInPicture until analyseNewHand succeeds, loadWork runs or cancelNewPicture restores it, and
 * m_beforeFind holds the lines before findLines until any other change of the hand drops it. The
 * modified flag only changes through setModified, which emits modifiedChanged only when the value
 * really changes. Reading signals follow the model signals, because refreshReading runs after the
 * model is settled.
 */
#include "HandDocument.h"

#include "palm/reading/WorkFile.h"
#include "palm/view/Render.h"

namespace lino {

HandDocument::HandDocument(const QString& resultsFolder, QObject* parent)
    : QObject(parent), m_reading(resultsFolder) {
    m_reading.loadTemplate();
}

HandDocument::~HandDocument() = default;

void HandDocument::setHandPicture(const QImage& picture) {
    m_picture = picture;
    Q_EMIT handPictureChanged();
}

void HandDocument::beginAdjustment() {
    Q_EMIT adjustmentBegun();
}

void HandDocument::bringInPicture(const QImage& picture) {
    // The lines an undo would put back belong to the hand being replaced, so the undo ends here.
    m_beforeFind.reset();
    if (!m_kept)
        m_kept = Kept{m_picture, m_background, m_model, m_reading, m_analysis, m_modified};
    // Nothing has been changed yet in the new picture; the previous flag travels in the kept hand
    // and comes back on cancel.
    setModified(false);
    setHandPicture(picture);
}

void HandDocument::cancelNewPicture() {
    if (!m_kept)
        return;
    // Moved out first, because resetting m_kept destroys the object it holds.
    Kept kept = std::move(*m_kept);
    m_beforeFind.reset();
    m_kept.reset();
    m_picture = std::move(kept.picture);
    m_background = kept.background;
    m_model = std::move(kept.model);
    m_reading = std::move(kept.reading);
    m_analysis = kept.analysis;
    // Restored through setModified, so modifiedChanged fires only when the kept flag differs from
    // the current one.
    setModified(kept.modified);
    Q_EMIT handPictureChanged();
    Q_EMIT handRestored();
}

void HandDocument::setModified(bool modified) {
    if (m_modified == modified)
        return;
    m_modified = modified;
    Q_EMIT modifiedChanged(modified);
}

HandResult HandDocument::analyse(const QImage& fitted) {
    m_beforeFind.reset();
    resetReadingSigns();
    // A failed detection counts as an unrecognised hand even when the model,
    // partly rewritten, would pass the plausibility check.
    m_analysis = AnalyseHandModel(fitted, m_model);
    // The quality check runs only on a successful detection; otherwise the report is empty, so no
    // stale warnings stay from the previous hand.
    m_quality = m_analysis.ok ? CheckHandQuality(m_model, m_fitContext) : QualityReport{};
    // Emitted before the reading refresh, so listeners learn the outcome first and get
    // readingChanged afterwards, and only when the signs changed.
    Q_EMIT analysed(m_analysis.plausible);
    if (!m_analysis.plausible)
        return HandResult::failure(HandResult::Error::NotRecognised,
                                   QStringLiteral("the hand was not recognised"));
    refreshReading();
    return {};
}

HandResult HandDocument::analyseNewHand(const QImage& fitted) {
    // Starts at SunLine, so only the optional lines lose their inclusion; the main lines count as
    // present anyway.
    for (int line = SunLine; line < LineCount; ++line)
        m_model.Lines[std::size_t(line)].Included = false;
    m_model.UserLines.clear();
    const HandResult result = analyse(fitted);
    // An unrecognised hand leaves the person fitting the picture, the previous hand
    // still kept for a cancel.
    if (result.ok()) {
        // The kept hand is dropped only on success, so a failed analysis can still be cancelled
        // back to it.
        m_kept.reset();
        setModified(true);
    }
    return result;
}

HandResult HandDocument::loadWork(const QString& path) {
    bool detected = false;
    // LoadWorkFile writes straight into m_model and reports through `detected` whether the outline
    // was found in the work's picture.
    if (const WorkFileResult loaded = LoadWorkFile(m_model, path, &detected); !loaded.ok())
        return loaded.error == WorkFileResult::Error::NoModel
                   ? HandResult::failure(HandResult::Error::NoWork,
                                         QStringLiteral("the work file holds no model"))
                   : HandResult::failure(HandResult::Error::Unreadable, loaded.text);
    // A hand counts as plausible only when it was also detected; an undetected one is never
    // plausible.
    m_analysis = {detected, detected && m_model.ModelIsPlausible()};
    m_beforeFind.reset();
    // A work file keeps no trace of its photograph's fit: only the outline's checks apply.
    m_fitContext.reset();
    m_quality = detected ? CheckHandQuality(m_model, std::nullopt) : QualityReport{};
    // The loaded work replaces any brought-in picture, so a later cancel has nothing to restore.
    m_kept.reset();
    setModified(false);
    Q_EMIT workLoaded();
    refreshReading();
    return {};
}

HandResult HandDocument::saveWork(const QString& path) {
    if (const WorkFileResult saved = SaveWorkFile(m_model, path, m_background); !saved.ok())
        return HandResult::failure(HandResult::Error::CannotWrite, saved.text);
    setModified(false);
    return {};
}

void HandDocument::resetReadingSigns() {
    m_reading.resetSigns(m_model);
}

bool HandDocument::refreshReading() {
    // refresh reports whether the signs changed; readingChanged is emitted only then.
    if (!m_reading.refresh(m_model))
        return false;
    Q_EMIT readingChanged();
    return true;
}

void HandDocument::notifyModelEdited() {
    // Any edit in place ends the undo of found lines, since the saved lines no longer match the
    // hand.
    m_beforeFind.reset();
    setModified(true);
    Q_EMIT modelEdited();
}

FoundLinesOutcome HandDocument::findLines(const LineFinderSettings& settings) {
    FoundLinesOutcome outcome;
    if (!m_analysis.plausible) {
        outcome.result = HandResult::failure(HandResult::Error::NotRecognised,
                                             QStringLiteral("there is no analysed hand"));
        return outcome;
    }
    outcome.found = FindPalmLines(m_model, settings);
    if (!outcome.found.ok()) {
        outcome.result = HandResult::failure(HandResult::Error::NotRecognised, outcome.found.text);
        return outcome;
    }
    // Taken before ApplyFoundLines writes into the model, and it also keeps the modified flag so
    // an undo can restore it.
    BeforeFind before{{}, m_modified};
    for (int line = 0; line < LineCount; ++line)
        before.lines[std::size_t(line)] = m_model.Lines[std::size_t(line)];
    outcome.changed = ApplyFoundLines(m_model, outcome.found);
    // Nothing changed: no undo is recorded and nothing is emitted, but the outcome still carries
    // what was found.
    if (outcome.changed.empty())
        return outcome;
    m_beforeFind = before;
    setModified(true);
    Q_EMIT modelEdited();
    Q_EMIT linesFoundChanged();
    outcome.readingChanged = refreshReading();
    return outcome;
}

bool HandDocument::undoFindLines() {
    if (!m_beforeFind)
        return false;
    // Copied before the reset destroys the stored value.
    const BeforeFind before = *m_beforeFind;
    m_beforeFind.reset();
    for (int line = 0; line < LineCount; ++line)
        m_model.Lines[std::size_t(line)] = before.lines[std::size_t(line)];
    // A saved hand, a findLines and then an undo leaves the hand unmodified again.
    setModified(before.modified);
    Q_EMIT modelEdited();
    Q_EMIT linesFoundChanged();
    refreshReading();
    return true;
}

QImage HandDocument::snapshot(bool withPicture, bool withLines) const {
    return RenderSnapshot(m_model, withPicture, withLines);
}

} // namespace lino
