#pragma once

// One HTTP request of the gallery on a worker thread (libcurl): the upload's POST or
// a GET of a list, a preview or a work. The user-interface thread starts it, keeps
// handling events (progress reports arrive as signals) and reads the result once the
// worker has ended. Only the result's fields are shared, and only after the end.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <thread>

namespace lino {

struct GalleryRequest {
    QString url;
    bool post = false;
    QByteArray body; // the POST body
    // Where a GET's answer is written on success (when not empty); written whole
    // through a temporary file beside it, so a cut-off transfer leaves nothing.
    QString localFile;
    // 1: the expected length is the answer's Content-Length (10000 without one);
    // 0: always 10000.
    int progressMode = 0;
    // The typed password of a private work, sent in GalleryPasswordHeader.
    QString password;
    // Seconds to reach the server; a transfer that moves no byte for `stallSeconds`
    // counts as cut off.
    long connectSeconds = 15;
    long stallSeconds = 60;
    // Bytes per second the answer is read at most (0: as fast as it comes).
    qint64 maxReceiveRate = 0;
};

struct GalleryResult {
    enum Code { Failed = 0, ConnectionLost = 1, Success = 2 };
    int code = Failed;
    QByteArray answer;
    long httpStatus = 0;
    bool stopped = false;
    QString error; // what went wrong, for a log; empty on success
    bool ok() const { return code == Success; }
};

class GalleryTransfer : public QObject {
    Q_OBJECT
public:
    explicit GalleryTransfer(QObject* parent = nullptr);
    ~GalleryTransfer() override; // stops and waits for a running worker

    // Starts the worker; false when one is still running.
    bool start(const GalleryRequest& request);
    bool running() const { return m_running; }
    // Asks the worker to end; the transfer then fails (result `stopped`).
    void stop() { m_stop = true; }
    // Valid after finished().
    const GalleryResult& result() const { return m_result; }

    // Starts the request and handles events until it has ended.
    GalleryResult run(const GalleryRequest& request);

Q_SIGNALS:
    // Bytes received so far and the expected length (user-interface thread).
    void progress(qint64 received, qint64 expected);
    void finished();

private:
    void work(GalleryRequest request);
    void ended();

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    bool m_running = false;
    GalleryResult m_result;
    GalleryResult m_workerResult; // written by the worker only, read after it ended
};

// The answer judged: a POST by the upload words, a GET by the download words; a
// status of 400 or above fails either way.
bool JudgeGalleryAnswer(bool post, long httpStatus, const QByteArray& answer);

} // namespace lino
