/*
 * Qt Test cases for THtmlViewer, driven through its public calls. They cover how picture and link
 * references resolve against the base folder or the page's own folder, the history list, and link
 * clicks reported by HotSpotClick and passed on to the external opener. They also cover scroll
 * restore on going back, visited link colours, guessing the page encoding, failed loads, PDF
 * printing checked with the poppler tools, and heading sizes from a style sheet. All tests write
 * their files into one temporary folder kept for the whole run, each under its own subfolder or
 * file name. The helpers read the QTextDocument behind Browser() to find a link's screen point, a
 * text colour or a picture's size.
 */
#include "html/viewer/HtmlViewer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using lino::THtmlViewer;

namespace {

// Makes the parent folders first, so a caller can write a nested path such as "sub/other.htm" in
// one call. A failed QVERIFY here records the failure but returns only from this helper.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Screen point of the first character of the anchor whose text is `text`.
QPoint LinkPoint(QTextBrowser* browser, const QString& text) {
    // find searches from the start of the document and returns a null cursor when the text is
    // absent. Callers then get {-1, -1} and check x >= 0.
    const QTextCursor found = browser->document()->find(text);
    if (found.isNull())
        return {-1, -1};
    QTextCursor c(browser->document());
    // One past the start of the match puts the cursor after the link's first character, so the
    // centre of its rectangle lies on the link text. cursorRect gives viewport coordinates, which
    // is where the click is sent.
    c.setPosition(found.selectionStart() + 1);
    return browser->cursorRect(c).center();
}

// Font colour of the first fragment holding `text`.
QColor TextColour(QTextBrowser* browser, const QString& text) {
    // A fragment is a run with one character format, so the first fragment containing `text` gives
    // the colour of the whole run. If no fragment matches, the result is an invalid QColor.
    for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat().foreground().color();
    return {};
}

// Size of a picture the document holds (kept as a pixmap once shown, as bytes before).
QSize ResourceSize(const QVariant& resource) {
    // The value may be a pixmap, an image or raw bytes. Bytes that are no picture decode to a null
    // image, whose size fails any comparison with a real size.
    switch (resource.typeId()) {
    case QMetaType::QPixmap:
        return resource.value<QPixmap>().size();
    case QMetaType::QImage:
        return resource.value<QImage>().size();
    default:
        return QImage::fromData(resource.toByteArray()).size();
    }
}

} // namespace

class TestHtmlViewer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // m_dir lives for the whole test object, so files written by one test are still there for the
    // next.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void linesResolveAgainstBase_data();
    void linesResolveAgainstBase();
    void pageFileResolvesAgainstItsFolder();
    void historyKeepsFiftyAndMoves();
    void historyOffKeepsNothing();
    void linkEvents_data();
    void linkEvents();
    void clickPassesLinkAsWritten_data();
    void clickPassesLinkAsWritten();
    void backRestoresScrollPosition();
    void visitedLinksTakeTheirColour();
    void pageEncodings_data();
    void pageEncodings();
    void missingFileLeavesViewAlone();
    void printsPageRangeToPdf();
    void headingsTakeTheSizeOfTheStyleSheet();

private:
    // The trailing slash lets callers build paths as Dir() + "name".
    QString Dir() const { return m_dir.path() + QLatin1Char('/'); }
    QTemporaryDir m_dir;
};

// Each row puts an image reference and a link reference into text loaded with a base folder.
// linkFile is the path, relative to the base, that the viewer must report after following the
// link. Together the rows cover backslashes, letter case that differs from the disk, percent
// escapes and fragments.
void TestHtmlViewer::linesResolveAgainstBase_data() {
    QTest::addColumn<QString>("imageRef");
    QTest::addColumn<QString>("linkRef");
    QTest::addColumn<QString>("linkFile"); // the page the link opens, under the base
    QTest::newRow("relative") << "pics/dot.png"
                              << "next.htm"
                              << "next.htm";
    QTest::newRow("backslashes") << "pics\\dot.png"
                                 << "sub\\other.htm"
                                 << "sub/other.htm";
    QTest::newRow("other case") << "PICS/Dot.PNG"
                                << "NEXT.HTM"
                                << "next.htm";
    QTest::newRow("escaped space") << "pics/two%20words.png"
                                   << "next.htm#end"
                                   << "next.htm";
    // "pages" is a file, "PAGES" the folder: the folder is taken on the way.
    QTest::newRow("a file beside the folder, in other case") << "pics/dot.png"
                                                             << "Pages/x.htm"
                                                             << "PAGES/x.htm";
}

void TestHtmlViewer::linesResolveAgainstBase() {
    QFETCH(QString, imageRef);
    QFETCH(QString, linkRef);
    QFETCH(QString, linkFile);
    const QString base = Dir() + QStringLiteral("base/");
    // An odd size (7 by 5) lets ResourceSize prove the picture came from this very file.
    QImage img(7, 5, QImage::Format_ARGB32);
    img.fill(Qt::red);
    QDir().mkpath(base + QStringLiteral("pics"));
    QVERIFY(img.save(base + QStringLiteral("pics/dot.png")));
    // This name holds a real space, which the "%20" reference in one row must reach.
    QVERIFY(img.save(base + QStringLiteral("pics/two words.png")));
    WriteFile(base + QStringLiteral("next.htm"), "<p>next page</p><p><a name=\"end\">end</a></p>");
    WriteFile(base + QStringLiteral("sub/other.htm"), "<p>other page</p>");
    WriteFile(base + QStringLiteral("pages"), "not a folder");
    WriteFile(base + QStringLiteral("PAGES/x.htm"), "<p>x page</p>");

    THtmlViewer viewer;
    viewer.resize(300, 200);
    viewer.SetBase(base);
    // LoadStrings builds one page from all the strings. Text loaded this way has no file, so
    // CurrentFile stays empty and its references resolve against SetBase.
    QVERIFY(viewer.LoadStrings({QStringLiteral("<p><img src=\"%1\"></p>").arg(imageRef),
                                QStringLiteral("<p><a href=\"%1\">go</a></p>").arg(linkRef)}));
    QVERIFY(viewer.CurrentFile().isEmpty());

    // The resource is looked up under the reference exactly as written. So the viewer must store
    // the picture under that spelling even when it found the file under another.
    const QVariant resource =
        viewer.Browser()->document()->resource(QTextDocument::ImageResource, QUrl(imageRef));
    QCOMPARE(ResourceSize(resource), QSize(7, 5));

    // The expected path shows the resolved form: slashes instead of backslashes, the case of the
    // name on disk and no fragment. For example, "NEXT.HTM" becomes base + "next.htm".
    viewer.FollowLink(linkRef);
    QCOMPARE(viewer.CurrentFile(), base + linkFile);
}

// A page loaded from a file resolves its references against the file's folder, not against
// SetBase.
void TestHtmlViewer::pageFileResolvesAgainstItsFolder() {
    const QString folder = Dir() + QStringLiteral("own/deep/");
    QImage img(3, 4, QImage::Format_ARGB32);
    img.fill(Qt::blue);
    QDir().mkpath(folder);
    QVERIFY(img.save(folder + QStringLiteral("pic.png")));
    WriteFile(folder + QStringLiteral("page.htm"),
              "<p><img src=\"pic.png\"> <a href=\"../up.htm\">up</a></p>");
    WriteFile(Dir() + QStringLiteral("own/up.htm"), "<p>up</p>");

    THtmlViewer viewer;
    viewer.SetBase(Dir()); // a different folder: the page's own folder wins for its references
    QVERIFY(viewer.LoadFromFile(folder + QStringLiteral("page.htm")));
    QCOMPARE(viewer.CurrentFile(), folder + QStringLiteral("page.htm"));
    const QVariant resource =
        viewer.Browser()->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic.png")));
    QCOMPARE(ResourceSize(resource), QSize(3, 4));
    // "../up.htm" from own/deep/ must come back as own/up.htm, with no ".." left in CurrentFile.
    viewer.FollowLink(QStringLiteral("../up.htm"));
    QCOMPARE(viewer.CurrentFile(), Dir() + QStringLiteral("own/up.htm"));
}

// History keeps the newest page at index 0 and drops the oldest beyond the maximum. Moving the
// index loads that entry's file.
void TestHtmlViewer::historyKeepsFiftyAndMoves() {
    const QString folder = Dir() + QStringLiteral("hist/");
    for (int i = 0; i < 60; ++i)
        WriteFile(folder + QStringLiteral("p%1.htm").arg(i),
                  QStringLiteral("<p>page %1</p>").arg(i).toUtf8());
    auto page = [&](int i) { return folder + QStringLiteral("p%1.htm").arg(i); };

    THtmlViewer viewer;
    QCOMPARE(viewer.HistoryMaxCount(), 50);
    for (int i = 0; i < 60; ++i)
        QVERIFY(viewer.LoadFromFile(page(i)));
    // Sixty loads with a limit of 50 drop p0 to p9, which leaves p59 at index 0 down to p10 at
    // index 49.
    QCOMPARE(viewer.HistoryCount(), 50);
    QCOMPARE(viewer.HistoryIndex(), 0);
    QCOMPARE(viewer.History().first(), page(59));
    QCOMPARE(viewer.History().last(), page(10));

    // Stepping back is index + 1.
    viewer.SetHistoryIndex(viewer.HistoryIndex() + 1);
    viewer.SetHistoryIndex(viewer.HistoryIndex() + 1);
    // Two steps back from index 0 reach index 2, which holds p57 (59 - 2).
    QCOMPARE(viewer.HistoryIndex(), 2);
    QCOMPARE(viewer.CurrentFile(), page(57));
    // GoForward lowers the index by one: from 2 to 1, which is p58.
    viewer.GoForward();
    QCOMPARE(viewer.HistoryIndex(), 1);
    QCOMPARE(viewer.CurrentFile(), page(58));
    // Index 49 is the oldest entry kept, so there is nothing further back.
    viewer.SetHistoryIndex(49);
    QCOMPARE(viewer.CurrentFile(), page(10));
    QVERIFY(!viewer.CanGoBack());
    viewer.SetHistoryIndex(50); // out of range: ignored
    viewer.SetHistoryIndex(-3);
    // Both out-of-range values left the index at 49 and the page unchanged.
    QCOMPARE(viewer.HistoryIndex(), 49);
    QCOMPARE(viewer.CurrentFile(), page(10));

    // A new page from the middle drops the entries after it.
    viewer.SetHistoryIndex(1);
    // From index 1 (p58), p59 is dropped and p0 goes in front. That leaves 49 entries (p58 to p10)
    // plus p0, so the count is still 50.
    QVERIFY(viewer.LoadFromFile(page(0)));
    QCOMPARE(viewer.HistoryIndex(), 0);
    QCOMPARE(viewer.HistoryCount(), 50);
    QCOMPARE(viewer.History().at(0), page(0));
    QCOMPARE(viewer.History().at(1), page(58));

    // Loading the page shown again adds nothing.
    QVERIFY(viewer.LoadFromFile(page(0)));
    // Entry 1 is still p58, so the repeated load neither added nor removed anything.
    QCOMPARE(viewer.History().at(1), page(58));

    // Text handed over is not an entry; stepping back returns to the newest page.
    viewer.LoadStrings({QStringLiteral("<p>text</p>")});
    // Index -1 marks text that has no history entry. GoBack from there goes to index 0.
    QCOMPARE(viewer.HistoryIndex(), -1);
    QVERIFY(viewer.CurrentFile().isEmpty());
    viewer.GoBack();
    QCOMPARE(viewer.HistoryIndex(), 0);
    QCOMPARE(viewer.CurrentFile(), page(0));

    // A history entry whose file has gone leaves the viewer where it is.
    QVERIFY(QFile::remove(page(58)));
    viewer.SetHistoryIndex(1);
    // The index stays at 0 because the file for entry 1 no longer exists.
    QCOMPARE(viewer.HistoryIndex(), 0);
    QCOMPARE(viewer.CurrentFile(), page(0));
}

// A maximum of 0 still lets pages load and sets CurrentFile, but keeps no entries.
void TestHtmlViewer::historyOffKeepsNothing() {
    WriteFile(Dir() + QStringLiteral("nohist.htm"), "<p>x</p>");
    THtmlViewer viewer;
    viewer.SetHistoryMaxCount(0);
    QVERIFY(viewer.LoadFromFile(Dir() + QStringLiteral("nohist.htm")));
    QCOMPARE(viewer.HistoryCount(), 0);
    QVERIFY(!viewer.CanGoBack());
    QCOMPARE(viewer.CurrentFile(), Dir() + QStringLiteral("nohist.htm"));
}

// Each row gives the link followed, what the HotSpotClick handler returns through its bool
// pointer, what the external opener received, and which file is shown afterwards.
void TestHtmlViewer::linkEvents_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("ownerHandles");
    QTest::addColumn<QString>("opened");    // what reached the desktop, empty for nothing
    QTest::addColumn<QString>("fileAfter"); // file name shown afterwards

    // clang-format off
    QTest::newRow("web, handled")          << "http://example.com/a" << true  << ""                      << "links.htm";
    QTest::newRow("web, not handled")      << "http://example.com/a" << false << "http://example.com/a"  << "links.htm";
    // A scheme in capitals still reaches the opener, written there in lower case.
    QTest::newRow("mail in capitals")      << "MAILTO:me@example.com" << false << "mailto:me@example.com" << "links.htm";
    // An ftp link goes neither to the opener nor into the viewer.
    QTest::newRow("ftp stays")             << "ftp://example.com/f"  << false << ""                      << "links.htm";
    QTest::newRow("local, handled")        << "target.htm"           << true  << ""                      << "links.htm";
    QTest::newRow("local, not handled")    << "target.htm"           << false << ""                      << "target.htm";
    QTest::newRow("local with anchor")     << "target.htm#far"       << false << ""                      << "target.htm";
    // A local page that does not exist leaves the current page shown.
    QTest::newRow("missing page")          << "missing.htm"          << false << ""                      << "links.htm";
    QTest::newRow("anchor in page")        << "#bottom"              << false << ""                      << "links.htm";
    // A file that is no page goes to the opener as a local file, even though its contents are not
    // a real picture.
    QTest::newRow("picture opens outside") << "pic.png"              << false << "pic.png"               << "links.htm";
    // clang-format on
}

void TestHtmlViewer::linkEvents() {
    QFETCH(QString, link);
    QFETCH(bool, ownerHandles);
    QFETCH(QString, opened);
    QFETCH(QString, fileAfter);

    const QString folder = Dir() + QStringLiteral("links/");
    // Eighty filler paragraphs make each page taller than the 200-pixel viewer, so a jump to an
    // anchor moves the scroll bar off 0.
    QByteArray filler;
    for (int i = 0; i < 80; ++i)
        filler += "<p>filler line</p>";
    WriteFile(folder + QStringLiteral("links.htm"),
              "<p>top</p>" + filler + "<p><a name=\"bottom\">b</a></p>");
    WriteFile(folder + QStringLiteral("target.htm"),
              "<p>target</p>" + filler + "<p><a name=\"far\">far</a></p>");
    WriteFile(folder + QStringLiteral("pic.png"), "not really a picture");

    THtmlViewer viewer;
    viewer.resize(300, 200);
    viewer.show();
    QStringList seen;
    QList<QUrl> openedUrls;
    // The opener only records URLs, so nothing is passed to the desktop.
    viewer.SetExternalOpener([&](const QUrl& url) { openedUrls << url; });
    // Every link is recorded, and the row decides whether the owner claims it.
    connect(&viewer, &THtmlViewer::HotSpotClick, this, [&](const QString& l, bool* handled) {
        seen << l;
        *handled = ownerHandles;
    });
    QVERIFY(viewer.LoadFromFile(folder + QStringLiteral("links.htm")));
    // A fresh load starts at the top, so a later nonzero value can only come from following the
    // link.
    QCOMPARE(viewer.Browser()->verticalScrollBar()->value(), 0);

    viewer.FollowLink(link);
    // The signal fires once with the link as written, whether or not the owner then handles it.
    QCOMPARE(seen, QStringList{link});
    if (opened.isEmpty()) {
        QVERIFY(openedUrls.isEmpty());
    } else {
        QCOMPARE(openedUrls.size(), 1);
        // Local files are compared by file name, since their folder is the temporary one. Other
        // URLs are compared as full strings.
        const QString got = openedUrls.first().isLocalFile()
                                ? QFileInfo(openedUrls.first().toLocalFile()).fileName()
                                : openedUrls.first().toString();
        QCOMPARE(got, opened);
    }
    QCOMPARE(QFileInfo(viewer.CurrentFile()).fileName(), fileAfter);
    // Scrolling is expected only for a fragment link the owner left alone: "#bottom" within the
    // page, and "target.htm#far" on the new page.
    const bool scrolled = link.contains(QLatin1Char('#')) && !ownerHandles;
    QCOMPARE(viewer.Browser()->verticalScrollBar()->value() > 0, scrolled);
}

void TestHtmlViewer::clickPassesLinkAsWritten_data() {
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("mouse") << false;
    QTest::newRow("keyboard") << true;
}

// Both a mouse click and a Return key on a focused link must pass the href with its original
// spelling, capitals in scheme and host included.
void TestHtmlViewer::clickPassesLinkAsWritten() {
    QFETCH(bool, keyboard);
    THtmlViewer viewer;
    viewer.resize(400, 200);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // The handler claims the link, and the no-op opener ensures nothing would open even if it did
    // not.
    viewer.SetExternalOpener([](const QUrl&) {});
    viewer.LoadStrings({QStringLiteral("<p><a href=\"HTTP://Example.COM/Page\">web</a></p>")});
    QString seen;
    connect(&viewer, &THtmlViewer::HotSpotClick, this, [&](const QString& l, bool* handled) {
        seen = l;
        *handled = true;
    });
    if (keyboard) {
        viewer.Browser()->setFocus();
        QTest::keyClick(viewer.Browser(), Qt::Key_Tab); // focuses the link
        QTest::keyClick(viewer.Browser(), Qt::Key_Return);
    } else {
        // The point is in viewport coordinates, which is why the click goes to the viewport rather
        // than to the browser widget.
        const QPoint at = LinkPoint(viewer.Browser(), QStringLiteral("web"));
        QVERIFY(at.x() >= 0);
        QTest::mouseClick(viewer.Browser()->viewport(), Qt::LeftButton, {}, at);
    }
    QCOMPARE(seen, QStringLiteral("HTTP://Example.COM/Page"));
}

void TestHtmlViewer::backRestoresScrollPosition() {
    const QString folder = Dir() + QStringLiteral("scroll/");
    QByteArray body;
    for (int i = 0; i < 120; ++i)
        body += "<p>line " + QByteArray::number(i) + "</p>";
    WriteFile(folder + QStringLiteral("long.htm"), body + "<p><a href=\"next.htm\">next</a></p>");
    WriteFile(folder + QStringLiteral("next.htm"), "<p>next</p>");

    THtmlViewer viewer;
    viewer.resize(300, 200);
    viewer.show();
    QVERIFY(viewer.LoadFromFile(folder + QStringLiteral("long.htm")));
    QScrollBar* bar = viewer.Browser()->verticalScrollBar();
    // A maximum above 100 keeps the halfway value clearly apart from 0.
    QVERIFY(bar->maximum() > 100);
    bar->setValue(bar->maximum() / 2);
    // This value is what GoBack must bring back after a visit to another page.
    const int kept = bar->value();
    viewer.FollowLink(QStringLiteral("next.htm"));
    // The new page opens at the top, whatever the previous page's position was.
    QCOMPARE(bar->value(), 0);
    viewer.GoBack();
    QCOMPARE(viewer.CurrentFile(), folder + QStringLiteral("long.htm"));
    QCOMPARE(bar->value(), kept);
}

void TestHtmlViewer::visitedLinksTakeTheirColour() {
    const QString folder = Dir() + QStringLiteral("visited/");
    WriteFile(folder + QStringLiteral("a.htm"),
              "<p><a href=\"b.htm\">tob</a> <a href=\"c.htm\">toc</a> <a name=\"x\">plain</a></p>");
    WriteFile(folder + QStringLiteral("b.htm"), "<p>b</p>");
    WriteFile(folder + QStringLiteral("c.htm"), "<p>c</p>");

    THtmlViewer viewer;
    viewer.SetDefFontColor(QColor(0, 0, 128));
    viewer.SetDefHotSpotColor(QColor(0, 0, 255));
    viewer.SetDefVisitedLinkColor(QColor(0, 128, 0));
    QVERIFY(viewer.LoadFromFile(folder + QStringLiteral("a.htm")));
    // An unvisited link takes the hot spot colour. The named anchor has no href and must not take
    // it.
    QCOMPARE(TextColour(viewer.Browser(), QStringLiteral("tob")), QColor(0, 0, 255));
    QVERIFY(TextColour(viewer.Browser(), QStringLiteral("plain")) != QColor(0, 0, 255));
    viewer.FollowLink(QStringLiteral("b.htm"));
    viewer.GoBack();
    QCOMPARE(viewer.CurrentFile(), folder + QStringLiteral("a.htm"));
    // Following b.htm marks it visited, so after going back only "tob" changes colour and "toc"
    // keeps the unvisited one.
    QCOMPARE(TextColour(viewer.Browser(), QStringLiteral("tob")), QColor(0, 128, 0));
    QCOMPARE(TextColour(viewer.Browser(), QStringLiteral("toc")), QColor(0, 0, 255));
    // The default font colour is applied through the browser's palette.
    QCOMPARE(viewer.Browser()->palette().color(QPalette::Text), QColor(0, 0, 128));
}

// Every row except the last expects the same text, so each encoding must decode to the same
// characters.
void TestHtmlViewer::pageEncodings_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text"); // shown somewhere in the page
    const QString dash = QString::fromUtf8("caf\xc3\xa9 \xe2\x80\x94 palm");
    QTest::newRow("utf-8") << QByteArray("<p>caf\xc3\xa9 \xe2\x80\x94 palm</p>") << dash;
    QTest::newRow("windows-1252") << QByteArray("<p>caf\xe9 \x97 palm</p>") << dash;
    QTest::newRow("declared latin-1 charset")
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
                      "<p>caf\xe9 \x97 palm</p>")
        << dash;
    QTest::newRow("utf-8 with mark") << QByteArray("\xef\xbb\xbf<p>caf\xc3\xa9 \xe2\x80\x94 palm</p>")
                                     << dash;
    // Here the one non-ASCII byte is the last byte of the file, with no markup after it.
    QTest::newRow("windows-1252 letter last in the file")
        << QByteArray("<p>palm caf\xe9") << QString::fromUtf8("palm caf\xc3\xa9");
}

// Every row overwrites the same enc.htm. On failure the message prints the text the browser
// actually shows.
void TestHtmlViewer::pageEncodings() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QString path = Dir() + QStringLiteral("enc.htm");
    WriteFile(path, bytes);
    THtmlViewer viewer;
    QVERIFY(viewer.LoadFromFile(path));
    QVERIFY2(viewer.Browser()->toPlainText().contains(text), qPrintable(viewer.Browser()->toPlainText()));
}

// A missing file, a folder and an empty path each return false. They also leave the shown file,
// its text and the single history entry as they were.
void TestHtmlViewer::missingFileLeavesViewAlone() {
    WriteFile(Dir() + QStringLiteral("shown.htm"), "<p>shown</p>");
    THtmlViewer viewer;
    QVERIFY(viewer.LoadFromFile(Dir() + QStringLiteral("shown.htm")));
    QVERIFY(!viewer.LoadFromFile(Dir() + QStringLiteral("absent.htm")));
    QVERIFY(!viewer.LoadFromFile(Dir()));
    QVERIFY(!viewer.LoadFromFile(QString()));
    QCOMPARE(viewer.CurrentFile(), Dir() + QStringLiteral("shown.htm"));
    QCOMPARE(viewer.HistoryCount(), 1);
    QVERIFY(viewer.Browser()->toPlainText().contains(QLatin1String("shown")));
    // Clear empties both the current file and the shown text.
    viewer.Clear();
    QVERIFY(viewer.CurrentFile().isEmpty());
    QVERIFY(viewer.Browser()->toPlainText().isEmpty());
}

// The PDF output is checked with the poppler tools pdfinfo and pdftoppm, and the test is skipped
// when either is missing.
void TestHtmlViewer::printsPageRangeToPdf() {
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdfinfo.isEmpty() || pdftoppm.isEmpty())
        QSKIP("poppler-utils is not installed");

    THtmlViewer viewer;
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("<p>Paragraph %1 of a long reading about the lines of the hand.</p>").arg(i);
    viewer.LoadStrings(lines);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QString pdf = Dir() + QStringLiteral("range.pdf");
    printer.setOutputFileName(pdf);
    // The page count is computed for this printer's A4 layout. 150 paragraphs must fill at least
    // three pages, so that pages 2 to 3 lie inside the document.
    const int pages = viewer.PrintPageCount(&printer);
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));

    QString error;
    // Pages 2 to 3 are printed inclusive, so pdfinfo must report two pages.
    QVERIFY2(viewer.Print(&printer, 2, 3, &error), qPrintable(error));
    QProcess info;
    info.start(pdfinfo, {pdf});
    QVERIFY(info.waitForFinished(120000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))), qPrintable(out));

    // The text starts 2 cm from the left and top edges of the paper (57 points at 72 dpi).
    QProcess ppm;
    // This renders the first printed page at 72 dpi, one pixel per point. pdftoppm names the
    // output range-1.png.
    ppm.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                         QStringLiteral("-png"), pdf, Dir() + QStringLiteral("range")});
    QVERIFY(ppm.waitForFinished(120000));
    QImage page(Dir() + QStringLiteral("range-1.png"));
    QVERIFY(!page.isNull());
    // Starting at the image's width and height means any dark pixel lowers them. A blank page
    // would leave them at the image size, which fails the range checks.
    int left = page.width(), top = page.height();
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                left = qMin(left, x);
                top = qMin(top, y);
            }
    QVERIFY2(left >= 55 && left <= 62, qPrintable(QString::number(left)));
    QVERIFY2(top >= 55 && top <= 70, qPrintable(QString::number(top)));

    // The whole document, as the reading and the book are printed.
    for (const auto& [from, to] : {std::pair{-1, 9999}, std::pair{0, 0}}) {
        printer.setOutputFileName(Dir() + QStringLiteral("all.pdf"));
        QVERIFY2(viewer.Print(&printer, from, to, &error), qPrintable(error));
        QProcess all;
        all.start(pdfinfo, {Dir() + QStringLiteral("all.pdf")});
        QVERIFY(all.waitForFinished(120000));
        QVERIFY(QString::fromUtf8(all.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))));
    }

    // A range past the end prints nothing and says why.
    printer.setOutputFileName(Dir() + QStringLiteral("none.pdf"));
    // Clearing first means a non-empty message afterwards can only have come from this call.
    error.clear();
    QVERIFY(!viewer.Print(&printer, pages + 1, 9999, &error));
    QVERIFY(!error.isEmpty());
    // A refused range must not create the output file.
    QVERIFY(!QFile::exists(Dir() + QStringLiteral("none.pdf")));
}

void TestHtmlViewer::headingsTakeTheSizeOfTheStyleSheet() {
    // A heading sized by the page keeps that size; one without a size keeps the heading's
    // own larger size.
    THtmlViewer viewer;
    // The default size of 10 points is the size the unsized paragraph text uses.
    viewer.SetDefFontSize(10);
    viewer.LoadStrings({QStringLiteral("<style>h2 { font-size: 11pt; }</style>"),
                        QStringLiteral("<h2>Sized</h2><h3>Plain</h3><p>text</p>")});
    const auto fontOf = [&](const QString& text) {
        const QTextCursor found = viewer.Browser()->document()->find(text);
        QTextCursor c(viewer.Browser()->document());
        c.setPosition(found.selectionStart() + 1);
        return c.charFormat().font();
    };
    // The style sheet's 11pt wins over the default size for h2.
    QCOMPARE(fontOf(QStringLiteral("Sized")).pointSizeF(), 11.0);
    // h3 has no size in the style sheet, so it only has to be larger than the paragraph text.
    QVERIFY(fontOf(QStringLiteral("Plain")).pointSizeF() > fontOf(QStringLiteral("text")).pointSizeF());
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestHtmlViewer)
#include "tst_htmlviewer.moc"
