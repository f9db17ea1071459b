// The term registry against the delivered configuration file and against the
// term keys the program's source asks for.
#include "base/config/Config.h"
#include "base/config/Terms.h"
#include "base/config/TextRules.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace lino;

// Every slot reads the delivered Linoscope.ini through deliveredIni(); initTestCase fails the
// whole run first when that file is absent, so the later slots open it without checking.
class TestTerms : public QObject {
    Q_OBJECT

    QString deliveredIni() const {
        // An unset LINOSCOPE_DATA_DIR gives an empty path, not "/Linoscope.ini", so initTestCase
        // reports the variable rather than looking for a file at the root.
        const QString dir = qEnvironmentVariable("LINOSCOPE_DATA_DIR");
        return dir.isEmpty() ? QString() : dir + QStringLiteral("/Linoscope.ini");
    }

private Q_SLOTS:
    void initTestCase() {
        if (deliveredIni().isEmpty() || !QFile::exists(deliveredIni()))
            QFAIL("LINOSCOPE_DATA_DIR must name the folder of the delivered Linoscope.ini");
    }

    void registryHasNoDuplicates() {
        QSet<QString> seen;
        // Keys are compared in lower case, so two entries that differ only in case count as
        // duplicates; FindTermKey must hand back the very registry entry (the same address) for
        // the lower-case spelling, which also shows that the lookup ignores case.
        for (const TermKey& t : KnownTermKeys()) {
            const QString k = QString::fromLatin1(t.key).toLower();
            QVERIFY2(!seen.contains(k), t.key);
            seen.insert(k);
            QVERIFY(FindTermKey(k) == &t);
        }
        QVERIFY(!FindTermKey(QStringLiteral("NoSuchTermKey")));
    }

    void everyKnownKeyHasText() {
        const IniFile ini(deliveredIni());
        QStringList missing;
        // A key counts as missing when its value in [Termins] reads as empty, whether the line is
        // absent or present with a blank value.
        for (const TermKey& t : KnownTermKeys())
            if (ini.readString(QStringLiteral("Termins"), QString::fromLatin1(t.key)).isEmpty())
                missing << QString::fromLatin1(t.key);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no text for: ") + missing.join(u' ')));
    }

    void everyDeliveredTermIsKnown() {
        const IniFile ini(deliveredIni());
        QStringList unknown;
        for (const QString& line : ini.readSection(QStringLiteral("Termins"))) {
            // Each line of the section is split at its first '=', and the part before it is the
            // key that is looked up; for "ProductName=Linoscope" that is "ProductName".
            const QString key = line.section(u'=', 0, 0);
            if (!FindTermKey(key))
                unknown << key;
        }
        QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("unknown term keys: ") + unknown.join(u' ')));
    }

    void workFileTermsComposeAFilter() {
        // The dialogs build "name (*" + ext + ")|*" + ext, so the extension carries its dot.
        SetConfig(std::make_unique<IniFile>(deliveredIni()));
        const QString ext = GetTerm(QStringLiteral("WorkFileExt"));
        SetConfig(nullptr);
        // The dialogs add no dot of their own, so a value such as ".abc" passes, while "abc" or
        // ".ABC" fails.
        QVERIFY(ext.startsWith(u'.'));
        QCOMPARE(ext, ext.toLower());
    }

    void interfacesAndTopics() {
        const IniFile ini(deliveredIni());
        int defaults = 0;
        // Every INTERFACES value must have exactly three ';' separators; its field 1 must not be
        // blank and its field 3 must parse as an integer flag.
        for (const QString& line : ini.readSection(QStringLiteral("INTERFACES"))) {
            const QString value = line.section(u'=', 1);
            QCOMPARE(value.count(u';'), 3);
            QVERIFY(!FirstField(value, 1).trimmed().isEmpty());
            const std::optional<int> flag = ParseIniInteger(FirstField(value, 3).trimmed());
            QVERIFY2(flag.has_value(), qPrintable(line));
            // The bool adds 0 or 1, so defaults counts the nonzero flags; flags 0, 1, 0 give 1,
            // which is the only count allowed.
            defaults += *flag != 0;
        }
        QCOMPARE(defaults, 1);
        // Topics R1 to R47 must map to zero-padded names, for example R7 to sign07.htm and R47 to
        // sign47.htm.
        for (int i = 1; i <= 47; ++i)
            QCOMPARE(ini.readString(QStringLiteral("Linoscope Topics"), QStringLiteral("R%1").arg(i)),
                     QStringLiteral("sign%1.htm").arg(i, 2, 10, QLatin1Char('0')));
    }

    // Term keys written as literals in GetTerm calls (and notice or question keys
    // in ShowMessageWindow calls) anywhere in the source tree must be known.
    void sourceUsesOnlyKnownKeys() {
        // The source tree is optional, so an unset variable skips this slot instead of failing it.
        const QString root = qEnvironmentVariable("LINOSCOPE_SOURCE_DIR");
        if (root.isEmpty())
            QSKIP("LINOSCOPE_SOURCE_DIR is not set");
        // The four alternatives each capture one spelling of a string literal in their own group:
        // QStringLiteral, QLatin1String or QLatin1StringView, u"..."_s, or a bare "...". A literal
        // containing a quote or a backslash matches none of them, so its key goes unchecked.
        const QString literal = QStringLiteral(R"re((?:QStringLiteral\s*\(\s*"([^"\\]*)"\s*\))re"
                                               R"re(|QLatin1String(?:View)?\s*\(\s*"([^"\\]*)"\s*\))re"
                                               R"re(|u"([^"\\]*)"_s|"([^"\\]*)"))re");
        const QRegularExpression getTerm(QStringLiteral(R"re(\bGetTerm\s*\(\s*)re") + literal);
        const QRegularExpression showMessage(QStringLiteral(R"re(\bShowMessageWindow\s*\(\s*)re") + literal);
        // ShowMessageWindow literals count only when they start with "Message" or "Confirm"
        // followed by a capital letter: "ConfirmExit" is checked, while "Confirmation" is not.
        const QRegularExpression noticeKey(QStringLiteral("^(Message|Confirm)[A-Z]\\w*$"));
        QStringList unknown;
        int files = 0;
        QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.hpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The path is made relative by dropping the root and one separator; any relative path
            // that begins with "build" or ".git" is passed over.
            const QString rel = path.mid(root.size() + 1);
            if (rel.startsWith(QLatin1String("build")) || rel.startsWith(QLatin1String(".git")))
                continue;
            QFile f(path);
            // A file that cannot be opened is skipped and not counted.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            ++files;
            const QString text = QString::fromUtf8(f.readAll());
            const auto check = [&](const QRegularExpression& re, bool onlyNoticeKeys) {
                for (auto m = re.globalMatch(text); m.hasNext();) {
                    const auto match = m.next();
                    QString key;
                    // Only one group takes part in any match, so the first non-empty capture is
                    // the key; an empty literal leaves the key empty and is skipped below.
                    for (int g = 1; g <= 4 && key.isEmpty(); ++g)
                        key = match.captured(g);
                    if (key.isEmpty() || (onlyNoticeKeys && !noticeKey.match(key).hasMatch()))
                        continue;
                    // The reported line number is the count of newlines before the match plus one,
                    // so a match on the third line has two newlines before it and reports 3.
                    if (!FindTermKey(key))
                        unknown << QStringLiteral("%1:%2: %3")
                                       .arg(rel)
                                       .arg(text.left(match.capturedStart()).count(u'\n') + 1)
                                       .arg(key);
                }
            };
            check(getTerm, false);
            check(showMessage, true);
        }
        // At least one file must have been read, so a wrong root cannot pass with nothing scanned.
        QVERIFY(files > 0);
        QVERIFY2(unknown.isEmpty(),
                 qPrintable(QStringLiteral("unknown term keys in the source:\n") + unknown.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestTerms)
#include "tst_terms.moc"
