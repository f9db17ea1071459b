// Skin image readers and writers: PSD (raw and PackBits), ".fcc", ".fll", BMP,
// JPEG, the work-file preview and the search of a named skin through the folders.
#include "PsdBuilder.h"

#include "base/config/Bitmap.h"
#include "base/config/Config.h"
#include "skin/core/InterfaceInfo.h"
#include "skin/core/SkinImage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>

#include <zlib.h>

using namespace lino;
using namespace psdtest;

namespace {

// Pixels as 0xAARRGGBB values, row by row.
QList<quint32> pixels(const QImage& img) {
    // Rows are walked top to bottom and each row left to right, so pixel (x, y) lands at index y *
    // width + x. Comparing two lists therefore checks the pixel count and the order of every
    // value, though not the image's shape.
    QList<quint32> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            out << img.pixel(x, y);
    return out;
}

// A picture with runs, gradients and varied alpha, so that both PackBits forms occur.
QImage sampleImage(int w, int h) {
    // Each pixel comes from x and y alone, so equal sizes always give the same picture, and round
    // trips can compare against a fresh copy.
    QImage img(w, h, BitmapFormat);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Red is a fixed 200 in every other band of seven columns, giving repeat runs (for x =
            // 7..13, (x / 7) % 2 is 1). The other bands hold a gradient, giving literal runs.
            const int r = (x / 7) % 2 ? 200 : (x * 3 + y) & 0xFF;
            const int g = (y * 5) & 0xFF;
            const int b = x < w / 2 ? 17 : (x * y) & 0xFF;
            // Alpha is 0 wherever (x + y) is a multiple of 3. Otherwise it is 255 for x % 50 below
            // 25, else (x * 11) & 0xFF. For example, x = 31, y = 0 gives 31 % 50 = 31, so alpha is
            // 341 & 0xFF = 85.
            const int a = (x + y) % 3 == 0 ? 0 : (x % 50 < 25 ? 255 : (x * 11) & 0xFF);
            img.setPixel(x, y, qRgba(r, g, b, a));
        }
    }
    return img;
}

QByteArray zlibCompress(const QByteArray& data) {
    // The buffer is sized to zlib's worst case for this input, because compress writes into the
    // caller's buffer and needs room for incompressible data.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
             uLong(data.size()));
    // compress has replaced size with the number of bytes it actually wrote, so cutting to it
    // leaves exactly the stream.
    out.truncate(qsizetype(size));
    return out;
}

bool writeFile(const QString& path, const QByteArray& data) {
    // Parent folders are created first, so rows can name nested paths such as
    // Intfaces/DARK/800-600/... in an empty temporary folder. The result is true only when the
    // file opened and every byte was written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A 2 x 2 picture of one colour, encoded without PackBits, the same false flag roundTrip uses for
// its raw pass.
QByteArray smallPsd(QRgb colour) {
    QImage img(2, 2, BitmapFormat);
    img.fill(colour);
    return EncodePsd(img, false);
}

} // namespace

// QtTest test class. Each private slot runs as a test, and a slot ending in _data supplies the
// rows for the slot of the same name without the suffix.
class TestSkinImage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this after every test function. It clears the global config, program folder,
    // screen size and failure handler that skinSearch and prefetchedSkin install, so no later test
    // sees them.
    void cleanup() {
        SetConfig(nullptr);
        SetProgramDir(QString());
        SetInterfaceScreenSize(std::nullopt);
        SetSkinFailureHandler(nullptr);
    }

    // Hand-made raw files: channel count, mode, surplus channels, a large resource block.
    void psdRaw_data() {
        // Each row pairs a hand-built file with the pixels expected after decoding, as 0xAARRGGBB
        // values.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<quint32>>("expected");

        // 2 x 1 pixels; planes follow one another.
        Header h;
        h.width = 2;
        // Planes are stored one after another: red 10 11, green 20 21, blue 30 31, then alpha 40
        // FF. Pixel 0 takes the first byte of each plane, so A=40, R=10, G=20, B=30 gives
        // 0x40102030.
        QTest::newRow("4 channels, alpha from the fourth")
            << header(h) + QByteArray("\x10\x11\x20\x21\x30\x31\x40\xFF", 8)
            << QList<quint32>{0x40102030, 0xFF112131};
        // Without a fourth plane, alpha is never written and stays 0.
        h.channels = 3;
        QTest::newRow("3 channels leave alpha 0") << header(h) + QByteArray("\x10\x11\x20\x21\x30\x31", 6)
                                                  << QList<quint32>{0x00102030, 0x00112131};
        // A single plane fills only red. Green and blue stay 0, as 0x00100000 shows.
        h.channels = 1;
        QTest::newRow("1 channel fills red")
            << header(h) + QByteArray("\x10\x11", 2) << QList<quint32>{0x00100000, 0x00110000};
        // Under mode 7, two planes go to red and green. Blue and alpha stay 0.
        h.channels = 2;
        h.mode = 7;
        QTest::newRow("2 channels, multichannel")
            << header(h) + QByteArray("\x10\x11\x20\x21", 4) << QList<quint32>{0x00102000, 0x00112100};
        // The fifth plane (99 99) is present but does not reach the picture. The output equals the
        // four-channel case.
        h.channels = 5;
        h.mode = 3;
        QTest::newRow("fifth channel skipped")
            << header(h) + QByteArray("\x10\x11\x20\x21\x30\x31\x40\x41\x99\x99", 10)
            << QList<quint32>{0x40102030, 0x41112131};
        // The same five-channel header with the fifth plane absent still decodes, so planes beyond
        // the fourth are not required to be present.
        QTest::newRow("fifth channel may be missing")
            << header(h) + QByteArray("\x10\x11\x20\x21\x30\x31\x40\x41", 8)
            << QList<quint32>{0x40102030, 0x41112131};
        h.channels = 4;
        // A resource block length above 65535 must be skipped by its full length, or the planes
        // would be read from the wrong offset.
        h.resourceBlockSize = 70000;
        QTest::newRow("resource block over 65535 bytes")
            << header(h) + QByteArray("\x10\x11\x20\x21\x30\x31\x40\x41", 8)
            << QList<quint32>{0x40102030, 0x41112131};
        h.resourceBlockSize = 0;
        // Seven bytes after the last plane do not affect the result or cause an error.
        QTest::newRow("trailing bytes ignored")
            << header(h) + QByteArray("\x10\x11\x20\x21\x30\x31\x40\x41garbage", 15)
            << QList<quint32>{0x40102030, 0x41112131};
    }

    void psdRaw() {
        QFETCH(QByteArray, file);
        QFETCH(QList<quint32>, expected);
        // The bitmap starts as 5 x 5 RGB888, so the checks below prove the decoder replaces both
        // the size and the format.
        QImage bitmap(5, 5, QImage::Format_RGB888);
        const SkinReadResult read = DecodePsd(file, bitmap);
        QVERIFY2(read.ok(), qPrintable(read.text));
        QCOMPARE(bitmap.format(), BitmapFormat);
        QCOMPARE(bitmap.size(), QSize(2, 1));
        QCOMPARE(pixels(bitmap), expected);
    }

    void psdRle_data() {
        // Each row gives a PackBits file and a raw file that must decode to the same pixels.
        QTest::addColumn<QByteArray>("rle");
        QTest::addColumn<QByteArray>("raw");
        Header h;
        h.width = 2;
        // The red plane is 10 10, so it can be written as one repeat run. The other planes differ
        // byte to byte.
        const QByteArray planes("\x10\x10\x20\x21\x30\x31\x40\x41", 8);
        const QByteArray raw = header(h) + planes;
        // Compression word 1 selects PackBits. A header byte n of 0..127 copies the next n + 1
        // bytes, 0x81..0xFF repeats the next byte 257 - n times, and 0x80 does nothing.
        h.compression = 1;
        // The row table holds one big-endian 16-bit byte count per row per channel: 2, 3, 3, 3 for
        // four channels of one row. It comes before the run data.
        const QByteArray table("\0\x02\0\x03\0\x03\0\x03", 8);
        // Red as one repeat run of 2, the other rows as literal runs.
        QTest::newRow("repeat and literal runs") << header(h) + table +
                                                        QByteArray("\xFF\x10"
                                                                   "\x01\x20\x21"
                                                                   "\x01\x30\x31"
                                                                   "\x01\x40\x41",
                                                                   11)
                                                 << raw;
        // Red: a literal run of 3 into a row of 2; green ends with a repeat run of 3: surplus dropped.
        QTest::newRow("surplus bytes dropped") << header(h) + table +
                                                      QByteArray("\x02\x10\x10\x77"
                                                                 "\x00\x20\xFD\x21"
                                                                 "\x80\x01\x30\x31"
                                                                 "\x01\x40\x41",
                                                                 15)
                                               << raw;
        // The row byte counts are not trusted: rows are decoded from the stream itself.
        QTest::newRow("wrong row table") << header(h) + QByteArray("\xFF\xFF\0\0\x12\x34\0\x01", 8) +
                                                QByteArray("\xFF\x10"
                                                           "\x01\x20\x21"
                                                           "\x01\x30\x31"
                                                           "\x01\x40\x41",
                                                           11)
                                         << raw;
        // Any compression word other than 0 is PackBits only when it is 1.
        Header t;
        // A 3 x 2 picture of three channels gets a row table of 3 * 2 counts of 2 bytes each,
        // hence the 12 zero bytes, which are wrong on purpose. Traced: red FE 01 -> 01 01 01, then
        // 02 05 06 07 -> 05 06 07; green FE 02 and FE 03 -> three 02s and three 03s; blue 00 04 FF
        // 08 -> 04 08 08, then FE 09 -> 09 09 09. These are the 18 raw plane bytes below.
        t.width = 3;
        t.height = 2;
        t.channels = 3;
        t.compression = 1;
        QTest::newRow("3 x 2, three channels")
            << header(t) + QByteArray(12, '\0') +
                   QByteArray("\xFE\x01"
                              "\x02\x05\x06\x07"
                              "\xFE\x02\xFE\x03"
                              "\x00\x04\xFF\x08"
                              "\xFE\x09",
                              16)
            << header(Header{3, 3, 2}) + QByteArray("\x01\x01\x01\x05\x06\x07\x02\x02\x02\x03\x03\x03"
                                                    "\x04\x08\x08\x09\x09\x09",
                                                    18);
    }

    // The expected pixels come from decoding the raw form, so only agreement between the two
    // decoders is checked, not particular values.
    void psdRle() {
        QFETCH(QByteArray, rle);
        QFETCH(QByteArray, raw);
        QImage a, b;
        QVERIFY(DecodePsd(raw, a).ok());
        QVERIFY(DecodePsd(rle, b).ok());
        QCOMPARE(b.size(), a.size());
        QCOMPARE(pixels(b), pixels(a));
    }

    // Every row must fail with InvalidGraphic. The text column tells the format refusals apart
    // from the size and truncation messages.
    void psdErrors_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        const QString invalid = QStringLiteral("Invalid PSD format");
        const QString truncated = QStringLiteral("PSD image data is truncated");
        const QByteArray pixel("\x01\x02\x03\x04", 4);
        Header h;
        h.signature = "8BPX";
        QTest::newRow("signature") << header(h) + pixel << invalid;
        h = {};
        h.version = 2;
        QTest::newRow("version 2") << header(h) + pixel << invalid;
        h = {};
        // Eight bytes are supplied so the data is not short for one pixel at 16 bits. The refusal
        // then comes from the depth.
        h.depth = 16;
        QTest::newRow("16 bits") << header(h) + pixel + pixel << invalid;
        h = {};
        h.mode = 1;
        QTest::newRow("greyscale mode") << header(h) + pixel << invalid;
        h = {};
        h.channels = 0;
        QTest::newRow("no channels") << header(h) << invalid;
        h = {};
        h.compression = 2;
        QTest::newRow("zip compression") << header(h) + pixel << invalid;
        // Both an empty file and a 6-byte header end before the header does. They give the format
        // message, not the truncation message.
        QTest::newRow("empty file") << QByteArray() << invalid;
        QTest::newRow("short header") << QByteArray("8BPS\0\x01", 6) << invalid;
        h = {};
        h.width = 0;
        // A zero side is refused with the size in the text, "0 x 1", rather than producing an
        // empty picture.
        QTest::newRow("zero width") << header(h) << QStringLiteral("PSD image size 0 x 1 is not supported");
        h = {};
        // 16385 is refused, but 16384 x 16384 below gets past the size check and fails only for
        // missing data. So the limit is 16384 inclusive on each side.
        h.width = 16385;
        QTest::newRow("too wide") << header(h) << QStringLiteral("PSD image size 16385 x 1 is not supported");
        h = {};
        h.width = 16384;
        h.height = 16384;
        QTest::newRow("huge size, tiny data") << header(h) + pixel << truncated;
        h = {};
        QTest::newRow("raw data short") << header(h) + QByteArray("\x01\x02\x03", 3) << truncated;
        // The file is cut after its first 34 bytes and a length of 0x7FFFFFFF is appended, so a
        // block claims to run far past the end of the file.
        QTest::newRow("block length beyond the end")
            << header(h).left(34) + QByteArray("\x7F\xFF\xFF\xFF", 4) << truncated;
        // Dropping the last two bytes removes the compression word, so the header ends just before
        // it.
        QTest::newRow("no compression word") << header(h).chopped(2) << truncated;
        h.compression = 1;
        h.width = 2;
        const QByteArray table("\0\x02\0\x02\0\x02\0\x02", 8);
        // The last header 01 asks for two literal bytes but only 40 follows.
        QTest::newRow("rle stream ends inside a literal")
            << header(h) + table + QByteArray("\xFF\x10\xFF\x20\xFF\x30\x01\x40", 8) << truncated;
        // 0x80 headers produce no bytes, so rows never fill. This must end as truncation once the
        // stream runs out, not as an endless loop.
        QTest::newRow("rle stream of no-op headers")
            << header(h) + table + QByteArray(8, '\x80') << truncated;
        // Only two bytes follow the header, fewer than the 8-byte row table needs.
        QTest::newRow("rle table missing") << header(h) + QByteArray("\xFF\x10", 2) << truncated;
    }

    void psdErrors() {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        // The bitmap is filled with a known value and copied. The final compare proves a failed
        // decode leaves the caller's picture untouched.
        QImage bitmap(3, 3, BitmapFormat);
        bitmap.fill(0x12345678);
        const QImage before = bitmap;
        const SkinReadResult read = DecodePsd(file, bitmap);
        QCOMPARE(read.error, SkinReadResult::Error::InvalidGraphic);
        QCOMPARE(read.text, message);
        QCOMPARE(bitmap, before);
    }

    // What the writers produce reads back exactly (".fll": colour through JPEG).
    void roundTrip_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1 x 1") << QSize(1, 1);
        QTest::newRow("2 x 3") << QSize(2, 3);
        // A PackBits run covers at most 128 bytes, so a 129-byte row must be split into two runs.
        QTest::newRow("129 wide, across a run limit") << QSize(129, 4);
        QTest::newRow("300 x 40") << QSize(300, 40);
    }

    void roundTrip() {
        QFETCH(QSize, size);
        const QImage src = sampleImage(size.width(), size.height());
        QTemporaryDir dir;
        // Both encodings are checked twice: in memory through EncodePsd/DecodePsd, and through a
        // file with SavePsdBitmap/LoadPsdBitmap.
        for (bool rle : {false, true}) {
            QImage back;
            QVERIFY(DecodePsd(EncodePsd(src, rle), back).ok());
            QCOMPARE(pixels(back), pixels(src));
            const QString path = dir.filePath(rle ? "rle.psd" : "raw.psd");
            QVERIFY(SavePsdBitmap(src, path, rle));
            QImage loaded;
            QVERIFY(LoadPsdBitmap(loaded, path).ok());
            QCOMPARE(pixels(loaded), pixels(src));
        }

        QString error;
        // LoadPsdBitmap also reads the packed ".fcc" form, and the pixels must come back exact,
        // alpha included.
        QVERIFY2(SaveFcc(src, dir.filePath("a.fcc"), &error), qPrintable(error));
        QImage fcc;
        QVERIFY(LoadPsdBitmap(fcc, dir.filePath("a.fcc")).ok());
        QCOMPARE(pixels(fcc), pixels(src));

        QVERIFY2(SaveFll(src, dir.filePath("a.fll"), &error, 100), qPrintable(error));
        QImage fll;
        QVERIFY(LoadPsdBitmap(fll, dir.filePath("a.fll")).ok());
        QCOMPARE(fll.size(), src.size());
        QCOMPARE(fll.format(), BitmapFormat);
        // worst keeps the largest difference in any colour channel over all pixels. Alpha is
        // compared exactly, since only colour passes through JPEG.
        int worst = 0;
        for (int y = 0; y < src.height(); ++y) {
            for (int x = 0; x < src.width(); ++x) {
                const QRgb a = src.pixel(x, y), b = fll.pixel(x, y);
                QCOMPARE(qAlpha(b), qAlpha(a));
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        }
        // Colour goes through JPEG (4:2:0 subsampling): close, not exact.
        QVERIFY2(worst < 160, qPrintable(QString::number(worst)));
    }

    // A flat colour survives JPEG within 2 per channel, and the alpha of 128 comes back unchanged
    // in every pixel. EncodeFll and LoadFllBitmap are used in memory, with no file involved.
    void fllColourOfFlatPicture() {
        QImage src(40, 30, BitmapFormat);
        src.fill(qRgba(200, 100, 50, 128));
        QImage fll;
        QVERIFY(LoadFllBitmap(EncodeFll(src, 95), fll));
        for (const quint32 p : pixels(fll)) {
            QCOMPARE(qAlpha(p), 128);
            QVERIFY(std::abs(qRed(p) - 200) <= 2 && std::abs(qGreen(p) - 100) <= 2 &&
                    std::abs(qBlue(p) - 50) <= 2);
        }
    }

    // Writers return false and fill the error text on an empty picture. SaveFcc does not create
    // missing folders, unlike writeFile, and reports "Cannot write file".
    void writersRefuseEmptyPicture() {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!SavePsdBitmap(QImage(), dir.filePath("x.psd"), false, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!SaveFll(QImage(), dir.filePath("x.fll"), &error));
        QVERIFY(!SaveFcc(QImage(4, 4, BitmapFormat), dir.filePath("no/such/folder/x.fcc"), &error));
        QVERIFY(error.contains(QStringLiteral("Cannot write file")));
    }

    void fllBroken_data() {
        // Content layout as built by the lambda: a 4-byte JPEG length, a 4-byte alpha length, the
        // JPEG bytes, then one alpha byte per pixel.
        QTest::addColumn<QByteArray>("content"); // inflated content; compressed by the test
        QTest::addColumn<bool>("decoded");       // a picture comes out (alpha partly filled)
        QImage img(4, 2, BitmapFormat);
        img.fill(qRgba(10, 20, 30, 255));
        const QByteArray jpeg = EncodeJpeg(img, 90);
        auto content = [&](quint32 j, quint32 a, const QByteArray& rest) {
            QByteArray c;
            // Each length is written least significant byte first.
            c.append(char(j & 0xFF))
                .append(char((j >> 8) & 0xFF))
                .append(char((j >> 16) & 0xFF))
                .append(char(j >> 24));
            c.append(char(a & 0xFF))
                .append(char((a >> 8) & 0xFF))
                .append(char((a >> 16) & 0xFF))
                .append(char(a >> 24));
            return c + rest;
        };
        // Two bytes cannot hold even the first length field.
        QTest::newRow("header only") << QByteArray("\x01\x02", 2) << false;
        // The declared JPEG length is 100 bytes more than the JPEG, so it runs past the data.
        QTest::newRow("jpeg length beyond the data")
            << content(quint32(jpeg.size()) + 100, 8, jpeg + QByteArray(8, '\x7F')) << false;
        // Twenty bytes of 'J' are not a JPEG. Nothing is decoded and the bitmap keeps its old
        // size.
        QTest::newRow("jpeg corrupt") << content(20, 8, QByteArray(20, 'J') + QByteArray(8, '\x7F')) << false;
        // Alpha length 8 matches the 4 x 2 pixels, but only 3 bytes follow. The colour still
        // decodes, and pixels past the third get alpha 0.
        QTest::newRow("alpha plane short")
            << content(quint32(jpeg.size()), 8, jpeg + QByteArray(3, '\x7F')) << true;
        // A length of 0xFFFFFFFF with 5 bytes present behaves like a short plane rather than
        // failing outright.
        QTest::newRow("alpha length lies")
            << content(quint32(jpeg.size()), 0xFFFFFFFF, jpeg + QByteArray(5, '\x7F')) << true;
    }

    void fllBroken() {
        QFETCH(QByteArray, content);
        QFETCH(bool, decoded);
        QImage bitmap(1, 1, BitmapFormat);
        bitmap.fill(0xFF00FF00);
        // Every row returns false. "decoded" only tells whether the bitmap was replaced anyway.
        // The content is compressed first because the rows hold the inflated form.
        QVERIFY(!LoadFllBitmap(zlibCompress(content), bitmap));
        if (decoded) {
            QCOMPARE(bitmap.size(), QSize(4, 2));
            QCOMPARE(qAlpha(bitmap.pixel(0, 0)), 0x7F);
            // Pixel (3, 1) is index 7 in row order, beyond the 3 or 5 alpha bytes present, so its
            // alpha is 0.
            QCOMPARE(qAlpha(bitmap.pixel(3, 1)), 0); // beyond the plane's end
        } else {
            QCOMPARE(bitmap.size(), QSize(1, 1));
        }
    }

    void inflate() {
        const QByteArray text(10000, 'q');
        const QByteArray packed = zlibCompress(text);
        // The result is an optional: a full stream gives the bytes back, and any failure gives no
        // value.
        QCOMPARE(InflateToStream(packed).value_or(QByteArray()), text);
        QVERIFY(!InflateToStream(packed.left(packed.size() / 2)));
        QVERIFY(!InflateToStream(QByteArray("not zlib at all")));
        QVERIFY(!InflateToStream(QByteArray()));
        // The second argument caps the output. 10000 bytes against a cap of 9999 is refused rather
        // than cut short.
        QVERIFY(!InflateToStream(packed, 9999)); // over the limit
        // Bytes after the end of the zlib stream are ignored.
        QCOMPARE(InflateToStream(packed + "trailing").value_or(QByteArray()), text);
    }

    // A file that does not inflate is an error, so the search moves on.
    void fccNotInflating() {
        QTemporaryDir dir;
        // A ".fcc" that is not zlib gives InvalidGraphic, not ReadError. This is the error kind
        // the search treats as a bad file.
        QVERIFY(writeFile(dir.filePath("bad.fcc"), "this is no zlib stream"));
        QImage bitmap;
        QCOMPARE(LoadPsdBitmap(bitmap, dir.filePath("bad.fcc")).error, SkinReadResult::Error::InvalidGraphic);
        // A ".fll" that inflates to one byte is shorter than its 8-byte header and fails the same
        // way.
        QVERIFY(writeFile(dir.filePath("bad.fll"), zlibCompress("\x01")));
        QCOMPARE(LoadPsdBitmap(bitmap, dir.filePath("bad.fll")).error, SkinReadResult::Error::InvalidGraphic);
    }

    void missingFileTriesOtherExtensions_data() {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("found");
        // The colour tells which writer made the file read: ".fcc" is blue, ".fll" red, and
        // anything else a green PSD.
        QTest::addColumn<quint32>("colour");
        QTest::newRow("psd asked, fcc present")
            << QStringList{"FormMain.fcc"} << "FormMain.psd" << true << 0xFF0000FFu;
        // A.bmp is asked for with A.fcc and A.psd present, and green comes back, so ".psd" is
        // tried before ".fcc".
        QTest::newRow("psd before fcc") << QStringList{"A.fcc", "A.psd"} << "A.bmp" << true << 0xFF00FF00u;
        // A name with no extension still finds B.fll.
        QTest::newRow("fll last") << QStringList{"B.fll"} << "B" << true << 0xFFFF0000u;
        QTest::newRow("case differs") << QStringList{"c.PSD"} << "C.psd" << true << 0xFF00FF00u;
        // With no file under any extension, the result is ReadError.
        QTest::newRow("nothing") << QStringList{} << "D.psd" << false << 0u;
    }

    void missingFileTriesOtherExtensions() {
        QFETCH(QStringList, present);
        QFETCH(QString, asked);
        QFETCH(bool, found);
        QFETCH(quint32, colour);
        QTemporaryDir dir;
        QImage blue(2, 2, BitmapFormat), red(2, 2, BitmapFormat);
        blue.fill(0xFF0000FFu);
        red.fill(0xFFFF0000u);
        for (const QString& name : present) {
            const QString path = dir.filePath(name);
            if (name.endsWith(".fcc"))
                QVERIFY(SaveFcc(blue, path));
            else if (name.endsWith(".fll"))
                QVERIFY(SaveFll(red, path, nullptr, 100));
            else
                QVERIFY(writeFile(path, smallPsd(0xFF00FF00u)));
        }
        QImage bitmap;
        if (!found) {
            QCOMPARE(LoadPsdBitmap(bitmap, dir.filePath(asked)).error, SkinReadResult::Error::ReadError);
            return;
        }
        const SkinReadResult read = LoadPsdBitmap(bitmap, dir.filePath(asked));
        QVERIFY2(read.ok(), qPrintable(read.text));
        QCOMPARE(bitmap.size(), QSize(2, 2));
        const QRgb p = bitmap.pixel(1, 1);
        // The tolerance of 4 allows for the JPEG inside ".fll". The other forms match exactly.
        QVERIFY2(std::abs(qRed(p) - qRed(colour)) < 4 && std::abs(qGreen(p) - qGreen(colour)) < 4 &&
                     std::abs(qBlue(p) - qBlue(colour)) < 4,
                 qPrintable(QString::number(p, 16)));
    }

    // The skin readers' JPEG decoding: a 32-bit bitmap, sides up to MaxSkinDimension;
    // the text form is decoded with CR LF appended. (The codec itself: tests/jpeg.)
    void jpeg() {
        QImage img(16, 8, BitmapFormat);
        img.fill(qRgb(0, 128, 255));
        const QByteArray jpeg = EncodeJpeg(img, 90);
        // FF D8 is the JPEG start-of-image marker.
        QVERIFY(jpeg.startsWith("\xFF\xD8"));
        // The result must be BitmapFormat, with alpha 255 at the sampled pixel.
        QImage back = LoadJpegFromText(jpeg);
        QCOMPARE(back.size(), img.size());
        QCOMPARE(back.format(), BitmapFormat);
        QCOMPARE(qAlpha(back.pixel(3, 3)), 255);
        QVERIFY(std::abs(qBlue(back.pixel(3, 3)) - 255) < 4);
        QVERIFY(LoadJpegFromText("not a jpeg").isNull());
        QVERIFY(LoadJpegFromText(QByteArray()).isNull());

        // The frame header claims a width one beyond the skin limit (height 1): refused
        // for a skin, while a photograph of that size would be read.
        QByteArray wide = jpeg;
        // FF C0 starts a baseline frame header. After the marker come a 2-byte length and a
        // precision byte, then the height and the width, each as a big-endian 16-bit value.
        const qsizetype sof = wide.indexOf("\xFF\xC0");
        QVERIFY(sof > 0);
        const int width = MaxSkinDimension + 1;
        // Height becomes 1 and width becomes MaxSkinDimension + 1.
        wide[sof + 5] = 0;
        wide[sof + 6] = 1;
        wide[sof + 7] = char(width >> 8);
        wide[sof + 8] = char(width & 0xFF);
        QString error;
        // With SkinJpegOptions the decode yields a null image and an error naming the size "16385
        // x 1". Without them the same bytes give a picture of that width.
        QVERIFY(DecodeJpeg(wide, &error, SkinJpegOptions).isNull());
        QVERIFY2(error.contains(QStringLiteral("16385 x 1")), qPrintable(error));
        QCOMPARE(DecodeJpeg(wide).size(), QSize(width, 1));
    }

    void windowsBitmap() {
        QTemporaryDir dir;
        QImage src(3, 2, QImage::Format_RGB32);
        src.fill(qRgb(1, 2, 3));
        QVERIFY(src.save(dir.filePath("pic.bmp"), "BMP"));
        QImage bitmap;
        // Delivered files match without regard to case.
        QVERIFY(LoadWindowsBitmap(bitmap, dir.filePath("PIC.BMP")).ok());
        QCOMPARE(bitmap.format(), BitmapFormat);
        QCOMPARE(bitmap.pixel(2, 1), qRgb(1, 2, 3));
        // A PSD under an upper-case extension is read as a bitmap and fails.
        QVERIFY(writeFile(dir.filePath("skin.PSD"), smallPsd(0xFF00FF00u)));
        // LoadSkinFile chooses the reader by extension with case counting, so ".PSD" goes to the
        // bitmap reader. It fails as InvalidGraphic and gives no path.
        const SkinFileResult asBitmap = LoadSkinFile(bitmap, dir.filePath("skin.PSD"), false);
        QCOMPARE(asBitmap.error, SkinReadResult::Error::InvalidGraphic);
        QVERIFY(asBitmap.path.isEmpty());
        // A missing file is ReadError, while unreadable content is InvalidGraphic.
        QCOMPARE(LoadWindowsBitmap(bitmap, dir.filePath("none.bmp")).error, SkinReadResult::Error::ReadError);
        // The failures left the bitmap read first as it was.
        QCOMPARE(bitmap.pixel(2, 1), qRgb(1, 2, 3));
    }

    void workFilePreview() {
        QTemporaryDir dir;
        QImage img(24, 16, BitmapFormat);
        img.fill(qRgb(250, 10, 10));
        const QByteArray jpeg = EncodeJpeg(img, 70);
        // Builds an OLE compound file holding one stream with the given name and data.
        auto makeWork = [](const QString& path, const char* stream, const QByteArray& data) {
            GError* err = nullptr;
            GsfOutput* sink = gsf_output_stdio_new(QFile::encodeName(path).constData(), &err);
            QVERIFY(sink);
            GsfOutfile* storage = gsf_outfile_msole_new(sink);
            // FALSE asks for a data stream rather than a storage folder.
            GsfOutput* child = gsf_outfile_new_child(storage, stream, FALSE);
            gsf_output_write(child, size_t(data.size()), reinterpret_cast<const guint8*>(data.constData()));
            // The child is closed before the storage, so its data is in place when the storage
            // writes its directory. The references are released after each close.
            gsf_output_close(child);
            g_object_unref(child);
            gsf_output_close(GSF_OUTPUT(storage));
            g_object_unref(storage);
            g_object_unref(sink);
        };
        makeWork(dir.filePath("w.lsw"), "preview.jpg", jpeg);
        const SkinPictureResult read = LoadWorkFilePreview(dir.filePath("w.lsw"));
        QVERIFY2(read.ok(), qPrintable(read.text));
        const QImage& preview = read.picture;
        QCOMPARE(preview.size(), img.size());
        // Even at JPEG setting 70, a red of 250 stays above 200.
        QVERIFY(qRed(preview.pixel(5, 5)) > 200);
        // Stream names compare without regard to case.
        makeWork(dir.filePath("capitals.lsw"), "PREVIEW.JPG", jpeg);
        QCOMPARE(LoadWorkFilePreview(dir.filePath("capitals.lsw")).picture.size(), img.size());

        makeWork(dir.filePath("nopreview.lsw"), "ListFile.txt", "text");
        makeWork(dir.filePath("badjpeg.lsw"), "preview.jpg", "nonsense");
        QVERIFY(writeFile(dir.filePath("plain.lsw"), jpeg));
        // Each case gives ReadError and a null picture: no preview stream, a preview that is not
        // JPEG, a bare JPEG outside a compound file, and no file at all.
        for (const char* name : {"nopreview.lsw", "badjpeg.lsw", "plain.lsw", "missing.lsw"}) {
            const SkinPictureResult failed = LoadWorkFilePreview(dir.filePath(name));
            QCOMPARE(failed.error, SkinReadResult::Error::ReadError);
            QVERIFY(failed.picture.isNull());
        }
    }

    // The search: chosen interface by level, then the DEFAULT interface's default file.
    void skinSearch_data() {
        // An empty description means no INTFACE.TXT is written.
        QTest::addColumn<QString>("description"); // INTFACE.TXT of DARK at 800-600 (empty: none)
        QTest::addColumn<QStringList>("files");   // "path=colour" under Intfaces/
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("loadedFrom"); // empty: not loaded

        // With the screen set to 1280 x 1024 below, the folders 800-600, 1024-768 and 1280-1024
        // are levels 1, 2 and 3, and the highest level is tried first.
        const QString key = "FormMain.Skin = 'Main skin.psd';\n";
        QTest::newRow("value found at level 1 from a level 3 screen")
            << key << QStringList{"DARK/800-600/Main skin.psd", "DEFAULT/1280-1024/FormMain.psd"} << true
            << "DARK/800-600/Main skin.psd";
        QTest::newRow("higher level first")
            << key << QStringList{"DARK/800-600/Main skin.psd", "DARK/1024-768/Main skin.psd"} << true
            << "DARK/1024-768/Main skin.psd";
        // The level-3 file is corrupt PSD, so the search continues down to 800-600 and reports
        // nothing.
        QTest::newRow("corrupt file moves to the next level")
            << key << QStringList{"DARK/800-600/Main skin.psd", "DARK/1280-1024/Main skin.psd=corrupt"}
            << true << "DARK/800-600/Main skin.psd";
        // The named file exists nowhere. FormMain.psd is taken from DEFAULT, while
        // DARK/1280-1024/FormMain.psd is passed over.
        QTest::newRow("value missing everywhere, default from DEFAULT")
            << key << QStringList{"DEFAULT/1024-768/FormMain.psd", "DARK/1280-1024/FormMain.psd"} << true
            << "DEFAULT/1024-768/FormMain.psd";
        QTest::newRow("not required: no default")
            << key << QStringList{"DEFAULT/800-600/FormMain.psd"} << false << "";
        // When required, the default file is looked for only under DEFAULT. A copy in DARK is not
        // loaded, and the failure is reported.
        QTest::newRow("default only in the chosen interface is not used")
            << key << QStringList{"DARK/800-600/FormMain.psd"} << true << "";
        // Main.PSD holds PSD bytes but is read as a bitmap and fails, so the default from DEFAULT
        // is loaded instead.
        QTest::newRow("upper-case extension is read as bitmap and falls back")
            << "FormMain.Skin = Main.PSD;\n"
            << QStringList{"DARK/800-600/Main.PSD", "DEFAULT/800-600/FormMain.psd"} << true
            << "DEFAULT/800-600/FormMain.psd";
        QTest::newRow("bitmap skin") << "FormMain.Skin = Main.bmp;\n"
                                     << QStringList{"DARK/800-600/Main.bmp=bmp"} << false
                                     << "DARK/800-600/Main.bmp";
        QTest::newRow("packed skin by its own name")
            << "FormMain.Skin = Main.fcc;\n"
            << QStringList{"DARK/800-600/Main.fcc"} << true << "DARK/800-600/Main.fcc";
        QTest::newRow("default psd found as fcc")
            << "" << QStringList{"DEFAULT/800-600/FormMain.fcc"} << true << "DEFAULT/800-600/FormMain.fcc";
        QTest::newRow("default found without regard to case")
            << "" << QStringList{"default/800-600/formmain.psd"} << true << "default/800-600/formmain.psd";
        // A line that does not parse drops the whole description. Only the default is found, even
        // though "Main skin.psd" exists.
        QTest::newRow("syntax error: defaults only")
            << key + "Left 3\n"
            << QStringList{"DARK/800-600/Main skin.psd", "DEFAULT/800-600/FormMain.psd"} << true
            << "DEFAULT/800-600/FormMain.psd";
        // A backslash in the value separates folders, so 'Parts\Main.psd' is found in Parts/.
        QTest::newRow("backslash between folders")
            << "FormMain.Skin = 'Parts\\Main.psd';\n"
            << QStringList{"DARK/800-600/Parts/Main.psd"} << true << "DARK/800-600/Parts/Main.psd";
        QTest::newRow("nothing anywhere") << key << QStringList{} << true << "";
    }

    void skinSearch() {
        QFETCH(QString, description);
        QFETCH(QStringList, files);
        QFETCH(bool, required);
        QFETCH(QString, loadedFrom);
        QTemporaryDir dir;
        const QString root = dir.path() + u'/';
        // One interface, Dark, so the chosen interface's folder is DARK.
        QVERIFY(writeFile(root + "Linoscope.ini", "[INTERFACES]\nInterface1=Dark;The dark one;1;\n"));
        if (!description.isEmpty())
            QVERIFY(writeFile(root + "Intfaces/DARK/800-600/INTFACE.TXT", description.toUtf8()));
        // Each file gets its own colour so the test can tell which was read.
        QHash<QString, QRgb> colours;
        int n = 0;
        for (const QString& entry : files) {
            const QString name = entry.section(u'=', 0, 0);
            const QString kind = entry.section(u'=', 1);
            // The red channel is 10 times the file's position: the first file is 10, the second
            // 20. The pixel read identifies which file was loaded.
            const QRgb colour = qRgba(10 * ++n, 0, 0, 255);
            colours[name] = colour;
            QImage img(3, 3, BitmapFormat);
            img.fill(colour);
            const QString path = root + "Intfaces/" + name;
            QDir().mkpath(QFileInfo(path).absolutePath());
            // "corrupt" writes a bad PSD, and "bmp" writes a Windows bitmap. Otherwise ".PSD" gets
            // raw PSD bytes, ".fcc" gets SaveFcc, and everything else gets a PackBits PSD.
            if (kind == "corrupt")
                QVERIFY(writeFile(path, "8BPS garbage"));
            else if (kind == "bmp")
                QVERIFY(img.save(path, "BMP"));
            else if (name.endsWith(".PSD"))
                QVERIFY(writeFile(path, EncodePsd(img, false)));
            else if (name.endsWith(".fcc"))
                QVERIFY(SaveFcc(img, path));
            else
                QVERIFY(SavePsdBitmap(img, path, true));
        }
        // The program folder, ini file and screen size are all set before InitInterfaceInfo is
        // called.
        SetProgramDir(root);
        SetConfig(std::make_unique<IniFile>(root + "Linoscope.ini"));
        SetInterfaceScreenSize(QSize(1280, 1024));
        InitInterfaceInfo();
        QStringList reported;
        // The handler collects every failure message so the test can check exactly which were
        // raised.
        SetSkinFailureHandler([&reported](const QString& m) { reported << m; });

        QImage bitmap(1, 1, BitmapFormat);
        bitmap.fill(0xFF123456);
        // Arguments are the description key, the default file name and whether the skin is
        // required.
        const SkinLoadResult r = LoadSkinBitmap(bitmap, "FormMain.Skin", "FormMain.psd", required);
        QCOMPARE(r.loaded, !loadedFrom.isEmpty());
        if (r.loaded) {
            // The path is checked with the case of the file on disk, as the "without regard to
            // case" row shows.
            QCOMPARE(r.path, root + "Intfaces/" + loadedFrom);
            QCOMPARE(bitmap.size(), QSize(3, 3));
            QCOMPARE(bitmap.pixel(1, 1), colours.value(loadedFrom));
            QVERIFY(reported.isEmpty());
            QVERIFY(r.message.isEmpty());
        } else {
            // On failure the caller's 1 x 1 bitmap is kept. A message naming the default file is
            // raised, and returned, only when required.
            QCOMPARE(bitmap.size(), QSize(1, 1)); // keeps what it held
            const QStringList expected =
                required ? QStringList{"Cannot load bitmap from file FormMain.psd"} : QStringList{};
            QCOMPARE(reported, expected);
            QCOMPARE(r.message, expected.value(0));
        }
    }

    // A prefetched skin is the file as it is when it is read: the picture decoded ahead
    // when the file is unchanged, the file itself when it changed or did not decode.
    void prefetchedSkin() {
        QTemporaryDir dir;
        const QString root = dir.path() + u'/';
        QVERIFY(writeFile(root + "Linoscope.ini", "[INTERFACES]\nInterface1=Dark;The dark one;1;\n"));
        QVERIFY(writeFile(root + "Intfaces/DARK/800-600/INTFACE.TXT", "FormMain.Skin = Main.fcc;\n"));
        const QString path = root + "Intfaces/DARK/800-600/Main.fcc";
        // Rewrites the one ".fcc" skin with a flat picture of the given size and colour.
        auto save = [&path](QSize size, QRgb colour) {
            QImage img(size, BitmapFormat);
            img.fill(colour);
            return SaveFcc(img, path);
        };
        QVERIFY(save(QSize(3, 3), 0xFF102030));
        SetProgramDir(root);
        SetConfig(std::make_unique<IniFile>(root + "Linoscope.ini"));
        SetInterfaceScreenSize(QSize(800, 600));
        InitInterfaceInfo();
        QStringList reported;
        SetSkinFailureHandler([&reported](const QString& m) { reported << m; });

        // The prefetch is made before LoadSkinBitmap, and the load returns the file's picture and
        // path as they are.
        PrefetchSkinBitmap("FormMain.Skin", "FormMain.psd");
        QImage bitmap;
        SkinLoadResult r = LoadSkinBitmap(bitmap, "FormMain.Skin", "FormMain.psd", true);
        QVERIFY(r.loaded);
        QCOMPARE(r.path, path);
        QCOMPARE(bitmap.size(), QSize(3, 3));
        QCOMPARE(bitmap.pixel(1, 1), QRgb(0xFF102030));

        // Changed after the prefetch: the new file is read.
        PrefetchSkinBitmap("FormMain.Skin", "FormMain.psd");
        QVERIFY(save(QSize(4, 2), 0xFF405060));
        r = LoadSkinBitmap(bitmap, "FormMain.Skin", "FormMain.psd", true);
        QVERIFY(r.loaded);
        QCOMPARE(bitmap.size(), QSize(4, 2));
        QCOMPARE(bitmap.pixel(1, 1), QRgb(0xFF405060));

        // A file that does not decode fails as without the prefetch.
        QVERIFY(writeFile(path, "8BPS garbage"));
        PrefetchSkinBitmap("FormMain.Skin", "FormMain.psd");
        r = LoadSkinBitmap(bitmap, "FormMain.Skin", "FormMain.psd", true);
        QVERIFY(!r.loaded);
        QCOMPARE(bitmap.size(), QSize(4, 2));
        QCOMPARE(reported, QStringList{"Cannot load bitmap from file FormMain.psd"});

        // A dropped prefetch is not taken, even for a file of the same size and time.
        QVERIFY(save(QSize(2, 2), 0xFF708090));
        PrefetchSkinBitmap("FormMain.Skin", "FormMain.psd");
        DropPrefetchedSkins();
        const QDateTime stamp = QFileInfo(path).lastModified();
        const qint64 size = QFileInfo(path).size();
        QVERIFY(save(QSize(2, 2), 0xFF0A0B0C));
        {
            // The file is opened for writing so its time can be set. The block closes it before
            // QFileInfo reads the stamp.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        QCOMPARE(QFileInfo(path).size(), size);
        QCOMPARE(QFileInfo(path).lastModified(), stamp);
        r = LoadSkinBitmap(bitmap, "FormMain.Skin", "FormMain.psd", true);
        QVERIFY(r.loaded);
        // The new colour proves the dropped prefetch was not used.
        QCOMPARE(bitmap.pixel(1, 1), QRgb(0xFF0A0B0C));
    }

    void knownSkinKeysHaveDefaults() {
        // Every known key has a non-empty name and a default file ending in ".psd".
        for (const SkinKey& k : KnownSkinKeys()) {
            QVERIFY(QByteArray(k.defaultFile).endsWith(".psd"));
            QVERIFY(qstrlen(k.key) > 0);
        }
    }
};

// Runs the tests under a QCoreApplication, with no GUI. The moc include supplies the code for the
// Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TestSkinImage)
#include "tst_skinimage.moc"
