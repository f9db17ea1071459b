#pragma once

// Painting of window backgrounds, button cells, slider parts, the fixed
// pictures and the cursor pictures.

#include "Layout.h"
#include "Theme.h"

#include <QImage>

namespace lino::skingen {

// Key colour of the cut-away parts of a window outline.
inline constexpr QRgb Lime = 0xFF00FF00;

enum CellState { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };
inline constexpr int CellCount = 4;

QImage paintWindowSkin(const Theme& t, const Window& w);

// One button look: `cells` side by side (normal, hover, pressed, disabled).
QImage paintButtonRow(const Theme& t, ButtonStyle style, Icon icon, QSize cell);

// Slider parts: a track of `size` (vertical when taller than wide) and a thumb.
// A slider shows its track cell 0, and cell 1 (the next one along x) while the
// mouse holds it; it never shows another, so a track row has only these two.
// The thumb row has the four button cells.
inline constexpr int TrackCellCount = 2;
QImage paintTrackRow(const Theme& t, QSize size);
QImage paintThumbRow(const Theme& t, QSize size, bool vertical);

// Fixed pictures under "Intfaces/".
QImage paintWallpaper(const Theme& t, QSize size);
QImage paintMarker(int number);
QImage paintBlanck();
QImage paintLogo();
QImage paintPrintBackground();
// Blank previews of the gallery (public / private works).
QImage paintBlankPreview(const Theme& t, bool isPrivate);

// Cursor pictures (32 x 32, alpha) with their hot spots.
struct CursorPicture {
    int number;
    QString name;
    QImage image;
    QPoint hotSpot;
};
QList<CursorPicture> paintCursors();

} // namespace lino::skingen
