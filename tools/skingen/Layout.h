#pragma once

// Geometry of every window of one screen level: the single source for both the
// painted skins and the INTFACE.TXT that places the controls on them.

#include "Icons.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace lino::skingen {

enum class Kind {
    Button,
    Slider,
    Label,
    Edit,
    ListBox,
    CheckListBox,
    ComboBox,
    ScrollBox,
    Html,
    Image,
    Progress,
    Tree,
    Memo,
    Grid,
    CheckBox,
    Caption,
    Well,   // painted only: a sunken field
    Emblem, // painted only: a decorative picture
};

enum class ButtonStyle {
    Tile,   // rounded square tool button
    Round,  // round button
    Small,  // caption-bar button
    Pill,   // wide confirm/cancel button
    Toggle, // flat square toggle (pairs, page switches)
};

enum class EmblemKind { None, Palm, Markers, Hourglass, Lock, Hand, Globe, Ornament };

struct Control {
    QString name;
    Kind kind = Kind::Label;
    QRect r;
    Icon icon = Icon::None;
    ButtonStyle style = ButtonStyle::Tile;
    bool sunken = true; // draw a well under list boxes, edits, viewers
    int fontSize = 9;   // labels: the point size of their text
    EmblemKind emblem = EmblemKind::None;
    // sliders
    QString thumb;   // thumb button name, empty when none
    QSize thumbSize; // thumb cell size
    // filled in when the strips are packed
    QPoint res;      // cell 0 in the strip
    QPoint trackRes; // slider track cell in the slider strip
};

struct Window {
    QString section;     // component name, e.g. "FormLoad"
    QString type;        // e.g. "TFormLoad"
    QString skinSection; // section holding the Skin key ("FormLayers" for FormPalmObjects)
    QString skinFile;    // written file name (.psd, .fcc or .fll); empty when it shares another's
    QSize size;
    bool hasPosition = true;
    QPoint position; // relative to the main window
    bool cutOutline = true;
    int captionHeight = 24;
    QString strip; // strip file the window's own buttons use
    QList<Control> controls;
    // camera preview
    QPoint capWin{-1, -1};
};

struct Level {
    QString folder; // "800-600"
    QSize screen;
    QList<Window> windows;
};

Level makeLevel(int level); // 1 = 800-600, 2 = 1024-768

// Strip files every level writes, and which strip a window's buttons use.
inline constexpr const char* SharedStrip = "ButSist.psd"; // also written as "Butmain.psd"

} // namespace lino::skingen
