// The interface description reader: grammar, error messages, lookups, choice
// of interface and resolution level, and the value conversion of ApplyParameter.
#include "base/config/Config.h"
#include "base/config/TextRules.h"
#include "skin/core/InterfaceInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lino;

namespace {

// Creates the parent folders first; a failed open ends only this helper through QVERIFY, but the
// failure is still recorded for the running test.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The full text of a parse error: a fixed header with the 1-based line number, a carriage return,
// then the detail.
QString errorDetail(int line, const QString& detail) {
    return QStringLiteral("Error in contents of file INTFACE.TXT (line #%1)\r%2").arg(line).arg(detail);
}

} // namespace

class TestInterfaceInfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The configuration and the screen size are process-wide, so each test starts with neither;
    // cleanup also clears the program folder for the tests after it.
    void init() {
        SetConfig(nullptr);
        SetInterfaceScreenSize(std::nullopt);
    }
    void cleanup() {
        SetConfig(nullptr);
        SetProgramDir(QString());
        SetInterfaceScreenSize(std::nullopt);
    }

    void parseErrors_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        // How many records the parser has already added when it stops at the error.
        QTest::addColumn<int>("recordsKept");

        // A name followed by a value without '=' fails on its own line, here 4 after a comment and
        // a blank line, and nothing is kept.
        QTest::newRow("missing equality sign")
            << QByteArray("# comment\n\nSECTION FormSetup TFormSetup\n  Left 140;\nEND\n")
            << errorDetail(4, "After parameter <Left> equality sign is missing") << 0;
        QTest::newRow("equality sign alone") << QByteArray("SECTION FormSetup TFormSetup\nLeft =\nEND\n")
                                             << errorDetail(2, "Unaccomplished expression encountered") << 0;
        QTest::newRow("name alone") << QByteArray("SECTION FormSetup TFormSetup\nTop\n")
                                    << errorDetail(2, "Unaccomplished expression encountered") << 0;
        // A comment right after '=' leaves the expression unfinished, unlike 'Top = ;' in the next
        // row, where ';' ends it and the value is reported missing.
        QTest::newRow("equality sign then comment")
            << QByteArray("SECTION FormSetup TFormSetup\nTop = # later\n")
            << errorDetail(2, "Unaccomplished expression encountered") << 0;
        QTest::newRow("value missing before delimiter")
            << QByteArray("SECTION FormSetup TFormSetup\nTop = ;\n")
            << errorDetail(2, "After equality sign parameter value is missing") << 0;
        // Left = 140 is stored before the parser finds that Top follows without ';', hence one
        // record kept.
        QTest::newRow("delimiter missing")
            << QByteArray("SECTION FormSetup TFormSetup\nLeft = 140 Top = 85\n")
            << errorDetail(2, "After value <140> of parameter <Left> expression delimiter <;> is missing")
            << 1;
        QTest::newRow("object outside section")
            << QByteArray("\r\n\r\nOBJECT ButtonExit TGraphicButton\r\n")
            << errorDetail(3, "Object <ButtonExit> is described outside any section") << 0;
        QTest::newRow("section name missing")
            << QByteArray("SECTION\n") << errorDetail(1, "Section name is missing") << 0;
        QTest::newRow("section type missing")
            << QByteArray("SECTION FormMain\n") << errorDetail(1, "Section type is missing") << 0;
        // Section and object types are checked against known names, and an unknown one fails on
        // its header line.
        QTest::newRow("section type invalid")
            << QByteArray("SECTION FormX TFormNothing\n")
            << errorDetail(1, "Section type <TFormNothing> is not valid") << 0;
        QTest::newRow("nested sections") << QByteArray("SECTION A TFormSetup\nSECTION B TFormLoad\n")
                                         << errorDetail(2, "Nested section descriptions: <B> in <A>") << 0;
        QTest::newRow("object name missing")
            << QByteArray("SECTION A TFormSetup\nOBJECT\n") << errorDetail(2, "Object name is missing") << 0;
        QTest::newRow("object type missing") << QByteArray("SECTION A TFormSetup\nOBJECT B\n")
                                             << errorDetail(2, "Object type is missing") << 0;
        QTest::newRow("object type invalid") << QByteArray("SECTION A TFormSetup\nOBJECT B TWidget\n")
                                             << errorDetail(2, "Object type <TWidget> is not valid") << 0;
        QTest::newRow("nested objects")
            << QByteArray("SECTION A TFormSetup\nOBJECT B TLabel\nOBJECT C TPanel\n")
            << errorDetail(3, "Nested object descriptions: <C> in <B>") << 0;
        // Sliders = 'Sl.psd' is a global record and is kept ahead of the stray END.
        QTest::newRow("unnecessary end")
            << QByteArray("Sliders = 'Sl.psd';\nEND\n") << errorDetail(2, "Unnecessary END encountered") << 1;
        // Parameters are checked against the object's type: Left passes for TImage and is kept,
        // Color does not.
        QTest::newRow("object parameter invalid")
            << QByteArray("SECTION A TFormSetup\nOBJECT B TImage\nLeft=1;Color=5;\n")
            << errorDetail(3, "Parameter <Color> is not a valid parameter for object of type <TImage>") << 1;
        QTest::newRow("section parameter invalid")
            << QByteArray("SECTION A TFormSetup\nWidth = 5;\n")
            << errorDetail(2, "Parameter <Width> is not a valid parameter for section of type <TFormSetup>")
            << 0;
        // CapWinX is accepted in a TFormCamera section (see parseAccepts) but not in TFormSetup.
        QTest::newRow("section parameter of another window type")
            << QByteArray("SECTION A TFormSetup\nCapWinX = 5;\n")
            << errorDetail(2, "Parameter <CapWinX> is not a valid parameter for section of type <TFormSetup>")
            << 0;
        QTest::newRow("lone carriage returns count as lines")
            << QByteArray("SECTION A TFormSetup\rEND\rEND\r") << errorDetail(3, "Unnecessary END encountered")
            << 0;
    }

    void parseErrors() {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        QFETCH(int, recordsKept);
        TZovInterfaceInfo info;
        const InterfaceInfoResult parsed = info.ParseText(text);
        QCOMPARE(parsed.error, InterfaceInfoResult::Error::ErrorInInfoFile);
        QCOMPARE(parsed.text, message);
        QCOMPARE(int(info.Records().size()), recordsKept);
    }

    void parseAccepts_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("records"); // "SECTION|OBJECT|PARAMETER|Value"

        // Section, object and parameter names are stored upper-case while values keep their case;
        // the last value of a line needs no ';'.
        QTest::newRow("settings window position")
            << QByteArray("SECTION FormSetup TFormSetup\n  Left = 140;Top=85\nEND\n")
            << QStringList{"FORMSETUP||LEFT|140", "FORMSETUP||TOP|85"};
        // A colon after a section or object name is not part of the name, and the quotes around a
        // value with spaces are removed.
        QTest::newRow("quoted font name")
            << QByteArray("SECTION FormSetup: TFormSetup\nOBJECT LabelTitle: TLabel\n"
                          "FontName = 'Times New Roman'; FontSize = 12;\nEND\nEND\n")
            << QStringList{"FORMSETUP|LABELTITLE|FONTNAME|Times New Roman",
                           "FORMSETUP|LABELTITLE|FONTSIZE|12"};
        // Without a closing quote the value takes the rest of the line, ';' and '=' included.
        QTest::newRow("unclosed quote runs to the end")
            << QByteArray("Caption = 'a; b = c\n") << QStringList{"||CAPTION|a; b = c"};
        // The key is upper-cased like any other while the value keeps ButSist.PSD; '#' after the
        // delimiter and a line starting with '#' are both comments.
        QTest::newRow("global keys keep their case")
            << QByteArray("FormMainButtons = ButSist.PSD;  # the main strip\n#Skin = x;\n")
            << QStringList{"||FORMMAINBUTTONS|ButSist.PSD"};
        QTest::newRow("comment after delimiter") << QByteArray("A = 1; #B = 2;\n") << QStringList{"||A|1"};
        // '#' also ends a value written without a delimiter.
        QTest::newRow("comment right after value") << QByteArray("A = 1 # note\n") << QStringList{"||A|1"};
        // Keywords match in any case, words after the type are skipped, '$10' stays text, and 300
        // is stored as given; limits apply only in ConvertParameter.
        QTest::newRow("keywords in any case, extra tokens ignored")
            << QByteArray("section FormCamera tformcamera extra\n CapWinX = $10; capwiny = -3;\n"
                          "object ButtonExit tgraphicbutton more\n  ActiveAlpha = 300;\n end\nEnd\n")
            << QStringList{"FORMCAMERA||CAPWINX|$10", "FORMCAMERA||CAPWINY|-3",
                           "FORMCAMERA|BUTTONEXIT|ACTIVEALPHA|300"};
        // TFormPassword is accepted as a section type, and the quoted value keeps its inner space.
        QTest::newRow("window type without a window here")
            << QByteArray("SECTION FormPassword TFormPassword\nSkin = 'Pass word.psd';\nEND\n")
            << QStringList{"FORMPASSWORD||SKIN|Pass word.psd"};
        // Lines made of ';', ',' and blanks only give no record.
        QTest::newRow("line of delimiters only") << QByteArray(";;;\n  ,, \n") << QStringList{};
        QTest::newRow("tabs and control characters trimmed")
            << QByteArray("\tA = 1;\t\x01\n") << QStringList{"||A|1"};
        QTest::newRow("utf-8 text") << QByteArray("FontName = 'Caf\xC3\xA9';\n")
                                    << QStringList{QString::fromUtf8("||FONTNAME|Caf\xC3\xA9")};
        // The lone high byte is not valid UTF-8, so the text is read as Windows-1252 and gives the
        // same letter as the UTF-8 row.
        QTest::newRow("windows-1252 text") << QByteArray("FontName = 'Caf\xE9';\n")
                                           << QStringList{QString::fromUtf8("||FONTNAME|Caf\xC3\xA9")};
        // A UTF-8 byte-order mark does not force UTF-8: the invalid byte after it still leads to
        // the Windows-1252 reading, and the mark does not end up in the key.
        QTest::newRow("byte-order mark before windows-1252 text")
            << QByteArray("\xEF\xBB\xBF"
                          "FontName = 'Caf\xE9';\n")
            << QStringList{QString::fromUtf8("||FONTNAME|Caf\xC3\xA9")};
        // Reaching the end of the text inside a section is not an error, and the record is kept.
        QTest::newRow("section left open at end of file")
            << QByteArray("SECTION FormLoad TFormLoad\nColor = $00FF00;\n")
            << QStringList{"FORMLOAD||COLOR|$00FF00"};
    }

    void parseAccepts() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, records);
        TZovInterfaceInfo info;
        const InterfaceInfoResult parsed = info.ParseText(text);
        // On failure the parser's own message is shown.
        QVERIFY2(parsed.ok(), qPrintable(parsed.text));
        QStringList got;
        for (const TParamInfoRecord& r : info.Records())
            got << QStringList{r.Section, r.ObjectName, r.Parameter, r.Value}.join(u'|');
        QCOMPARE(got, records);
    }

    // The same text read again gives the same records, also after another text and into a
    // list that already holds records; a text with an error raises it every time.
    void parseAgain() {
        auto records = [](const TZovInterfaceInfo& info) {
            QStringList got;
            for (const TParamInfoRecord& r : info.Records())
                got << QStringList{r.Section, r.ObjectName, r.Parameter, r.Value}.join(u'|');
            return got;
        };
        const QByteArray first("SECTION FormSetup TFormSetup\nLeft = 140;\nEND\nA = 1;\n");
        const QByteArray second("B = 2;\n");
        const QStringList firstRecords{"FORMSETUP||LEFT|140", "||A|1"};
        // Two rounds, each with fresh readers, so any state that a parse left behind would show in
        // the second round.
        for (int round = 0; round < 2; ++round) {
            TZovInterfaceInfo info;
            QVERIFY(info.ParseText(first).ok());
            QCOMPARE(records(info), firstRecords);
            TZovInterfaceInfo other;
            QVERIFY(other.ParseText(second).ok());
            QCOMPARE(records(other), QStringList{"||B|2"});
            // Appending to a list that holds records keeps them.
            QVERIFY(info.ParseText(second).ok());
            QCOMPARE(records(info), firstRecords + QStringList{"||B|2"});
        }
        const QByteArray faulty("A = 1;\nEND\n");
        for (int round = 0; round < 2; ++round) {
            TZovInterfaceInfo info;
            const InterfaceInfoResult parsed = info.ParseText(faulty);
            QCOMPARE(parsed.error, InterfaceInfoResult::Error::ErrorInInfoFile);
            QCOMPARE(parsed.text, errorDetail(2, "Unnecessary END encountered"));
            QCOMPARE(records(info), QStringList{"||A|1"});
        }
    }

    // A text that only borrows its bytes: changed in place after a parse, it is read afresh.
    void parseBorrowedText() {
        // sizeof counts the closing NUL, which the length below leaves out.
        char buffer[] = "A = 1;\n";
        // fromRawData does not copy, so the edits to buffer change the bytes that the second parse
        // reads.
        const QByteArray borrowed = QByteArray::fromRawData(buffer, qsizetype(sizeof buffer - 1));
        TZovInterfaceInfo first;
        QVERIFY(first.ParseText(borrowed).ok());
        buffer[0] = 'B';
        buffer[4] = '2';
        TZovInterfaceInfo second;
        QVERIFY(second.ParseText(borrowed).ok());
        QCOMPARE(second.Records().size(), size_t(1));
        // The key of a global record is the parameter name alone, with no section or object part.
        QCOMPARE(second.Records()[0].compositeKey(), QStringLiteral("B"));
        QCOMPARE(second.Records()[0].Value, QStringLiteral("2"));
    }

    void lookups() {
        TZovInterfaceInfo info;
        QVERIFY(info.ParseText("FormMainButtons = ButSist.psd;\n"
                               "SECTION FormCamera TFormCamera\nCapWinX = 12; CapWinY = abc;\nEND\n"
                               "SECTION FormCamera TFormCamera\nCapWinX = 99;\nEND\n")
                    .ok());
        // GetValue answers nothing until SetLoaded(true), even with records present.
        QCOMPARE(info.GetValue("FormCamera.CapWinX"), QString()); // not loaded yet
        info.SetLoaded(true);
        // Lookups ignore case, and with the FormCamera section given twice the first CapWinX, 12,
        // is found.
        QCOMPARE(info.GetValue("formcamera.capwinx"), QStringLiteral("12")); // first in file order
        QCOMPARE(info.GetValue("FormMainButtons"), QStringLiteral("ButSist.psd"));
        // A parameter never set, or a section parameter asked for without its section name, gives
        // an empty string.
        QCOMPARE(info.GetValue("FormCamera.Skin"), QString());
        QCOMPARE(info.GetValue("CapWinX"), QString());
    }

    void integerRule_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("valid");
        // Leading blanks, tabs and a sign are accepted; nothing may follow the digits.
        QTest::newRow("decimal") << "140" << 140 << true;
        QTest::newRow("leading blanks and sign") << "  -85" << -85 << true;
        QTest::newRow("leading tab") << "\t140" << 140 << true;
        QTest::newRow("plus") << "+7" << 7 << true;
        // Hex takes a '$', 'x' or '0x' prefix in either case, and hex digits without a prefix are
        // rejected.
        QTest::newRow("dollar hex") << "$0000FF" << 255 << true;
        QTest::newRow("x hex") << "xff" << 255 << true;
        QTest::newRow("0x hex") << "0X1fffffff" << 0x1FFFFFFF << true;
        // Hex may fill all 32 bits and is read as two's complement: $FFFFFFFF is -1, and
        // -$80000000 wraps to INT_MIN.
        QTest::newRow("hex fills 32 bits") << "$FFFFFFFF" << -1 << true;
        // Written as int(-2147483647 - 1) because the literal 2147483648 does not fit in int.
        QTest::newRow("negated hex wraps in 32 bits") << "-$80000000" << int(-2147483647 - 1) << true;
        QTest::newRow("int max") << "2147483647" << 2147483647 << true;
        QTest::newRow("int min") << "-2147483648" << int(-2147483647 - 1) << true;
        // Decimal is bound to the int range, so one above INT_MAX fails, as does a ninth hex
        // digit.
        QTest::newRow("decimal overflow") << "2147483648" << 0 << false;
        QTest::newRow("hex overflow") << "$100000000" << 0 << false;
        QTest::newRow("empty") << "" << 0 << false;
        QTest::newRow("prefix only") << "$" << 0 << false;
        QTest::newRow("trailing blank") << "12 " << 0 << false;
        QTest::newRow("trailing tab") << "12\t" << 0 << false;
        QTest::newRow("word") << "TRUE" << 0 << false;
        QTest::newRow("hex letters without prefix") << "FF" << 0 << false;
        QTest::newRow("decimal point") << "1.5" << 0 << false;
    }

    void integerRule() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(bool, valid);
        const std::optional<int> n = ParseIniInteger(text);
        QCOMPARE(n.has_value(), valid);
        if (valid)
            QCOMPARE(*n, value);
    }

    void resolutionLevel_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("level");
        // Level 1 below 1024x768, level 2 from 1024x768, level 3 at 1280x1024 and 1920x1080.
        QTest::newRow("too small") << QSize(640, 480) << 1;
        QTest::newRow("800x600") << QSize(800, 600) << 1;
        // One pixel short in height keeps level 1, and 2560x700 shows that extra width does not
        // make up for the height.
        QTest::newRow("1024x767") << QSize(1024, 767) << 1;
        QTest::newRow("1024x768") << QSize(1024, 768) << 2;
        QTest::newRow("1280x800") << QSize(1280, 800) << 2;
        QTest::newRow("1280x1024") << QSize(1280, 1024) << 3;
        QTest::newRow("wide but low") << QSize(2560, 700) << 1;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 3;
    }

    void resolutionLevel() {
        QFETCH(QSize, screen);
        QFETCH(int, level);
        QCOMPARE(ResolutionLevelFor(screen), level);
    }

    void interfaceEntries_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("isDefault");
        // Entries read 'name;description;flag;': both texts trimmed, the name upper-cased, flag 0
        // not default while 1 and $10 are, and text after the third ';' ignored.
        QTest::newRow("default") << " dark ; Dark night ; 1 ;" << true << "DARK"
                                 << "Dark night" << true;
        QTest::newRow("not default") << "Blue;Blue sky;0;" << true << "BLUE"
                                     << "Blue sky" << false;
        QTest::newRow("hex flag") << "Blue;;$10;rest" << true << "BLUE"
                                  << "" << true;
        // Without the third ';', with a flag that is no integer, or with an empty flag or name,
        // the entry is rejected.
        QTest::newRow("no third semicolon") << "Blue;Blue sky;1" << false << ""
                                            << "" << false;
        QTest::newRow("flag no integer") << "Blue;Blue sky;yes;" << false << ""
                                         << "" << false;
        QTest::newRow("flag empty") << "Blue;Blue sky;;" << false << ""
                                    << "" << false;
        QTest::newRow("name empty") << ";Nameless;1;" << false << ""
                                    << "" << false;
        // A backslash ending the name is dropped; a name that is only a backslash then becomes
        // empty and is rejected.
        QTest::newRow("windows folder name") << "Dark\\;Dark;1;" << true << "DARK"
                                             << "Dark" << true;
        QTest::newRow("separator only") << "\\;Nameless;1;" << false << ""
                                        << "" << false;
    }

    void interfaceEntries() {
        QFETCH(QString, value);
        QFETCH(bool, valid);
        const std::optional<TIntInfoRecord> r = ParseInterfaceEntry(value);
        QCOMPARE(r.has_value(), valid);
        if (!valid)
            return;
        QTEST(r->Name, "name");
        QTEST(r->Description, "description");
        QTEST(r->IsDefault, "isDefault");
    }

    // A whole run: configuration, interface choice, level fallback and lookups.
    void loadInfoFromFolders_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("expectedFolder"); // empty: no file read
        // This screen gives level 3, but the interface has only a 1024-768 folder, so that one is
        // read.
        QTest::newRow("large screen falls back to 1024-768") << QSize(1280, 1024) << "1024-768/";
        QTest::newRow("1024x768 reads its own") << QSize(1024, 768) << "1024-768/";
        // 800x600 is level 1 and the interface has no folder at that level; the file under Default
        // is not read either, as Wrong.psd never comes back.
        QTest::newRow("small screen never reads larger levels") << QSize(800, 600) << "";
    }

    void loadInfoFromFolders() {
        QFETCH(QSize, screen);
        QFETCH(QString, expectedFolder);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path() + u'/';
        // The inline '; the skins' comment is dropped from the folder name; Interface4 lacks its
        // third ';' and Other is not an InterfaceN key, so the list holds three entries.
        writeFile(root + "Linoscope.ini",
                  "[DIRECTORIES]\nInterfaceDirName = Skins ; the skins\n"
                  "[INTERFACES]\nInterface1=Blue;Blue;1;\nInterface2=Dark;Dark;1;\n"
                  "Interface3=Red;Red;0;\nOther=Green;Green;1;\nInterface4=Broken;x;1\n");
        // Folder names on disk differ in case from the configuration.
        writeFile(root + "skins/DARK/1024-768/intface.txt",
                  "SECTION FormCamera TFormCamera\nCapWinX = 17;\nEND\nFormMainButtons = Strip.psd;\n");
        writeFile(root + "skins/Default/800-600/INTFACE.TXT", "FormMainButtons = Wrong.psd;\n");
        SetProgramDir(root);
        SetConfig(std::make_unique<IniFile>(root + "Linoscope.ini"));
        SetInterfaceScreenSize(screen);

        // Success is an empty string, even when no description file is read.
        QCOMPARE(InitInterfaceInfo(), QString());
        TZovInterfaceInfo* info = InterfaceInfo();
        QVERIFY(info);
        QVERIFY(info->Loaded());
        // The folder keeps the configuration's case and the interface name is upper-cased, each
        // with a trailing '/'.
        QCOMPARE(info->InterfaceDir(), QStringLiteral("Skins/"));
        QCOMPARE(info->InterfaceName(), QStringLiteral("DARK/"));
        QCOMPARE(info->InterfaceList().size(), 3);
        QCOMPARE(info->ResolutionLevel(), ResolutionLevelFor(screen));
        if (expectedFolder.isEmpty()) {
            QCOMPARE(info->InfoFilePath(), QString());
            QCOMPARE(GetInterfaceValue("FormMainButtons"), QString());
            // With no file read, the text lookup gives an empty string and the integer lookup
            // NoInterfaceInteger.
            QCOMPARE(GetInterfaceInteger("FormCamera.CapWinX"), NoInterfaceInteger);
        } else {
            QVERIFY2(info->InfoFilePath().contains(expectedFolder), qPrintable(info->InfoFilePath()));
            QCOMPARE(GetInterfaceValue("formmainbuttons"), QStringLiteral("Strip.psd"));
            QCOMPARE(GetInterfaceInteger("FormCamera.CapWinX"), 17);
            // A value that is not an integer, and a key that is absent, both give
            // NoInterfaceInteger.
            QCOMPARE(GetInterfaceInteger("FormMainButtons"), NoInterfaceInteger);
            QCOMPARE(GetInterfaceInteger("FormCamera.CapWinY"), NoInterfaceInteger);
        }
    }

    void loadInfoSyntaxErrorLeavesReaderNotLoaded() {
        QTemporaryDir dir;
        const QString root = dir.path() + u'/';
        // No configuration is set here, and the file lies under Intfaces/DEFAULT, which
        // InitInterfaceInfo reads for an 800x600 screen.
        writeFile(root + "Intfaces/DEFAULT/800-600/INTFACE.TXT",
                  "FormMainButtons = Strip.psd;\nSECTION FormLoad TFormLoad\nLeft 3\n");
        SetProgramDir(root);
        SetInterfaceScreenSize(QSize(800, 600));
        // The parse error's message becomes InitInterfaceInfo's result; the reader stays not
        // loaded, so the one record read before the fault cannot be looked up.
        QCOMPARE(InitInterfaceInfo(), errorDetail(3, "After parameter <Left> equality sign is missing"));
        QVERIFY(!InterfaceInfo()->Loaded());
        QCOMPARE(int(InterfaceInfo()->Records().size()), 1);
        QCOMPARE(GetInterfaceValue("FormMainButtons"), QString());

        // A second start reads the repaired file afresh.
        writeFile(root + "Intfaces/DEFAULT/800-600/INTFACE.TXT", "FormMainButtons = Fixed.psd;\n");
        // The new start replaces the earlier records rather than adding to them: one record
        // holding the repaired value.
        QCOMPARE(InitInterfaceInfo(), QString());
        QCOMPARE(GetInterfaceValue("FormMainButtons"), QStringLiteral("Fixed.psd"));
        QCOMPARE(int(InterfaceInfo()->Records().size()), 1);
    }

    void loadInfoWithoutList() {
        TZovInterfaceInfo info;
        // Without its list the reader refuses to load and names its class in the message.
        info.DropList();
        const InterfaceInfoResult loaded = info.LoadInfo();
        QCOMPARE(loaded.error, InterfaceInfoResult::Error::NotInitialized);
        QCOMPARE(loaded.text, QStringLiteral("Object of class TZovInterfaceInfo is not initialized"));
    }

    // One description file: read, missing, or faulty (the records before the fault kept).
    void loadFile() {
        QTemporaryDir dir;
        const QString good = dir.filePath("good.txt");
        const QString faulty = dir.filePath("faulty.txt");
        writeFile(good, "A = 1;\n");
        writeFile(faulty, "B = 2;\nEND\n");
        TZovInterfaceInfo info;
        QVERIFY(info.LoadFile(good).ok());
        // A missing file gives CannotOpen with a non-empty message and adds no record.
        const InterfaceInfoResult missing = info.LoadFile(dir.filePath("missing.txt"));
        QCOMPARE(missing.error, InterfaceInfoResult::Error::CannotOpen);
        QVERIFY(!missing.text.isEmpty());
        const InterfaceInfoResult broken = info.LoadFile(faulty);
        QCOMPARE(broken.error, InterfaceInfoResult::Error::ErrorInInfoFile);
        QCOMPARE(broken.text, errorDetail(2, "Unnecessary END encountered"));
        // LoadFile adds to the records already held: A from the good file, then B, read before the
        // stray END.
        QCOMPARE(int(info.Records().size()), 2);
        QCOMPARE(info.Records()[1].Value, QStringLiteral("2"));
    }

    void convert_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<int>>("properties");
        QTest::addColumn<QList<int>>("values");

        using P = ParamEffect;
        using K = ComponentKind;
        // Each row gives the component kind, the upper-case parameter and the raw value, then the
        // expected properties and values in order; empty lists mean no effect for that kind.
        auto row = [](const char* name, K k, const char* p, const char* v, QList<int> props,
                      QList<int> vals) {
            QTest::newRow(name) << int(k) << QString::fromLatin1(p) << QString::fromLatin1(v) << props
                                << vals;
        };
        // For a window LEFT and TOP map to WindowLeft and WindowTop, while for a control LEFT maps
        // to Left.
        row("window left is relative", K::Window, "LEFT", "140", {P::WindowLeft}, {140});
        row("window top is relative", K::Window, "TOP", "85", {P::WindowTop}, {85});
        row("window colour", K::Window, "COLOR", "$0000FF", {P::Color}, {255});
        row("control left", K::Label, "LEFT", "-5", {P::Left}, {-5});
        // VISIBLE takes only the words true and false, in any case; a number gives no effect.
        row("visible false hides", K::Image, "VISIBLE", "false", {P::Visible}, {0});
        row("visible true any case", K::GraphicButton, "VISIBLE", "True", {P::Visible}, {1});
        row("visible as number changes nothing", K::Image, "VISIBLE", "0", {}, {});
        // TAG applies to any component kind but needs an integer.
        row("tag on any component", K::SoundHint, "TAG", "3", {P::Tag}, {3});
        row("tag not a number", K::ProgressBar, "TAG", "three", {}, {});
        // ACTIVEALPHA is limited to 0..255: 300 gives 255 and -4 gives 0.
        row("active alpha limited high", K::GraphicButton, "ACTIVEALPHA", "300", {P::ActiveAlpha}, {255});
        row("active alpha limited low", K::GraphicSlider, "ACTIVEALPHA", "-4", {P::ActiveAlpha}, {0});
        row("slider cell", K::GraphicSlider, "RESWIDTH", "40", {P::ResWidth}, {40});
        row("slider reversed", K::GraphicSlider, "REVERSED", "TRUE", {P::Reversed}, {1});
        // REVERSED has an effect only on a slider.
        row("button not reversed", K::GraphicButton, "REVERSED", "TRUE", {}, {});
        row("slider offsets", K::GraphicSlider, "ENDOFFSET", "7", {P::EndOffset}, {7});
        row("slide button", K::GraphicSlider, "SLIDEBTNTOP", "2", {P::SlideBtnTop}, {2});
        row("track image", K::GraphicSlider, "RESIMAGELEFT", "9", {P::ResImageLeft}, {9});
        row("panel colour", K::Panel, "COLOR", "123", {P::Color}, {123});
        // COLOR has no effect on an edit, FONTCOLOR none on a scroll box, and LEFT none on a sound
        // hint.
        row("edit colour changes nothing", K::Edit, "COLOR", "123", {}, {});
        row("label font size", K::Label, "FONTSIZE", "12", {P::FontSize}, {12});
        // 'x10' is hex, so 16.
        row("caption bar font colour", K::CaptionBar, "FONTCOLOR", "x10", {P::FontColor}, {16});
        row("list box colour", K::ListBox, "COLOR", "5", {P::Color}, {5});
        row("combo box font size", K::ComboBox, "FONTSIZE", "9", {P::FontSize}, {9});
        row("scroll box colour", K::ScrollBox, "COLOR", "5", {P::Color}, {5});
        row("scroll box font colour changes nothing", K::ScrollBox, "FONTCOLOR", "5", {}, {});
        row("sound hint colours", K::SoundHint, "HINTBGCOLOR", "77", {P::HintBgColor}, {77});
        row("sound hint has no left", K::SoundHint, "LEFT", "1", {}, {});
        // On an HTML viewer FONTSIZE maps to DefaultFontSize.
        row("html viewer font size", K::HTMLViewer, "FONTSIZE", "10", {P::DefaultFontSize}, {10});
        // SKIN and CAPWINX are accepted in the description but give no effect here.
        row("skin changes nothing", K::Window, "SKIN", "FormMain.psd", {}, {});
        row("capture offsets change nothing", K::Window, "CAPWINX", "5", {}, {});
    }

    void convert() {
        QFETCH(int, kind);
        QFETCH(QString, parameter);
        QFETCH(QString, value);
        QFETCH(QList<int>, properties);
        QFETCH(QList<int>, values);
        const std::vector<ParamEffect> effects = ConvertParameter(ComponentKind(kind), parameter, value);
        QList<int> gotProps, gotValues;
        for (const ParamEffect& e : effects) {
            gotProps << int(e.property);
            // Visible and Reversed carry their value in boolValue, every other property here in
            // intValue.
            gotValues << (e.property == ParamEffect::Visible || e.property == ParamEffect::Reversed
                              ? int(e.boolValue)
                              : e.intValue);
        }
        QCOMPARE(gotProps, properties);
        QCOMPARE(gotValues, values);
    }

    void convertFontNames() {
        // Font names pass through as text: a label gets FontName, an HTML viewer DefaultFontName,
        // and a panel no effect.
        const auto label = ConvertParameter(ComponentKind::Label, "FONTNAME", "Times New Roman");
        QCOMPARE(label.size(), size_t(1));
        QCOMPARE(label[0].property, ParamEffect::FontName);
        QCOMPARE(label[0].text, QStringLiteral("Times New Roman"));
        const auto viewer = ConvertParameter(ComponentKind::HTMLViewer, "FONTNAME", "Arial");
        QCOMPARE(viewer.size(), size_t(1));
        QCOMPARE(viewer[0].property, ParamEffect::DefaultFontName);
        QVERIFY(ConvertParameter(ComponentKind::Panel, "FONTNAME", "Arial").empty());
    }
};

QTEST_GUILESS_MAIN(TestInterfaceInfo)
#include "tst_interfaceinfo.moc"
