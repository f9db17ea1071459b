/*
 * Shows HTML and plain-text pages from local files inside a Qt text browser and handles link
 * following, history, framesets and printing for them. THtmlView is the browser widget: it reports
 * each link click to its THtmlViewer and asks it to resolve pictures and style sheets. The viewer
 * reads and decodes a page, then either builds a grid of child viewers for a frameset or puts the
 * HTML in the view, fixes font sizes and visited-link colours, and records the step in a
 * newest-first history. Each child viewer copies the parent's settings, and its clicks go to the
 * parent first, which picks the frame the link opens in. Printing lays out a copy of the shown
 * document on the printer's pages, so the screen layout is left unchanged.
 */
#include "html/viewer/HtmlViewer.h"

#include "base/config/Config.h"
#include "base/config/TextRules.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace lino {

namespace {

// Pages and pictures beyond this size are not read (a page of the program is a few kilobytes).
constexpr qint64 MaxResourceBytes = 64 * 1024 * 1024;

// Backslashes become forward slashes so Windows-style links resolve the same way as URL paths; for
// example "img\a.png" becomes "img/a.png".
QString Slashes(QString path) {
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// An empty folder stays empty, so callers can keep using an empty string to mean "no folder".
QString WithTrailingSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

bool IsWebOrMail(const QString& scheme) {
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

// The empty entry makes a file with no suffix count as HTML, so a link to "README" is shown in the
// viewer rather than handed to the opener.
bool IsHtmlSuffix(const QString& suffix) {
    static const QStringList html = {QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("shtml"),
                                     QStringLiteral("xhtml"), QString()};
    return html.contains(suffix.toLower());
}

// Page text decoded: a byte-order mark or a declared charset wins; otherwise UTF-8 when the
// bytes are valid UTF-8, else Windows-1252 (the encoding of older pages).
QString DecodePage(const QByteArray& bytes) {
    // A byte-order mark is checked first because it says for certain how the bytes were written.
    if (auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder.decode(bytes);
    }
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Only the first 2048 bytes are searched, read as Latin-1 so that any byte can be matched; a
    // declaration placed after that is not seen.
    const QString head = QString::fromLatin1(bytes.left(2048));
    const QRegularExpressionMatch m = charset.match(head);
    if (m.hasMatch()) {
        // An unknown charset name makes an invalid decoder, and a declared charset that fails to
        // decode the bytes is also given up; in both cases the fallback below is used.
        QStringDecoder declared(m.captured(1).toLatin1().constData());
        if (declared.isValid()) {
            QString text = declared.decode(bytes);
            if (!declared.hasError())
                return text;
        }
    }
    // Reached when there is no mark, no usable declaration, or the declared decoding failed.
    return DecodeUtf8OrWindows1252(bytes);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// THtmlView

THtmlView::THtmlView(THtmlViewer* owner) : QTextBrowser(owner), m_owner(owner) {
    // Links are never followed by the browser itself: every click goes through the anchorClicked
    // handler to the viewer, which resolves, records history and picks a frame.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // The URL the browser passes has already been resolved and normalised, so the href as written
    // is looked up first; the target map built by ReadLinkTargets uses that raw text as its key.
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // The link text as written: under the mouse for a click, the focused anchor for Enter.
        QString raw = m_pendingLink;
        if (raw.isEmpty())
            raw = textCursor().charFormat().anchorHref();
        if (raw.isEmpty())
            raw = url.toString();
        // Cleared so that a later keyboard activation is not given the link from an earlier mouse
        // click.
        m_pendingLink.clear();
        m_owner->OnAnchorClicked(raw);
    });
}

void THtmlView::mouseReleaseEvent(QMouseEvent* event) {
    // Set before the base class runs because the base class emits anchorClicked while handling the
    // release, and the handler reads this value.
    m_pendingLink = anchorAt(event->position().toPoint());
    QTextBrowser::mouseReleaseEvent(event);
    m_pendingLink.clear();
}

// Called by the document for pictures, style sheets and linked pages. An empty QVariant means the
// resource is missing, which happens for names that cannot be resolved, folders, files over
// MaxResourceBytes and files that cannot be opened.
QVariant THtmlView::loadResource(int type, const QUrl& name) {
    const QString path = m_owner->ResolveResource(name);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!QFileInfo(path).isFile() || file.size() > MaxResourceBytes || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    switch (type) {
    case QTextDocument::ImageResource:
        // Picture bytes go back raw, for the document to decode by format.
        return bytes;
    case QTextDocument::StyleSheetResource:
    case QTextDocument::HtmlResource:
    case QTextDocument::MarkdownResource:
        // Text resources are decoded the same way as pages, so a linked style sheet with a charset
        // declaration or a byte-order mark reads correctly.
        return DecodePage(bytes);
    default:
        return bytes;
    }
}

// ---------------------------------------------------------------------------------------------
// THtmlViewer

THtmlViewer::THtmlViewer(QWidget* parent) : QWidget(parent) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_view = new THtmlView(this);
    m_layout->addWidget(m_view);
    // Focus given to the viewer goes straight to the browser, so keyboard scrolling and link
    // tabbing work.
    setFocusProxy(m_view);
    // By default web, mail and non-page links go to the desktop's registered handler;
    // SetExternalOpener can replace this, for example to block or log them.
    m_opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    ApplyAppearance();
}

THtmlViewer::~THtmlViewer() {
    // The view goes first, while this viewer is whole: a view that loses the focus when
    // the widgets are taken down lays its text out again and asks this viewer for its
    // pictures, which it must not do of a viewer already half destroyed.
    delete m_view;
    m_view = nullptr;
}

QTextBrowser* THtmlViewer::Browser() const {
    return m_view;
}

void THtmlViewer::SetExternalOpener(ExternalOpener opener) {
    m_opener = std::move(opener);
}

// ---- appearance

void THtmlViewer::ApplyAppearance() {
    // All three colour groups are set so the colours stay the same when the window loses focus or
    // the view is disabled.
    QPalette pal = m_view->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, m_background);
        pal.setColor(group, QPalette::Window, m_background);
        pal.setColor(group, QPalette::Text, m_fontColor);
        pal.setColor(group, QPalette::Link, m_linkColor);
        pal.setColor(group, QPalette::LinkVisited, m_visitedColor);
    }
    m_view->setPalette(pal);

    QFont font(m_fontName);
    font.setPointSizeF(m_fontSize);
    m_view->setFont(font);
    // The document's default font is set as well as the widget font, because the document's own
    // default is what the HTML parser applies to text without a font.
    m_view->document()->setDefaultFont(font);
    // The link colour is also put in the default style sheet; ApplyLinkColours recognises unstyled
    // links by this exact colour, so the two must stay the same.
    m_view->document()->setDefaultStyleSheet(
        QStringLiteral("a[href] { color: %1; }\n"
                       "pre, code, tt, kbd, samp { font-family: \"%2\"; }\n")
            .arg(m_linkColor.name(), m_preFontName));

    m_view->setFrameShape(m_border ? QFrame::StyledPanel : QFrame::NoFrame);
    m_view->setTextInteractionFlags(m_selectable
                                        ? Qt::TextBrowserInteraction
                                        : Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);

    // Fonts and link colours are applied while a document is parsed: show it afresh.
    if (!m_source.isEmpty())
        ShowDocument(m_source, m_currentFile, QString(), m_view->verticalScrollBar()->value());
}

void THtmlViewer::SetDefFontName(const QString& family) {
    m_fontName = family;
    ApplyAppearance();
}

void THtmlViewer::SetDefPreFontName(const QString& family) {
    m_preFontName = family;
    ApplyAppearance();
}

// Zero or negative sizes are ignored, and the current size is kept.
void THtmlViewer::SetDefFontSize(qreal points) {
    if (points > 0) {
        m_fontSize = points;
        ApplyAppearance();
    }
}

void THtmlViewer::SetDefFontColor(const QColor& color) {
    m_fontColor = color;
    ApplyAppearance();
}

void THtmlViewer::SetDefHotSpotColor(const QColor& color) {
    m_linkColor = color;
    ApplyAppearance();
}

void THtmlViewer::SetDefVisitedLinkColor(const QColor& color) {
    m_visitedColor = color;
    ApplyAppearance();
}

void THtmlViewer::SetDefBackground(const QColor& color) {
    m_background = color;
    ApplyAppearance();
}

// Unlike the font and colour setters, this and SetTextSelectable do not show the document again,
// because the frame shape and interaction flags take effect without parsing the page again.
void THtmlViewer::SetBorderVisible(bool on) {
    m_border = on;
    m_view->setFrameShape(m_border ? QFrame::StyledPanel : QFrame::NoFrame);
}

void THtmlViewer::SetTextSelectable(bool on) {
    m_selectable = on;
    m_view->setTextInteractionFlags(m_selectable
                                        ? Qt::TextBrowserInteraction
                                        : Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
}

// The margins are in centimetres, in the order left, top, right, bottom, which is the order
// LayOutForPrinter reads them; negative values become 0.
void THtmlViewer::SetPrintMargins(qreal left, qreal top, qreal right, qreal bottom) {
    m_margins[0] = qMax<qreal>(0, left);
    m_margins[1] = qMax<qreal>(0, top);
    m_margins[2] = qMax<qreal>(0, right);
    m_margins[3] = qMax<qreal>(0, bottom);
}

// Headings carry a size step of their own besides a size the page's style sheet gives
// them, and the step would win: text with a size of its own keeps that size, as in a browser.
void THtmlViewer::HonourFontSizes(QTextDocument* doc) {
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Only fragments that have both a size step and an explicit point or pixel size are
            // changed; a plain heading with only the step keeps its heading size.
            if (!format.hasProperty(QTextFormat::FontSizeAdjustment) ||
                !(format.hasProperty(QTextFormat::FontPointSize) ||
                  format.hasProperty(QTextFormat::FontPixelSize)))
                continue;
            QTextCursor cursor(doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            // The fragment's full format is copied and only the size step is removed, so the bold,
            // colour and anchor of the text are kept.
            QTextCharFormat plain = format;
            plain.clearProperty(QTextFormat::FontSizeAdjustment);
            cursor.setCharFormat(plain);
        }
    }
}

// Links already followed take the visited colour, unless the page gave them a colour of its own.
void THtmlViewer::ApplyLinkColours() {
    // Nothing to do when no link has been followed yet, or when visited links would get the same
    // colour anyway.
    if (m_visited.isEmpty() || m_visitedColor == m_linkColor)
        return;
    QTextDocument* doc = m_view->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // A link whose foreground is not exactly the default link colour has been styled by
            // the page and keeps that colour.
            if (!format.isAnchor() || format.anchorHref().isEmpty() ||
                format.foreground().color() != m_linkColor)
                continue;
            const QString href = format.anchorHref().trimmed();
            const QUrl url(href);
            QString key;
            // The keys are built the same way OnAnchorClicked and NavigateLocal add them to
            // m_visited: the URL text for web and mail links, and the resolved absolute file path
            // for local ones.
            if (IsWebOrMail(url.scheme().toLower())) {
                key = url.toString();
            } else {
                Target target;
                // An anchor inside the shown document resolves to an empty file and so is never
                // marked as visited.
                if (ResolveLocal(href, &target) && !target.file.isEmpty())
                    key = target.file;
            }
            if (key.isEmpty() || !m_visited.contains(key))
                continue;
            QTextCursor cursor(doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            QTextCharFormat visited;
            visited.setForeground(m_visitedColor);
            cursor.mergeCharFormat(visited);
        }
    }
}

// ---- folders and resolution

void THtmlViewer::SetBase(const QString& folder) {
    // For example, with the working folder /home/u, the input " docs\help " becomes
    // "/home/u/docs/help/"; an empty or blank input clears the base.
    const QString f = Slashes(folder.trimmed());
    m_base = f.isEmpty() ? QString() : WithTrailingSlash(QDir::cleanPath(QDir(f).absolutePath()));
}

void THtmlViewer::SetServerRoot(const QString& folder) {
    const QString f = Slashes(folder.trimmed());
    m_serverRoot = f.isEmpty() ? QString() : WithTrailingSlash(QDir::cleanPath(QDir(f).absolutePath()));
}

// Relative links are resolved against the shown file's folder first, then the base set by SetBase,
// then the process's working folder. Text given by LoadStrings has no file, so it uses the base.
QString THtmlViewer::DocumentFolder() const {
    if (!m_currentFile.isEmpty())
        return WithTrailingSlash(QFileInfo(m_currentFile).absolutePath());
    if (!m_base.isEmpty())
        return m_base;
    return WithTrailingSlash(QDir::currentPath());
}

// A link or reference to a local file: the absolute path of the file (empty for an anchor in
// the document shown) and the fragment. False for other schemes and for Windows drive paths.
bool THtmlViewer::ResolveLocal(const QString& link, Target* target) const {
    // A worked example, with /h/p/index.html shown: "../img/a%20b.png?x=1#top" gives the anchor
    // "top", drops the query, decodes to "../img/a b.png" and resolves to /h/img/a b.png.
    QString s = Slashes(link.trimmed());
    if (s.isEmpty())
        return false;
    const QUrl url(s);
    const QString scheme = url.scheme().toLower();
    QString path;
    // A file URL already holds an absolute path, so it skips the query and relative-path handling
    // below.
    if (scheme == QLatin1String("file")) {
        path = url.toLocalFile();
        target->anchor = url.fragment();
    } else if (!scheme.isEmpty()) {
        return false; // another scheme, or a drive letter ("C:/...") that means nothing here
    } else {
        // The fragment is taken off before the query, so that in "page.html?x#y" the "?x" is still
        // found and dropped.
        const int hash = s.indexOf(QLatin1Char('#'));
        if (hash >= 0) {
            target->anchor = s.mid(hash + 1);
            s.truncate(hash);
        }
        const int query = s.indexOf(QLatin1Char('?'));
        if (query >= 0)
            s.truncate(query);
        path = Slashes(QUrl::fromPercentEncoding(s.toUtf8()));
        // A link that is only "#name" lands here: true with an empty file means "scroll within the
        // document shown".
        if (path.isEmpty()) {
            target->file.clear();
            return true;
        }
        // A root-relative link such as "/doc/x.html" is placed under the server root when one is
        // set, giving "<root>doc/x.html"; otherwise it is kept as an absolute file-system path.
        if (path.startsWith(QLatin1Char('/'))) {
            if (!m_serverRoot.isEmpty())
                path = m_serverRoot + path.mid(1);
        } else {
            path = DocumentFolder() + path;
        }
    }
    if (path.isEmpty())
        return false;
    // cleanPath removes the "." and ".." parts before the file is looked up.
    target->file = FindFileNoCase(QDir::cleanPath(path));
    return true;
}

QString THtmlViewer::ResolveResource(const QUrl& name) const {
    // Relative names arrive unresolved (the document has no base URL of its own).
    if (name.isLocalFile())
        return FindFileNoCase(QDir::cleanPath(name.toLocalFile()));
    // Any scheme other than file, such as http, gives an empty path, so the document gets no
    // resource for it.
    if (!name.scheme().isEmpty())
        return {}; // nothing is fetched from the network
    Target target;
    // The fragment is removed so that a picture named "a.png#x" still reads a.png.
    if (!ResolveLocal(name.toString(QUrl::RemoveFragment), &target))
        return {};
    return target.file;
}

// ---- loading

bool THtmlViewer::ReadPage(const QString& fileName, QString* html) const {
    const QFileInfo info(fileName);
    if (!info.isFile())
        return false;
    QFile file(fileName);
    // The size is checked before opening, so an oversized file is never read into memory.
    if (file.size() > MaxResourceBytes || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // A read that fails partway is treated as a missing page rather than shown cut short.
    if (file.error() != QFileDevice::NoError)
        return false;
    QString text = DecodePage(bytes);
    const QString suffix = info.suffix().toLower();
    // A .txt file is escaped and wrapped in <pre>, so text such as "a<b" appears as written
    // instead of being read as markup.
    if (suffix == QLatin1String("txt"))
        text = QStringLiteral("<pre>") + text.toHtmlEscaped() + QStringLiteral("</pre>");
    *html = text;
    return true;
}

void THtmlViewer::ShowDocument(const QString& html, const QString& file, const QString& anchor, int scrollY) {
    // The file and source are stored first because ReadLinkTargets, ShowFrameset (through
    // DocumentFolder and the recursion check) and ApplyAppearance's later refresh all read them.
    m_currentFile = file;
    m_source = html;
    ReadLinkTargets(html);
    // The frames of the previous page are removed before any new ones are built, which also clears
    // the frame steps used by GoBack.
    DropFrames();
    if (ShowFrameset(html)) {
        // A frameset page shows only its frame grid; the browser is hidden and emptied so it does
        // not also show the page's <noframes> text.
        m_view->hide();
        m_view->clear();
        Q_EMIT DocumentLoaded();
        return;
    }
    m_view->show();
    QTextDocument* doc = m_view->document();
    doc->clear(); // drops the pictures cached for the previous document
    m_view->setHtml(html);
    // Both passes change formats in the parsed document, so they must run after setHtml and before
    // the page is positioned.
    HonourFontSizes(doc);
    ApplyLinkColours();
    if (!anchor.isEmpty()) {
        m_view->scrollToAnchor(anchor);
    } else {
        // Getting the layout makes the document lay itself out, so the scroll bar has its full
        // range before the saved position is set; without this a deep position could be clamped.
        doc->documentLayout(); // lay out before positioning
        m_view->verticalScrollBar()->setValue(scrollY);
    }
    Q_EMIT DocumentLoaded();
}

bool THtmlViewer::LoadFromFile(const QString& fileName) {
    QString path = Slashes(fileName.trimmed());
    QString anchor;
    // The path is split at "#" only when the whole text is not an existing file, so a file whose
    // name holds "#" still loads; with hash > 0, a leading "#" is never treated as an anchor.
    if (!path.isEmpty() && !QFileInfo(path).isFile()) {
        const int hash = path.lastIndexOf(QLatin1Char('#'));
        if (hash > 0) {
            anchor = path.mid(hash + 1);
            path.truncate(hash);
        }
    }
    if (path.isEmpty())
        return false;
    // Relative names are made absolute against the working folder, so history entries and visited
    // keys are all absolute paths.
    path = FindFileNoCase(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QString html;
    if (!ReadPage(path, &html))
        return false;
    // Saves the scroll position of the page being left in its history entry, before ShowDocument
    // replaces it.
    RememberScroll();
    ShowDocument(html, path, anchor, 0);
    RecordNavigation(path, anchor);
    return true;
}

bool THtmlViewer::LoadStrings(const QStringList& lines) {
    RememberScroll();
    // Text handed over is not a history entry: pages after the shown one are dropped, as on
    // any new navigation, and the index moves before the newest entry.
    if (m_historyIndex != -1) {
        // History is kept newest first, so the entries below the index are the pages ahead of the
        // shown one. For example, [C, B, A] at index 1 (B shown) becomes [B, A] at index -1, and
        // GoBack then goes to index 0, which shows B again.
        m_history.erase(m_history.begin(), m_history.begin() + qMax(0, m_historyIndex));
        m_historyIndex = -1;
        Q_EMIT HistoryChange();
    }
    ShowDocument(lines.join(QLatin1Char('\n')), QString(), QString(), 0);
    return true;
}

// Uses the same history trimming as LoadStrings, but it emits no DocumentLoaded.
void THtmlViewer::Clear() {
    RememberScroll();
    if (m_historyIndex != -1) {
        m_history.erase(m_history.begin(), m_history.begin() + qMax(0, m_historyIndex));
        m_historyIndex = -1;
        Q_EMIT HistoryChange();
    }
    m_currentFile.clear();
    m_source.clear();
    DropFrames();
    m_view->show();
    m_view->clear();
}

// ---- history

QStringList THtmlViewer::History() const {
    QStringList files;
    for (const THtmlHistoryEntry& entry : m_history)
        files << entry.File;
    return files;
}

// The position is stored only when the entry at the index is the page actually shown; after
// LoadStrings or Clear the index is -1, so nothing is written.
void THtmlViewer::RememberScroll() {
    if (m_historyIndex >= 0 && m_historyIndex < m_history.size() &&
        m_history[m_historyIndex].File == m_currentFile && !m_currentFile.isEmpty())
        m_history[m_historyIndex].ScrollY = m_view->verticalScrollBar()->value();
}

void THtmlViewer::RecordNavigation(const QString& file, const QString& anchor) {
    // A maximum of 0 turns history off; pages are still shown but not recorded.
    if (m_historyMax <= 0)
        return;
    // The same file and anchor as the current entry resets its scroll to the top instead of adding
    // a duplicate entry.
    if (m_historyIndex >= 0 && m_historyIndex < m_history.size() && m_history[m_historyIndex].File == file &&
        m_history[m_historyIndex].Anchor == anchor) {
        m_history[m_historyIndex].ScrollY = 0; // the same place again: no new entry
        return;
    }
    // The pages ahead of the current one are dropped, as in a browser, before the new page goes in
    // front.
    if (m_historyIndex > 0)
        m_history.erase(m_history.begin(), m_history.begin() + m_historyIndex);
    m_history.prepend(THtmlHistoryEntry{file, anchor, 0});
    // The oldest entries are at the end, so they are removed first; with a maximum of 3, [C, B, A]
    // plus D gives [D, C, B].
    while (m_history.size() > m_historyMax)
        m_history.removeLast();
    m_historyIndex = 0;
    Q_EMIT HistoryChange();
}

void THtmlViewer::SetHistoryMaxCount(int count) {
    // Negative counts become 0, which clears the whole history through the loop below.
    m_historyMax = qMax(0, count);
    bool changed = false;
    while (m_history.size() > m_historyMax) {
        m_history.removeLast();
        changed = true;
    }
    // When the shown entry was trimmed away, the index becomes -1 so it does not point past the
    // end.
    if (m_historyIndex >= m_history.size()) {
        m_historyIndex = -1;
        changed = true;
    }
    if (changed)
        Q_EMIT HistoryChange();
}

void THtmlViewer::SetHistoryIndex(int index) {
    if (index < 0 || index >= m_history.size() || index == m_historyIndex)
        return;
    const THtmlHistoryEntry entry = m_history[index];
    RememberScroll();
    // The page is already shown, so it is only scrolled; a saved scroll position wins over the
    // anchor because it records where the reader last was.
    if (entry.File == m_currentFile && !m_source.isEmpty()) {
        if (entry.ScrollY > 0 || entry.Anchor.isEmpty())
            m_view->verticalScrollBar()->setValue(entry.ScrollY);
        else
            m_view->scrollToAnchor(entry.Anchor);
    } else {
        QString html;
        // When the file can no longer be read, the index and the view stay as they were and no
        // HistoryChange is emitted.
        if (!ReadPage(entry.File, &html))
            return; // the page has gone: stay where we are
        ShowDocument(html, entry.File, entry.ScrollY > 0 ? QString() : entry.Anchor, entry.ScrollY);
    }
    // The index moves only after a successful show, so the history never points at a page that
    // failed to load.
    m_historyIndex = index;
    Q_EMIT HistoryChange();
}

void THtmlViewer::ClearHistory() {
    if (m_history.isEmpty() && m_historyIndex == -1)
        return;
    m_history.clear();
    m_historyIndex = -1;
    Q_EMIT HistoryChange();
}

bool THtmlViewer::CanGoBack() const {
    // A back step that is still possible in any frame counts, as well as an older entry in this
    // viewer's own history.
    for (const QPointer<THtmlViewer>& frame : m_frameSteps)
        if (frame && frame->CanGoBack())
            return true;
    return m_historyIndex + 1 < int(m_history.size());
}

void THtmlViewer::GoBack() {
    // The newest step taken in a frame first.
    while (!m_frameSteps.isEmpty()) {
        // Steps are taken newest first; a frame that has been destroyed (null pointer) or that has
        // no step left is dropped, and the next one is tried.
        const QPointer<THtmlViewer> frame = m_frameSteps.takeLast();
        if (frame && frame->CanGoBack()) {
            frame->GoBack();
            return;
        }
    }
    if (m_historyIndex + 1 < int(m_history.size()))
        SetHistoryIndex(m_historyIndex + 1);
}

void THtmlViewer::GoForward() {
    // The index counts from the newest entry, so going forward means a lower index.
    if (CanGoForward())
        SetHistoryIndex(m_historyIndex - 1);
}

// ---- links

void THtmlViewer::FollowLink(const QString& link) {
    OnAnchorClicked(link);
}

void THtmlViewer::OnAnchorClicked(const QString& rawLink) {
    bool handled = false;
    // The owner can take over any link by setting handled; if it does, the viewer does nothing
    // more.
    Q_EMIT HotSpotClick(rawLink, &handled);
    if (handled)
        return;

    const QString link = rawLink.trimmed();
    const QUrl url(link);
    const QString scheme = url.scheme().toLower();
    if (IsWebOrMail(scheme)) {
        if (m_opener)
            m_opener(url);
        // Web links are added to visited but the page shown is not recoloured; the colour appears
        // the next time a page is shown.
        if (!m_visited.contains(url.toString()))
            m_visited << url.toString();
        return;
    }

    Target target;
    // Links with an unknown scheme or a drive letter end here and are ignored.
    if (!ResolveLocal(link, &target))
        return; // a scheme the viewer cannot show
    NavigateLocal(target);
}

void THtmlViewer::NavigateLocal(const Target& target) {
    // An empty file means a "#name" link; a link naming the shown file itself is treated the same
    // way, so the page is not read again.
    if (target.file.isEmpty() || target.file == m_currentFile) {
        // A place in the document shown.
        if (target.anchor.isEmpty())
            return;
        RememberScroll();
        m_view->scrollToAnchor(target.anchor);
        // Text given by LoadStrings has no file, so scrolling within it leaves no history entry.
        if (!m_currentFile.isEmpty())
            RecordNavigation(m_currentFile, target.anchor);
        return;
    }

    const QFileInfo info(target.file);
    if (!info.isFile())
        return;
    // A .txt file is shown in the viewer as <pre> text; any other suffix that is not HTML goes to
    // the opener, and the viewer is left unchanged.
    if (!IsHtmlSuffix(info.suffix()) && info.suffix().toLower() != QLatin1String("txt")) {
        // Pictures, documents and the like open in the program the desktop assigns.
        if (m_opener)
            m_opener(QUrl::fromLocalFile(target.file));
        return;
    }
    QString html;
    if (!ReadPage(target.file, &html))
        return;
    // Only local pages that are actually shown are marked as visited; files passed to the opener
    // are not.
    if (!m_visited.contains(target.file))
        m_visited << target.file;
    RememberScroll();
    ShowDocument(html, target.file, target.anchor, 0);
    RecordNavigation(target.file, target.anchor);
}

// ---- frames

namespace {

// One <frameset> or <frame> of a page.
struct FrameNode {
    // True for a <frameset>, whose children are laid out by rows and cols; false for a <frame>,
    // which uses name and src.
    bool isSet = false;
    QStringList rows, cols; // size lists of a frameset
    QString name, src;      // of a frame
    QList<FrameNode> children;
};

// Reads attributes in double, single or no quotes; for example name=left src="a.html" gives {name:
// left, src: a.html}. Names are made lower case, a later repeat of an attribute replaces an
// earlier one, and attributes with no "=" are skipped.
QHash<QString, QString> TagAttributes(const QString& text) {
    static const QRegularExpression attribute(
        QStringLiteral("([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"));
    QHash<QString, QString> out;
    for (auto it = attribute.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString value = m.captured(2);
        if (value.isEmpty())
            value = m.captured(3);
        if (value.isEmpty())
            value = m.captured(4);
        out.insert(m.captured(1).toLower(), value.trimmed());
    }
    return out;
}

// The text without comments and without what <noframes> holds.
QString WithoutCommentsAndNoFrames(QString html) {
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression noframes(QStringLiteral("<noframes\\b.*?(</noframes\\s*>|$)"),
                                             QRegularExpression::DotMatchesEverythingOption |
                                                 QRegularExpression::CaseInsensitiveOption);
    // Comments are removed first, so a commented-out <noframes> or frame tag has no effect.
    html.remove(comment);
    // A <noframes> that is never closed removes everything to the end of the text, because "$"
    // without multiline mode means the end of the string.
    html.remove(noframes);
    return html;
}

// The framesets of a page; false when the page has none (or no frame in them).
bool ParseFrameset(const QString& html, FrameNode* root) {
    // "frameset" is listed before "frame" so an opening <frameset> is never read as <frame>
    // followed by "set".
    static const QRegularExpression tag(QStringLiteral("<\\s*(/?)\\s*(frameset|frame)\\b([^>]*)>"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString text = WithoutCommentsAndNoFrames(html);
    // The open framesets, innermost last; a finished inner set is added to the children of the set
    // around it.
    QList<FrameNode> stack;
    bool any = false;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Capture 1 is the "/" of a closing tag.
        const bool closing = !m.captured(1).isEmpty();
        const QString name = m.captured(2).toLower();
        if (name == QLatin1String("frameset")) {
            if (!closing) {
                const QHash<QString, QString> a = TagAttributes(m.captured(3));
                FrameNode set;
                set.isSet = true;
                set.rows = a.value(QStringLiteral("rows")).split(QLatin1Char(','), Qt::SkipEmptyParts);
                set.cols = a.value(QStringLiteral("cols")).split(QLatin1Char(','), Qt::SkipEmptyParts);
                stack.append(set);
            } else if (!stack.isEmpty()) {
                FrameNode done = stack.takeLast();
                // Closing the outermost frameset ends parsing; any later framesets or frames in
                // the page are ignored.
                if (stack.isEmpty()) {
                    *root = done;
                    // A frameset with no frames, however nested, gives false, and the page is then
                    // shown as ordinary HTML.
                    return any;
                }
                stack.last().children.append(done);
            }
        } else if (!closing && !stack.isEmpty()) {
            // Frame tags outside any frameset are ignored, and so are closing </frame> tags.
            const QHash<QString, QString> a = TagAttributes(m.captured(3));
            FrameNode frame;
            frame.name = a.value(QStringLiteral("name"));
            frame.src = a.value(QStringLiteral("src"));
            stack.last().children.append(frame);
            any = true;
        }
    }
    // Framesets left open at the end of the text still count.
    while (stack.size() > 1) {
        // Each set still open is folded into its parent, so the outermost set holds everything
        // that was read.
        FrameNode done = stack.takeLast();
        stack.last().children.append(done);
    }
    if (stack.isEmpty())
        return false;
    *root = stack.first();
    return any;
}

// Lengths of the parts of `total` pixels: "120" pixels, "25%" of the total, "*" or "2*"
// shares of what is left. Lengths that do not add up are fitted to the total.
QList<int> FrameLengths(const QStringList& sizes, int count, int total) {
    // When there are more parts than sizes, the extra parts are treated as "*".
    QList<int> out(count, 0);
    if (count == 0)
        return out;
    QList<double> fixed(count, 0), shares(count, 0);
    double fixedSum = 0, shareSum = 0;
    for (int i = 0; i < count; ++i) {
        const QString size = i < sizes.size() ? sizes[i].trimmed() : QStringLiteral("*");
        if (size.endsWith(QLatin1Char('*'))) {
            bool ok = false;
            const double n = size.chopped(1).trimmed().toDouble(&ok);
            // A share with no number or a bad one counts as 1, so "*" and "1*" are the same.
            shares[i] = ok && n > 0 ? n : 1;
            shareSum += shares[i];
        } else if (size.endsWith(QLatin1Char('%'))) {
            // For example, "25%" of 800 pixels gives 200; a number that cannot be read gives 0.
            fixed[i] = qMax(0.0, size.chopped(1).trimmed().toDouble()) * total / 100.0;
            fixedSum += fixed[i];
        } else {
            fixed[i] = qMax(0.0, size.toDouble());
            fixedSum += fixed[i];
        }
    }
    const double rest = total - fixedSum;
    // Example, with sizes "100,25%,*,2*" and a total of 800: the fixed parts take 100 + 200, the
    // 500 left over is split 1:2 into 166.7 and 333.3, and rounding gives 100, 200, 167, 333.
    if (shareSum > 0 && rest >= 0) {
        for (int i = 0; i < count; ++i)
            if (shares[i] > 0)
                fixed[i] = rest * shares[i] / shareSum;
    } else if (fixedSum > 0) {
        // No shares (or no room for them): the fixed parts are scaled to the total.
        for (int i = 0; i < count; ++i)
            fixed[i] = shares[i] > 0 ? 0 : fixed[i] * total / fixedSum;
    }
    // Whole pixels, the rounding error given to the last part.
    int used = 0;
    for (int i = 0; i < count; ++i) {
        // When there are no shares, or the fixed parts already exceed the total, the scaling above
        // applies: "300,300" in 400 pixels becomes 200 and 200, and any share parts get 0.
        out[i] = qMax(0, int(fixed[i] + 0.5));
        used += out[i];
    }
    // Rounding error goes to the last part, so the parts always add up to the total. With "0,0"
    // nothing can be scaled, and the last part gets the whole total.
    out[count - 1] = qMax(0, out[count - 1] + total - used);
    return out;
}

// A frameset on the screen: lays out its parts by the rows and columns of the set.
class TFrameSetWidget : public QWidget {
public:
    // The rows and cols lists are the raw size lists of the <frameset> tag.
    TFrameSetWidget(QWidget* parent, const QStringList& rows, const QStringList& cols)
        : QWidget(parent), m_rows(rows), m_cols(cols) {}
    void addPart(QWidget* part) { m_parts.append(part); }

protected:
    // The parts are placed only here, so they get their geometry once the set widget is given a
    // size by its layout.
    void resizeEvent(QResizeEvent*) override {
        const int cols = qMax<int>(1, m_cols.size());
        // With no rows list, there are enough rows to hold every part: 3 parts in 2 columns make 2
        // rows.
        const int rows = m_rows.isEmpty() ? (m_parts.size() + cols - 1) / cols : m_rows.size();
        const QList<int> widths = FrameLengths(m_cols, cols, width());
        const QList<int> heights = FrameLengths(m_rows, qMax(1, rows), height());
        int y = 0;
        // Parts fill the grid row by row, left to right; grid cells with no part stay empty.
        for (int r = 0, i = 0; r < heights.size(); ++r) {
            int x = 0;
            for (int c = 0; c < cols; ++c, ++i) {
                if (i < m_parts.size())
                    m_parts[i]->setGeometry(x, y, widths[c], heights[r]);
                x += widths[c];
            }
            y += heights[r];
        }
        // Parts beyond the grid are not shown.
        for (int i = qMax<int>(1, heights.size()) * cols; i < m_parts.size(); ++i)
            m_parts[i]->hide();
    }

private:
    // The size lists as the <frameset> tag gave them, passed to FrameLengths on each resize.
    QStringList m_rows, m_cols;
    // Frames and nested sets in document order; they are children of this widget, which owns them.
    QList<QWidget*> m_parts;
};

} // namespace

// Records the frame target of each link in the raw page text, because the document does not keep
// the HTML target attribute. OnFrameLink looks links up by their trimmed href, which is how
// TagAttributes stores them.
void THtmlViewer::ReadLinkTargets(const QString& html) {
    // The tag name must be followed by whitespace, so "<a>" with no attributes is skipped, and
    // "<abbr ...>" does not match.
    static const QRegularExpression anchor(QStringLiteral("<\\s*(a|base)\\s([^>]*)>"),
                                           QRegularExpression::CaseInsensitiveOption);
    m_linkTargets.clear();
    m_baseTarget.clear();
    for (auto it = anchor.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QHash<QString, QString> a = TagAttributes(m.captured(2));
        const QString target = a.value(QStringLiteral("target"));
        if (target.isEmpty())
            continue;
        // The <base> target is used for any link with no target of its own; if there are several,
        // the last one wins.
        if (m.captured(1).toLower() == QLatin1String("base"))
            m_baseTarget = target;
        else if (a.contains(QStringLiteral("href")))
            m_linkTargets.insert(a.value(QStringLiteral("href")), target);
    }
}

// Called before each new page, so frames and their back steps never outlive the frameset page they
// belong to.
void THtmlViewer::DropFrames() {
    m_frameSteps.clear();
    m_frames.clear();
    if (m_frameRoot) {
        m_frameRoot->hide();
        // The deletion is delayed because a "_top" link in a frame reaches this point from inside
        // that frame's own click signal, and the frame must still exist until that handler
        // returns.
        m_frameRoot->deleteLater();
        m_frameRoot = nullptr;
    }
}

// Returns false for a page with no frames, so the caller shows it as ordinary HTML; otherwise it
// builds the frame grid and leaves the browser for the caller to hide.
bool THtmlViewer::ShowFrameset(const QString& html) {
    FrameNode root;
    if (!ParseFrameset(html, &root))
        return false;
    // The frameset page's folder, taken once, so every frame resolves its src and base against the
    // page that holds it.
    const QString folder = DocumentFolder();
    // A frame whose page this viewer or one around it already shows would repeat the
    // frameset inside itself without end; like a web browser, it stays empty.
    const auto shownAround = [this](const QString& file) {
        // A file that does not exist has an empty canonical path, so the loop does not run and the
        // result is false.
        const QString page = QFileInfo(file).canonicalFilePath();
        // The walk starts at this viewer, whose m_currentFile ShowDocument has already set, so a
        // frameset that names its own page is caught at the first step.
        for (const QWidget* w = this; w && !page.isEmpty(); w = w->parentWidget())
            if (const auto* viewer = qobject_cast<const THtmlViewer*>(w);
                viewer && !viewer->m_currentFile.isEmpty() &&
                QFileInfo(viewer->m_currentFile).canonicalFilePath() == page)
                return true;
        return false;
    };
    // A std::function so the lambda can call itself for nested framesets.
    std::function<QWidget*(const FrameNode&, QWidget*)> build = [&](const FrameNode& node,
                                                                    QWidget* parent) -> QWidget* {
        if (node.isSet) {
            auto* set = new TFrameSetWidget(parent, node.rows, node.cols);
            for (const FrameNode& child : node.children)
                set->addPart(build(child, set));
            return set;
        }
        // Each leaf is a full THtmlViewer, so a frame page can be a frameset in turn, with its own
        // history and printing.
        auto* frame = new THtmlViewer(parent);
        frame->m_frameName = node.name;
        frame->m_opener = m_opener;
        // The settings are copied into the fields before ApplyAppearance runs once, which avoids
        // the repeated work each Set... call would cause.
        frame->m_fontName = m_fontName;
        frame->m_preFontName = m_preFontName;
        frame->m_fontSize = m_fontSize;
        frame->m_fontColor = m_fontColor;
        frame->m_linkColor = m_linkColor;
        frame->m_visitedColor = m_visitedColor;
        frame->m_background = m_background;
        frame->m_selectable = m_selectable;
        frame->m_serverRoot = m_serverRoot;
        // The frameset page's folder becomes the frame's base, which is used until the frame has a
        // file of its own.
        frame->m_base = folder;
        frame->ApplyAppearance();
        // Frames always get a border so the parts of the grid can be told apart.
        frame->SetBorderVisible(true);
        // The frame's clicks come here first; OnFrameLink always sets handled when it returns, so
        // the frame never follows a link itself.
        connect(frame, &THtmlViewer::HotSpotClick, this,
                [this, frame](const QString& link, bool* handled) { OnFrameLink(frame, link, handled); });
        // All leaf frames at every depth go into one list, so Frame(name) can find a target
        // anywhere in the grid.
        m_frames.append(frame);
        if (!node.src.isEmpty()) {
            Target target;
            // The frame is created and kept even when its src is empty, cannot be resolved or
            // would repeat a page around it; such a frame stays blank but can still be the target
            // of a link.
            if (ResolveLocal(node.src, &target) && !target.file.isEmpty() && !shownAround(target.file))
                frame->LoadFromFile(target.anchor.isEmpty() ? target.file
                                                            : target.file + QLatin1Char('#') + target.anchor);
        }
        return frame;
    };
    // The tree is created as a child of this viewer and put in the layout next to the hidden
    // browser.
    m_frameRoot = build(root, this);
    m_layout->addWidget(m_frameRoot);
    m_frameRoot->show();
    return true;
}

// The list holds plain pointers; DropFrames empties it when the next page is shown.
QList<THtmlViewer*> THtmlViewer::Frames() const {
    return m_frames;
}

// Names are matched without regard to case, and the first match wins; an empty name never matches.
THtmlViewer* THtmlViewer::Frame(const QString& name) const {
    for (THtmlViewer* frame : m_frames)
        if (!name.isEmpty() && frame->m_frameName.compare(name, Qt::CaseInsensitive) == 0)
            return frame;
    return nullptr;
}

// Handles a link clicked in one of this viewer's frames: it is first offered to this viewer's
// owner, then opened in the frame the link's target names.
void THtmlViewer::OnFrameLink(THtmlViewer* frame, const QString& link, bool* handled) {
    // The owner of this viewer sees every click in its frames first.
    Q_EMIT HotSpotClick(link, handled);
    if (*handled)
        return;
    *handled = true;
    // Handled is set on every path below, so the frame does not also follow the link itself.
    const QString trimmed = link.trimmed();
    const QUrl url(trimmed);
    if (IsWebOrMail(url.scheme().toLower())) {
        if (m_opener)
            m_opener(url);
        return;
    }
    Target target;
    // The link is resolved against the clicked frame's folder, not against the frameset page's
    // folder.
    if (!frame->ResolveLocal(trimmed, &target))
        return;
    // The target comes from the link itself, or else from the frame page's <base target>.
    const QString name = frame->m_linkTargets.value(trimmed, frame->m_baseTarget).trimmed();
    const QString lower = name.toLower();
    // These names replace the whole frameset: the page is shown in this viewer, and DropFrames
    // removes every frame.
    if (lower == QLatin1String("_top") || lower == QLatin1String("_parent") ||
        lower == QLatin1String("_blank")) {
        NavigateLocal(target);
        return;
    }
    // An empty target or "_self" opens the link in the frame that was clicked.
    THtmlViewer* into = name.isEmpty() || lower == QLatin1String("_self") ? frame : Frame(name);
    if (!into)
        into = frame; // a frame that does not exist: the link opens where it was clicked
    // Used to detect whether NavigateLocal added or changed a history entry in the target frame.
    const int before = into->HistoryCount();
    const int index = into->HistoryIndex();
    into->NavigateLocal(target);
    // A step is recorded only when the frame's history really changed, so GoBack never spends a
    // step on a link that did nothing, such as a file handed to the opener.
    if (into->HistoryCount() != before || into->HistoryIndex() != index)
        m_frameSteps.append(into);
}

// ---- printing

namespace {

struct PrintLayout {
    // A copy of the shown document laid out for the printer; the screen document is never changed.
    std::unique_ptr<QTextDocument> doc;
    QPointF offset; // top-left of the printed area on the paper, in device pixels
    QSizeF page;    // size of the printed area of one page, in device pixels
};

} // namespace

// Fills out with a clone of source paged for the printer; it fails, with a message, when the
// margins leave no room on the paper.
static bool LayOutForPrinter(const QTextDocument* source, QTextBrowser* owner, QPrinter* printer,
                             const qreal marginsCm[4], bool tableBackgrounds, PrintLayout* out,
                             QString* error) {
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    const qreal dpiX = printer->logicalDpiX();
    const qreal dpiY = printer->logicalDpiY();
    // Centimetres are turned into device pixels; for example, 2.54 cm at 300 dpi is 300 pixels.
    const qreal left = marginsCm[0] / 2.54 * dpiX, top = marginsCm[1] / 2.54 * dpiY;
    const qreal right = marginsCm[2] / 2.54 * dpiX, bottom = marginsCm[3] / 2.54 * dpiY;
    const QSizeF page(paper.width() - left - right, paper.height() - top - bottom);
    if (page.width() < 1 || page.height() < 1) {
        if (error)
            *error = QObject::tr("The print margins leave no room on the page.");
        return false;
    }
    // The document is cloned so that the printer layout and the removal of table backgrounds do
    // not touch the document on screen.
    out->doc.reset(source->clone(owner));
    QTextDocument* doc = out->doc.get();
    // Laying out against the printer makes fonts and pictures take their printer sizes.
    doc->documentLayout()->setPaintDevice(printer);
    // The margin is set to 0 because the margins are added as an offset when painting; a document
    // margin would add to them on every page.
    doc->setDocumentMargin(0);
    // The page size is what splits the layout into pages, and it sets pageCount.
    doc->setPageSize(page);
    if (!tableBackgrounds) {
        QTextCursor cursor(doc);
        // The frame tree is walked breadth first, so tables nested inside other tables or frames
        // are reached too.
        const QList<QTextFrame*> frames = doc->rootFrame()->childFrames();
        QList<QTextFrame*> pending = frames;
        while (!pending.isEmpty()) {
            QTextFrame* frame = pending.takeFirst();
            pending += frame->childFrames();
            if (auto* table = qobject_cast<QTextTable*>(frame)) {
                QTextTableFormat format = table->format();
                format.clearBackground();
                table->setFormat(format);
                for (int r = 0; r < table->rows(); ++r) {
                    for (int c = 0; c < table->columns(); ++c) {
                        // A cell spanning several grid positions is met more than once; clearing
                        // its background again changes nothing.
                        QTextTableCell cell = table->cellAt(r, c);
                        QTextCharFormat cellFormat = cell.format();
                        cellFormat.clearBackground();
                        cell.setFormat(cellFormat);
                    }
                }
            }
        }
    }
    out->offset = QPointF(left, top);
    out->page = page;
    return true;
}

// Lays out a copy of the document to count pages; gives 0 when there is no printer or the margins
// leave no room.
int THtmlViewer::PrintPageCount(QPrinter* printer) const {
    if (!printer)
        return 0;
    PrintLayout layout;
    if (!LayOutForPrinter(m_view->document(), m_view, printer, m_margins, m_printTableBackground, &layout,
                          nullptr))
        return 0;
    return layout.doc->pageCount();
}

bool THtmlViewer::Print(QPrinter* printer, int fromPage, int toPage, QString* error) const {
    if (!printer || !printer->isValid()) {
        if (error)
            *error = tr("No printer is available.");
        return false;
    }
    // A range outside the document starts no job at all.
    const int pages = PrintPageCount(printer);
    // For example, with 3 pages, from 5 to 9 gives 5 > 3 and fails here. When pages is 0 the check
    // is skipped, and PrintOn reports the problem after the job has started.
    if (pages > 0 && qMax(1, fromPage) > (fromPage <= 0 && toPage <= 0 ? pages : qMin(pages, toPage))) {
        if (error)
            *error = tr("The document has no page %1 (it has %2).").arg(qMax(1, fromPage)).arg(pages);
        return false;
    }
    // Beginning the painter starts the print job, which is why the range is checked before this
    // point.
    QPainter painter;
    if (!painter.begin(printer)) {
        if (error)
            *error = tr("The printer could not be started.");
        return false;
    }
    // False for newPageFirst, because this is the job's first page and the printer already has a
    // blank page ready.
    const bool ok = PrintOn(painter, printer, fromPage, toPage, false, error);
    // A job that fails while ending is reported as failed, but an earlier, more exact message from
    // PrintOn is kept.
    if (!painter.end()) {
        if (ok && error)
            *error = tr("Printing failed.");
        return false;
    }
    return ok;
}

// Paints a page range on a painter that is already active, so the caller can add this document to
// a job it started; newPageFirst moves to a fresh page before the first one.
bool THtmlViewer::PrintOn(QPainter& painter, QPrinter* printer, int fromPage, int toPage, bool newPageFirst,
                          QString* error) const {
    if (!printer || !printer->isValid() || !painter.isActive()) {
        if (error)
            *error = tr("No printer is available.");
        return false;
    }
    // The margins are measured from the paper's edges: the painter's origin is moved to
    // the paper's corner when the printer paints into its printable area only.
    const QPointF paperOrigin =
        printer->fullPage() ? QPointF() : -printer->pageRect(QPrinter::DevicePixel).topLeft();
    // The layout is made again here rather than reused from PrintPageCount, so the pages match
    // this printer's current settings.
    PrintLayout layout;
    if (!LayOutForPrinter(m_view->document(), m_view, printer, m_margins, m_printTableBackground, &layout,
                          error))
        return false;
    const int pages = layout.doc->pageCount();
    // 0..0 (the printer dialog's "all") and -1..9999 both mean every page.
    const int from = qMax(1, fromPage);
    // A request past the end is cut to the last page: 2..99 on a 5-page document prints pages 2 to
    // 5.
    const int to = fromPage <= 0 && toPage <= 0 ? pages : qMin(pages, toPage);
    if (from > to) {
        if (error)
            *error = tr("The document has no page %1 (it has %2).").arg(from).arg(pages);
        return false;
    }
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = m_view->palette();
    // The text colour is set for the paint context, so printed text without a colour of its own
    // uses the viewer's font colour.
    context.palette.setColor(QPalette::Text, m_fontColor);
    for (int page = from; page <= to; ++page) {
        // Each page after the first, and the first too when newPageFirst is set, starts with
        // newPage; a refusal stops the job with an error.
        if ((page > from || newPageFirst) && !printer->newPage()) {
            if (error)
                *error = tr("Printing failed.");
            return false;
        }
        // The pages are stacked vertically in one layout, so page n begins n-1 page heights down;
        // with pages 1000 pixels high, page 2 starts at 1000.
        const qreal y = (page - 1) * layout.page.height();
        painter.save();
        // Shifting up by y puts the top of the page at the margin offset on the paper.
        painter.translate(paperOrigin.x() + layout.offset.x(), paperOrigin.y() + layout.offset.y() - y);
        context.clip = QRectF(0, y, layout.page.width(), layout.page.height());
        painter.setClipRect(context.clip);
        // The clip limits drawing to this page's band of the layout, so parts of the next page do
        // not spill into the bottom margin.
        layout.doc->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    return true;
}

} // namespace lino
