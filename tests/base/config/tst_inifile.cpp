// The profile file: reading rules, writing without losing other contents,
// atomic replacement and rereading after outside changes.
#include "base/config/Config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using lino::IniFile;

namespace {

// The user the superuser writes as where a permission must hold ("nobody").
constexpr uid_t UnprivilegedUser = 65534;

// Returns a marker text when the file cannot be opened, so a missing or unreadable file never
// compares equal to any contents these tests expect.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// QVERIFY and QCOMPARE return only from this helper on failure, so the calling test is marked
// failed but keeps running its next lines.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Each private slot is one test that QTest runs in declaration order, with init called before
// each; all tests share the one temporary folder.
class TestIniFile : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // Builds a path inside the temporary folder; most tests use the default profile name.
    QString file(const QString& name = QStringLiteral("Linoscope.ini")) const { return tmp.filePath(name); }

private Q_SLOTS:
    // removeRecursively deletes the folder itself, so mkpath must recreate it; each test then
    // starts with an empty folder, which the file counts in several tests depend on.
    void init() {
        QVERIFY(tmp.isValid());
        QDir(tmp.path()).removeRecursively();
        QDir().mkpath(tmp.path());
    }

    // Each row gives the file bytes, the section and key to look up, and the expected string;
    // expecting the same text as the default passed in readString means the lookup must find
    // nothing.
    void readString_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QString def = QStringLiteral("<def>");
        QTest::newRow("absent key gives default") << QByteArray("[S]\nA=1\n") << "S"
                                                  << "B" << def;
        QTest::newRow("absent section gives default") << QByteArray("[S]\nA=1\n") << "T"
                                                      << "A" << def;
        // A key with nothing after the equals sign counts as present, so valueExists must be true
        // here while readString returns an empty string rather than the default.
        QTest::newRow("present but empty is empty") << QByteArray("[S]\nA=\n") << "S"
                                                    << "A" << QString("");
        QTest::newRow("blank value is empty") << QByteArray("[S]\nA=   \n") << "S"
                                              << "A" << QString("");
        QTest::newRow("blanks around value") << QByteArray("[S]\nA=   Help  \t\n") << "S"
                                             << "A"
                                             << "Help";
        // After trimming, one matching pair of outer double or single quotes is removed, and
        // blanks inside the quotes are kept.
        QTest::newRow("double quotes") << QByteArray("[S]\nA=\"  x y \"\n") << "S"
                                       << "A"
                                       << "  x y ";
        QTest::newRow("single quotes") << QByteArray("[S]\nA= 'v' \n") << "S"
                                       << "A"
                                       << "v";
        // Only the outermost pair goes, so ""v"" reads as "v" with its inner quotes.
        QTest::newRow("only one pair removed") << QByteArray("[S]\nA=\"\"v\"\"\n") << "S"
                                               << "A"
                                               << "\"v\"";
        // A double quote and a single quote are no pair, and a lone quote cannot be both opener
        // and closer, so both values are returned unchanged.
        QTest::newRow("unmatched quotes kept") << QByteArray("[S]\nA=\"v'\n") << "S"
                                               << "A"
                                               << "\"v'";
        QTest::newRow("lone quote kept") << QByteArray("[S]\nA=\"\n") << "S"
                                         << "A"
                                         << "\"";
        QTest::newRow("quotes inside kept") << QByteArray("[S]\nA=a \"b\" c\n") << "S"
                                            << "A"
                                            << "a \"b\" c";
        // Section and key names match without regard to letter case.
        QTest::newRow("section case") << QByteArray("[Linoscope Topics]\nR1=x\n") << "Linoscope TOPICS"
                                      << "r1"
                                      << "x";
        // Blanks outside the brackets, inside them and around the key name are trimmed, while the
        // blank inside each name is kept.
        QTest::newRow("blanks around names") << QByteArray("  [ My Sec ]  \n  Key Name  = v\n") << "my sec"
                                             << "KEY NAME"
                                             << "v";
        // A line splits at its first equals sign, so later ones belong to the value.
        QTest::newRow("equals sign in value") << QByteArray("[S]\nA=b=c\n") << "S"
                                              << "A"
                                              << "b=c";
        // With repeated keys or repeated sections, whatever their case, the first occurrence wins.
        QTest::newRow("first of duplicate keys") << QByteArray("[S]\nA=1\na=2\n") << "S"
                                                 << "A"
                                                 << "1";
        QTest::newRow("first of duplicate sections") << QByteArray("[S]\nA=1\n[s]\nA=2\nB=3\n") << "S"
                                                     << "A"
                                                     << "1";
        // A line starting with a semicolon is a comment, so even asking for ";A" finds nothing.
        QTest::newRow("comment is no key") << QByteArray("[S]\n;A=1\n") << "S"
                                           << ";A" << def;
        // Keys above the first header belong to no section.
        QTest::newRow("key before any section ignored") << QByteArray("A=1\n[S]\n") << "S"
                                                        << "A" << def;
        // The carriage return must be stripped, or the value would read as x followed by a CR.
        QTest::newRow("CR LF line ends") << QByteArray("[S]\r\nA=x\r\nB=y\r\n") << "S"
                                         << "A"
                                         << "x";
        QTest::newRow("no final line break") << QByteArray("[S]\nA=last") << "S"
                                             << "A"
                                             << "last";
        QTest::newRow("UTF-8") << QByteArray("[S]\nA=Caf\xc3\xa9 \xe2\x82\xac\n") << "S"
                               << "A" << QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac");
        // Bytes that are not valid UTF-8 are decoded as Windows-1252, and must give the same text
        // as the UTF-8 row above.
        QTest::newRow("Windows-1252 fallback") << QByteArray("[S]\nA=Caf\xe9 \x80\n") << "S"
                                               << "A" << QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac");
        // The fallback must also cover a non-UTF-8 byte at the very end of a file with no final
        // line break.
        QTest::newRow("Windows-1252 letter last in the file") << QByteArray("[S]\nA=Caf\xe9") << "S"
                                                              << "A" << QString::fromUtf8("Caf\xc3\xa9");
        // The byte order mark is skipped, so the first header is still recognised.
        QTest::newRow("UTF-8 byte order mark") << QByteArray("\xef\xbb\xbf[S]\nA=1\n") << "S"
                                               << "A"
                                               << "1";
        // Values are capped at 2047 characters: exactly 2047 survive whole, and a 3000-character
        // value keeps its first 2047.
        QTest::newRow("value of 2047 characters") << "[S]\nA=" + QByteArray(2047, 'x') + "\n"
                                                  << "S"
                                                  << "A" << QString(2047, u'x');
        QTest::newRow("longer value cut at 2047") << "[S]\nA=" + QByteArray(3000, 'y') + "\n"
                                                  << "S"
                                                  << "A" << QString(2047, u'y');
    }
    // Writes the bytes first and builds a fresh IniFile afterwards, so the object reads them from
    // disk; valueExists must agree with whether readString found a value.
    void readString() {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeAll(file(), content);
        const IniFile ini(file());
        QCOMPARE(ini.readString(section, key, QStringLiteral("<def>")), expected);
        QCOMPARE(ini.valueExists(section, key), expected != QLatin1String("<def>"));
    }

    // Reading a profile that does not exist must yield every default and must not create the file.
    void missingFileReadsEmpty() {
        const IniFile ini(file());
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("d")), QString("d"));
        QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("A"), 5), 5);
        QVERIFY(ini.readSection(QStringLiteral("S")).isEmpty());
        QVERIFY(!ini.sectionExists(QStringLiteral("S")));
        QVERIFY(!QFile::exists(file()));
    }

    // The text is written after "N=" as is; 77 is the default the test passes, so rows expecting
    // 77 are texts that must be rejected.
    void readInteger_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << "42" << 42;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("leading zeros") << "007" << 7;
        // The quotes keep leading blanks through line trimming; blanks or a tab before the sign
        // are accepted, but a trailing blank is rejected.
        QTest::newRow("leading blanks and sign") << "\" -12\"" << -12;
        QTest::newRow("leading tab") << "\"\t-12\"" << -12;
        QTest::newRow("trailing blank") << "\"12 \"" << 77;
        QTest::newRow("plus sign") << "+7" << 7;
        // Hex needs one of the prefixes $, x, X, 0x or 0X; bare hex digits are rejected further
        // down.
        QTest::newRow("dollar hex") << "$1F" << 31;
        QTest::newRow("x hex lower") << "x1f" << 31;
        QTest::newRow("X hex upper") << "X1F" << 31;
        QTest::newRow("0x hex") << "0x1f" << 31;
        QTest::newRow("0X hex") << "0X1F" << 31;
        QTest::newRow("negative hex") << "-$10" << -16;
        QTest::newRow("colour none") << "$1FFFFFFF" << 0x1FFFFFFF;
        // Hex is read as 32 unsigned bits and taken as signed: $FFFFFFFF is 4294967295, which
        // becomes -1, and -$80000000 negates 2147483648 to INT_MIN.
        QTest::newRow("hex wraps to signed") << "$FFFFFFFF" << -1;
        QTest::newRow("negated hex wraps in 32 bits") << "-$80000000" << int(-2147483647 - 1);
        QTest::newRow("largest") << "2147483647" << 2147483647;
        QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1);
        // Decimal past INT_MAX is rejected, and hex past 32 bits ($100000000 is 2^32) is rejected
        // too.
        QTest::newRow("decimal overflow") << "2147483648" << 77;
        QTest::newRow("hex overflow") << "$100000000" << 77;
        QTest::newRow("trailing letters") << "12abc" << 77;
        QTest::newRow("blank inside") << "1 2" << 77;
        QTest::newRow("word") << "abc" << 77;
        QTest::newRow("hex digits without prefix") << "1F" << 77;
        QTest::newRow("prefix without digits") << "$" << 77;
        QTest::newRow("0x without digits") << "0x" << 77;
        QTest::newRow("sign only") << "-" << 77;
        QTest::newRow("decimal point") << "1.5" << 77;
        QTest::newRow("empty") << "" << 77;
    }
    // The lookup uses lowercase names against an uppercase file, so it also relies on
    // case-insensitive matching.
    void readInteger() {
        QFETCH(QString, value);
        QFETCH(int, expected);
        writeAll(file(), "[S]\nN=" + value.toUtf8() + "\n");
        const IniFile ini(file());
        QCOMPARE(ini.readInteger(QStringLiteral("s"), QStringLiteral("n"), 77), expected);
        QCOMPARE(ini.readInteger(QStringLiteral("s"), QStringLiteral("missing"), 77), 77);
    }

    // readSection is expected to drop comments and blank lines, trim around the equals sign but
    // keep quotes, keep lines without an equals sign, and stop at the next header.
    void readSection() {
        writeAll(file(), "[A]\nx=1\n[T Sex]\n; comment\nS1 = Female \nS2=\"Male\"\n\nother line\n[B]\ny=2\n");
        const IniFile ini(file());
        QCOMPARE(ini.readSection(QStringLiteral("t sex")),
                 QStringList({"S1=Female", "S2=\"Male\"", "other line"}));
        QVERIFY(ini.readSection(QStringLiteral("none")).isEmpty());
        QVERIFY(ini.sectionExists(QStringLiteral("B")));
    }

    // Three writes: one replaces a key in a section named in other case, one adds a key to it, one
    // creates a section. The expected bytes show that only the replaced line is rewritten, with
    // the file's own key spelling and no blanks around the equals sign. The new key goes after the
    // last key, ahead of the blank line, and a new section is appended after a blank line.
    // Everything else survives byte for byte.
    void writeKeepsEverythingElse() {
        const QByteArray before = "; head comment\n"
                                  "orphan=1\n"
                                  "\n"
                                  "[Unknown]\n"
                                  "  Odd  Key = kept as is  \n"
                                  "; inner comment\n"
                                  "\n"
                                  "[MAIL]\n"
                                  "Server = old.example.invalid\n"
                                  "Port=25\n"
                                  "\n"
                                  "[Later]\n"
                                  "Z=9\n";
        writeAll(file(), before);
        IniFile ini(file());
        QVERIFY(ini.writeString(QStringLiteral("mail"), QStringLiteral("SERVER"), QStringLiteral("smtp.x")));
        QVERIFY(ini.writeInteger(QStringLiteral("Mail"), QStringLiteral("Timeout"), 30));
        QVERIFY(ini.writeString(QStringLiteral("New"), QStringLiteral("K"), QStringLiteral("v")));
        QCOMPARE(readAll(file()), QByteArray("; head comment\n"
                                             "orphan=1\n"
                                             "\n"
                                             "[Unknown]\n"
                                             "  Odd  Key = kept as is  \n"
                                             "; inner comment\n"
                                             "\n"
                                             "[MAIL]\n"
                                             "Server=smtp.x\n"
                                             "Port=25\n"
                                             "Timeout=30\n"
                                             "\n"
                                             "[Later]\n"
                                             "Z=9\n"
                                             "\n"
                                             "[New]\n"
                                             "K=v\n"));
        // The writing object must read back its own writes.
        QCOMPARE(ini.readInteger(QStringLiteral("MAIL"), QStringLiteral("timeout"), 0), 30);
        // No temporary file is left beside it.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Linoscope.ini"});
    }

    // A write to a missing profile creates it holding only the header and key, with LF line ends.
    void writeCreatesMissingFile() {
        IniFile ini(file());
        QVERIFY(ini.writeString(QStringLiteral("FirstStart"), QStringLiteral("FirstStart"),
                                QStringLiteral("NO")));
        QCOMPARE(readAll(file()), QByteArray("[FirstStart]\nFirstStart=NO\n"));
        QVERIFY(ini.flush());
    }

    // Values come back by the reading rules, not as written: outer blanks and one outer quote pair
    // are lost.
    void writtenBlanksAndQuotesReadBack_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        QTest::newRow("blanks around") << "  padded value  "
                                       << "padded value";
        QTest::newRow("double quotes") << "\"quoted\""
                                       << "quoted";
        QTest::newRow("single quotes") << "'quoted'"
                                       << "quoted";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("non-ASCII") << QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                                                        "e")
                                   << QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                                                        "e");
    }
    // Checks both the object that wrote and a fresh object that reads from disk.
    void writtenBlanksAndQuotesReadBack() {
        QFETCH(QString, written);
        QFETCH(QString, read);
        IniFile ini(file());
        QVERIFY(ini.writeString(QStringLiteral("S"), QStringLiteral("K"), written));
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("<def>")), read);
        QCOMPARE(
            IniFile(file()).readString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("<def>")),
            read);
    }

    // Inserted lines reuse the file's existing line end, Windows-1252 text is re-encoded as UTF-8
    // on rewrite, and the byte order mark stays. A new key goes right after the section's last key
    // or its header, ahead of any blank lines.
    void lineEndsAndEncodingOnWrite_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("CR LF kept") << QByteArray("[S]\r\nA=1\r\n") << QByteArray("[S]\r\nA=1\r\nB=2\r\n");
        QTest::newRow("LF kept") << QByteArray("[S]\nA=1\n") << QByteArray("[S]\nA=1\nB=2\n");
        QTest::newRow("Windows-1252 becomes UTF-8")
            << QByteArray("[S]\nA=Caf\xe9\n") << QByteArray("[S]\nA=Caf\xc3\xa9\nB=2\n");
        QTest::newRow("byte order mark kept")
            << QByteArray("\xef\xbb\xbf[S]\nA=1\n") << QByteArray("\xef\xbb\xbf[S]\nA=1\nB=2\n");
        QTest::newRow("appended before trailing blank lines")
            << QByteArray("[S]\nA=1\n\n\n[T]\n") << QByteArray("[S]\nA=1\nB=2\n\n\n[T]\n");
        QTest::newRow("empty section") << QByteArray("[S]\n[T]\n") << QByteArray("[S]\nB=2\n[T]\n");
    }
    void lineEndsAndEncodingOnWrite() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        writeAll(file(), before);
        IniFile ini(file());
        QVERIFY(ini.writeString(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("2")));
        QCOMPARE(readAll(file()), after);
    }

    // A line break in a value would start new lines such as a section header. Keys that are empty,
    // contain an equals sign or start with a semicolon could not be read back. A section name with
    // a bracket or only blanks is refused too.
    void invalidWritesRefused_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("line feed in value") << "S"
                                            << "A"
                                            << "one\n[Evil]\nX=1";
        QTest::newRow("carriage return in value") << "S"
                                                  << "A"
                                                  << "one\rtwo";
        QTest::newRow("empty key") << "S"
                                   << ""
                                   << "v";
        QTest::newRow("equals sign in key") << "S"
                                            << "A=B"
                                            << "v";
        QTest::newRow("comment key") << "S"
                                     << ";A"
                                     << "v";
        QTest::newRow("bracket in section") << "S]x"
                                            << "A"
                                            << "v";
        QTest::newRow("empty section") << " "
                                       << "A"
                                       << "v";
    }
    // A refused write must return false, set errorString and leave the file's bytes untouched.
    void invalidWritesRefused() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray before = "[S]\nA=1\n";
        writeAll(file(), before);
        IniFile ini(file());
        QVERIFY(!ini.writeString(section, key, value));
        QVERIFY(!ini.errorString().isEmpty());
        QCOMPARE(readAll(file()), before);
    }

    // A section goes with its comments and blank lines up to the next header; as the last section,
    // the blank line before it goes too. Copies in any letter case go, and an absent section still
    // counts as success.
    void eraseSection_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("middle") << QByteArray("[A]\na=1\n\n[MUSIC]\nFile1=x\n; c\n\n[B]\nb=2\n")
                                << QByteArray("[A]\na=1\n\n[B]\nb=2\n");
        QTest::newRow("last") << QByteArray("[A]\na=1\n\n[music]\nFile1=x\n") << QByteArray("[A]\na=1\n");
        QTest::newRow("every copy") << QByteArray("[Music]\nx=1\n[A]\na=1\n[MUSIC]\ny=2\n")
                                    << QByteArray("[A]\na=1\n");
        QTest::newRow("absent") << QByteArray("[A]\na=1\n") << QByteArray("[A]\na=1\n");
    }
    void eraseSection() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        writeAll(file(), before);
        IniFile ini(file());
        QVERIFY(ini.eraseSection(QStringLiteral("Music")));
        QCOMPARE(readAll(file()), after);
        QVERIFY(!ini.sectionExists(QStringLiteral("music")));
        QCOMPARE(ini.readString(QStringLiteral("Music"), QStringLiteral("File1"), QStringLiteral("-")),
                 QString("-"));
    }

    void failedWriteLeavesOldFile_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("unwritable folder") << "folder";
        QTest::newRow("disk full") << "full";
        QTest::newRow("path is a folder") << "isdir";
        QTest::newRow("folder is a file") << "notdir";
    }
    void failedWriteLeavesOldFile() {
        QFETCH(QString, how);
        const QByteArray before = "; keep me\n[S]\nA=old\n";
        // Only these two cases start with a profile whose old value must survive.
        const bool oldFile = how == QLatin1String("folder") || how == QLatin1String("full");
        QString path = file();
        // A folder stands at the profile path, so there is nothing to read and replacing it must
        // fail.
        if (how == QLatin1String("isdir")) {
            path = tmp.filePath(QStringLiteral("dir.ini"));
            QVERIFY(QDir().mkpath(path));
        } else if (how == QLatin1String("notdir")) {
            // A regular file stands where the folder should be: nothing can be created
            // below it, not even by the superuser.
            writeAll(tmp.filePath(QStringLiteral("plain")), before);
            path = tmp.filePath(QStringLiteral("plain/Linoscope.ini"));
        } else {
            writeAll(path, before);
        }
        IniFile ini(path);
        // Where no profile exists, the two-argument call is expected to give an empty string.
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("A")),
                 oldFile ? QString("old") : QString());
        bool ok = true;
        if (how == QLatin1String("folder")) {
            // The superuser writes into read-only folders, so it writes as an unprivileged
            // user here, who may read and write the file but not its folder.
            const bool root = geteuid() == 0;
            // For the superuser, group and others may enter and read the folder so the
            // unprivileged user can reach the file; nobody may write there.
            const QFile::Permissions readOnly =
                QFile::ReadOwner | QFile::ExeOwner |
                (root ? QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther
                      : QFile::Permissions());
            bool prepared = QFile::setPermissions(tmp.path(), readOnly);
            // The file itself is made writable for everyone, so the only cause of failure is the
            // read-only folder.
            if (root)
                prepared = prepared && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner |
                                                                       QFile::ReadGroup | QFile::WriteGroup |
                                                                       QFile::ReadOther | QFile::WriteOther);
            // Only the effective user id changes, which lets seteuid(0) take the superuser's
            // identity back.
            const bool switched = prepared && root && seteuid(UnprivilegedUser) == 0;
            // Checked after switching, so it tests what the unprivileged user can reach.
            const bool readable = QFile(path).open(QIODevice::ReadOnly);
            // The write is tried only when the setup holds; otherwise ok stays true and the test
            // fails or skips below.
            if (prepared && readable && (switched || !root))
                ok = ini.writeString(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("new"));
            // The identity must come back before any further step, since later cleanup and tests
            // need the superuser's rights; qFatal ends the whole run.
            if (switched && seteuid(0) != 0)
                qFatal("cannot take the superuser's identity back");
            // Restored before any QVERIFY or QSKIP can leave the test, so init and the temporary
            // folder can still delete it.
            QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QVERIFY(prepared);
            if (root && !switched)
                QSKIP("the superuser cannot act as an unprivileged user here");
            if (!readable)
                QSKIP("an unprivileged user cannot reach the temporary folder");
        } else if (how == QLatin1String("full")) {
            // A file size limit makes every write beyond a few bytes fail, as a full disk does.
            rlimit old{};
            getrlimit(RLIMIT_FSIZE, &old);
            rlimit small = old;
            // Only the soft limit is lowered, so raising it back later needs no privilege; any
            // rewritten profile is longer than 8 bytes.
            small.rlim_cur = 8;
            // Ignoring SIGXFSZ keeps the process alive, so an oversized write fails with an error
            // instead.
            auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &small);
            ok = ini.writeString(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("new"));
            // Limit and handler are restored before any check can return from the test.
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
        } else {
            ok = ini.writeString(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("new"));
        }
        QVERIFY(!ok);
        QVERIFY(!ini.errorString().isEmpty());
        // The folder must still be there, the blocking file unchanged with nothing created under
        // it, or the old bytes and value kept.
        if (how == QLatin1String("isdir")) {
            QVERIFY(QFileInfo(path).isDir());
        } else if (how == QLatin1String("notdir")) {
            QCOMPARE(readAll(tmp.filePath(QStringLiteral("plain"))), before);
            QVERIFY(!QFileInfo::exists(path));
        } else {
            QCOMPARE(readAll(path), before);
            QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("A")), QString("old"));
        }
        // Exactly the old profile or the blocking file remains, and the folder-at-path case has no
        // regular file at all, so no temporary file is left behind.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(),
                 how == QLatin1String("isdir") ? 0 : 1);
    }

    void rereadsOutsideChanges() {
        writeAll(file(), "[S]\nA=1\n");
        IniFile first(file());
        IniFile second(file());
        QCOMPARE(first.readString(QStringLiteral("S"), QStringLiteral("A")), QString("1"));
        QCOMPARE(second.readString(QStringLiteral("S"), QStringLiteral("A")), QString("1"));
        // Same size, same file, within the same timestamp tick.
        writeAll(file(), "[S]\nA=2\n");
        // The object must see the new value although the size, and possibly the timestamp, did not
        // change.
        QCOMPARE(first.readString(QStringLiteral("S"), QStringLiteral("A")), QString("2"));
        // Two objects writing in turn keep each other's keys.
        QVERIFY(first.writeString(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("b")));
        // second last read before the outside change, yet the result keeps A=2 and B, so each
        // write must start from the file as it is now.
        QVERIFY(second.writeString(QStringLiteral("S"), QStringLiteral("C"), QStringLiteral("c")));
        QCOMPARE(readAll(file()), QByteArray("[S]\nA=2\nB=b\nC=c\n"));
        // first must pick up the key that second wrote.
        QCOMPARE(first.readString(QStringLiteral("S"), QStringLiteral("C")), QString("c"));
        QFile::remove(file());
        // Once the file is gone, reads fall back to defaults again.
        QCOMPARE(first.readString(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("gone")),
                 QString("gone"));
    }

    void writeKeepsPermissions() {
        writeAll(file(), "[S]\nA=1\n");
        const auto perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(file(), perms));
        IniFile ini(file());
        QVERIFY(ini.writeString(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("2")));
        // The replacement must keep the old mode bits; the User flags describe the current user's
        // access rather than the mode, so they are masked out.
        QCOMPARE(QFile::permissions(file()) & ~(QFile::ReadUser | QFile::WriteUser), perms);
    }

    void writesThroughSymbolicLink() {
        const QString target = tmp.filePath(QStringLiteral("real.ini"));
        writeAll(target, "[S]\nA=1\n");
        QVERIFY(QFile::link(target, file()));
        IniFile ini(file());
        QVERIFY(ini.writeString(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("2")));
        QVERIFY(QFileInfo(file()).isSymLink());
        // The write must change the target and leave the link a link, rather than putting a
        // regular file in its place.
        QCOMPARE(readAll(target), QByteArray("[S]\nA=2\n"));
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
