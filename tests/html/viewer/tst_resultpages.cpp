// The delivered result pages: the frame page with its insertion line and one page per reading sign.
#include "html/viewer/HtmlViewer.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using lino::THtmlViewer;

namespace {

// Signs are numbered 1 to 47, matching R1..R47 and sign01.htm..sign47.htm.
constexpr int SignCount = 47;
// Compared as a whole line after Lines() strips "\r", never as a substring of a longer line.
const QString InsertionLine = QStringLiteral("<veriz1000");

QString ResultsDir() {
    // If the variable is unset, the path becomes "/LinoscopeResults/" and the reads find nothing.
    return qEnvironmentVariable("LINOSCOPE_DATA_DIR") + QStringLiteral("/LinoscopeResults/");
}

QString PageName(int sign) {
    // Two digits, zero-padded: 7 gives sign07.htm and 47 gives sign47.htm.
    return QStringLiteral("sign%1.htm").arg(sign, 2, 10, QLatin1Char('0'));
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // A missing or unreadable file gives an empty array, which the page tests report as missing.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QStringList Lines(const QString& path) {
    // A file ending in a newline yields a trailing empty line, which composedPagesRender trims.
    QStringList lines = QString::fromUtf8(ReadAll(path)).split(QLatin1Char('\n'));
    // CRLF files leave "\r" on each line; it is chopped so lines compare equal to InsertionLine.
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

// The words a reader sees: tags removed, entities counted as nothing.
QStringList VisibleWords(const QString& html) {
    QString text = html;
    // Tags go first, then entities are dropped without a space, so "a&nbsp;b" counts as one word
    // "ab".
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.remove(QRegularExpression(QStringLiteral("&[#a-zA-Z0-9]+;")));
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QString Title(const QString& html) {
    // The lazy match takes only the first h2; with none, an empty string is returned.
    const auto m = QRegularExpression(QStringLiteral("<h2>(.*?)</h2>")).match(html);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// Sentences of at least ten words, normalised, for telling pages apart.
QSet<QString> LongSentences(const QString& html) {
    QString text = html;
    // Tags become spaces, unlike in VisibleWords, so words on either side of a tag stay apart.
    text.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
    QSet<QString> out;
    // Any of . ! ? : ; ends a sentence.
    for (const QString& s : text.split(QRegularExpression(QStringLiteral("[.!?:;]")), Qt::SkipEmptyParts)) {
        const QString norm = s.simplified().toLower();
        // simplified() leaves single spaces, so ten words means at least nine spaces; "a b c d e f
        // g h i j" qualifies.
        if (norm.count(QLatin1Char(' ')) >= 9)
            out.insert(norm);
    }
    return out;
}

} // namespace

class TestResultPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void framePageHasOneInsertionLine();
    void page_data();
    void page();
    void pagesAreDistinct();
    void topicsNameDeliveredPages();
    void composedPagesRender();
};

void TestResultPages::framePageHasOneInsertionLine() {
    const QStringList lines = Lines(ResultsDir() + QStringLiteral("index.htm"));
    // An empty or missing file still gives one empty line, so at least two lines are required.
    QVERIFY(lines.size() > 1);
    // Exactly one line may be the marker, so each page has a single insertion place.
    QCOMPARE(lines.count(InsertionLine), 1);
}

void TestResultPages::page_data() {
    QTest::addColumn<QString>("name");
    for (int sign = 1; sign <= SignCount; ++sign)
        QTest::newRow(qPrintable(QStringLiteral("R%1").arg(sign))) << PageName(sign);
}

void TestResultPages::page() {
    QFETCH(QString, name);
    const QByteArray bytes = ReadAll(ResultsDir() + name);
    QVERIFY2(!bytes.isEmpty(), qPrintable(name + QStringLiteral(" is missing or empty")));
    // Every byte must be below 0x80, which also makes the fromLatin1 decoding below lossless.
    for (char c : bytes)
        QVERIFY2(uchar(c) < 0x80, "pages are plain ASCII (entities for anything else)");
    const QString html = QString::fromLatin1(bytes);

    const int words = int(VisibleWords(html).size());
    // The failure message shows the counted word number.
    QVERIFY2(words >= 120 && words <= 300, qPrintable(QString::number(words)));
    QVERIFY(!Title(html).isEmpty());
    // Counts any text starting "<p", so this is a loose check for at least two paragraphs.
    QVERIFY(html.count(QStringLiteral("<p")) >= 2);

    // Headings and paragraphs only: nothing QTextBrowser would not show, no page-level markup
    // that would break the frame page it is inserted into.
    static const QRegularExpression forbidden(
        QStringLiteral("<\\s*(script|style|html|head|body|frame|frameset|iframe|object|embed|form)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QVERIFY(!forbidden.match(html).hasMatch());
    // A page holding the marker would make the insertion place ambiguous once composed.
    QVERIFY(!html.contains(InsertionLine));
    static const QRegularExpression unfinished(QStringLiteral("\\b(lorem|ipsum|todo|tbd|placeholder|xxx)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    QVERIFY(!unfinished.match(html).hasMatch());
    for (const char* tag : {"h2", "h3", "p", "b", "i"}) {
        const QString t = QString::fromLatin1(tag);
        // The opening tag must be followed by whitespace or ">", so "<b" ignores "<br>" and "<p"
        // ignores "<pre>".
        const int open = int(html.count(QRegularExpression(QStringLiteral("<%1[\\s>]").arg(t))));
        const int close = int(html.count(QStringLiteral("</%1>").arg(t)));
        QVERIFY2(open == close, tag);
    }
}

void TestResultPages::pagesAreDistinct() {
    // Each title or sentence maps to the first sign that used it, so a failure names both pages.
    QHash<QString, int> titles;
    QHash<QString, int> sentences;
    for (int sign = 1; sign <= SignCount; ++sign) {
        const QString html = QString::fromLatin1(ReadAll(ResultsDir() + PageName(sign)));
        // Titles are compared in lower case, so two pages without a title also collide.
        const QString title = Title(html).toLower();
        QVERIFY2(
            !titles.contains(title),
            qPrintable(QStringLiteral("R%1 repeats the title of R%2").arg(sign).arg(titles.value(title))));
        titles.insert(title, sign);
        for (const QString& s : LongSentences(html)) {
            QVERIFY2(!sentences.contains(s), qPrintable(QStringLiteral("R%1 repeats a sentence of R%2: %3")
                                                            .arg(sign)
                                                            .arg(sentences.value(s))
                                                            .arg(s)));
            sentences.insert(s, sign);
        }
    }
}

// [Linoscope Topics] of the delivered configuration names these files for R1..R47.
void TestResultPages::topicsNameDeliveredPages() {
    const QStringList ini =
        Lines(qEnvironmentVariable("LINOSCOPE_DATA_DIR") + QStringLiteral("/Linoscope.ini"));
    QHash<QString, QString> topics;
    bool inSection = false;
    for (const QString& raw : ini) {
        const QString line = raw.trimmed();
        // Any section header switches the flag, so only lines under [Linoscope Topics], matched
        // case-insensitively, are collected.
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line.compare(QStringLiteral("[Linoscope Topics]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // eq > 0 skips lines with no key, and lines starting with ";" are comments; keys are
        // upper-cased to match "R1".
        if (inSection && eq > 0 && !line.startsWith(QLatin1Char(';')))
            topics.insert(line.left(eq).trimmed().toUpper(), line.mid(eq + 1).trimmed());
    }
    QVERIFY2(!topics.isEmpty(), "the delivered Linoscope.ini has no [Linoscope Topics] section");
    for (int sign = 1; sign <= SignCount; ++sign) {
        const QString value = topics.value(QStringLiteral("R%1").arg(sign));
        QVERIFY2(!value.isEmpty(), qPrintable(QStringLiteral("R%1 has no page").arg(sign)));
        // Topic values are file names relative to the results folder.
        QVERIFY2(QFileInfo(ResultsDir() + value).isFile(), qPrintable(value));
    }
}

// Each page inserted before the insertion line and shown as the workspace shows it: the frame
// page's heading, the page's own heading and its last words all appear, and nothing of the
// insertion line does.
void TestResultPages::composedPagesRender() {
    const QStringList frame = Lines(ResultsDir() + QStringLiteral("index.htm"));
    const int at = int(frame.indexOf(InsertionLine));
    // at > 0 also requires the marker not to be the frame's first line.
    QVERIFY(at > 0);
    THtmlViewer viewer;
    viewer.resize(235, 248);
    viewer.SetBase(ResultsDir());

    viewer.LoadStrings(frame);
    // The frame alone, shown first, gives the text each composed page must begin with.
    const QString frameText = viewer.Browser()->toPlainText().simplified();
    QVERIFY(!frameText.isEmpty());
    // The marker line must not show up in the viewer's plain text.
    QVERIFY(!frameText.contains(QLatin1String("veriz")));

    for (int sign = 1; sign <= SignCount; ++sign) {
        QStringList lines = frame;
        QStringList page = Lines(ResultsDir() + PageName(sign));
        // Trailing empty lines come from the final newline and are dropped before insertion.
        while (!page.isEmpty() && page.last().isEmpty())
            page.removeLast();
        for (int i = 0; i < page.size(); ++i)
            lines.insert(at + i, page[i]);
        viewer.LoadStrings(lines);
        const QString text = viewer.Browser()->toPlainText().simplified();
        const QString html = page.join(QLatin1Char('\n'));
        const QStringList words = VisibleWords(html);
        QVERIFY2(text.contains(Title(html)), qPrintable(PageName(sign)));
        // The last four visible words show the page was shown to its end, not cut off.
        QVERIFY2(text.contains(words.mid(words.size() - 4).join(QLatin1Char(' '))),
                 qPrintable(PageName(sign)));
        QVERIFY(text.startsWith(frameText.left(10)));
        QVERIFY(!text.contains(QLatin1String("veriz")));
    }
}

QTEST_MAIN(TestResultPages)
#include "tst_resultpages.moc"
