// The application shell: display checks, first start, the message window's
// answers, the main window's closing rules and the screenshot keys.

#include "app/gui/FormMain.h"
#include "app/gui/FormMessage.h"
#include "app/gui/Screenshots.h"
#include "app/gui/Startup.h"
#include "skin/widgets/Cursors.h"
#include "tests/common/Mouse.h"
#include "tests/common/ShellFixtures.h"

#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QTimer>
#include <QtTest>

using namespace lino;
using fixtures::ClickCentre;

namespace {

// Terms read by the windows under test. The expected texts show how a term is turned into display
// text: "Quit\really?" becomes "Quit" and "really?" on two lines, but in "first\second\third" only
// the first backslash becomes a line break and the second is kept.
const QByteArray kIni = "[Termins]\n"
                        "ConfirmExit=Quit\\really?\n"
                        "FormMessageCaption=Linoscope\n"
                        "ButtonYesHint=Yes\nButtonNoHint=No\nButtonOKHint=OK\nButtonCloseHint=Close\n"
                        "MessageTwoLines=first\\second\\third\n";

// A program folder with main window, strip and message skins, and the two windows.
struct Shell {
    // Built from kIni before the body runs, so the skins can be added to its folder before either
    // window is created.
    fixtures::Home home{kIni};
    std::unique_ptr<TFormMain> main;
    std::unique_ptr<TFormMessage> message;
    // The skins are added before the windows are constructed because the windows read them: the
    // test later finds the main window's bitmap at 800 x 581, as FormMain.psd was made, and the
    // message window's buttons taking cells of the ButSist.psd strip.
    Shell() {
        QImage strip(200, 210, BitmapFormat);
        strip.fill(qRgb(180, 140, 90));
        home.AddSkin(QStringLiteral("ButSist.psd"), strip);
        home.AddSkin(QStringLiteral("FormMain.psd"), fixtures::LimeCornerSkin(800, 581, qRgb(20, 20, 20)));
        home.AddSkin(QStringLiteral("FormMess.psd"), fixtures::LimeCornerSkin(200, 141));
        home.AddSkin(QStringLiteral("Sliders.psd"), fixtures::ThreeCellStrip());
        main = std::make_unique<TFormMain>();
        message = std::make_unique<TFormMessage>();
    }
    // The message window goes first because its buttons show cells of the main window's
    // ImageButtons. The terminating flag and the help handler are process-wide, so they are reset
    // here; otherwise one data row would leak into the next.
    ~Shell() {
        message.reset();
        main.reset();
        SetApplicationTerminating(false);
        SetHelpHandler({});
    }
};

// Runs `answer` once the message window is up.
void WhenMessageShown(std::function<void(TFormMessage*)> answer) {
    // ShowMessageWindow does not return until the window is answered, so the answer has to be
    // scheduled before the call. The timer polls every 10 ms, has no parent, and deletes itself
    // with deleteLater after its first hit. It is stopped before `answer` runs, so the answer is
    // given only once.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        TFormMessage* m = FormMessage();
        if (m && m->isVisible()) {
            timer->stop();
            timer->deleteLater();
            answer(m);
        }
    });
    timer->start();
}

// Returns paths relative to `dir`, sorted. For example, ".../ScreenShots/FormMain/FormMain.jpg"
// under ".../ScreenShots/" gives "FormMain/FormMain.jpg". `dir` must end with a slash, or every
// entry would keep a leading one.
QStringList FilesUnder(const QString& dir) {
    QStringList files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(dir.size());
    files.sort();
    return files;
}

} // namespace

class TestAppShell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void displayChecks_data();
    void displayChecks();
    void messageResults_data();
    void messageResults();
    void messageKindsAndTexts();
    void confirmExit();
    void mainButtonsWithoutWindowsAreDisabled();
    void setupButtonStaysPressedWhileOpen();
    void firstStartOpensHelpOnce_data();
    void firstStartOpensHelpOnce();
    void screenshotsNeverOverwrite();
    void screenshotsOnF3WhitenLimeCorners();
    void screenshotsTakeWindowsInsideOthers();
    void screenshotFolderThatCannotBeMade();
    void cursorsFallBackWithoutPictures();
    void bundledInterfacesApply_data();
    void bundledInterfacesApply();
};

// Checks both boundaries: 800 x 600 passes, and one pixel fewer in either direction fails with the
// resolution message. The "599 high" row uses depth 32 so that only the resolution can fail; the
// last row fails on depth alone.
void TestAppShell::displayChecks_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("error");
    const QString res = QStringLiteral("Screen resolution must be 800-600 or higher.\nProgram terminated.");
    const QString depth =
        QStringLiteral("Color depth must be 16 bits (high color) or higher.\nProgram terminated.");
    QTest::newRow("1024x768x16") << QSize(1024, 768) << 16 << QString();
    QTest::newRow("800x600x16") << QSize(800, 600) << 16 << QString();
    QTest::newRow("799 wide") << QSize(799, 600) << 16 << res;
    QTest::newRow("599 high") << QSize(800, 599) << 32 << res;
    QTest::newRow("800x600x8") << QSize(800, 600) << 8 << depth;
}

void TestAppShell::displayChecks() {
    QFETCH(QSize, screen);
    QFETCH(int, depth);
    QFETCH(QString, error);
    QCOMPARE(DisplayCheckError(screen, depth), error);
}

// Enter, Return and the Yes button all give one result; Escape, the No button and the exit button
// all give the other.
void TestAppShell::messageResults_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("Enter") << "enter" << 6;
    QTest::newRow("Return") << "return" << 6;
    QTest::newRow("Escape") << "escape" << 7;
    QTest::newRow("ButtonYes") << "yes" << 6;
    QTest::newRow("ButtonNo") << "no" << 7;
    QTest::newRow("ButtonExit") << "exit" << 7;
}

void TestAppShell::messageResults() {
    QFETCH(QString, how);
    QFETCH(int, result);
    Shell shell;
    WhenMessageShown([how](TFormMessage* m) {
        if (how == QLatin1String("enter"))
            QTest::keyClick(m, Qt::Key_Enter);
        else if (how == QLatin1String("return"))
            QTest::keyClick(m, Qt::Key_Return);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(m, Qt::Key_Escape);
        else if (how == QLatin1String("yes"))
            ClickCentre(m->ButtonYes);
        else if (how == QLatin1String("no"))
            ClickCentre(m->ButtonNo);
        else
            ClickCentre(m->ButtonExit);
    });
    QCOMPARE(ShowMessageWindow(QStringLiteral("ConfirmExit"), mkQuestion), result);
    // After the answer the window is hidden and its skin bitmap is released, so the skin is only
    // held while the window is shown.
    QVERIFY(!shell.message->isVisible());
    QVERIFY(shell.message->SkinBitmap().isNull());
}

void TestAppShell::messageKindsAndTexts() {
    Shell shell;
    TFormMessage* m = shell.message.get();
    QCOMPARE(m->CaptionBar->Caption(), QStringLiteral("Linoscope"));
    // A question puts the Yes and No hints on the two buttons; the notice below puts the OK and
    // Close hints on the same buttons and still shows the second one.
    m->Prepare(QStringLiteral("ConfirmExit"), mkQuestion, false);
    QCOMPARE(m->LabelMessage->text(), QStringLiteral("Quit\nreally?"));
    QCOMPARE(m->ButtonYes->toolTip(), QStringLiteral("Yes"));
    QCOMPARE(m->ButtonNo->toolTip(), QStringLiteral("No"));
    QCOMPARE(m->ButtonYes->x(), 56);
    m->Prepare(QStringLiteral("MessageTwoLines"), mkNotice, false);
    QCOMPARE(m->LabelMessage->text(), QStringLiteral("first\nsecond\\third"));
    QCOMPARE(m->ButtonYes->toolTip(), QStringLiteral("OK"));
    QCOMPARE(m->ButtonNo->toolTip(), QStringLiteral("Close"));
    QVERIFY(!m->ButtonNo->isHidden());
    // With the last argument true, the key itself is shown as the text, backslashes and all, with
    // no term lookup and no line breaks.
    m->Prepare(QStringLiteral("C:\\temp\\x"), mkNotice, true);
    QCOMPARE(m->LabelMessage->text(), QStringLiteral("C:\\temp\\x"));
    // A key missing from [Termins] gives an empty label rather than the key.
    m->Prepare(QStringLiteral("MessageMissingTerm"), mkNotice, false);
    QCOMPARE(m->LabelMessage->text(), QString());
    // The buttons show cells of the main window's strip.
    QCOMPARE(m->ButtonYes->Resource().Image(), shell.main->ImageButtons);
    QCOMPARE(m->ButtonYes->Resource().Left(), 4);
    QCOMPARE(m->ButtonNo->Resource().Top(), 171);
    QCOMPARE(m->ButtonExit->geometry(), QRect(173, 0, 20, 19));
}

// Escape on the main window alone does not close it. Each close has to be preceded by
// WhenMessageShown because close() and the exit button wait for the confirmation. Declining with
// Escape keeps the window and leaves the terminating flag unset; accepting with Return hides the
// window and sets the flag.
void TestAppShell::confirmExit() {
    Shell shell;
    shell.main->show();
    QTest::keyClick(shell.main.get(), Qt::Key_Escape);
    QVERIFY(shell.main->isVisible());
    WhenMessageShown([](TFormMessage* m) { QTest::keyClick(m, Qt::Key_Escape); });
    shell.main->close();
    QVERIFY(shell.main->isVisible());
    QVERIFY(!ApplicationTerminating());
    WhenMessageShown([](TFormMessage* m) { QTest::keyClick(m, Qt::Key_Return); });
    ClickCentre(shell.main->ButtonExit);
    QVERIFY(!shell.main->isVisible());
    QVERIFY(ApplicationTerminating());
}

void TestAppShell::mainButtonsWithoutWindowsAreDisabled() {
    Shell shell;
    TFormMain* m = shell.main.get();
    // With no action attached, every listed button is disabled; only ButtonClose works from the
    // start.
    for (TGraphicButton* b : {m->ButtonLoad, m->ButtonSave, m->ButtonInternet, m->ButtonPrint, m->ButtonSetup,
                              m->ButtonHelp, m->ButtonBook})
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    QVERIFY(m->ButtonClose->isEnabled());
    int opened = 0;
    m->SetButtonAction(m->ButtonSave, [&] { ++opened; });
    // Attaching an action alone does not enable Save; it also needs the workspace to be shown.
    QVERIFY(!m->ButtonSave->isEnabled()); // only while the workspace is shown
    m->SetWorkspaceShown(true);
    QVERIFY(m->ButtonSave->isEnabled());
    // The window is shown before the click so the button can receive the mouse events.
    m->show();
    ClickCentre(m->ButtonSave);
    QCOMPARE(opened, 1);
    QCOMPARE(m->ButtonExit->geometry(), QRect(480, 0, 20, 19));
    QCOMPARE(m->ImageSliders->Picture().size(), QSize(30, 10));
    QCOMPARE(m->SkinBitmap().size(), QSize(800, 581));
}

// The button must look pressed while its action runs and be released afterwards even when the
// action throws.
void TestAppShell::setupButtonStaysPressedWhileOpen() {
    Shell shell;
    TFormMain* m = shell.main.get();
    bool pressedDuring = false;
    m->SetButtonAction(m->ButtonSetup, [&] {
        pressedDuring = m->ButtonSetup->Pressed();
        throw std::runtime_error("settings failed");
    });
    m->show();
    // OnClick is called directly rather than through a mouse click, so the exception reaches
    // QVERIFY_THROWS_EXCEPTION instead of passing through the event loop.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, m->ButtonSetup->OnClick());
    QVERIFY(pressedDuring);
    QVERIFY(!m->ButtonSetup->Pressed());
}

void TestAppShell::firstStartOpensHelpOnce_data() {
    // Only a shown help records "NO". A failed attempt keeps "YES" so the next start asks again,
    // and with no action the handler is never called.
    QTest::addColumn<int>("action"); // 0 none, 1 the help was shown, 2 it could not be shown
    QTest::addColumn<QString>("recorded");
    QTest::newRow("help shown") << 1 << QStringLiteral("NO");
    QTest::newRow("help not shown: asked again next time") << 2 << QStringLiteral("YES");
    QTest::newRow("no help window") << 0 << QStringLiteral("YES");
}

void TestAppShell::firstStartOpensHelpOnce() {
    QFETCH(int, action);
    QFETCH(QString, recorded);
    Shell shell;
    int asked = 0;
    if (action != 0)
        shell.main->SetFirstStartAction([&] {
            ++asked;
            return action == 1;
        });
    QVERIFY(IsFirstStart());
    shell.main->EnableFirstStartTimer();
    // The timer ticks after a second; a loaded machine may take longer.
    QTRY_VERIFY_WITH_TIMEOUT(!shell.main->Timer.isActive(), 30000);
    QCOMPARE(asked, action != 0 ? 1 : 0);
    // "YES" is the default when the key is missing, so an unwritten value reads the same as one
    // that stayed "YES".
    QCOMPARE(Config()->readString(QStringLiteral("FirstStart"), QStringLiteral("FirstStart"),
                                  QStringLiteral("YES")),
             recorded);
    // IsFirstStart must agree with what was stored.
    QCOMPARE(IsFirstStart(), recorded == QLatin1String("YES"));
}

void TestAppShell::screenshotsNeverOverwrite() {
    Shell shell;
    shell.main->show();
    QVERIFY(QTest::qWaitForWindowExposed(shell.main.get()));
    const QString dir = shell.home.root + QStringLiteral("ScreenShots/");
    // F2 reaches the screenshot handler whichever window has the focus.
    QTest::keyClick(shell.main.get(), Qt::Key_F2);
    const QStringList first = FilesUnder(dir);
    QVERIFY(first.contains(QStringLiteral("FormMain/FormMain.jpg")));
    QVERIFY(first.contains(QStringLiteral("FormMain/FormMain_ButtonClose.jpg")));
    QVERIFY(!first.contains(QStringLiteral("FormMain/FormMain_ButtonExit.jpg")));
    QVERIFY(!first.contains(QStringLiteral("FormMain/FormMain.bmp")));
    // Mark every file, press F2 again: nothing is rewritten.
    for (const QString& f : first) {
        QFile file(dir + f);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    // An empty string means the run succeeded; it must still leave every existing file untouched.
    QCOMPARE(TakeScreenshots(false), QString());
    QStringList kept;
    for (const QString& f : first) {
        QFile file(dir + f);
        QVERIFY(file.open(QIODevice::ReadOnly));
        if (file.readAll() == "kept")
            kept << f;
    }
    QCOMPARE(kept, first);
    // After deleting one file only that file is written again.
    QVERIFY(QFile::remove(dir + QStringLiteral("FormMain/FormMain_ButtonClose.jpg")));
    QCOMPARE(TakeScreenshots(false), QString());
    QFile again(dir + QStringLiteral("FormMain/FormMain_ButtonClose.jpg"));
    QVERIFY(again.open(QIODevice::ReadOnly));
    // The rewritten file holds fresh picture bytes rather than the marker, while FormMain.jpg,
    // which was not deleted, still reads "kept".
    QVERIFY(again.readAll().startsWith("\xFF\xD8"));
    QFile main(dir + QStringLiteral("FormMain/FormMain.jpg"));
    QVERIFY(main.open(QIODevice::ReadOnly));
    QCOMPARE(main.readAll(), QByteArray("kept"));
}

void TestAppShell::screenshotsTakeWindowsInsideOthers() {
    // A skinned window shown inside the main window (as the workspace is) gets pictures of
    // its own; its buttons are its own, not the main window's; a hidden one gets none.
    Shell shell;
    // The inner form is a child of the main window rather than a top-level window, yet it gets a
    // folder and pictures of its own, sized to its own 100 x 80 geometry.
    auto* inner = new TSkinnedForm(QStringLiteral("FormInner"), shell.main.get());
    auto* button = new TGraphicButton(inner, QStringLiteral("ButtonInner"));
    button->setGeometry(4, 4, 20, 20);
    inner->setGeometry(10, 30, 100, 80);
    // Hidden before anything is shown, so the run has to skip it.
    auto* hidden = new TSkinnedForm(QStringLiteral("FormHidden"), shell.main.get());
    hidden->hide();
    shell.main->show();
    inner->show();
    QVERIFY(QTest::qWaitForWindowExposed(shell.main.get()));
    const QString dir = shell.home.root + QStringLiteral("ScreenShots/");
    QCOMPARE(TakeScreenshots(false), QString());
    const QStringList files = FilesUnder(dir);
    QVERIFY(files.contains(QStringLiteral("FormMain/FormMain.jpg")));
    QVERIFY(files.contains(QStringLiteral("FormInner/FormInner.jpg")));
    QVERIFY(files.contains(QStringLiteral("FormInner/FormInner_ButtonInner.jpg")));
    QVERIFY(!files.contains(QStringLiteral("FormMain/FormMain_ButtonInner.jpg")));
    QVERIFY(!files.contains(QStringLiteral("FormHidden/FormHidden.jpg")));
    const QImage picture(dir + QStringLiteral("FormInner/FormInner.jpg"));
    QCOMPARE(picture.size(), QSize(100, 80));
}

void TestAppShell::screenshotsOnF3WhitenLimeCorners() {
    Shell shell;
    // Lime 8 x 8 corner blocks: large enough to survive JPEG's colour subsampling.
    QImage skin = fixtures::LimeCornerSkin(200, 141);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (QPoint c : {QPoint(x, y), QPoint(199 - x, 140 - y)})
                skin.setPixel(c, qRgb(0, 255, 0));
    // The skin file is replaced after the message window was created; the check below relies on
    // the window reading it when prepared and shown.
    shell.home.AddSkin(QStringLiteral("FormMess.psd"), skin);
    shell.message->Prepare(QStringLiteral("ConfirmExit"), mkQuestion, false);
    shell.message->show();
    QVERIFY(QTest::qWaitForWindowExposed(shell.message.get()));
    // F3 writes a BMP beside each JPEG.
    QTest::keyClick(shell.message.get(), Qt::Key_F3);
    const QString base = shell.home.root + QStringLiteral("ScreenShots/FormMessage/FormMessage");
    const QImage bmp(base + QStringLiteral(".bmp"));
    const QImage jpg(base + QStringLiteral(".jpg"));
    QCOMPARE(bmp.size(), QSize(200, 141));
    QCOMPARE(jpg.size(), QSize(200, 141));
    for (const QImage& img : {bmp, jpg}) {
        // The point (197, 138) lies in the bottom-right 8 x 8 lime block (x 192 to 199, y 133 to
        // 140) and must come out white in both files. The point (100, 138) lies outside the blocks
        // and must keep the skin's colour, within 8 to allow for JPEG loss.
        const QRgb corner = img.pixel(197, 138);
        QVERIFY2(qRed(corner) > 245 && qGreen(corner) > 245 && qBlue(corner) > 245, "corner not white");
        const QRgb inside = img.pixel(100, 138);
        QVERIFY(std::abs(qRed(inside) - 200) < 8 && std::abs(qGreen(inside) - 120) < 8);
    }
    QVERIFY(QFile::exists(base + QStringLiteral("_ButtonYes.jpg")));
    shell.message->close();
}

void TestAppShell::screenshotFolderThatCannotBeMade() {
    Shell shell;
    // A file where the folder should be: the run stops with a message, nothing crashes.
    QFile blocker(shell.home.root + QStringLiteral("ScreenShots"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    shell.main->show();
    const QString error = TakeScreenshots(false);
    QVERIFY(error.startsWith(QStringLiteral("Cannot create folder")));
    // Even on this failure the busy override cursor must be removed.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestAppShell::cursorsFallBackWithoutPictures() {
    Shell shell;
    int count = 0;
    CustomCursorTable(&count);
    // The table lists 16 cursors. With no picture files, each cursor falls back to a Qt shape, as
    // 109 does here.
    QCOMPARE(count, 16);
    QVERIFY(!CustomCursorFromPicture(101)); // the test folder has no cursor pictures
    QCOMPARE(CustomCursor(109).shape(), Qt::ClosedHandCursor);
    const QString dir = shell.home.root + QStringLiteral("Cursors/");
    QDir().mkpath(dir);
    QImage picture(32, 32, BitmapFormat);
    picture.fill(Qt::black);
    QVERIFY(picture.save(dir + QStringLiteral("101_brush.png")));
    // The HotSpot text is set after 101_brush.png has been saved, so only ERASER.png carries it.
    // Its 5,6 is what cursor 102 reports below.
    picture.setText(QStringLiteral("HotSpot"), QStringLiteral("5,6"));
    QVERIFY(picture.save(dir + QStringLiteral("ERASER.png")));
    QFile spots(dir + QStringLiteral("hotspots.txt"));
    QVERIFY(spots.open(QIODevice::WriteOnly));
    // Gives 101 the hot spot 3,28, since its picture file has no HotSpot text.
    spots.write("# number name x y\n101 BRUSH 3 28\n");
    spots.close();
    QFile corrupt(dir + QStringLiteral("103_PIPETTE.png"));
    QVERIFY(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("not a picture");
    corrupt.close();
    // All three picture files are counted, the unreadable 103 among them, yet 103 still gets no
    // picture cursor.
    QCOMPARE(RegisterCustomCursors(dir), 3);
    QVERIFY(CustomCursorFromPicture(101));
    QCOMPARE(CustomCursor(101).hotSpot(), QPoint(3, 28));
    QCOMPARE(CustomCursor(102).hotSpot(), QPoint(5, 6));
    // An unreadable picture gives the fallback shape.
    QVERIFY(!CustomCursorFromPicture(103));
    QCOMPARE(CustomCursor(103).shape(), Qt::CrossCursor);
}

void TestAppShell::bundledInterfacesApply_data() {
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QSize>("screen");
    QTest::newRow("DEFAULT 1024-768") << "DEFAULT" << QSize(1024, 768);
    QTest::newRow("DEFAULT 800-600") << "DEFAULT" << QSize(800, 600);
    QTest::newRow("DARK 1024-768") << "DARK" << QSize(1024, 768);
    QTest::newRow("DARK 800-600") << "DARK" << QSize(800, 600);
}

void TestAppShell::bundledInterfacesApply() {
    QFETCH(QString, interface);
    QFETCH(QSize, screen);
    const QString data = qEnvironmentVariable("LINOSCOPE_DATA_DIR");
    // This test runs only when LINOSCOPE_DATA_DIR points at the delivered interfaces; otherwise it
    // is skipped, not failed.
    if (data.isEmpty() || !QDir(data + QStringLiteral("/Intfaces/") + interface).exists())
        QSKIP("the delivered interfaces are not there");
    // A program folder that chooses the interface and reads the delivered skins.
    fixtures::Home home("[INTERFACES]\nINTERFACE1=" + interface.toLatin1() + ";test;1;\n");
    // The fixture's own Intfaces folder is replaced by a link to the delivered one, so the windows
    // read the real skins and descriptions.
    QVERIFY(QDir(home.root + QStringLiteral("Intfaces")).removeRecursively());
    QVERIFY(QFile::link(data + QStringLiteral("/Intfaces"), home.root + QStringLiteral("Intfaces")));
    // The screen size has to be set before InitInterfaceInfo, which picks the layout that fits it;
    // the main window's bitmap must then match the screen size exactly.
    SetInterfaceScreenSize(screen);
    InitInterfaceInfo();
    QVERIFY(InterfaceInfo()->Loaded());
    QStringList failures;
    // Collects every skin failure while the two windows are built. The handler is removed before
    // the compare, so `failures` is no longer captured once the check runs.
    SetSkinFailureHandler([&](const QString& m) { failures << m; });
    TFormMain main;
    TFormMessage message;
    SetSkinFailureHandler({});
    QCOMPARE(failures, QStringList());
    QCOMPARE(main.SkinBitmap().size(), screen);
    QVERIFY(!main.ImageButtons->Picture().isNull());
    QVERIFY(!main.ImageSliders->Picture().isNull());
    // Every button stands where the description puts it, with its cell there too.
    for (TGraphicButton* b : main.findChildren<TGraphicButton*>()) {
        const QString key = QStringLiteral("FormMain.") + b->objectName() + QLatin1Char('.');
        // Buttons with no Left entry in the description are skipped; each remaining button must
        // match its Left, Top, Width and ResTop values.
        if (GetInterfaceValue(key + QStringLiteral("Left")).isEmpty())
            continue;
        QCOMPARE(b->x(), GetInterfaceInteger(key + QStringLiteral("Left")));
        QCOMPARE(b->y(), GetInterfaceInteger(key + QStringLiteral("Top")));
        QCOMPARE(b->width(), GetInterfaceInteger(key + QStringLiteral("Width")));
        QCOMPARE(b->Resource().Top(), GetInterfaceInteger(key + QStringLiteral("ResTop")));
    }
    message.show();
    QVERIFY(!message.SkinBitmap().isNull());
    // The message window takes the size of its skin bitmap once shown.
    QCOMPARE(message.size(), message.SkinBitmap().size());
    message.close();
}

QTEST_MAIN(TestAppShell)
#include "tst_appshell.moc"
