// The work file: a compound file with "ListFile.txt", "preview.jpg" and
// "hand.bmp", its text form, and loading it back into the model.
#include "palm/reading/ListFile.h"
#include "palm/reading/WindowsBitmap.h"
#include "palm/reading/WorkFile.h"

#include "base/compound/CompoundFile.h"
#include "base/config/Bitmap.h"
#include "palm/core/PalmAnalysis.h"
#include "palm/core/PalmModel.h"
#include "skin/core/SkinImage.h"
#include "tests/common/SyntheticHand.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace lino;

namespace {

// Background colour for every save and preview here; the preview check compares padding pixels
// against it.
const QRgb Background = qRgb(40, 90, 160);

// Copies the bytes of a QByteArray into the vector form that CompoundStream and BuildCompoundFile
// take.
std::vector<std::uint8_t> bytesOf(const QByteArray& b) {
    return {b.begin(), b.end()};
}

// A compound file with the given streams, written to path.
void writeCompound(const QString& path, const std::vector<CompoundStream>& streams) {
    // A QVERIFY failure here returns only from this helper, so the calling test goes on but is
    // still marked as failed.
    const CompoundBytes built = BuildCompoundFile(streams);
    QVERIFY2(built.ok(), built.error.c_str());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(built.data.data()), qint64(built.data.size()));
}

// An unopenable file yields an empty array, so comparisons against earlier contents fail instead
// of throwing.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A list file of the example geometry with the given text lines replaced.
QStringList exampleLines() {
    // Thirteen lines: eight finger points (16 values); 28 values taken in groups of four as mount
    // rectangles; two lines of four points; a further line of four points; six lines of four
    // points plus a ninth inclusion field; the user line count; and one user line of four points.
    return {"1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;",
            "0;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;",
            "-1;-2;3;4;5;6;7;8;",
            "10;20;30;40;50;60;70;80;",
            "1;1;2;2;3;3;4;4;",
            "5;5;6;6;7;7;8;8;1;",
            "5;5;6;6;7;7;8;8;0;",
            "5;5;6;6;7;7;8;8;1;",
            "5;5;6;6;7;7;8;8;0;",
            "5;5;6;6;7;7;8;8;1;",
            "5;5;6;6;7;7;8;8;0;",
            "1;",
            "100;100;110;110;150;70;140;60;"};
}

} // namespace

// QTest runs initTestCase first and then the other slots in declared order; each test copies the
// shared analysed_ model rather than changing it.
class TestWorkFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void listFileText();
    void lineEnds_data();
    void lineEnds();
    void parseErrors_data();
    void parseErrors();
    void roundTrip();
    void readableByOtherReaders();
    void failedSaveKeepsOldFile();
    void damagedFiles_data();
    void damagedFiles();
    void emptyTextStream();
    void streamNamesInAnyCase_data();
    void streamNamesInAnyCase();
    void bitmapCodec();

private:
    // All files written by the tests go here, and the folder is removed with the test object.
    QTemporaryDir dir_;
    // Filled once by initTestCase and read by every later test as the reference hand.
    PalmModel analysed_;
};

void TestWorkFile::initTestCase() {
    QVERIFY(dir_.isValid());
    // Analyses a drawn closed synthetic hand so that the tests have a model with a real picture
    // and outline.
    const HandAnalysis a = AnalyseHandModel(test::DrawSyntheticHand(test::ClosedHand()), analysed_);
    QVERIFY(a.ok);
}

void TestWorkFile::listFileText() {
    const ListFileResult parsed = ParseListFile(exampleLines());
    QVERIFY2(parsed.ok(), qPrintable(parsed.error));
    const WorkGeometry& g = parsed.geometry;
    QCOMPARE(g.fingers[0], QPoint(1, 2));
    QCOMPARE(g.fingers[7], QPoint(15, 16));
    QCOMPARE(g.mounts[LunaMount], (PalmRect{20, 21, 22, 23}));
    QCOMPARE(g.lines[LifeLine][0], QPoint(-1, -2));
    QCOMPARE(g.lines[HeadLine][3], QPoint(70, 80));
    QCOMPARE(g.included, (std::array<bool, 6>{true, false, true, false, true, false}));
    QCOMPARE(g.userLines.size(), size_t(1));
    QCOMPARE(g.userLines[0][2], QPoint(150, 70));

    // Written back: the same lines, each followed by one carriage return only.
    QCOMPARE(BuildListFile(g), exampleLines());
    // ListFileBytes ends every one of the 13 lines with a CR, the last one included, so the count
    // is 13 and no LF appears.
    const QByteArray bytes = ListFileBytes(BuildListFile(g));
    QVERIFY(bytes.endsWith("\r"));
    QVERIFY(!bytes.contains('\n'));
    QCOMPARE(bytes.count('\r'), qsizetype(13));
    // The CR in front shows that the user line begins right after the previous line's end.
    QVERIFY(bytes.contains("\r100;100;110;110;150;70;140;60;\r"));
}

void TestWorkFile::lineEnds_data() {
    QTest::addColumn<QByteArray>("separator");
    QTest::newRow("CR") << QByteArray("\r");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR LF") << QByteArray("\r\n");
}

void TestWorkFile::lineEnds() {
    QFETCH(QByteArray, separator);
    // Joins the lines with the separator under test and adds one more at the end, as a file
    // written with that convention would have.
    const QByteArray content = exampleLines().join(QString::fromLatin1(separator)).toLatin1() + separator;
    QCOMPARE(SplitListFileLines(content), exampleLines());
    // Without a final line end the last line still counts.
    QCOMPARE(SplitListFileLines(content.chopped(separator.size())), exampleLines());
}

void TestWorkFile::parseErrors_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error"); // empty: the text is read
    QTest::newRow("letter in a field") << 0 << "1;2;x;4;5;6;7;8;9;10;11;12;13;14;15;16;"
                                       << QStringLiteral("line 1, field 3: \"x\" is not an integer");
    QTest::newRow("blank in a field")
        << 2 << "-1; 2;3;4;5;6;7;8;" << QStringLiteral("line 3, field 2: \" 2\" is not an integer");
    QTest::newRow("plus sign") << 3 << "+10;20;30;40;50;60;70;80;"
                               << QStringLiteral("line 4, field 1: \"+10\" is not an integer");
    // 4294967296 is 2^32, one above the largest unsigned 32-bit value, so it is rejected like any
    // other non-integer.
    QTest::newRow("out of 32-bit range")
        << 4 << "1;1;2;2;3;3;4;4294967296;"
        << QStringLiteral("line 5, field 8: \"4294967296\" is not an integer");
    // "0;1;2;" has three fields, so field 4 is read as the empty string.
    QTest::newRow("field missing") << 1 << "0;1;2;"
                                   << QStringLiteral("line 2, field 4: \"\" is not an integer");
    // A count of 2 asks for two user lines, but only one follows, and the list has no fourteenth
    // line.
    QTest::newRow("more user lines than lines") << 11 << "2;" << QStringLiteral("line 14 is missing");
    QTest::newRow("extra fields are ignored") << 4 << "1;1;2;2;3;3;4;4;x;y;" << QString();
    // A negative count is taken as zero user lines, and the user line text after it is left
    // unread.
    QTest::newRow("negative count: no user lines") << 11 << "-3;" << QString();
    // Only the exact text "1" includes a line; "01" is read as excluded, which the check below
    // confirms through included[0].
    QTest::newRow("inclusion 01 is not 1") << 5 << "5;5;6;6;7;7;8;8;01;" << QString();
    // A missing ninth field is not an error; the line counts as not included.
    QTest::newRow("inclusion field missing") << 5 << "5;5;6;6;7;7;8;8;" << QString();
}

void TestWorkFile::parseErrors() {
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(QString, error);
    QStringList lines = exampleLines();
    lines[line] = text;
    const ListFileResult parsed = ParseListFile(lines);
    QCOMPARE(parsed.error, error);
    QCOMPARE(parsed.ok(), error.isEmpty());
    // Both rows that edit index 5 expect the first included flag to be false.
    if (parsed.ok() && line == 5)
        QVERIFY(!parsed.geometry.included[0]);

    // Applied to a model: only a text that was read changes it.
    PalmModel model;
    const WorkGeometry before = GeometryOf(model);
    // The model overload writes the geometry into the model only when parsing succeeds; on an
    // error the snapshot taken before must still match.
    const ListFileResult applied = ParseListFile(lines, model);
    QCOMPARE(applied.error, error);
    QCOMPARE(GeometryOf(model), parsed.ok() ? parsed.geometry : before);
}

void TestWorkFile::roundTrip() {
    // A copy, so that the edits below leave the shared reference model unchanged.
    PalmModel model = analysed_;
    // An edited hand: moved points, two included lines, user lines in odd states.
    model.IndexTip += QPoint(3, -2);
    model.Mounts[VenusMount].Rect.Left -= 7;
    model.Lines[DestinyLine].Points[1] = QPoint(-5, 600);
    model.Lines[SunLine].Included = true;
    model.Lines[DifficultiesLine].Included = true;
    TUserLine u;
    u.Points = {QPoint(100, 100), QPoint(110, 110), QPoint(150, 70), QPoint(140, 60)};
    u.Visible = false;
    u.ControlsOn = true;
    u.Color = Qt::red;
    model.UserLines = {u, u};
    model.UserLines[1].Points[3] = QPoint(-1, 0);
    // Alpha 4 on one pixel checks that saving forces the picture opaque while keeping its colour.
    model.PalmImage.setPixel(0, 0, qRgba(1, 2, 3, 4));

    const QString path = dir_.filePath("hand.lin");
    const WorkFileResult saved = SaveWorkFile(model, path, Background);
    QVERIFY2(saved.ok(), qPrintable(saved.text));
    // SaveWorkFile takes the model by reference and changes its picture; every alpha value is 255
    // afterwards.
    QVERIFY(AlphaChannelIs(model.PalmImage, 255)); // the save makes the picture opaque
    const CompoundListing listing = ListCompoundFile(path.toStdString());
    QVERIFY2(listing.ok(), listing.error.c_str());
    // Exactly three streams: the list file, the preview and the hand bitmap.
    QCOMPARE(listing.entries.size(), size_t(3));

    PalmModel loaded;
    // Colour and visibility set before the load must still be there after it, since the list file
    // carries only geometry and inclusion.
    loaded.Lines[HeartLine].Color = Qt::blue; // colours and flags survive a load
    loaded.Mounts[LunaMount].Visible = false;
    bool detected = false;
    const WorkFileResult loadedBack = LoadWorkFile(loaded, path, &detected);
    QVERIFY2(loadedBack.ok(), qPrintable(loadedBack.text));
    QVERIFY(detected);
    QCOMPARE(GeometryOf(loaded), GeometryOf(model));
    QCOMPARE(loaded.UserLines.size(), size_t(2));
    for (const TUserLine& l : loaded.UserLines) {
        QVERIFY(l.Visible);
        QVERIFY(!l.ControlsOn);
        // The saved user lines were hidden, red and had their controls on; the loaded ones are
        // visible, controls off and navy, so those states are not stored.
        QCOMPARE(l.Color, QColor(0, 0, 128));
    }
    QCOMPARE(loaded.Lines[HeartLine].Color, QColor(Qt::blue));
    QVERIFY(!loaded.Mounts[LunaMount].Visible);
    // The outline and landmarks are recomputed from the stored picture.
    QCOMPARE(loaded.HandContour, analysed_.HandContour);
    QCOMPARE(loaded.BuildLandmarks(), analysed_.BuildLandmarks());
    // RGB survives the round trip, and alpha is 255 because of the save.
    QCOMPARE(loaded.PalmImage.pixel(0, 0), qRgba(1, 2, 3, 255));
    QCOMPARE(loaded.PalmImage.size(), analysed_.PalmImage.size());

    // The preview: a 150 × 150 JPEG on the background colour.
    QImage preview;
    const WorkFileBytes previewBytes = ReadWorkFileStream(path, PreviewStream, MaxPreviewStreamSize);
    QVERIFY2(previewBytes.ok(), qPrintable(previewBytes.text));
    QVERIFY(preview.loadFromData(previewBytes.bytes, "JPEG"));
    QCOMPARE(preview.size(), QSize(150, 150));
    // 482 × 481 scaled to 150 × 149 at the top: the last row is background.
    const QImage fitted = WorkFilePreview(model.PalmImage, Background);
    // Pixel (75, 149) lies in the single unfilled bottom row, so it is background; pixel (0, 0)
    // still carries the edited colour.
    QCOMPARE(fitted.pixel(75, 149), Background);
    QCOMPARE(fitted.pixel(0, 0), qRgba(1, 2, 3, 255));
    QCOMPARE(LoadWorkFilePreview(path).picture.size(), QSize(150, 150));

    // N = 0 with no further lines loads without user lines.
    QStringList lines = BuildListFile(model);
    // Keeps indexes 0–10, the geometry lines, and replaces the count with zero while dropping the
    // user line text.
    lines = lines.mid(0, 11) << "0;";
    // A work file without a preview stream still loads.
    writeCompound(path, {{ListFileStream, bytesOf(ListFileBytes(lines))},
                         {HandBitmapStream, bytesOf(EncodeWindowsBitmap32(model.PalmImage))}});
    PalmModel second;
    QVERIFY(LoadWorkFile(second, path).ok());
    QVERIFY(second.UserLines.empty());
    QVERIFY(second.Lines[SunLine].Included);

    // "01" in the Sun line's field 9 excludes it.
    lines[5] = lines[5].section(QLatin1Char(';'), 0, 7) + QStringLiteral(";01;");
    writeCompound(path, {{ListFileStream, bytesOf(ListFileBytes(lines))},
                         {HandBitmapStream, bytesOf(EncodeWindowsBitmap32(model.PalmImage))}});
    // Reloading into the same model shows that the inclusion flag is overwritten and not merely
    // set.
    QVERIFY(LoadWorkFile(second, path).ok());
    QVERIFY(!second.Lines[SunLine].Included);
}

void TestWorkFile::readableByOtherReaders() {
    PalmModel model = analysed_;
    const QString path = dir_.filePath("other.lin");
    QVERIFY(SaveWorkFile(model, path, Background).ok());
    // The exact bytes that each outside reader must return for the text stream.
    const QByteArray listFile = ListFileBytes(BuildListFile(model));

    // gsf is optional; without it only the Python reader is checked.
    if (!QStandardPaths::findExecutable("gsf").isEmpty()) {
        QProcess gsf;
        gsf.start("gsf", {"list", path});
        // The timeout is in milliseconds, two minutes.
        QVERIFY(gsf.waitForFinished(120000));
        const QString out = QString::fromUtf8(gsf.readAllStandardOutput());
        for (const char* name : {"ListFile.txt", "preview.jpg", "hand.bmp"})
            QVERIFY2(out.contains(QLatin1String(name)), qPrintable(out));
        gsf.start("gsf", {"cat", path, "ListFile.txt"});
        QVERIFY(gsf.waitForFinished(120000));
        QCOMPARE(gsf.readAllStandardOutput(), listFile);
    } else {
        qWarning("gsf (libgsf-bin) not installed: that reader is not checked");
    }

    QProcess py;
    // The script prints the sorted stream names and then the raw list file bytes to stdout, and
    // writes the bitmap's byte 28 (bits per pixel) and its length to stderr.
    py.start("/usr/bin/python3", {"-c",
                                  "import olefile,sys\n"
                                  "o=olefile.OleFileIO(sys.argv[1])\n"
                                  "print(sorted('/'.join(e) for e in o.listdir()))\n"
                                  "sys.stdout.flush()\n"
                                  "sys.stdout.buffer.write(o.openstream('ListFile.txt').read())\n"
                                  "bmp=o.openstream('hand.bmp').read()\n"
                                  "sys.stderr.write('%d %d' % (bmp[28], len(bmp)))\n",
                                  path});
    QVERIFY(py.waitForFinished(120000));
    // When the exit code is 0 the && stops before stderr is read, so it is still available for the
    // check at the end.
    if (py.exitCode() != 0 && py.readAllStandardError().contains("No module named"))
        QSKIP("python3-olefile is not installed");
    QCOMPARE(py.exitCode(), 0);
    const QByteArray out = py.readAllStandardOutput();
    QVERIFY2(out.startsWith("['ListFile.txt', 'hand.bmp', 'preview.jpg']\n"), out.constData());
    // Everything after the first newline is the list file, byte for byte.
    QCOMPARE(out.mid(out.indexOf('\n') + 1), listFile);
    // A 54-byte header plus four bytes per pixel; 32-bit rows need no padding.
    const qsizetype bmpSize = 54 + qsizetype(model.PalmImage.width()) * model.PalmImage.height() * 4;
    QCOMPARE(py.readAllStandardError(), QByteArray("32 ") + QByteArray::number(bmpSize));
}

void TestWorkFile::failedSaveKeepsOldFile() {
    const QString path = dir_.filePath("keep.lin");
    PalmModel model = analysed_;
    QVERIFY(SaveWorkFile(model, path, Background).ok());
    const QByteArray before = readAll(path);
    QVERIFY(!before.isEmpty());

    PalmModel empty; // no picture: nothing can be saved
    // A model without a picture cannot be saved, and the failed save leaves the earlier file's
    // bytes exactly as they were.
    QCOMPARE(SaveWorkFile(empty, path, Background).error, WorkFileResult::Error::CannotWrite);
    QCOMPARE(readAll(path), before);

    // A target in a folder that does not exist fails without leaving anything.
    QCOMPARE(SaveWorkFile(model, dir_.filePath("missing/x.lin"), Background).error,
             WorkFileResult::Error::CannotWrite);
    // Saving does not create missing folders.
    QVERIFY(!QFile::exists(dir_.filePath("missing")));

    // The old file still loads.
    PalmModel loaded;
    QVERIFY(LoadWorkFile(loaded, path).ok());
    QCOMPARE(GeometryOf(loaded), GeometryOf(model));
}

void TestWorkFile::damagedFiles_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("missing file") << 0;
    QTest::newRow("not a compound file") << 1;
    QTest::newRow("no hand.bmp") << 2;
    QTest::newRow("hand.bmp not a bitmap") << 3;
    QTest::newRow("hand.bmp truncated") << 4;
    QTest::newRow("hand.bmp of absurd size") << 5;
    QTest::newRow("no ListFile.txt") << 6;
    QTest::newRow("ListFile.txt too large") << 7;
    QTest::newRow("ListFile.txt not numeric") << 8;
    QTest::newRow("compound file cut short") << 9;
}

void TestWorkFile::damagedFiles() {
    QFETCH(int, kind);
    const QString path = dir_.filePath(QStringLiteral("damaged%1.lin").arg(kind));
    const QByteArray bmp = EncodeWindowsBitmap32(analysed_.PalmImage);
    const auto list = bytesOf(ListFileBytes(BuildListFile(analysed_)));
    // Keeps just the 54-byte header; bytes 18–21 hold the width little-endian, so this makes a
    // header that promises far more pixel data than follows.
    QByteArray huge = bmp.left(54);
    huge[18] = huge[19] = huge[20] = char(0xFF);
    huge[21] = 0x0F; // width 0x0FFFFFFF
    // Kind 0 writes nothing, so its path, unique to the kind, does not exist.
    switch (kind) {
    case 1:
        // Removes any earlier file first so that only the junk bytes below end up there.
        QFile::remove(path);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 5000 bytes of 'x' carry no compound file signature.
            f.write(QByteArray(5000, 'x'));
        }
        break;
    case 2:
        writeCompound(path, {{ListFileStream, list}});
        break;
    case 3:
        // "BMhello" starts with the bitmap signature but has no usable header.
        writeCompound(path, {{ListFileStream, list}, {HandBitmapStream, bytesOf("BMhello")}});
        break;
    case 4:
        // A valid header whose pixel data stops halfway.
        writeCompound(path, {{ListFileStream, list}, {HandBitmapStream, bytesOf(bmp.left(bmp.size() / 2))}});
        break;
    case 5:
        writeCompound(path, {{ListFileStream, list}, {HandBitmapStream, bytesOf(huge)}});
        break;
    case 6:
        writeCompound(path, {{HandBitmapStream, bytesOf(bmp)}});
        break;
    case 7:
        // One byte over the limit the loader accepts for the text stream.
        writeCompound(path, {{ListFileStream, std::vector<std::uint8_t>(MaxListFileStreamSize + 1, '1')},
                             {HandBitmapStream, bytesOf(bmp)}});
        break;
    case 8: {
        QStringList lines = BuildListFile(analysed_);
        lines[3] = "a;b;";
        writeCompound(path,
                      {{ListFileStream, bytesOf(ListFileBytes(lines))}, {HandBitmapStream, bytesOf(bmp)}});
        break;
    }
    case 9: {
        PalmModel copy = analysed_;
        QVERIFY(SaveWorkFile(copy, path, Background).ok());
        const QByteArray all = readAll(path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Keeps only the first third of a valid saved file.
        f.write(all.left(all.size() / 3));
        break;
    }
    default:
        break;
    }
    // The model keeps everything it held.
    PalmModel model = analysed_;
    // An extra user line makes a partial load visible, since GeometryOf includes the user lines.
    model.UserLines.push_back(TUserLine{});
    const WorkGeometry before = GeometryOf(model);
    // Every damaged case reports Unreadable and leaves geometry and outline untouched.
    QCOMPARE(LoadWorkFile(model, path).error, WorkFileResult::Error::Unreadable);
    QCOMPARE(GeometryOf(model), before);
    QCOMPARE(model.HandContour, analysed_.HandContour);
}

void TestWorkFile::emptyTextStream() {
    const QString path = dir_.filePath("empty.lin");
    // An empty text stream beside a valid 4 × 4 bitmap gives NoModel rather than Unreadable.
    writeCompound(path, {{ListFileStream, {}},
                         {HandBitmapStream, bytesOf(EncodeWindowsBitmap32(QImage(4, 4, BitmapFormat)))}});
    PalmModel model = analysed_;
    QCOMPARE(LoadWorkFile(model, path).error, WorkFileResult::Error::NoModel);
    QCOMPARE(GeometryOf(model), GeometryOf(analysed_));
    // The picture is not replaced either, even though the bitmap itself is readable.
    QCOMPARE(model.PalmImage, analysed_.PalmImage);
}

void TestWorkFile::streamNamesInAnyCase_data() {
    QTest::addColumn<QString>("listFile");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("handBitmap");
    // The first row uses the names the writer itself uses.
    QTest::newRow("as written") << ListFileStream << PreviewStream << HandBitmapStream;
    QTest::newRow("capitals") << "LISTFILE.TXT"
                              << "PREVIEW.JPG"
                              << "HAND.BMP";
    QTest::newRow("mixed") << "listfile.TXT"
                           << "Preview.Jpg"
                           << "Hand.Bmp";
}

// Stream names of compound files compare without regard to case: a work file whose
// streams another writer named in other capitals loads, preview included.
void TestWorkFile::streamNamesInAnyCase() {
    QFETCH(QString, listFile);
    QFETCH(QString, preview);
    QFETCH(QString, handBitmap);
    PalmModel model = analysed_;
    const QString path = dir_.filePath("case.lin");
    // Builds the preview the same way the save does, so only the stream names differ from a normal
    // file.
    const QByteArray jpeg = EncodeJpeg(WorkFilePreview(model.PalmImage, Background), WorkPreviewQuality);
    writeCompound(path, {{listFile.toStdString(), bytesOf(ListFileBytes(BuildListFile(model)))},
                         {preview.toStdString(), bytesOf(jpeg)},
                         {handBitmap.toStdString(), bytesOf(EncodeWindowsBitmap32(model.PalmImage))}});
    PalmModel loaded;
    QVERIFY(LoadWorkFile(loaded, path).ok());
    QCOMPARE(GeometryOf(loaded), GeometryOf(model));
    QCOMPARE(LoadWorkFilePreview(path).picture.size(), QSize(150, 150));
}

void TestWorkFile::bitmapCodec() {
    // A 3 × 2 picture with one half-transparent pixel, small enough to check bytes by hand.
    QImage pic(3, 2, BitmapFormat);
    pic.setPixel(0, 0, qRgba(1, 2, 3, 255));
    pic.setPixel(1, 0, qRgba(10, 20, 30, 128));
    pic.setPixel(2, 0, qRgba(0, 0, 0, 255));
    pic.setPixel(0, 1, qRgba(200, 100, 50, 255));
    pic.setPixel(1, 1, qRgba(9, 9, 9, 255));
    pic.setPixel(2, 1, qRgba(255, 255, 255, 255));
    const QByteArray bmp = EncodeWindowsBitmap32(pic);
    // 54 header bytes plus 3 × 2 pixels × 4 bytes gives 78.
    QCOMPARE(bmp.size(), 54 + 3 * 2 * 4);
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    QCOMPARE(int(bmp[28]), 32);
    // Bottom-up: the first stored pixel is the bottom-left one, blue first.
    QCOMPARE(bmp.mid(54, 4), QByteArray("\x32\x64\xC8\xFF", 4));
    // Decoding gives back the exact picture, including the alpha of 128.
    QCOMPARE(DecodeWindowsBitmap(bmp), pic);
    QImage viaQt;
    QVERIFY(viaQt.loadFromData(bmp, "BMP"));
    // Qt's own reader agrees about the bottom-left pixel.
    QCOMPARE(viaQt.convertToFormat(BitmapFormat).pixel(0, 1), qRgba(200, 100, 50, 255));

    // A 32-bit file whose alpha bytes are all 0 carries no alpha: opaque.
    QImage clear = pic;
    // Sets every alpha value to 0 before encoding.
    SetAlphaChannel(clear, 0);
    const QImage opaque = DecodeWindowsBitmap(EncodeWindowsBitmap32(clear));
    QVERIFY(AlphaChannelIs(opaque, 255));
    // The colours survive; only alpha becomes 255.
    QCOMPARE(opaque.pixel(0, 1), qRgba(200, 100, 50, 255));

    // Other depths go through Qt's reader.
    QByteArray bmp24;
    QBuffer buffer(&bmp24);
    // Qt writes a 24-bit bitmap, which DecodeWindowsBitmap hands to Qt's reader.
    QVERIFY(pic.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"));
    QCOMPARE(DecodeWindowsBitmap(bmp24).pixel(1, 1), qRgba(9, 9, 9, 255));

    QString why;
    // Two bytes are not a bitmap: the result is null and a reason is filled in.
    QVERIFY(DecodeWindowsBitmap(QByteArray("BM"), &why).isNull());
    QVERIFY(!why.isEmpty());
}

// A test main without a GUI application, enough for QImage work and QProcess.
QTEST_GUILESS_MAIN(TestWorkFile)
#include "tst_reading_workfile.moc"
