// Start-up benchmark: launches the program and a minimal Qt window alternately,
// measures the time from launch to the first paint of the main window and the
// resident memory at that moment, and prints medians and the ratios.
//
// Usage: bench_startup [runs]   (default 5; run under the display to measure,
// e.g. xvfb-run, or with QT_QPA_PLATFORM=offscreen)

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Sample {
    double ms = 0;
    double rssMiB = 0;
    bool ok = false;
};

double ResidentMiB(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

Sample RunOnce(const QString& program, const QString& home) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LINOSCOPE_STARTUP_PROBE"), QStringLiteral("1"));
    env.insert(QStringLiteral("LINOSCOPE_HOME"), home);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    p.start(program, {});
    Sample s;
    if (!p.waitForStarted(10000))
        return s;
    QByteArray out;
    while (clock.elapsed() < 30000 && !out.contains("shown\n")) {
        if (!p.waitForReadyRead(30000 - int(clock.elapsed())))
            break;
        out += p.readAllStandardOutput();
    }
    if (out.contains("shown\n")) {
        s.ms = clock.nsecsElapsed() / 1e6;
        s.rssMiB = ResidentMiB(p.processId());
        s.ok = true;
    }
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(3000);
    }
    return s;
}

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool CopyTree(const QString& from, const QString& to) {
    QDir src(from);
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo& fi : src.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + fi.fileName();
        if (fi.isDir() ? !CopyTree(fi.filePath(), target) : !QFile::copy(fi.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString program = QStringLiteral(LINO_PROGRAM);
    const QString minimal = QStringLiteral(LINO_MINIMAL);

    // The program writes its settings: run it on a copy of the delivered data,
    // marked as not the first start.
    QTemporaryDir home;
    if (!home.isValid() || !CopyTree(QStringLiteral(LINO_DATA), home.path())) {
        std::fprintf(stderr, "cannot copy the delivered data\n");
        return 1;
    }
    QFile ini(home.path() + QStringLiteral("/Linoscope.ini"));
    if (ini.open(QIODevice::Append))
        ini.write("\n[FirstStart]\nFirstStart=NO\n");
    ini.close();

    // A first launch of each warms the file cache; it is not counted.
    RunOnce(minimal, home.path());
    RunOnce(program, home.path());
    std::vector<double> progMs, progRss, minMs, minRss;
    for (int i = 0; i < runs; ++i) {
        const Sample m = RunOnce(minimal, home.path());
        const Sample p = RunOnce(program, home.path());
        if (!m.ok || !p.ok) {
            std::fprintf(stderr, "run %d: a window was not shown within 30 s\n", i + 1);
            return 1;
        }
        minMs.push_back(m.ms);
        minRss.push_back(m.rssMiB);
        progMs.push_back(p.ms);
        progRss.push_back(p.rssMiB);
    }
    const double pm = Median(progMs), mm = Median(minMs), pr = Median(progRss), mr = Median(minRss);
    std::printf("platform: %s, %d runs each (medians)\n",
                qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default")).toUtf8().constData(),
                runs);
    std::printf("%-16s %10s %12s\n", "", "shown ms", "resident MiB");
    std::printf("%-16s %10.1f %12.1f\n", "linoscope", pm, pr);
    std::printf("%-16s %10.1f %12.1f\n", "minimal window", mm, mr);
    std::printf("%-16s %10.2f %12.2f\n", "ratio", mm > 0 ? pm / mm : 0.0, mr > 0 ? pr / mr : 0.0);
    return 0;
}
