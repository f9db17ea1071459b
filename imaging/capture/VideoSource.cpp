#include "VideoSource.h"

#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

namespace lino {

QImage FitFrame(const QImage& frame, QSize size) {
    if (frame.isNull() || size.isEmpty())
        return {};
    QImage scaled = frame.size() == size
                        ? frame
                        : frame.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect cut((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2, size.width(),
                    size.height());
    QImage out = scaled.copy(cut).convertToFormat(QImage::Format_ARGB32);
    // A frame with transparency (some camera formats carry an unused alpha) is opaque.
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] |= 0xFF000000u;
    }
    return out;
}

bool StampClock(QImage& frame, const QTime& time) {
    if (frame.isNull() || frame.depth() < 16)
        return false;
    // The long time format without its time zone: hours, minutes and seconds.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    const QString text = QLocale().toString(time, format.trimmed());
    QPainter p(&frame);
    const QFont font; // the application's default font
    p.setFont(font);
    const QFontMetrics fm(font);
    const QRect box(0, 30, fm.horizontalAdvance(text) + 4, fm.height());
    p.fillRect(box, QColor(0, 0, 0, 160));
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, text);
    return true;
}

} // namespace lino
