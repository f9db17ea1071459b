// The palm objects window over an analysed model hand: its entries and icons,
// the six actions, the selection and the entry drag, and the list keeping in
// step with the user lines.

#include "tests/common/WorkspaceFixture.h"

#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

using namespace lino;
using fixtures::SendMouse;

namespace {

TUserLine MakeUserLine(int x) {
    TUserLine u;
    u.Points = {QPoint(x, 200), QPoint(x + 5, 210), QPoint(x + 10, 220), QPoint(x + 15, 230)};
    return u;
}

bool HasColour(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xff000000u) == (colour | 0xff000000u))
                return true;
    return false;
}

} // namespace

class TestPalmObjects : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::Windows> w;
    TFormLinoscope* ws = nullptr;
    TFormPalmObjects* po = nullptr;
    PalmModel analysed;

    void select(int k) {
        po->SelectedListItem = k;
        po->RebuildObjectList();
        QCOMPARE(po->SelectedEntry(), k);
    }

    // Draws entry k as the list would, which also updates its icon.
    QImage drawEntry(int k) {
        QImage canvas(217, 50, QImage::Format_ARGB32);
        QPainter p(&canvas);
        po->ListBoxDrawItem(p, k, canvas.rect());
        return canvas;
    }

private Q_SLOTS:
    void initTestCase() {
        w = std::make_unique<fixtures::Windows>();
        ws = w->workspace.get();
        po = w->palmObjects.get();
        const fixtures::FittedHand hand = fixtures::FitModelHand(QStringLiteral("RightSpread.jpg"));
        ws->SetBackgroundColor(hand.background);
        ws->ResetReadingSigns();
        QVERIFY(ws->AnalyseHand(hand.image));
        analysed = ws->Model;
        QVERIFY(po->isVisible());
    }

    void cleanupTestCase() { w.reset(); }

    void init() {
        ws->Model = analysed;
        po->SelectedListItem = 0;
        po->RebuildObjectList();
    }

    void entries() {
        ws->Model.UserLines = {MakeUserLine(100), MakeUserLine(200)};
        po->RebuildObjectList();
        QCOMPARE(po->EntryCount(), 18);
        const auto mounts = ws->Model.BuildMountList();
        const auto lines = ws->Model.BuildLineList();
        for (int k = 0; k < 7; ++k)
            QCOMPARE(po->EntryText(k), mounts[size_t(k)].Name);
        for (int k = 7; k < 16; ++k)
            QCOMPARE(po->EntryText(k), lines[size_t(k - 7)].Name);
        const QString name = GetTerm(QStringLiteral("UserLinesName"));
        QVERIFY(!name.isEmpty());
        QCOMPARE(po->EntryText(16), name + QStringLiteral(" 1"));
        QCOMPARE(po->EntryText(17), name + QStringLiteral(" 2"));
        // Icons: 44 x 44 on white, in the object's colour.
        QCOMPARE(po->Icons.size(), size_t(18));
        QCOMPARE(po->Icons[0].size(), QSize(44, 44));
        QCOMPARE(po->Icons[0].pixel(1, 1), qRgb(255, 255, 255));
        QVERIFY(HasColour(po->Icons[0], mounts[0].Color.rgb()));
        QVERIFY(HasColour(po->Icons[9], lines[2].Color.rgb()));
        QVERIFY(HasColour(po->Icons[17], QColor(0, 0, 128).rgb()));
    }

    void includeExclude_data() {
        QTest::addColumn<int>("entry");
        QTest::newRow("Sun line") << 10;
        QTest::newRow("Voluptuousness line") << 15;
        QTest::newRow("mount") << 0;
        QTest::newRow("main line") << 8;
        QTest::newRow("user line") << 16;
    }

    void includeExclude() {
        QFETCH(int, entry);
        ws->Model.UserLines = {MakeUserLine(100)};
        const bool optional = entry >= 10 && entry < 16;
        if (optional) {
            ModelLine& l = ws->Model.Lines[size_t(entry - 7)];
            l.Included = true;
            l.Visible = true;
            l.ControlsOn = true;
        }
        const PalmModel before = ws->Model;
        select(entry);
        ws->ResetReadingSigns();
        const int paints = ws->PaintCount();
        po->ButtonPalmObjectsInclExclClick();
        // Repainted and the reading refreshed in every case.
        QVERIFY(ws->PaintCount() > paints);
        QCOMPARE(ws->Reading.signs(), ComputeReadingSigns(ws->Model));
        if (!optional) {
            for (int i = 0; i < LineCount; ++i) {
                QCOMPARE(ws->Model.Lines[size_t(i)].Included, before.Lines[size_t(i)].Included);
                QCOMPARE(ws->Model.Lines[size_t(i)].Visible, before.Lines[size_t(i)].Visible);
            }
            QCOMPARE(ws->Model.Mounts[0].Visible, before.Mounts[0].Visible);
            QCOMPARE(ws->Model.UserLines, before.UserLines);
            drawEntry(entry);
            QCOMPARE(po->Icons[size_t(entry)].pixel(19, 22), qRgb(255, 255, 255));
            return;
        }
        // Excluded: hidden, handles off, a red cross on the icon.
        const ModelLine& l = ws->Model.Lines[size_t(entry - 7)];
        QVERIFY(!l.Included && !l.Visible && !l.ControlsOn);
        drawEntry(entry);
        QCOMPARE(po->Icons[size_t(entry)].pixel(19, 22), qRgb(255, 0, 0));
        if (entry == 10) {
            QVERIFY(ws->Reading.signs()[33]); // R34: the Sun line is not included
            for (int n = 16; n <= 19; ++n)
                QVERIFY(!ws->Reading.signs()[size_t(n - 1)]);
        }
        // Included again: shown, handles still off, the cross gone.
        po->ButtonPalmObjectsInclExclClick();
        QVERIFY(l.Included && l.Visible && !l.ControlsOn);
        drawEntry(entry);
        QCOMPARE(po->Icons[size_t(entry)].pixel(19, 22), qRgb(255, 255, 255));
        QVERIFY(HasColour(po->Icons[size_t(entry)], l.Color.rgb()));
    }

    // The life, head and heart lines always count: with one of them picked in the list
    // the include/exclude button is out of use and its hint says why; an optional line
    // brings the button and its own hint back.
    void includeExcludeOnlyForOptionalLines_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("usable");
        QTest::newRow("life line") << MountCount + LifeLine << false;
        QTest::newRow("head line") << MountCount + HeadLine << false;
        QTest::newRow("heart line") << MountCount + HeartLine << false;
        QTest::newRow("Sun line") << MountCount + SunLine << true;
        QTest::newRow("Voluptuousness line") << MountCount + LineCount - 1 << true;
    }
    void includeExcludeOnlyForOptionalLines() {
        QFETCH(int, entry);
        QFETCH(bool, usable);
        QListWidget* list = po->ListBox;
        const auto pick = [&](int k) {
            list->scrollToItem(list->item(k));
            const QPoint at = list->visualItemRect(list->item(k)).center();
            SendMouse(list->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            SendMouse(list->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            QCOMPARE(po->SelectedEntry(), k);
        };
        TGraphicButton* button = po->ButtonPalmObjectsInclExcl;
        const QString optionalHint = GetTerm(QStringLiteral("ButtonPalmObjectsInclExclHint"));
        const QString alwaysHint = GetTerm(QStringLiteral("ButtonPalmObjectsInclExclMainLineHint"));
        QVERIFY(!optionalHint.isEmpty() && !alwaysHint.isEmpty() && optionalHint != alwaysHint);
        // from an optional line and from a mount, and back to an optional line
        for (int from : {MountCount + SunLine, 0}) {
            pick(from);
            pick(entry);
            QCOMPARE(button->isEnabled(), usable);
            QCOMPARE(button->toolTip(), usable ? optionalHint : alwaysHint);
        }
        pick(MountCount + DestinyLine);
        QVERIFY(button->isEnabled());
        QCOMPARE(button->toolTip(), optionalHint);
        // a rebuilt list keeps the state of the entry it selects
        select(entry);
        QCOMPARE(button->isEnabled(), usable);
        QCOMPARE(button->toolTip(), usable ? optionalHint : alwaysHint);
    }

    // On the small screen the window lies over the workspace: it leaves every control
    // of the workspace free (the reading pane and its heading too) and stays inside
    // the main window.
    void leavesTheWorkspaceControlsFree() {
        QVERIFY(po->isVisible());
        QVERIFY(ws->isVisible());
        const QRect palm = po->frameGeometry();
        QVERIFY(!palm.isEmpty());
        QVERIFY(w->main->frameGeometry().contains(palm));
        QStringList checked;
        for (QWidget* c : ws->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QString name = c->objectName();
            // the sliders' thumbs ride inside their sliders
            if (name.isEmpty() ||
                (name.startsWith(QLatin1String("Slider")) && name.endsWith(QLatin1String("Button"))))
                continue;
            if (!qobject_cast<TGraphicButton*>(c) && !qobject_cast<TGraphicSlider*>(c) &&
                !qobject_cast<QLabel*>(c) && c != ws->WorkArea && name != QLatin1String("HTMLViewer"))
                continue;
            const QRect r(c->mapToGlobal(QPoint(0, 0)), c->size());
            QVERIFY2(!r.intersects(palm),
                     qPrintable(name + QStringLiteral(" lies under the palm objects window")));
            checked << name;
        }
        for (const char* name :
             {"HTMLViewer", "LabelInference", "WorkArea", "ButtonPalmObjects", "ButtonResNext"})
            QVERIFY2(checked.contains(QLatin1String(name)), name);
    }

    void showHideAndHandles_data() {
        QTest::addColumn<int>("entry");
        QTest::newRow("mount") << 3;
        QTest::newRow("line") << 9;
        QTest::newRow("user line") << 17;
    }

    void showHideAndHandles() {
        QFETCH(int, entry);
        ws->Model.UserLines = {MakeUserLine(100), MakeUserLine(200)};
        select(entry);
        auto flags = [&] {
            if (entry < 7)
                return std::pair(ws->Model.Mounts[size_t(entry)].Visible,
                                 ws->Model.Mounts[size_t(entry)].ControlsOn);
            if (entry < 16)
                return std::pair(ws->Model.Lines[size_t(entry - 7)].Visible,
                                 ws->Model.Lines[size_t(entry - 7)].ControlsOn);
            return std::pair(ws->Model.UserLines[size_t(entry - 16)].Visible,
                             ws->Model.UserLines[size_t(entry - 16)].ControlsOn);
        };
        const auto [visible, controls] = flags();
        po->ButtonPalmObjectsShowHideClick();
        QCOMPARE(flags(), std::pair(!visible, controls));
        po->ButtonPalmObjectControlsOnOffClick();
        QCOMPARE(flags(), std::pair(!visible, !controls));
        po->ButtonPalmObjectsShowHideClick();
        po->ButtonPalmObjectControlsOnOffClick();
        QCOMPARE(flags(), std::pair(visible, controls));
    }

    void deleteUserLine() {
        ws->Model.UserLines = {MakeUserLine(100), MakeUserLine(200)};
        // Before entry 16 nothing happens.
        select(5);
        po->ButtonDeleteUserLineClick();
        QCOMPARE(ws->Model.UserLines.size(), size_t(2));
        QCOMPARE(po->SelectedEntry(), 5);
        select(16);
        ws->SelectedUserLine = 1;
        po->ButtonDeleteUserLineClick();
        QCOMPARE(ws->Model.UserLines, std::vector<TUserLine>{MakeUserLine(200)});
        QCOMPARE(ws->SelectedUserLine, -1);
        QCOMPARE(po->EntryCount(), 17);
        QCOMPARE(po->SelectedEntry(), 0); // the Mercury mount
    }

    void colourDialog() {
        QList<QColor> offered;
        QColor answer;
        po->SetColorChooser([&](const QColor& initial) {
            offered << initial;
            return answer;
        });
        select(2);
        const QColor old = ws->Model.Mounts[2].Color;
        const qint64 iconKey = po->Icons[2].cacheKey();
        answer = QColor(); // cancelled
        po->ButtonObjectColorClick();
        QCOMPARE(ws->Model.Mounts[2].Color, old);
        QCOMPARE(po->Icons[2].cacheKey(), iconKey); // not rebuilt
        answer = QColor(12, 200, 34);
        po->ButtonObjectColorClick();
        QCOMPARE(ws->Model.Mounts[2].Color, answer);
        QVERIFY(HasColour(po->Icons[2], answer.rgb()));
        QCOMPARE(po->SelectedEntry(), 2);
        // The dialog opens with the colour it returned last.
        select(8);
        answer = QColor(1, 2, 3);
        po->ButtonObjectColorClick();
        QCOMPARE(offered.size(), 3);
        QCOMPARE(offered[2], QColor(12, 200, 34));
        QCOMPARE(ws->Model.Lines[1].Color, QColor(1, 2, 3));
        po->SetColorChooser({});
    }

    void selectionBeyondTheList() {
        ws->Model.UserLines = {MakeUserLine(100)};
        select(16);
        // A new analysis empties the user lines: no entry is selected, the buttons are off.
        ws->Model.UserLines.clear();
        po->RebuildObjectList();
        QCOMPARE(po->SelectedEntry(), -1);
        QVERIFY(!po->ButtonPalmObjectsAdd->isEnabled());
        QVERIFY(!po->ButtonPalmObjectsShowHide->isEnabled());
        QVERIFY(!po->ButtonPalmObjectsInclExcl->isEnabled());
        QVERIFY(!po->ButtonPalmObjectControlsOnOff->isEnabled());
        QVERIFY(po->ButtonDeleteUserLine->isEnabled());
        QVERIFY(po->ButtonObjectColor->isEnabled());
        // A rebuild with a selection brings every one of them back.
        select(3);
        QVERIFY(po->ButtonPalmObjectsAdd->isEnabled());
        QVERIFY(po->ButtonPalmObjectsShowHide->isEnabled());
        QVERIFY(po->ButtonPalmObjectsInclExcl->isEnabled());
        QVERIFY(po->ButtonPalmObjectControlsOnOff->isEnabled());
    }

    void listKeepsInStepWithUserLines_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("show/hide") << "showHide";
        QTest::newRow("handles") << "handles";
        QTest::newRow("colour") << "colour";
        QTest::newRow("delete") << "delete";
    }

    void listKeepsInStepWithUserLines() {
        QFETCH(QString, action);
        // The list shows three user lines, the last one selected...
        ws->Model.UserLines = {MakeUserLine(100), MakeUserLine(200), MakeUserLine(300)};
        select(18);
        // ...when the user lines change behind it (a work file with one line).
        ws->Model.UserLines = {MakeUserLine(50)};
        po->SetColorChooser([](const QColor&) { return QColor(9, 9, 9); });
        if (action == "showHide")
            po->ButtonPalmObjectsShowHideClick();
        else if (action == "handles")
            po->ButtonPalmObjectControlsOnOffClick();
        else if (action == "colour")
            po->ButtonObjectColorClick();
        else
            po->ButtonDeleteUserLineClick();
        po->SetColorChooser({});
        // No action reached a missing line; the list follows the model again.
        QCOMPARE(ws->Model.UserLines, std::vector<TUserLine>{MakeUserLine(50)});
        QCOMPARE(po->EntryCount(), 17);
    }

    void loadedWorkRebuildsTheVisibleList() {
        QVERIFY(po->isVisible());
        QCOMPARE(po->EntryCount(), 16);
        ws->Model.UserLines = {MakeUserLine(100), MakeUserLine(200), MakeUserLine(300)};
        ws->ShowLoadedWork();
        QCOMPARE(po->EntryCount(), 19);
        ws->TimerTimer();
        // A new analysis empties them again.
        ws->ResetReadingSigns();
        QVERIFY(ws->AnalyseHand(ws->Model.PalmImage));
        QCOMPARE(po->EntryCount(), 16);
        ws->TimerTimer();
    }

    void clickAndKeyboardSelection() {
        QListWidget* list = po->ListBox;
        const QRect r1 = list->visualItemRect(list->item(1));
        SendMouse(list->viewport(), QEvent::MouseButtonPress, r1.center(), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(po->PressedItem, 1);
        QCOMPARE(po->SelectedListItem, 1);
        QCOMPARE(po->PreviousListItem, 0);
        SendMouse(list->viewport(), QEvent::MouseButtonRelease, r1.center(), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(po->PressedItem, -1);
        QVERIFY(!po->Dragging);
        QTest::keyClick(list, Qt::Key_Down);
        QVERIFY(po->KeyboardSelect);
        QCOMPARE(po->SelectedEntry(), 2);
        QCOMPARE(po->SelectedListItem, 2);
        QCOMPARE(po->PreviousListItem, 1);
    }

    void entryDrag() {
        QListWidget* list = po->ListBox;
        QWidget* vp = list->viewport();
        QStringList texts;
        for (int k = 0; k < po->EntryCount(); ++k)
            texts << po->EntryText(k);
        const QPoint press = list->visualItemRect(list->item(0)).center();
        SendMouse(vp, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        // Two pixels: still a click.
        SendMouse(vp, QEvent::MouseMove, press + QPoint(2, 2), Qt::NoButton, Qt::LeftButton);
        QVERIFY(!po->Dragging);
        // Three: the entry drag starts; over the pressed entry the drop is refused.
        SendMouse(vp, QEvent::MouseMove, press + QPoint(0, 3), Qt::NoButton, Qt::LeftButton);
        QVERIFY(po->Dragging);
        QCOMPARE(po->DropTarget, 0);
        QVERIFY(po->DropRefused());
        // Near the bottom edge the list scrolls down by itself.
        const int bottom = vp->height() - 5;
        SendMouse(vp, QEvent::MouseMove, QPoint(press.x(), bottom), Qt::NoButton, Qt::LeftButton);
        QVERIFY(po->Timer.isActive());
        QVERIFY(!po->ScrollUp);
        QVERIFY(!po->DropRefused());
        QTRY_VERIFY_WITH_TIMEOUT(list->verticalScrollBar()->value() >= 2, 30000);
        // In the middle it stops; near the top it scrolls back up.
        SendMouse(vp, QEvent::MouseMove, QPoint(press.x(), vp->height() / 2), Qt::NoButton, Qt::LeftButton);
        QVERIFY(!po->Timer.isActive());
        SendMouse(vp, QEvent::MouseMove, QPoint(press.x(), 10), Qt::NoButton, Qt::LeftButton);
        QVERIFY(po->ScrollUp);
        QTRY_COMPARE_WITH_TIMEOUT(list->verticalScrollBar()->value(), 0, 30000);
        SendMouse(vp, QEvent::MouseButtonRelease, QPoint(press.x(), 10), Qt::LeftButton, Qt::NoButton);
        QVERIFY(!po->Dragging);
        QVERIFY(!po->Timer.isActive());
        QCOMPARE(po->DropTarget, -1);
        QCOMPARE(po->PressedItem, -1);
        // The drag never reorders the entries.
        for (int k = 0; k < po->EntryCount(); ++k)
            QCOMPARE(po->EntryText(k), texts[k]);
    }
};

QTEST_MAIN(TestPalmObjects)
#include "tst_palmobjects.moc"
