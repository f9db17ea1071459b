/*
 * Builds the JSON report of a palm model as raw bytes, so that its keys keep a fixed order and
 * layout, and computes a SHA-256 digest of the hand outline. Small helpers turn numbers, booleans,
 * points and strings into JSON text, and Obj joins key-value pairs with a chosen separator.
 * ReadingJson writes the top level with one pair per indented line and every nested object on a
 * single line. When ok is false it stops after the contour.
 */
#include "ModelJson.h"

#include "palm/core/PalmModel.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <charconv>

namespace lino {

// Lower-case spellings, some unlike LineJsonNames ("belt" against "BeltOfVenus"); the "included"
// list of the report uses these.
const std::array<const char*, 6> OptionalLineNames{"sun",  "mercury",      "destiny",
                                                   "belt", "difficulties", "voluptuousness"};

// Indexed by line number, so entry i names model.Lines[i].
const std::array<const char*, LineCount> LineJsonNames{
    "Life", "Head", "Heart", "Sun", "Mercury", "Destiny", "BeltOfVenus", "Difficulties", "Voluptuousness"};

namespace {

const std::array<const char*, MountCount> MountJsonNames{"Mercury", "Sun",  "Saturn", "Jupiter",
                                                         "Mars",    "Luna", "Venus"};

// Example: "a\"b" becomes the compact array ["a\"b"], and dropping its first and last byte leaves
// the quoted, escaped literal "a\"b".
QByteArray str(const QString& s) {
    // A JSON string literal with the escapes QJsonDocument uses.
    QByteArray doc = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return doc.mid(1, doc.size() - 2);
}
QByteArray num(int v) {
    return QByteArray::number(v);
}
QByteArray boolean(bool v) {
    return v ? "true" : "false";
}
QByteArray point(QPoint p) {
    return "[" + num(p.x()) + ", " + num(p.y()) + "]";
}
// Writes a landmark's point together with its index in the hand contour.
QByteArray landmark(QPoint p, int index) {
    return "{\"x\": " + num(p.x()) + ", \"y\": " + num(p.y()) + ", \"index\": " + num(index) + "}";
}

// Writes "key": value pairs in the order given.
class Obj {
public:
    // The separator goes only between pairs, never before the first. Returning *this lets calls be
    // chained.
    Obj& add(const char* key, const QByteArray& value) {
        if (!body_.isEmpty())
            body_ += sep_;
        body_ += "\"" + QByteArray(key) + "\": " + value;
        return *this;
    }
    // Example: pairs "a": 1 and "b": 2 with separator ",\n  " give "{\n  \"a\": 1,\n  \"b\":
    // 2\n}". Without multiline they give "{\"a\": 1,\n  \"b\": 2}".
    QByteArray done(bool multiline = false) const {
        return multiline ? "{\n  " + body_ + "\n}" : "{" + body_ + "}";
    }
    explicit Obj(const char* sep = ", ") : sep_(sep) {}

private:
    QByteArray body_;
    const char* sep_;
};

} // namespace

QString ContourDigest(const PalmModel& model) {
    // "x,y;" for every point, hashed in one piece.
    QByteArray text;
    // Ten bytes per point is only an estimate; append grows the buffer when points are longer.
    text.reserve(qsizetype(model.HandContour.size()) * 10);
    // Each to_chars call gets 12 bytes, which is enough for any int ("-2147483648" has 11
    // characters). A point therefore needs at most 24 of the 32 bytes. Example: (3, -4) appends
    // "3,-4;".
    char buffer[32];
    for (const QPoint& p : model.HandContour) {
        char* end = std::to_chars(buffer, buffer + 12, p.x()).ptr;
        *end++ = ',';
        end = std::to_chars(end, end + 12, p.y()).ptr;
        *end++ = ';';
        text.append(buffer, end - buffer);
    }
    // toHex gives 64 lower-case hex digits.
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

QByteArray ReadingJson(const PalmModel& model, bool ok, bool plausible, const SignSet& signs,
                       const QStringList& pagePaths) {
    Obj top(",\n  ");
    // plausible is written as ok && plausible, so a model that failed never reports plausible.
    top.add("ok", boolean(ok)).add("plausible", boolean(ok && plausible));
    top.add("width", num(model.PalmImage.width())).add("height", num(model.PalmImage.height()));
    top.add("contour",
            Obj().add("count", num(model.ContourCount())).add("sha256", str(ContourDigest(model))).done());
    // A failed model's report ends after the contour, still closed and followed by a newline.
    if (!ok)
        return top.done(true) + "\n";

    Obj marks;
    marks.add("TopPoint", landmark(model.TopPoint, model.TopPointIdx))
        .add("LeftPoint", landmark(model.LeftPoint, model.LeftPointIdx))
        .add("BottomPoint", landmark(model.BottomPoint, model.BottomPointIdx))
        .add("RightPoint", landmark(model.RightPoint, model.RightPointIdx))
        .add("LeftValley1", landmark(model.LeftValley1, model.LeftValley1Idx))
        .add("LeftTip1", landmark(model.LeftTip1, model.LeftTip1Idx))
        .add("LeftValley2", landmark(model.LeftValley2, model.LeftValley2Idx))
        .add("LeftTip2", landmark(model.LeftTip2, model.LeftTip2Idx))
        .add("RightValley1", landmark(model.RightValley1, model.RightValley1Idx))
        .add("RightTip1", landmark(model.RightTip1, model.RightTip1Idx))
        .add("RightValley2", landmark(model.RightValley2, model.RightValley2Idx))
        .add("RightTip2", landmark(model.RightTip2, model.RightTip2Idx));
    top.add("landmarks", marks.done());
    top.add("thumb_on_left", boolean(model.ThumbOnLeft));
    top.add("spread", Obj()
                          .add("A", boolean(model.SpreadA))
                          .add("B", boolean(model.SpreadB))
                          .add("C", boolean(model.SpreadC))
                          .done());

    Obj fingers;
    fingers.add("IndexTip", point(model.IndexTip))
        .add("MiddleTip", point(model.MiddleTip))
        .add("RingTip", point(model.RingTip))
        .add("LittleTip", point(model.LittleTip))
        .add("IndexBase", point(model.IndexBase))
        .add("MiddleBase", point(model.MiddleBase))
        .add("RingBase", point(model.RingBase))
        .add("LittleBase", point(model.LittleBase));
    top.add("fingers", fingers.done());

    Obj lines;
    for (int i = 0; i < LineCount; ++i) {
        const auto& p = model.Lines[i].Points;
        lines.add(LineJsonNames[i],
                  "[" + point(p[0]) + ", " + point(p[1]) + ", " + point(p[2]) + ", " + point(p[3]) + "]");
    }
    top.add("lines", lines.done());

    Obj mounts;
    for (int i = 0; i < MountCount; ++i) {
        const PalmRect& r = model.Mounts[i].Rect;
        mounts.add(MountJsonNames[i],
                   "[" + num(r.Left) + ", " + num(r.Top) + ", " + num(r.Right) + ", " + num(r.Bottom) + "]");
    }
    top.add("mounts", mounts.done());

    QByteArrayList included;
    // Starting at SunLine, the offset i - SunLine indexes OptionalLineNames. Only included lines
    // are listed, in line order.
    for (int i = SunLine; i < LineCount; ++i)
        if (model.Lines[i].Included)
            included << str(QString::fromLatin1(OptionalLineNames[i - SunLine]));
    top.add("included", "[" + included.join(", ") + "]");

    QByteArrayList numbers;
    // SignNumbers gives 1-based numbers, so signs[0] appears as 1.
    for (int n : SignNumbers(signs))
        numbers << num(n);
    top.add("signs", "[" + numbers.join(", ") + "]");

    QByteArrayList pages;
    for (const QString& path : pagePaths)
        pages << str(QFileInfo(path).fileName());
    top.add("pages", "[" + pages.join(", ") + "]");
    return top.done(true) + "\n";
}

} // namespace lino
