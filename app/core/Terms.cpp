/*
 * Holds the compiled-in table of known term keys and offers it either as a read-only span or
 * through a lookup of one key by name. Each row gives a key, then "Start", then a text, which is
 * empty for the first four rows.
 */
#include "Terms.h"

#include <iterator>

namespace lino {

namespace {

// clang-format off
constexpr TermKey Terms[] = {
    // Read once by the main window at start
    {"ProductName", "Start", ""},
    {"FormMainCaption", "Start", ""},
    {"WorkFilterName", "Start", ""},
    {"WorkFileExt", "Start", ""},
    {"AllFilesFilterName", "Start", "All files (*.*)"},
    {"AllGraphicsFilterName", "Start", "All supported graphical formats"},
    {"BMP_GraphicFilterName", "Start", "Bitmaps (*.bmp)"},
    {"JPG_GraphicFilterName", "Start", "JPEG image files (*.jpg, *.jpeg)"},
    {"PSD_GraphicFilterName", "Start", "PhotoShop files (*.psd)"},
    {"GIF_GraphicFilterName", "Start", "CompuServe GIF images (*.gif)"},
    {"TIF_GraphicFilterName", "Start", "Tag image files (*.tif)"},
    {"PCX_GraphicFilterName", "Start", "PCX files (*.pcx)"},
    {"TGA_GraphicFilterName", "Start", "Targa images (*.tga)"},
    {"PNG_GraphicFilterName", "Start", "Portable Network Graphics (*.png)"},
    {"EPS_GraphicFilterName", "Start", "Enapsulated PostScript files (*.eps)"},
    {"WMF_GraphicFilterName", "Start", "Metafiles (*.wmf)"},
    {"AllMusicFilesFilterName", "Start", "All supported musical formats"},
    {"WAV_MusicFilterName", "Start", "Wave files (*.wav)"},
    {"MID_MusicFilterName", "Start", "Midi files (*.mid, *.midi)"},
    {"MP3_MusicFilterName", "Start", "MP3 files (*.mp3)"},
};
// clang-format on

} // namespace

std::span<const TermKey> KnownTermKeys() {
    // The span runs from the array's first row to its end, so its size always follows the table
    // and needs no separate count.
    return {std::begin(Terms), std::end(Terms)};
}

const TermKey* FindTermKey(const QString& key) {
    // Scans the rows in order and compares names without regard to case, so "workfileext" finds
    // the row "WorkFileExt"; the first row that matches wins.
    for (const TermKey& t : Terms)
        if (key.compare(QLatin1String(t.key), Qt::CaseInsensitive) == 0)
            return &t;
    // Null when no row's key matches.
    return nullptr;
}

} // namespace lino
