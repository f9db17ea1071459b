#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <functional>

class QPainter;
class QTextDocument;
class QPrinter;
class QVBoxLayout;

namespace lino {

class THtmlView;

// One entry of the viewer's history: a page file and the place shown in it.
struct THtmlHistoryEntry {
    QString File;    // absolute path of the page file
    QString Anchor;  // fragment scrolled to when the page was entered (may be empty)
    int ScrollY = 0; // vertical scroll position when the page was last left
};

// The program's HTML display component: shows local HTML files and HTML text
// handed over as lines, resolves relative references (pictures, style sheets,
// links) against a base folder, keeps a history of visited page files, reports
// clicks on links (hot spots) so that the owner can take them over, and prints
// page ranges.
//
// History: entry 0 is the newest page; `HistoryIndex` is the entry shown, and
// a larger index is further back. HTML text loaded with `LoadStrings` is not a
// history entry: while it is shown the index is -1, so stepping back (index + 1)
// returns to the newest page file.
//
// Every document reaches the screen through one view (`Browser`); a frameset
// layer can later lay several views out inside this widget without changing
// the interface below.
class THtmlViewer : public QWidget {
    Q_OBJECT

public:
    explicit THtmlViewer(QWidget* parent = nullptr);
    ~THtmlViewer() override;

    // Loading. Both return false and leave the view unchanged when the input cannot be read.
    bool LoadFromFile(const QString& fileName);
    bool LoadStrings(const QStringList& lines);
    void Clear();

    // The page file shown (absolute path), empty for text handed over as lines or after Clear.
    QString CurrentFile() const { return m_currentFile; }

    // Folder for relative references of text loaded with LoadStrings (a page file's own
    // references resolve against the page's folder). Stored with a trailing "/".
    QString Base() const { return m_base; }
    void SetBase(const QString& folder);

    // Folder that links beginning with "/" refer to; empty means the file system root.
    QString ServerRoot() const { return m_serverRoot; }
    void SetServerRoot(const QString& folder);

    // History.
    int HistoryMaxCount() const { return m_historyMax; }
    void SetHistoryMaxCount(int count); // 0 keeps no history
    QStringList History() const;        // page files, newest first
    int HistoryCount() const { return int(m_history.size()); }
    int HistoryIndex() const { return m_historyIndex; }
    void SetHistoryIndex(int index); // shows that entry; out-of-range values are ignored
    void ClearHistory();
    // Back also undoes the frames' own steps, newest first, while a frameset is shown.
    bool CanGoBack() const;
    bool CanGoForward() const { return m_historyIndex > 0; }
    void GoBack();
    void GoForward();

    // Frames. A page made of a <frameset> is laid out by the viewer: every <frame> is a
    // viewer of its own (rows and columns sized in pixels, per cent or "*" shares, nested
    // framesets), and a link with a `target` loads its page into the frame of that name
    // ("_top", "_parent" and "_blank" into this viewer). The frames of the page shown,
    // in the document's order; empty for a page without frames.
    QList<THtmlViewer*> Frames() const;
    // The frame of that name (compared without regard to case), or null.
    THtmlViewer* Frame(const QString& name) const;
    // The name this viewer has as a frame (empty for a viewer of its own).
    QString FrameName() const { return m_frameName; }

    // Appearance (applied to the document shown and to every later one).
    QString DefFontName() const { return m_fontName; }
    void SetDefFontName(const QString& family);
    QString DefPreFontName() const { return m_preFontName; }
    void SetDefPreFontName(const QString& family);
    qreal DefFontSize() const { return m_fontSize; }
    void SetDefFontSize(qreal points);
    QColor DefFontColor() const { return m_fontColor; }
    void SetDefFontColor(const QColor& color);
    QColor DefHotSpotColor() const { return m_linkColor; }
    void SetDefHotSpotColor(const QColor& color);
    QColor DefVisitedLinkColor() const { return m_visitedColor; }
    void SetDefVisitedLinkColor(const QColor& color);
    QColor DefBackground() const { return m_background; }
    void SetDefBackground(const QColor& color);
    bool BorderVisible() const { return m_border; }
    void SetBorderVisible(bool on);
    bool TextSelectable() const { return m_selectable; }
    void SetTextSelectable(bool on);

    // Printing. Margins are in centimetres from the paper's edges.
    qreal PrintMarginLeft() const { return m_margins[0]; }
    qreal PrintMarginTop() const { return m_margins[1]; }
    qreal PrintMarginRight() const { return m_margins[2]; }
    qreal PrintMarginBottom() const { return m_margins[3]; }
    void SetPrintMargins(qreal left, qreal top, qreal right, qreal bottom);
    bool PrintTableBackground() const { return m_printTableBackground; }
    void SetPrintTableBackground(bool on) { m_printTableBackground = on; }

    // Number of pages the document shown takes on the printer.
    int PrintPageCount(QPrinter* printer) const;
    // Prints pages fromPage..toPage (counted from 1, clamped to the document, so -1..9999
    // prints every page; so does 0..0) as one job. Returns false with a message in *error when nothing
    // could be printed.
    bool Print(QPrinter* printer, int fromPage, int toPage, QString* error = nullptr) const;
    // The same pages painted with a painter already active on `printer` (so that they join
    // a document begun by the caller), after a new page when `newPageFirst`.
    bool PrintOn(QPainter& painter, QPrinter* printer, int fromPage, int toPage, bool newPageFirst,
                 QString* error = nullptr) const;

    // How web and mail links that no handler took are opened (QDesktopServices::openUrl by
    // default); replaceable so that an embedding program or a test can route them.
    using ExternalOpener = std::function<void(const QUrl&)>;
    void SetExternalOpener(ExternalOpener opener);

    // Follows a link as a click on it would, including the HotSpotClick event.
    void FollowLink(const QString& link);

    // The view that renders the document (for scrolling, finding text and tests).
    QTextBrowser* Browser() const;

    // The HTML text of the document shown, as it was handed to the view.
    QString DocumentSource() const { return m_source; }

Q_SIGNALS:
    // A link was clicked; `link` is its text as written in the page. A handler that deals
    // with the link itself sets *handled to true; otherwise the viewer follows local links
    // and hands web and mail links to the desktop.
    void HotSpotClick(const QString& link, bool* handled);
    // The history list or its index changed.
    void HistoryChange();
    // A document was shown (after LoadFromFile, LoadStrings, a link or a history move).
    void DocumentLoaded();

private:
    friend class THtmlView;

    struct Target {
        QString file;   // absolute path, empty for an anchor in the document shown
        QString anchor; // fragment without "#"
    };

    void ApplyAppearance();
    void ApplyLinkColours();
    static void HonourFontSizes(QTextDocument* doc);
    void ShowDocument(const QString& html, const QString& file, const QString& anchor, int scrollY);
    bool ReadPage(const QString& fileName, QString* html) const;
    QString DocumentFolder() const;
    bool ResolveLocal(const QString& link, Target* target) const;
    QString ResolveResource(const QUrl& name) const;
    void RecordNavigation(const QString& file, const QString& anchor);
    void RememberScroll();
    void OnAnchorClicked(const QString& rawLink);
    // Follows a local link (resolved) inside this viewer.
    void NavigateLocal(const Target& target);
    // Frames.
    void ReadLinkTargets(const QString& html);
    bool ShowFrameset(const QString& html);
    void DropFrames();
    void OnFrameLink(THtmlViewer* frame, const QString& link, bool* handled);

    THtmlView* m_view = nullptr;
    QVBoxLayout* m_layout = nullptr;

    QString m_currentFile;
    QString m_source;
    QString m_base;
    QString m_serverRoot;

    QList<THtmlHistoryEntry> m_history;
    int m_historyIndex = -1;
    int m_historyMax = 50;
    QStringList m_visited; // absolute file paths (or URLs) of links followed

    QString m_fontName = QStringLiteral("Arial");
    QString m_preFontName = QStringLiteral("Courier New");
    qreal m_fontSize = 12;
    QColor m_fontColor = Qt::black;
    QColor m_linkColor = Qt::blue;
    QColor m_visitedColor = Qt::magenta;
    QColor m_background = Qt::white;
    bool m_border = false;
    bool m_selectable = true;
    qreal m_margins[4] = {2.0, 2.0, 2.0, 2.0};
    bool m_printTableBackground = true;

    ExternalOpener m_opener;

    // Frames of the page shown (while it is a frameset), and the frame steps back undoes.
    QWidget* m_frameRoot = nullptr;
    QList<THtmlViewer*> m_frames;
    QList<QPointer<THtmlViewer>> m_frameSteps;
    QString m_frameName;
    // The targets of the links of the document shown (href as written -> target), and
    // the <base target> of the document.
    QHash<QString, QString> m_linkTargets;
    QString m_baseTarget;
};

// The rendering view inside THtmlViewer: resolves resources through its owner and
// reports link clicks with the link text exactly as written.
class THtmlView : public QTextBrowser {
    Q_OBJECT

public:
    explicit THtmlView(THtmlViewer* owner);

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    THtmlViewer* m_owner;
    QString m_pendingLink;
};

} // namespace lino
