#include "ListFile.h"

#include "base/config/Config.h"

namespace lino {

namespace {

void addPoint(QString& line, QPoint p) {
    line += QString::number(p.x()) + QLatin1Char(';') + QString::number(p.y()) + QLatin1Char(';');
}
void addInt(QString& line, int v) {
    line += QString::number(v) + QLatin1Char(';');
}

// A strict decimal integer: an optional minus sign and digits, in 32-bit range.
bool strictInt(const QString& text, int& value) {
    // Eleven characters fit "-2147483648". Leading zeros such as "007" are accepted.
    if (text.isEmpty() || text.size() > 11)
        return false;
    qsizetype i = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (i == text.size())
        return false;
    for (qsizetype k = i; k < text.size(); ++k)
        if (text[k] < QLatin1Char('0') || text[k] > QLatin1Char('9'))
            return false;
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok, 10);
    // The 64-bit parse lets "2147483648" be rejected by the range check instead of overflowing.
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = int(v);
    return true;
}

// What is wrong with the text; thrown by Reader and caught in ParseListFile.
struct BadText {
    QString error;
};

// Holds a reference to the lines, so it must not outlive the list; error texts give 1-based line
// numbers.
class Reader {
public:
    explicit Reader(const QStringList& lines) : lines_(lines) {}
    const QString& line(int n) const {
        if (n >= lines_.size())
            throw BadText{QStringLiteral("line ") + QString::number(n + 1) + QStringLiteral(" is missing")};
        return lines_[n];
    }
    int field(int n, int k) const {
        // Field numbers passed here start at 1, as the reads in readGeometry show.
        const QString text = FirstField(line(n), k);
        int v = 0;
        if (!strictInt(text, v))
            throw BadText{QStringLiteral("line ") + QString::number(n + 1) + QStringLiteral(", field ") +
                          QString::number(k) + QStringLiteral(": \"") + text.left(20) +
                          QStringLiteral("\" is not an integer")};
        return v;
    }
    QPoint point(int n, int k) const { return QPoint(field(n, k), field(n, k + 1)); }

private:
    const QStringList& lines_;
};

} // namespace

QStringList BuildListFile(const WorkGeometry& g) {
    QStringList out;
    QString line;
    for (QPoint p : g.fingers)
        addPoint(line, p);
    out << line;
    line.clear();
    for (const auto& m : g.mounts) {
        addInt(line, m.Left);
        addInt(line, m.Top);
        addInt(line, m.Right);
        addInt(line, m.Bottom);
    }
    out << line;
    for (int i = 0; i < 9; ++i) {
        line.clear();
        for (QPoint p : g.lines[i])
            addPoint(line, p);
        // For line i = 5 this writes eight coordinate fields and then included[2] as field 9.
        if (i >= 3)
            addInt(line, g.included[i - 3] ? 1 : 0);
        out << line;
    }
    line.clear();
    addInt(line, int(g.userLines.size()));
    out << line;
    for (const auto& u : g.userLines) {
        line.clear();
        for (QPoint p : u)
            addPoint(line, p);
        out << line;
    }
    return out;
}

QByteArray ListFileBytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += l.toLatin1();
        // Every line ends in a CR, the last one too.
        bytes += '\r';
    }
    return bytes;
}

QStringList SplitListFileLines(const QByteArray& content) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = content.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = content[i];
        if (c != '\r' && c != '\n')
            continue;
        lines << QString::fromLatin1(content.constData() + start, i - start);
        // A CRLF counts as one break, so "a\r\nb" gives "a" and "b", while "a\r\r" gives "a" and
        // an empty line.
        if (c == '\r' && i + 1 < n && content[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break becomes a final line; a break at the very end adds no empty line.
    if (start < n)
        lines << QString::fromLatin1(content.constData() + start, n - start);
    return lines;
}

namespace {

WorkGeometry readGeometry(const QStringList& lines) {
    const Reader r(lines);
    WorkGeometry g;
    for (int i = 0; i < 8; ++i)
        g.fingers[i] = r.point(0, 1 + 2 * i);
    for (int i = 0; i < 7; ++i)
        g.mounts[i] = {r.field(1, 1 + 4 * i), r.field(1, 2 + 4 * i), r.field(1, 3 + 4 * i),
                       r.field(1, 4 + 4 * i)};
    for (int i = 0; i < 9; ++i) {
        for (int k = 0; k < 4; ++k)
            g.lines[i][k] = r.point(2 + i, 1 + 2 * k);
        if (i >= 3)
            g.included[i - 3] = FirstField(r.line(2 + i), 9) == QLatin1String("1");
    }
    // A negative count reads no user lines; a count beyond the lines present throws a missing-line
    // error.
    const int n = r.field(11, 1);
    for (int i = 1; i <= n; ++i) {
        std::array<QPoint, 4> u;
        for (int k = 0; k < 4; ++k)
            u[k] = r.point(11 + i, 1 + 2 * k);
        g.userLines.push_back(u);
    }
    return g;
}

} // namespace

ListFileResult ParseListFile(const QStringList& lines) {
    ListFileResult result;
    try {
        // The whole geometry is read before anything is returned, so a failure leaves no partial
        // geometry in use.
        result.geometry = readGeometry(lines);
    } catch (const BadText& bad) {
        result.error = bad.error;
    }
    return result;
}

WorkGeometry GeometryOf(const PalmModel& model) {
    WorkGeometry g;
    // The order tips then bases, index to little, must match the indices read back in
    // ApplyGeometry.
    g.fingers = {model.IndexTip,  model.MiddleTip,  model.RingTip,  model.LittleTip,
                 model.IndexBase, model.MiddleBase, model.RingBase, model.LittleBase};
    for (int i = 0; i < MountCount; ++i)
        g.mounts[i] = model.Mounts[i].Rect;
    for (int i = 0; i < LineCount; ++i) {
        g.lines[i] = model.Lines[i].Points;
        if (LineIsOptional(i))
            g.included[i - SunLine] = model.Lines[i].Included;
    }
    for (const TUserLine& u : model.UserLines)
        g.userLines.push_back(u.Points);
    return g;
}

void ApplyGeometry(PalmModel& model, const WorkGeometry& g) {
    model.IndexTip = g.fingers[0];
    model.MiddleTip = g.fingers[1];
    model.RingTip = g.fingers[2];
    model.LittleTip = g.fingers[3];
    model.IndexBase = g.fingers[4];
    model.MiddleBase = g.fingers[5];
    model.RingBase = g.fingers[6];
    model.LittleBase = g.fingers[7];
    for (int i = 0; i < MountCount; ++i)
        model.Mounts[i].Rect = g.mounts[i];
    for (int i = 0; i < LineCount; ++i) {
        model.Lines[i].Points = g.lines[i];
        if (LineIsOptional(i))
            model.Lines[i].Included = g.included[i - SunLine];
    }
    // User lines from the file are appended to those already in the model, visible, with controls
    // off and the default colour.
    for (const auto& points : g.userLines) {
        TUserLine u;
        u.Points = points;
        u.Visible = true;
        u.ControlsOn = false;
        u.Color = DefaultUserLineColor();
        model.UserLines.push_back(u);
    }
}

QStringList BuildListFile(const PalmModel& model) {
    return BuildListFile(GeometryOf(model));
}

ListFileResult ParseListFile(const QStringList& lines, PalmModel& model) {
    ListFileResult result = ParseListFile(lines);
    // The model is changed only when the whole text parsed.
    if (result.ok())
        ApplyGeometry(model, result.geometry);
    return result;
}

} // namespace lino
