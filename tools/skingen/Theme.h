#pragma once

// Colour sets of the interfaces the generator paints. Both interfaces share
// every size and position; only these colours (and nothing else) differ.

#include <QColor>
#include <QString>

namespace lino::skingen {

struct Theme {
    QString name; // interface folder name

    // window body
    QColor panelTop, panelBottom, panelGlow;
    QColor frameDark, frameMid, trim, trimLight;
    // caption band
    QColor captionTop, captionBottom, captionText;
    // sunken wells under list boxes, edits and viewers
    QColor well, wellShadow, wellLight;
    // text of labels placed on the panels
    QColor labelText;
    // buttons
    QColor buttonTop, buttonBottom, buttonRim, buttonIcon, buttonGlow;
    QColor pressedTop, pressedBottom;
    QColor disabledTop, disabledBottom, disabledIcon;
    // large backgrounds (main window, wallpaper)
    QColor deepTop, deepBottom, ornament;
    // hint window
    QColor hintBack, hintText;
};

inline Theme defaultTheme() {
    Theme t;
    t.name = "DEFAULT";
    t.panelTop = QColor(250, 241, 221);
    t.panelBottom = QColor(234, 214, 176);
    t.panelGlow = QColor(255, 251, 238);
    t.frameDark = QColor(74, 24, 18);
    t.frameMid = QColor(140, 52, 36);
    t.trim = QColor(196, 150, 64);
    t.trimLight = QColor(241, 214, 138);
    t.captionTop = QColor(150, 58, 40);
    t.captionBottom = QColor(94, 30, 23);
    t.captionText = QColor(253, 217, 121);
    t.well = QColor(255, 252, 244);
    t.wellShadow = QColor(150, 112, 74);
    t.wellLight = QColor(255, 248, 230);
    t.labelText = QColor(84, 40, 24);
    t.buttonTop = QColor(178, 76, 50);
    t.buttonBottom = QColor(112, 36, 26);
    t.buttonRim = QColor(214, 170, 82);
    t.buttonIcon = QColor(255, 243, 214);
    t.buttonGlow = QColor(255, 214, 120);
    t.pressedTop = QColor(88, 26, 18);
    t.pressedBottom = QColor(140, 52, 34);
    t.disabledTop = QColor(190, 172, 150);
    t.disabledBottom = QColor(160, 142, 122);
    t.disabledIcon = QColor(232, 224, 210);
    t.deepTop = QColor(92, 34, 24);
    t.deepBottom = QColor(42, 14, 10);
    t.ornament = QColor(196, 150, 64);
    t.hintBack = QColor(255, 244, 214);
    t.hintText = QColor(94, 30, 23);
    return t;
}

inline Theme darkTheme() {
    Theme t;
    t.name = "DARK";
    t.panelTop = QColor(50, 59, 70);
    t.panelBottom = QColor(30, 36, 44);
    t.panelGlow = QColor(66, 78, 92);
    t.frameDark = QColor(8, 12, 16);
    t.frameMid = QColor(22, 30, 38);
    t.trim = QColor(38, 166, 164);
    t.trimLight = QColor(126, 230, 226);
    t.captionTop = QColor(26, 56, 64);
    t.captionBottom = QColor(12, 26, 32);
    t.captionText = QColor(132, 236, 232);
    t.well = QColor(20, 26, 32);
    t.wellShadow = QColor(6, 8, 10);
    t.wellLight = QColor(72, 88, 100);
    t.labelText = QColor(204, 224, 230);
    t.buttonTop = QColor(58, 72, 86);
    t.buttonBottom = QColor(28, 36, 44);
    t.buttonRim = QColor(44, 182, 178);
    t.buttonIcon = QColor(150, 244, 240);
    t.buttonGlow = QColor(60, 220, 214);
    t.pressedTop = QColor(14, 40, 46);
    t.pressedBottom = QColor(24, 70, 76);
    // out of use: a flat tile sunk into the panel with a dim grey icon, well apart
    // from the glossy slate and cyan of a live button
    t.disabledTop = QColor(30, 34, 40);
    t.disabledBottom = QColor(24, 27, 32);
    t.disabledIcon = QColor(88, 95, 102);
    t.deepTop = QColor(24, 30, 38);
    t.deepBottom = QColor(8, 10, 14);
    t.ornament = QColor(38, 166, 164);
    t.hintBack = QColor(24, 44, 50);
    t.hintText = QColor(150, 244, 240);
    return t;
}

} // namespace lino::skingen
