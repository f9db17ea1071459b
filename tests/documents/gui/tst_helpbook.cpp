// The book and help windows over a folder of pages of the test's own: topics by key with
// their fallbacks, the page already shown, stepping back, links handed to the desktop,
// F1 in other windows, printing to PDF, and the first start.
#include "app/gui/FormMain.h"
#include "base/config/Config.h"
#include "documents/gui/DocumentWindows.h"
#include "documents/gui/FormHelp.h"
#include "html/viewer/HtmlViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace lino;

namespace {

// Creates the parent folders before writing. A failed open is recorded by QVERIFY, which returns
// only from this helper.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The number of pages of a PDF file, as pdfinfo reads it (-1 when it cannot).
int PdfPages(const QString& pdf) {
    // Waits at most 60 seconds; mid(6) skips the six characters of "Pages:".
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QString Shown(const TFormHelpBase& w) {
    // Only the file name is compared, so expected values do not depend on the temporary root; it
    // is empty when the viewer shows no file.
    return QFileInfo(w.HTMLViewer->CurrentFile()).fileName();
}

} // namespace

class TestHelpBook : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    // Owns the help and book windows created in initTestCase; every test shares them, so history
    // and the shown page carry over from one test to the next.
    std::vector<std::unique_ptr<QWidget>> m_windows;
    // Records the URLs handed to the desktop opener instead of opening them.
    QList<QUrl> m_opened;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        // The HelpDirName value carries a trailing "; the help"; Start names "Start.HTM" while the
        // file is start.htm; Gone names a file that does not exist; FirstStart=YES sets up the
        // first-start tests.
        WriteFile(m_root + "Linoscope.ini",
                  "[DIRECTORIES]\nHelpDirName=Help ; the help\nLinoscopeDirName=Book\n"
                  "[HELP TOPICS]\nContents=contents.htm\nStart=Start.HTM\n"
                  "FormSetup=formsetup.htm\nGone=nothere.htm\n"
                  "[Linoscope Book]\nContents=Index.htm\n"
                  "[FirstStart]\nFirstStart=YES\n");
        // The link is in capitals while the file on disk is in lower case.
        WriteFile(m_root + "Help/contents.htm", "<html><body><h1>Contents</h1>"
                                                "<a href=\"FORMSETUP.htm\">settings</a></body></html>");
        WriteFile(m_root + "Help/start.htm", "<html><body><h1>Welcome</h1></body></html>");
        WriteFile(m_root + "Help/formsetup.htm", "<html><body><h1>Settings</h1><p>text</p></body></html>");
        WriteFile(m_root + "Book/index.htm",
                  "<html><body><h1>Book</h1><a href=\"lines.htm\">lines</a></body></html>");
        WriteFile(m_root + "Book/lines.htm", "<html><body><h1>Lines</h1></body></html>");
        // The program folder and the configuration are set before the windows are created.
        SetProgramDir(m_root);
        SetConfig(std::make_unique<IniFile>(m_root + "Linoscope.ini"));
        SetDesktopLinkOpener([this](const QUrl& u) { m_opened << u; });
        // The help and book windows are created once here and reached later through FormHelp() and
        // FormBook().
        CreateHelpWindow(nullptr, m_windows);
        CreateBookWindow(nullptr, m_windows);
    }

    void cleanupTestCase() {
        m_windows.clear();
        // The help handler is cleared before the configuration it would read is removed.
        SetHelpHandler({});
        SetConfig(nullptr);
    }

    void topics_data() {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("itself");
        // itself is true only when the requested topic's own page is shown; false rows expect the
        // Contents fallback.
        QTest::newRow("a topic (file name in another case)") << "Start"
                                                             << "start.htm" << true;
        QTest::newRow("a key missing from the section: NotFound, so Contents") << "NoSuchKey"
                                                                               << "contents.htm" << false;
        QTest::newRow("a key naming a missing file: Contents") << "Gone"
                                                               << "contents.htm" << false;
        QTest::newRow("a window topic") << "FormSetup"
                                        << "formsetup.htm" << true;
    }

    void topics() {
        QFETCH(QString, topic);
        QFETCH(QString, shown);
        QFETCH(bool, itself);
        TFormHelp* help = FormHelp();
        // The window is hidden first, so the test shows that ShowTopic brings it up.
        help->hide();
        QCOMPARE(help->ShowTopic(topic), itself);
        QCOMPARE(Shown(*help), shown);
        QVERIFY(help->isVisible());
    }

    void pageShownIsNotReloaded() {
        TFormHelp* help = FormHelp();
        help->ShowTopic(QStringLiteral("Start"));
        // Counts and index are taken before the second request, to prove that the repeat adds
        // nothing to the history.
        const int count = help->HTMLViewer->HistoryCount();
        const int index = help->HTMLViewer->HistoryIndex();
        QSignalSpy loaded(help->HTMLViewer, &THtmlViewer::DocumentLoaded);
        // Minimised so that the checks below show that showing the topic restores the window.
        help->showMinimized();
        QVERIFY(help->ShowTopic(QStringLiteral("Start")));
        // The page already shown is not loaded again.
        QCOMPARE(loaded.count(), 0);
        QCOMPARE(help->HTMLViewer->HistoryCount(), count);
        QCOMPARE(help->HTMLViewer->HistoryIndex(), index);
        // The window still comes up.
        QVERIFY(help->isVisible());
        QVERIFY(!help->isMinimized());
    }

    void stepBackAndLinksWithoutRegardToCase() {
        TFormHelp* help = FormHelp();
        help->ShowTopic(QStringLiteral("Contents"));
        // The link is written in capitals; the file is in lower case.
        help->HTMLViewer->FollowLink(QStringLiteral("FORMSETUP.htm"));
        QCOMPARE(Shown(*help), QStringLiteral("formsetup.htm"));
        // Backspace in the window steps back one page in the history.
        QTest::keyClick(help, Qt::Key_Backspace);
        QCOMPARE(Shown(*help), QStringLiteral("contents.htm"));
        // Only checks that something is still shown, since how far back the history reaches
        // depends on the earlier tests.
        help->ButtonStepBackClick();
        QVERIFY(!Shown(*help).isEmpty());
    }

    void historyHoldsFiftyPages() {
        TFormHelp* help = FormHelp();
        // 60 pages alternate between two topics, so that each request is a new page rather than
        // the one already shown; the history count stops at 50.
        for (int i = 0; i < 60; ++i)
            help->ShowTopic(i % 2 ? QStringLiteral("Start") : QStringLiteral("FormSetup"));
        QCOMPARE(help->HTMLViewer->HistoryCount(), 50);
    }

    void webAndMailLinksGoToTheDesktop_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("toDesktop");
        // The web link in capitals still goes to the desktop.
        QTest::newRow("web link in capitals") << "HTTP://WWW.EXAMPLE.INVALID/" << true;
        QTest::newRow("mail link") << "mailto:someone@example.invalid" << true;
        // An ftp link is not handed to the desktop, and the viewer stays on the contents page.
        QTest::newRow("ftp link stays in the viewer") << "ftp://example.invalid/file" << false;
    }

    void webAndMailLinksGoToTheDesktop() {
        QFETCH(QString, link);
        QFETCH(bool, toDesktop);
        m_opened.clear();
        TFormHelp* help = FormHelp();
        help->ShowTopic(QStringLiteral("Contents"));
        help->HTMLViewer->FollowLink(link);
        QCOMPARE(m_opened.size(), toDesktop ? 1 : 0);
        // Compared in lower case, so only the address is checked, not how its case was kept.
        if (toDesktop)
            QCOMPARE(m_opened.first().toString().toLower(), link.toLower());
        // In every row the viewer stays on the contents page.
        QCOMPARE(Shown(*help), QStringLiteral("contents.htm"));
    }

    void f1OpensTheWindowsTopic() {
        TFormHelp* help = FormHelp();
        help->ShowTopic(QStringLiteral("Start"));
        help->hide();
        // The form's name, FormSetup, is the HELP TOPICS key that F1 looks up.
        TSkinnedForm setup(QStringLiteral("FormSetup"));
        setup.show();
        QTest::keyClick(&setup, Qt::Key_F1);
        QVERIFY(help->isVisible());
        QCOMPARE(Shown(*help), QStringLiteral("formsetup.htm"));
        // F1 in the help window itself opens nothing new.
        help->ShowTopic(QStringLiteral("Start"));
        // F1 pressed in the help window leaves the page as it was.
        QTest::keyClick(help, Qt::Key_F1);
        QCOMPARE(Shown(*help), QStringLiteral("start.htm"));
    }

    void bookPage() {
        TFormBook* book = FormBook();
        book->hide();
        // A missing page does nothing at all.
        ShowBookPage(m_root + QStringLiteral("Book/Missing.htm"));
        QVERIFY(!book->isVisible());
        QVERIFY(Shown(*book).isEmpty());
        // Requested as Index.htm; the file shown is the lower-case index.htm.
        ShowBookPage(m_root + QStringLiteral("Book/Index.htm"));
        QVERIFY(book->isVisible());
        QCOMPARE(Shown(*book), QStringLiteral("index.htm"));
        book->HTMLViewer->FollowLink(QStringLiteral("lines.htm"));
        QCOMPARE(Shown(*book), QStringLiteral("lines.htm"));
        // Contents in the Linoscope Book section names Index.htm, so the book goes back to its
        // index page.
        ShowBookTopic(QStringLiteral("Contents"));
        QCOMPARE(Shown(*book), QStringLiteral("index.htm"));
    }

    void printsToPdf() {
        const QString pdf = m_root + QStringLiteral("help.pdf");
        // The chooser sends the print to a PDF file and returns true, as an accepted dialog would.
        SetPrinterChooser([&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        TFormHelp* help = FormHelp();
        help->ShowTopic(QStringLiteral("FormSetup"));
        help->ButtonPrintClick();
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file begins with the PDF header.
        QVERIFY(bytes.startsWith("%PDF"));
        QCOMPARE(PdfPages(pdf), 1);
        // Cancelled in the dialog: nothing is printed.
        QFile::remove(pdf);
        // Returning false stands for a dialog the user cancelled.
        SetPrinterChooser([](QPrinter&, QWidget*) { return false; });
        help->ButtonPrintClick();
        QVERIFY(!QFile::exists(pdf));
        // The chooser is reset because it captures the local pdf path.
        SetPrinterChooser({});
    }

    void bookPagePrintsItsPictures() {
        // A page with a picture beside it prints the picture too.
        QImage red(120, 80, QImage::Format_RGB32);
        red.fill(QColor(220, 20, 20));
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("Book/pictures")));
        QVERIFY(red.save(m_root + QStringLiteral("Book/pictures/red.png")));
        WriteFile(m_root + "Book/picture.htm",
                  "<html><body><p>Above</p><img src=\"pictures/red.png\"></body></html>");
        const QString pdf = m_root + QStringLiteral("book.pdf");
        SetPrinterChooser([&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        ShowBookPage(m_root + QStringLiteral("Book/picture.htm"));
        FormBook()->ButtonPrintClick();
        SetPrinterChooser({});
        QProcess p;
        // The printed page is rendered at 30 pixels per inch; -singlefile writes it to book.png.
        p.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), pdf, m_root + QStringLiteral("book")});
        QVERIFY(p.waitForFinished(60000));
        const QImage page(m_root + QStringLiteral("book.png"));
        QVERIFY(!page.isNull());
        int reds = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // Counts strongly red pixels (red above 180, green and blue below 80); more than
                // 100 shows that the picture was printed.
                reds += c.red() > 180 && c.green() < 80 && c.blue() < 80;
            }
        QVERIFY2(reds > 100, qPrintable(QString::number(reds)));
    }

    void firstStartShowsStartThenRecords() {
        // Precondition taken from the written config: FirstStart is YES.
        QCOMPARE(Config()->readString(QStringLiteral("FirstStart"), QStringLiteral("FirstStart")),
                 QStringLiteral("YES"));
        // Returns true when the Start topic's own page could be shown, here start.htm.
        QVERIFY(ShowFirstStartHelp());
        QCOMPARE(Shown(*FormHelp()), QStringLiteral("start.htm"));
    }

    void firstStartWithoutItsPage() {
        // "Start" names no page: the contents are shown, but the start help was not.
        Config()->writeString(QStringLiteral("HELP TOPICS"), QStringLiteral("Start"),
                              QStringLiteral("gone.htm"));
        // Hidden first so the result comes from this call alone.
        FormHelp()->hide();
        QVERIFY(!ShowFirstStartHelp());
        Config()->writeString(QStringLiteral("HELP TOPICS"), QStringLiteral("Start"),
                              QStringLiteral("Start.HTM"));
    }
};

QTEST_MAIN(TestHelpBook)
#include "tst_helpbook.moc"
