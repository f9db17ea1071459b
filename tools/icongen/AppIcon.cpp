/*
 * Paints the program's icon with QPainter, using the default skin theme's colours and the shared
 * flat hand outline, so the raster and scalable files come from one drawing routine. paintAppIcon
 * draws a gradient disc with a rim, then the hand, and from 48 pixels up an inner ring and three
 * palm lines. appIcon renders it into a transparent picture. writeAppIcons writes each listed size
 * and then an SVG into the hicolor layout, stopping at the first failure and reporting it through
 * the error string.
 */
#include "AppIcon.h"

#include "tools/skingen/Shapes.h"
#include "tools/skingen/Theme.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>

namespace lino::icongen {

using skingen::defaultTheme;
using skingen::handPath;
using skingen::HandPose;

void paintAppIcon(QPainter& p, double size) {
    const skingen::Theme t = defaultTheme();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF c(size / 2, size / 2);
    // The rim is a twenty-fourth of the size but at least one pixel, and the radius leaves half
    // the rim plus a 1/64 margin inside the square so the stroke is not clipped; size 256 gives
    // rim ≈10.67 and r ≈ 128 − 5.33 − 4 ≈ 118.7.
    const double rim = std::max(1.0, size / 24);
    const double r = size / 2 - rim / 2 - size / 64;

    // The gradient centre sits a third of the radius up and left of the disc centre with radius
    // 1.5r, so captionTop lies near the upper left and blends into captionBottom towards the lower
    // right.
    QRadialGradient disc(c - QPointF(r / 3, r / 3), r * 1.5);
    disc.setColorAt(0, t.captionTop);
    disc.setColorAt(1, t.captionBottom);
    p.setPen(QPen(t.trim, rim));
    p.setBrush(disc);
    p.drawEllipse(c, r, r);
    if (size >= 48) {
        // The ring's pen is 1/96 of the size, so at the smallest size that draws it (48) the ring
        // is half a pixel wide.
        p.setPen(QPen(t.trimLight, size / 96));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r * 0.86, r * 0.86);
    }

    // The hand of the logo: its box is 1.2 by 1.27 radii of the disc.
    const QRectF box(c.x() - 0.6 * r, c.y() - 0.64 * r, 1.2 * r, 1.27 * r);
    p.setPen(Qt::NoPen);
    p.setBrush(t.trimLight);
    p.drawPath(handPath(box, HandPose::Flat));

    if (size >= 48) {
        // Heart, head and life line, on the unit square of the hand's outline.
        auto at = [&box](double x, double y) {
            // Maps fractions of the hand's box to painter coordinates, x from the left edge and y
            // from the top.
            return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
        };
        QPainterPath lines;
        lines.moveTo(at(0.81, 0.55));
        lines.quadTo(at(0.62, 0.50), at(0.43, 0.53));
        lines.moveTo(at(0.27, 0.59));
        lines.quadTo(at(0.48, 0.60), at(0.71, 0.72));
        lines.moveTo(at(0.27, 0.59));
        lines.cubicTo(at(0.40, 0.68), at(0.43, 0.84), at(0.40, 0.96));
        // The line width is size/48 but never under one pixel, so 256 gives about 5.3.
        QPen pen(t.frameMid, std::max(1.0, size / 48));
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(lines);
    }
    // Restoring undoes the save above, so the caller's pen, brush and render hints are unchanged
    // afterwards.
    p.restore();
}

QImage appIcon(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // Filling with transparent keeps every pixel outside the disc at alpha zero.
    img.fill(Qt::transparent);
    QPainter p(&img);
    paintAppIcon(p, size);
    // The painter is ended before the conversion so all painting has reached the picture.
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

bool writeAppIcons(const QString& dir, QString* error) {
    // Every failure dereferences error, so callers must pass a valid pointer.
    auto fail = [error](const QString& text) {
        *error = text;
        return false;
    };
    for (const int size : AppIconSizes) {
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(dir).arg(size);
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("cannot create %1").arg(folder));
        QSaveFile file(folder + QStringLiteral("/linoscope.png"));
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // save leaves no half-written PNG; the || chain stops at the first step that fails.
        if (!file.open(QIODevice::WriteOnly) || !appIcon(size).save(&file, "PNG") || !file.commit())
            return fail(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
    }
    const QString folder = dir + QStringLiteral("/hicolor/scalable/apps");
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create %1").arg(folder));
    QSaveFile file(folder + QStringLiteral("/linoscope.svg"));
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
    {
        // Drawn at 256 units, the size the details are made for.
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(QSize(256, 256));
        svg.setViewBox(QRect(0, 0, 256, 256));
        svg.setTitle(QStringLiteral("Linoscope"));
        svg.setDescription(QStringLiteral("Linoscope icon"));
        QPainter p(&svg);
        paintAppIcon(p, 256);
    }
    // The commit comes after the block closes, once the painter has ended and the generator has
    // finished the document.
    if (!file.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
    return true;
}

} // namespace lino::icongen
