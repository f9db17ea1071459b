#pragma once

// The interface description: which interface (skin set) is chosen, which
// resolution folder fits the screen, and the parameter assignments read from
// that folder's "INTFACE.TXT". The core never shows a dialog: InitInterfaceInfo
// returns the warning text and the window layer shows it.

#include <QList>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

class QIODevice;

namespace lino {

class IniFile;

// ---------------------------------------------------------------- errors

// The outcome of reading an interface description: done, or why not.
struct [[nodiscard]] InterfaceInfoResult {
    enum class Error {
        None,
        NotInitialized,  // LoadInfo called on a reader whose list does not exist
        ErrorInInfoFile, // a syntax error in INTFACE.TXT
        CannotOpen,      // LoadFile: the file cannot be opened or is too large
    };
    Error error = Error::None;
    // The text shown to the user; for a syntax error
    // "Error in contents of file INTFACE.TXT (line #<n>)" CR <detail>.
    QString text;
    bool ok() const { return error == Error::None; }
};

// ---------------------------------------------------------------- resolution levels

struct TResolutionFolder {
    int width;
    int height;
    const char* folder; // with trailing "/"
};

inline constexpr int ResolutionLevelCount = 3;
// Index 0 is level 1 (800 x 600), index 2 is level 3 (1280 x 1024).
inline constexpr TResolutionFolder ResolutionFolders[ResolutionLevelCount] = {
    {800, 600, "800-600/"}, {1024, 768, "1024-768/"}, {1280, 1024, "1280-1024/"}};

// The highest level whose width and height both fit the screen; 1 when none fits.
int ResolutionLevelFor(QSize screen);
// Folder name of a level (1..3) with trailing "/"; empty for other numbers.
QString ResolutionFolder(int level);

// Screen size used to choose the level. By default the primary screen of the
// running QGuiApplication (800 x 600 without one); tools and tests override it.
void SetInterfaceScreenSize(std::optional<QSize> size);
QSize InterfaceScreenSize();

// ---------------------------------------------------------------- interface list

// One entry of [INTERFACES]: "folder; description; flag;".
struct TIntInfoRecord {
    QString Name; // upper case, the interface's folder name
    QString Description;
    bool IsDefault = false;
};

// Entries of [INTERFACES] whose key begins with "INTERFACE" (any case) and whose
// value is not empty; malformed entries (flag missing or no integer) are dropped.
QList<TIntInfoRecord> ReadInterfaceList(const IniFile* config);
// Parses one entry value; nullopt when it is malformed.
std::optional<TIntInfoRecord> ParseInterfaceEntry(const QString& value);
// Name of the last entry marked default, with a trailing "/"; "DEFAULT/" when none is.
QString ChosenInterfaceName(const QList<TIntInfoRecord>& list);

// ---------------------------------------------------------------- parameter list

struct TParamInfoRecord {
    QString Section;    // upper case, empty outside any section
    QString ObjectName; // upper case, empty outside any object
    QString Parameter;  // upper case
    QString Value;      // as written, quotes removed
    // Section + "." + ObjectName + "." + Parameter, empty parts left out.
    QString compositeKey() const;
};

// Grammar checks (names compared without regard to case).
bool IsValidSectionType(const QString& type);
bool IsValidObjectType(const QString& type);
bool IsValidSectionParameter(const QString& sectionType, const QString& parameter);
bool IsValidObjectParameter(const QString& objectType, const QString& parameter);

inline constexpr int NoInterfaceInteger = 2147483647;

class TZovInterfaceInfo {
public:
    TZovInterfaceInfo();
    ~TZovInterfaceInfo();
    TZovInterfaceInfo(const TZovInterfaceInfo&) = delete;
    TZovInterfaceInfo& operator=(const TZovInterfaceInfo&) = delete;

    // Reads the configuration, chooses the level and the interface, finds
    // INTFACE.TXT (level ResolutionLevel down to 1) and parses it. Fails with
    // NotInitialized or ErrorInInfoFile; a file that cannot be read is skipped.
    InterfaceInfoResult LoadInfo();

    // Parses one description file or text into the list (appending). Fails with
    // ErrorInInfoFile; the records read before the error stay in the list.
    // LoadFile fails with CannotOpen when the file cannot be opened.
    InterfaceInfoResult LoadFile(const QString& path);
    InterfaceInfoResult Parse(QIODevice& device);
    InterfaceInfoResult ParseText(const QByteArray& text);

    void ClearInfo();
    // Forgets the list entirely (LoadInfo then fails with NotInitialized).
    void DropList();
    void CreateList();
    bool HasList() const { return m_hasList; }

    bool Loaded() const { return m_loaded; }
    void SetLoaded(bool loaded) { m_loaded = loaded; }
    const std::vector<TParamInfoRecord>& Records() const { return m_records; }

    // Value of the first record whose composite key equals `key` (any case);
    // empty when not loaded or not found.
    QString GetValue(const QString& key) const;

    int ResolutionLevel() const { return m_resolutionLevel; }
    QString InterfaceDir() const { return m_interfaceDir; }   // e.g. "Intfaces/"
    QString InterfaceName() const { return m_interfaceName; } // e.g. "DEFAULT/"
    const QList<TIntInfoRecord>& InterfaceList() const { return m_interfaceList; }
    // ProgramDir + InterfaceDir + `interfaceName` + folder of `level`.
    QString InterfaceFolder(int level, const QString& interfaceName) const;
    // The file that was parsed by LoadInfo (empty when none was found).
    QString InfoFilePath() const { return m_infoFile; }

    // Computes ResolutionLevel, InterfaceDir, InterfaceName and the list from
    // the configuration object and the screen size (part of LoadInfo).
    void ReadSettings();

private:
    std::vector<TParamInfoRecord> m_records;
    QList<TIntInfoRecord> m_interfaceList;
    QString m_interfaceDir;
    QString m_interfaceName;
    QString m_infoFile;
    int m_resolutionLevel = 1;
    bool m_loaded = false;
    bool m_hasList = true;
};

// The one reader of the process; null before InitInterfaceInfo or
// AcquireInterfaceInfo first ran. Lives until the process ends.
TZovInterfaceInfo* InterfaceInfo();
// Creates the reader on first use; later uses clear its list.
TZovInterfaceInfo& AcquireInterfaceInfo();

// Gets the reader (creating or clearing it) and loads the description. Returns
// the text of the warning box when LoadInfo fails (empty when all went well); a
// file input/output error is ignored.
QString InitInterfaceInfo();

// Lookups on the process's reader: empty / NoInterfaceInteger when it does not
// exist, is not loaded, or the key is absent (or no integer).
QString GetInterfaceValue(const QString& key);
int GetInterfaceInteger(const QString& key);

// ---------------------------------------------------------------- applying values

// Kinds of components a record can be applied to.
enum class ComponentKind {
    Window,
    GraphicButton,
    GraphicSlider,
    Panel,
    Image,
    Label,
    Edit,
    DateEdit,
    CaptionBar,
    ListBox,
    CheckListBox,
    ComboBox,
    ScrollBox,
    ProgressBar,
    TreeView,
    HTMLViewer,
    SoundHint,    // not a visual control
    OtherControl, // any other visual control (TButton, TMemo, TCheckBox, ...)
    NonVisual,    // any other non-visual component
};

// One property change that a record causes.
struct ParamEffect {
    enum Property {
        Tag,
        Left,
        Top,
        Width,
        Height,
        WindowLeft, // n relative to the main window's left: left := n + main left
        WindowTop,  // n relative to the main window's top
        Visible,    // boolValue
        Reversed,   // boolValue
        FontName,   // text
        Color,      // intValue, 0x00BBGGRR
        FontColor,
        FontSize,
        ResLeft,
        ResTop,
        ResWidth,
        ResHeight,
        ActiveAlpha, // limited to 0..255
        BeginOffset,
        EndOffset,
        SlideBtnLeft,
        SlideBtnTop,
        ResImageLeft,
        ResImageTop,
        HintBgColor,
        HintTextColor,
        DefaultFontName, // HTML viewer
        DefaultFontColor,
        DefaultFontSize,
    };
    Property property = Tag;
    int intValue = 0;
    bool boolValue = false;
    QString text;
    bool operator==(const ParamEffect&) const = default;
};

// The changes ApplyParameter makes for a parameter (upper case) and value on a
// component of the given kind, in the order they are applied. Parameters that
// change nothing give an empty list.
std::vector<ParamEffect> ConvertParameter(ComponentKind kind, const QString& parameter, const QString& value);

} // namespace lino
