// Speed of the configuration file: term lookups, reading the delivered file,
// writing a key (atomic replacement), lookups right after a write.
#include "base/config/Config.h"
#include "base/config/Terms.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/time.h>

namespace {

const QString deliveredIni = QStringLiteral(LINO_DATA_DIR "/Linoscope.ini");

// A copy of the delivered file whose modification time lies in the past, as at a normal start.
QString settledCopy(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("Linoscope.ini"));
    QFile::remove(path);
    QFile::copy(deliveredIni, path);
    const timeval past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    utimes(QFile::encodeName(path).constData(), past);
    return path;
}

void BM_GetTermAllKnownKeys(benchmark::State& state) {
    QTemporaryDir dir;
    lino::SetConfig(std::make_unique<lino::IniFile>(settledCopy(dir)));
    QStringList keys;
    for (const lino::TermKey& t : lino::KnownTermKeys())
        keys << QString::fromLatin1(t.key);
    for (auto _ : state)
        for (const QString& k : keys)
            benchmark::DoNotOptimize(lino::GetTerm(k));
    state.SetItemsProcessed(state.iterations() * keys.size());
    lino::SetConfig(nullptr);
}
BENCHMARK(BM_GetTermAllKnownKeys);

void BM_OpenAndReadOneKey(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = settledCopy(dir);
    for (auto _ : state) {
        const lino::IniFile ini(path);
        benchmark::DoNotOptimize(ini.readString(QStringLiteral("Termins"), QStringLiteral("ProductName")));
    }
}
BENCHMARK(BM_OpenAndReadOneKey);

void BM_WriteKey(benchmark::State& state) {
    QTemporaryDir dir;
    lino::IniFile ini(settledCopy(dir));
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ini.writeInteger(QStringLiteral("PRINT"), QStringLiteral("LeftRightMargin"), ++n));
}
BENCHMARK(BM_WriteKey)->Unit(benchmark::kMillisecond);

// Just after a write the file is compared with what is held on every read.
void BM_GetTermRightAfterWrite(benchmark::State& state) {
    QTemporaryDir dir;
    lino::SetConfig(std::make_unique<lino::IniFile>(settledCopy(dir)));
    lino::Config()->writeString(QStringLiteral("FirstStart"), QStringLiteral("FirstStart"),
                                QStringLiteral("NO"));
    for (auto _ : state)
        benchmark::DoNotOptimize(lino::GetTerm(QStringLiteral("ProductName")));
    lino::SetConfig(nullptr);
}
BENCHMARK(BM_GetTermRightAfterWrite)->MinTime(0.5);

} // namespace

BENCHMARK_MAIN();
