#pragma once

#include <QString>

namespace lino {

// Writes a JPEG (and for `alsoBitmap` a Windows bitmap) of every visible skinned
// window, and a JPEG of each of its visible graphic buttons, under
// ProgramDir + "ScreenShots/<window>/". Existing files are never overwritten.
// Returns an error text when a folder or file could not be written (the run
// stops there), else the empty text.
QString TakeScreenshots(bool alsoBitmap);

} // namespace lino
