// The JPEG codec: round trips at a quality, files written whole or not at all, errors
// on corrupt data, truncated pictures, absurd sizes and scan counts, CMYK colours.

#include "base/jpeg/Jpeg.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

using namespace lino;

namespace {

// A picture with detail everywhere (a smooth pattern), so that the quality shows.
QImage pattern(int w, int h) {
    // Each channel is 128 ± 100 times a sine or cosine, so it stays within 28..228 and never
    // clips.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y,
                         qRgb(int(128 + 100 * std::sin(x / 5.0)), int(128 + 100 * std::cos(y / 7.0)),
                              int(128 + 100 * std::sin((x + y) / 9.0))));
    return img;
}

// Mean absolute difference over the three colours.
double meanError(const QImage& a, const QImage& b) {
    // Channel differences are summed and divided by three times the pixel count, giving the error
    // per channel per pixel: on a 2×1 picture with one pixel off by 3 in each channel, that is 9 /
    // 6 = 1.5. The loop covers the size of a, so b must be at least as large.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// Each of the three colours must lie within the tolerance, bounds included; alpha is not compared.
bool near(QRgb p, int r, int g, int b, int tolerance = 4) {
    return std::abs(qRed(p) - r) <= tolerance && std::abs(qGreen(p) - g) <= tolerance &&
           std::abs(qBlue(p) - b) <= tolerance;
}

QString describe(QRgb p) {
    return QStringLiteral("%1,%2,%3,%4").arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p)).arg(qAlpha(p));
}

// Rewrites the size in the baseline frame header (SOF0).
QByteArray withSize(QByteArray data, int width, int height) {
    // In SOF0, the marker is followed by a two-byte length and a one-byte precision, then the
    // height and the width as big-endian pairs at offsets 5–6 and 7–8. For 20000 = 0x4E20 the
    // bytes are 0x4E, 0x20. Without a baseline header, an empty array is returned.
    const qsizetype sof = data.indexOf("\xFF\xC0");
    if (sof < 0)
        return {};
    data[sof + 5] = char(height >> 8);
    data[sof + 6] = char(height & 0xFF);
    data[sof + 7] = char(width >> 8);
    data[sof + 8] = char(width & 0xFF);
    return data;
}

// Compresses with libjpeg directly: `components` bytes per pixel in `space`, written
// through `setup` (called after jpeg_set_defaults).
template <typename Setup>
QByteArray compress(int w, int h, int components, J_COLOR_SPACE space,
                    const std::vector<unsigned char>& pixels, Setup setup) {
    // jpeg_mem_dest lets libjpeg allocate the output buffer and sets size when compression
    // finishes. The bytes are copied into out before the buffer is freed. Because setup runs after
    // jpeg_set_defaults, its scan script, quality or marker settings are not overwritten.
    jpeg_compress_struct c{};
    jpeg_error_mgr e{};
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    setup(c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // Row n starts n × w × components bytes into pixels, so pixels must hold at least h × w ×
        // components bytes.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(c.next_scanline) * size_t(w * components));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

// A progressive greyscale file of 1 + 11 × acCoefficients scans: the DC scan, then each
// of the first AC coefficients alone, first at bit 10 and refined bit by bit to bit 0.
QByteArray progressiveGrey(int acCoefficients, unsigned char grey) {
    // Each jpeg_scan_info here is {component count, component indices, Ss, Se, Ah, Al}. The DC
    // scan comes first; then each coefficient k gets one first scan at Al = 10 and ten refinements
    // from Ah = 10/Al = 9 down to Ah = 1/Al = 0, which is 11 scans per coefficient. So 45
    // coefficients give 1 + 495 = 496 scans, and 46 give 507.
    const int w = 32, h = 32;
    const std::vector<unsigned char> pixels(size_t(w * h), grey);
    std::vector<jpeg_scan_info> scans;
    scans.push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});
    for (int k = 1; k <= acCoefficients; ++k) {
        scans.push_back({1, {0, 0, 0, 0}, k, k, 0, 10});
        for (int al = 9; al >= 0; --al)
            scans.push_back({1, {0, 0, 0, 0}, k, k, al + 1, al});
    }
    // scan_info points into scans, which is captured by reference and stays alive until compress
    // returns.
    return compress(w, h, 1, JCS_GRAYSCALE, pixels, [&](jpeg_compress_struct& c) {
        c.scan_info = scans.data();
        c.num_scans = int(scans.size());
    });
}

} // namespace

class TestJpeg : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTripAtQuality() {
        const QImage img = pattern(96, 64);
        // The output must open with the SOI marker FF D8 and end with EOI FF D9; the lower quality
        // must give fewer bytes and a larger mean error.
        const QByteArray fine = EncodeJpeg(img, 95);
        const QByteArray coarse = EncodeJpeg(img, 20);
        QVERIFY(fine.startsWith("\xFF\xD8") && fine.endsWith("\xFF\xD9"));
        QVERIFY(coarse.size() < fine.size());
        QString why;
        const QImage a = DecodeJpeg(fine, &why);
        QVERIFY2(!a.isNull(), qPrintable(why));
        const QImage b = DecodeJpeg(coarse);
        QCOMPARE(a.size(), img.size());
        QCOMPARE(a.format(), QImage::Format_RGB32);
        QCOMPARE(b.size(), img.size());
        const double fineError = meanError(img, a), coarseError = meanError(img, b);
        QVERIFY2(fineError < 4, qPrintable(QString::number(fineError)));
        QVERIFY2(fineError < coarseError,
                 qPrintable(QStringLiteral("%1 / %2").arg(fineError).arg(coarseError)));
        // The quality is clamped to 1..100.
        QCOMPARE(EncodeJpeg(img, 0), EncodeJpeg(img, 1));
        QCOMPARE(EncodeJpeg(img, 1000), EncodeJpeg(img, 100));
    }

    void encodesAnyFormat() {
        // Alpha is dropped; colour and greyscale sources give the same colour.
        QImage argb(16, 16, QImage::Format_ARGB32);
        // Format_ARGB32 is not premultiplied, so the stored colour stays 30,160,220 despite alpha
        // 40; after decoding it must come back opaque.
        argb.fill(qRgba(30, 160, 220, 40));
        QImage rgb888(16, 16, QImage::Format_RGB888);
        rgb888.fill(QColor(30, 160, 220));
        QImage grey(16, 16, QImage::Format_Grayscale8);
        grey.fill(QColor(90, 90, 90));
        for (const QImage& src : {argb, rgb888}) {
            const QImage back = DecodeJpeg(EncodeJpeg(src, 90));
            QVERIFY2(near(back.pixel(8, 8), 30, 160, 220), qPrintable(describe(back.pixel(8, 8))));
            QCOMPARE(qAlpha(back.pixel(8, 8)), 255);
        }
        const QImage back = DecodeJpeg(EncodeJpeg(grey, 90));
        QVERIFY2(near(back.pixel(8, 8), 90, 90, 90), qPrintable(describe(back.pixel(8, 8))));
        QString why;
        // A null image yields no bytes and a reason.
        QVERIFY(EncodeJpeg(QImage(), 90, &why).isEmpty());
        QVERIFY(!why.isEmpty());
    }

    void bitmapWithAlpha() {
        QImage img(24, 16, QImage::Format_RGB32);
        img.fill(qRgb(250, 10, 10));
        // When ARGB32 is asked for, every decoded pixel must be fully opaque, and the colour must
        // survive within the tolerance.
        const QImage back = DecodeJpeg(EncodeJpeg(img, 90), nullptr, {.format = QImage::Format_ARGB32});
        QCOMPARE(back.format(), QImage::Format_ARGB32);
        for (int y = 0; y < back.height(); ++y)
            for (int x = 0; x < back.width(); ++x)
                QCOMPARE(qAlpha(back.pixel(x, y)), 255);
        QVERIFY2(near(back.pixel(12, 8), 250, 10, 10), qPrintable(describe(back.pixel(12, 8))));
    }

    void fileRoundTrip() {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.jpg");
        const QImage img = pattern(40, 30);
        QString why;
        QVERIFY2(WriteJpegFile(img, path, 95, &why), qPrintable(why));
        QImage back = ReadJpegFile(path, &why);
        QCOMPARE(back.size(), img.size());
        QVERIFY(meanError(img, back) < 4);
        // Overwritten whole, with no temporary file left beside it.
        QVERIFY2(WriteJpegFile(pattern(20, 10), path, 80, &why), qPrintable(why));
        QCOMPARE(ReadJpegFile(path).size(), QSize(20, 10));
        // QDir::Hidden is included so that a leftover temporary file starting with a dot would
        // also show; only a.jpg may remain.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.jpg"});
        // A failed write leaves the file as it was.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        why.clear();
        // Writing a null image must fail and leave the earlier bytes unchanged.
        QVERIFY(!WriteJpegFile(QImage(), path, 80, &why));
        QVERIFY(!why.isEmpty());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        f.close();
        why.clear();
        // A write into a folder that does not exist fails, and the reason names the target file.
        QVERIFY(!WriteJpegFile(img, dir.filePath("no/such/folder/b.jpg"), 80, &why));
        QVERIFY2(why.contains("b.jpg"), qPrintable(why));
    }

    void errorsOnCorruptData() {
        QString why;
        // The inputs are, in turn: no bytes, bytes with no marker, an SOI marker followed by text,
        // and below, the first 20 bytes of a valid file followed by junk. Each one must give a
        // null image and a reason.
        QVERIFY(DecodeJpeg(QByteArray(), &why).isNull());
        QVERIFY(!why.isEmpty());
        why.clear();
        QVERIFY(DecodeJpeg(QByteArray(100, 'x'), &why).isNull());
        QVERIFY(!why.isEmpty());
        why.clear();
        QVERIFY(DecodeJpeg("\xFF\xD8 this is no JPEG", &why).isNull());
        QVERIFY(!why.isEmpty());
        // A sound header followed by garbage instead of the tables and the frame.
        const QByteArray good = EncodeJpeg(pattern(16, 8), 90);
        why.clear();
        QVERIFY(DecodeJpeg(good.left(20) + QByteArray(50, 'x'), &why).isNull());
        QVERIFY(!why.isEmpty());
        // Errors of a file name it.
        QTemporaryDir dir;
        // why is not cleared here, so it is the file name in the new reason that matters, not
        // merely a non-empty text.
        QVERIFY(ReadJpegFile(dir.filePath("missing.jpg"), &why).isNull());
        QVERIFY2(why.contains("missing.jpg"), qPrintable(why));
        QFile f(dir.filePath("bad.jpg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\xFF\xD8 this is no JPEG");
        f.close();
        QVERIFY(ReadJpegFile(f.fileName(), &why).isNull());
        QVERIFY2(why.contains("bad.jpg"), qPrintable(why));
    }

    void truncatedData() {
        QImage img(256, 256, QImage::Format_RGB32);
        img.fill(qRgb(200, 40, 40));
        const QByteArray data = EncodeJpeg(img, 90);
        // Cut before the picture data starts: an error.
        QString why;
        QVERIFY(DecodeJpeg(data.left(20), &why).isNull());
        QVERIFY(!why.isEmpty());
        // FF DA starts the scan; a cut just before it keeps every header but no picture data, and
        // it is still refused.
        const qsizetype scan = data.indexOf("\xFF\xDA");
        QVERIFY(scan > 0);
        QVERIFY(DecodeJpeg(data.left(scan), &why).isNull());
        // Cut inside the picture data: what was there is decoded, the rest is grey.
        const QByteArray cut = data.left(scan + (data.size() - scan) / 3);
        why.clear();
        const QImage back = DecodeJpeg(cut, &why);
        QVERIFY2(!back.isNull(), qPrintable(why));
        QCOMPARE(back.size(), img.size());
        QVERIFY2(near(back.pixel(0, 0), 200, 40, 40), qPrintable(describe(back.pixel(0, 0))));
        QVERIFY2(near(back.pixel(255, 255), 128, 128, 128), qPrintable(describe(back.pixel(255, 255))));
    }

    void absurdSize() {
        const QByteArray data = EncodeJpeg(pattern(16, 16), 90);
        QString why;
        // 4 gigapixels claimed by a few hundred bytes.
        QVERIFY(DecodeJpeg(withSize(data, 65000, 65000), &why).isNull());
        QVERIFY2(why.contains("65000 x 65000"), qPrintable(why));
        // Under the side limit, but 400 million pixels.
        QVERIFY(DecodeJpeg(withSize(data, 20000, 20000), &why).isNull());
        QVERIFY2(why.contains("20000 x 20000"), qPrintable(why));
        // The caller's limits.
        QVERIFY(DecodeJpeg(data, &why, {.maxSide = 15}).isNull());
        QVERIFY2(why.contains("16 x 16"), qPrintable(why));
        QVERIFY(DecodeJpeg(data, &why, {.maxPixels = 255}).isNull());
        QCOMPARE(DecodeJpeg(data, &why, {.maxSide = 16, .maxPixels = 256}).size(), QSize(16, 16));
    }

    void scanLimit() {
        // 496 is at most 500 and decodes; 507 exceeds it and must be refused with a reason that
        // mentions scans.
        QCOMPARE(MaxJpegScans, 500);
        // 496 scans decode (a greyscale picture).
        QString why;
        const QImage fewer = DecodeJpeg(progressiveGrey(45, 170), &why);
        QVERIFY2(!fewer.isNull(), qPrintable(why));
        QCOMPARE(fewer.size(), QSize(32, 32));
        QVERIFY2(near(fewer.pixel(5, 5), 170, 170, 170), qPrintable(describe(fewer.pixel(5, 5))));
        // 507 scans are refused.
        why.clear();
        QVERIFY(DecodeJpeg(progressiveGrey(46, 170), &why).isNull());
        QVERIFY2(why.contains("scans"), qPrintable(why));
    }

    void cmyk_data() {
        QTest::addColumn<bool>("adobe");
        QTest::newRow("Adobe (inverted)") << true;
        QTest::newRow("plain") << false;
    }

    // A red ink pixel is C 0, M 255, Y 255, K 0, and the grey one is K 127 alone. With the Adobe
    // marker every byte is stored as 255 − ink, so the decoder has to read the marker to get the
    // same colours. Either way, 255 − 127 gives the expected grey of 128.
    void cmyk() {
        QFETCH(bool, adobe);
        // Left half red, right half black at 50 %; Photoshop stores ink inverted
        // (255 = none) and says so in its Adobe marker.
        const int w = 16, h = 16;
        std::vector<unsigned char> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char red[4] = {0, 255, 255, 0};
                const unsigned char grey[4] = {0, 0, 0, 127};
                for (int i = 0; i < 4; ++i) {
                    // Columns 0–7 are red and 8–15 are grey, so pixels (3, 8) and (12, 8) sample
                    // one half each.
                    const unsigned char ink = x < w / 2 ? red[i] : grey[i];
                    pixels.push_back(adobe ? 255 - ink : ink);
                }
            }
        const QByteArray data = compress(w, h, 4, JCS_CMYK, pixels, [&](jpeg_compress_struct& c) {
            // Quality 100 keeps the flat halves within the tolerance of 4 used below.
            jpeg_set_quality(&c, 100, TRUE);
            c.write_Adobe_marker = adobe ? TRUE : FALSE;
        });
        // The word "Adobe" appears in the bytes only when the marker is written, which confirms
        // that each data row really differs.
        QCOMPARE(data.contains("Adobe"), adobe);
        for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
            QString why;
            const QImage img = DecodeJpeg(data, &why, {.format = format});
            QVERIFY2(!img.isNull(), qPrintable(why));
            QCOMPARE(img.format(), format);
            QCOMPARE(img.size(), QSize(w, h));
            QVERIFY2(near(img.pixel(3, 8), 255, 0, 0), qPrintable(describe(img.pixel(3, 8))));
            QVERIFY2(near(img.pixel(12, 8), 128, 128, 128), qPrintable(describe(img.pixel(12, 8))));
            QCOMPARE(qAlpha(img.pixel(12, 8)), 255);
        }
    }
};

QTEST_GUILESS_MAIN(TestJpeg)
#include "tst_jpeg.moc"
