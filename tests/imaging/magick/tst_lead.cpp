// The imaging library adapter with real files: every format of the load filter written
// by ImageMagick's convert (EPS by hand), the save formats by their codes, the picture
// operations and the error paths.

#include "imaging/magick/Lead.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <locale.h>

using namespace lino;

namespace {

// A 40 x 30 picture: left half red, right half blue, a green row at the top.
QImage Sample() {
    // qRgb sets alpha to 255, so the sample is fully opaque; the red/blue boundary falls between
    // columns 19 and 20, and row 0 is green across the whole width.
    QImage img(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, y == 0 ? qRgb(0, 255, 0) : x < 20 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return img;
}

// Compares only red, green and blue, each within the tolerance, so alpha never fails it; tolerance
// 0 asks for exact colours, while 40 allows lossy round trips, e.g. 230,12,8 counts as near
// 255,0,0.
bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

class TestLead : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Written once by initTestCase and used as a source by readsFormatsOfTheFilter and
    // tleadSavesBitmapsAndCopies, which rely on QTest running initTestCase first.
    QString m_png;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_png = m_dir.filePath(QStringLiteral("sample.png"));
        QVERIFY(Sample().save(m_png));
    }

    // Lossless formats get tolerance 0 and JPEG 40; the upper-case TGA row keeps capitals in the
    // file's extension, so the loader must match extensions regardless of case.
    void readsFormatsOfTheFilter_data() {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("tolerance");
        QTest::newRow("gif") << "gif" << 0;
        QTest::newRow("tif") << "tif" << 0;
        QTest::newRow("pcx") << "pcx" << 0;
        QTest::newRow("tga") << "tga" << 0;
        QTest::newRow("png") << "png" << 0;
        QTest::newRow("psd") << "psd" << 0;
        QTest::newRow("bmp") << "bmp" << 0;
        QTest::newRow("jpg") << "jpg" << 40;
        QTest::newRow("upper-case TGA") << "TGA" << 0;
    }
    void readsFormatsOfTheFilter() {
        QFETCH(QString, extension);
        QFETCH(int, tolerance);
        const QString file = m_dir.filePath(QStringLiteral("conv.") + extension);
        // convert names the format by the extension; TGA needs it in lower case.
        const int rc = QProcess::execute(QStringLiteral("/usr/bin/convert"),
                                         {m_png, extension.toLower() + QLatin1Char(':') + file});
        // A missing convert, or one without a coder for the format, gives a nonzero exit code, and
        // the row is skipped rather than failed.
        if (rc != 0)
            QSKIP("ImageMagick's convert cannot write this format here");
        // Starts at 5 x 5 so that the size check below proves the loader replaced the caller's
        // picture.
        QImage bitmap(5, 5, QImage::Format_ARGB32);
        QCOMPARE(LeadLoadToBitmap(bitmap, file, 32), LeadSuccess);
        QCOMPARE(bitmap.size(), QSize(40, 30));
        QCOMPARE(bitmap.format(), QImage::Format_ARGB32);
        // The sample points lie well inside each region (column 5 red, column 35 blue, row 0
        // green), away from the red/blue edge where JPEG smears colours.
        QVERIFY(Near(bitmap.pixel(5, 10), qRgb(255, 0, 0), tolerance));
        QVERIFY(Near(bitmap.pixel(35, 10), qRgb(0, 0, 255), tolerance));
        QVERIFY(Near(bitmap.pixel(10, 0), qRgb(0, 255, 0), tolerance));
    }

    void readsEpsThroughGhostscript() {
        // No converter is needed: the bounding box of 20 x 10 and the red fill over it fix the
        // expected size and colour.
        const QString eps = m_dir.filePath(QStringLiteral("box.eps"));
        QFile f(eps);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 10\n"
                "1 0 0 setrgbcolor 0 0 20 10 rectfill showpage\n%%EOF\n");
        f.close();
        QImage bitmap;
        // Loads into an empty QImage at 24 bits, and the centre must be exactly red.
        QCOMPARE(LeadLoadToBitmap(bitmap, eps, 24), LeadSuccess);
        QCOMPARE(bitmap.size(), QSize(20, 10));
        QVERIFY(Near(bitmap.pixel(10, 5), qRgb(255, 0, 0), 0));
    }

    // A placeable metafile of 100 x 50 units at 96 per inch: one red rectangle.
    QString writeWmf() {
        // If opening fails, the path is still returned, and the load that follows reports the
        // failure.
        const QString wmf = m_dir.filePath(QStringLiteral("box.wmf"));
        QFile f(wmf);
        if (f.open(QIODevice::WriteOnly))
            f.write(
                QByteArray::fromHex("d7cdc69a0000000000006400320060000000000027570100090000032800000001000700"
                                    "00000000050000000b0200000000050000000c023200640007000000fc020000ff000000"
                                    "0000040000002d010000070000001b043200640000000000030000000000"));
        return wmf;
    }

    void readsWmf() {
        const QString wmf = writeWmf();
        QImage bitmap;
        QCOMPARE(LeadLoadToBitmap(bitmap, wmf, 32), LeadSuccess);
        // Pixel 10,10 lies inside the red rectangle, so it must come out exactly red.
        QCOMPARE(bitmap.size(), QSize(75, 38));
        QVERIFY(Near(bitmap.pixel(10, 10), qRgb(255, 0, 0), 0));
    }

    // The imaging library parses numbers and format names with the C library, whose
    // rules follow the locale: reading and writing must not depend on the person's
    // language (a decimal comma, Turkish case rules).
    void independentOfTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("operation");
        // Each row pairs a locale with the operation that locale could disturb.
        QTest::newRow("decimal comma, metafile read") << "de_DE"
                                                      << "read wmf";
        QTest::newRow("Turkish case rules, TIFF written") << "tr_TR"
                                                          << "write tiff";
    }
    void independentOfTheLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, operation);
        // The locale is built from the system's sources into a folder of the test's own.
        const QString folder = m_dir.filePath(QStringLiteral("locales"));
        QVERIFY(QDir().mkpath(folder));
        const QString name = locale + QStringLiteral(".UTF-8");
        QProcess::execute(QStringLiteral("localedef"), {QStringLiteral("-i"), locale, QStringLiteral("-f"),
                                                        QStringLiteral("UTF-8"), folder + u'/' + name});
        // The exit code of localedef is ignored; whether the locale folder appeared is checked
        // instead.
        QVERIFY2(QFileInfo(folder + u'/' + name).isDir(), "localedef could not build the locale");
        // LOCPATH points newlocale at the folder built here and is removed right after, so it
        // affects only this one lookup.
        qputenv("LOCPATH", QFile::encodeName(folder));
        const locale_t wanted = newlocale(LC_ALL_MASK, name.toLatin1().constData(), locale_t(nullptr));
        qunsetenv("LOCPATH");
        QVERIFY(wanted);
        // uselocale changes only this thread's locale and returns the previous one, which is
        // restored below.
        const locale_t before = uselocale(wanted);
        // Starts as LeadFailure so that an operation that never ran cannot pass.
        int result = LeadFailure;
        QImage bitmap;
        QByteArray head;
        if (operation == QLatin1String("read wmf")) {
            result = LeadLoadToBitmap(bitmap, writeWmf(), 32);
        } else {
            const QString tif = m_dir.filePath(QStringLiteral("locale.tif"));
            result = LeadSaveBitmap(Sample(), tif, FILE_TIF, 32, 16, nullptr);
            QFile f(tif);
            if (f.open(QIODevice::ReadOnly))
                head = f.read(4);
        }
        // The thread keeps its locale.
        const bool kept = uselocale(locale_t(nullptr)) == wanted;
        // The locale is restored and freed before any check, because a failing QVERIFY returns at
        // once and would leave the thread in the test locale.
        uselocale(before);
        freelocale(wanted);
        QVERIFY(kept);
        QCOMPARE(result, LeadSuccess);
        // A read is checked by its size, a write by the little-endian TIFF signature II* at the
        // start of the file.
        if (operation == QLatin1String("read wmf"))
            QCOMPARE(bitmap.size(), QSize(75, 38));
        else
            QVERIFY(head.startsWith("II*"));
    }

    void screenDepthDecidesAlpha_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("keepsAlpha");
        // The depth itself is passed to LeadLoadToBitmap, and only 32 keeps transparency; the
        // asked column checks what LeadScreenBitsPerPixel maps each depth to: 15, 16 and 24 give
        // 24, and 32 gives 32.
        QTest::newRow("16-bit screen asks for 24") << 16 << 24 << false;
        QTest::newRow("15-bit screen asks for 24") << 15 << 24 << false;
        QTest::newRow("24-bit screen") << 24 << 24 << false;
        QTest::newRow("32-bit screen asks for 32") << 32 << 32 << true;
    }
    void screenDepthDecidesAlpha() {
        QFETCH(int, depth);
        QFETCH(int, asked);
        QFETCH(bool, keepsAlpha);
        QCOMPARE(LeadScreenBitsPerPixel(depth), asked);
        QImage half = Sample();
        // One fully transparent pixel; after loading its alpha is 0 when alpha is kept and 255
        // when it is dropped.
        half.setPixel(3, 3, qRgba(10, 20, 30, 0));
        // Each depth gets its own file, so rows never read each other's output.
        const QString file = m_dir.filePath(QStringLiteral("alpha%1.png").arg(depth));
        QVERIFY(half.save(file));
        QImage bitmap;
        QCOMPARE(LeadLoadToBitmap(bitmap, file, depth), LeadSuccess);
        QCOMPARE(qAlpha(bitmap.pixel(3, 3)), keepsAlpha ? 0 : 255);
    }

    void errorsAreResultsNotExceptions_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("expected");
        // No file is written for the missing-file row, so only that row can give LeadFileNotFound;
        // every other row has a file that exists but cannot be decoded.
        QTest::newRow("missing file") << QByteArray() << "missing.png" << LeadFileNotFound;
        QTest::newRow("empty file") << QByteArray("") << "empty.png" << LeadFailure;
        QTest::newRow("truncated png")
            << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "cut.png" << LeadFailure;
        QTest::newRow("garbage tga") << QByteArray(7, '\xff') << "junk.tga" << LeadFailure;
        QTest::newRow("text as gif") << QByteArray("hello, world") << "text.gif" << LeadFailure;
        QTest::newRow("broken eps") << QByteArray(
                                           "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 5 5\nfoo bar\n")
                                    << "bad.eps" << LeadFailure;
        // The name starts like a format prefix and contains brackets; its content is junk, so the
        // load must fail rather than read from anything the name might select.
        QTest::newRow("file name that looks like a format prefix")
            << QByteArray("junk") << "png:x[0].png" << LeadFailure;
    }
    void errorsAreResultsNotExceptions() {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(int, expected);
        const QString file = m_dir.filePath(name);
        if (name != QLatin1String("missing.png")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // Starts with the sample so that the null check below proves a failed load clears the
        // caller's picture.
        QImage bitmap = Sample();
        QCOMPARE(LeadLoadToBitmap(bitmap, file, 32), expected);
        QVERIFY(bitmap.isNull());
    }

    void writesFormatByCode_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("magic");
        // Each row name carries the format's numeric code; the magic is the byte sequence that
        // format's file must begin with.
        QTest::newRow("BMP 6") << FILE_BMP << QByteArray("BM");
        QTest::newRow("JPEG 23") << FILE_JPEG << QByteArray("\xFF\xD8\xFF");
        QTest::newRow("PSD 76") << FILE_PSD << QByteArray("8BPS");
        QTest::newRow("TIFF 3") << FILE_TIF << QByteArray("II*");
        QTest::newRow("PCX 1") << FILE_PCX << QByteArray("\x0A");
        QTest::newRow("PNG 75") << FILE_PNG << QByteArray("\x89PNG");
        // The magic for TGA is empty, which startsWith always matches, so only the read-back
        // checks TGA.
        QTest::newRow("TGA 4") << FILE_TGA << QByteArray();
        // The unknown code 99 falls back to a bitmap, as the BM signature shows.
        QTest::newRow("unknown code writes a bitmap") << 99 << QByteArray("BM");
    }
    void writesFormatByCode() {
        QFETCH(int, code);
        QFETCH(QByteArray, magic);
        // The name says nothing about the format: only the code decides.
        const QString file = m_dir.filePath(QStringLiteral("out%1.dat").arg(code));
        QString error;
        QCOMPARE(LeadSaveBitmap(Sample(), file, code, 32, 16, &error), LeadSuccess);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Eight bytes cover the longest signature; on a mismatch the message shows them in hex.
        const QByteArray head = f.read(8);
        QVERIFY2(head.startsWith(magic), head.toHex().constData());
        // Read back under its real extension: the colours survive.
        const QString named = file.left(file.size() - 3) + LeadFormatName(code).toLower();
        QVERIFY(QFile::rename(file, named));
        QImage back;
        QCOMPARE(LeadLoadToBitmap(back, named, 32), LeadSuccess);
        QCOMPARE(back.size(), QSize(40, 30));
        // JPEG is lossy, so red may differ by 40 per channel; every other code must round-trip
        // exactly.
        QVERIFY(Near(back.pixel(5, 10), qRgb(255, 0, 0), code == FILE_JPEG ? 40 : 0));
    }

    void failedWriteIsReported() {
        // The folder does not exist, so the write cannot open its file.
        const QString file = m_dir.filePath(QStringLiteral("no/such/folder/out.bmp"));
        QVERIFY(LeadSaveBitmap(Sample(), file, FILE_BMP, 32, 0) != LeadSuccess);
        // A null QImage must fail too, and the exists check that follows shows it left no file
        // behind.
        QVERIFY(LeadSaveBitmap(QImage(), m_dir.filePath(QStringLiteral("e.bmp")), FILE_BMP, 32, 0) !=
                LeadSuccess);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("e.bmp"))));
    }

    void tleadSavesBitmapsAndCopies() {
        TLead lead;
        // A freshly made TLead holds no picture.
        QVERIFY(lead.GetEmpty());
        QCOMPARE(lead.LoadFromFile(m_png), LeadSuccess);
        QCOMPARE(lead.GetWidth(), 40);
        const QString file = m_dir.filePath(QStringLiteral("lead.png"));
        QCOMPARE(lead.SaveToFile(file), LeadSuccess);
        // The name ends in .png, yet SaveToFile writes a bitmap, so the first two bytes are BM.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(2) == "BM"); // always format code 6
        TLead copy;
        // Assign copies the picture, so changing lead's width afterwards leaves copy at 40.
        copy.Assign(&lead);
        // SetWidth changes only the width; the height stays 30.
        lead.SetWidth(20);
        QCOMPARE(lead.GetWidth(), 20);
        QCOMPARE(lead.GetHeight(), 30);
        QCOMPARE(copy.GetWidth(), 40);
        // Assigning nullptr empties the target.
        copy.Assign(nullptr);
        QVERIFY(copy.GetEmpty());
        QVERIFY(lead.LoadFromFile(m_dir.filePath(QStringLiteral("gone.png"))) != LeadSuccess);
        QCOMPARE(lead.GetWidth(), 20); // a failed load keeps the picture
    }

    void operationsChangeThePicture_data() {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        // The op number selects a case of the switch below; for each op that takes a value, one
        // row lies inside the accepted range and one just outside it, where LeadInvalidParameter
        // is expected.
        QTest::newRow("equalize") << 0 << 0 << LeadSuccess;
        QTest::newRow("grayscale") << 1 << 0 << LeadSuccess;
        QTest::newRow("intensity 300") << 2 << 300 << LeadSuccess;
        QTest::newRow("intensity 501") << 2 << 501 << LeadInvalidParameter;
        QTest::newRow("contrast -300") << 3 << -300 << LeadSuccess;
        QTest::newRow("contrast -501") << 3 << -501 << LeadInvalidParameter;
        QTest::newRow("hue 120") << 4 << 120 << LeadSuccess;
        QTest::newRow("hue 361") << 4 << 361 << LeadInvalidParameter;
        QTest::newRow("saturation -900") << 5 << -900 << LeadSuccess;
        QTest::newRow("saturation 1001") << 5 << 1001 << LeadInvalidParameter;
        QTest::newRow("average 5") << 6 << 5 << LeadSuccess;
        QTest::newRow("average 0") << 6 << 0 << LeadInvalidParameter;
        QTest::newRow("median 5") << 7 << 5 << LeadSuccess;
        QTest::newRow("median 51") << 7 << 51 << LeadInvalidParameter;
        QTest::newRow("sharpen 800") << 8 << 800 << LeadSuccess;
        QTest::newRow("sharpen 499") << 8 << 499 << LeadInvalidParameter;
    }
    void operationsChangeThePicture() {
        QFETCH(int, op);
        QFETCH(int, value);
        QFETCH(int, expected);
        QImage pic = Sample();
        if (op == 8) // sharpening shows on an edge between unsaturated colours
            for (int y = 0; y < pic.height(); ++y)
                for (int x = 0; x < pic.width(); ++x)
                    pic.setPixel(x, y, x < 20 ? qRgb(100, 100, 100) : qRgb(150, 150, 150));
        pic.setPixel(0, 5, qRgba(255, 0, 0, 100)); // alpha survives colour operations
        // QImage copies share data until written, so before keeps the original pixels while pic
        // changes.
        const QImage before = pic;
        int r = 0;
        switch (op) {
        case 0:
            r = LeadHistoEqualize(pic);
            break;
        case 1:
            r = LeadGrayScale(pic);
            break;
        case 2:
            r = LeadChangeIntensity(pic, value);
            break;
        case 3:
            r = LeadChangeContrast(pic, value);
            break;
        case 4:
            r = LeadChangeHue(pic, value);
            break;
        case 5:
            r = LeadChangeSaturation(pic, value);
            break;
        case 6:
            r = LeadAverageFilter(pic, value);
            break;
        case 7:
            r = LeadMedianFilter(pic, value);
            break;
        case 8:
            r = LeadSharpen(pic, value);
            break;
        }
        QCOMPARE(r, expected);
        QCOMPARE(pic.size(), before.size());
        // A rejected value must leave the picture unchanged, compared pixel by pixel.
        if (expected != LeadSuccess) {
            QCOMPARE(pic, before);
            return;
        }
        // Pixel 0,5 carried alpha 100, and every successful operation must keep it.
        QCOMPARE(qAlpha(pic.pixel(0, 5)), 100);
        if (op == 8) // sharpening leaves flat areas alone; the edge changes
            QVERIFY(pic.pixel(19, 10) != before.pixel(19, 10) || pic.pixel(20, 10) != before.pixel(20, 10));
        else if (op != 0)
            QVERIFY(pic != before);
        // Grayscale must turn the red pixel at 5,10 into a colour with equal red and blue.
        if (op == 1)
            QCOMPARE(qRed(pic.pixel(5, 10)), qBlue(pic.pixel(5, 10)));
    }

    void resampleTakesTheExactSize() {
        QImage pic = Sample();
        // 100 x 10 changes the 40 x 30 aspect ratio, and the result must take exactly that size.
        QCOMPARE(LeadResample(pic, 100, 10), LeadSuccess);
        QCOMPARE(pic.size(), QSize(100, 10));
        // A zero width is rejected, and an empty picture gets a result of its own,
        // LeadEmptyPicture.
        QCOMPARE(LeadResample(pic, 0, 10), LeadInvalidParameter);
        QImage empty;
        QCOMPARE(LeadResample(empty, 10, 10), LeadEmptyPicture);
    }

    void registeredExtensions() {
        int n = 0;
        const LeadExtension* e = LeadExtensions(&n);
        // The table holds 13 entries in a fixed order, with pcx first and the Photoshop entry at
        // index 4.
        QCOMPARE(n, 13);
        QCOMPARE(QString::fromLatin1(e[0].extension), QStringLiteral("pcx"));
        QCOMPARE(QString::fromLatin1(e[4].description), QStringLiteral("Photoshop image"));
        // Matching ignores case, and bmp is not among the extensions of this filter.
        QVERIFY(LeadHandlesExtension(QStringLiteral("TGA")));
        QVERIFY(!LeadHandlesExtension(QStringLiteral("bmp")));
    }
};

QTEST_GUILESS_MAIN(TestLead)
#include "tst_lead.moc"
