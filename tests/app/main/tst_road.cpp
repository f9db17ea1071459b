// The road of a hand through the real windows: a model hand is loaded, fitted with the
// two markers, analysed, edited until the reading changes, saved as a work file and
// loaded again.

#include "tests/common/ImagingFixtures.h"

#include "app/gui/FormMain.h"
#include "app/gui/FormMessage.h"
#include "base/compound/CompoundFile.h"
#include "imaging/core/HandFit.h"
#include "imaging/gui/FormAdjustNew.h"
#include "imaging/gui/FormLoad.h"
#include "imaging/gui/FormSave.h"
#include "imaging/gui/ImagingGui.h"
#include "palm/document/HandDocument.h"
#include "palm/gui/FormLinoscope.h"
#include "palm/gui/FormPalmObjects.h"
#include "palm/reading/Reading.h"
#include "palm/reading/WorkFile.h"
#include "tests/common/Mouse.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

using namespace lino;

namespace {

using fixtures::Drag;

void Click(TGraphicButton* b) {
    QVERIFY(b->isEnabled());
    fixtures::ClickCentre(b);
}

// Same size and the same red, green and blue everywhere (alpha and pixel format aside).
bool SameColours(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFFu) != (b.pixel(x, y) & 0xFFFFFFu))
                return false;
    return true;
}

// The geometry a work file keeps, for comparing.
struct Geometry {
    std::array<QPoint, 8> keyPoints;
    std::array<PalmRect, MountCount> mounts;
    std::array<BezierPoints, LineCount> lines;
    std::array<bool, LineCount> included;
    std::vector<BezierPoints> userLines;
    explicit Geometry(const PalmModel& m)
        : keyPoints{m.IndexTip,  m.MiddleTip,  m.RingTip,  m.LittleTip,
                    m.IndexBase, m.MiddleBase, m.RingBase, m.LittleBase} {
        for (int i = 0; i < MountCount; ++i)
            mounts[size_t(i)] = m.Mounts[size_t(i)].Rect;
        for (int i = 0; i < LineCount; ++i) {
            lines[size_t(i)] = m.Lines[size_t(i)].Points;
            included[size_t(i)] = m.Lines[size_t(i)].Included;
        }
        for (const TUserLine& u : m.UserLines)
            userLines.push_back(u.Points);
    }
    bool operator==(const Geometry&) const = default;
};

// Every window of the road in start-up order over a program folder with the delivered
// markers, a model hand analysed as after the second OK, and the message window
// answered as a person would: the button named by `answer` is clicked (the window is
// closed when it has no such button) and the text shown is noted.
struct Road {
    fixtures::ImagingHome home{fixtures::Markers::Delivered};
    HandDocument hand;
    std::unique_ptr<TFormMain> main = std::make_unique<TFormMain>();
    std::unique_ptr<TFormPalmObjects> objects = std::make_unique<TFormPalmObjects>();
    std::unique_ptr<TFormPopup> popup = std::make_unique<TFormPopup>();
    std::unique_ptr<TFormLinoscope> workspace = std::make_unique<TFormLinoscope>(hand);
    std::unique_ptr<TFormMessage> message = std::make_unique<TFormMessage>();
    std::vector<std::unique_ptr<QWidget>> windows;
    ImagingWindows w;
    QStringList messages;
    QString answer;
    QString chosen; // what every file dialog chooses
    QTimer watch;

    Road() {
        main->SetConfirmExit(false);
        objects->SetWorkspace(workspace.get());
        w = CreateImagingWindows(main.get(), hand, windows);
        main->show();
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [this] {
            if (!message->isVisible())
                return;
            messages << message->LabelMessage->text();
            auto* button = answer.isEmpty() ? nullptr : message->findChild<TGraphicButton*>(answer);
            if (button && button->isVisible())
                fixtures::ClickCentre(button);
            else
                message->close();
        });
        watch.start();
        SetFileChooser([this](QFileDialog&) { return chosen; });
    }
    ~Road() {
        watch.stop();
        SetFileChooser({});
        LastWorkFolder().clear();
        windows.clear();
        message.reset();
        workspace.reset();
        popup.reset();
        objects.reset();
        main.reset();
    }
    // A model hand through the load window, fitted at the start markers and analysed.
    void AnalyseModelHand(const QString& file = QStringLiteral("RightSpread.jpg")) {
        chosen = home.root + QStringLiteral("Models/") + file;
        w.Load->show();
        Click(w.Load->ButtonLoadModel);
        QVERIFY(w.Adjust->isVisible());
        Click(w.Adjust->OkButton);
        Click(w.Adjust->OkButton);
        QVERIFY(!w.Adjust->isVisible());
        QVERIFY(workspace->isVisible());
        popup->hide();
    }
    // One edit of the hand through the windows, as a person makes it.
    void Edit(const QString& how) {
        PalmModel& m = workspace->Model;
        if (how == QLatin1String("include")) {
            objects->ListBox->setCurrentRow(MountCount + SunLine);
            Click(objects->ButtonPalmObjectsInclExcl);
        } else if (how == QLatin1String("colour")) {
            objects->SetColorChooser([](const QColor&) { return QColor(1, 2, 3); });
            objects->ListBox->setCurrentRow(2);
            Click(objects->ButtonObjectColor);
            objects->SetColorChooser({});
            QCOMPARE(m.Mounts[2].Color, QColor(1, 2, 3));
        } else if (how == QLatin1String("drag")) {
            objects->ListBox->setCurrentRow(MountCount + LifeLine);
            if (!m.Lines[LifeLine].ControlsOn)
                Click(objects->ButtonPalmObjectControlsOnOff);
            const QPoint from = m.Lines[LifeLine].Points[0];
            Drag(workspace->WorkArea, ToScreen(workspace->View(), from),
                 ToScreen(workspace->View(), from + QPoint(0, 12)));
            QCOMPARE(m.Lines[LifeLine].Points[0], from + QPoint(0, 12));
        } else if (how == QLatin1String("user line")) {
            Click(objects->ButtonPalmObjectsAdd);
            const QPoint a = ToScreen(workspace->View(), m.Lines[HeadLine].Points[1]);
            const QPoint b = ToScreen(workspace->View(), m.Lines[HeartLine].Points[2]);
            fixtures::Click(workspace->WorkArea, a);
            fixtures::Click(workspace->WorkArea, b);
            QCOMPARE(m.UserLines.size(), size_t(1));
        }
        popup->hide();
    }
};

} // namespace

class TestRoad : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void handFromModelToWorkFileAndBack() {
        // The windows in start-up order; any message window is a failure of the road
        // (noted and closed).
        Road r;
        const auto& home = r.home;
        HandDocument& hand = r.hand;
        TFormMain* main = r.main.get();
        TFormPalmObjects* objects = r.objects.get();
        TFormPopup* popup = r.popup.get();
        TFormLinoscope* workspace = r.workspace.get();
        const ImagingWindows& w = r.w;
        const QStringList& messages = r.messages;
        QString& chosen = r.chosen;

        // 1. Load a model hand.
        main->SetButtonAction(main->ButtonLoad, [&] { w.Load->show(); });
        w.Load->show();
        chosen = home.root + QStringLiteral("Models/RightSpread.jpg");
        Click(w.Load->ButtonLoadModel);
        QVERIFY(w.Adjust->isVisible());
        QVERIFY(w.Adjust->NewImage);
        const QImage photo = hand.handPicture();
        QVERIFY(!photo.isNull());

        // 2. Drag the markers onto the middle fingertip and the wrist.
        TFormAdjustNew* a = w.Adjust;
        auto toView = [&](QPointF photoPoint) {
            const auto v = PhotoToView(a->Quad, photo.size(), photoPoint);
            return v ? v->toPoint() : QPoint();
        };
        const QPoint tip = toView(QPointF(452, 155)), wrist = toView(QPointF(499, 1211));
        Drag(a->ResImage, MarkerCentre(a->Marker(AdjustElement::SecondMarker)->rect()), wrist);
        Drag(a->ResImage, MarkerCentre(a->Marker(AdjustElement::FirstMarker)->rect()), tip);
        QCOMPARE(MarkerCentre(a->Marker(AdjustElement::FirstMarker)->rect()), tip);
        QCOMPARE(MarkerCentre(a->Marker(AdjustElement::SecondMarker)->rect()), wrist);

        // 3. First OK fits, second OK analyses.
        Click(a->OkButton);
        QVERIFY(!a->NewImage);
        QCOMPARE(hand.handPicture().size(), QSize(482, 481));
        Click(a->OkButton);
        QVERIFY(!a->isVisible());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));

        // 4. The workspace shows the hand and the first result page.
        QVERIFY(workspace->isVisible());
        QVERIFY(objects->isVisible());
        QCOMPARE(workspace->Model.PalmImage.size(), QSize(482, 481));
        QCOMPARE(workspace->BackgroundColor(), AdjustmentBackgroundColor(photo));
        const ReadingState& reading = workspace->Reading;
        QVERIFY(!reading.resultPages().isEmpty());
        QCOMPARE(reading.currentPage(), 0);
        QCOMPARE(reading.html(), *reading.composePage(reading.resultPages().constFirst()));
        QVERIFY(main->ButtonSave->isEnabled());

        // 5. Handles on for every line through the palm objects window, then drag line
        // ends until the reading changes.
        for (int line = 0; line < LineCount; ++line) {
            objects->ListBox->setCurrentRow(MountCount + line);
            objects->ButtonPalmObjectControlsOnOffClick();
        }
        popup->hide();
        const SignSet before = workspace->Model.Signs.R;
        const QList<int> beforeNumbers = SignNumbers(before);
        bool changed = false;
        for (int line = 0; line < LineCount && !changed; ++line) {
            if (!workspace->Model.Lines[size_t(line)].Visible)
                continue;
            for (int end : {0, 3}) {
                for (QPoint step : {QPoint(0, 40), QPoint(0, -40), QPoint(40, 0), QPoint(-40, 0),
                                    QPoint(60, 60), QPoint(-60, -60)}) {
                    const QPoint from = workspace->Model.Lines[size_t(line)].Points[size_t(end)];
                    PalmModel trial = workspace->Model;
                    trial.Lines[size_t(line)].Points[size_t(end)] = from + step;
                    if (ComputeReadingSigns(trial) == before)
                        continue;
                    Drag(workspace->WorkArea, ToScreen(workspace->View(), from),
                         ToScreen(workspace->View(), from + step));
                    if (workspace->Model.Signs.R != before) {
                        changed = true;
                        break;
                    }
                }
                if (changed)
                    break;
            }
        }
        QVERIFY2(changed, "no line end drag changed the reading");
        QVERIFY(SignNumbers(workspace->Model.Signs.R) != beforeNumbers);
        QVERIFY(popup->isVisible());
        QCOMPARE(reading.currentPage(), 0);
        // Declare the Sun line present through the palm objects window.
        objects->ListBox->setCurrentRow(MountCount + 3);
        const bool sunBefore = workspace->Model.Lines[3].Included;
        objects->ButtonPalmObjectsInclExclClick();
        QCOMPARE(workspace->Model.Lines[3].Included, !sunBefore);

        // 6. Save a work file through the save window.
        const Geometry saved(workspace->Model);
        const QStringList savedPages = reading.resultPages();
        const SignSet savedSigns = workspace->Model.Signs.R;
        const QString work = home.root + QStringLiteral("Works/road.lsw");
        chosen = work;
        w.Save->show();
        Click(w.Save->ButtonSaveWork);
        QVERIFY(QFileInfo(work).size() > 0);
        QVERIFY(messages.isEmpty());

        // The picture file receives the rendering with lines and mounts, the clipboard
        // the plain hand.
        const QString picture = home.root + QStringLiteral("Works/road.png");
        chosen = picture;
        w.Save->show();
        Click(w.Save->ButtonSaveImage);
        QVERIFY(messages.isEmpty());
        const QImage written(picture);
        QVERIFY(SameColours(written, hand.snapshot(true, true)));
        w.Save->show();
        Click(w.Save->ButtonSaveClipboard);
        const QImage clip = QGuiApplication::clipboard()->image();
        if (!clip.isNull())
            QVERIFY(SameColours(clip, workspace->Model.PalmImage));

        // 7. Change the hand, then load the work again through the load window.
        workspace->Model.Lines[0].Points[0] += QPoint(7, 7);
        workspace->Model.Mounts[2].Rect.Left -= 5;
        workspace->Model.Lines[3].Included = sunBefore;
        workspace->Model.MiddleTip += QPoint(3, 0);
        QVERIFY(!(Geometry(workspace->Model) == saved));
        w.Load->show();
        chosen = work;
        Click(w.Load->ButtonLoadWork);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
        QVERIFY(workspace->isVisible());
        QVERIFY(Geometry(workspace->Model) == saved);
        QCOMPARE(ComputeReadingSigns(workspace->Model), savedSigns);
        QCOMPARE(reading.resultPages(), savedPages);
        QCOMPARE(LastWorkFolder(), QDir(home.root + QStringLiteral("Works")).absolutePath());
    }

    // A changed hand is never replaced, nor the program ended, without the question
    // whether to save it first: saved, the work file holds the changed hand; discarded,
    // the new picture or work comes; cancelled (or the save's dialog cancelled), the
    // hand stays as it was on the workspace. A hand saved since its last change is
    // replaced without a question.
    void changedWorkIsNeverThrownAway_data() {
        QTest::addColumn<QString>("edit");    // how the hand is changed, "" for not at all
        QTest::addColumn<QString>("action");  // what would replace it
        QTest::addColumn<QString>("answer");  // the button clicked in the question
        QTest::addColumn<bool>("saveChosen"); // whether the save's dialog chooses a file
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<bool>("saved");
        const QString save = QStringLiteral("ButtonSaveChanges"),
                      discard = QStringLiteral("ButtonDiscardChanges"),
                      cancel = QStringLiteral("ButtonCancel");
        QTest::newRow("picture, cancel") << "include"
                                         << "picture" << cancel << true << true << false << false;
        QTest::newRow("picture, discard") << "drag"
                                          << "picture" << discard << true << true << true << false;
        QTest::newRow("picture, save") << "colour"
                                       << "picture" << save << true << true << true << true;
        QTest::newRow("picture, save's dialog cancelled")
            << "user line"
            << "picture" << save << false << true << false << false;
        QTest::newRow("picture, window closed") << "include"
                                                << "picture"
                                                << "" << true << true << false << false;
        QTest::newRow("model hand, cancel") << "drag"
                                            << "model" << cancel << true << true << false << false;
        QTest::newRow("work, cancel") << "drag"
                                      << "work" << cancel << true << true << false << false;
        QTest::newRow("work, discard") << "include"
                                       << "work" << discard << true << true << true << false;
        QTest::newRow("work, save") << "user line"
                                    << "work" << save << true << true << true << true;
        QTest::newRow("clipboard, cancel") << "colour"
                                           << "clipboard" << cancel << true << true << false << false;
        QTest::newRow("clipboard, discard") << "include"
                                            << "clipboard" << discard << true << true << true << false;
        QTest::newRow("quit, cancel") << "include"
                                      << "quit" << cancel << true << true << false << false;
        QTest::newRow("quit, discard") << "drag"
                                       << "quit" << discard << true << true << true << false;
        QTest::newRow("quit, save") << "include"
                                    << "quit" << save << true << true << true << true;
        QTest::newRow("quit, save's dialog cancelled") << "drag"
                                                       << "quit" << save << false << true << false << false;
        QTest::newRow("saved, picture") << ""
                                        << "picture" << cancel << true << false << true << false;
        QTest::newRow("saved, work") << ""
                                     << "work" << cancel << true << false << true << false;
    }
    void changedWorkIsNeverThrownAway() {
        QFETCH(QString, edit);
        QFETCH(QString, action);
        QFETCH(QString, answer);
        QFETCH(bool, saveChosen);
        QFETCH(bool, asked);
        QFETCH(bool, replaced);
        QFETCH(bool, saved);
        Road r;
        r.AnalyseModelHand();
        // A work to bring in, then the hand as it was saved there (saving clears the change).
        const QString other = r.home.root + QStringLiteral("Works/other.lsw");
        r.chosen = other;
        r.w.Save->show();
        Click(r.w.Save->ButtonSaveWork);
        QVERIFY(QFileInfo::exists(other));
        r.Edit(edit);
        const Geometry edited(r.workspace->Model);
        const QImage picture = r.hand.handPicture();
        const QStringList pages = r.workspace->Reading.resultPages();
        QVERIFY(r.messages.isEmpty());

        const QString savedWork = r.home.root + QStringLiteral("Works/saved.lsw");
        r.answer = answer;
        if (action == QLatin1String("clipboard")) {
            QGuiApplication::clipboard()->setImage(fixtures::Photo());
            if (QGuiApplication::clipboard()->image().isNull())
                QSKIP("this platform keeps no clipboard");
        }
        // the save answers the work dialog, the load the dialog after it
        const QString next = action == QLatin1String("work") ? other
                             : action == QLatin1String("model")
                                 ? r.home.root + QStringLiteral("Models/LeftSpread.jpg")
                                 : r.home.root + QStringLiteral("Models/LeftWide.jpg");
        SetFileChooser([&](QFileDialog& d) {
            if (d.acceptMode() == QFileDialog::AcceptSave)
                return saveChosen ? savedWork : QString();
            return next;
        });
        if (action == QLatin1String("quit")) {
            r.main->close();
        } else {
            r.w.Load->show();
            Click(action == QLatin1String("picture") ? r.w.Load->ButtonLoadImage
                  : action == QLatin1String("model") ? r.w.Load->ButtonLoadModel
                  : action == QLatin1String("work")  ? r.w.Load->ButtonLoadWork
                                                     : r.w.Load->ButtonLoadClipboard);
        }
        QTRY_VERIFY(!r.message->isVisible());
        const bool quit = ApplicationTerminating();
        SetApplicationTerminating(false);

        if (!asked) {
            QVERIFY2(r.messages.isEmpty(), qPrintable(r.messages.join(QLatin1Char('|'))));
        } else {
            QCOMPARE(r.messages, QStringList{DisplayText(GetTerm(QStringLiteral("MessageSaveChanges")))});
        }
        QCOMPARE(QFileInfo::exists(savedWork), saved);
        if (saved) {
            HandDocument back;
            QVERIFY(back.loadWork(savedWork).ok());
            QVERIFY(Geometry(back.model()) == edited);
        }
        if (action == QLatin1String("quit")) {
            QCOMPARE(quit, replaced);
            QCOMPARE(r.main->isVisible(), !replaced);
        } else if (!replaced) {
            // nothing came: the hand is on the workspace as it was
            QVERIFY(r.workspace->isVisible());
            QVERIFY(!r.w.Adjust->isVisible());
            QVERIFY(Geometry(r.workspace->Model) == edited);
            QCOMPARE(r.hand.handPicture(), picture);
            QCOMPARE(r.workspace->Reading.resultPages(), pages);
        } else if (action == QLatin1String("work")) {
            QVERIFY(r.workspace->isVisible());
            QVERIFY(!(Geometry(r.workspace->Model) == edited) || edit.isEmpty());
        } else {
            QVERIFY(r.w.Adjust->isVisible());
            QVERIFY(r.hand.handPicture() != picture);
        }
    }

    // Cancelling the fitting of a brought-in picture brings back the hand that was
    // there: its picture, its model and reading on the workspace at the page shown,
    // the palm objects window, whether it was changed (a later replacement still
    // asks). From the start screen, the start screen comes back.
    void cancelledFittingBringsBackTheHand_data() {
        QTest::addColumn<bool>("handBefore");
        QTest::addColumn<QString>("stage"); // how far the fitting got before the cancel
        QTest::newRow("at the markers") << true << "markers";
        QTest::newRow("after the first OK") << true << "fitted";
        QTest::newRow("after an unrecognised hand") << true << "unrecognised";
        QTest::newRow("from the start screen") << false << "markers";
        QTest::newRow("from the start screen, unrecognised") << false << "unrecognised";
    }
    void cancelledFittingBringsBackTheHand() {
        QFETCH(bool, handBefore);
        QFETCH(QString, stage);
        Road r;
        r.answer = QStringLiteral("ButtonDiscardChanges");
        if (handBefore) {
            r.AnalyseModelHand();
            r.Edit(QStringLiteral("include"));
            Click(r.workspace->ButtonResNext);
        }
        const Geometry before(r.workspace->Model);
        const QImage picture = r.hand.handPicture();
        const QRgb background = r.hand.backgroundColor();
        const QStringList pages = r.workspace->Reading.resultPages();
        const int page = r.workspace->Reading.currentPage();
        const QStringList shown = r.workspace->Reading.html();

        r.chosen = r.home.root + QStringLiteral("Models/LeftWide.jpg");
        r.w.Load->show();
        Click(r.w.Load->ButtonLoadImage);
        TFormAdjustNew* a = r.w.Adjust;
        QVERIFY(a->isVisible());
        QVERIFY(!r.workspace->isVisible());
        QCOMPARE(r.messages.size(), handBefore ? 1 : 0);
        if (stage == QLatin1String("fitted")) {
            Click(a->OkButton);
            QVERIFY(!a->NewImage);
        } else if (stage == QLatin1String("unrecognised")) {
            // both markers on the background: no hand in the fitted picture
            Drag(a->ResImage, MarkerCentre(a->Marker(AdjustElement::SecondMarker)->rect()), QPoint(30, 460));
            Drag(a->ResImage, MarkerCentre(a->Marker(AdjustElement::FirstMarker)->rect()), QPoint(30, 300));
            r.answer = QStringLiteral("ButtonYes");
            Click(a->OkButton);
            Click(a->OkButton);
            QTRY_COMPARE(r.messages.size(), handBefore ? 2 : 1);
            QTRY_VERIFY(!r.message->isVisible());
            QVERIFY(a->isVisible() && a->NewImage);
        }
        Click(a->CancelButton);
        QVERIFY(!a->isVisible());
        QCOMPARE(r.workspace->isVisible(), handBefore);
        QCOMPARE(r.objects->isVisible(), handBefore);
        QCOMPARE(r.main->ButtonSave->isEnabled(), handBefore);
        QCOMPARE(r.hand.handPicture(), picture);
        QCOMPARE(r.hand.backgroundColor(), background);
        QVERIFY(Geometry(r.workspace->Model) == before);
        QCOMPARE(r.workspace->Reading.resultPages(), pages);
        QCOMPARE(r.workspace->Reading.currentPage(), page);
        QCOMPARE(r.workspace->Reading.html(), shown);
        if (!handBefore)
            return;
        QCOMPARE(r.workspace->ButtonResPrev->isVisible(), r.workspace->Reading.previousVisible());
        // still changed: bringing in another picture asks again
        r.messages.clear();
        r.answer = QStringLiteral("ButtonCancel");
        r.w.Load->show();
        Click(r.w.Load->ButtonLoadImage);
        QTRY_COMPARE(r.messages.size(), 1);
        QVERIFY(r.workspace->isVisible());
    }

    // Markers that cannot be fitted, or a fitted picture in which no hand is found, are
    // told, and the person is back in the adjustment with the photograph and the
    // markers where they were, to try again.
    void failedFittingKeepsTheAdjustment_data() {
        QTest::addColumn<QPointF>("first"); // photograph pixels
        QTest::addColumn<QPointF>("second");
        QTest::addColumn<QString>("message");
        QTest::newRow("markers on one spot")
            << QPointF(499, 1211) << QPointF(499, 1211) << QStringLiteral("MessagePlaceMarkers");
        QTest::newRow("hand not recognised")
            << QPointF(300, 150) << QPointF(320, 900) << QStringLiteral("MessageInvalidCalculate");
    }
    void failedFittingKeepsTheAdjustment() {
        QFETCH(QPointF, first);
        QFETCH(QPointF, second);
        QFETCH(QString, message);
        Road r;
        r.answer = QStringLiteral("ButtonYes"); // the notice answered with its own button
        r.chosen = r.home.root + QStringLiteral("Models/RightSpread.jpg");
        r.w.Load->show();
        Click(r.w.Load->ButtonLoadModel);
        TFormAdjustNew* a = r.w.Adjust;
        QVERIFY(a->isVisible());
        const QImage photo = r.hand.handPicture();
        const auto toView = [&](QPointF p) { return PhotoToView(a->Quad, photo.size(), p)->toPoint(); };
        Drag(a->ResImage, MarkerCentre(a->Marker(AdjustElement::SecondMarker)->rect()), toView(second));
        Drag(a->ResImage, MarkerCentre(a->Marker(AdjustElement::FirstMarker)->rect()), toView(first));
        const QPoint firstAt = MarkerCentre(a->Marker(AdjustElement::FirstMarker)->rect());
        const QPoint secondAt = MarkerCentre(a->Marker(AdjustElement::SecondMarker)->rect());
        Click(a->OkButton);
        if (!a->NewImage)
            Click(a->OkButton);
        QTRY_COMPARE(r.messages.size(), 1);
        QCOMPARE(r.messages.constFirst(), DisplayText(GetTerm(message)));
        QTRY_VERIFY(!r.message->isVisible());
        QVERIFY(a->isVisible());
        QVERIFY(a->NewImage);
        QCOMPARE(a->Source, photo.convertToFormat(a->Source.format()));
        QCOMPARE(r.hand.handPicture(), photo);
        QCOMPARE(MarkerCentre(a->Marker(AdjustElement::FirstMarker)->rect()), firstAt);
        QCOMPARE(MarkerCentre(a->Marker(AdjustElement::SecondMarker)->rect()), secondAt);
        QVERIFY(!r.workspace->isVisible());
    }

    // A work file whose text stream is empty holds no work: the person is told so and
    // the hand on the workspace stays as it was.
    void emptyWorkFileIsTold() {
        Road r;
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(fixtures::Photo().save(&buffer, "BMP"));
        const CompoundBytes built =
            BuildCompoundFile({{"ListFile.txt", {}},
                               {"preview.jpg", {}},
                               {"hand.bmp", std::vector<std::uint8_t>(bmp.begin(), bmp.end())}});
        QVERIFY2(built.ok(), built.error.c_str());
        const QString path = r.home.root + QStringLiteral("Works/empty.lsw");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(built.data.data()), qint64(built.data.size()));
        f.close();

        PalmModel probe; // the file is read as one without text, not as a damaged one
        QCOMPARE(LoadWorkFile(probe, path).error, WorkFileResult::Error::NoModel);
        const QImage before = r.workspace->Model.PalmImage;
        r.chosen = path;
        r.w.Load->show();
        Click(r.w.Load->ButtonLoadWork);
        QTRY_COMPARE_WITH_TIMEOUT(r.messages.size(), 1, 30000);
        QCOMPARE(r.messages.constFirst(), DisplayText(GetTerm(QStringLiteral("MessageUnableLoadWork"))));
        QCOMPARE(r.workspace->Model.PalmImage, before);
        QVERIFY(!r.workspace->isVisible());
    }
};

QTEST_MAIN(TestRoad)
#include "tst_road.moc"
