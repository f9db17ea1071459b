// The intro video: played full screen when "logo.avi" exists, skipped when it
// does not, and a file that cannot be played does not stop the start-up.

#include "app/gui/Startup.h"
#include "base/config/Config.h"
#include "tests/common/PrivateXServer.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Writes `v` as four little-endian bytes whatever the host's byte order, as the RIFF layout needs.
void Put32(QByteArray& b, quint32 v) {
    const quint32 le = qToLittleEndian(v);
    b.append(reinterpret_cast<const char*>(&le), 4);
}
void Put16(QByteArray& b, quint16 v) {
    const quint16 le = qToLittleEndian(v);
    b.append(reinterpret_cast<const char*>(&le), 2);
}
// A RIFF chunk is a four-byte id, a 32-bit size that counts the data only, the data, and one pad
// byte if the size is odd. For example, 5 data bytes give a size field of 5 and a chunk of 4 + 4 +
// 5 + 1 = 14 bytes.
QByteArray Chunk(const char* id, const QByteArray& data) {
    QByteArray c(id, 4);
    Put32(c, quint32(data.size()));
    c += data;
    if (data.size() % 2)
        c += '\0';
    return c;
}
// A LIST chunk whose data starts with the four-byte list type, so its size field includes those
// four bytes.
QByteArray List(const char* type, const QByteArray& data) {
    return Chunk("LIST", QByteArray(type, 4) + data);
}

// A short Motion-JPEG AVI: `frames` frames of 64 x 48 at 10 frames per second.
QByteArray MakeAvi(int frames) {
    const int w = 64, h = 48;
    QList<QByteArray> jpegs;
    for (int i = 0; i < frames; ++i) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(QColor::fromHsv(i * 40 % 360, 200, 220));
        QByteArray jpg;
        QBuffer buf(&jpg);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG", 80);
        jpegs << jpg;
    }
    QByteArray avih;
    for (quint32 v :
         {100000u, 0u, 0u, 0x10u, quint32(frames), 0u, 1u, 0u, quint32(w), quint32(h), 0u, 0u, 0u, 0u})
        Put32(avih, v);
    QByteArray strh("vidsMJPG", 8);
    for (quint32 v : {0u, 0u, 0u, 1u, 10u, 0u, quint32(frames), 0u, 0xFFFFFFFFu, 0u})
        Put32(strh, v);
    Put16(strh, 0);
    Put16(strh, 0);
    Put16(strh, quint16(w));
    Put16(strh, quint16(h));
    QByteArray strf;
    Put32(strf, 40);
    Put32(strf, quint32(w));
    Put32(strf, quint32(h));
    Put16(strf, 1);
    Put16(strf, 24);
    strf += QByteArray("MJPG", 4);
    Put32(strf, quint32(w * h * 3));
    for (int i = 0; i < 4; ++i)
        Put32(strf, 0);
    const QByteArray hdrl =
        List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf)));
    QByteArray movi;
    QByteArray idx;
    // Index offsets count from the start of the movi list's data, where the four-byte "movi" type
    // comes first. The first frame chunk therefore sits at 4, and each later one follows the
    // padded size of the one before.
    quint32 offset = 4;
    for (const QByteArray& j : jpegs) {
        idx += QByteArray("00dc", 4);
        Put32(idx, 0x10);
        Put32(idx, offset);
        Put32(idx, quint32(j.size()));
        const QByteArray c = Chunk("00dc", j);
        movi += c;
        offset += quint32(c.size());
    }
    // The whole file is one RIFF chunk of type "AVI " holding the header list, the frames and the
    // index, in that order.
    const QByteArray body = QByteArray("AVI ", 4) + hdrl + List("movi", movi) + Chunk("idx1", idx);
    return Chunk("RIFF", body);
}

} // namespace

class TestIntro : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void introPlaysThenShowsMainWindow_data();
    void introPlaysThenShowsMainWindow();
};

void TestIntro::introPlaysThenShowsMainWindow_data() {
    QTest::addColumn<QByteArray>("video");
    QTest::addColumn<int>("result");
    QTest::newRow("no video") << QByteArray() << int(lino::IntroResult::NoVideo);
    QTest::newRow("short video") << MakeAvi(5) << int(lino::IntroResult::Played);
    // A RIFF header followed by bytes that form no playable stream; it must give NotPlayable
    // rather than abort the start-up.
    QTest::newRow("broken video") << QByteArray("RIFF\x10\0\0\0AVI garbage", 20)
                                  << int(lino::IntroResult::NotPlayable);
}

void TestIntro::introPlaysThenShowsMainWindow() {
    QFETCH(QByteArray, video);
    QFETCH(int, result);
    QTemporaryDir home;
    // The video is looked up as logo.avi in the program folder, so each row gets a fresh temporary
    // folder. The folder is reset at the end so later code does not point at the deleted
    // directory.
    lino::SetProgramDir(home.path());
    if (!video.isEmpty()) {
        QFile f(home.path() + QStringLiteral("/logo.avi"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(video);
    }
    QWidget main;
    // Only a missing file leaves the main window hidden; played and unplayable videos both end
    // with it shown.
    QCOMPARE(int(lino::PlayIntroVideo(&main)), result);
    // After a video, played or not, the main window is shown.
    QCOMPARE(main.isVisible(), result != int(lino::IntroResult::NoVideo));
    // The intro window is gone and the pointer is back.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(w->objectName() != QLatin1String("LogoForm") || !w->isVisible());
    // The intro's override cursor must be removed whichever way the intro ended.
    QVERIFY(!QGuiApplication::overrideCursor());
    lino::SetProgramDir(QString());
}

int main(int argc, char** argv) {
    // Created before QApplication, which connects to its display when constructed, so the whole
    // run uses this server.
    fixtures::PrivateXServer server;
    QApplication app(argc, argv);
    TestIntro test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_intro.moc"
