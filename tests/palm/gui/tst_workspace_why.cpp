// The workspace says why the page shown was chosen and how long the fingers are
// relative to each other, under the page, on a fitted model hand.

#include "html/viewer/HtmlViewer.h"
#include "palm/reading/ReadingReasons.h"
#include "tests/common/WorkspaceFixture.h"

#include <QLabel>
#include <QTest>

using namespace lino;

class TestWorkspaceWhy : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::Windows> w;
    TFormLinoscope* ws = nullptr;
    QLabel* why = nullptr;

    // The reasons of the page shown, as the reading gives them.
    QStringList reasonsShown() const {
        const QList<PageReasons> pages = ExplainPages(ws->Reading, ws->Model);
        const int page = ws->Reading.currentPage();
        return page >= 0 && page < pages.size() ? pages[page].reasons : QStringList();
    }

private Q_SLOTS:
    void initTestCase() {
        w = std::make_unique<fixtures::Windows>();
        ws = w->workspace.get();
        why = ws->findChild<QLabel*>(QStringLiteral("LabelWhyPage"));
        QVERIFY(why);
        const fixtures::FittedHand hand = fixtures::FitModelHand();
        QVERIFY(!hand.image.isNull());
        ws->SetBackgroundColor(hand.background);
        QVERIFY(ws->AnalyseHand(hand.image));
        ws->TimerTimer();
        QVERIFY(ws->Reading.resultPages().size() >= 2);
    }

    void cleanupTestCase() { w.reset(); }

    // Each page tells its own rules with their measured values, and the ratios.
    void followsThePage() {
        QVERIFY(why->isVisible());
        const int count = int(ws->Reading.resultPages().size());
        QString before;
        for (int page = 0; page < count; ++page) {
            if (page > 0)
                fixtures::ClickCentre(ws->ButtonResNext);
            QCOMPARE(ws->Reading.currentPage(), page);
            const QStringList reasons = reasonsShown();
            QVERIFY2(!reasons.isEmpty(), qPrintable(QString::number(page)));
            // The panel starts with the reasons and ends with the ratios, within its
            // bounds; its hint holds every reason whole.
            QVERIFY(why->text().startsWith(GetTerm(QStringLiteral("LabelWhyPageCaption"))));
            QVERIFY(why->text().startsWith(why->toolTip().left(40)));
            for (const QString& r : reasons)
                QVERIFY2(why->toolTip().contains(r), qPrintable(why->toolTip()));
            QVERIFY(why->text().endsWith(FingerRatiosText(MeasureFingerRatios(ws->Model))));
            QVERIFY(why->toolTip().endsWith(FingerRatiosText(MeasureFingerRatios(ws->Model))));
            const QRect needed = why->fontMetrics().boundingRect(QRect(0, 0, why->width(), 100000),
                                                                 Qt::TextWordWrap, why->text());
            QVERIFY2(needed.height() <= why->height(), qPrintable(why->text()));
            QVERIFY(why->text() != before);
            before = why->text();
        }
        fixtures::ClickCentre(ws->ButtonResPrev);
        QVERIFY(why->toolTip().contains(reasonsShown().first()));
    }

    // Moving a fingertip changes the measured ratios shown, without a new page.
    void followsEdits() {
        const QString before = why->text();
        const int page = ws->Reading.currentPage();
        ws->Model.IndexTip += QPoint(0, -12);
        ws->Document().notifyModelEdited();
        QVERIFY(why->text() != before);
        QVERIFY(why->text().contains(FingerRatiosText(MeasureFingerRatios(ws->Model))));
        QCOMPARE(ws->Reading.currentPage(), page);
        ws->Model.IndexTip += QPoint(0, 12);
        ws->Document().notifyModelEdited();
        QCOMPARE(why->text(), before);
    }

    // Under the reading pane, clear of every other control; gone with the page.
    void placeAndHiding() {
        for (QWidget* other : ws->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != why && other->isVisible())
                QVERIFY2(!why->geometry().intersects(other->geometry()), qPrintable(other->objectName()));
        QVERIFY(why->geometry().top() >= ws->HTMLViewer->geometry().bottom());
        QVERIFY(why->geometry().bottom() < ws->ButtonResPrev->geometry().top());
        QVERIFY(why->height() >= 3 * why->fontMetrics().lineSpacing());
        // The workspace shown afresh shows the frame page alone: nothing to explain.
        ws->hide();
        ws->show();
        QVERIFY(why->isHidden());
    }
};

QTEST_MAIN(TestWorkspaceWhy)
#include "tst_workspace_why.moc"
