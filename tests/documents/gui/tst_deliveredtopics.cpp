// Every help topic, book page and publisher message named in the delivered configuration,
// and every local link and picture in the delivered pages, resolves to a delivered file.
#include "base/config/Config.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

using namespace lino;

namespace {

// Appends a slash to the folder named by LINOSCOPE_DATA_DIR so callers can join relative names
// straight on; if the variable is unset the result is "/" and every path starts at the filesystem
// root.
QString Data() {
    return qEnvironmentVariable("LINOSCOPE_DATA_DIR") + QLatin1Char('/');
}

// The name is first passed through FindFileNoCase, and it counts only when the result is a regular
// file, so a folder of that name fails the check.
bool Exists(const QString& path) {
    return QFileInfo(FindFileNoCase(path)).isFile();
}

} // namespace

class TestDeliveredTopics : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs an INI section with the folder, under the data folder, where the files named
    // in that section are looked up.
    void topicsNameDeliveredFiles_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("folder");
        QTest::newRow("help") << "HELP TOPICS"
                              << "Help/";
        QTest::newRow("book") << "Linoscope Book"
                              << "LinoscopeBook/";
    }

    void topicsNameDeliveredFiles() {
        QFETCH(QString, section);
        QFETCH(QString, folder);
        const IniFile ini(Data() + QStringLiteral("Linoscope.ini"));
        // The section is read as whole "key=value" lines, which are split by hand below.
        const QStringList entries = ini.readSection(section);
        // An empty section would let the loop pass without checking anything, so it is rejected
        // first.
        QVERIFY(!entries.isEmpty());
        QStringList missing;
        for (const QString& line : entries) {
            // The text after the first '=' is passed through FirstField with 1 and trimmed to give
            // the file name; for example "Start=start.htm" gives "start.htm", checked as Data() +
            // "Help/" + "start.htm".
            const QString file = FirstField(line.section(u'=', 1), 1).trimmed();
            if (!Exists(Data() + folder + file))
                missing << line;
        }
        // Missing entries are gathered rather than failing at the first one, so a single failure
        // message lists every broken line.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
        // Contents must also name something, besides being checked among the entries above.
        QVERIFY(ini.readString(section, QStringLiteral("Contents")).size() > 0);
    }

    void everyWindowHasAHelpTopic() {
        // F1 opens the topic named after the window.
        const IniFile ini(Data() + QStringLiteral("Linoscope.ini"));
        // Each name is looked up as a key in HELP TOPICS, so every listed window has a topic for
        // F1 to open.
        const QStringList windows = {"FormMain",        "FormLinoscope",
                                     "FormPalmObjects", "FormEditImage",
                                     "FormLoad",        "FormSave",
                                     "FormPrint",       "FormSetup",
                                     "FormBook",        "FormAdjustNew",
                                     "FormCamera",      "FormInternet",
                                     "FormEmail",       "FormPublisherMessages",
                                     "FormToGallery",   "FormFromGallery",
                                     "FormPassword",    "FormPopup"};
        for (const QString& w : windows)
            QVERIFY2(!ini.readString(QStringLiteral("HELP TOPICS"), w).isEmpty(), qPrintable(w));
        // Start, Contents and About are required as well, since they are not window names.
        for (const char* key : {"Start", "Contents", "About"})
            QVERIFY2(!ini.readString(QStringLiteral("HELP TOPICS"), QString::fromLatin1(key)).isEmpty(), key);
    }

    void messagesNameDeliveredPages() {
        const IniFile ini(Data() + QStringLiteral("Linoscope.ini"));
        const QStringList entries = ini.readSection(QStringLiteral("MESSAGES"));
        // The section must hold at least two messages, so an empty or near-empty list fails.
        QVERIFY(entries.size() >= 2);
        for (const QString& line : entries) {
            const QString folder = FirstField(line.section(u'=', 1), 1).trimmed();
            // Each message value names a folder under MESSAGES that must hold an index.htm page.
            QVERIFY2(Exists(Data() + QStringLiteral("MESSAGES/") + folder + QStringLiteral("/index.htm")),
                     qPrintable(line));
        }
    }

    void linksInPagesResolve_data() {
        QTest::addColumn<QString>("folder");
        // One row per delivered folder whose pages are scanned for links.
        for (const char* f : {"Help", "LinoscopeBook", "MESSAGES", "LinoscopeResults"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }

    void linksInPagesResolve() {
        QFETCH(QString, folder);
        // Captures the double-quoted value of each href or src attribute, ignoring case;
        // single-quoted and unquoted values are not matched. It is static, so it is compiled once
        // and reused across rows.
        static const QRegularExpression ref(QStringLiteral("\\b(?:href|src)\\s*=\\s*\"([^\"]*)\""),
                                            QRegularExpression::CaseInsensitiveOption);
        QStringList broken;
        int pages = 0;
        // Subdirectories are included, so pages in nested folders are checked too.
        QDirIterator it(Data() + folder, {QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString page = it.next();
            ++pages;
            QFile f(page);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Pages are decoded as UTF-8 before matching.
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = ref.globalMatch(text); m.hasNext();) {
                QString link = m.next().captured(1).trimmed();
                // The scheme is lowered, so "HTTP:" and "MailTo:" links are skipped just like
                // lower-case ones.
                const QString scheme = QUrl(link).scheme().toLower();
                if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                    scheme == QLatin1String("mailto"))
                    continue;
                // The fragment is cut off: "page.htm#top" is checked as "page.htm", while "#top"
                // becomes empty and is skipped as a link within the same page.
                link = link.section(u'#', 0, 0);
                if (link.isEmpty())
                    continue;
                // Links are resolved against the folder of the page that holds them, not against
                // the data folder.
                if (!Exists(QFileInfo(page).absolutePath() + QLatin1Char('/') + link))
                    broken << QFileInfo(page).fileName() + QStringLiteral(" -> ") + link;
            }
        }
        // Guards against an empty or wrongly named folder passing because there was nothing to
        // check.
        QVERIFY(pages > 0);
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(TestDeliveredTopics)
#include "tst_deliveredtopics.moc"
