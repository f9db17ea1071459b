// Whole runs of linoscope-cli, each a fresh process as a person or a script starts it:
// the start alone (--version), a fitted hand picture to a reading, and a 12-megapixel
// JPEG photograph with given markers to a reading. Wall time per run; the child's own
// processor time (user + system) is the counter "cpu_ms", steadier on a busy machine.
// BENCH_CLI_PROGRAM=/path/to/linoscope-cli measures another build the same way.

#include "base/jpeg/Jpeg.h"
#include "tests/common/SyntheticHand.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Pictures {
    QTemporaryDir dir;
    std::string hand, photo, markers;
};

// The model hand as a fitted picture, and the same hand enlarged six times on a
// 4000 x 3000 mottled wall, saved as a JPEG of quality 90 like a camera's.
const Pictures& TestPictures() {
    static const Pictures* pictures = [] {
        auto* p = new Pictures;
        const QImage hand = lino::test::DrawSyntheticHand(lino::test::ClosedHand());
        p->hand = p->dir.filePath(QStringLiteral("hand.png")).toStdString();
        if (!hand.save(QString::fromStdString(p->hand)))
            std::abort();
        QImage photo(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x)
                line[x] = qRgb(150 + (x * 7 + y * 3) % 23, 160 + (x * 5 + y * 11) % 19, 170 + (x ^ y) % 17);
        }
        const QImage big =
            hand.scaled(hand.width() * 6, hand.height() * 6, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter(&photo).drawImage((photo.width() - big.width()) / 2, (photo.height() - big.height()) / 2,
                                   big);
        p->photo = p->dir.filePath(QStringLiteral("photo.jpg")).toStdString();
        if (!lino::WriteJpegFile(photo, QString::fromStdString(p->photo), 90))
            std::abort();
        p->markers = "2000,226,2000,2934";
        return p;
    }();
    return *pictures;
}

// Runs the program with `args` to its end; false when it could not be started or
// ended on a signal or with status 2 (unreadable input).
bool RunCli(const std::vector<std::string>& args, double& cpuMs) {
    std::vector<char*> argv;
    // BENCH_CLI_PROGRAM points at another build's program, for a comparison.
    const char* other = std::getenv("BENCH_CLI_PROGRAM");
    std::string program = other && *other ? other : LINO_CLI;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    cpuMs += (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
             (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return WIFEXITED(status) && WEXITSTATUS(status) != 2;
}

void RunBenchmark(benchmark::State& state, const std::vector<std::string>& args) {
    double cpuMs = 0;
    for (auto _ : state)
        if (!RunCli(args, cpuMs)) {
            state.SkipWithError("linoscope-cli failed");
            return;
        }
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
}

void BM_CliVersion(benchmark::State& state) {
    RunBenchmark(state, {"--version"});
}
BENCHMARK(BM_CliVersion)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CliReadFitted(benchmark::State& state) {
    RunBenchmark(state, {"read", TestPictures().hand, "--fitted", "--json", "/dev/null"});
}
BENCHMARK(BM_CliReadFitted)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CliReadPhoto(benchmark::State& state) {
    const Pictures& p = TestPictures();
    RunBenchmark(state, {"read", p.photo, "--markers", p.markers, "--json", "/dev/null"});
}
BENCHMARK(BM_CliReadPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TestPictures();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
