/*
 * Lays out and paints the printed picture page in device pixels. DeviceMetrics::Of reads the
 * device's size and resolution. LayOutPicturePage derives the content area and margins from them,
 * fits the picture with FitPicture, shrinks it when the title would not fit, and places the title
 * and logo. PaintPicturePage measures the title text, asks for the layout and draws title, picture
 * and logo in that order. DrawHandToBackground places the hand on the background using its
 * bottom-left colour as the transparent colour, and the two loaders read the logo and background
 * files, giving null images when they are missing.
 */
#include "PrintPage.h"

#include "base/config/Config.h"
#include "base/config/Numeric.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace lino {

DeviceMetrics DeviceMetrics::Of(const QPaintDevice& device) {
    DeviceMetrics m;
    m.HR = device.width();
    m.VR = device.height();
    m.HS = device.widthMM();
    m.VS = device.heightMM();
    m.DX = device.logicalDpiX();
    m.DY = device.logicalDpiY();
    return m;
}

namespace {

// The picture (w x h) fitted into W' x H' at the top-left of the content area (LM, TM),
// centred along the axis it does not fill.
QRect FitPicture(QSize picture, int contentW, int contentH, int LM, int TM) {
    const int w = picture.width(), h = picture.height();
    // An empty picture or content area gives a null rectangle. LayOutPicturePage then places
    // neither title nor adjustment.
    if (w <= 0 || h <= 0 || contentW <= 0 || contentH <= 0)
        return {};
    // H'/W' > h/w, compared without division: the picture is wider in proportion.
    if (Real(contentH) * w > Real(h) * contentW) {
        // For example, a 400x300 picture in 1000x1000 takes the full width. Its height is
        // 300*1000/400 = 750, and it sits half the 250 left over, 125 pixels, below TM.
        const int ph = rnd(Real(h) * contentW / w);
        return {LM, TM + div(contentH - ph, 2), contentW, ph};
    }
    const int pw = rnd(Real(w) * contentH / h);
    return {LM + div(contentW - pw, 2), TM, pw, contentH};
}

} // namespace

PicturePageLayout LayOutPicturePage(const DeviceMetrics& d, QSize picture, int leftRight, int topBottom,
                                    QSize logo, int titleTextHeight) {
    PicturePageLayout out;
    if (!d.valid())
        return out;
    leftRight = std::clamp(leftRight, 0, 99);
    topBottom = std::clamp(topBottom, 0, 99);
    // The content area is what both margins together leave. For example, HR 4800 with leftRight 5
    // gives 4800*95/100 = 4560.
    out.contentWidth = d.HR * (100 - leftRight) / 100;
    out.contentHeight = d.VR * (100 - topBottom) / 100;
    // The margins in whole millimetres first, then in pixels.
    out.LM = rnd(Real(d.DX) / 25.4L * (d.HS * leftRight / 200));
    out.TM = rnd(Real(d.DY) / 25.4L * (d.VS * topBottom / 200));
    out.picture = FitPicture(picture, out.contentWidth, out.contentHeight, out.LM, out.TM);
    // A title that would fall off the page: the picture gives up the height it needs.
    if (titleTextHeight > 0 && out.picture.isValid()) {
        // The title text starts TitleGap below the picture's last row. For example, with VR 6600,
        // picture bottom 6399 and text 300 high, the overflow is 6400+30+300-6600 = 130, so the
        // picture is refitted into contentHeight - 130. The refit height never goes below 1.
        const int overflow = out.picture.bottom() + 1 + TitleGap + titleTextHeight - d.VR;
        if (overflow > 0) {
            const int room = std::max(1, out.contentHeight - overflow);
            out.picture = FitPicture(picture, out.contentWidth, room, out.LM, out.TM);
        }
    }
    if (out.picture.isValid()) {
        const int top = out.picture.y() + out.picture.height() + TitleGap;
        // The title always spans from LM to HR-LM-1 and is TitleHeight tall, whatever the text's
        // own height.
        out.title = QRect(QPoint(out.LM, top), QPoint(d.HR - out.LM - 1, top + TitleHeight - 1));
    }
    if (!logo.isEmpty())
        out.logo = TenthsOfMillimetreRect(d, QPoint(out.LM, out.TM), logo);
    return out;
}

QRect TenthsOfMillimetreRect(const DeviceMetrics& d, QPoint at, QSize tenths) {
    // For example, at DX 600 a width of 254 tenths, that is one inch, gives 600*254/254 = 600
    // pixels.
    return {at, QSize(rnd(Real(d.DX) * tenths.width() / 254), rnd(Real(d.DY) * tenths.height() / 254))};
}

QImage DrawHandToBackground(const QImage& snapshot, const QImage& background) {
    if (background.isNull())
        return snapshot;
    QImage out = background.convertToFormat(QImage::Format_RGB888);
    if (snapshot.isNull())
        return out;
    // The snapshot's transparent colour is the colour of its bottom-left pixel.
    QImage hand = snapshot.convertToFormat(QImage::Format_ARGB32);
    // Alpha is masked off so that only the colour is compared.
    const QRgb key = hand.pixel(0, hand.height() - 1) & 0x00FFFFFF;
    for (int y = 0; y < hand.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(hand.scanLine(y));
        for (int x = 0; x < hand.width(); ++x)
            row[x] = (row[x] & 0x00FFFFFF) == key ? 0 : (row[x] | 0xFF000000);
    }
    QPainter p(&out);
    // The hand is centred. When it is larger than the background the offsets are negative and the
    // edges are clipped.
    p.drawImage(div(out.width() - hand.width(), 2), div(out.height() - hand.height(), 2), hand);
    p.end();
    return out;
}

PicturePageLayout PaintPicturePage(QPainter& painter, const QPaintDevice& device, const PicturePage& page) {
    const DeviceMetrics d = DeviceMetrics::Of(device);
    if (page.picture.isNull() || !d.valid())
        return {};
    QFont font = painter.font();
    font.setPointSize(12);
    const QFontMetrics metrics(font, &device);
    // A title of only blanks is treated as none: no text is drawn and no height is reserved for
    // it.
    const int textHeight = page.title.trimmed().isEmpty() ? 0 : metrics.height();
    const PicturePageLayout layout = LayOutPicturePage(d, page.picture.size(), page.leftRightMargin,
                                                       page.topBottomMargin, page.logo.size(), textHeight);
    painter.save();
    // The picture is scaled into its rectangle, so smooth transformation is turned on for that
    // scaling. save and restore keep the caller's painter state.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (textHeight > 0) {
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(layout.title, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, page.title);
    }
    painter.drawImage(layout.picture, page.picture.convertToFormat(QImage::Format_RGB888));
    // The logo last, over the picture where they meet.
    if (!page.logo.isNull())
        painter.drawImage(layout.logo, page.logo.convertToFormat(QImage::Format_RGB888));
    painter.restore();
    return layout;
}

namespace {

QImage ReadPicture(const QString& path) {
    const QString found = FindFileNoCase(path);
    // The name is matched without regard to case. A missing file gives a null image, and so does
    // one the reader cannot decode.
    if (!QFileInfo(found).isFile())
        return {};
    QImageReader reader(found);
    QImage image = reader.read();
    return image;
}

} // namespace

QImage LoadPrintLogo(const QString& programDir) {
    return ReadPicture(programDir + QStringLiteral("Intfaces/Logo.bmp"));
}

QImage LoadPrintBackground(const QString& programDir) {
    return ReadPicture(programDir + QStringLiteral("Intfaces/backgrnd.bmp"));
}

} // namespace lino
