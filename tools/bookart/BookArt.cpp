// linoscope-bookart DATA OUT: draws the pictures of the book from the model hand
// DATA/Models/LeftSpread.jpg as the program fits and analyses it: the nine lines, the
// seven mounts, the fingers, each line and each mount on its own, where the two
// markers go, and the four hand shapes. Run it again after changing the analysis:
//
//     build/bin/linoscope-bookart data data/LinoscopeBook/pictures

#include "base/config/Config.h"
#include "base/jpeg/Jpeg.h"
#include "imaging/core/HandFit.h"
#include "palm/document/HandDocument.h"
#include "palm/view/Render.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cstdio>

using namespace lino;

namespace {

constexpr int PictureWidth = 240;

const char* const LineFiles[LineCount] = {"line-life",      "line-head",         "line-heart",
                                          "line-sun",       "line-mercury",      "line-destiny",
                                          "line-venusbelt", "line-difficulties", "line-voluptuousness"};
const char* const LineLabels[LineCount] = {
    "Life", "Head", "Heart", "Sun", "Mercury", "Destiny", "Belt of Venus", "Difficulties", "Voluptuousness"};
const char* const MountFiles[MountCount] = {"mount-mercury", "mount-sun",  "mount-saturn", "mount-jupiter",
                                            "mount-mars",    "mount-moon", "mount-venus"};
const char* const MountLabels[MountCount] = {"Mercury", "Sun", "Saturn", "Jupiter", "Mars", "Moon", "Venus"};

QColor Ink() {
    return QColor(70, 40, 20);
}

// The hand cut out along its outline, its colours softened so that drawings stand out.
QImage FadedHand(const PalmModel& model, int fade) {
    QImage hand = RenderSnapshot(model, true, false).convertToFormat(QImage::Format_ARGB32);
    QPainter p(&hand);
    p.fillRect(hand.rect(), QColor(255, 255, 255, fade));
    return hand;
}

// The offset of the snapshot in model coordinates (its box is the outline's bounding box).
QPoint SnapshotOrigin(const PalmModel& model) {
    int x = INT_MAX, y = INT_MAX;
    for (const QPoint& p : model.HandContour) {
        x = std::min(x, p.x());
        y = std::min(y, p.y());
    }
    return {x, y};
}

QPainterPath Curve(const BezierPoints& b) {
    QPainterPath path(b[0]);
    path.cubicTo(b[1], b[2], b[3]);
    return path;
}

QRectF MountRect(const PalmRect& r) {
    return QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom));
}

void Label(QPainter& p, QPointF at, const QString& text, int size = 11) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(size);
    f.setBold(true);
    p.setFont(f);
    const QRectF box = QFontMetricsF(f).boundingRect(text).adjusted(-3, -1, 3, 1);
    const QRectF placed(at - box.center(), box.size());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 252, 244, 225));
    p.drawRoundedRect(placed, 3, 3);
    p.setPen(Ink());
    p.drawText(placed, Qt::AlignCenter, text);
}

// Starts a picture on the faded hand, in model coordinates.
struct Canvas {
    QImage image;
    QPainter painter;
    Canvas(const PalmModel& model, int fade) : image(FadedHand(model, fade)), painter(&image) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.translate(-SnapshotOrigin(model));
    }
};

bool Save(const QImage& image, const QString& path) {
    const QImage scaled =
        image.width() > PictureWidth ? image.scaledToWidth(PictureWidth, Qt::SmoothTransformation) : image;
    if (!scaled.convertToFormat(QImage::Format_RGB888).save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

void DrawLine(QPainter& p, const PalmModel& model, int line, qreal width) {
    p.setPen(QPen(model.Lines[line].Color, width, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Curve(model.Lines[line].Points));
}

// Where a line's number goes: along the line, at places chosen so that the numbers of
// lines that run close together do not meet.
QPointF LineLabelPoint(const PalmModel& model, int line) {
    static const double along[LineCount] = {0.75, 0.85, 0.1, 0.75, 0.25, 0.95, 0.5, 0.15, 0.55};
    return Curve(model.Lines[line].Points).pointAtPercent(along[line]);
}

void DrawMount(QPainter& p, const PalmModel& model, int mount, int alpha) {
    QColor fill = model.Mounts[mount].Color;
    fill.setAlpha(alpha);
    p.setPen(QPen(model.Mounts[mount].Color.darker(130), 2));
    p.setBrush(fill);
    p.drawEllipse(MountRect(model.Mounts[mount].Rect));
}

// The four hand shapes of the tradition: palm square or long, fingers short or long.
QImage HandShapes() {
    QImage image(600, 230, QImage::Format_RGB888);
    image.fill(QColor(255, 252, 244));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    struct Shape {
        const char* name;
        const char* note;
        double palmH, fingerL;
    };
    const Shape shapes[4] = {{"Earth", "square palm, short fingers", 1.0, 0.55},
                             {"Air", "square palm, long fingers", 1.0, 0.9},
                             {"Fire", "long palm, short fingers", 1.35, 0.55},
                             {"Water", "long palm, long fingers", 1.35, 0.9}};
    for (int i = 0; i < 4; ++i) {
        const double cx = 75 + i * 150, palmW = 70, palmH = 70 * shapes[i].palmH, bottom = 190;
        const QRectF palm(cx - palmW / 2, bottom - palmH, palmW, palmH);
        QPainterPath hand;
        hand.addRoundedRect(palm, 14, 14);
        const double base = palm.top() + 4, fl = palmW * shapes[i].fingerL;
        const double lengths[4] = {0.95, 1.1, 1.0, 0.78};
        for (int f = 0; f < 4; ++f) {
            const double w = palmW / 4 - 2;
            const double x = palm.left() + 1 + f * (palmW / 4);
            hand.addRoundedRect(QRectF(x, base - fl * lengths[f], w, fl * lengths[f] + 10), w / 2, w / 2);
        }
        QPainterPath thumb;
        thumb.addRoundedRect(QRectF(-8, -palmH * 0.42, 16, palmH * 0.5), 8, 8);
        hand.addPath(QTransform().translate(palm.left() + 2, bottom - palmH * 0.35).rotate(-35).map(thumb));
        p.setPen(QPen(QColor(140, 80, 50), 2));
        p.setBrush(QColor(238, 200, 170));
        hand.setFillRule(Qt::WindingFill);
        p.drawPath(hand.simplified());
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(14);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Ink());
        p.drawText(QRectF(cx - 75, 194, 150, 18), Qt::AlignCenter, QString::fromLatin1(shapes[i].name));
        f.setPixelSize(10);
        f.setBold(false);
        p.setFont(f);
        p.drawText(QRectF(cx - 75, 211, 150, 16), Qt::AlignCenter, QString::fromLatin1(shapes[i].note));
    }
    return image;
}

// Where the two markers go, on the photograph itself.
QImage Markers(const QImage& photo, QPoint tip, QPoint wrist) {
    QImage image =
        photo.scaledToWidth(PictureWidth, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
    const double s = double(image.width()) / photo.width();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const auto marker = [&](QPoint at, QColor c, const QString& text, int dy) {
        const QPointF m(at.x() * s, at.y() * s);
        p.setPen(QPen(Qt::white, 4));
        p.setBrush(c);
        p.drawEllipse(m, 9, 9);
        p.setPen(QPen(c.darker(150), 2));
        p.drawEllipse(m, 9, 9);
        Label(p, m + QPointF(0, dy), text, 12);
    };
    marker(tip, QColor(220, 40, 30), QStringLiteral("red marker: tip of the middle finger"), 24);
    marker(wrist, QColor(40, 90, 220), QStringLiteral("blue marker: middle of the wrist"), -24);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: linoscope-bookart DATA OUT\n");
        return 2;
    }
    const QString data = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const QString out = QString::fromLocal8Bit(argv[2]) + QLatin1Char('/');
    QDir().mkpath(out);
    SetProgramDir(data);
    SetConfig(std::make_unique<IniFile>(data + QStringLiteral("Linoscope.ini")));

    const QImage photo = ReadJpegFile(data + QStringLiteral("Models/LeftSpread.jpg"));
    if (photo.isNull()) {
        std::fprintf(stderr, "cannot read the model hand\n");
        return 1;
    }
    HandDocument hand(data + QStringLiteral("LinoscopeResults"));
    if (!hand.analyse(FitHandPictureAtStart(photo).image).ok()) {
        std::fprintf(stderr, "the model hand was not recognised\n");
        return 1;
    }
    const PalmModel& model = hand.model();
    bool ok = true;

    { // All nine lines.
        Canvas c(model, 110);
        for (int line = 0; line < LineCount; ++line)
            DrawLine(c.painter, model, line, 4);
        // Numbered in the book's order; the page beside the picture names them.
        for (int line = 0; line < LineCount; ++line)
            Label(c.painter, LineLabelPoint(model, line), QString::number(line + 1), 13);
        c.painter.end();
        ok &= Save(c.image, out + QStringLiteral("lines.png"));
    }
    { // All seven mounts.
        Canvas c(model, 110);
        for (int mount = 0; mount < MountCount; ++mount)
            DrawMount(c.painter, model, mount, 110);
        for (int mount = 0; mount < MountCount; ++mount)
            Label(c.painter, MountRect(model.Mounts[mount].Rect).center(),
                  QString::fromLatin1(MountLabels[mount]));
        c.painter.end();
        ok &= Save(c.image, out + QStringLiteral("mounts.png"));
    }
    { // Fingers: length from base to tip, and their names.
        Canvas c(model, 90);
        const std::pair<QPoint, QPoint> fingers[4] = {{model.IndexTip, model.IndexBase},
                                                      {model.MiddleTip, model.MiddleBase},
                                                      {model.RingTip, model.RingBase},
                                                      {model.LittleTip, model.LittleBase}};
        const char* names[4] = {"Jupiter", "Saturn", "Sun", "Mercury"};
        for (int f = 0; f < 4; ++f) {
            c.painter.setPen(QPen(QColor(160, 60, 30), 3, Qt::SolidLine, Qt::RoundCap));
            c.painter.drawLine(fingers[f].first, fingers[f].second);
            c.painter.setBrush(QColor(160, 60, 30));
            c.painter.drawEllipse(QPointF(fingers[f].first), 4, 4);
            c.painter.drawEllipse(QPointF(fingers[f].second), 4, 4);
            Label(c.painter, (QPointF(fingers[f].first) + QPointF(fingers[f].second)) / 2,
                  QString::fromLatin1(names[f]));
        }
        const QPointF thumb = model.ThumbOnLeft ? QPointF(model.LeftPoint) + QPointF(40, -30)
                                                : QPointF(model.RightPoint) + QPointF(-40, -30);
        Label(c.painter, thumb, QStringLiteral("Thumb"));
        c.painter.end();
        ok &= Save(c.image, out + QStringLiteral("fingers.png"));
    }
    for (int line = 0; line < LineCount; ++line) {
        Canvas c(model, 140);
        DrawLine(c.painter, model, line, 6);
        c.painter.end();
        ok &= Save(c.image, out + QString::fromLatin1(LineFiles[line]) + QStringLiteral(".png"));
    }
    for (int mount = 0; mount < MountCount; ++mount) {
        Canvas c(model, 140);
        DrawMount(c.painter, model, mount, 150);
        c.painter.end();
        ok &= Save(c.image, out + QString::fromLatin1(MountFiles[mount]) + QStringLiteral(".png"));
    }
    // The markers on the photograph (the reference points of the model hand).
    ok &= Save(Markers(photo, QPoint(453, 154), QPoint(461, 1211)), out + QStringLiteral("markers.png"));
    ok &= HandShapes().save(out + QStringLiteral("shapes.png"), "PNG");
    SetConfig(nullptr);
    return ok ? 0 : 1;
}
