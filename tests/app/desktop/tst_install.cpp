// The installed program: `cmake --install` into a fresh prefix gives a valid menu
// entry, icons, a work-file type the MIME database recognises, a thumbnailer that
// writes the stored preview, and a program that starts from the prefix, keeps its
// settings in the user's own folder and opens a work file named on its command line.
#include "base/compound/CompoundFile.h"
#include "palm/reading/WorkFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Result of a child process: status is the exit code after a normal exit, or -1 after a crash or a
// timeout, in which case both outputs stay empty.
struct Run {
    int status = -1;
    QString out, err;
};

Run run(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    // Waits up to 300000 ms, five minutes, for the process to end.
    if (!p.waitForFinished(300000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The value of `key` in a desktop-entry style file (the first group).
QString entryValue(const QString& path, const QString& key) {
    // Scans every line and returns the text after "key=" on the first line that starts with it. A
    // key absent from the file gives an empty string.
    for (const QString& line : QString::fromUtf8(readAll(path)).split(u'\n'))
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    return {};
}

// Largest difference over the red, green and blue channels, with alpha ignored: (10, 20, 30)
// against (15, 18, 40) gives 10.
int channelDistance(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // prefix is the install target, share its data folder, and work the work file made in
    // initTestCase and read by later tests.
    QString prefix, share, work;
    // Environment given to every child process the tests start.
    QProcessEnvironment env;

    bool haveTool(const char* name) { return !QStandardPaths::findExecutable(QLatin1String(name)).isEmpty(); }

private Q_SLOTS:
    // Runs once before the tests: installs the build into a fresh prefix and makes the work file
    // the other tests use. LINO_CMAKE and LINO_BUILD_DIR are string macros supplied at compile
    // time.
    void initTestCase() {
        QVERIFY(tmp.isValid());
        prefix = tmp.filePath(QStringLiteral("prefix"));
        share = prefix + QStringLiteral("/share");
        const Run install = run(
            QStringLiteral(LINO_CMAKE),
            {QStringLiteral("--install"), QStringLiteral(LINO_BUILD_DIR), QStringLiteral("--prefix"), prefix},
            QProcessEnvironment::systemEnvironment());
        QVERIFY2(install.status == 0, qPrintable(install.err));

        // A desktop that looks into the prefix before the system, and a user of its own.
        env = QProcessEnvironment::systemEnvironment();
        // These variables are cleared only for the children, so the installed program cannot be
        // steered to other data. The test process itself keeps LINOSCOPE_DATA_DIR and reads it
        // later as the reference copy.
        for (const char* name : {"LINOSCOPE_HOME", "LINOSCOPE_DATA_DIR", "XDG_CURRENT_DESKTOP"})
            env.remove(QLatin1String(name));
        // HOME and the XDG folders point into the temporary directory, so the program's user files
        // land there and not in the real home.
        env.insert(QStringLiteral("HOME"), tmp.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), tmp.filePath(QStringLiteral("home/data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.filePath(QStringLiteral("home/config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), tmp.filePath(QStringLiteral("home/cache")));
        // The prefix's share folder comes first, so MIME and desktop lookups see the installed
        // files before any system copy.
        env.insert(QStringLiteral("XDG_DATA_DIRS"), share + QStringLiteral(":/usr/local/share:/usr/share"));
        // The offscreen platform lets the GUI program start without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

        // A work of a model hand, made by the installed command-line program.
        work = tmp.filePath(QStringLiteral("hand.lsw"));
        // The installed command-line program turns the installed model picture into a work file.
        // Success shows both that the program runs from the prefix and that the model was
        // installed.
        const Run read =
            run(prefix + QStringLiteral("/bin/linoscope-cli"),
                {QStringLiteral("read"), share + QStringLiteral("/linoscope/Models/LeftClosed.jpg"),
                 QStringLiteral("--work"), work},
                env);
        QVERIFY2(read.status == 0 && QFile::exists(work), qPrintable(read.err));
    }

    void dataFolderAndIcons() {
        const QString data = share + QStringLiteral("/linoscope/");
        // Read from this test's own environment, which initTestCase left unchanged.
        const QString source = qEnvironmentVariable("LINOSCOPE_DATA_DIR") + u'/';
        // The installed Linoscope.ini must match the delivered one byte for byte.
        QCOMPARE(readAll(data + QStringLiteral("Linoscope.ini")),
                 readAll(source + QStringLiteral("Linoscope.ini")));
        for (const char* file : {"Intfaces/DEFAULT/1024-768/INTFACE.TXT", "Models/LeftClosed.jpg",
                                 "LinoscopeResults/index.htm", "Cursors/hotspots.txt"})
            QVERIFY2(QFile::exists(data + QLatin1String(file)), file);
        QVERIFY(QFile::exists(share + QStringLiteral("/icons/hicolor/scalable/apps/linoscope.svg")));
        // Each hicolor size must exist at exactly that size in pixels.
        for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QImage icon(share + QStringLiteral("/icons/hicolor/%1x%1/apps/linoscope.png").arg(size));
            QCOMPARE(icon.size(), QSize(size, size));
            // A round emblem: opaque in the middle, transparent in the corners.
            QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
            QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(icon.pixel(size - 1, size - 1)), 0);
        }
    }

    void desktopEntry() {
        // Skipped rather than failed where the validation tool is missing.
        if (!haveTool("desktop-file-validate"))
            QSKIP("desktop-file-utils is not installed");
        const QString entry = share + QStringLiteral("/applications/linoscope.desktop");
        const Run check = run(QStringLiteral("desktop-file-validate"), {entry}, env);
        // Passing means exit status 0 and nothing printed, so warnings fail the test as well.
        QVERIFY2(check.status == 0 && check.out.trimmed().isEmpty(), qPrintable(check.out + check.err));
        // A prefix with a space is quoted.
        const QString program = prefix + QStringLiteral("/bin/linoscope");
        QCOMPARE(entryValue(entry, QStringLiteral("Exec")),
                 (program.contains(u' ') ? u'"' + program + u'"' : program) + QStringLiteral(" %f"));
        QCOMPARE(entryValue(entry, QStringLiteral("Icon")), QStringLiteral("linoscope"));
        // The trailing semicolon yields an empty last item, which the checks below ignore.
        const QStringList types = entryValue(entry, QStringLiteral("MimeType")).split(u';');
        for (const char* type : {"application/x-linoscope-work", "image/jpeg", "image/png"})
            QVERIFY2(types.contains(QLatin1String(type)), type);
    }

    void workFileType_data() {
        QTest::addColumn<QString>("desktop"); // XDG_CURRENT_DESKTOP: xdg-mime's way of asking
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("type");
        // Each file is asked about twice: with no desktop set, and as GNOME.
        for (const QString& desktop : {QString(), QStringLiteral("GNOME")}) {
            const QString way = desktop.isEmpty() ? QStringLiteral("generic") : desktop;
            QTest::addRow("%s: work file", qPrintable(way)) << desktop << "hand.lsw"
                                                            << "application/x-linoscope-work";
            // Without our extension, a compound file stays a compound file (it may be a .doc).
            QTest::addRow("%s: compound file without extension", qPrintable(way))
                << desktop << "compound"
                << "application/x-ole-storage";
        }
    }
    void workFileType() {
        QFETCH(QString, desktop);
        QFETCH(QString, file);
        QFETCH(QString, type);
        if (!haveTool("update-mime-database") || !haveTool("xdg-mime"))
            QSKIP("shared-mime-info or xdg-utils is not installed");
        // The generic query needs the mimetype tool and the GNOME one needs gio, so each row skips
        // only for its own missing tool.
        if (desktop.isEmpty() && !haveTool("mimetype"))
            QSKIP("libfile-mimeinfo-perl is not installed");
        if (!desktop.isEmpty() && !haveTool("gio"))
            QSKIP("libglib2.0-bin is not installed");
        // Builds the MIME cache from the prefix's mime folder, so the installed type definition
        // takes part in the query.
        const Run update =
            run(QStringLiteral("update-mime-database"), {share + QStringLiteral("/mime")}, env);
        QVERIFY2(update.status == 0, qPrintable(update.err));
        const QString path = tmp.filePath(file);
        // Rows share file names, so each copy is made once and then reused.
        if (!QFile::exists(path))
            QVERIFY(QFile::copy(work, path));
        QProcessEnvironment e = env;
        if (!desktop.isEmpty())
            e.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
        const Run query =
            run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), path}, e);
        // Trimming drops the newline after the printed type.
        QCOMPARE(query.out.trimmed(), type);
    }

    void thumbnailer_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("side"); // of the written picture
        // size is the requested thumbnail size and side the expected width and height.
        QTest::newRow("normal") << 128 << 128;
        QTest::newRow("small") << 48 << 48;
        QTest::newRow("stored size") << 150 << 150;
        // A request above the stored preview's side gives that side, so the preview is never
        // scaled up.
        QTest::newRow("large: never enlarged") << 256 << 150;
    }
    void thumbnailer() {
        QFETCH(int, size);
        QFETCH(int, side);
        const QString entry = share + QStringLiteral("/thumbnailers/linoscope.thumbnailer");
        // The thumbnailer must serve exactly the work-file type, written with its trailing
        // semicolon.
        QCOMPARE(entryValue(entry, QStringLiteral("MimeType")),
                 QStringLiteral("application/x-linoscope-work;"));
        const QString out = tmp.filePath(QStringLiteral("thumb-%1.png").arg(size));
        QString command = entryValue(entry, QStringLiteral("Exec"));
        const auto quoted = [](const QString& path) { return u'"' + path + u'"'; };
        // %i and %o become quoted input and output paths, and %s the size. splitCommand later
        // removes the quotes, so paths with spaces stay single arguments.
        command.replace(QStringLiteral("%i"), quoted(work)).replace(QStringLiteral("%o"), quoted(out));
        command.replace(QStringLiteral("%s"), QString::number(size));
        QStringList args = QProcess::splitCommand(command);
        QVERIFY(!args.isEmpty());
        // The first word is the program; the rest are its arguments.
        const Run r = run(args.takeFirst(), args, env);
        QVERIFY2(r.status == 0, qPrintable(r.err));

        const QImage thumbnail(out);
        QCOMPARE(thumbnail.size(), QSize(side, side));
        // The stored preview, decoded by Qt's own reader and scaled smoothly.
        const lino::WorkFileBytes stored =
            lino::ReadWorkFileStream(work, lino::PreviewStream, lino::MaxPreviewStreamSize);
        QVERIFY2(stored.ok(), qPrintable(stored.text));
        const QImage preview = QImage::fromData(stored.bytes, "JPEG");
        QCOMPARE(preview.size(), QSize(lino::WorkPreviewSize, lino::WorkPreviewSize));
        // The reference is the preview stored in the work file, scaled to the thumbnail's size
        // with Qt's smooth filter.
        const QImage expected =
            preview.scaled(thumbnail.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        int worst = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                worst = std::max(worst, channelDistance(thumbnail.pixel(x, y), expected.pixel(x, y)));
        // Each channel of each pixel may differ by at most 12 levels. That leaves room for a
        // different scaling filter but still catches a wrong or blank picture.
        QVERIFY2(worst <= 12, qPrintable(QStringLiteral("a pixel differs by %1 levels").arg(worst)));
    }

    void thumbnailOfWhatIsNoWork_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("text") << QByteArray("no compound file");
        QTest::newRow("compound file without preview") << QByteArray("compound");
    }
    void thumbnailOfWhatIsNoWork() {
        QFETCH(QByteArray, content);
        const QString file = tmp.filePath(QStringLiteral("nowork.lsw"));
        // Removes any file left by an earlier row, so the "missing" row really has no file.
        QFile::remove(file);
        if (content == "compound") {
            // A compound file with the work's text but no preview.
            const lino::WorkFileBytes text =
                lino::ReadWorkFileStream(work, lino::ListFileStream, lino::MaxListFileStreamSize);
            QVERIFY2(text.ok(), qPrintable(text.text));
            const lino::CompoundBytes built =
                lino::BuildCompoundFile({{lino::ListFileStream, {text.bytes.begin(), text.bytes.end()}}});
            QVERIFY2(built.ok(), built.error.c_str());
            content =
                QByteArray(reinterpret_cast<const char*>(built.data.data()), qsizetype(built.data.size()));
        }
        // Empty content writes nothing and leaves the path absent.
        if (!content.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(content), content.size());
        }
        const QString out = tmp.filePath(QStringLiteral("nothumb.png"));
        const Run r =
            run(prefix + QStringLiteral("/bin/linoscope-cli"),
                {QStringLiteral("work"), QStringLiteral("thumbnail"), file, out, QStringLiteral("128")}, env);
        // The command must fail, name the offending file in its error output, and leave no picture
        // behind.
        QVERIFY(r.status != 0);
        QVERIFY2(r.err.contains(file), qPrintable(r.err));
        QVERIFY(!QFile::exists(out));
    }

    void programOpensWorkFromCommandLine() {
        QProcessEnvironment e = env;
        // With this variable set, the test expects the program to print a line starting with
        // "opened" or "not opened" after handling the file named on its command line.
        e.insert(QStringLiteral("LINOSCOPE_STARTUP_PROBE"), QStringLiteral("1"));
        QProcess program;
        program.setProcessEnvironment(e);
        program.start(prefix + QStringLiteral("/bin/linoscope"), {work});
        QVERIFY(program.waitForStarted());
        QString report;
        // Reads lines until such a line arrives, the program ends, or 120 seconds pass without
        // output.
        while (report.isEmpty() && program.state() == QProcess::Running && program.waitForReadyRead(120000)) {
            while (program.canReadLine()) {
                const QString line = QString::fromLocal8Bit(program.readLine()).trimmed();
                if (line.startsWith(QLatin1String("opened")) || line.startsWith(QLatin1String("not opened")))
                    report = line;
            }
        }
        // The program keeps running after its report, so it is killed; waitForFinished lets its
        // remaining error output be read below.
        program.kill();
        program.waitForFinished();
        QVERIFY2(report.startsWith(QLatin1String("opened:")),
                 qPrintable(report + QString::fromLocal8Bit(program.readAllStandardError())));
        // The words after the first colon name the windows that opened: "opened: FormLinoscope
        // FormPalmObjects" gives both names.
        const QStringList windows = report.section(u':', 1).split(u' ', Qt::SkipEmptyParts);
        QVERIFY2(windows.contains(QLatin1String("FormLinoscope")), qPrintable(report));
        QVERIFY2(windows.contains(QLatin1String("FormPalmObjects")), qPrintable(report));

        // The settings live in the user's own folder; the installed data stays as delivered.
        const QString user = tmp.filePath(QStringLiteral("home/data/linoscope/"));
        // Starting the program prepared the user folder under XDG_DATA_HOME, with a real copy of
        // the settings and a link to the installed interfaces.
        QVERIFY(QFile::exists(user + QStringLiteral("Linoscope.ini")));
        QVERIFY(!QFileInfo(user + QStringLiteral("Linoscope.ini")).isSymLink());
        QCOMPARE(QFileInfo(user + QStringLiteral("Intfaces")).symLinkTarget(),
                 QFileInfo(share + QStringLiteral("/linoscope/Intfaces")).absoluteFilePath());
        // The installed settings still match the delivered file, so the program wrote only to the
        // user's copy.
        QCOMPARE(readAll(share + QStringLiteral("/linoscope/Linoscope.ini")),
                 readAll(qEnvironmentVariable("LINOSCOPE_DATA_DIR") + QStringLiteral("/Linoscope.ini")));
    }
};

// The test only runs processes and reads files and images, so no GUI application object is needed.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
