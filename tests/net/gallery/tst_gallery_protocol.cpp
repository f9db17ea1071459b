// The gallery's protocol without a server: the upload record and body, the endpoint
// rule, the answers, the lists and their field rules, the tree, the filter, the
// download list and the picture fitting.

#include "base/jpeg/Jpeg.h"
#include "net/gallery/DownloadList.h"
#include "net/gallery/GalleryProtocol.h"
#include "net/gallery/GalleryTransfer.h"
#include "net/gallery/GalleryUpload.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lino;
using namespace Qt::StringLiterals;

namespace {

// Sizes 3 and 4 match the "abc" and "wxyz" files it is sent with. The '>' in the work name checks
// that reading the header does not stop there. The fixed date keeps the header text fixed.
TGallaryOut SampleRecord() {
    TGallaryOut r;
    r[TGallaryOut::Key] = u"k12"_s;
    r[TGallaryOut::Kind] = u"0"_s;
    r[TGallaryOut::SexAge] = SexAgeCode(1, 2);
    r[TGallaryOut::Password] = QString();
    r[TGallaryOut::Reserved] = u"0"_s;
    r[TGallaryOut::WorkName] = u"My > hand"_s;
    r[TGallaryOut::Version] = QString::fromLatin1(GalleryProgramVersion);
    r[TGallaryOut::ThumbnailSize] = u"3"_s;
    r[TGallaryOut::FullSize] = u"4"_s;
    r[TGallaryOut::UploaderName] = u"Ann Lee"_s;
    r[TGallaryOut::Date] = GalleryDate(QDate(2026, 12, 8));
    return r;
}

// Solid-colour ARGB32 image for the preview and upload checks.
QImage Filled(int w, int h, QRgb colour) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
}

} // namespace

class TestGalleryProtocol : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // SexAgeCode writes each value as one character and pads with four zeros, so 11 shows as B.
    // GalleryDate writes day.month.year without leading zeros.
    void recordFields() {
        QCOMPARE(SexAgeCode(1, 2), u"120000"_s);
        QCOMPARE(SexAgeCode(0, 3), u"030000"_s);
        QCOMPARE(SexAgeCode(11, 2), u"B20000"_s);
        QCOMPARE(GalleryDate(QDate(2026, 12, 8)), u"8.12.2026"_s);
        QCOMPARE(GalleryDate(QDate(2027, 1, 15)), u"15.1.2027"_s);
    }

    void headerAndBody() {
        const TGallaryOut r = SampleRecord();
        // The header is "Fname<", then each field followed by ';' (an empty password gives ";;"),
        // then '>'.
        QCOMPARE(UploadHeader(r), QByteArray("Fname<k12;0;120000;;0;My > hand;3.10;3;4;Ann Lee;8.12.2026;>"));
        // The two files follow the header with no separator. The record's sizes tell where they
        // meet, so reading the body must give the same fields back.
        const QByteArray body = UploadBody(r, "abc", "wxyz");
        QVERIFY(body.endsWith(">abcwxyz"));
        const ParsedUpload parsed = ParseUploadBody(body);
        QVERIFY2(parsed.ok(), qPrintable(parsed.error));
        QCOMPARE(parsed.record.fields, r.fields);
        QCOMPARE(parsed.thumbnail, QByteArray("abc"));
        QCOMPARE(parsed.full, QByteArray("wxyz"));
    }

    void semicolonShiftsRecord() {
        TGallaryOut r = SampleRecord();
        // A field holding ';' or a line break would split the record; the check returns the first
        // such field's index, or -1.
        QCOMPARE(FieldThatShiftsRecord(r), -1);
        r[TGallaryOut::WorkName] = u"left;right"_s;
        QCOMPARE(FieldThatShiftsRecord(r), int(TGallaryOut::WorkName));
        r[TGallaryOut::WorkName] = u"two\nlines"_s;
        QCOMPARE(FieldThatShiftsRecord(r), int(TGallaryOut::WorkName));
    }

    // Each row breaks one rule: "extra field" splits the name into twelve fields and "ten fields"
    // has one too few. "truncated" and "too long" miss the announced 7 file bytes, and a size must
    // be a non-negative number.
    void malformedBodies_data() {
        QTest::addColumn<QByteArray>("body");
        const QByteArray good = UploadBody(SampleRecord(), "abc", "wxyz");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no record") << QByteArray("abcwxyz");
        QTest::newRow("extra field") << QByteArray(
            "Fname<k12;0;120000;;0;My;hand;3.10;3;4;Ann Lee;8.12.2026;>abcwxyz");
        QTest::newRow("ten fields") << QByteArray("Fname<k12;0;120000;;0;My;3.10;3;4;Ann Lee;>abcwxyz");
        QTest::newRow("truncated") << good.left(good.size() - 2);
        QTest::newRow("too long") << good + "!";
        QTest::newRow("size not a number")
            << QByteArray("Fname<k12;0;120000;;0;My;3.10;x;4;Ann Lee;8.12.2026;>abcwxyz");
        QTest::newRow("negative size")
            << QByteArray("Fname<k12;0;120000;;0;My;3.10;-3;10;Ann Lee;8.12.2026;>abcwxyz");
        QTest::newRow("cut in the header") << QByteArray("Fname<k12;0;1200");
    }
    void malformedBodies() {
        QFETCH(QByteArray, body);
        // A refused body must also name its reason.
        const ParsedUpload parsed = ParseUploadBody(body);
        QVERIFY(!parsed.ok());
        QVERIFY(!parsed.error.isEmpty());
    }

    void endpointRule_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << u"http://gallery.org/works/upload.php"_s << u"gallery.org"_s
                               << u"/works/upload.php"_s;
        QTest::newRow("upper case scheme, port")
            << u"HTTP://127.0.0.1:8642/upload"_s << u"127.0.0.1:8642"_s << u"/upload"_s;
        QTest::newRow("no scheme") << u"host/x"_s << u"host"_s << u"/x"_s;
        QTest::newRow("no slash") << u"justtext"_s << QString() << u"justtext"_s;
        QTest::newRow("host only") << u"http://host/"_s << u"host"_s << u"/"_s;
    }
    void endpointRule() {
        QFETCH(QString, address);
        QFETCH(QString, host);
        QFETCH(QString, path);
        const Endpoint e = SplitEndpoint(address);
        QCOMPARE(e.host, host);
        QCOMPARE(e.path, path);
        QCOMPARE(EndpointUrl(address), u"http://"_s + host + path);
    }

    void httpsKeptWhole() {
        // An https address is returned as written, upper-case scheme included, not rebuilt as
        // http.
        QCOMPARE(EndpointUrl(u"HTTPS://gallery.org:8443/works/"_s), u"HTTPS://gallery.org:8443/works/"_s);
    }

    // By these rows, the upload check refuses "found", "404", "error" and "Error" as written but
    // not their upper-case forms. The download check refuses "not found" and "error" in any case
    // but lets "found" and "404" through. An empty answer passes both.
    void answers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("upload");
        QTest::addColumn<bool>("download");
        QTest::newRow("empty") << QByteArray() << true << true;
        QTest::newRow("ok") << QByteArray("OK") << true << true;
        QTest::newRow("not found page") << QByteArray("<h1>page not found</h1>") << false << false;
        // The upload's words are case-sensitive (a 404 status fails it anyway).
        QTest::newRow("Not Found") << QByteArray("<h1>Not Found</h1>") << true << false;
        QTest::newRow("found alone") << QByteArray("found it") << false << true;
        QTest::newRow("upper case FOUND") << QByteArray("FOUND") << true << true;
        QTest::newRow("NOT FOUND") << QByteArray("NOT FOUND") << true << false;
        QTest::newRow("404") << QByteArray("status 404") << false << true;
        QTest::newRow("error") << QByteArray("an error") << false << false;
        QTest::newRow("Error") << QByteArray("Error 5") << false << false;
        QTest::newRow("ERROR") << QByteArray("ERROR") << true << false;
        QTest::newRow("Internal Error") << QByteArray("Internal Error") << false << false;
    }
    void answers() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, upload);
        QFETCH(bool, download);
        QCOMPARE(UploadAnswerIsSuccess(answer), upload);
        QCOMPARE(DownloadAnswerIsSuccess(answer), download);
    }

    void statusFailsAnswer() {
        // A status other than 200 fails the answer whatever its text, even an empty one; with 200
        // the text decides.
        QVERIFY(!JudgeGalleryAnswer(true, 404, "<h1>Not Found</h1>"));
        QVERIFY(!JudgeGalleryAnswer(true, 500, ""));
        QVERIFY(!JudgeGalleryAnswer(false, 403, "wrong password"));
        QVERIFY(JudgeGalleryAnswer(true, 200, ""));
        QVERIFY(JudgeGalleryAnswer(false, 200, "OK"));
    }

    void fieldRule() {
        // Fields are split at ';'. An empty field and an index past the last both give an empty
        // string, and text without ';' is field 0.
        const QString line = u"a;b;;d"_s;
        QCOMPARE(ListField(line, 0), u"a"_s);
        QCOMPARE(ListField(line, 2), QString());
        QCOMPARE(ListField(line, 3), u"d"_s);
        QCOMPARE(ListField(line, 4), QString());
        QCOMPARE(ListField(line, 9), QString());
        QCOMPARE(ListField(u"x"_s, 0), u"x"_s);
    }

    void usersList() {
        // Cat (empty second name) and Eve (empty field 8) are refused and counted; Dan stays
        // despite an empty key and a non-number in field 9.
        const QByteArray text = "Ann;Lee;0;12;;1.1.2026;2.1.2026;;3;2;\r\n"
                                "Bob;Ray;0;123;;1.1.2026;2.1.2026;;1;1;\r\n"
                                "Cat;;0;7;;1.1.2026;2.1.2026;;1;3;\r\n"   // no second name
                                "Dan;Fox;0;;;1.1.2026;2.1.2026;;1;x;\r\n" // empty key, order no number
                                "Eve;Ng;0;9;;1.1.2026;2.1.2026;;;4;\r\n"; // field 8 empty
        UsersList users = ParseUsersList(text);
        QVERIFY(users.error.isEmpty());
        QCOMPARE(users.users.size(), size_t(3));
        QCOMPARE(users.refused, 2);
        // Sorting goes by field 9 as a number, so Bob's 1 comes before Ann's 2, and a non-number
        // sorts last.
        SortUsers(users.users);
        QCOMPARE(users.users[0].key, u"123"_s);
        QCOMPARE(users.users[1].key, u"12"_s);
        QCOMPARE(users.users[2].ownerName(), u"Dan Fox"_s); // no number: last
        // A line whose required fields are empty yields no user, yet the list itself is not an
        // error.
        const UsersList none = ParseUsersList("a;b;c;d;e;;g;h;;j;\n");
        QVERIFY(none.error.isEmpty());
        QVERIFY(none.users.empty());
    }

    void worksList() {
        const QByteArray text = "#12-a;0;100000;;0;Hidden;3.10;10;\n" // "#" line, every field filled
                                "abcd\n"                              // four characters
                                "12-b;0;100000;;0;NoVersion;;10;\n"   // field 6 empty
                                "123-c;1;010000;pw;0;Private;3.10;1500;\r\n"
                                "12-d;0;130000;;0;NoSize;3.10;\n"
                                ";0;100000;;0;NoId;3.10;1;\n";
        // Only 123-c, with its CRLF ending, and 12-d are kept. The '#' line, the four-character
        // line, the empty version and the empty identifier are dropped.
        const WorksList works = ParseWorksList(text);
        QVERIFY(works.error.isEmpty());
        QCOMPARE(works.works.size(), size_t(2));
        QCOMPARE(works.works[0].identifier, u"123-c"_s);
        // A password field makes the work private, and the size field is read as a number.
        QVERIFY(works.works[0].isPrivate());
        QCOMPARE(works.works[0].sizeBytes(), 1500);
        // A line without a size field is kept with size "0"; the code's first two characters give
        // the sex and age digits.
        QCOMPARE(works.works[1].size, u"0"_s);
        QCOMPARE(works.works[1].sexDigit(), u'1');
        QCOMPARE(works.works[1].ageDigit(), u'3');
    }

    void unparsableLists_data() {
        QTest::addColumn<QByteArray>("text");
        // An HTML page or a NUL byte makes both lists fail with an error rather than come back
        // empty.
        QTest::newRow("html page") << QByteArray("<!DOCTYPE html><html><body>Gateway</body></html>");
        QTest::newRow("html lower") << QByteArray("  <html>\n<p>a;b;c;d;e;f;g</p>");
        QTest::newRow("binary") << QByteArray("a;b;c\0d;e;f;g;h", 15);
    }
    void unparsableLists() {
        QFETCH(QByteArray, text);
        QVERIFY(!ParseUsersList(text).error.isEmpty());
        QVERIFY(!ParseWorksList(text).error.isEmpty());
    }

    void treeKeysAsSubstrings() {
        // Keys are matched as substrings of the identifiers: key 12 takes both 123-x and 12-y,
        // while key 123 takes only 123-x. A user with an empty key or no works gets no tree entry,
        // and 5-z belongs to nobody.
        std::vector<TGallaryUser> users = {{u"Ann"_s, u"Lee"_s, u"12"_s, u"1"_s},
                                           {u"Bob"_s, u"Ray"_s, u"123"_s, u"2"_s},
                                           {u"Nil"_s, u"Key"_s, QString(), u"3"_s},
                                           {u"No"_s, u"Works"_s, u"999"_s, u"4"_s}};
        std::vector<TGallary> works(3);
        works[0].identifier = u"123-x"_s;
        works[1].identifier = u"12-y"_s;
        works[2].identifier = u"5-z"_s;
        const std::vector<GalleryTreeUser> tree = BuildGalleryTree(users, works);
        QCOMPARE(tree.size(), size_t(2));
        QCOMPARE(tree[0].user, 0);
        QCOMPARE(tree[0].works, (std::vector<int>{0, 1}));
        QCOMPARE(tree[1].user, 1);
        QCOMPARE(tree[1].works, (std::vector<int>{0}));
    }

    void filter() {
        // The same filter text is tried on several codes; a one-character code and an empty code
        // never match.
        QCOMPARE(FilterText({false, false}, {true, false, true}), u"0,1;0,2;"_s);
        const QString text = FilterText({false, false}, {true, false, true});
        TGallary w;
        for (const auto& [code, match] : std::vector<std::pair<QString, bool>>{{u"000000"_s, true},
                                                                               {u"120000"_s, true},
                                                                               {u"010000"_s, false},
                                                                               {u"130000"_s, false},
                                                                               {u"2"_s, false},
                                                                               {QString(), false}}) {
            w.code = code;
            QVERIFY2(WorkMatchesFilter(w, text) == match, qPrintable(code));
        }
        w.code = u"110000"_s;
        QVERIFY(!WorkMatchesFilter(w, FilterText({true, false}, {}))); // sex 0 only
        QVERIFY(WorkMatchesFilter(w, FilterText({false, true}, {false, true})));
    }

    void sizes_data() {
        // Sizes are counted in thousands, not 1024s. Halves go to the even K (1500 and 2500 give
        // 2, 3500 gives 4), yet any non-zero size up to 1499 gives 1.
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("k");
        QTest::newRow("0") << qint64(0) << qint64(0);
        QTest::newRow("1") << qint64(1) << qint64(1);
        QTest::newRow("300") << qint64(300) << qint64(1);
        QTest::newRow("500") << qint64(500) << qint64(1);
        QTest::newRow("1499") << qint64(1499) << qint64(1);
        QTest::newRow("1500") << qint64(1500) << qint64(2);
        QTest::newRow("2500") << qint64(2500) << qint64(2);
        QTest::newRow("2501") << qint64(2501) << qint64(3);
        QTest::newRow("3500") << qint64(3500) << qint64(4);
    }
    void sizes() {
        QFETCH(qint64, bytes);
        QFETCH(qint64, k);
        QCOMPARE(GallerySizeK(bytes), k);
        QCOMPARE(GallerySizeText(bytes), u" %1K  "_s.arg(k));
    }

    void localNamesStayInTheirFolders_data() {
        // Owners and names with separators, dots, absolute paths or control characters must still
        // land directly inside the folder for their kind, joined by " - ".
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << u"Ann Lee"_s << u"Hand"_s;
        QTest::newRow("dot dot slash") << u"../../etc"_s << u"..\\..\\x"_s;
        QTest::newRow("absolute") << u"/root"_s << u"/tmp/a"_s;
        QTest::newRow("control") << u"a\nb"_s << u"c\td"_s;
    }
    void localNamesStayInTheirFolders() {
        QFETCH(QString, owner);
        QFETCH(QString, name);
        for (const QString& kind : {u"0"_s, u"1"_s}) {
            // Kind 0 goes to the program folder as .jpg, and kind 1 to the works subfolder with
            // its extension made lower case.
            const QString path = DownloadedWorkPath(u"/prog/"_s, u"Works/"_s, owner, name, kind, u".LSW"_s);
            const QString folder = kind == u"0"_s ? u"/prog/"_s : u"/prog/Works/"_s;
            QVERIFY2(path.startsWith(folder), qPrintable(path));
            const QString file = path.mid(folder.size());
            QVERIFY2(!file.contains(u'/') && !file.contains(u'\\') && !file.contains(u".."_s),
                     qPrintable(path));
            QVERIFY(file.contains(u" - "_s));
            QVERIFY(file.endsWith(kind == u"0"_s ? u".jpg"_s : u".lsw"_s));
        }
        QCOMPARE(DownloadedWorkPath(u"/p/"_s, u"W/"_s, u"Ann Lee"_s, u"Hand"_s, u"0"_s, u".lsw"_s),
                 u"/p/Ann Lee - Hand.jpg"_s);
        // Any other kind gives no path.
        QVERIFY(DownloadedWorkPath(u"/p/"_s, u"W/"_s, owner, name, u"2"_s, u".lsw"_s).isEmpty());
    }

    void addresses() {
        // With serverGetUsers empty, every address is a file under galleryServer: works list
        // db.txt, kind 0 .jpeg, kind 1 .lsw, preview .jpg, and an unknown kind gives nothing. Once
        // serverGetUsers is set, the two lists become that address plus 0 or 1.
        GalleryAddresses a;
        a.galleryServer = u"http://h/works/"_s;
        QCOMPARE(a.usersList(), u"http://h/works/users.txt"_s);
        QCOMPARE(a.worksList(), u"http://h/works/db.txt"_s);
        QCOMPARE(a.preview(u"12-a"_s), u"http://h/works/12-a.jpg"_s);
        QCOMPARE(a.work(u"12-a"_s, u"0"_s), u"http://h/works/12-a.jpeg"_s);
        QCOMPARE(a.work(u"12-a"_s, u"1"_s), u"http://h/works/12-a.lsw"_s);
        QVERIFY(a.work(u"12-a"_s, u"7"_s).isEmpty());
        a.serverGetUsers = u"http://h/lists.php?n="_s;
        QCOMPARE(a.usersList(), u"http://h/lists.php?n=0"_s);
        QCOMPARE(a.worksList(), u"http://h/lists.php?n=1"_s);
    }

    void uploadPreview() {
        // The 100x200 image is scaled to 223 high and centred on white in a 223 square.
        const QImage preview = UploadPreview(Filled(100, 200, qRgb(0, 0, 200)));
        QCOMPARE(preview.size(), QSize(223, 223));
        // width 100 * 223 / 200 = 111 at left (223 - 111) / 2 = 56
        QCOMPARE(preview.pixel(55, 100), qRgb(255, 255, 255));
        QCOMPARE(preview.pixel(56, 100), qRgb(0, 0, 200));
        QCOMPARE(preview.pixel(166, 100), qRgb(0, 0, 200));
        QCOMPARE(preview.pixel(167, 100), qRgb(255, 255, 255));
    }

    void downloadRows() {
        // Only selected works give rows, each "owner : name=size" with the size text as stored;
        // the password marks the second row private.
        std::vector<TGallary> works(3);
        works[0].name = u"Hand"_s;
        works[0].size = u"1500"_s;
        works[0].selected = true;
        works[1].name = u"Skipped"_s;
        works[2].name = u"Secret"_s;
        works[2].size = u"x"_s;
        works[2].password = u"*"_s;
        works[2].selected = true;
        const auto rows = BuildDownloadRows(
            works, [](int i) { return i == 0 ? u"Ann Lee"_s : QString(); }, [](int) { return QImage(); });
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].text, u"Ann Lee : Hand=1500"_s);
        QCOMPARE(rows[1].text, u" : Secret=x"_s);
        QVERIFY(rows[1].isPrivate);
        // The total adds only sizes that read as numbers, so "x" adds nothing. 1500 of 1500 gives
        // 99 percent, and 0 of 0 gives 0.
        QCOMPARE(DownloadRowsTotal(rows), 1500);
        QCOMPARE(DownloadTotalPercent(1500, 1500), 99);
        QCOMPARE(DownloadTotalPercent(0, 0), 0);

        TGallary w;
        // A work with a password is skipped unless the second argument is true, and one already
        // downloaded is unselected.
        QCOMPARE(DownloadActionFor(w, false), DownloadAction::Download);
        w.password = u"pw"_s;
        QCOMPARE(DownloadActionFor(w, false), DownloadAction::Skip);
        QCOMPARE(DownloadActionFor(w, true), DownloadAction::Download);
        w.downloaded = true;
        QCOMPARE(DownloadActionFor(w, true), DownloadAction::Unselect);

        QImage canvas(200, 32, QImage::Format_ARGB32);
        QPainter p(&canvas);
        // FitRowName keeps a leading part of the name so that it and the size text fit in 150
        // pixels.
        const QString fitted = FitRowName(u"A very long owner name : and a longer work name"_s,
                                          GallerySizeText(1500), p.fontMetrics(), 150);
        QVERIFY(p.fontMetrics().horizontalAdvance(fitted + GallerySizeText(1500)) <= 150);
        QVERIFY(u"A very long owner name : and a longer work name"_s.startsWith(fitted));
        // The row is drawn selected, so the pixel at its right edge tests the row's background.
        DrawDownloadRow(p, QRect(0, 0, 200, 32), rows[0], true, true);
        p.end();
        QCOMPARE(canvas.pixel(198, 5), qRgb(0, 0, 128)); // a selected row is navy
    }

    void prepareUpload() {
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        TGallaryOut r = SampleRecord();
        // For kind 0 the thumbnail is a 150 square JPEG. The full file is a JPEG of the snapshot
        // at its own size with colour kept within a few levels, and the folder is left empty.
        const QImage snapshot = Filled(120, 300, qRgba(10, 120, 30, 0)); // alpha made opaque
        const GalleryUpload jpeg = PrepareGalleryUpload(r, snapshot, {}, folder);
        QVERIFY2(jpeg.ok(), qPrintable(jpeg.error));
        const ParsedUpload parsed = ParseUploadBody(jpeg.body);
        QVERIFY2(parsed.ok(), qPrintable(parsed.error));
        QCOMPARE(DecodeJpeg(parsed.thumbnail).size(), QSize(150, 150));
        const QImage full = DecodeJpeg(parsed.full);
        QCOMPARE(full.size(), QSize(120, 300));
        QVERIFY(qAbs(qGreen(full.pixel(60, 150)) - 120) < 6);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());

        // For kind 1 the writer's file becomes the full file and FullSize is its byte count; the
        // file is removed afterwards.
        r[TGallaryOut::Kind] = u"1"_s;
        const GalleryUpload work = PrepareGalleryUpload(
            r, snapshot,
            [](const QString& path, QString*) {
                QFile f(path);
                return f.open(QIODevice::WriteOnly) && f.write("WORKBYTES") == 9;
            },
            folder);
        QVERIFY(work.ok());
        QCOMPARE(ParseUploadBody(work.body).full, QByteArray("WORKBYTES"));
        QCOMPARE(work.record[TGallaryOut::FullSize], u"9"_s);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());

        // A writer that fails passes its error on and leaves the body empty, and its half-written
        // file is still removed.
        const GalleryUpload failed = PrepareGalleryUpload(
            r, snapshot,
            [](const QString& path, QString* error) {
                QFile f(path);
                f.open(QIODevice::WriteOnly);
                f.write("half");
                *error = u"disk full"_s;
                return false;
            },
            folder);
        QCOMPARE(failed.error, u"disk full"_s);
        QVERIFY(failed.body.isEmpty());
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    }
};

QTEST_MAIN(TestGalleryProtocol)
#include "tst_gallery_protocol.moc"
