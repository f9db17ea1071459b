// Compound files: streams built, listed and read back (names in any case), and the
// reasons given for a missing file, a file of another kind, a missing stream and a
// stream larger than the caller accepts.

#include "base/compound/CompoundFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace lino;

namespace {

// Copies the characters of a NUL-terminated string without the terminator, so "1;2;3;\r" becomes
// the 7 bytes that the listing sizes and read limits below expect.
std::vector<std::uint8_t> bytesOf(const char* text) {
    return {text, text + std::strlen(text)};
}

// The compound functions take std::string paths, so the Qt path is turned into the local file-name
// encoding rather than into UTF-8.
std::string nativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

// initTestCase builds both files once in a temporary folder that lives as long as the object; the
// other slots only read them, so their order does not matter.
class TestCompound : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Holds a 7-byte stream "ListFile.txt" and a zero-length stream "empty".
    QString work_; // a compound file with two streams
    // Holds 5000 'x' bytes, so opening it as a compound file fails because of its kind, not
    // because it is missing.
    QString text_; // a plain text file

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The file is built in memory first, and the build error text is printed if it fails, so
        // that a broken builder is told apart from a broken reader.
        const CompoundBytes built = BuildCompoundFile({{"ListFile.txt", bytesOf("1;2;3;\r")}, {"empty", {}}});
        QVERIFY2(built.ok(), built.error.c_str());
        QVERIFY(!built.data.empty());
        work_ = dir_.filePath("work.lsw");
        QFile f(work_);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // QFile::write takes char data and a qint64 length, hence the cast and the size
        // conversion.
        f.write(reinterpret_cast<const char*>(built.data.data()), qint64(built.data.size()));
        f.close();
        text_ = dir_.filePath("text.lsw");
        QFile t(text_);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write(QByteArray(5000, 'x'));
    }

    void listAndRead() {
        const CompoundListing listing = ListCompoundFile(nativePath(work_));
        QVERIFY2(listing.ok(), listing.error.c_str());
        QStringList names;
        for (const CompoundEntry& e : listing.entries) {
            names << QString::fromStdString(e.name);
            QVERIFY(!e.isStorage);
            // The expected sizes follow from the bytes written: 0 for "empty" and 7 for
            // "1;2;3;\r".
            QCOMPARE(e.size, e.name == "empty" ? 0 : 7);
        }
        // The names are sorted before comparing, so the order in which the listing returns the
        // entries is not relied on.
        names.sort();
        QCOMPARE(names, (QStringList{"ListFile.txt", "empty"}));

        // The upper-case name must find the same stream. A limit of 7, equal to the stream size,
        // must still be accepted, so the size limit is inclusive.
        for (const char* name : {"ListFile.txt", "LISTFILE.TXT"}) {
            const CompoundBytes read = ReadCompoundStream(nativePath(work_), name, 7);
            QVERIFY2(read.ok(), read.error.c_str());
            QCOMPARE(read.data, bytesOf("1;2;3;\r"));
        }
        // An empty stream read with a limit of 0 succeeds and gives no bytes.
        const CompoundBytes empty = ReadCompoundStream(nativePath(work_), "empty", 0);
        QVERIFY2(empty.ok(), empty.error.c_str());
        QVERIFY(empty.data.empty());
    }

    // An empty stream column makes the row a listing, not a read. An empty error column only asks
    // for a non-empty reason, because the wording for a missing or foreign file is not fixed here.
    // Only the missing-stream case and the case of 7 bytes over a limit of 6 compare the whole
    // text.
    void failures_data() {
        QTest::addColumn<QString>("file");   // "work", "text" or "missing"
        QTest::addColumn<QString>("stream"); // empty: only listed
        QTest::addColumn<int>("maxSize");
        QTest::addColumn<QString>("error"); // the whole reason; empty: any reason
        QTest::newRow("missing file, listed") << "missing"
                                              << "" << 0 << "";
        QTest::newRow("missing file, read") << "missing"
                                            << "ListFile.txt" << 100 << "";
        QTest::newRow("no compound file, listed") << "text"
                                                  << "" << 0 << "";
        QTest::newRow("no compound file, read") << "text"
                                                << "ListFile.txt" << 100 << "";
        QTest::newRow("missing stream") << "work"
                                        << "preview.jpg" << 100 << "stream \"preview.jpg\" is missing";
        QTest::newRow("stream too large")
            << "work"
            << "ListFile.txt" << 6 << "stream \"ListFile.txt\" has an implausible size (7 bytes)";
    }

    void failures() {
        QFETCH(QString, file);
        QFETCH(QString, stream);
        QFETCH(int, maxSize);
        QFETCH(QString, error);
        // "missing" names a file that initTestCase never creates in the folder.
        const QString path = file == "work" ? work_ : file == "text" ? text_ : dir_.filePath("missing.lsw");
        std::string reason;
        if (stream.isEmpty()) {
            const CompoundListing listing = ListCompoundFile(nativePath(path));
            // A failed listing must also leave the entries empty, so a caller never sees a partial
            // list.
            QVERIFY(!listing.ok());
            QVERIFY(listing.entries.empty());
            reason = listing.error;
        } else {
            const CompoundBytes read = ReadCompoundStream(nativePath(path), stream.toStdString(), maxSize);
            QVERIFY(!read.ok());
            // A failed read must hand back no bytes, even when the stream itself exists and is
            // only too large.
            QVERIFY(read.data.empty());
            reason = read.error;
        }
        // Every failure must carry a reason, also in the rows whose wording is not compared.
        QVERIFY(!reason.empty());
        if (!error.isEmpty())
            QCOMPARE(QString::fromStdString(reason), error);
    }
};

QTEST_GUILESS_MAIN(TestCompound)
#include "tst_compound.moc"
