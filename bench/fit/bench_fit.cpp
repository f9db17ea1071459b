// Photograph to reading: decoding a 12-megapixel JPEG, fitting it into the adjustment
// view, the analysis and the reading; and the snapshot rendering.

#include "base/jpeg/Jpeg.h"
#include "imaging/core/HandFit.h"
#include "palm/core/PalmAnalysis.h"
#include "palm/reading/Reading.h"
#include "palm/view/Render.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace lino;

namespace {

// A model hand enlarged to 3000 x 4000 pixels (12 megapixels), as a camera gives it.
const QByteArray& photoJpeg() {
    // Built once on first call: the model JPEG is stretched to 3000 × 4000, ignoring its aspect
    // ratio, and re-encoded at quality 90, so every benchmark works on the same bytes.
    static const QByteArray data = [] {
        QString why;
        const QImage model = ReadJpegFile(QStringLiteral(LINO_DATA_DIR "/Models/LeftSpread.jpg"), &why);
        // A missing or unreadable model file ends the whole run with status 1. The printed reason
        // already names the path, because ReadJpegFile puts it in front.
        if (model.isNull()) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            std::exit(1);
        }
        const QImage big = model.scaled(3000, 4000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return EncodeJpeg(big, 90);
    }();
    return data;
}

const QImage& photo() {
    // Decoded once from the same bytes, so the fit and analysis benchmarks leave decoding out of
    // their times.
    static const QImage img = DecodeJpeg(photoJpeg());
    return img;
}

void BM_DecodeJpeg12MP(benchmark::State& state) {
    const QByteArray& data = photoJpeg();
    // Each iteration is a full decode, including a fresh 48 MB bitmap.
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeJpeg(data));
    state.SetLabel("libjpeg-turbo, 3000x4000");
}
BENCHMARK(BM_DecodeJpeg12MP)->Unit(benchmark::kMillisecond);

void BM_QImageDecodeJpeg12MP(benchmark::State& state) {
    const QByteArray& data = photoJpeg();
    // The same bytes through Qt's JPEG plug-in, for a direct comparison with libjpeg-turbo.
    for (auto _ : state)
        benchmark::DoNotOptimize(QImage::fromData(data, "JPEG"));
    state.SetLabel("Qt's JPEG plug-in, for comparison");
}
BENCHMARK(BM_QImageDecodeJpeg12MP)->Unit(benchmark::kMillisecond);

void BM_Fit12MP(benchmark::State& state) {
    const QImage& img = photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(FitHandPictureAtStart(img));
}
BENCHMARK(BM_Fit12MP)->Unit(benchmark::kMillisecond);

void BM_AdjustmentView12MP(benchmark::State& state) {
    const QImage& img = photo();
    // The quad and background are computed once outside the loop, so only the composition is
    // timed.
    const HandQuad quad = InitialHandQuad(img.size());
    const QRgb bg = AdjustmentBackgroundColor(img);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComposeAdjustmentView(img, quad, bg));
}
BENCHMARK(BM_AdjustmentView12MP)->Unit(benchmark::kMillisecond);

// Decoded photograph to reading: fit, analysis and, where built, the 47 signs.
void BM_PhotoToReading12MP(benchmark::State& state) {
    const QImage& img = photo();
    // Holds the last iteration's result and is checked after timing ends, so an implausible hand
    // marks the benchmark without stopping it.
    bool plausible = false;
    for (auto _ : state) {
        const HandFitResult fit = FitHandPictureAtStart(img);
        PalmModel model;
        plausible = AnalyseHandModel(fit.image, model).plausible;
        benchmark::DoNotOptimize(ComputeReadingSigns(model));
    }
    if (!plausible)
        state.SkipWithError("the photograph did not give a plausible hand");
}
BENCHMARK(BM_PhotoToReading12MP)->Unit(benchmark::kMillisecond);

void BM_RenderSnapshot(benchmark::State& state) {
    PalmModel model;
    // The model starts from its defaults before the analysis fills it from the fitted photograph.
    model.ResetModelDefaults();
    if (!AnalyseHandModel(FitHandPictureAtStart(photo()).image, model).plausible) {
        state.SkipWithError("no plausible hand");
        return;
    }
    // The argument comes from Arg(1) and Arg(0): 1 renders the picture with the lines, 0 the lines
    // alone.
    const bool withPicture = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderSnapshot(model, withPicture, true));
    state.SetLabel(withPicture ? "picture and lines" : "lines only");
}
// Registered twice, once per argument.
BENCHMARK(BM_RenderSnapshot)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
