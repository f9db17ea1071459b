/*
 * Performs one HTTP GET or POST to the gallery with libcurl on a worker thread and hands the
 * outcome back on the object's own thread. start copies the request into the worker, which runs
 * work. Progress and the end are queued back through invokeMethod, and ended joins the thread,
 * moves m_workerResult into m_result and emits finished. run wraps start in a local event loop for
 * callers that wait. During a transfer the curl callbacks poll m_stop to abort.
 */
#include "GalleryTransfer.h"

#include "GalleryProtocol.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QSaveFile>

#include <curl/curl.h>

#include <functional>
#include <mutex>

namespace lino {

using namespace Qt::StringLiterals;

namespace {

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct WorkerState {
    std::atomic<bool>* stop;
    QByteArray answer;
    int progressMode;
    // Starts at -1 so that the first callback, at 0 bytes, is reported.
    curl_off_t lastReported = -1;
    std::function<void(qint64, qint64)> report;
};

size_t WriteAnswer(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<WorkerState*>(user);
    if (state->stop->load())
        return 0;
    state->answer.append(data, qsizetype(size * count));
    return size * count;
}

int Progress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* state = static_cast<WorkerState*>(user);
    if (state->stop->load())
        return 1;
    // Only a changed byte count is reported, so repeated callbacks during a stall do not flood the
    // queue; unless progressMode is 1 with a known total, the expected size is a fixed 10000.
    if (dlnow != state->lastReported) {
        state->lastReported = dlnow;
        const qint64 expected = state->progressMode == 1 && dltotal > 0 ? qint64(dltotal) : 10000;
        state->report(qint64(dlnow), expected);
    }
    return 0;
}

bool IsConnectionLost(CURLcode rc) {
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_OPERATION_TIMEDOUT:
        return true;
    default:
        return false;
    }
}

} // namespace

bool JudgeGalleryAnswer(bool post, long httpStatus, const QByteArray& answer) {
    // Any status of 400 or more fails whatever the body says; a status of 0, when no response
    // arrived, goes on to the text check.
    if (httpStatus >= 400)
        return false;
    return post ? UploadAnswerIsSuccess(answer) : DownloadAnswerIsSuccess(answer);
}

GalleryTransfer::GalleryTransfer(QObject* parent) : QObject(parent) {}

// The worker is joined here, before the object goes: its queued reports to this
// object are then dropped with it.
GalleryTransfer::~GalleryTransfer() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool GalleryTransfer::start(const GalleryRequest& request) {
    if (m_running)
        return false;
    // Joined before m_thread is reassigned, since assigning to a joinable std::thread terminates
    // the program.
    if (m_thread.joinable())
        m_thread.join();
    InitCurlOnce();
    m_stop = false;
    m_running = true;
    m_result = {};
    m_workerResult = {};
    m_thread = std::thread([this, request] { work(request); });
    return true;
}

GalleryResult GalleryTransfer::run(const GalleryRequest& request) {
    if (!start(request)) {
        GalleryResult busy;
        busy.error = u"another transfer is running"_s;
        return busy;
    }
    QEventLoop loop;
    // Connected before exec, so the finished signal, which ended emits from the event loop, ends
    // the wait.
    connect(this, &GalleryTransfer::finished, &loop, &QEventLoop::quit);
    if (m_running)
        loop.exec();
    return m_result;
}

void GalleryTransfer::work(GalleryRequest request) {
    GalleryResult& result = m_workerResult;
    WorkerState state{&m_stop, {}, request.progressMode, -1, {}};
    state.report = [this](qint64 received, qint64 expected) {
        QMetaObject::invokeMethod(
            this, [this, received, expected] { Q_EMIT progress(received, expected); }, Qt::QueuedConnection);
    };
    auto finish = [this] {
        QMetaObject::invokeMethod(
            this, [this] { ended(); }, Qt::QueuedConnection);
    };

    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = u"the HTTP client cannot be started"_s;
        finish();
        return;
    }
    const QByteArray url = request.url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Needed when curl runs outside the main thread: its timeouts then use no signals.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, request.post ? "ToGallary" : "From");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, request.connectSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // A transfer slower than 1 byte per second for stallSeconds ends with
    // CURLE_OPERATION_TIMEDOUT, which IsConnectionLost counts as a lost connection.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, request.stallSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteAnswer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (request.maxReceiveRate > 0)
        curl_easy_setopt(curl, CURLOPT_MAX_RECV_SPEED_LARGE, curl_off_t(request.maxReceiveRate));
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    struct curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Accept: */*");
    // The body goes at once: no wait for a "100 Continue" the server may never send.
    headers = curl_slist_append(headers, "Expect:");
    QByteArray passwordHeader;
    if (!request.password.isEmpty()) {
        // Percent-encoding keeps the header value to printable ASCII, so a password cannot put a
        // line break into the request.
        passwordHeader =
            QByteArray(GalleryPasswordHeader) + ": " + request.password.toUtf8().toPercentEncoding();
        headers = curl_slist_append(headers, passwordHeader.constData());
    }
    if (request.post) {
        headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // curl does not copy the post fields; request is this function's own copy, so the body
        // lives until curl_easy_perform returns.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    // A stop asked for before the request is sent skips the network entirely.
    const CURLcode rc = m_stop ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.httpStatus);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);

    if (m_stop) {
        result.stopped = true;
        result.error = u"stopped"_s;
    } else if (rc != CURLE_OK) {
        result.code = IsConnectionLost(rc) ? GalleryResult::ConnectionLost : GalleryResult::Failed;
        result.error = QString::fromUtf8(curl_easy_strerror(rc));
    } else if (!JudgeGalleryAnswer(request.post, result.httpStatus, state.answer)) {
        result.error = u"the server refused the request (status %1)"_s.arg(result.httpStatus);
    } else {
        result.code = GalleryResult::Success;
        // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file
        // whole; an empty answer writes nothing.
        if (!request.localFile.isEmpty() && !state.answer.isEmpty()) {
            QSaveFile file(request.localFile);
            if (!file.open(QIODevice::WriteOnly) || file.write(state.answer) != state.answer.size() ||
                !file.commit()) {
                result.code = GalleryResult::Failed;
                result.error = u"cannot write %1: %2"_s.arg(request.localFile, file.errorString());
            }
        }
    }
    result.answer = std::move(state.answer);
    finish();
}

void GalleryTransfer::ended() {
    if (m_thread.joinable())
        m_thread.join();
    m_result = std::move(m_workerResult);
    m_workerResult = {};
    // Cleared before finished is emitted, so a slot connected to it can start the next transfer.
    m_running = false;
    Q_EMIT finished();
}

} // namespace lino
