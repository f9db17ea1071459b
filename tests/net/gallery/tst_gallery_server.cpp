// The client's code against the real gallery server on 127.0.0.1: uploads of a picture
// and a work file, the lists, previews and downloads byte for byte, private works
// behind their password, hostile requests that leave the store as it was, a server
// that goes away in the middle of a transfer, the same round trip on PostgreSQL with
// two servers sharing it, and the load of many clients at once.

#include "GalleryTestSupport.h"
#include "tests/common/GalleryServers.h"

#include "base/config/Config.h"
#include "imaging/core/HandFit.h"
#include "palm/document/HandDocument.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace lino;
using namespace gallerytest;
using namespace Qt::StringLiterals;

namespace {

// Reads the data folder from LINOSCOPE_DATA_DIR and appends a slash so callers can join relative
// paths to it; with the variable unset the result is just "/".
QString DataDir() {
    return qEnvironmentVariable("LINOSCOPE_DATA_DIR") + u'/';
}

// A real work file and the hand's snapshot, from a delivered model hand.
struct ModelWork {
    // Bytes of a saved work, read back from disk; left empty when analysis or saving fails, which
    // RoundTrip checks before it relies on them.
    QByteArray workFile;
    QImage snapshot;
};

// The model work is built once, on the first call, by the lambda that initialises the
// function-local static; every later call returns that same object, including an empty one when
// analysis or saving failed.
const ModelWork& TheModelWork() {
    static ModelWork work = [] {
        ModelWork w;
        HandDocument hand(DataDir() + u"LinoscopeResults/"_s);
        const QImage photo = ReadJpegFile(DataDir() + u"Models/RightSpread.jpg"_s);
        if (!hand.analyse(FitHandPictureAtStart(photo).image).ok())
            return w;
        // The temporary folder is removed when the lambda returns, so the saved file is read back
        // into memory before then.
        QTemporaryDir dir;
        const QString path = dir.path() + u"/hand.lsw"_s;
        if (!hand.saveWork(path).ok())
            return w;
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        w.workFile = f.readAll();
        w.snapshot = hand.snapshot(true, true);
        return w;
    }();
    return work;
}

// The writer lambda writes the cached work bytes to whatever path PrepareGalleryUpload chooses,
// and the snapshot comes from the same cached model, so every upload built here carries identical
// content.
GalleryUpload UploadOfModel(const TGallaryOut& record, const QString& folder) {
    const ModelWork& model = TheModelWork();
    return PrepareGalleryUpload(
        record, model.snapshot,
        [&](const QString& path, QString*) {
            QFile f(path);
            // Reports success only when the file opens and every byte is written; a short write
            // counts as failure.
            return f.open(QIODevice::WriteOnly) && f.write(model.workFile) == model.workFile.size();
        },
        folder);
}

// Gives an empty array when the file cannot be opened, so a missing file compares unequal to any
// non-empty expected content.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Upload a picture and a private work file through `up`, then list and download them
// through `down` (the same server or another on the same store).
void RoundTrip(const fixtures::GalleryServerProcess& up, const fixtures::GalleryServerProcess& down) {
    // One temporary folder holds both the upload's scratch files and the downloads; the trailing
    // slash lets paths be joined by plain concatenation.
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    // Without a model work file the byte-for-byte comparisons below would prove nothing, so the
    // round trip stops here.
    QVERIFY2(!TheModelWork().workFile.isEmpty(), "the model hand gives no work file");

    const GalleryUpload picture = UploadOfModel(Record(u"k12"_s, u"0"_s, u"Open hand"_s), folder);
    QVERIFY2(picture.ok(), qPrintable(picture.error));
    // Uploads always go to `up`; the lists and downloads below use `down`, so with two servers the
    // data must pass through the shared store.
    const GalleryResult sentPicture = Post(up.uploadUrl(), picture.body);
    QVERIFY2(sentPicture.ok(), sentPicture.answer.constData());
    const GalleryUpload work =
        UploadOfModel(Record(u"k123"_s, u"1"_s, u"Secret hand"_s, u"S3cret"_s), folder);
    QVERIFY(work.ok());
    QVERIFY(Post(up.uploadUrl(), work.body).ok());
    // Hidden files are not listed here, so only visible files are checked.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList()); // no temporary file left

    // The addresses are derived from `down`'s base only, which is what makes the second server
    // answer the reads.
    GalleryAddresses at;
    at.galleryServer = down.galleryServer();
    const GalleryResult usersAnswer = Get(at.usersList());
    QVERIFY(usersAnswer.ok());
    UsersList users = ParseUsersList(usersAnswer.answer);
    QVERIFY(users.error.isEmpty());
    QCOMPARE(users.users.size(), size_t(2));
    const WorksList works = ParseWorksList(Get(at.worksList()).answer);
    QCOMPARE(works.works.size(), size_t(2));
    // The tree's user fields are indices into users.users, so sorting must come first; otherwise
    // tree[0].user could point at a different user.
    SortUsers(users.users);
    // Keys 12 and 123: the work of 123 is listed under both, as the gallery's rule says.
    const auto tree = BuildGalleryTree(users.users, works.works);
    QCOMPARE(tree.size(), size_t(2));
    QCOMPARE(users.users[size_t(tree[0].user)].key, u"k12"_s);
    QCOMPARE(tree[0].works.size(), size_t(2));
    QCOMPARE(tree[1].works.size(), size_t(1));

    // Works are taken by position, which assumes the list keeps upload order: the public picture
    // first, the private work second.
    const TGallary& open = works.works[0];
    const TGallary& secret = works.works[1];
    QCOMPARE(open.name, u"Open hand"_s);
    QVERIFY(!open.isPrivate());
    QVERIFY(secret.isPrivate());
    QCOMPARE(secret.password, QString::fromLatin1(GalleryServerCheckedPassword)); // never the password itself
    // The listed size of the private work must equal the length of the model work file that was
    // uploaded.
    QCOMPARE(secret.sizeBytes(), TheModelWork().workFile.size());
    QCOMPARE(secret.code, SexAgeCode(1, 2));

    const GalleryResult preview = Get(at.preview(open.identifier));
    QVERIFY(preview.ok());
    // The preview is a 150×150 JPEG whatever the size of the uploaded snapshot.
    QCOMPARE(DecodeJpeg(preview.answer).size(), QSize(150, 150));
    const QString jpegPath =
        DownloadedWorkPath(folder, u"Works/"_s, u"Ann Lee"_s, open.name, open.kind, at.workExt);
    QVERIFY(Get(at.work(open.identifier, open.kind), jpegPath).ok());
    // The download must match the full-size picture carried in the upload body, as ParseUploadBody
    // splits it out.
    QCOMPARE(ReadAll(jpegPath), ParseUploadBody(picture.body).full);

    // The private work: refused without its password or with a wrong one (case
    // matters), and nothing written; given with the right one, byte for byte.
    QVERIFY(QDir().mkpath(folder + u"Works"_s));
    const QString workPath =
        DownloadedWorkPath(folder, u"Works/"_s, u"Ann Lee"_s, secret.name, secret.kind, at.workExt);
    // Three wrong answers: no password, the right one with its first letter in lower case, and the
    // right one followed by a space.
    for (const QString& wrong : {QString(), u"s3cret"_s, u"S3cret "_s}) {
        const GalleryResult refused = Get(at.work(secret.identifier, secret.kind), workPath, wrong);
        QVERIFY(!refused.ok());
        QCOMPARE(refused.httpStatus, 403);
        QVERIFY(!QFile::exists(workPath));
        // The preview of a private work is guarded by the same password as the work itself.
        QVERIFY(!Get(at.preview(secret.identifier), {}, wrong).ok());
    }
    QVERIFY(Get(at.preview(secret.identifier), {}, u"S3cret"_s).ok());
    QVERIFY(Get(at.work(secret.identifier, secret.kind), workPath, u"S3cret"_s).ok());
    QCOMPARE(ReadAll(workPath), TheModelWork().workFile);

    // An identifier the store does not have fails, and the target file is never created.
    const GalleryResult missing = Get(at.work(open.identifier + u"x"_s, u"0"_s), folder + u"missing.jpg"_s);
    QVERIFY(!missing.ok());
    QVERIFY(!QFile::exists(folder + u"missing.jpg"_s));
    // A kind-0 work is no work file and the other way round.
    QVERIFY(!Get(at.work(open.identifier, u"1"_s)).ok());
}

// Prints one summary line for each store; the rates come from LoadReport::perSecond.
void PrintLoad(const char* store, const LoadReport& r) {
    qInfo("%s: %d uploads in %.2f s (%.1f/s, slowest %lld ms), %d downloads in %.2f s (%.1f/s, slowest %lld "
          "ms)",
          store, r.uploads.requests, r.uploads.seconds, r.uploads.perSecond(), r.uploads.slowestMs,
          r.downloads.requests, r.downloads.seconds, r.downloads.perSecond(), r.downloads.slowestMs);
}

} // namespace

// Each slot starts its own server processes, so no test sees another test's store.
class TestGalleryServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTripSqlite() {
        fixtures::GalleryServerProcess server;
        QString error;
        // With no extra arguments the server uses its default store; the round trip below calls it
        // the SQLite case.
        QVERIFY2(server.start({}, &error), qPrintable(error));
        RoundTrip(server, server);
        // Stopped and started again on its folder, the server still has both works.
        server.stop();
        fixtures::GalleryServerProcess again;
        // The new process is pointed at the stopped one's data folder, so two listed works prove
        // the store survived the restart.
        QVERIFY(again.start({u"--data"_s, server.dataFolder()}));
        QCOMPARE(ParseWorksList(Get(again.galleryServer() + u"db.txt"_s).answer).works.size(), size_t(2));
    }

    void hostileRequests() {
        fixtures::GalleryServerProcess server;
        // The body limit is 200000 bytes. The upload rate is 3, and the later comment states that
        // a fourth upload within a minute is refused.
        QVERIFY(server.start({u"--max-body"_s, u"200000"_s, u"--upload-rate"_s, u"3"_s}));
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        const GalleryUpload good =
            PrepareGalleryUpload(Record(u"k1"_s, u"0"_s, u"Kept"_s), Picture(1), {}, folder);
        QVERIFY(Post(server.uploadUrl(), good.body).ok());
        const QString db = server.galleryServer() + u"db.txt"_s;
        // db.txt is captured before any hostile request and compared afterwards, proving that no
        // refused request changed the store.
        const QByteArray before = Get(db).answer;
        const QByteArray header = UploadHeader(good.record);
        // Everything after the header is the file data; record field 7 gives the length of its
        // first part, which is how withField splits it.
        const QByteArray files = good.body.mid(header.size());

        // Rebuilds a body with one record field replaced and the same file data, so each case
        // differs from the good upload in that field alone.
        auto withField = [&](int field, const QString& value) {
            TGallaryOut r = good.record;
            r[field] = value;
            return UploadBody(r, files.left(good.record[7].toInt()), files.mid(good.record[7].toInt()));
        };
        QByteArray extraField = header;
        // Splitting "Kept" with a ";" gives the header one field more than the record should have.
        extraField.replace("Kept;", "Ke;pt;");
        QByteArray big = good.body;
        // 300000 extra bytes take the body well past the 200000-byte limit.
        big.append(QByteArray(300000, 'x'));
        const struct {
            const char* what;
            QByteArray body;
            int status;
        } cases[] = {
            {"oversized body", big, 413},
            {"record with an extra \";\"", extraField + files, 400},
            {"work name with ../", withField(TGallaryOut::WorkName, u"../../etc/passwd"_s), 400},
            {"uploader name with a backslash", withField(TGallaryOut::UploaderName, u"Ann \\Lee"_s), 400},
            {"uploader key with a slash", withField(TGallaryOut::Key, u"a/b"_s), 400},
            {"empty work name", withField(TGallaryOut::WorkName, u"   "_s), 400},
            {"kind 7", withField(TGallaryOut::Kind, u"7"_s), 400},
            {"truncated body", good.body.left(good.body.size() - 10), 400},
            {"sizes that are no numbers", withField(TGallaryOut::FullSize, u"many"_s), 400},
            {"not a picture",
             UploadBody(good.record, files.left(good.record[7].toInt()),
                        QByteArray(files.size() - good.record[7].toInt(), 'z')),
             400},
            {"no record", QByteArray("GET me a work"), 400},
        };
        for (const auto& c : cases) {
            const GalleryResult r = Post(server.uploadUrl(), c.body);
            QVERIFY2(!r.ok(), c.what);
            // For an oversized body the server may close the connection before the client has
            // finished sending, so a lost connection also passes.
            if (c.status == 413)
                QVERIFY2(r.httpStatus == 413 || r.code == GalleryResult::ConnectionLost, c.what);
            else
                QVERIFY2(r.httpStatus == c.status,
                         qPrintable(u"%1: %2"_s.arg(QLatin1StringView(c.what)).arg(r.httpStatus)));
        }
        QCOMPARE(Get(db).answer, before);
        // A wrong password or none for a private work; a path outside the store.
        QVERIFY(Post(server.uploadUrl(), withField(TGallaryOut::Password, u"pw"_s)).ok());
        const WorksList works = ParseWorksList(Get(db).answer);
        QCOMPARE(works.works.size(), size_t(2));
        // Asking for the private work's picture with no password gets 403.
        QCOMPARE(Get(server.galleryServer() + works.works[1].identifier + u".jpeg"_s).httpStatus, 403);
        // An encoded "../" in the name and a literal "../" in the path both get 404 instead of
        // reaching the database file beside the works.
        QCOMPARE(Get(server.galleryServer() + u"..%2F..%2Fgallery.sqlite"_s).httpStatus, 404);
        QCOMPARE(Get(server.base() + u"works/../gallery.sqlite"_s).httpStatus, 404);
        // The upload rate of one key: the fourth upload within a minute is refused.
        QVERIFY(Post(server.uploadUrl(), good.body).ok());
        const GalleryResult tooMany = Post(server.uploadUrl(), good.body);
        QCOMPARE(tooMany.httpStatus, 429);
        QVERIFY(!tooMany.ok());
        // A different key is counted on its own, so it is accepted right after k1 was refused.
        QVERIFY(Post(server.uploadUrl(), withField(TGallaryOut::Key, u"k2"_s)).ok());
    }

    void serverStoppedMidTransfer() {
        fixtures::GalleryServerProcess server;
        // The body limit is raised to 64000000 bytes so the upload of about 30 MB below is
        // accepted.
        QVERIFY(server.start({u"--max-body"_s, u"64000000"_s}));
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        // A work file larger than what the sockets between the two hold (the server
        // checks only that it looks like one), read slowly.
        QByteArray bulk("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        // Appends the decimal text of random 64-bit numbers until the buffer reaches at least
        // 30000000 bytes.
        for (int i = 0; bulk.size() < 30'000'000; ++i)
            bulk += QByteArray::number(QRandomGenerator::global()->generate64());
        const GalleryUpload up = PrepareGalleryUpload(
            Record(u"k1"_s, u"1"_s, u"Big"_s), Picture(2),
            [&](const QString& path, QString*) {
                QFile f(path);
                return f.open(QIODevice::WriteOnly) && f.write(bulk) == bulk.size();
            },
            folder);
        QVERIFY(Post(server.uploadUrl(), up.body).ok());
        const TGallary work = ParseWorksList(Get(server.galleryServer() + u"db.txt"_s).answer).works.at(0);

        GalleryTransfer transfer;
        GalleryRequest request;
        request.url = server.galleryServer() + work.identifier + u".lsw"_s;
        request.localFile = folder + u"Ann Lee - Big.lsw"_s;
        request.progressMode = 1;
        // Capping the receive rate keeps the download running long enough for the kill to land
        // before the last byte arrives.
        request.maxReceiveRate = 4'000'000;
        qint64 expected = 0;
        // The first progress signal with data kills the server; `total` is recorded each time so
        // the Content-Length can be checked afterwards.
        QObject::connect(&transfer, &GalleryTransfer::progress, [&](qint64 received, qint64 total) {
            expected = total;
            if (received > 0)
                server.kill();
        });
        const GalleryResult r = transfer.run(request);
        QCOMPARE(expected, bulk.size()); // progress mode 1 expects the Content-Length
        QCOMPARE(r.code, int(GalleryResult::ConnectionLost));
        // Hidden files are listed too, so a partial or hidden temporary download left behind would
        // fail the check.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());

        // Nobody listening any more: the connection is lost too, nothing written.
        const GalleryResult gone = Get(request.url, request.localFile);
        QCOMPARE(gone.code, int(GalleryResult::ConnectionLost));
        QVERIFY(!QFile::exists(request.localFile));
    }

    // The download is stopped from inside its own progress handler once bytes arrive; the result
    // must be marked stopped and must not count as success.
    void stoppedByTheUser() {
        fixtures::GalleryServerProcess server;
        QVERIFY(server.start());
        QTemporaryDir dir;
        QByteArray bulk("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        bulk += QByteArray(2'000'000, 'w');
        const GalleryUpload up = PrepareGalleryUpload(
            Record(u"k1"_s, u"1"_s, u"Big"_s), Picture(3),
            [&](const QString& path, QString*) {
                QFile f(path);
                return f.open(QIODevice::WriteOnly) && f.write(bulk) == bulk.size();
            },
            dir.path() + u'/');
        QVERIFY(Post(server.uploadUrl(), up.body).ok());
        const TGallary work = ParseWorksList(Get(server.galleryServer() + u"db.txt"_s).answer).works.at(0);
        GalleryTransfer transfer;
        GalleryRequest request;
        request.url = server.galleryServer() + work.identifier + u".lsw"_s;
        request.localFile = dir.path() + u"/stopped.lsw"_s;
        // A low receive cap on a 2 MB work keeps the transfer running when the first progress
        // signal arrives.
        request.maxReceiveRate = 200'000;
        QObject::connect(&transfer, &GalleryTransfer::progress, [&](qint64 received, qint64) {
            if (received > 0)
                transfer.stop();
        });
        const GalleryResult r = transfer.run(request);
        QVERIFY(r.stopped);
        QVERIFY(!r.ok());
        QVERIFY(!QFile::exists(request.localFile));
    }

    void loadSqlite() {
        fixtures::GalleryServerProcess server;
        // The load expects no failed upload, so it depends on an upload rate of 0 not refusing
        // repeated uploads of the same key.
        QVERIFY(server.start({u"--upload-rate"_s, u"0"_s}));
        // The checks below expect 200 listed works and 1000 download requests from this run.
        const LoadReport r = RunLoad({server.uploadUrl()}, {server.galleryServer()}, 200, 1000, 8);
        PrintLoad("SQLite, one server", r);
        QCOMPARE(r.uploads.failures, 0);
        QCOMPARE(r.listed, 200);
        QCOMPARE(r.downloads.requests, 1000);
        QCOMPARE(r.downloads.failures, 0);
    }

    void postgresTwoServers() {
        if (fixtures::PostgresCluster::BinDir().isEmpty())
            QSKIP("PostgreSQL's initdb and pg_ctl are not installed (Debian package postgresql); "
                  "the PostgreSQL round trip is not run");
        fixtures::PostgresCluster cluster;
        QString error;
        QVERIFY2(cluster.start(&error), qPrintable(error));
        // Both servers use the same PostgreSQL connection, so a work uploaded through one must be
        // readable through the other.
        fixtures::GalleryServerProcess first, second;
        QVERIFY2(first.start({u"--database"_s, cluster.connection(), u"--upload-rate"_s, u"0"_s}, &error),
                 qPrintable(error));
        QVERIFY2(second.start({u"--database"_s, cluster.connection(), u"--upload-rate"_s, u"0"_s}, &error),
                 qPrintable(error));
        RoundTrip(first, second);
        // A failed QVERIFY inside RoundTrip returns only from RoundTrip, so the failure is checked
        // here before the load is run.
        if (QTest::currentTestFailed())
            return;
        // Uploads and downloads are spread over both servers; unlike loadSqlite, the number of
        // download requests is not checked here.
        const LoadReport r = RunLoad({first.uploadUrl(), second.uploadUrl()},
                                     {first.galleryServer(), second.galleryServer()}, 200, 1000, 8);
        PrintLoad("PostgreSQL, two servers", r);
        QCOMPARE(r.uploads.failures, 0);
        QCOMPARE(r.listed, 200);
        QCOMPARE(r.downloads.failures, 0);
    }
};

QTEST_MAIN(TestGalleryServer)
#include "tst_gallery_server.moc"
