// The workspace's "Find lines in the photograph" button on a fitted model hand: the lines
// found are applied and told, the button stays pressed while they can be undone, and a
// second click puts every line back.

#include "tests/common/WorkspaceFixture.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace lino;

namespace {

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

class TestWorkspaceLines : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::Windows> w;
    TFormLinoscope* ws = nullptr;

    QString notice;

    // Clicks the button and returns the text of the notice it shows (closing it); empty
    // when it shows none.
    QString clickAndReadNotice() {
        notice.clear();
        bool looked = false;
        QTimer::singleShot(0, this, [this, &looked] {
            looked = true;
            if (w->message->isVisible()) {
                notice = w->message->LabelMessage->text();
                w->message->close();
            }
        });
        fixtures::ClickCentre(ws->ButtonFindLines);
        while (!looked)
            QCoreApplication::processEvents();
        return notice;
    }

private Q_SLOTS:
    void initTestCase() {
        w = std::make_unique<fixtures::Windows>();
        ws = w->workspace.get();
        const fixtures::FittedHand hand = fixtures::FitModelHand();
        QVERIFY(!hand.image.isNull());
        ws->SetBackgroundColor(hand.background);
        QVERIFY(ws->AnalyseHand(hand.image));
        ws->TimerTimer();
    }

    void cleanupTestCase() { w.reset(); }

    void findThenUndo() {
        QVERIFY(ws->ButtonFindLines->isVisible());
        QVERIFY(ws->ButtonFindLines->isEnabled());
        QVERIFY(!ws->ButtonFindLines->Pressed());
        QCOMPARE(ws->ButtonFindLines->toolTip(), GetTerm(QStringLiteral("ButtonFindLinesHint")));
        // Beside the other tools, overlapping none.
        for (QWidget* other :
             {static_cast<QWidget*>(ws->ScaleButton), static_cast<QWidget*>(ws->CenterButton),
              static_cast<QWidget*>(ws->FilterButton), static_cast<QWidget*>(ws->ButtonPalmObjects)})
            QVERIFY(!other->geometry().intersects(ws->ButtonFindLines->geometry()));

        const auto before = linesOf(ws->Model);
        const SignSet signsBefore = ws->Reading.signs();
        const int paints = ws->PaintCount();

        const QString told = clickAndReadNotice();
        // The model hand's main lines lie on creases: they move, and the notice names them.
        QVERIFY(!sameLines(linesOf(ws->Model), before));
        for (const int line : {LifeLine, HeadLine, HeartLine}) {
            QVERIFY(ws->Model.Lines[std::size_t(line)].Points != before[std::size_t(line)].Points);
            QVERIFY2(notice.contains(GetTerm(QLatin1String(LineNameKeys[std::size_t(line)]))),
                     qPrintable(notice));
        }
        QVERIFY2(
            notice.startsWith(GetTerm(QStringLiteral("MessageLinesFound")).section(QLatin1Char('%'), 0, 0)),
            qPrintable(notice));
        QVERIFY(notice.contains(QLatin1Char('%')));
        QVERIFY(ws->PaintCount() > paints);
        QCOMPARE(ws->Reading.signs(), ComputeReadingSigns(ws->Model));
        QVERIFY(ws->Document().isModified());
        QVERIFY(ws->ButtonFindLines->Pressed());
        QCOMPARE(ws->ButtonFindLines->toolTip(), GetTerm(QStringLiteral("ButtonFindLinesUndoHint")));

        // The second click undoes the whole step without a notice.
        const QString none = clickAndReadNotice();
        QVERIFY(none.isEmpty());
        QVERIFY(sameLines(linesOf(ws->Model), before));
        QCOMPARE(ws->Reading.signs(), signsBefore);
        QVERIFY(!ws->ButtonFindLines->Pressed());
        QCOMPARE(ws->ButtonFindLines->toolTip(), GetTerm(QStringLiteral("ButtonFindLinesHint")));
    }

    // Editing the hand afterwards ends the undo: the button comes up again.
    void editEndsTheUndo() {
        clickAndReadNotice();
        QVERIFY(ws->ButtonFindLines->Pressed());
        ws->Model.Lines[HeartLine].Points[1] += QPoint(0, 4);
        ws->Document().notifyModelEdited();
        QVERIFY(!ws->ButtonFindLines->Pressed());
        const auto edited = linesOf(ws->Model);
        // A click now finds the lines again rather than undoing.
        clickAndReadNotice();
        QVERIFY(ws->Document().canUndoFindLines() || sameLines(linesOf(ws->Model), edited));
    }
};

QTEST_MAIN(TestWorkspaceLines)
#include "tst_workspace_lines.moc"
