// The image editing window's operations on the three working pictures.

#include "imaging/edit/ImageEdit.h"
#include "imaging/magick/Lead.h"

#include <QTest>

#include <cmath>

using namespace lino;

namespace {

// A 60 x 50 picture with a soft gradient and a darker block, opaque.
QImage Picture() {
    QImage img(60, 50, QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(80 + x, 100 + y, 120));
    for (int y = 20; y < 30; ++y)
        for (int x = 20; x < 35; ++x)
            img.setPixel(x, y, qRgb(30, 40, 50));
    return img;
}

int MaxDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// The sum of absolute differences between neighbours along the rows: less for a
// blurred picture.
qint64 Roughness(const QImage& img) {
    qint64 sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 1; x < img.width(); ++x)
            sum += std::abs(qRed(img.pixel(x, y)) - qRed(img.pixel(x - 1, y)));
    return sum;
}

} // namespace

class TestImageEdit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startCopiesSource() {
        ImageEdit e;
        e.Start(Picture());
        QCOMPARE(e.Base(), Picture());
        QCOMPARE(e.Current(), Picture());
        QCOMPARE(e.ToolsSnapshot().size(), Picture().size());
    }

    // Brightness to 200 and back to 0 restores the base exactly.
    void colourIsAbsolute() {
        ImageEdit e;
        e.Start(Picture());
        ColourSettings s;
        s.brightness = 200;
        QCOMPARE(e.ApplyColour(s), LeadSuccess);
        QVERIFY(MaxDifference(e.Current(), e.Base()) > 20);
        QCOMPARE(e.Base(), Picture());
        s.brightness = 0;
        QCOMPARE(e.ApplyColour(s), LeadSuccess);
        QCOMPARE(e.Current(), Picture());
        // a whole chain, then all off
        ColourSettings all;
        all.enhance = all.grayscale = true;
        all.contrast = 100;
        all.hue = 36;
        all.saturation = -300;
        QCOMPARE(e.ApplyColour(all), LeadSuccess);
        const QRgb p = e.Current().pixel(5, 5);
        QCOMPARE(qRed(p), qGreen(p)); // greyscale last
        QCOMPARE(e.ApplyColour(ColourSettings()), LeadSuccess);
        QCOMPARE(e.Current(), Picture());
    }

    // A failing operation ends the chain there: what came before stays applied.
    void colourChainStopsAtFailure() {
        ImageEdit e;
        e.Start(Picture());
        ColourSettings s;
        s.brightness = 200;
        s.hue = 9999; // out of range: refused
        s.grayscale = true;
        QCOMPARE(e.ApplyColour(s), LeadInvalidParameter);
        ImageEdit brightOnly;
        brightOnly.Start(Picture());
        ColourSettings b;
        b.brightness = 200;
        brightOnly.ApplyColour(b);
        QCOMPARE(e.Current(), brightOnly.Current()); // no greyscale after the failure
    }

    // Kernel item 3 twice blurs twice; Reject returns to before the first.
    void kernelAccumulatesUntilReject() {
        ImageEdit e;
        e.Start(Picture());
        QVERIFY(e.ApplyKernelFilter(3));
        const QImage once = e.Current();
        QVERIFY(e.ApplyKernelFilter(3));
        const QImage twice = e.Current();
        QVERIFY(Roughness(once) < Roughness(Picture()));
        QVERIFY(Roughness(twice) < Roughness(once));
        for (const QImage& img : {once, twice})
            QCOMPARE(qAlpha(img.pixel(30, 25)), 255); // shown opaque
        e.RejectFilter();
        QCOMPARE(e.Current(), Picture());
    }

    // Choosing another filter commits: Reject no longer undoes the earlier result.
    void filterChangeCommits() {
        ImageEdit e;
        e.Start(Picture());
        e.ApplyKernelFilter(4);
        const QImage blurred = e.Current();
        e.CommitFilter();
        e.RejectFilter();
        QCOMPARE(e.Current(), blurred);
        QCOMPARE(e.Base(), blurred);
    }

    // The shifted filters leave their result over the pixels it came from: a
    // sharpened dark block keeps its place, and the rows the shift leaves behind
    // keep what they held.
    void kernelResultStaysInPlace_data() {
        QTest::addColumn<int>("item");
        QTest::newRow("edge enhancement") << 0;
        QTest::newRow("sharpen") << 1;
    }
    void kernelResultStaysInPlace() {
        QFETCH(int, item);
        QImage flat(40, 40, QImage::Format_ARGB32);
        flat.fill(qRgb(150, 150, 150));
        for (int y = 15; y < 25; ++y)
            for (int x = 15; x < 25; ++x)
                flat.setPixel(x, y, qRgb(60, 60, 60));
        ImageEdit e;
        e.Start(flat);
        e.ApplyKernelFilter(item);
        const QImage& out = e.Current();
        // inside the block and well outside it, the flat areas stay as they were
        QCOMPARE(qRed(out.pixel(20, 20)), 60);
        QCOMPARE(qRed(out.pixel(5, 32)), 150);
        // the block's top edge is still between rows 14 and 15: darker than the
        // block at row 15, lighter than the background at row 14
        QVERIFY(qRed(out.pixel(20, 15)) < 60);
        QVERIFY(qRed(out.pixel(20, 14)) > 150);
        QVERIFY(qRed(out.pixel(20, 13)) == 150);
        QCOMPARE(out.pixel(10, 0), flat.pixel(10, 0));
    }

    void otherItemsApplyNothing() {
        ImageEdit e;
        e.Start(Picture());
        QVERIFY(!e.ApplyKernelFilter(5));
        QVERIFY(!e.ApplyKernelFilter(-1));
        QCOMPARE(e.Current(), Picture());
    }

    // The slider filters start from the base: the value is absolute.
    void sliderFilterIsAbsolute() {
        ImageEdit e;
        e.Start(Picture());
        QCOMPARE(e.ApplySliderFilter(FilterAverage, 9), LeadSuccess);
        const QImage nine = e.Current();
        QCOMPARE(e.ApplySliderFilter(FilterAverage, 3), LeadSuccess);
        QCOMPARE(e.ApplySliderFilter(FilterAverage, 9), LeadSuccess);
        QCOMPARE(e.Current(), nine);
        // a refused value leaves the picture as it was
        QVERIFY(e.ApplySliderFilter(FilterSharpen, 5) != LeadSuccess);
        QCOMPARE(e.Current(), nine);
        QCOMPARE(e.Base(), Picture());
    }

    // A region fill at a pixel whose neighbours all differ by more than the
    // tolerance fills that pixel alone (not a pixel of the corner, where the trace
    // of the empty fill would begin).
    void fillIsolatedPixel() {
        QImage img(20, 20, QImage::Format_ARGB32);
        img.fill(qRgb(100, 100, 100));
        img.setPixel(7, 9, qRgb(200, 10, 10));
        ImageEdit e;
        e.Start(img);
        QVERIFY(e.FillRegion(QPoint(7, 9), 32, qRgb(0, 0, 255)));
        QImage expected = img;
        expected.setPixel(7, 9, qRgb(0, 0, 255));
        QCOMPARE(e.Current(), expected);
        QCOMPARE(e.ToolsSnapshot(), img);
        QCOMPARE(e.Base(), expected);
        e.ResetTools();
        QCOMPARE(e.Current(), img);
    }

    // A block within the tolerance fills to its edge and no further.
    void fillBlock() {
        QImage img = Picture();
        ImageEdit e;
        e.Start(img);
        QVERIFY(e.FillRegion(QPoint(25, 25), 10, qRgb(255, 255, 0)));
        for (int y = 18; y < 32; ++y)
            for (int x = 18; x < 37; ++x) {
                const bool inside = x >= 20 && x < 35 && y >= 20 && y < 30;
                QCOMPARE(e.Current().pixel(x, y), inside ? qRgb(255, 255, 0) : img.pixel(x, y));
            }
        QVERIFY(!e.FillRegion(QPoint(60, 10), 10, qRgb(0, 0, 0))); // outside
    }

    // Filling the background around an enclosed block leaves the block: the
    // region is what the fill reached, not everything inside its outline.
    void fillAroundEnclosedBlock() {
        QImage img(40, 30, QImage::Format_ARGB32);
        img.fill(qRgb(90, 90, 90));
        for (int y = 10; y < 20; ++y)
            for (int x = 10; x < 25; ++x)
                img.setPixel(x, y, qRgb(200, 150, 110));
        ImageEdit e;
        e.Start(img);
        QVERIFY(e.FillRegion(QPoint(2, 2), 32, qRgb(0, 0, 255)));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool block = x >= 10 && x < 25 && y >= 10 && y < 20;
                QCOMPARE(e.Current().pixel(x, y), block ? qRgb(200, 150, 110) : qRgb(0, 0, 255));
            }
    }

    // The right-button brush brings the base back under the stroke, softly at the
    // edge; the left one paints the fill colour the same way.
    void brush() {
        ImageEdit e;
        QImage grey(40, 40, QImage::Format_ARGB32);
        grey.fill(qRgb(100, 100, 100));
        e.Start(grey);
        ColourSettings s;
        s.grayscale = true;
        s.brightness = 300;
        e.ApplyColour(s); // current differs from the base everywhere
        const QImage changed = e.Current();
        const int c = qRed(changed.pixel(20, 20));
        QVERIFY(c > 130);
        e.Brush(QPoint(20, 20), 10, 0.5, true, qRgb(0, 0, 0));
        auto expect = [&](int x, int y) {
            const double d = std::hypot(x - 20.0, y - 20.0) / 10.0;
            if (d >= 1)
                return c;
            const double w = 0.5 + d * 0.5;
            return int(std::lrint(w * c + (1 - w) * 100));
        };
        for (QPoint p : {QPoint(20, 20), QPoint(24, 20), QPoint(20, 28), QPoint(27, 27), QPoint(30, 20)})
            QCOMPARE(qRed(e.Current().pixel(p)), expect(p.x(), p.y()));
        QCOMPARE(e.Base(), grey);
        // near the corner the square is clipped to the picture
        e.Brush(QPoint(0, 0), 5, 0.5, false, qRgb(255, 0, 0));
        QVERIFY(qGreen(e.Current().pixel(0, 0)) < qGreen(changed.pixel(0, 0)));
        QCOMPARE(qAlpha(e.Current().pixel(0, 0)), 255);
    }
};

QTEST_GUILESS_MAIN(TestImageEdit)
#include "tst_image_edit.moc"
