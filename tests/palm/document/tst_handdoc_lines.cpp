// The hand document's step that finds the palm lines in the picture: what it changes,
// what it tells, and its undo.

#include "palm/document/HandDocument.h"
#include "tests/common/CreasedHand.h"

#include <QSignalSpy>
#include <QTest>

using namespace lino;
using namespace lino::test;

namespace {

struct Creased {
    QImage picture;
    PalmModel constructed;
};

// A hand whose main lines' creases lie some pixels off the constructed lines, and whose
// destiny line shows clearly.
Creased creasedHand() {
    const SyntheticHand hand = ClosedHand();
    Creased c;
    c.constructed = AnalysedModel(DrawSyntheticHand(hand));
    const auto& l = c.constructed.Lines;
    c.picture = DrawCreasedHand(hand, {{Shifted(ToReal(l[HeartLine].Points), {0, -5})},
                                       {Shifted(ToReal(l[HeadLine].Points), {0, 7})},
                                       {Shifted(ToReal(l[LifeLine].Points), {-7, 0})},
                                       {Shifted(ToReal(l[DestinyLine].Points), {5, 0})}});
    return c;
}

std::array<ModelLine, LineCount> linesOf(const PalmModel& model) {
    return model.Lines;
}

bool sameLines(const std::array<ModelLine, LineCount>& a, const std::array<ModelLine, LineCount>& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].Points != b[i].Points || a[i].Included != b[i].Included)
            return false;
    return true;
}

} // namespace

class TestHandDocLines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findThenUndo() {
        const Creased c = creasedHand();
        HandDocument doc;
        QVERIFY(doc.analyse(c.picture).ok());
        const auto before = linesOf(doc.model());
        const SignSet signsBefore = doc.reading().signs();
        const bool modifiedBefore = doc.isModified();
        QVERIFY(!doc.canUndoFindLines());

        QSignalSpy edited(&doc, &HandDocument::modelEdited);
        QSignalSpy found(&doc, &HandDocument::linesFoundChanged);
        const FoundLinesOutcome outcome = doc.findLines();
        QVERIFY2(outcome.result.ok(), qPrintable(outcome.result.text));
        QCOMPARE(outcome.changed, (std::vector<int>{LifeLine, HeadLine, HeartLine, DestinyLine}));
        for (const int line : outcome.changed)
            QVERIFY(outcome.found.lines[std::size_t(line)].applied);
        QVERIFY(doc.model().Lines[DestinyLine].Included);
        QVERIFY(doc.isModified());
        QVERIFY(doc.canUndoFindLines());
        QCOMPARE(edited.count(), 1);
        QCOMPARE(found.count(), 1);
        // The reading follows the found lines; whether it changed is told.
        QCOMPARE(doc.reading().signs(), ComputeReadingSigns(doc.model()));
        QCOMPARE(outcome.readingChanged, signsBefore != doc.reading().signs());

        // One undo brings every line and inclusion back, and the reading with them.
        QVERIFY(doc.undoFindLines());
        QVERIFY(sameLines(linesOf(doc.model()), before));
        QCOMPARE(doc.reading().signs(), signsBefore);
        QCOMPARE(doc.isModified(), modifiedBefore);
        QVERIFY(!doc.canUndoFindLines());
        QVERIFY(!doc.undoFindLines());
        QCOMPARE(found.count(), 2);
    }

    // The undo lasts until the hand is edited otherwise or replaced.
    void undoEndsWithTheNextChange_data() {
        QTest::addColumn<int>("change");
        QTest::newRow("edited") << 0;
        QTest::newRow("analysed again") << 1;
        QTest::newRow("new picture brought in") << 2;
    }
    void undoEndsWithTheNextChange() {
        QFETCH(int, change);
        const Creased c = creasedHand();
        HandDocument doc;
        QVERIFY(doc.analyse(c.picture).ok());
        QVERIFY(!doc.findLines().changed.empty());
        QVERIFY(doc.canUndoFindLines());
        if (change == 0) {
            doc.model().Lines[HeartLine].Points[0] += QPoint(3, 0);
            doc.notifyModelEdited();
        } else if (change == 1) {
            QVERIFY(doc.analyse(c.picture).ok());
        } else {
            doc.bringInPicture(c.picture);
        }
        const auto now = linesOf(doc.model());
        QVERIFY(!doc.canUndoFindLines());
        QVERIFY(!doc.undoFindLines());
        QVERIFY(sameLines(linesOf(doc.model()), now));
    }

    void nothingToFind() {
        // No analysed hand: refused, nothing changes.
        HandDocument empty;
        FoundLinesOutcome outcome = empty.findLines();
        QCOMPARE(outcome.result.error, HandResult::Error::NotRecognised);
        QVERIFY(!outcome.result.text.isEmpty());
        QVERIFY(!empty.canUndoFindLines());
        QVERIFY(!empty.isModified());

        // A bare palm: nothing found, nothing changed, no step to undo.
        HandDocument doc;
        QVERIFY(doc.analyse(DrawSyntheticHand(ClosedHand())).ok());
        const auto before = linesOf(doc.model());
        QSignalSpy edited(&doc, &HandDocument::modelEdited);
        outcome = doc.findLines();
        QVERIFY(outcome.result.ok());
        QVERIFY(outcome.changed.empty());
        QVERIFY(!outcome.readingChanged);
        QVERIFY(sameLines(linesOf(doc.model()), before));
        QVERIFY(!doc.canUndoFindLines());
        QCOMPARE(edited.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestHandDocLines)
#include "tst_handdoc_lines.moc"
