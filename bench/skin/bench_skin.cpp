// Decoding a 1024 x 768 four-channel skin: PSD raw and PackBits, ".fcc", ".fll",
// and ImageMagick reading the same PSD data.
#include "MagickDecode.h"

#include "base/config/Bitmap.h"
#include "skin/core/SkinImage.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// A window background as skins are drawn: gradients, flat panels, soft round
// edges and a transparent margin.
const QImage& skin() {
    // Drawn once into a 1024 x 768 picture in the program's bitmap format; it starts fully
    // transparent, so the 8-pixel margin around the rounded panel keeps alpha 0.
    static const QImage image = [] {
        QImage img(1024, 768, lino::BitmapFormat);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // The gradient runs from the top-left to the bottom-right corner of the whole picture.
        QLinearGradient g(0, 0, 1024, 768);
        g.setColorAt(0, QColor(40, 30, 90));
        g.setColorAt(1, QColor(180, 140, 60));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(8, 8, 1008, 752), 40, 40);
        // An alpha of 200 of 255 leaves the dark panel partly see-through over the gradient.
        p.setBrush(QColor(20, 20, 20, 200));
        p.drawRect(60, 80, 600, 480);
        for (int i = 0; i < 12; ++i) {
            // Twelve discs run down x = 800 with centres at 100, 150 and on to 650; the colour
            // goes from (255, 255, 0) at i = 0 to (255, 35, 220) at i = 11, all at alpha 160.
            p.setBrush(QColor(255, 255 - 20 * i, 20 * i, 160));
            p.drawEllipse(QPointF(800, 100 + 50 * i), 20, 20);
        }
        return img;
    }();
    return image;
}

const QByteArray& psdRaw() {
    // The same skin is encoded once uncompressed (false) and once with PackBits (true), each on
    // the first call.
    static const QByteArray d = lino::EncodePsd(skin(), false);
    return d;
}
const QByteArray& psdRle() {
    static const QByteArray d = lino::EncodePsd(skin(), true);
    return d;
}

void BM_DecodePsdRaw(benchmark::State& state) {
    for (auto _ : state) {
        QImage bitmap;
        // A failed decode skips the benchmark and leaves the loop, so no time is reported for it.
        if (!lino::DecodePsd(psdRaw(), bitmap).ok()) {
            state.SkipWithError("the PSD does not decode");
            break;
        }
        benchmark::DoNotOptimize(bitmap.constBits());
    }
    // Throughput counts encoded input bytes, so the raw and PackBits figures compare decode speed
    // per byte read rather than per pixel.
    state.SetBytesProcessed(state.iterations() * psdRaw().size());
}

void BM_DecodePsdRle(benchmark::State& state) {
    for (auto _ : state) {
        QImage bitmap;
        if (!lino::DecodePsd(psdRle(), bitmap).ok()) {
            state.SkipWithError("the PSD does not decode");
            break;
        }
        benchmark::DoNotOptimize(bitmap.constBits());
    }
    state.SetBytesProcessed(state.iterations() * psdRle().size());
}

void BM_DecodeFcc(benchmark::State& state) {
    // Encoded once, before timing; each iteration inflates the stream and then decodes the PSD
    // inside it, so both steps are timed.
    static const QByteArray fcc = lino::EncodeFcc(skin());
    for (auto _ : state) {
        QImage bitmap;
        if (!lino::DecodePsd(*lino::InflateToStream(fcc), bitmap).ok()) {
            state.SkipWithError("the packed PSD does not decode");
            break;
        }
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}

void BM_DecodeFll(benchmark::State& state) {
    static const QByteArray fll = lino::EncodeFll(skin(), 92);
    for (auto _ : state) {
        QImage bitmap;
        if (!lino::LoadFllBitmap(fll, bitmap))
            state.SkipWithError("fll did not decode");
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}

void magick(benchmark::State& state, const QByteArray& psd) {
    // The PSD bytes are copied into a std::string once, outside the loop, and the pixel buffer is
    // reused, so after the first resize no iteration grows it.
    const std::string file(psd.constData(), size_t(psd.size()));
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        // Success means exactly 1024 x 768 pixels came back; 0 from an exception, or any other
        // count, is treated as a failure.
        if (MagickDecodeToBgra(file, pixels) != 1024u * 768u)
            state.SkipWithError("ImageMagick did not decode the PSD");
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_MagickPsdRaw(benchmark::State& state) {
    magick(state, psdRaw());
}
void BM_MagickPsdRle(benchmark::State& state) {
    magick(state, psdRle());
}

} // namespace

// Each benchmark runs seven repetitions and reports only aggregates such as the mean and the
// median, not every repetition.
BENCHMARK(BM_DecodePsdRaw)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_DecodePsdRle)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_DecodeFcc)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_DecodeFll)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_MagickPsdRaw)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_MagickPsdRle)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    // ImageMagick is initialised with the program path before any benchmark decodes.
    MagickStart(argv[0]);
    benchmark::Initialize(&argc, argv);
    // Unknown arguments end the run with status 1 instead of being ignored.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
