// The camera window fed by a pattern camera, the scanner from SANE's test device,
// and the image editing window from the adjustment window, driven as a person would.

#include "tests/common/ImagingFixtures.h"
#include "tests/common/PatternVideoSource.h"

#include "app/gui/FormMain.h"
#include "imaging/capture/Scanner.h"
#include "imaging/gui/ChoiceDialog.h"
#include "imaging/gui/FormAdjustNew.h"
#include "imaging/gui/FormCamera.h"
#include "imaging/gui/FormEditImage.h"
#include "imaging/gui/FormLoad.h"
#include "imaging/gui/FormSave.h"
#include "imaging/gui/ImagingGui.h"
#include "palm/document/HandDocument.h"
#include "tests/common/Mouse.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace lino;

namespace {

// A SANE configuration naming only the test backend, with the test device's own
// settings (test.conf lines). SANE reads SANE_CONFIG_DIR once per process, so one
// folder serves every test and each writes its own test.conf (or a dll.conf
// without backends).
struct SaneTestConfig {
    static QTemporaryDir& Folder() {
        static QTemporaryDir dir;
        return dir;
    }
    explicit SaneTestConfig(const QByteArray& testConf = {}, bool withTest = true) {
        Write(QStringLiteral("dll.conf"), withTest ? "test\n" : "");
        Write(QStringLiteral("test.conf"), testConf);
        qputenv("SANE_CONFIG_DIR", Folder().path().toLocal8Bit());
    }
    ~SaneTestConfig() {
        Write(QStringLiteral("dll.conf"), "test\n");
        Write(QStringLiteral("test.conf"), {});
    }
    static void Write(const QString& name, const QByteArray& text) {
        QFile f(Folder().path() + QLatin1Char('/') + name);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
    }
};

// What scanimage delivers for the settings every scan of the load window uses.
QImage ScanimageReference() {
    QStringList args{QStringLiteral("-d"), QStringLiteral("test:0"), QStringLiteral("--format=pnm")};
    for (const auto& [name, value] : DefaultScanOptions())
        if (name != QLatin1String("preview")) // the test device has no preview option
            args << QStringLiteral("--") + name + QLatin1Char('=') + value;
    QProcess p;
    p.start(QStringLiteral("scanimage"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QImage image;
    image.loadFromData(p.readAllStandardOutput(), "PNM");
    return image.convertToFormat(QImage::Format_ARGB32);
}

struct Windows {
    fixtures::ImagingHome home;
    std::unique_ptr<HandDocument> hand;
    std::unique_ptr<TFormMain> main;
    std::unique_ptr<TFormEditImage> edit;
    std::unique_ptr<TFormCamera> camera;
    std::unique_ptr<TFormLoad> load;
    std::unique_ptr<TFormAdjustNew> adjust;
    QStringList notices;
    QList<QStringList> choices; // the lists the choice dialogs offered
    int choose = 0;             // what they answer

    Windows() {
        hand = std::make_unique<HandDocument>();
        main = std::make_unique<TFormMain>();
        main->SetConfirmExit(false);
        edit = std::make_unique<TFormEditImage>(*hand);
        camera = std::make_unique<TFormCamera>();
        load = std::make_unique<TFormLoad>(*hand);
        load->SetCameraWindow(camera.get());
        adjust = std::make_unique<TFormAdjustNew>(*hand);
        adjust->SetImageEditor([this] { return edit->EditPicture(TFormEditImage::CallerMode::Adjustment); });
        SetNoticeHandler([this](const QString& key) { notices << key; });
        SetChoiceHandler([this](Choice& c) {
            choices << c.items;
            return choose;
        });
        main->show();
    }
    ~Windows() {
        SetNoticeHandler({});
        SetChoiceHandler({});
        adjust.reset();
        load.reset();
        camera.reset();
        edit.reset();
        main.reset();
        hand.reset();
    }
};

// Runs `inside` once the modal window is up, then waits for the modal call.
void WhenShown(QWidget* window, std::function<void()> inside) {
    QTimer::singleShot(0, window, [window, inside] {
        QTRY_VERIFY(window->isVisible());
        inside();
        // A check that failed inside returned early: the window must still end.
        if (window->isVisible())
            window->close();
    });
}

} // namespace

class TestCaptureWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ------------------------------------------------------------ scanner

    // The scan arrives in the adjustment window with the test device's size and
    // picture.
    void scanReachesAdjustment() {
        SaneTestConfig sane("test-picture \"Color pattern\"\n");
        const QImage reference = ScanimageReference();
        QVERIFY(!reference.isNull());
        Windows w;
        w.load->show();
        w.load->ButtonLoadTwainClick();
        QCOMPARE(w.choices.size(), 1);
        QVERIFY(w.choices[0].value(0).contains(QStringLiteral("test:0")));
        QVERIFY(w.notices.isEmpty());
        QVERIFY(!w.load->isVisible());
        QVERIFY(w.adjust->isVisible());
        QVERIFY(w.adjust->NewImage);
        QCOMPARE(w.hand->handPicture().size(), reference.size());
        QCOMPARE(w.hand->handPicture().pixel(reference.width() / 3, reference.height() / 2),
                 reference.pixel(reference.width() / 3, reference.height() / 2));
        QCOMPARE(QGuiApplication::clipboard()->image().size(), reference.size());
    }

    // A scanner failing mid-scan tells its status; the hand stays as it was.
    void scanFailureTold() {
        SaneTestConfig sane("read-status-code \"SANE_STATUS_IO_ERROR\"\n");
        Windows w;
        const QImage before(10, 10, QImage::Format_ARGB32);
        w.hand->setHandPicture(before);
        w.load->show();
        w.load->ButtonLoadTwainClick();
        QCOMPARE(w.notices, QStringList{QStringLiteral("MessageScanFailed")});
        QCOMPARE(w.load->LastScanError, QStringLiteral("Error during device I/O"));
        QVERIFY(!w.adjust->isVisible());
        QCOMPARE(w.hand->handPicture().size(), before.size());
    }

    // A cancelled choice leaves the load window open; no scanner at all is told.
    void scannerChoiceCancelledOrMissing() {
        {
            SaneTestConfig sane;
            Windows w;
            w.choose = -1;
            w.load->show();
            w.load->ButtonLoadTwainClick();
            QVERIFY(w.load->isVisible());
            QVERIFY2(w.notices.isEmpty(), qPrintable(w.notices.join(u' ')));
            QVERIFY(!w.adjust->isVisible());
        }
        {
            SaneTestConfig sane({}, false); // a configuration without any backend
            Windows w;
            w.load->show();
            w.load->ButtonLoadTwainClick();
            QCOMPARE(w.notices, QStringList{QStringLiteral("MessageNoScanner")});
            QVERIFY(w.choices.isEmpty());
            QVERIFY(w.load->isVisible());
        }
    }

    // ------------------------------------------------------------ camera

    // The pattern camera's frames reach the preview with the clock; the snapshot is
    // 640 x 480 and reaches the adjustment window through the clipboard.
    void snapshotReachesAdjustment() {
        Windows w;
        fixtures::PatternVideoSource source;
        w.camera->SetVideoSource(&source);
        w.load->show();
        QVERIFY(w.load->ButtonLoadCamera->isEnabled());
        WhenShown(w.camera.get(), [&] {
            TFormCamera* c = w.camera.get();
            QCOMPARE(c->DriverIndex, 0);
            QVERIFY(c->LabelNoCamera->isHidden());
            QVERIFY(c->ButtonSnapshot->isEnabled());
            QTRY_VERIFY(!c->Preview->Frame.isNull());
            QCOMPARE(c->Preview->Frame.size(), QSize(320, 240));
            QCOMPARE(source.FrameSize(), QSize(320, 240)); // the preview's own size was asked for
            // the clock band differs from the bare pattern at (2, 36)
            QVERIFY(c->Preview->Frame.pixel(2, 36) !=
                    fixtures::PatternVideoSource::Pattern(QSize(320, 240), 0).pixel(2, 36));
            c->ButtonSnapshotClick();
            // the still comes with the camera's next frame
            QTRY_VERIFY(!c->isVisible());
        });
        w.load->ButtonLoadCameraClick();
        QTRY_VERIFY(w.adjust->isVisible());
        QVERIFY(!w.camera->isVisible());
        QVERIFY(!w.load->isVisible());
        QCOMPARE(w.hand->handPicture().size(), QSize(640, 480));
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(640, 480));
        QCOMPARE(source.Connected(), -1); // released when the window closed
    }

    // The first camera that connects is used.
    void firstConnectingCamera_data() {
        QTest::addColumn<bool>("firstConnects");
        QTest::addColumn<bool>("secondConnects");
        QTest::addColumn<int>("used");
        QTest::newRow("only the second connects") << false << true << 1;
        QTest::newRow("both connect") << true << true << 0;
        QTest::newRow("none connects") << false << false << -1;
    }
    void firstConnectingCamera() {
        QFETCH(bool, firstConnects);
        QFETCH(bool, secondConnects);
        QFETCH(int, used);
        Windows w;
        fixtures::PatternVideoSource source(
            {{QStringLiteral("one"), firstConnects}, {QStringLiteral("two"), secondConnects}});
        w.camera->SetVideoSource(&source);
        w.camera->show();
        QCOMPARE(w.camera->DriverIndex, used);
        QCOMPARE(source.Connected(), used);
        for (TGraphicButton* b : {w.camera->ButtonSnapshot, w.camera->ButtonVideoSource,
                                  w.camera->ButtonVideoFormat, w.camera->ButtonVideoDisplay})
            QCOMPARE(b->isEnabled(), used >= 0);
        QCOMPARE(w.camera->LabelNoCamera->isVisible(), used < 0);
        w.camera->close();
    }

    // No camera: the window says so and only closing works; nothing fails.
    void noCameraSaysSo() {
        Windows w;
        fixtures::PatternVideoSource source(std::vector<fixtures::PatternVideoSource::Device>{});
        w.camera->SetVideoSource(&source);
        w.camera->show();
        QVERIFY(w.camera->LabelNoCamera->isVisible());
        QCOMPARE(w.camera->LabelNoCamera->text(), GetTerm(QStringLiteral("MessageNoCamera")));
        QVERIFY(!w.camera->LabelNoCamera->text().isEmpty());
        QVERIFY(!w.camera->ButtonSnapshot->isEnabled());
        w.camera->ButtonSnapshotClick(); // does nothing
        w.camera->ButtonVideoSourceClick();
        QVERIFY(w.choices.isEmpty());
        QTest::keyClick(w.camera.get(), Qt::Key_Escape);
        QVERIFY(!w.camera->isVisible());
    }

    // The format choice offers the camera's sizes; a camera without sizes has the
    // format button off.
    void formatChoice() {
        Windows w;
        fixtures::PatternVideoSource source;
        w.camera->SetVideoSource(&source);
        w.camera->show();
        w.choose = 2;
        w.camera->ButtonVideoFormatClick();
        QCOMPARE(w.choices.last(), (QStringList{"320 x 240", "640 x 480", "1280 x 720"}));
        QCOMPARE(source.FrameSize(), QSize(1280, 720));
        // the display choice switches the clock off
        w.choose = 1;
        w.camera->ButtonVideoDisplayClick();
        QVERIFY(!w.camera->ShowClock);
        w.camera->close();
        source.Sizes.clear();
        w.camera->show();
        QVERIFY(!w.camera->ButtonVideoFormat->isEnabled());
        QVERIFY(w.camera->ButtonSnapshot->isEnabled());
        w.camera->close();
    }

    // ------------------------------------------------------------ image editing

    // Cancel after any number of changes leaves the caller's picture untouched.
    void editCancelLeavesCaller() {
        Windows w;
        const QImage photo = fixtures::Photo();
        w.hand->setHandPicture(photo);
        TFormEditImage* e = w.edit.get();
        WhenShown(e, [&] {
            QCOMPARE(e->Work.Current(), photo.convertToFormat(QImage::Format_ARGB32));
            QVERIFY(e->ButtonApplyFilter->isVisible());
            QVERIFY(!e->ValueFilter->isVisible());
            e->ComboBoxFiltersNames->setCurrentIndex(3);
            e->ButtonApplyFilterClick();
            e->ButtonFiltersClick(e->ButtonColoration);
            e->Brightness->SetValue(200);
            e->ButtonFiltersClick(e->ButtonTools);
            e->WorkAreaMouseDown(Qt::LeftButton, QPoint(300, 200));
            QVERIFY(e->Work.Current() != photo);
            e->ButtonCancelClick();
        });
        QVERIFY(!e->EditPicture(TFormEditImage::CallerMode::Adjustment));
        QCOMPARE(w.hand->handPicture(), photo);
        QCOMPARE(e->Caller, TFormEditImage::CallerMode::Adjustment);
    }

    // Accept draws the result into the hand picture; the brightness slider is
    // absolute, and the colour page's reset reproduces the base.
    void editAcceptFromAdjustment() {
        Windows w;
        const QImage photo = fixtures::Photo();
        w.hand->setHandPicture(photo);
        TFormEditImage* e = w.edit.get();
        WhenShown(e, [&] {
            e->ButtonFiltersClick(e->ButtonColoration);
            QVERIFY(e->Brightness->isVisible());
            QVERIFY(!e->ComboBoxFiltersNames->isVisible());
            e->Brightness->SetValue(200);
            QVERIFY(e->WorkArea->Picture != photo);
            e->Brightness->SetValue(0);
            QCOMPARE(e->WorkArea->Picture, photo);
            e->Grayscale->setChecked(true);
            const QRgb p = e->Work.Current().pixel(300, 200);
            QCOMPARE(qRed(p), qBlue(p));
            e->ButtonAcceptClick();
        });
        QVERIFY(e->EditPicture(TFormEditImage::CallerMode::Adjustment));
        const QRgb p = w.hand->handPicture().pixel(300, 200);
        QCOMPARE(qRed(p), qGreen(p));
        QCOMPARE(w.hand->handPicture().size(), photo.size());
    }

    // The tools page: the right button picks the fill colour, the left one fills,
    // Reset returns to before the fill; the brush paints only while it is on.
    void editToolsPage() {
        Windows w;
        QImage picture(100, 80, QImage::Format_ARGB32);
        picture.fill(qRgb(90, 90, 90));
        for (int y = 20; y < 40; ++y)
            for (int x = 30; x < 60; ++x)
                picture.setPixel(x, y, qRgb(200, 150, 110));
        w.hand->setHandPicture(picture);
        TFormEditImage* e = w.edit.get();
        WhenShown(e, [&] {
            e->ButtonFiltersClick(e->ButtonTools);
            QVERIFY(e->SliderTolerance->isVisible());
            QCOMPARE(e->SliderTolerance->Value(), 32);
            e->WorkAreaMouseDown(Qt::RightButton, QPoint(40, 30));
            QCOMPARE(e->FillColor, qRgb(200, 150, 110));
            e->FillColor = qRgb(0, 0, 255);
            e->WorkAreaMouseDown(Qt::LeftButton, QPoint(5, 5));
            QCOMPARE(e->Work.Current().pixel(5, 5), qRgb(0, 0, 255));
            QCOMPARE(e->Work.Current().pixel(40, 30), qRgb(200, 150, 110));
            e->ButtonResetClick();
            QCOMPARE(e->Work.Current(), picture);
            // brush off: moves paint nothing
            e->WorkAreaMouseMove(Qt::LeftButton, QPoint(40, 30));
            QCOMPARE(e->Work.Current(), picture);
            e->ButtonBrushClick();
            e->WorkAreaMouseMove(Qt::LeftButton, QPoint(40, 30));
            QVERIFY(e->Work.Current().pixel(40, 30) != picture.pixel(40, 30));
            e->ButtonCancelClick();
        });
        e->EditPicture(TFormEditImage::CallerMode::Adjustment);
        QCOMPARE(w.hand->handPicture(), picture);
    }

    // The slider filters show their slider with its range; an unknown item keeps
    // what is shown.
    void editSliderFilters() {
        Windows w;
        w.hand->setHandPicture(fixtures::Photo());
        TFormEditImage* e = w.edit.get();
        WhenShown(e, [&] {
            e->ComboBoxFiltersNames->setCurrentIndex(5);
            QVERIFY(e->ValueFilter->isVisible());
            QVERIFY(!e->ButtonApplyFilter->isVisible());
            QCOMPARE(e->ValueFilter->Min(), 1);
            QCOMPARE(e->ValueFilter->Max(), 50);
            e->ValueFilter->SetValue(9);
            QVERIFY(e->Work.Current() != e->Work.Base());
            e->ComboBoxFiltersNames->setCurrentIndex(7);
            QCOMPARE(e->ValueFilter->Min(), 500);
            QCOMPARE(e->ValueFilter->Max(), 1000);
            QCOMPARE(e->ValueFilter->Value(), 500);
            e->ComboBoxFiltersNames->setCurrentIndex(0);
            QVERIFY(!e->ValueFilter->isVisible());
            QVERIFY(e->ButtonApplyFilter->isVisible());
            e->ButtonCancelClick();
        });
        e->EditPicture(TFormEditImage::CallerMode::Adjustment);
        QVERIFY(!e->ValueFilter->isVisible());
    }

    // The adjustment's edit button opens the window in the confirmed mode.
    void adjustmentEditButtonOpensEditor() {
        Windows w;
        QVERIFY(w.adjust->ButtonEditImage->isEnabled());
        w.hand->setHandPicture(fixtures::Photo());
        bool opened = false;
        WhenShown(w.edit.get(), [&] {
            opened = true;
            QCOMPARE(w.edit->Caller, TFormEditImage::CallerMode::Adjustment);
            w.edit->ButtonCancelClick();
        });
        w.adjust->ButtonEditImageClick();
        QVERIFY(opened);
    }
};

QTEST_MAIN(TestCaptureWindows)
#include "tst_capture_windows.moc"
