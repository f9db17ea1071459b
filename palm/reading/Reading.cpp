/*
 * Judges a hand's stored geometry by 47 fixed rules and manages the reading built from the result
 * pages those rules select. ComputeReadingSigns compares line ends, finger bases and lengths, and
 * mount ellipses or rectangles, mirroring left-right comparisons by the thumb side. ReadingState
 * keeps the previous signs; refresh recomputes them and, on a change, selects the pages (one per
 * holding sign, via the topic keys "R<n>") and shows the first one. Pages are read as lines and
 * inserted into the frame page "index.htm", which loadTemplate or setTemplate must supply first.
 * previous and next then move through the pages and keep the button visibility in step.
 */
#include "Reading.h"

#include "base/config/Config.h"
#include "base/config/Numeric.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextDocument>

#include <cstdlib>

namespace lino {

namespace {

enum Line { Life, Head, Heart, Sun, Mercury, Destiny, Belt, Difficulties, Voluptuousness };
enum Mount { MMercury, MSun, MSaturn, MJupiter, MMars, MLuna, MVenus };
enum Finger { IndexTip, MiddleTip, RingTip, LittleTip, IndexBase, MiddleBase, RingBase, LittleBase };

using Edges = PalmRect;

bool inEllipse(const Edges& m, QPoint p) {
    return PointInMountEllipse(m, p.x(), p.y());
}
bool inRect(const Edges& m, QPoint p) {
    return PointInMountRect(m, p.x(), p.y());
}

} // namespace

// GeometryOf takes the stored part of the model, so both overloads judge the same data.
SignSet ComputeReadingSigns(const PalmModel& model) {
    return ComputeReadingSigns(GeometryOf(model), model.ThumbOnLeft);
}

// tl reverses the direction of every horizontal comparison for the other hand. Included flags are
// indexed by line minus 3 because the optional lines start at Sun, which is 3 in Line.
SignSet ComputeReadingSigns(const WorkGeometry& g, bool tl) {
    SignSet r{};
    const auto& life = g.lines[Life];
    const auto& head = g.lines[Head];
    const auto& heart = g.lines[Heart];
    const auto& sun = g.lines[Sun];
    const auto& mercury = g.lines[Mercury];
    const auto& destiny = g.lines[Destiny];
    const auto& volupt = g.lines[Voluptuousness];
    const Edges& luna = g.mounts[MLuna];
    const Edges& venus = g.mounts[MVenus];
    const Edges& saturn = g.mounts[MSaturn];
    const Edges& jupiter = g.mounts[MJupiter];
    const Edges& mars = g.mounts[MMars];
    const Edges& sunMount = g.mounts[MSun];
    const Edges& mercuryMount = g.mounts[MMercury];
    const QPoint indexBase = g.fingers[IndexBase];
    const QPoint middleBase = g.fingers[MiddleBase];
    const QPoint ringBase = g.fingers[RingBase];
    const QPoint littleBase = g.fingers[LittleBase];
    const bool sunIn = g.included[Sun - 3];
    const bool mercuryIn = g.included[Mercury - 3];
    const bool destinyIn = g.included[Destiny - 3];
    const bool beltIn = g.included[Belt - 3];
    const bool difficultiesIn = g.included[Difficulties - 3];
    const bool voluptIn = g.included[Voluptuousness - 3];

    const int lIndex = Dist(g.fingers[IndexTip], indexBase);
    const int lMiddle = Dist(g.fingers[MiddleTip], middleBase);
    const int lRing = Dist(g.fingers[RingTip], ringBase);
    const int lLittle = Dist(g.fingers[LittleTip], littleBase);
    // Integer lengths serve the pixel-difference rules; their Real copies serve the ratio rules 36
    // to 41.
    const Real index = lIndex, middle = lMiddle, ring = lRing, little = lLittle;

    // A vertical gap of exactly 10 gives neither r[0] nor r[1].
    const int lifeHead = std::abs(life[0].y() - head[0].y());
    r[0] = lifeHead > 10;
    r[1] = lifeHead < 10;
    r[2] = tl ? life[3].x() < life[2].x() : life[3].x() > life[2].x();
    r[3] = tl ? life[3].x() > life[2].x() && life[3].x() > luna.Left
              : life[3].x() < life[2].x() && life[3].x() < luna.Right;
    r[4] = tl ? head[0].x() < indexBase.x() && ringBase.x() < head[3].x() && head[3].x() < littleBase.x()
              : head[0].x() > indexBase.x() && littleBase.x() < head[3].x() && head[3].x() < ringBase.x();
    r[5] = tl ? head[3].x() < middleBase.x() : head[3].x() > middleBase.x();
    r[6] = inEllipse(luna, head[3]);
    r[7] = tl ? heart[3].x() < saturn.Left : heart[3].x() > saturn.Right;
    r[8] = inEllipse(jupiter, heart[3]) && (tl ? heart[3].x() > heart[2].x() : heart[3].x() < heart[2].x());
    // Holds when the heart line ends within 10 pixels of the middle finger base, or beyond it
    // toward the thumb-side reading of tl.
    r[9] = std::abs(heart[3].x() - middleBase.x()) < 10 ||
           (tl ? heart[3].x() > middleBase.x() : heart[3].x() < middleBase.x());
    r[10] = destinyIn && destiny[3].y() > luna.Bottom && inEllipse(saturn, destiny[0]);
    r[11] = destinyIn && inEllipse(luna, destiny[3]);
    r[12] = destinyIn && inEllipse(venus, destiny[3]);
    r[13] = destinyIn && inEllipse(jupiter, destiny[0]);
    r[14] = destinyIn && inEllipse(sunMount, destiny[0]);
    r[15] = sunIn && sun[3].y() > luna.Bottom && inEllipse(sunMount, sun[0]);
    r[16] = sunIn && inEllipse(venus, sun[3]);
    r[17] = sunIn && inEllipse(luna, sun[3]);
    r[18] = sunIn && inEllipse(mars, sun[3]);
    r[19] = mercuryIn && inEllipse(luna, mercury[3]) && inEllipse(mercuryMount, mercury[0]);
    r[20] = mercuryIn && inEllipse(luna, mercury[3]) && inEllipse(mars, mercury[0]);
    r[21] = mercuryIn && inEllipse(mars, mercury[3]) && inEllipse(mercuryMount, mercury[0]);
    r[22] = lIndex >= lRing;
    r[23] = std::abs(lMiddle - lRing) < 10;
    const int venusMid = div(venus.Bottom + venus.Top, 2);
    // A life line ending exactly at venusMid gives neither r[24] nor r[25]; one ending exactly at
    // venus.Bottom gives neither r[25] nor r[26].
    r[24] = life[3].y() < venusMid;
    r[25] = venusMid < life[3].y() && life[3].y() < venus.Bottom;
    r[26] = life[3].y() > venus.Bottom;
    r[27] = tl ? head[0].x() < indexBase.x() && head[3].x() > littleBase.x()
               : head[0].x() > indexBase.x() && head[3].x() < littleBase.x();
    r[28] = inEllipse(saturn, heart[3]);
    r[29] = std::abs(heart[3].x() - middleBase.x()) < 15 && heart[3].y() - middleBase.y() < 10;
    r[30] = inEllipse(jupiter, heart[3]) && (tl ? heart[3].x() < heart[2].x() : heart[3].x() > heart[2].x());
    r[31] = destinyIn && destiny[3].y() > venus.Bottom;
    {
        const int lo = std::min(destiny[0].x(), destiny[3].x());
        const int hi = std::max(destiny[0].x(), destiny[3].x());
        const auto strictlyBetween = [&](int x) { return lo < x && x < hi; };
        // Example: destiny end x values 100 and 140 with inner points at 110 and 130 pass the
        // position test; an inner point at 100 fails it, because the test is strict.
        r[32] = destinyIn && lMiddle < Dist(destiny[0], destiny[3]) && strictlyBetween(destiny[1].x()) &&
                strictlyBetween(destiny[2].x());
    }
    r[33] = !sunIn;
    // With equal y values both r[34] and r[35] hold.
    r[34] = mercuryIn && inEllipse(luna, mercury[3]) && mercury[0].y() >= heart[0].y();
    r[35] = mercuryIn && inEllipse(luna, mercury[3]) && mercury[0].y() <= heart[0].y();
    // Example: index 100, ring 100, middle 110 gives 110 > 107 and 110 > 108, so r[36] holds and
    // r[37] does not.
    r[36] = middle > 1.07L * index && middle > 1.08L * ring;
    r[37] = middle < 1.01L * index && middle < 1.02L * ring;
    r[38] = 1.02L * ring > middle;
    r[39] = 1.05L * ring < middle;
    r[40] = 1.3L * little > middle;
    r[41] = 1.4L * little < middle;
    r[42] = beltIn;
    r[43] = difficultiesIn;
    // The voluptuousness rules test the mount rectangles, whereas the other rules test their
    // ellipses.
    r[44] = voluptIn && inRect(luna, volupt[3]);
    r[45] = voluptIn && inRect(luna, volupt[0]) && !inRect(luna, volupt[3]) && !inRect(venus, volupt[3]);
    r[46] = voluptIn && inRect(luna, volupt[0]) && inRect(venus, volupt[3]);
    return r;
}

// Example: only signs[0] and signs[46] set gives [1, 47].
QList<int> SignNumbers(const SignSet& signs) {
    QList<int> out;
    for (int i = 0; i < 47; ++i)
        if (signs[i])
            out << i + 1;
    return out;
}

// ---------------------------------------------------------------------------

ReadingState::ReadingState(const QString& resultsFolder) {
    // The trailing "/" lets later code form paths by plain concatenation of folder_ and a file
    // name.
    folder_ = resultsFolder.isEmpty()
                  ? ProgramDir() + FolderSetting(QStringLiteral("LinoscopeResultsDirName"),
                                                 QStringLiteral("LinoscopeResults"))
                  : resultsFolder;
    if (!folder_.endsWith(QLatin1Char('/')))
        folder_ += QLatin1Char('/');
}

// Example: "a\r\nb\n" gives ["a", "b"], and an empty file gives an empty list with ok set to true.
// A file that cannot be opened gives an empty list with ok set to false.
QStringList ReadingState::readLines(const QString& path, bool* ok) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    const QByteArray bytes = f.readAll();
    if (ok)
        *ok = true;
    // Pages are UTF-8; older pages in a single-byte code page are read as Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    // A leading byte-order mark would otherwise stay at the start of the first line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

bool ReadingState::loadTemplate() {
    bool ok = false;
    // template_ is overwritten even when reading fails, leaving it empty.
    template_ = readLines(FindFileNoCase(folder_ + QStringLiteral("index.htm")), &ok);
    return ok;
}

void ReadingState::resetSigns() {
    signs_.fill(false);
}

void ReadingState::resetSigns(PalmModel& model) {
    resetSigns();
    model.Signs.reset();
}

QString ReadingState::pageOfSign(int n) const {
    // A missing topic key gives an empty value, so the sign selects no page.
    const QString value = GetTopic(QStringLiteral("R%1").arg(n)).value;
    if (value.isEmpty())
        return {};
    const QString path = FindFileNoCase(folder_ + value);
    return QFileInfo(path).isFile() ? path : QString();
}

QStringList ReadingState::selectPages(const SignSet& signs) const {
    QStringList pages;
    // Sign n is stored at index n-1.
    for (int n = 1; n <= 47; ++n) {
        if (!signs[n - 1])
            continue;
        if (const QString path = pageOfSign(n); !path.isEmpty())
            pages << path;
    }
    return pages;
}

bool ReadingState::refresh(PalmModel& model) {
    // The model owns the signs: a reset made on the model counts here too.
    signs_ = model.Signs.R;
    const bool changed = refresh(ComputeReadingSigns(model));
    model.Signs.R = signs_;
    return changed;
}

bool ReadingState::refresh(const SignSet& signs) {
    // After this method returns, snapshot_ equals the new signs whether or not they changed.
    snapshot_ = signs_;
    signs_ = signs;
    if (signs_ == snapshot_)
        return false;
    snapshot_ = signs_;
    pages_ = selectPages(signs_);
    current_ = pages_.isEmpty() ? -1 : 0;
    // With no pages, the empty path shows the frame page alone.
    showResultPage(current_ < 0 ? QString() : pages_[0]);
    // The first page is shown, so there is nothing before it.
    prevVisible_ = false;
    nextVisible_ = pages_.size() > 1;
    return true;
}

std::optional<QStringList> ReadingState::composePage(const QString& pagePath) const {
    // An empty path gives the frame page unchanged, welcome included.
    if (pagePath.isEmpty())
        return template_;
    bool ok = false;
    const QStringList page = readLines(pagePath, &ok);
    // Both the read and a regular-file check must pass. Otherwise nullopt tells showResultPage to
    // keep the current lines.
    if (!ok || !QFileInfo(pagePath).isFile())
        return std::nullopt;
    return insertIntoFrame(template_, page);
}

QStringList ReadingState::insertIntoFrame(const QStringList& frame, const QStringList& page) {
    QStringList out = frame;
    // The frame page's welcome, shown while there is no reading, gives way to a page.
    if (!page.isEmpty()) {
        const qsizetype from = out.indexOf(QStringLiteral("<!-- welcome -->"));
        const qsizetype to = from < 0 ? -1 : out.indexOf(QStringLiteral("<!-- /welcome -->"), from);
        if (to >= 0)
            out.remove(from, to - from + 1);
    }
    // indexOf matches whole lines, so only a line that is exactly "<veriz1000" counts.
    qsizetype at = out.indexOf(QStringLiteral("<veriz1000"));
    if (at < 0) {
        // A frame page without the insertion line: the page goes before the
        // end of the body, or at the end, so the reading is still shown.
        at = out.size();
        for (qsizetype i = 0; i < out.size(); ++i)
            if (out[i].contains(QLatin1String("</body"), Qt::CaseInsensitive)) {
                at = i;
                break;
            }
    }
    // Inserting at at + i keeps the page lines in order and leaves the "<veriz1000" line after
    // them.
    for (qsizetype i = 0; i < page.size(); ++i)
        out.insert(at + i, page[i]);
    return out;
}

// Unreadable pages are skipped. No readable page gives an empty string; otherwise the text ends
// with a newline.
QString ReadingState::plainText() const {
    QStringList texts;
    for (const QString& path : pages_) {
        bool ok = false;
        const QStringList lines = readLines(path, &ok);
        if (!ok || !QFileInfo(path).isFile())
            continue;
        QTextDocument doc;
        // QTextDocument parses the HTML so that toPlainText drops the tags.
        doc.setHtml(lines.join(QLatin1Char('\n')));
        texts << doc.toPlainText().trimmed();
    }
    return texts.isEmpty() ? QString() : texts.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
}

QStringList ReadingState::composeDocument() const {
    QStringList pages;
    // All pages are inserted as one block, so the welcome is removed whenever any page line
    // exists.
    composeAllPages(pages, true);
    return insertIntoFrame(template_, pages);
}

void ReadingState::showResultPage(const QString& pagePath) {
    // When composePage gives nothing, html_ keeps its previous lines.
    if (auto lines = composePage(pagePath))
        html_ = *lines;
}

void ReadingState::updateButtons() {
    prevVisible_ = current_ > 0;
    // Example: with 3 pages, page 1 shows both buttons and page 2 hides Next. With no pages and
    // current_ -1, Next stays hidden.
    nextVisible_ = current_ < pages_.size() - 1;
}

void ReadingState::previous() {
    // Also refused at -1, when there are no pages.
    if (current_ <= 0)
        return;
    --current_;
    showResultPage(pages_[current_]);
    updateButtons();
}

void ReadingState::next() {
    // Also refused without pages: there is no page to go to.
    if (pages_.isEmpty() || current_ >= pages_.size() - 1)
        return;
    ++current_;
    showResultPage(pages_[current_]);
    updateButtons();
}

void ReadingState::onWorkspaceShown() {
    showResultPage(QString());
    // current_ is left as it is, so a later previous or next still moves from the last page index.
    prevVisible_ = nextVisible_ = false;
}

void ReadingState::composeAllPages(QStringList& list, bool html) const {
    // Clears the list first, so earlier contents never remain. The separator follows every page,
    // the last one included.
    list.clear();
    for (const QString& path : pages_) {
        bool ok = false;
        const QStringList lines = readLines(path, &ok);
        if (!ok || !QFileInfo(path).isFile())
            continue;
        list << lines;
        list << (html ? QStringLiteral("<p>") : QString());
    }
}

} // namespace lino
