// The photograph steps on a 12-megapixel picture (a model hand enlarged to 3000 x 4000), the
// decode left out: finding the hand for the markers, clearing the background of the fitted
// picture, and the whole fit with and without both.
#include "base/jpeg/Jpeg.h"
#include "imaging/core/HandFit.h"
#include "imaging/photo/BackgroundClearing.h"
#include "imaging/photo/HandFinder.h"
#include "imaging/photo/PhotoFit.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace {

const QImage& Photo() {
    static const QImage photo = lino::ReadJpegFile(QStringLiteral(LINO_DATA_DIR "/Models/LeftSpread.jpg"))
                                    .scaled(3000, 4000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_RGB32);
    return photo;
}

void BM_SuggestMarkers(benchmark::State& state) {
    const QImage& photo = Photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(lino::SuggestMarkers(photo));
}
BENCHMARK(BM_SuggestMarkers)->Unit(benchmark::kMillisecond);

// The border's colours of the photograph and the clearing of the fitted picture.
void BM_ClearBackground(benchmark::State& state) {
    const QImage& photo = Photo();
    const lino::MarkerSuggestion m = lino::SuggestMarkers(photo);
    const lino::HandFitResult fit = lino::FitHandPictureAtPhotoPoints(
        photo, m.first, m.second, lino::AdjustViewSize, lino::FitCrop::MarkerDistance);
    for (auto _ : state) {
        QImage fitted = fit.image;
        const lino::BorderChroma border(photo);
        benchmark::DoNotOptimize(
            lino::ClearHandBackground(fitted, fit.fittedFirst, fit.fittedSecond, &border));
    }
}
BENCHMARK(BM_ClearBackground)->Unit(benchmark::kMillisecond);

// The whole fit: arg 0 as the window's rules have it, arg 1 with suggested markers and clearing.
void BM_FitPhotograph(benchmark::State& state) {
    const QImage& photo = Photo();
    lino::PhotoFitRequest request;
    request.suggestMarkers = request.clearBackground = state.range(0) == 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(lino::FitPhotograph(photo, request));
}
BENCHMARK(BM_FitPhotograph)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
