#pragma once

#include "Reading.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lino {

class PalmModel;

// Names of the optional lines as the command line and the JSON report spell them
// (Sun .. Voluptuousness).
extern const std::array<const char*, 6> OptionalLineNames;
// Names of the nine lines as the JSON report spells them, in line order.
extern const std::array<const char*, LineCount> LineJsonNames;

// SHA-256 (hex) of the outline written as "x,y;" for every point in order.
QString ContourDigest(const PalmModel& model);

// The JSON report of a model and its reading, keys in a fixed order:
// ok, plausible, width, height, contour {count, sha256}, landmarks, thumb_on_left,
// spread, fingers, lines, mounts, included, signs, pages (file names).
// With ok false only ok, plausible, width, height and the contour are written.
QByteArray ReadingJson(const PalmModel& model, bool ok, bool plausible, const SignSet& signs,
                       const QStringList& pagePaths);

} // namespace lino
