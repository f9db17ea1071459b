#pragma once

// The printed picture page: the hand picture fitted into the content area that the
// margin settings leave, a title under it and the logo in the top-left corner of the
// content area. Everything is measured in the device's own pixels, so the page is
// composed the same way on a printer, a PDF writer or an image.

#include <QImage>
#include <QRect>
#include <QString>

class QPaintDevice;
class QPainter;

namespace lino {

// What a page composition needs to know of the paint device.
struct DeviceMetrics {
    int HR = 0, VR = 0; // printable width and height in pixels
    int HS = 0, VS = 0; // printable width and height in millimetres
    int DX = 0, DY = 0; // pixels per inch across and down

    static DeviceMetrics Of(const QPaintDevice& device);
    bool valid() const { return HR > 0 && VR > 0 && HS > 0 && VS > 0 && DX > 0 && DY > 0; }
};

// Where everything of the picture page goes, in device pixels.
struct PicturePageLayout {
    int contentWidth = 0, contentHeight = 0; // W' and H'
    int LM = 0, TM = 0;                      // left and top margin
    QRect picture;                           // the fitted picture
    QRect title;                             // the title's rectangle (200 pixels high)
    QRect logo;                              // the logo at 0.1 mm a pixel (empty without logo)
};

// The title rectangle lies this far below the picture and is this high.
inline constexpr int TitleGap = 30;
inline constexpr int TitleHeight = 200;

// Lays out the picture page. `leftRight` and `topBottom` are the margin settings:
// per cent of the printable width and height that both margins take together
// (clamped to 0..99). `titleTextHeight` is the height the title's text takes on the
// device (0 without a title): when the title would fall off the bottom of the page,
// the picture is fitted into less height so that the title stays on the page.
PicturePageLayout LayOutPicturePage(const DeviceMetrics& device, QSize picture, int leftRight, int topBottom,
                                    QSize logo = {}, int titleTextHeight = 0);

// The rectangle of a bitmap printed at `x`, `y` with a size given in tenths of a
// millimetre: round(DX * width / 254) by round(DY * height / 254) pixels.
QRect TenthsOfMillimetreRect(const DeviceMetrics& device, QPoint at, QSize tenths);

// DrawHandToBackground: the snapshot centred on the background picture, its pixels of
// the snapshot's bottom-left colour left out. The result has the background's size
// (24 bits per pixel). A null background gives the snapshot unchanged.
QImage DrawHandToBackground(const QImage& snapshot, const QImage& background);

// What to print on the picture page.
struct PicturePage {
    QImage picture; // the hand (after DrawHandToBackground when asked)
    QImage logo;    // may be null: the page has no logo then
    QString title;  // may be empty
    int leftRightMargin = 5;
    int topBottomMargin = 10;
};

// Paints the picture page with an active painter on `device` (the painter's device);
// returns the layout used. Nothing is painted for a null picture or a device without
// metrics (the returned layout is then empty).
PicturePageLayout PaintPicturePage(QPainter& painter, const QPaintDevice& device, const PicturePage& page);

// The logo file the page prints: ProgramDir + "Intfaces/Logo.bmp". A missing or
// unreadable file gives a null image (the page is printed without a logo).
QImage LoadPrintLogo(const QString& programDir);
// The background picture: ProgramDir + "Intfaces/backgrnd.bmp"; null when missing or unreadable.
QImage LoadPrintBackground(const QString& programDir);

} // namespace lino
