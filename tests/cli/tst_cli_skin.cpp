// linoscope-cli skin: check of interface folders, decode and pack, run as a process.
#include "base/config/Bitmap.h"
#include "skin/core/SkinImage.h"
#include "tests/common/CliRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lino;
using fixtures::CliRun;
using fixtures::RunCli;

namespace {

// Creates the parent folders first, so nested interface paths can be written. Returns true only
// when the file opens and every byte of `data` is written.
bool writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QImage tinySkin() {
    QImage img(4, 3, BitmapFormat);
    img.fill(qRgba(1, 2, 3, 200));
    return img;
}

// A DEFAULT interface holding every default skin, and a DARK one naming its own.
void makeInterfaces(const QString& root) {
    // Every known skin key gets its default file in DEFAULT/800-600. That is why the unchanged
    // fixture checks clean, as the "all well" row expects with status 0.
    QDir().mkpath(root + "DEFAULT/800-600");
    for (const SkinKey& k : KnownSkinKeys())
        SavePsdBitmap(tinySkin(), root + "DEFAULT/800-600/" + k.defaultFile, true);
    // DARK's text names Strip.fcc and 'Main skin.psd'. The "missing" row shows the check looks for
    // Strip.fcc in DARK/800-600, although the text sits in DARK/1024-768.
    writeFile(root + "DARK/1024-768/INTFACE.TXT",
              "FormMainButtons = Strip.fcc;\nSECTION FormMain TFormMain\nSkin = 'Main skin.psd';\nEND\n");
    QDir().mkpath(root + "DARK/800-600");
    SaveFcc(tinySkin(), root + "DARK/800-600/Strip.fcc");
    SavePsdBitmap(tinySkin(), root + "DARK/1024-768/Main skin.psd", false);
}

} // namespace

class TestSkinCli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a change that check() makes to the good fixture, the exit status expected,
    // and texts that must all appear in standard output.
    void check_data() {
        QTest::addColumn<QString>("change"); // what the row does to the good fixture
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all well") << "" << 0 << QStringList{"all interfaces are well"};
        QTest::newRow("syntax error with line number")
            << "syntax" << 1
            << QStringList{"Error in contents of file INTFACE.TXT (line #3)",
                           "After parameter <Skin> equality sign is missing", "1 problem(s) found"};
        QTest::newRow("named skin missing") << "missing" << 1 << QStringList{"Strip.fcc is missing"};
        QTest::newRow("named skin corrupt")
            << "corrupt" << 1 << QStringList{"cannot decode DARK/1024-768/Main skin.psd"};
        QTest::newRow("default skin missing")
            << "nodefault" << 1 << QStringList{"PROBLEM: Sliders.psd is missing"};
        // Replacing Sliders.psd with Sliders.fcc still gives status 0, and the output names the
        // .fcc path it found.
        QTest::newRow("default found as fcc")
            << "fccdefault" << 0 << QStringList{"DEFAULT/800-600/Sliders.fcc"};
    }

    void check() {
        QFETCH(QString, change);
        QFETCH(int, status);
        QFETCH(QStringList, expected);
        // Each row builds the fixture in a fresh temporary folder, so no change leaks into another
        // row.
        QTemporaryDir dir;
        const QString root = dir.path() + "/Intfaces/";
        makeInterfaces(root);
        if (change == "syntax")
            QVERIFY(writeFile(root + "DARK/1024-768/INTFACE.TXT",
                              "SECTION FormMain TFormMain\n\nSkin 'x.psd';\n"));
        else if (change == "missing")
            QVERIFY(QFile::remove(root + "DARK/800-600/Strip.fcc"));
        else if (change == "corrupt")
            QVERIFY(writeFile(root + "DARK/1024-768/Main skin.psd", "8BPS\0\x01"));
        else if (change == "nodefault")
            QVERIFY(QFile::remove(root + "DEFAULT/800-600/Sliders.psd"));
        else if (change == "fccdefault")
            QVERIFY(QFile::remove(root + "DEFAULT/800-600/Sliders.psd") &&
                    SaveFcc(tinySkin(), root + "DEFAULT/800-600/Sliders.fcc"));
        // Runs the real program. When an expected text is absent, QVERIFY2 prints the whole
        // standard output.
        const CliRun r = RunCli({"skin", "check", root});
        QCOMPARE(r.status, status);
        for (const QString& text : expected)
            QVERIFY2(r.out.contains(text), qPrintable(r.out));
    }

    void checkMissingFolder() {
        QTemporaryDir dir;
        // The path inside the temporary folder is never created. The failure goes to standard
        // error with status 1.
        const CliRun r = RunCli({"skin", "check", dir.filePath("none")});
        QCOMPARE(r.status, 1);
        QVERIFY(r.err.contains("does not exist"));
    }

    // The extension of the packed name picks the format. Only the fll row at quality 100 is lossy,
    // so it compares alpha exactly and blue within 3.
    void packAndDecode_data() {
        QTest::addColumn<QString>("packed");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("exactColour");
        QTest::newRow("psd raw") << "s.psd" << QStringList{} << true;
        QTest::newRow("psd rle") << "s.psd" << QStringList{"--rle"} << true;
        QTest::newRow("fcc") << "s.fcc" << QStringList{} << true;
        QTest::newRow("fll") << "s.fll" << QStringList{"--quality", "100"} << false;
    }

    void packAndDecode() {
        QFETCH(QString, packed);
        QFETCH(QStringList, options);
        QFETCH(bool, exactColour);
        QTemporaryDir dir;
        // Alpha is (x * 8 + y) & 0xFF, so it varies over the picture and wraps. For example, x =
        // 32, y = 16 gives 272 & 255 = 16. The colour stays 100, 150, 200 everywhere.
        QImage src(33, 17, QImage::Format_ARGB32);
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x)
                src.setPixel(x, y, qRgba(100, 150, 200, (x * 8 + y) & 0xFF));
        QVERIFY(src.save(dir.filePath("in.png")));
        CliRun r =
            RunCli(QStringList{"skin", "pack", dir.filePath("in.png"), dir.filePath(packed)} + options);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        r = RunCli({"skin", "decode", dir.filePath(packed), dir.filePath("out.png")});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // Converting to ARGB32 makes pixel() values comparable with src, whatever format the PNG
        // loads in.
        const QImage out = QImage(dir.filePath("out.png")).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(out.size(), src.size());
        for (int y = 0; y < src.height(); ++y) {
            for (int x = 0; x < src.width(); ++x) {
                // Alpha must survive every format. Only exact-colour rows compare the whole pixel.
                QCOMPARE(qAlpha(out.pixel(x, y)), qAlpha(src.pixel(x, y)));
                if (exactColour)
                    QCOMPARE(out.pixel(x, y), src.pixel(x, y));
                else
                    QVERIFY(std::abs(qBlue(out.pixel(x, y)) - 200) <= 3);
            }
        }
    }

    // Status 2 rows are argument errors found before any file is read. Status 1 rows fail on
    // reading the input. Every message is looked for in standard error.
    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("no action") << QStringList{"skin"} << 2 << "missing action";
        QTest::newRow("unknown action") << QStringList{"skin", "paint"} << 2 << "unknown action paint";
        QTest::newRow("decode one file")
            << QStringList{"skin", "decode", "a.psd"} << 2 << "decode needs IN and OUT.png";
        QTest::newRow("decode png") << QStringList{"skin", "decode", "a.png", "b.png"} << 2 << "IN must be";
        QTest::newRow("pack to png") << QStringList{"skin", "pack", "a.png", "b.png"} << 2
                                     << "OUT must end in";
        QTest::newRow("rle for fcc") << QStringList{"skin", "pack", "a.png", "b.fcc", "--rle"} << 2
                                     << "--rle applies to .psd only";
        QTest::newRow("bad quality") << QStringList{"skin", "pack", "a.png", "b.fll", "--quality", "0"} << 2
                                     << "--quality needs";
        QTest::newRow("unreadable input")
            << QStringList{"skin", "decode", "/nonexistent/a.psd", "b.png"} << 1 << "Cannot open file";
        QTest::newRow("pack missing input")
            << QStringList{"skin", "pack", "/nonexistent/a.png", "b.psd"} << 1 << "/nonexistent/a.png";
    }

    void usageErrors() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        const CliRun r = RunCli(args);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    void help() {
        const CliRun r = RunCli({"skin", "--help"});
        QCOMPARE(r.status, 0);
        // Help goes to standard output with status 0 and begins with the usage line.
        QVERIFY(r.out.startsWith("Usage: linoscope-cli skin check"));
    }
};

// Runs the slots under a QCoreApplication. The included moc file supplies TestSkinCli's Q_OBJECT
// code.
QTEST_GUILESS_MAIN(TestSkinCli)
#include "tst_cli_skin.moc"
