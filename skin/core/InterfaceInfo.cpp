/*
 * Reads a skin's interface description (INTFACE.TXT) into records of section, object, parameter
 * and value, and turns single values into property effects for a component kind. ReadSettings
 * chooses the resolution level from the screen size or an override, and the interface name from
 * the INTERFACES section of the configuration. LoadInfo then searches the resolution folders from
 * that level down to 1 and parses the first description file that opens. Parsing checks each line
 * against a fixed grammar of allowed types and parameters, and the records of the last parse into
 * an empty list are cached for the whole process. One process-wide reader, made by
 * AcquireInterfaceInfo, answers GetValue lookups; CreateList must run before LoadInfo, which
 * otherwise returns NotInitialized.
 */
#include "skin/core/InterfaceInfo.h"

#include "base/config/Config.h"
#include "base/config/TextRules.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QMutex>
#include <QScreen>

#include <algorithm>
#include <memory>

namespace lino {

// ---------------------------------------------------------------- resolution levels

namespace {
// Screen size set through SetInterfaceScreenSize; while present, InterfaceScreenSize returns it
// instead of asking the primary screen.
std::optional<QSize> g_screenOverride;
} // namespace

// Scans from the top level down and returns the first level whose folder's width and height the
// screen reaches in both directions; a screen below every entry still gets level 1.
int ResolutionLevelFor(QSize screen) {
    for (int level = ResolutionLevelCount; level >= 1; --level) {
        const TResolutionFolder& f = ResolutionFolders[level - 1];
        if (screen.width() >= f.width && screen.height() >= f.height)
            return level;
    }
    return 1;
}

// A level outside 1..ResolutionLevelCount gives an empty string, so InterfaceFolder then ends at
// the interface name.
QString ResolutionFolder(int level) {
    if (level < 1 || level > ResolutionLevelCount)
        return {};
    return QString::fromLatin1(ResolutionFolders[level - 1].folder);
}

void SetInterfaceScreenSize(std::optional<QSize> size) {
    g_screenOverride = size;
}

// Order of sources: the override, then the primary screen, then a fixed 800x600 when there is no
// screen to ask.
QSize InterfaceScreenSize() {
    if (g_screenOverride)
        return *g_screenOverride;
    // Screens exist only under a QGuiApplication; with no application object or a plain
    // QCoreApplication, primaryScreen is never called.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return screen->geometry().size();
    }
    return QSize(800, 600);
}

// ---------------------------------------------------------------- interface list

std::optional<TIntInfoRecord> ParseInterfaceEntry(const QString& value) {
    // Example: "skins\blue\;Blue look;1;" splits into four fields and gives Name "SKINS/BLUE",
    // Description "Blue look" and IsDefault true; fields after the third are ignored.
    const QStringList fields = value.split(u';');
    // The flag field must be closed by a third ";".
    if (fields.size() < 4)
        return std::nullopt;
    TIntInfoRecord r;
    // Folder names written for Windows may carry backslashes or a trailing separator.
    r.Name = fields[0].trimmed().toUpper().replace(u'\\', u'/');
    // Repeated trailing separators are all removed, so "BLUE//" also becomes "BLUE".
    while (r.Name.endsWith(u'/'))
        r.Name.chop(1);
    r.Description = fields[1].trimmed();
    // A flag that is not an integer rejects the entry, and so does a name left empty after
    // trimming.
    const std::optional<int> flag = ParseIniInteger(fields[2].trimmed());
    if (!flag || r.Name.isEmpty())
        return std::nullopt;
    r.IsDefault = *flag != 0;
    return r;
}

// Keys only have to start with INTERFACE in any case (Interface1, INTERFACE2, ...). Lines without
// '=', with an empty value or with an unparsable entry are skipped silently, and the file order is
// kept. A null config gives an empty list.
QList<TIntInfoRecord> ReadInterfaceList(const IniFile* config) {
    QList<TIntInfoRecord> list;
    if (!config)
        return list;
    const QStringList lines = config->readSection(QStringLiteral("INTERFACES"));
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (!key.toUpper().startsWith(QLatin1String("INTERFACE")) || value.isEmpty())
            continue;
        if (std::optional<TIntInfoRecord> r = ParseInterfaceEntry(value))
            list.append(*r);
    }
    return list;
}

// Every default entry overwrites the name, so the last one in the list wins; with no default entry
// the name stays "DEFAULT". Either way it is passed through AddBackslash.
QString ChosenInterfaceName(const QList<TIntInfoRecord>& list) {
    QString name = QStringLiteral("DEFAULT");
    for (const TIntInfoRecord& r : list) {
        if (r.IsDefault)
            name = r.Name;
    }
    return AddBackslash(name);
}

// ---------------------------------------------------------------- grammar

namespace {

// One grammar row: several type names that share one list of allowed parameters.
struct GrammarRow {
    QStringList types;
    QStringList parameters;
};

// Built once on first use; object rows extend this list with their own parameters.
const QStringList& commonControl() {
    static const QStringList p{"Left", "Top", "Width", "Height", "Visible"};
    return p;
}

// Types allowed after SECTION, with the parameters each section may set.
const std::vector<GrammarRow>& sectionTable() {
    static const std::vector<GrammarRow> t{
        {{"TFormMain"},
         {"Skin", "TemplateButtons", "TemplateBtnShowPos", "TemplatePreviewInfo", "PaletteBtnShowPos",
          "PaletteBtnRows", "PaletteBtnCols"}},
        {{"TFormCamera"}, {"Skin", "Color", "Left", "Top", "CapWinX", "CapWinY"}},
        {{"TFormLoad", "TFormMessage", "TFormBook", "TFormSetup", "TFormPalmObjects", "TFormAdjustNew",
          "TFormHelp", "TFormPrint", "TFormEmail", "TFormSave", "TFormLinoscope", "TFormInternet",
          "TFormToGallery", "TFormFromGallery", "TFormPublisherMessages", "TFormPassword", "TFormPopUp",
          "TFormEditImage"},
         {"Skin", "Color", "Left", "Top"}},
    };
    return t;
}

// Types allowed after OBJECT, with the parameters each object may set.
const std::vector<GrammarRow>& objectTable() {
    static const std::vector<GrammarRow> t{
        {{"TGraphicButton"},
         commonControl() + QStringList{"ResLeft", "ResTop", "ResWidth", "ResHeight", "Tag", "ActiveAlpha"}},
        {{"TGraphicSlider"},
         commonControl() + QStringList{"ResLeft", "ResTop", "ResWidth", "ResHeight", "ResImageLeft",
                                       "ResImageTop", "BeginOffset", "EndOffset", "SlideBtnTop",
                                       "SlideBtnLeft", "Reversed"}},
        {{"TPanel"}, commonControl() + QStringList{"Color"}},
        {{"TImage"}, commonControl()},
        {{"TLabel"}, commonControl() + QStringList{"FontName", "FontSize", "FontColor"}},
        {{"TEdit"}, commonControl() + QStringList{"FontName", "FontSize", "FontColor", "Color"}},
        {{"TDateEdit"}, commonControl() + QStringList{"FontName", "FontSize", "FontColor"}},
        {{"TCaptionBar"}, {"Left", "Top", "Width", "Height", "FontName", "FontSize", "FontColor"}},
        {{"TListBox", "TCheckListBox", "TComboBox", "TScrollBox"},
         commonControl() + QStringList{"Color", "FontName", "FontSize", "FontColor"}},
        {{"TProgressBar", "TTreeView"}, commonControl() + QStringList{"Tag"}},
        {{"THTMLViewer"}, commonControl() + QStringList{"Tag", "FontName", "FontSize", "FontColor"}},
        {{"TButton", "TRadioGroup", "TMemo", "TStringGrid", "TFileListBox", "TGroupBox", "TDrawGrid",
          "TCheckBox"},
         {"Left", "Top", "Width", "Height"}},
        {{"TSoundHint"}, {"HintBgColor", "HintTextColor"}},
    };
    return t;
}

// Returns the first row listing `type`, compared case-insensitively, or nullptr when no row lists
// it.
const GrammarRow* findRow(const std::vector<GrammarRow>& table, const QString& type) {
    for (const GrammarRow& row : table) {
        if (row.types.contains(type, Qt::CaseInsensitive))
            return &row;
    }
    return nullptr;
}

} // namespace

bool IsValidSectionType(const QString& type) {
    return findRow(sectionTable(), type) != nullptr;
}
bool IsValidObjectType(const QString& type) {
    return findRow(objectTable(), type) != nullptr;
}

// An unknown section type makes every parameter invalid; parameter names are compared
// case-insensitively.
bool IsValidSectionParameter(const QString& sectionType, const QString& parameter) {
    const GrammarRow* row = findRow(sectionTable(), sectionType);
    return row && row->parameters.contains(parameter, Qt::CaseInsensitive);
}

bool IsValidObjectParameter(const QString& objectType, const QString& parameter) {
    const GrammarRow* row = findRow(objectTable(), objectType);
    return row && row->parameters.contains(parameter, Qt::CaseInsensitive);
}

// ---------------------------------------------------------------- records

QString TParamInfoRecord::compositeKey() const {
    // Joins the non-empty parts with dots. For example, section "FORMMAIN", no object and
    // parameter "SKIN" give "FORMMAIN.SKIN", while a parameter outside any section gives just
    // "SKIN".
    QString key;
    if (!Section.isEmpty())
        key += Section + u'.';
    if (!ObjectName.isEmpty())
        key += ObjectName + u'.';
    return key + Parameter;
}

// ---------------------------------------------------------------- parser

namespace {

// Trims blanks and control characters at both ends.
QString trimLine(const QString& s) {
    // Everything at or below the space code counts as blank, so tabs and stray control characters
    // are trimmed too.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= ' ')
        ++b;
    while (e > b && s[e - 1].unicode() <= ' ')
        --e;
    return s.mid(b, e - b);
}

// Characters that separate tokens. The quote is listed, but extractToken treats it as the start of
// a quoted token rather than skipping it.
bool isDelimiter(QChar c) {
    switch (c.unicode()) {
    case ' ':
    case ',':
    case '=':
    case '\'':
    case ':':
    case ';':
    case '[':
    case ']':
    case '{':
    case '}':
    case '(':
    case ')':
    case '<':
    case '>':
    case '/':
    case '\\':
        return true;
    default:
        return false;
    }
}

struct Token {
    QString text;
    qsizetype cutAfter = 0; // index just past the token (and its closing quote)
};

// Skips leading delimiters other than the quote. Example: for "= 'Arial Bold';" it skips '=' and
// the space, finds the closing quote at index 13 and returns "Arial Bold" with cutAfter 14, which
// points at the ';'.
Token extractToken(const QString& line) {
    Token t;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n && isDelimiter(line[i]) && line[i] != u'\'')
        ++i;
    // A line made only of delimiters gives empty text, and cutAfter n lets cutLeft empty the line.
    if (i >= n) {
        t.cutAfter = n;
        return t;
    }
    if (line[i] == u'\'') {
        const qsizetype close = line.indexOf(u'\'', i + 1);
        // An unclosed quote takes the rest of the line as the token.
        if (close < 0) {
            t.text = line.mid(i + 1);
            t.cutAfter = n;
        } else {
            t.text = line.mid(i + 1, close - i - 1);
            t.cutAfter = close + 1;
        }
        return t;
    }
    // An unquoted token ends at the first delimiter, which is left in the line for the caller to
    // check.
    qsizetype e = i;
    while (e < n && !isDelimiter(line[e]))
        ++e;
    t.text = line.mid(i, e - i);
    t.cutAfter = e;
    return t;
}

// Retrimming puts the next token or sign at index 0, which the startsWith checks in
// parseAssignments depend on.
void cutLeft(QString& line, qsizetype count) {
    line = trimLine(line.mid(count));
}

// A syntax error on a line; thrown by Parser and turned into ParseText's result.
struct SyntaxError {
    int line;
    QString detail;
};

// Keeps the open section and object, with their types, across parseLine calls, so one Parser has
// to see every line of a text in order. Records are appended to the caller's vector.
class Parser {
public:
    explicit Parser(std::vector<TParamInfoRecord>& records) : m_records(records) {}

    void parseLine(const QString& raw) {
        // Counted before the blank and '#' checks, so error line numbers match the 1-based line of
        // the file.
        ++m_lineNo;
        QString line = trimLine(raw);
        if (line.isEmpty() || line.startsWith(u'#'))
            return;
        Token first = extractToken(line);
        // Keywords are matched case-insensitively.
        const QString keyword = first.text.toUpper();
        if (keyword == QLatin1String("SECTION")) {
            cutLeft(line, first.cutAfter);
            const Token name = extractToken(line);
            if (name.text.isEmpty())
                fail(QStringLiteral("Section name is missing"));
            // Sections cannot nest; each must be closed by END before the next SECTION.
            if (!m_section.isEmpty())
                fail(QStringLiteral("Nested section descriptions: <%1> in <%2>").arg(name.text, m_section));
            m_section = name.text;
            cutLeft(line, name.cutAfter);
            const Token type = extractToken(line);
            if (type.text.isEmpty())
                fail(QStringLiteral("Section type is missing"));
            if (!IsValidSectionType(type.text))
                fail(QStringLiteral("Section type <%1> is not valid").arg(type.text));
            // The type is kept as written; all later grammar lookups ignore case.
            m_sectionType = type.text;
            return;
        }
        if (keyword == QLatin1String("OBJECT")) {
            cutLeft(line, first.cutAfter);
            const Token name = extractToken(line);
            if (name.text.isEmpty())
                fail(QStringLiteral("Object name is missing"));
            // An object has to sit inside an open section, and objects cannot nest.
            if (m_section.isEmpty())
                fail(QStringLiteral("Object <%1> is described outside any section").arg(name.text));
            if (!m_object.isEmpty())
                fail(QStringLiteral("Nested object descriptions: <%1> in <%2>").arg(name.text, m_object));
            m_object = name.text;
            cutLeft(line, name.cutAfter);
            const Token type = extractToken(line);
            if (type.text.isEmpty())
                fail(QStringLiteral("Object type is missing"));
            if (!IsValidObjectType(type.text))
                fail(QStringLiteral("Object type <%1> is not valid").arg(type.text));
            m_objectType = type.text;
            return;
        }
        // END closes the innermost open block: the object if one is open, otherwise the section.
        // Anything after END on the line is ignored.
        if (keyword == QLatin1String("END")) {
            if (!m_object.isEmpty()) {
                m_object.clear();
                m_objectType.clear();
            } else if (m_section.isEmpty()) {
                fail(QStringLiteral("Unnecessary END encountered"));
            } else {
                m_section.clear();
                m_sectionType.clear();
            }
            return;
        }
        // A line such as ";;" has no first token and is skipped.
        if (first.text.isEmpty())
            return;
        // Any other line is one or more assignments, parsed from its start because the first token
        // is the first parameter name.
        parseAssignments(line);
    }

private:
    // Throws with the current line number; ParseText turns this into its error result.
    [[noreturn]] void fail(const QString& detail) const { throw SyntaxError{m_lineNo, detail}; }

    // Runs a four-step machine: 0 name, 1 '=', 2 value, 3 ';'. For example "Left = 10; Top = 20;"
    // yields two records. A '#' in front of what is left ends the line at any step. Names outside
    // any section and object are not checked against the grammar.
    void parseAssignments(QString line) {
        int step = 0;
        QString name, value;
        while (!line.isEmpty()) {
            if (line.startsWith(u'#')) {
                line.clear();
                break;
            }
            switch (step) {
            case 0: {
                const Token t = extractToken(line);
                // Only delimiters are left on the line, so parsing of it ends.
                if (t.text.isEmpty()) {
                    line.clear();
                    continue;
                }
                name = t.text;
                // Inside an object the object's grammar applies, otherwise the section's.
                if (!m_object.isEmpty()) {
                    if (!IsValidObjectParameter(m_objectType, name))
                        fail(QStringLiteral("Parameter <%1> is not a valid parameter for object of type <%2>")
                                 .arg(name, m_objectType));
                } else if (!m_section.isEmpty()) {
                    if (!IsValidSectionParameter(m_sectionType, name))
                        fail(
                            QStringLiteral("Parameter <%1> is not a valid parameter for section of type <%2>")
                                .arg(name, m_sectionType));
                }
                cutLeft(line, t.cutAfter);
                step = 1;
                break;
            }
            case 1:
                if (!line.startsWith(u'='))
                    fail(QStringLiteral("After parameter <%1> equality sign is missing").arg(name));
                cutLeft(line, 1);
                step = 2;
                break;
            case 2: {
                const Token t = extractToken(line);
                if (t.text.isEmpty())
                    fail(QStringLiteral("After equality sign parameter value is missing"));
                value = t.text;
                cutLeft(line, t.cutAfter);
                // Section, object and name are stored in upper case to match GetValue's
                // upper-cased key; the value keeps its case, without quotes.
                m_records.push_back({m_section.toUpper(), m_object.toUpper(), name.toUpper(), value});
                step = 3;
                break;
            }
            case 3:
                if (!line.startsWith(u';'))
                    fail(QStringLiteral(
                             "After value <%1> of parameter <%2> expression delimiter <;> is missing")
                             .arg(value, name));
                cutLeft(line, 1);
                step = 0;
                break;
            }
        }
        // Only a line ending right after a name or after '=' is an error here; ending after a
        // value (step 3) or after ';' passes.
        if (step == 1 || step == 2)
            fail(QStringLiteral("Unaccomplished expression encountered"));
    }

    // Borrowed from the caller, so the Parser must not outlive that vector.
    std::vector<TParamInfoRecord>& m_records;
    int m_lineNo = 0;
    QString m_section, m_sectionType, m_object, m_objectType;
};

// A description larger than this is not a description.
constexpr qint64 MaxInfoFileSize = 16 * 1024 * 1024;

} // namespace

// ---------------------------------------------------------------- reader

TZovInterfaceInfo::TZovInterfaceInfo() = default;
TZovInterfaceInfo::~TZovInterfaceInfo() = default;

// Drops the records only; the list and loaded flags stay as they are.
void TZovInterfaceInfo::ClearInfo() {
    m_records.clear();
}

// Returns to the uninitialized state, in which LoadInfo refuses to run until CreateList is called
// again.
void TZovInterfaceInfo::DropList() {
    m_records.clear();
    m_hasList = false;
    m_loaded = false;
}

// Allows LoadInfo to run but does not mark anything as loaded.
void TZovInterfaceInfo::CreateList() {
    m_records.clear();
    m_hasList = true;
}

namespace {
// The last description parsed into an empty list, with the records it gave. The
// program reads the same description several times during start-up; parsing
// depends on nothing but the text, so unchanged text reuses the records.
struct ParsedText {
    // Guards bytes, records and valid together, so a check and a copy always see one consistent
    // parse.
    QMutex mutex;
    QByteArray bytes;
    std::vector<TParamInfoRecord> records;
    bool valid = false;
};
// One process-wide cache, created on first use.
ParsedText& lastParsed() {
    static ParsedText cache;
    return cache;
}

// Splits the decoded text into lines and feeds them to one Parser. A SyntaxError escapes to the
// caller, and the records added before it stay in `records`.
void parseInto(std::vector<TParamInfoRecord>& records, const QByteArray& bytes) {
    const QString text = DecodeUtf8OrWindows1252(bytes);
    Parser parser(records);
    // Lines end at LF, CR LF or a lone CR.
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        parser.parseLine(text.sliced(start, end - start));
        // CR LF counts as one line break, so "a\r\nb" gives the lines "a" and "b", not an extra
        // empty line. A final line break does not produce an extra empty line either.
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
}
} // namespace

// Appends to the current records. The cache is read and written only when the list starts empty,
// because the cached records are the result of this text alone. On a syntax error it returns
// ErrorInInfoFile with the line number, keeps the partial records and leaves the cache unchanged.
InterfaceInfoResult TZovInterfaceInfo::ParseText(const QByteArray& bytes) {
    ParsedText& cache = lastParsed();
    const bool fromEmpty = m_records.empty();
    if (fromEmpty) {
        const QMutexLocker lock(&cache.mutex);
        if (cache.valid && cache.bytes == bytes) {
            // Cache hit: the records are copied and no parsing happens.
            m_records = cache.records;
            return {};
        }
    }
    try {
        parseInto(m_records, bytes);
    } catch (const SyntaxError& e) {
        return {
            InterfaceInfoResult::Error::ErrorInInfoFile,
            QStringLiteral("Error in contents of file INTFACE.TXT (line #%1)\r%2").arg(e.line).arg(e.detail)};
    }
    // Only a complete parse is remembered.
    if (fromEmpty) {
        const QMutexLocker lock(&cache.mutex);
        // A copy of its own: `bytes` may only borrow its data (QByteArray::fromRawData).
        cache.bytes = QByteArray(bytes.constData(), bytes.size());
        cache.records = m_records;
        cache.valid = true;
    }
    return {};
}

InterfaceInfoResult TZovInterfaceInfo::Parse(QIODevice& device) {
    // Reads at most MaxInfoFileSize bytes, so longer content from a device is cut off here;
    // LoadFile rejects larger files before this point.
    const QByteArray text = device.read(MaxInfoFileSize);
    return ParseText(text);
}

// Failure to open and an oversized file are both reported as CannotOpen, with different text.
InterfaceInfoResult TZovInterfaceInfo::LoadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {InterfaceInfoResult::Error::CannotOpen, QStringLiteral("Cannot open file ") + path};
    if (file.size() > MaxInfoFileSize)
        return {InterfaceInfoResult::Error::CannotOpen, QStringLiteral("File is too large: ") + path};
    return Parse(file);
}

void TZovInterfaceInfo::ReadSettings() {
    // Recomputes level, folder name, interface list and chosen name on every call, so a changed
    // configuration or screen override takes effect on the next LoadInfo.
    m_resolutionLevel = ResolutionLevelFor(InterfaceScreenSize());
    m_interfaceDir = FolderSetting(QStringLiteral("InterfaceDirName"), QStringLiteral("Intfaces"));
    m_interfaceList = ReadInterfaceList(Config());
    m_interfaceName = ChosenInterfaceName(m_interfaceList);
}

QString TZovInterfaceInfo::InterfaceFolder(int level, const QString& interfaceName) const {
    // The parts are joined with no separator added except the one AddBackslash puts after the
    // interface name.
    return ProgramDir() + m_interfaceDir + AddBackslash(interfaceName) + ResolutionFolder(level);
}

InterfaceInfoResult TZovInterfaceInfo::LoadInfo() {
    if (!m_hasList)
        return {InterfaceInfoResult::Error::NotInitialized,
                QStringLiteral("Object of class TZovInterfaceInfo is not initialized")};
    // Clearing first makes ParseText start from an empty list, which lets it use and update the
    // cache.
    ClearInfo();
    m_loaded = false;
    m_infoFile.clear();
    ReadSettings();
    // Tries each level from the chosen one down to 1 and stops at the first file that opens. When
    // none opens, the result is still success with no records and an empty m_infoFile, so every
    // lookup returns an empty string.
    for (int level = m_resolutionLevel; level >= 1; --level) {
        const QString path =
            FindFileNoCase(InterfaceFolder(level, m_interfaceName) + QStringLiteral("INTFACE.TXT"));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        m_infoFile = path;
        if (InterfaceInfoResult parsed = Parse(file); !parsed.ok())
            return parsed;
        break;
    }
    m_loaded = true;
    return {};
}

// Searches in file order and returns the first match, so a parameter set twice gives its first
// value. The key is upper-cased: "FormMain.Skin" matches the record FORMMAIN / (no object) / SKIN.
// Before a successful LoadInfo it always returns an empty string.
QString TZovInterfaceInfo::GetValue(const QString& key) const {
    if (!m_loaded)
        return {};
    const QString k = key.toUpper();
    for (const TParamInfoRecord& r : m_records) {
        if (r.compositeKey() == k)
            return r.Value;
    }
    return {};
}

// ---------------------------------------------------------------- process-wide reader

namespace {
// Owns the single reader; it stays null until AcquireInterfaceInfo creates it.
std::unique_ptr<TZovInterfaceInfo>& globalReader() {
    static std::unique_ptr<TZovInterfaceInfo> reader;
    return reader;
}
} // namespace

// May return nullptr when AcquireInterfaceInfo has not run.
TZovInterfaceInfo* InterfaceInfo() {
    return globalReader().get();
}

// Creates the reader on first use; later calls reuse it and drop its records but keep its flags
// and settings.
TZovInterfaceInfo& AcquireInterfaceInfo() {
    std::unique_ptr<TZovInterfaceInfo>& r = globalReader();
    if (!r)
        r = std::make_unique<TZovInterfaceInfo>();
    else
        r->ClearInfo();
    return *r;
}

// Returns the text of LoadInfo's result; the `{}` success results leave it default-constructed.
QString InitInterfaceInfo() {
    TZovInterfaceInfo& reader = AcquireInterfaceInfo();
    reader.CreateList();
    return reader.LoadInfo().text;
}

QString GetInterfaceValue(const QString& key) {
    const TZovInterfaceInfo* r = InterfaceInfo();
    // Without a reader every key reads as an empty string.
    return r ? r->GetValue(key) : QString();
}

int GetInterfaceInteger(const QString& key) {
    // A missing, unloaded or non-integer value gives NoInterfaceInteger.
    return ParseIniInteger(GetInterfaceValue(key)).value_or(NoInterfaceInteger);
}

// ---------------------------------------------------------------- applying values

std::vector<ParamEffect> ConvertParameter(ComponentKind kind, const QString& parameter,
                                          const QString& value) {
    using P = ParamEffect;
    // Integer values and word values are handled separately, and the kind decides which properties
    // apply. Each name/kind pair matches at most one branch, so the result holds one effect or
    // none; an unknown pair gives an empty vector.
    std::vector<ParamEffect> out;
    const QString p = parameter.toUpper();
    // Every kind except SoundHint and NonVisual takes position, size and Visible.
    const bool visual = kind != ComponentKind::SoundHint && kind != ComponentKind::NonVisual;
    const bool isButton = kind == ComponentKind::GraphicButton || kind == ComponentKind::GraphicSlider;
    const bool textControl = kind == ComponentKind::CaptionBar || kind == ComponentKind::Label ||
                             kind == ComponentKind::Edit || kind == ComponentKind::DateEdit;
    const bool listControl = kind == ComponentKind::ListBox || kind == ComponentKind::CheckListBox ||
                             kind == ComponentKind::ComboBox;
    auto add = [&out](P::Property prop, int n) {
        P e;
        e.property = prop;
        e.intValue = n;
        out.push_back(e);
    };

    // Visible and Reversed are read only from non-integer text: "TRUE" in any case gives true, any
    // other word gives false.
    const std::optional<int> number = ParseIniInteger(value);
    if (!number) {
        const bool isTrue = value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
        if (visual && p == QLatin1String("VISIBLE")) {
            P e;
            e.property = P::Visible;
            e.boolValue = isTrue;
            out.push_back(e);
        } else if (kind == ComponentKind::GraphicSlider && p == QLatin1String("REVERSED")) {
            P e;
            e.property = P::Reversed;
            e.boolValue = isTrue;
            out.push_back(e);
        } else if ((textControl || listControl) && p == QLatin1String("FONTNAME")) {
            P e;
            e.property = P::FontName;
            e.text = value;
            out.push_back(e);
        } else if (kind == ComponentKind::HTMLViewer && p == QLatin1String("FONTNAME")) {
            P e;
            e.property = P::DefaultFontName;
            e.text = value;
            out.push_back(e);
        }
        return out;
    }

    const int n = *number;
    if (p == QLatin1String("TAG"))
        add(P::Tag, n);
    if (visual) {
        // A window's Left and Top become window-position properties rather than control position.
        if (kind == ComponentKind::Window && p == QLatin1String("LEFT"))
            add(P::WindowLeft, n);
        else if (kind == ComponentKind::Window && p == QLatin1String("TOP"))
            add(P::WindowTop, n);
        else if (p == QLatin1String("LEFT"))
            add(P::Left, n);
        else if (p == QLatin1String("TOP"))
            add(P::Top, n);
        else if (p == QLatin1String("WIDTH"))
            add(P::Width, n);
        else if (p == QLatin1String("HEIGHT"))
            add(P::Height, n);
    }
    // Color applies only to windows, panels, list controls and scroll boxes.
    if ((kind == ComponentKind::Window || kind == ComponentKind::Panel || listControl ||
         kind == ComponentKind::ScrollBox) &&
        p == QLatin1String("COLOR"))
        add(P::Color, n);
    if (textControl || listControl) {
        if (p == QLatin1String("FONTCOLOR"))
            add(P::FontColor, n);
        else if (p == QLatin1String("FONTSIZE"))
            add(P::FontSize, n);
    }
    if (isButton) {
        if (p == QLatin1String("RESLEFT"))
            add(P::ResLeft, n);
        else if (p == QLatin1String("RESTOP"))
            add(P::ResTop, n);
        else if (p == QLatin1String("RESWIDTH"))
            add(P::ResWidth, n);
        else if (p == QLatin1String("RESHEIGHT"))
            add(P::ResHeight, n);
        else if (p == QLatin1String("ACTIVEALPHA"))
            add(P::ActiveAlpha, std::clamp(n, 0, 255));
    }
    if (kind == ComponentKind::GraphicSlider) {
        if (p == QLatin1String("BEGINOFFSET"))
            add(P::BeginOffset, n);
        else if (p == QLatin1String("ENDOFFSET"))
            add(P::EndOffset, n);
        else if (p == QLatin1String("SLIDEBTNLEFT"))
            add(P::SlideBtnLeft, n);
        else if (p == QLatin1String("SLIDEBTNTOP"))
            add(P::SlideBtnTop, n);
        else if (p == QLatin1String("RESIMAGELEFT"))
            add(P::ResImageLeft, n);
        else if (p == QLatin1String("RESIMAGETOP"))
            add(P::ResImageTop, n);
    }
    if (kind == ComponentKind::SoundHint) {
        if (p == QLatin1String("HINTBGCOLOR"))
            add(P::HintBgColor, n);
        else if (p == QLatin1String("HINTTEXTCOLOR"))
            add(P::HintTextColor, n);
    }
    // An HTMLViewer's font colour and size map to its default-font properties, separately from the
    // text-control branch above.
    if (kind == ComponentKind::HTMLViewer) {
        if (p == QLatin1String("FONTCOLOR"))
            add(P::DefaultFontColor, n);
        else if (p == QLatin1String("FONTSIZE"))
            add(P::DefaultFontSize, n);
    }
    return out;
}

} // namespace lino
