#pragma once

// Vector icons drawn on the buttons. Every icon is designed on a 24 x 24 grid
// in one colour (with an optional second tone), scaled into the cell's icon box.

#include <QColor>
#include <QRectF>

class QPainter;

namespace lino::skingen {

enum class Icon {
    None,
    Folder,
    Disk,
    Globe,
    Printer,
    Gears,
    Power,
    Close,
    Minimize,
    Question,
    Book,
    Check,
    Cross,
    Picture,
    Document,
    Clipboard,
    Camera,
    Scanner,
    Hand,
    PictureSave,
    Note,
    NotePlus,
    Resolution,
    Monitor,
    Shutter,
    Brush,
    Magnifier,
    Crosshair,
    Wand,
    Layers,
    ArrowLeft,
    ArrowRight,
    Refresh,
    Handles,
    PenPlus,
    Trash,
    Eye,
    PlusMinus,
    Palette,
    List,
    Back,
    Info,
    Bulb,
    PageSetup,
    Send,
    Newspaper,
    Envelope,
    Upload,
    Download,
    Unlock,
    Lock,
    Stop,
    Tree,
    Thumbs,
    Wrench,
    Bucket,
    Plug,
    Search,
    PalmLines
};

// Draws `icon` into `box` (square box recommended) in colour `c`; `accent` is
// used for a few two-tone details.
void drawIcon(QPainter& p, Icon icon, const QRectF& box, const QColor& c, const QColor& accent);

} // namespace lino::skingen
