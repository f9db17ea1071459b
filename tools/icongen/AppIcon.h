#pragma once

// The program's icon: the emblem of the logo (an open hand on a burgundy disc
// with a gold rim) with the three main palm lines drawn on the hand.

#include <QImage>
#include <QString>

class QPainter;

namespace lino::icongen {

// Paints the icon into the square (0, 0, size, size). Small sizes leave out the
// inner ring and the palm lines, which would only blur there.
void paintAppIcon(QPainter& p, double size);
// The icon as a size x size picture with alpha.
QImage appIcon(int size);

// The pixel sizes written into the hicolor theme.
inline constexpr int AppIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Writes <dir>/hicolor/<N>x<N>/apps/linoscope.png for every size and
// <dir>/hicolor/scalable/apps/linoscope.svg. Returns false and sets `error`
// when a file cannot be written.
bool writeAppIcons(const QString& dir, QString* error);

} // namespace lino::icongen
