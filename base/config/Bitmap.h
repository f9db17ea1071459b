#pragma once

#include <QImage>

namespace lino {

// Every skin, hand and snapshot picture in memory is a 32-bit bitmap:
// QImage::Format_ARGB32 (bytes blue, green, red, alpha on little-endian; row 0 on top).
constexpr QImage::Format BitmapFormat = QImage::Format_ARGB32;

// Colours in the configuration and interface files are 0x00BBGGRR; clNone means none.
constexpr quint32 clNone = 0x1FFFFFFF;
QColor colorFromBgr(quint32 bgr);
quint32 bgrFromColor(const QColor& c);

// Makes a non-empty bitmap 32 bits per pixel and writes `alpha` into every pixel's alpha byte.
void SetAlphaChannel(QImage& bitmap, int alpha);
// True when every pixel's alpha equals `alpha` (an empty bitmap gives true; a negative value never matches).
bool AlphaChannelIs(const QImage& bitmap, int alpha);

} // namespace lino
