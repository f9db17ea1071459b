// The publisher messages window: the list rules, selecting a row, links, frames and back.
#include "base/config/Config.h"
#include "documents/gui/DocumentWindows.h"
#include "documents/gui/FormPublisherMessages.h"
#include "html/viewer/HtmlViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace lino;

namespace {

// Creates the parent folders before writing; a failed open is recorded by QVERIFY, which returns
// only from this helper.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing item gives an empty string, so a short grid fails the comparison instead of
// dereferencing null.
QString Cell(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

} // namespace

class TestPublisherMessages : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    QList<QUrl> m_opened;

    // Rewrites Linoscope.ini with the given MESSAGES lines and fixed terms, then loads it as the
    // configuration; each test calls it before building its form. Messages live in the News
    // folder, whose value carries a trailing "; folder".
    void useMessages(const QByteArray& section) {
        WriteFile(m_root + "Linoscope.ini", "[DIRECTORIES]\nMessagesDirName=News ; folder\n[MESSAGES]\n" +
                                                section +
                                                "[Termins]\nFormPublisherMessageNumber=#\n"
                                                "FormPublisherMessageNoMessages=There are no messages.\n"
                                                "FormPublisherMessagesSubjectHeader=Subject\n");
        SetConfig(std::make_unique<IniFile>(m_root + "Linoscope.ini"));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        // The program folder is set once; every message folder is written under News in it.
        SetProgramDir(m_root);
        // The first message has a relative link and the same web address in lower case and in
        // capitals.
        WriteFile(m_root + "News/first/index.htm",
                  "<html><body>First message "
                  "<a href=\"more.htm\">more</a> "
                  "<a href=\"http://www.example.invalid/\">site</a> "
                  "<a href=\"HTTP://WWW.EXAMPLE.INVALID/\">SITE</a></body></html>");
        WriteFile(m_root + "News/first/more.htm", "<html><body>More of the first</body></html>");
        // The third message is a frameset: a menu frame and a text frame, with a link in the menu
        // that targets the text frame.
        WriteFile(m_root + "News/third/index.htm",
                  "<html><frameset cols=\"120,*\"><frame name=\"menu\" src=\"menu.htm\">"
                  "<frame name=\"text\" src=\"a.htm\"></frameset><noframes>no frames</noframes></html>");
        WriteFile(m_root + "News/third/menu.htm", "<a href=\"b.htm\" target=\"text\">b</a>");
        WriteFile(m_root + "News/third/a.htm", "<p>Page a</p>");
        WriteFile(m_root + "News/third/b.htm", "<p>Page b</p>");
        SetDesktopLinkOpener([this](const QUrl& u) { m_opened << u; });
    }

    void cleanupTestCase() { SetConfig(nullptr); }

    void listLeavesOutMissingPagesWithoutGaps() {
        // Five entries: the second folder is missing, the fourth has an empty subject and the
        // fifth names no folder; only the first and third are expected to stay, numbered #1 and #2
        // with no gap.
        useMessages("Message1=first;The first;2026-01-01\nMessage2=second;Missing folder;x\n"
                    "Message3=third;The third;x\nMessage4=first;;no subject\nMessage5=;No folder;x\n");
        TFormPublisherMessages form;
        form.show();
        QCOMPARE(form.StringGrid->rowCount(), 2);
        QCOMPARE(Cell(form.StringGrid, 0, 0), QStringLiteral("#1"));
        QCOMPARE(Cell(form.StringGrid, 0, 1), QStringLiteral("The first"));
        QCOMPARE(Cell(form.StringGrid, 1, 0), QStringLiteral("#2"));
        QCOMPARE(Cell(form.StringGrid, 1, 1), QStringLiteral("The third"));
        QCOMPARE(form.StringGrid->horizontalHeaderItem(1)->text(), QStringLiteral("Subject"));
        // Message 0 is shown at once; row 2 shows the third entry's page.
        QCOMPARE(QFileInfo(form.HTMLViewer->CurrentFile()).filePath(), m_root + "News/first/index.htm");
        form.StringGridClick(2);
        // The framed message is loaded with both of its frames.
        QCOMPARE(QFileInfo(form.HTMLViewer->CurrentFile()).filePath(), m_root + "News/third/index.htm");
        QCOMPARE(form.HTMLViewer->Frames().size(), 2);
    }

    void noValidEntries() {
        useMessages("Message1=gone;Nothing here;x\n");
        TFormPublisherMessages form;
        form.show();
        // With no usable entry the grid still has one row: number #0 and the NoMessages term.
        QCOMPARE(form.StringGrid->rowCount(), 1);
        QCOMPARE(Cell(form.StringGrid, 0, 0), QStringLiteral("#0"));
        QCOMPARE(Cell(form.StringGrid, 0, 1), QStringLiteral("There are no messages."));
        // Clicking the placeholder row loads no page.
        form.StringGridClick(1);
        QVERIFY(form.HTMLViewer->CurrentFile().isEmpty());
    }

    void linksExactLowerCaseAndBack() {
        useMessages("Message1=first;The first;x\nMessage2=third;The third;x\n");
        TFormPublisherMessages form;
        form.show();
        m_opened.clear();
        // The lower-case web link is handed to the desktop opener.
        form.HTMLViewer->FollowLink(QStringLiteral("http://www.example.invalid/"));
        QCOMPARE(m_opened.size(), 1);
        // In capitals the link test does not recognise it: it stays in the viewer.
        form.HTMLViewer->FollowLink(QStringLiteral("HTTP://WWW.EXAMPLE.INVALID/"));
        QCOMPARE(m_opened.size(), 1);
        // The viewer is still on the first message's index page after both web links.
        QCOMPARE(QFileInfo(form.HTMLViewer->CurrentFile()).fileName(), QStringLiteral("index.htm"));

        form.HTMLViewer->FollowLink(QStringLiteral("more.htm"));
        QCOMPARE(QFileInfo(form.HTMLViewer->CurrentFile()).fileName(), QStringLiteral("more.htm"));
        // Backspace steps back from more.htm to the page that linked to it.
        QTest::keyClick(&form, Qt::Key_Backspace);
        QCOMPARE(QFileInfo(form.HTMLViewer->CurrentFile()).fileName(), QStringLiteral("index.htm"));

        // In the framed message a link fills the frame it targets; back undoes it.
        form.StringGridClick(2);
        THtmlViewer* menu = form.HTMLViewer->Frame(QStringLiteral("menu"));
        THtmlViewer* text = form.HTMLViewer->Frame(QStringLiteral("text"));
        QVERIFY(menu && text);
        // The link in the menu frame loads its page into the text frame, which it names as target.
        menu->FollowLink(QStringLiteral("b.htm"));
        QCOMPARE(QFileInfo(text->CurrentFile()).fileName(), QStringLiteral("b.htm"));
        // Back undoes that frame load, so the text frame returns to a.htm.
        form.ButtonBackClick();
        QCOMPARE(QFileInfo(text->CurrentFile()).fileName(), QStringLiteral("a.htm"));
    }
};

QTEST_MAIN(TestPublisherMessages)
#include "tst_publishermessages.moc"
