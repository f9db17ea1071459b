#pragma once

#include <QByteArray>
#include <QImage>

namespace lino {

// The bytes of a baseline JPEG file of the picture (colour, 4:2:0) at the
// given quality (1..100); empty when the picture is empty or encoding fails.
QByteArray EncodePreviewJpeg(const QImage& picture, int quality);

} // namespace lino
