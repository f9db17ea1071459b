/*
 * Helpers that drive the client's own gallery code in tests: one-shot Get and Post, a ready upload
 * record, coloured pictures and server addresses. RunConcurrently shares a queue of requests among
 * several transfers on one event loop and returns counts and timings. RunLoad uploads through
 * PrepareGalleryUpload and reads the works list back. It then downloads the works it found and
 * compares each one with the full file it sent.
 */
#pragma once

// Requests and uploads the gallery tests make through the client's own code.

#include "base/jpeg/Jpeg.h"
#include "net/gallery/GalleryProtocol.h"
#include "net/gallery/GalleryTransfer.h"
#include "net/gallery/GalleryUpload.h"

#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <deque>
#include <memory>

namespace gallerytest {

using namespace lino;

// run returns the result itself, so the call ends with the request.
inline GalleryResult Post(const QString& url, const QByteArray& body) {
    GalleryTransfer t;
    GalleryRequest r;
    r.url = url;
    r.post = true;
    r.body = body;
    return t.run(r);
}

inline GalleryResult Get(const QString& url, const QString& localFile = {}, const QString& password = {}) {
    GalleryTransfer t;
    GalleryRequest r;
    r.url = url;
    r.localFile = localFile;
    r.password = password;
    r.progressMode = 1;
    return t.run(r);
}

// ThumbnailSize and FullSize stay unset, and the date is today's.
inline TGallaryOut Record(const QString& key, const QString& kind, const QString& name,
                          const QString& password = {}) {
    TGallaryOut r;
    r[TGallaryOut::Key] = key;
    r[TGallaryOut::Kind] = kind;
    r[TGallaryOut::SexAge] = SexAgeCode(1, 2);
    r[TGallaryOut::Password] = password;
    r[TGallaryOut::Reserved] = QStringLiteral("0");
    r[TGallaryOut::WorkName] = name;
    r[TGallaryOut::Version] = QString::fromLatin1(GalleryProgramVersion);
    r[TGallaryOut::UploaderName] = QStringLiteral("Ann Lee");
    r[TGallaryOut::Date] = GalleryDate(QDate::currentDate());
    return r;
}

// A small picture of its own colour for the n-th upload.
inline QImage Picture(int n, QSize size = {64, 48}) {
    // Each channel wraps at 256, so n = 3 gives (111, 17, 39).
    QImage img(size, QImage::Format_ARGB32);
    img.fill(qRgb((n * 37) % 256, (n * 91) % 256, (n * 13) % 256));
    return img;
}

inline GalleryAddresses WorksAt(const QString& galleryServer) {
    GalleryAddresses a;
    a.galleryServer = galleryServer;
    return a;
}

// perSecond gives 0 when no time was measured; 50 requests in 2.5 s give 20.
struct LoadFigures {
    int requests = 0;
    int failures = 0;
    double seconds = 0;
    qint64 slowestMs = 0;
    double perSecond() const { return seconds > 0 ? requests / seconds : 0; }
};

// Runs `jobs` with `clients` transfers at once, each client taking the next job when
// its request has ended. `check` judges each result.
inline LoadFigures
RunConcurrently(std::deque<GalleryRequest> jobs, int clients,
                const std::function<bool(const GalleryRequest&, const GalleryResult&)>& check) {
    LoadFigures f;
    QEventLoop loop;
    QElapsedTimer total;
    total.start();
    int running = 0;
    std::vector<std::unique_ptr<GalleryTransfer>> transfers;
    std::vector<GalleryRequest> current(static_cast<size_t>(clients));
    std::vector<QElapsedTimer> started(static_cast<size_t>(clients));
    // Hands client c the next job or, with the queue empty, retires it; the client that brings
    // running to 0 quits the loop.
    std::function<void(int)> next = [&](int c) {
        if (jobs.empty()) {
            if (--running == 0)
                loop.quit();
            return;
        }
        current[size_t(c)] = jobs.front();
        jobs.pop_front();
        started[size_t(c)].start();
        transfers[size_t(c)]->start(current[size_t(c)]);
    };
    // All transfers exist before the first next call, which indexes them by client.
    for (int c = 0; c < clients; ++c) {
        transfers.push_back(std::make_unique<GalleryTransfer>());
        QObject::connect(transfers.back().get(), &GalleryTransfer::finished, [&, c] {
            // Timing and judging happen before next(c) overwrites current[c] with the following
            // job.
            f.slowestMs = qMax(f.slowestMs, started[size_t(c)].elapsed());
            ++f.requests;
            if (!check(current[size_t(c)], transfers[size_t(c)]->result()))
                ++f.failures;
            next(c);
        });
    }
    // Spare clients retire at start: 3 clients and 1 job leave running at 1.
    running = clients;
    for (int c = 0; c < clients; ++c)
        next(c);
    // With no jobs the quit came before exec, so exec is skipped.
    if (running > 0)
        loop.exec();
    f.seconds = total.nsecsElapsed() / 1e9;
    return f;
}

struct LoadReport {
    LoadFigures uploads, downloads;
    int listed = 0; // uploads found again in the works list
};

// `uploads` uploads and `downloads` downloads from `clients` clients at once, spread
// over the servers given (one client after the other takes the next server).
inline LoadReport RunLoad(const QStringList& uploadUrls, const QStringList& galleryServers, int uploads,
                          int downloads, int clients) {
    LoadReport report;
    QHash<QString, QByteArray> sent; // work name -> full file
    std::deque<GalleryRequest> jobs;
    QTemporaryDir tmp;
    // A random tag in each name sets this run's works apart in the list, which is matched by name.
    const QString run = QString::number(QRandomGenerator::global()->generate(), 16);
    for (int i = 0; i < uploads; ++i) {
        const QString name = QStringLiteral("load %1 %2").arg(run).arg(i);
        // Keys cycle over clients: with 3 clients, uploads 0 to 3 use load0, load1, load2, load0.
        const GalleryUpload up =
            PrepareGalleryUpload(Record(QStringLiteral("load%1").arg(i % clients), QStringLiteral("0"), name),
                                 Picture(i), {}, tmp.path() + QLatin1Char('/'));
        sent.insert(name, ParseUploadBody(up.body).full);
        GalleryRequest r;
        r.url = uploadUrls[i % uploadUrls.size()];
        r.post = true;
        r.body = up.body;
        jobs.push_back(r);
    }
    // jobs is passed by copy, so it still holds the uploads and is cleared after; an upload passes
    // on r.ok() alone.
    report.uploads =
        RunConcurrently(jobs, clients, [](const GalleryRequest&, const GalleryResult& r) { return r.ok(); });
    jobs.clear();

    const GalleryResult list = Get(WorksAt(galleryServers.last()).worksList());
    const WorksList works = ParseWorksList(list.answer);
    QHash<QString, QString> identOf; // url -> name
    std::vector<TGallary> mine;
    for (const TGallary& w : works.works)
        if (sent.contains(w.name)) {
            ++report.listed;
            mine.push_back(w);
        }
    // If nothing was found there are no downloads, and their figures stay zero.
    if (mine.empty())
        return report;
    for (int i = 0; i < downloads; ++i) {
        // With 2 works and 3 servers, downloads go to works 0,1,0,1 on servers 0,1,2,0.
        const TGallary& w = mine[size_t(i) % mine.size()];
        GalleryRequest r;
        r.url = WorksAt(galleryServers[i % galleryServers.size()]).work(w.identifier, w.kind);
        identOf.insert(r.url, w.name);
        jobs.push_back(r);
    }
    // A download passes only when it is ok and byte-equal to the file sent under the work's name.
    report.downloads = RunConcurrently(jobs, clients, [&](const GalleryRequest& q, const GalleryResult& r) {
        return r.ok() && r.answer == sent.value(identOf.value(q.url));
    });
    return report;
}

} // namespace gallerytest
