// On a real X server: the window outline cut from lime pixels shows what lies
// behind the window at the corners, and graphic buttons blend over the skin.

#include "skin/widgets/SkinnedForm.h"
#include "tests/common/PrivateXServer.h"
#include "tests/common/ShellFixtures.h"

#include <QApplication>
#include <QScreen>
#include <QtTest>

using namespace lino;

class TestShellX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void limeCornersAreCutFromTheWindow();
};

void TestShellX11::limeCornersAreCutFromTheWindow() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    // Colours are compared exactly, which takes 8 bits a channel (the private server has
    // them; a display given instead may not).
    QScreen* display = QGuiApplication::primaryScreen();
    if (display->depth() < 24)
        QSKIP("the display has fewer than 24 bits a pixel and no private X server could be started");
    fixtures::Home home;
    // Big lime triangles in two corners, so the cut is well visible.
    QImage skin = fixtures::LimeCornerSkin(160, 120, qRgb(200, 120, 60));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20 - y; ++x) {
            skin.setPixel(x, y, qRgb(0, 255, 0));
            skin.setPixel(159 - x, 119 - y, qRgb(0, 255, 0));
        }
    home.AddSkin(QStringLiteral("FormTest.psd"), skin);

    // A white window behind the skinned one.
    QWidget back;
    QPalette pal;
    pal.setColor(QPalette::Window, Qt::white);
    back.setPalette(pal);
    back.setAutoFillBackground(true);
    back.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    back.setGeometry(100, 100, 300, 300);
    back.show();
    QVERIFY(QTest::qWaitForWindowExposed(&back));

    TSkinnedForm form(QStringLiteral("FormTest"));
    form.SetSkinKeys(QStringLiteral("FormTest.Skin"), QStringLiteral("FormTest.psd"));
    form.move(150, 150);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.size(), QSize(160, 120));

    QImage screen;
    const QPoint origin = form.geometry().topLeft();
    auto at = [&](int x, int y) { return screen.pixel(origin + QPoint(x, y)) & 0xFFFFFF; };
    const QRgb skinColour = qRgb(200, 120, 60) & 0xFFFFFF;
    // The server shows both windows once it has their pictures: wait for that, not for a
    // time (the point above the skinned window's corner lies on the white one only).
    QTRY_VERIFY_WITH_TIMEOUT(
        (screen = display->grabWindow(0).toImage(), at(80, 60) == skinColour && at(-10, -10) == 0xFFFFFFu),
        30000);
    QCOMPARE(at(2, 2), 0xFFFFFFu);     // the cut corner shows the window behind
    QCOMPARE(at(157, 117), 0xFFFFFFu); // so does the other one
    QCOMPARE(at(80, 60), skinColour);  // the skin itself
    QCOMPARE(at(30, 2), skinColour);
}

int main(int argc, char** argv) {
    fixtures::PrivateXServer server;
    QApplication app(argc, argv);
    TestShellX11 test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shell_x11.moc"
