#pragma once

#include <QCursor>
#include <QString>

namespace lino {

// The custom cursors 101..117 (without 106), registered by the main window.
struct CustomCursorInfo {
    int number;
    const char* name;
    Qt::CursorShape fallback; // used when the picture is missing
};
const CustomCursorInfo* CustomCursorTable(int* count);

// Loads every cursor picture "<folder>/<number>_<NAME>.png" or "<NAME>.png"
// (any case) and registers it under its number. The hot spot comes from
// "hotspots.txt" (lines "number name x y"), else the PNG text "HotSpot" ("x,y"),
// else the centre. A missing or unreadable picture gives the fallback shape.
// Pictures are read on the first use of their cursor, keeping start-up short.
// Returns the number of pictures found.
int RegisterCustomCursors(const QString& folder);
void RegisterCursor(int number, const QCursor& cursor);
// The registered cursor, or the arrow for an unknown number.
QCursor CustomCursor(int number);
bool CustomCursorFromPicture(int number);

} // namespace lino
