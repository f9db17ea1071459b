#pragma once

// Test photographs of hands as phones take them: walls, wallpaper and wood behind the
// hand, sleeves, soft shadows, uneven light, tilted and closed hands, several skin
// tones, JPEG noise. Each picture comes with its ground truth in a JSON file beside it.

#include <QString>

class QTextStream;

namespace handgen {

inline constexpr int DefaultSceneCount = 64;
inline constexpr int SceneJpegQuality = 85;

// Paints the first `count` scenes of the fixed plan into `folder` (NAME.jpg and
// NAME.json each, and the index scenes.json). Returns the program's exit code; the
// reason of a failure goes to `err`.
int WriteScenes(const QString& folder, int count, int quality, QTextStream& out, QTextStream& err);

} // namespace handgen
