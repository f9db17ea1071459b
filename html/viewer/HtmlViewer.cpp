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

#include <memory>

namespace lino {

namespace {

// Pages and pictures beyond this size are not read (a page of the program is a few kilobytes).
constexpr qint64 MaxResourceBytes = 64 * 1024 * 1024;

QString Slashes(QString path) {
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString WithTrailingSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

bool IsWebOrMail(const QString& scheme) {
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

bool IsHtmlSuffix(const QString& suffix) {
    static const QStringList html = {QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("shtml"),
                                     QStringLiteral("xhtml"), QString()};
    return html.contains(suffix.toLower());
}

// Page text decoded: a byte-order mark or a declared charset wins; otherwise UTF-8 when the
// bytes are valid UTF-8, else Windows-1252 (the encoding of older pages).
QString DecodePage(const QByteArray& bytes) {
    if (auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder.decode(bytes);
    }
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString head = QString::fromLatin1(bytes.left(2048));
    const QRegularExpressionMatch m = charset.match(head);
    if (m.hasMatch()) {
        QStringDecoder declared(m.captured(1).toLatin1().constData());
        if (declared.isValid()) {
            QString text = declared.decode(bytes);
            if (!declared.hasError())
                return text;
        }
    }
    return DecodeUtf8OrWindows1252(bytes);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// THtmlView

THtmlView::THtmlView(THtmlViewer* owner) : QTextBrowser(owner), m_owner(owner) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // The link text as written: under the mouse for a click, the focused anchor for Enter.
        QString raw = m_pendingLink;
        if (raw.isEmpty())
            raw = textCursor().charFormat().anchorHref();
        if (raw.isEmpty())
            raw = url.toString();
        m_pendingLink.clear();
        m_owner->OnAnchorClicked(raw);
    });
}

void THtmlView::mouseReleaseEvent(QMouseEvent* event) {
    m_pendingLink = anchorAt(event->position().toPoint());
    QTextBrowser::mouseReleaseEvent(event);
    m_pendingLink.clear();
}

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
        return bytes;
    case QTextDocument::StyleSheetResource:
    case QTextDocument::HtmlResource:
    case QTextDocument::MarkdownResource:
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
    setFocusProxy(m_view);
    m_opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    ApplyAppearance();
}

THtmlViewer::~THtmlViewer() = default;

QTextBrowser* THtmlViewer::Browser() const {
    return m_view;
}

void THtmlViewer::SetExternalOpener(ExternalOpener opener) {
    m_opener = std::move(opener);
}

// ---- appearance

void THtmlViewer::ApplyAppearance() {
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
    m_view->document()->setDefaultFont(font);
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

void THtmlViewer::SetPrintMargins(qreal left, qreal top, qreal right, qreal bottom) {
    m_margins[0] = qMax<qreal>(0, left);
    m_margins[1] = qMax<qreal>(0, top);
    m_margins[2] = qMax<qreal>(0, right);
    m_margins[3] = qMax<qreal>(0, bottom);
}

// Links already followed take the visited colour, unless the page gave them a colour of its own.
void THtmlViewer::ApplyLinkColours() {
    if (m_visited.isEmpty() || m_visitedColor == m_linkColor)
        return;
    QTextDocument* doc = m_view->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() || format.anchorHref().isEmpty() ||
                format.foreground().color() != m_linkColor)
                continue;
            const QString href = format.anchorHref().trimmed();
            const QUrl url(href);
            QString key;
            if (IsWebOrMail(url.scheme().toLower())) {
                key = url.toString();
            } else {
                Target target;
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
    const QString f = Slashes(folder.trimmed());
    m_base = f.isEmpty() ? QString() : WithTrailingSlash(QDir::cleanPath(QDir(f).absolutePath()));
}

void THtmlViewer::SetServerRoot(const QString& folder) {
    const QString f = Slashes(folder.trimmed());
    m_serverRoot = f.isEmpty() ? QString() : WithTrailingSlash(QDir::cleanPath(QDir(f).absolutePath()));
}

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
    QString s = Slashes(link.trimmed());
    if (s.isEmpty())
        return false;
    const QUrl url(s);
    const QString scheme = url.scheme().toLower();
    QString path;
    if (scheme == QLatin1String("file")) {
        path = url.toLocalFile();
        target->anchor = url.fragment();
    } else if (!scheme.isEmpty()) {
        return false; // another scheme, or a drive letter ("C:/...") that means nothing here
    } else {
        const int hash = s.indexOf(QLatin1Char('#'));
        if (hash >= 0) {
            target->anchor = s.mid(hash + 1);
            s.truncate(hash);
        }
        const int query = s.indexOf(QLatin1Char('?'));
        if (query >= 0)
            s.truncate(query);
        path = Slashes(QUrl::fromPercentEncoding(s.toUtf8()));
        if (path.isEmpty()) {
            target->file.clear();
            return true;
        }
        if (path.startsWith(QLatin1Char('/'))) {
            if (!m_serverRoot.isEmpty())
                path = m_serverRoot + path.mid(1);
        } else {
            path = DocumentFolder() + path;
        }
    }
    if (path.isEmpty())
        return false;
    target->file = FindFileNoCase(QDir::cleanPath(path));
    return true;
}

QString THtmlViewer::ResolveResource(const QUrl& name) const {
    // Relative names arrive unresolved (the document has no base URL of its own).
    if (name.isLocalFile())
        return FindFileNoCase(QDir::cleanPath(name.toLocalFile()));
    if (!name.scheme().isEmpty())
        return {}; // nothing is fetched from the network
    Target target;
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
    if (file.size() > MaxResourceBytes || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    QString text = DecodePage(bytes);
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("txt"))
        text = QStringLiteral("<pre>") + text.toHtmlEscaped() + QStringLiteral("</pre>");
    *html = text;
    return true;
}

void THtmlViewer::ShowDocument(const QString& html, const QString& file, const QString& anchor, int scrollY) {
    m_currentFile = file;
    m_source = html;
    QTextDocument* doc = m_view->document();
    doc->clear(); // drops the pictures cached for the previous document
    m_view->setHtml(html);
    ApplyLinkColours();
    if (!anchor.isEmpty()) {
        m_view->scrollToAnchor(anchor);
    } else {
        doc->documentLayout(); // lay out before positioning
        m_view->verticalScrollBar()->setValue(scrollY);
    }
    Q_EMIT DocumentLoaded();
}

bool THtmlViewer::LoadFromFile(const QString& fileName) {
    QString path = Slashes(fileName.trimmed());
    QString anchor;
    if (!path.isEmpty() && !QFileInfo(path).isFile()) {
        const int hash = path.lastIndexOf(QLatin1Char('#'));
        if (hash > 0) {
            anchor = path.mid(hash + 1);
            path.truncate(hash);
        }
    }
    if (path.isEmpty())
        return false;
    path = FindFileNoCase(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QString html;
    if (!ReadPage(path, &html))
        return false;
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
        m_history.erase(m_history.begin(), m_history.begin() + qMax(0, m_historyIndex));
        m_historyIndex = -1;
        Q_EMIT HistoryChange();
    }
    ShowDocument(lines.join(QLatin1Char('\n')), QString(), QString(), 0);
    return true;
}

void THtmlViewer::Clear() {
    RememberScroll();
    if (m_historyIndex != -1) {
        m_history.erase(m_history.begin(), m_history.begin() + qMax(0, m_historyIndex));
        m_historyIndex = -1;
        Q_EMIT HistoryChange();
    }
    m_currentFile.clear();
    m_source.clear();
    m_view->clear();
}

// ---- history

QStringList THtmlViewer::History() const {
    QStringList files;
    for (const THtmlHistoryEntry& entry : m_history)
        files << entry.File;
    return files;
}

void THtmlViewer::RememberScroll() {
    if (m_historyIndex >= 0 && m_historyIndex < m_history.size() &&
        m_history[m_historyIndex].File == m_currentFile && !m_currentFile.isEmpty())
        m_history[m_historyIndex].ScrollY = m_view->verticalScrollBar()->value();
}

void THtmlViewer::RecordNavigation(const QString& file, const QString& anchor) {
    if (m_historyMax <= 0)
        return;
    if (m_historyIndex >= 0 && m_historyIndex < m_history.size() && m_history[m_historyIndex].File == file &&
        m_history[m_historyIndex].Anchor == anchor) {
        m_history[m_historyIndex].ScrollY = 0; // the same place again: no new entry
        return;
    }
    if (m_historyIndex > 0)
        m_history.erase(m_history.begin(), m_history.begin() + m_historyIndex);
    m_history.prepend(THtmlHistoryEntry{file, anchor, 0});
    while (m_history.size() > m_historyMax)
        m_history.removeLast();
    m_historyIndex = 0;
    Q_EMIT HistoryChange();
}

void THtmlViewer::SetHistoryMaxCount(int count) {
    m_historyMax = qMax(0, count);
    bool changed = false;
    while (m_history.size() > m_historyMax) {
        m_history.removeLast();
        changed = true;
    }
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
    if (entry.File == m_currentFile && !m_source.isEmpty()) {
        if (entry.ScrollY > 0 || entry.Anchor.isEmpty())
            m_view->verticalScrollBar()->setValue(entry.ScrollY);
        else
            m_view->scrollToAnchor(entry.Anchor);
    } else {
        QString html;
        if (!ReadPage(entry.File, &html))
            return; // the page has gone: stay where we are
        ShowDocument(html, entry.File, entry.ScrollY > 0 ? QString() : entry.Anchor, entry.ScrollY);
    }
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

void THtmlViewer::GoBack() {
    if (CanGoBack())
        SetHistoryIndex(m_historyIndex + 1);
}

void THtmlViewer::GoForward() {
    if (CanGoForward())
        SetHistoryIndex(m_historyIndex - 1);
}

// ---- links

void THtmlViewer::FollowLink(const QString& link) {
    OnAnchorClicked(link);
}

void THtmlViewer::OnAnchorClicked(const QString& rawLink) {
    bool handled = false;
    Q_EMIT HotSpotClick(rawLink, &handled);
    if (handled)
        return;

    const QString link = rawLink.trimmed();
    const QUrl url(link);
    const QString scheme = url.scheme().toLower();
    if (IsWebOrMail(scheme)) {
        if (m_opener)
            m_opener(url);
        if (!m_visited.contains(url.toString()))
            m_visited << url.toString();
        return;
    }

    Target target;
    if (!ResolveLocal(link, &target))
        return; // a scheme the viewer cannot show

    if (target.file.isEmpty() || target.file == m_currentFile) {
        // A place in the document shown.
        if (target.anchor.isEmpty())
            return;
        RememberScroll();
        m_view->scrollToAnchor(target.anchor);
        if (!m_currentFile.isEmpty())
            RecordNavigation(m_currentFile, target.anchor);
        return;
    }

    const QFileInfo info(target.file);
    if (!info.isFile())
        return;
    if (!IsHtmlSuffix(info.suffix()) && info.suffix().toLower() != QLatin1String("txt")) {
        // Pictures, documents and the like open in the program the desktop assigns.
        if (m_opener)
            m_opener(QUrl::fromLocalFile(target.file));
        return;
    }
    QString html;
    if (!ReadPage(target.file, &html))
        return;
    if (!m_visited.contains(target.file))
        m_visited << target.file;
    RememberScroll();
    ShowDocument(html, target.file, target.anchor, 0);
    RecordNavigation(target.file, target.anchor);
}

// ---- printing

namespace {

struct PrintLayout {
    std::unique_ptr<QTextDocument> doc;
    QPointF offset; // top-left of the printed area on the paper, in device pixels
    QSizeF page;    // size of the printed area of one page, in device pixels
};

} // namespace

static bool LayOutForPrinter(const QTextDocument* source, QTextBrowser* owner, QPrinter* printer,
                             const qreal marginsCm[4], bool tableBackgrounds, PrintLayout* out,
                             QString* error) {
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    const qreal dpiX = printer->logicalDpiX();
    const qreal dpiY = printer->logicalDpiY();
    const qreal left = marginsCm[0] / 2.54 * dpiX, top = marginsCm[1] / 2.54 * dpiY;
    const qreal right = marginsCm[2] / 2.54 * dpiX, bottom = marginsCm[3] / 2.54 * dpiY;
    const QSizeF page(paper.width() - left - right, paper.height() - top - bottom);
    if (page.width() < 1 || page.height() < 1) {
        if (error)
            *error = QObject::tr("The print margins leave no room on the page.");
        return false;
    }
    out->doc.reset(source->clone(owner));
    QTextDocument* doc = out->doc.get();
    doc->documentLayout()->setPaintDevice(printer);
    doc->setDocumentMargin(0);
    doc->setPageSize(page);
    if (!tableBackgrounds) {
        QTextCursor cursor(doc);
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
    const bool fullPage = printer->fullPage();
    printer->setFullPage(true); // the margins are measured from the paper's edges
    PrintLayout layout;
    if (!LayOutForPrinter(m_view->document(), m_view, printer, m_margins, m_printTableBackground, &layout,
                          error)) {
        printer->setFullPage(fullPage);
        return false;
    }
    const int pages = layout.doc->pageCount();
    // 0..0 (the printer dialog's "all") and -1..9999 both mean every page.
    const int from = qMax(1, fromPage);
    const int to = fromPage <= 0 && toPage <= 0 ? pages : qMin(pages, toPage);
    if (from > to) {
        if (error)
            *error = tr("The document has no page %1 (it has %2).").arg(from).arg(pages);
        printer->setFullPage(fullPage);
        return false;
    }

    QPainter painter;
    if (!painter.begin(printer)) {
        if (error)
            *error = tr("The printer could not be started.");
        printer->setFullPage(fullPage);
        return false;
    }
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = m_view->palette();
    context.palette.setColor(QPalette::Text, m_fontColor);
    bool ok = true;
    for (int page = from; page <= to && ok; ++page) {
        if (page > from && !printer->newPage()) {
            ok = false;
            break;
        }
        const qreal y = (page - 1) * layout.page.height();
        painter.save();
        painter.translate(layout.offset.x(), layout.offset.y() - y);
        context.clip = QRectF(0, y, layout.page.width(), layout.page.height());
        painter.setClipRect(context.clip);
        layout.doc->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    if (!painter.end())
        ok = false;
    printer->setFullPage(fullPage);
    if (!ok && error)
        *error = tr("Printing failed.");
    return ok;
}

} // namespace lino
