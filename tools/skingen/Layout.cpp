/*
 * Builds the window layouts of one skin level. makeLevel picks the 800 x 600 or the 1024 x 768
 * screen, creates each window with makeWindow, fills its control list through a Builder bound to
 * that window, and appends the finished Window to the Level. Every Builder helper goes through
 * add, which appends a Control and hands back the stored element so the caller can set one more
 * field (fontSize, sunken) straight away. Positions come from centre, from fixed points, or, for
 * the palm objects window at 800 x 600, from paletteSlot, which is computed while the workspace is
 * laid out, so the workspace block must run before the palm objects block.
 */
#include "Layout.h"

namespace lino::skingen {

namespace {

// Holds a reference, not a copy, so every control lands in the Window being built; each window
// block makes its own Builder over its local Window, before that Window is appended to the level.
struct Builder {
    Window& w;

    // Copies a filled Control into the window's list and returns the stored element rather than
    // the local copy, so later field changes reach the window; every caller here uses the
    // reference only before the next add, as in label(...).fontSize = 8.
    Control& add(const QString& name, Kind kind, QRect r) {
        Control c;
        c.name = name;
        c.kind = kind;
        c.r = r;
        w.controls.append(c);
        return w.controls.last();
    }
    // The Tile style is the default, taken by the main window's row and the load, save and
    // internet buttons.
    Control& button(const QString& name, QRect r, Icon icon, ButtonStyle style = ButtonStyle::Tile) {
        Control& c = add(name, Kind::Button, r);
        c.icon = icon;
        c.style = style;
        return c;
    }
    Control& label(const QString& name, QRect r) { return add(name, Kind::Label, r); }
    Control& edit(const QString& name, QRect r) { return add(name, Kind::Edit, r); }
    // A well has no name.
    Control& well(QRect r) { return add(QString(), Kind::Well, r); }
    Control& emblem(EmblemKind e, QRect r) {
        Control& c = add(QString(), Kind::Emblem, r);
        c.emblem = e;
        return c;
    }
    // The image-editing sliders pass an empty thumb name and an empty QSize.
    Control& slider(const QString& name, QRect r, const QString& thumb, QSize thumbSize) {
        Control& c = add(name, Kind::Slider, r);
        c.thumb = thumb;
        c.thumbSize = thumbSize;
        return c;
    }
    // The caption bar along the top with the exit button (and the minimise button).
    void captionBar(bool minimize = false) {
        // Buttons are 20 x 19 and centred vertically with integer division: with a caption height
        // of 22, top = (22 - 19) / 2 = 1. It reads w.size and w.captionHeight, so both must be set
        // before it is called.
        const int bw = 20, bh = 19;
        const int top = (w.captionHeight - bh) / 2;
        add("CaptionBar", Kind::Caption, QRect(0, 0, w.size.width(), w.captionHeight));
        // The exit button's right edge lies 8 pixels inside the window's right edge.
        button("ButtonExit", QRect(w.size.width() - bw - 8, top, bw, bh), Icon::Close, ButtonStyle::Small);
        // The minimise button sits at width - 52, so its right edge falls 4 pixels left of the
        // exit button.
        if (minimize)
            button("ButtonMinimize", QRect(w.size.width() - 2 * bw - 12, top, bw, bh), Icon::Minimize,
                   ButtonStyle::Small);
    }
};

// Every window starts with type "T" + section and a skin section equal to the section name;
// callers override skinSection where the skin uses another name.
Window makeWindow(const QString& section, QSize size, const QString& skinFile, const QString& strip) {
    Window w;
    w.section = section;
    w.type = "T" + section;
    w.skinSection = section;
    w.skinFile = skinFile;
    w.size = size;
    w.strip = strip;
    return w;
}

// Integer-divided centring plus an optional vertical shift: a 350 x 364 window on 800 x 600 lands
// at (225, 118).
void centre(Window& w, QSize screen, int dy = 0) {
    w.position = QPoint((screen.width() - w.size.width()) / 2, (screen.height() - w.size.height()) / 2 + dy);
}

} // namespace

// Any level below 2 gives the 800 x 600 layout; levels 2 and up give 1024 x 768.
Level makeLevel(int level) {
    Level lv;
    const bool big = level >= 2;
    lv.folder = big ? "1024-768" : "800-600";
    lv.screen = big ? QSize(1024, 768) : QSize(800, 600);
    const QSize screen = lv.screen;

    // ---------------------------------------------------------------- main window
    const QSize wsSize = big ? QSize(760, 600) : QSize(792, 517);
    // The workspace and the hand image adjustment window share this size and position, and the
    // main window's palm emblem fills the same rectangle in main window coordinates.
    const QPoint wsPos = big ? QPoint(8, 100) : QPoint(4, 78);
    {
        // The main window is as large as the screen and stores no position.
        Window w = makeWindow("FormMain", screen, "FormMain.fll", SharedStrip);
        w.hasPosition = false;
        w.cutOutline = false;
        Builder b{w};
        b.captionBar(true);
        const QSize bs = big ? QSize(60, 52) : QSize(52, 44);
        const int y = big ? 34 : 29;
        // At 1024 x 768 the buttons are 60 wide with a step of 70; at 800 x 600 they are 52 wide
        // with a step of 58.
        const int step = bs.width() + (big ? 10 : 6);
        int x = big ? 18 : 14;
        // Each x += step is evaluated inside the call, so every following button sits one step
        // right of the previous one: 18, 88, 158 and 228 on the large screen.
        b.button("ButtonLoad", QRect(QPoint(x, y), bs), Icon::Folder);
        b.button("ButtonSave", QRect(QPoint(x += step, y), bs), Icon::Disk);
        b.button("ButtonPrint", QRect(QPoint(x += step, y), bs), Icon::Printer);
        b.button("ButtonInternet", QRect(QPoint(x += step, y), bs), Icon::Globe);
        // An extra gap separates the second group: at 1024 x 768 the book button lands at 228 + 70
        // + 26 = 324, at 800 x 600 at 188 + 58 + 20 = 266.
        x += step + (big ? 26 : 20);
        b.button("ButtonBook", QRect(QPoint(x, y), bs), Icon::Book);
        b.button("ButtonHelp", QRect(QPoint(x += step, y), bs), Icon::Question);
        b.button("ButtonSetup", QRect(QPoint(x += step, y), bs), Icon::Gears);
        // The close button sits at the right end: 1024 - 60 - 18 = 946, or 800 - 52 - 14 = 734.
        b.button("ButtonClose", QRect(QPoint(screen.width() - bs.width() - (big ? 18 : 14), y), bs),
                 Icon::Power);
        // The ornament fills the space between the setup and close buttons with 16 pixels clear on
        // each side: from 464 + 70 + 16 = 550 to 946 - 16 = 930 on the large screen, and it
        // reaches 2 pixels above and below the buttons.
        const int emblemLeft = x + step + 16;
        const int emblemRight = screen.width() - bs.width() - (big ? 18 : 14) - 16;
        b.emblem(EmblemKind::Ornament, QRect(emblemLeft, y - 2, emblemRight - emblemLeft, bs.height() + 4));
        // the working area behind the workspace and adjustment windows
        b.emblem(EmblemKind::Palm, QRect(wsPos, wsSize));
        lv.windows.append(w);
    }

    // ---------------------------------------------------------------- workspace
    // Beside the work area a column holds the reading pane, the page buttons and the
    // tools. At 1024 x 768 the palm objects window stands beside the workspace; at
    // 800 x 600 there is no room beside it, so the column is packed upwards and the
    // palm objects window lies over its free lower part (paletteSlot), clear of the
    // reading pane and of every button.
    const int colX = 540;
    // colW is 760 - 554 = 206 at 1024 x 768 and 792 - 554 = 238 at 800 x 600.
    const int colW = wsSize.width() - colX - 14;
    // Stays a default, null QRect at 1024 x 768, where the palm objects window does not read it.
    QRect paletteSlot; // in main window coordinates, 800 x 600 only
    {
        // The workspace has no caption bar, so captionHeight is 0 and captionBar is never called.
        Window w = makeWindow("FormLinoscope", wsSize, "FormMain2.fcc", SharedStrip);
        w.position = wsPos;
        w.captionHeight = 0;
        Builder b{w};
        // The work area is framed by the vertical position slider on its left, the horizontal one
        // below it and the scale slider on its right.
        b.add("WorkArea", Kind::Image, QRect(28, 10, 482, 481));
        b.slider("SliderVPos", QRect(6, 10, 18, 481), "SliderVPosButton", QSize(18, 26));
        b.slider("SliderHPos", QRect(28, 495, 482, 18), "SliderHPosButton", QSize(26, 18));
        b.slider("SliderScale", QRect(514, 10, 18, 481), "SliderScaleButton", QSize(18, 26));
        const int viewerTop = big ? 40 : 34;
        b.label("LabelInference", QRect(colX + 4, big ? 14 : 10, colW - 8, big ? 22 : 20));
        // the reading pane: the page, and under it why the page was chosen (small type)
        const int paneH = big ? 410 : 172;
        const int whyH = big ? 104 : 62;
        // The viewer gets the pane minus the explanation and a 2-pixel gap: 410 - 104 - 2 = 304 at
        // 1024 x 768, 172 - 62 - 2 = 108 at 800 x 600.
        const int viewerH = paneH - whyH - 2;
        b.add("HTMLViewer", Kind::Html, QRect(colX, viewerTop, colW, viewerH));
        // Sets the font size through the returned reference before any further control is added.
        b.label("LabelWhyPage", QRect(colX + 2, viewerTop + viewerH + 2, colW - 4, whyH)).fontSize = 8;
        // navY is 40 + 410 + 10 = 460 on the large screen and 34 + 172 + 6 = 212 on the small one.
        const int navY = viewerTop + paneH + (big ? 10 : 6);
        // the page buttons at the ends of the row (the refresh button after them), the
        // page position ("page 3 of 9") between them when there is room, else under them
        const QRect prev(colX + 4, navY, 44, 34);
        // The 30 + 8 leaves room for the 26-pixel refresh button at the row's right end: next sits
        // at 664 (large) or 696 (small).
        const QRect next(colX + colW - 30 - 8 - 44, navY, 44, 34);
        b.button("ButtonResPrev", prev, Icon::ArrowLeft, ButtonStyle::Pill);
        b.button("ButtonResNext", next, Icon::ArrowRight, ButtonStyle::Pill);
        // QRect::right() is left + width - 1, so prev.right() is 587 and the label starts at 592;
        // its width is 664 - 587 - 9 = 68 on the large screen and 696 - 587 - 9 = 100 on the small
        // one, leaving 4 pixels before next.
        const QRect between(prev.right() + 5, navY + 7, next.left() - prev.right() - 9, 20);
        b.label("LabelPagePosition",
                between.width() >= 96 ? between : QRect(colX + 4, navY + 36, colW - 8, 18));
        // The tools start at 516 on the large screen and at 252 on the small one.
        const int toolY = big ? navY + 56 : navY + 40;
        // five tool buttons: 10 pixels apart where there is room, closer at 800 x 600
        const int gap = std::min(10, (colW - 5 * 40) / 4);
        // The row is centred in the column: (206 - 200 - 4) / 2 = 1 and (238 - 200 - 36) / 2 = 1
        // both give tx = 541.
        const int tx = colX + (colW - 5 * 40 - 4 * gap) / 2;
        // The slot starts 44 pixels below the tools and is moved into main window coordinates:
        // (540, 296, 238, 219) becomes (544, 374, 238, 219), with its bottom row at 592.
        if (!big)
            paletteSlot = QRect(colX, toolY + 44, colW, wsSize.height() - toolY - 46).translated(wsPos);
        const int step = 40 + gap;
        // Buttons are 40 pixels square and one step of 40 + gap apart; on the large screen the
        // fifth ends at 745, the column's last pixel.
        b.button("ScaleButton", QRect(tx, toolY, 40, 40), Icon::Magnifier, ButtonStyle::Round);
        b.button("CenterButton", QRect(tx + step, toolY, 40, 40), Icon::Crosshair, ButtonStyle::Round);
        b.button("FilterButton", QRect(tx + 2 * step, toolY, 40, 40), Icon::Wand, ButtonStyle::Round);
        b.button("ButtonPalmObjects", QRect(tx + 3 * step, toolY, 40, 40), Icon::Layers, ButtonStyle::Round);
        b.button("ButtonFindLines", QRect(tx + 4 * step, toolY, 40, 40), Icon::PalmLines, ButtonStyle::Round);
        // This and the next button share the same 26-pixel rectangle at the right end of the page
        // row, 4 pixels below navY.
        b.button("ResultButton", QRect(colX + colW - 30, navY + 4, 26, 26), Icon::Refresh,
                 ButtonStyle::Round);
        b.button("ButtonRefresh", QRect(colX + colW - 30, navY + 4, 26, 26), Icon::Refresh,
                 ButtonStyle::Round);
        // Only the large screen has room for an ornament under the horizontal slider.
        if (big)
            b.emblem(EmblemKind::Ornament, QRect(28, 522, 482, 60));
        lv.windows.append(w);
    }

    // ---------------------------------------------------------------- hand image adjustment
    {
        // The adjustment window uses the skin section "FormAdjust" instead of its own section
        // name, and like the workspace it has no caption.
        Window w = makeWindow("FormAdjustNew", wsSize, "FormAdjust.psd", SharedStrip);
        w.skinSection = "FormAdjust";
        w.position = wsPos;
        w.captionHeight = 0;
        Builder b{w};
        b.add("ResImage", Kind::Image, QRect(28, 18, 482, 481));
        // how to place the two markers, beside the side picture of the confirmed mode
        b.emblem(EmblemKind::Markers, QRect(colX, 18, colW - 48, 250));
        // The hint fills the lower part of the markers picture: it starts at 18 + 250 - 64 = 204
        // and ends 6 pixels above the picture's bottom edge.
        b.label("LabelAdjustHint", QRect(colX + 8, 18 + 250 - 64, colW - 48 - 16, 58));
        // Turns the sunken frame off through the returned reference.
        b.add("ImageBlanck", Kind::Image, QRect(colX + colW - 40, 23, 37, 240)).sunken = false;
        const int by = big ? 330 : 300;
        // OK and cancel sit 14 pixels either side of the column centre, 28 pixels apart.
        b.button("OkButton", QRect(colX + colW / 2 - 70, by, 56, 44), Icon::Check, ButtonStyle::Pill);
        b.button("CancelButton", QRect(colX + colW / 2 + 14, by, 56, 44), Icon::Cross, ButtonStyle::Pill);
        // Centred under the OK and cancel pair, 64 pixels lower.
        b.button("ButtonEditImage", QRect(colX + colW / 2 - 22, by + 64, 44, 44), Icon::Brush,
                 ButtonStyle::Round);
        lv.windows.append(w);
    }

    // ---------------------------------------------------------------- palm objects
    // At 1024 x 768 the window stands beside the workspace. At 800 x 600 a shorter,
    // narrower window fills the free lower part of the workspace's column, clear of
    // the reading pane, the work area with its sliders and every button of the
    // workspace (the one that hides this window included).
    {
        // The small size matches the 800 x 600 paletteSlot, which is 238 x 219.
        const QSize size = big ? QSize(250, 347) : QSize(236, 218);
        Window w = makeWindow("FormPalmObjects", size, "FormLayr.psd", SharedStrip);
        w.skinSection = "FormLayers";
        // At 1024 x 768 the window starts at 772, 4 pixels right of the workspace's right edge at
        // 768; at 800 x 600 it is centred in paletteSlot, x = 544 + (238 - 236) / 2 = 545, and
        // bottom-aligned, y = 592 + 1 - 218 = 375.
        w.position = big ? QPoint(772, 100)
                         : QPoint(paletteSlot.left() + (paletteSlot.width() - size.width()) / 2,
                                  paletteSlot.bottom() + 1 - size.height());
        // Set before captionBar, which reads it to size and centre the bar and its buttons.
        w.captionHeight = 22;
        Builder b{w};
        b.captionBar(true);
        // the list shows whole entries of 50 pixels: five, or three on the small screen
        const int margin = big ? 16 : 12;
        // The list height is 250 or 150, room for five or three 50-pixel entries.
        b.add("ListBox", Kind::ListBox,
              QRect(margin, big ? 34 : 26, size.width() - 2 * margin, big ? 250 : 150));
        const int y = big ? 298 : 180;
        const int side = big ? 34 : 32, step = big ? 37 : 36;
        // Centres the six buttons, which span 5 steps plus one side: (250 - 185 - 34) / 2 = 15 on
        // the large screen and (236 - 180 - 32) / 2 = 12 on the small one.
        const int x0 = (size.width() - 5 * step - side) / 2;
        const Icon icons[6] = {Icon::Handles, Icon::PenPlus,   Icon::Trash,
                               Icon::Eye,     Icon::PlusMinus, Icon::Palette};
        const char* names[6] = {"ButtonPalmObjectControlsOnOff", "ButtonPalmObjectsAdd",
                                "ButtonDeleteUserLine",          "ButtonPalmObjectsShowHide",
                                "ButtonPalmObjectsInclExcl",     "ButtonObjectColor"};
        // Names and icons pair up by index, so both arrays must stay in the same order.
        for (int i = 0; i < 6; ++i)
            b.button(names[i], QRect(x0 + i * step, y, side, side), icons[i], ButtonStyle::Toggle);
        lv.windows.append(w);
    }

    // ---------------------------------------------------------------- message, pop-up, password
    {
        // The message window stores no position, and its caption bar has only the exit button.
        Window w = makeWindow("FormMessage", QSize(200, 141), "FormMess.psd", SharedStrip);
        w.hasPosition = false; // centred on the screen by the window itself
        w.captionHeight = 22;
        Builder b{w};
        b.captionBar();
        b.label("LabelMessage", QRect(20, 30, 160, 56));
        // Yes and no are centred as a pair with 56 pixels on each side.
        b.button("ButtonYes", QRect(56, 94, 34, 34), Icon::Check, ButtonStyle::Round);
        b.button("ButtonNo", QRect(110, 94, 34, 34), Icon::Cross, ButtonStyle::Round);
        // the question whether to save changed work first: save, discard, cancel
        b.button("ButtonSaveChanges", QRect(38, 94, 34, 34), Icon::Disk, ButtonStyle::Round);
        b.button("ButtonDiscardChanges", QRect(83, 94, 34, 34), Icon::Trash, ButtonStyle::Round);
        b.button("ButtonCancel", QRect(128, 94, 34, 34), Icon::Cross, ButtonStyle::Round);
        lv.windows.append(w);
    }
    {
        // The pop-up shows an hourglass beside its message.
        Window w = makeWindow("FormPopUp", QSize(200, 141), "FormPopUp.psd", SharedStrip);
        centre(w, screen);
        // Places the pop-up relative to the workspace: its 200-pixel width ends 30 pixels inside
        // the workspace's right edge, 60 pixels below its top; at 1024 x 768 that is (538, 160).
        w.position = QPoint(wsPos.x() + wsSize.width() - 230, wsPos.y() + 60);
        w.captionHeight = 22;
        Builder b{w};
        b.captionBar();
        b.emblem(EmblemKind::Hourglass, QRect(20, 32, 70, 90));
        b.label("LabelMessage", QRect(100, 30, 84, 92));
        lv.windows.append(w);
    }
    {
        // The password window takes a lock emblem, a prompt, an edit field and two buttons.
        Window w = makeWindow("FormPassword", QSize(220, 150), "FormPass.psd", SharedStrip);
        centre(w, screen);
        w.captionHeight = 22;
        Builder b{w};
        b.captionBar();
        b.emblem(EmblemKind::Lock, QRect(14, 34, 40, 52));
        b.label("LabelPassword", QRect(62, 32, 144, 20));
        b.edit("EditPassword", QRect(62, 56, 144, 22));
        b.button("ButtonOK", QRect(62, 98, 34, 34), Icon::Check, ButtonStyle::Round);
        b.button("ButtonNo", QRect(124, 98, 34, 34), Icon::Cross, ButtonStyle::Round);
        lv.windows.append(w);
    }

    // ---------------------------------------------------------------- settings
    {
        // The settings window has its own button strip instead of the shared one.
        Window w = makeWindow("FormSetup", QSize(350, 364), "FormSetup.psd", "ButSetup.psd");
        centre(w, screen);
        Builder b{w};
        b.captionBar();
        b.label("LabelVersion", QRect(20, 32, 310, 18));
        b.label("LabelPlayList", QRect(20, 54, 250, 18));
        b.add("CheckListBoxMusicFiles", Kind::CheckListBox, QRect(20, 74, 262, 108));
        b.button("ButtonAddMusicFile", QRect(292, 74, 40, 40), Icon::NotePlus, ButtonStyle::Round);
        b.button("ButtonPlayMusic", QRect(292, 126, 40, 40), Icon::Note, ButtonStyle::Round);
        b.add("CBShowBackground", Kind::CheckBox, QRect(22, 196, 16, 16));
        b.label("LabelShowWallpaper", QRect(44, 195, 286, 18));
        b.label("LabelLeftRightMargins", QRect(20, 224, 210, 18));
        b.edit("EditLeftRightMargins", QRect(240, 222, 56, 22));
        b.label("LabelTopBottomMargins", QRect(20, 252, 210, 18));
        b.edit("EditTopBottomMargins", QRect(240, 250, 56, 22));
        b.label("LabelMailServer", QRect(20, 280, 96, 18));
        b.edit("EditMailServer", QRect(120, 278, 210, 22));
        b.label("LabelMailPort", QRect(20, 308, 96, 18));
        b.edit("EditMailPort", QRect(120, 306, 76, 22));
        b.button("ButtonSaveSettings", QRect(222, 306, 48, 44), Icon::Disk, ButtonStyle::Pill);
        b.button("ButtonOK", QRect(280, 306, 48, 44), Icon::Check, ButtonStyle::Pill);
        lv.windows.append(w);
    }

    // ---------------------------------------------------------------- load, save, internet, print
    {
        // The load window arranges six tiles in a grid.
        Window w = makeWindow("FormLoad", QSize(274, 196), "FormLoad.psd", "ButLoad.psd");
        centre(w, screen);
        Builder b{w};
        b.captionBar();
        const QSize bs(64, 56);
        const Icon icons[6] = {Icon::Picture, Icon::Document, Icon::Clipboard,
                               Icon::Camera,  Icon::Scanner,  Icon::Hand};
        const char* names[6] = {"ButtonLoadImage",  "ButtonLoadWork",  "ButtonLoadClipboard",
                                "ButtonLoadCamera", "ButtonLoadTwain", "ButtonLoadModel"};
        // i % 3 picks the column and i / 3 the row, giving x = 21, 101, 181 and y = 42, 114.
        for (int i = 0; i < 6; ++i)
            b.button(names[i], QRect(QPoint(21 + (i % 3) * 80, 42 + (i / 3) * 72), bs), icons[i]);
        lv.windows.append(w);
    }
    {
        // The save and the internet windows share this picture.
        Window w = makeWindow("FormSave", QSize(274, 196), "FormSave.psd", "ButSave.psd");
        // The save window uses the column positions of the load grid in a single row at 78.
        centre(w, screen);
        Builder b{w};
        b.captionBar();
        const QSize bs(64, 56);
        b.button("ButtonSaveImage", QRect(QPoint(21, 78), bs), Icon::PictureSave);
        b.button("ButtonSaveWork", QRect(QPoint(101, 78), bs), Icon::Disk);
        b.button("ButtonSaveClipboard", QRect(QPoint(181, 78), bs), Icon::Clipboard);
        lv.windows.append(w);
    }
    {
        Window w = makeWindow("FormInternet", QSize(274, 196), QString(), "ButInet.psd");
        // With an empty skin file and an empty skin section the internet window supplies no
        // picture of its own.
        w.skinSection = QString(); // uses "FormSave.Skin"
        centre(w, screen);
        Builder b{w};
        b.captionBar();
        const QSize bs(64, 56);
        b.button("ButtonOpenSite", QRect(QPoint(21, 42), bs), Icon::Globe);
        b.button("ButtonPublisherMessages", QRect(QPoint(101, 42), bs), Icon::Newspaper);
        b.button("ButtonSendEmail", QRect(QPoint(181, 42), bs), Icon::Envelope);
        // The second row sits at 61 and 141, halfway between the columns of the first.
        b.button("ButtonToGallery", QRect(QPoint(61, 114), bs), Icon::Upload);
        b.button("ButtonFromGallery", QRect(QPoint(141, 114), bs), Icon::Download);
        lv.windows.append(w);
    }
    {
        // The print window lists four check boxes with labels, a title field and three buttons.
        Window w = makeWindow("FormPrint", QSize(274, 282), "FormPrint.psd", SharedStrip);
        centre(w, screen);
        Builder b{w};
        b.captionBar();
        const char* boxes[4] = {"CheckBoxImage", "CheckBoxLines", "CheckBoxBackground", "CheckBoxResult"};
        const char* labels[4] = {"LabelCheckBoxImage", "LabelCheckBoxLines", "LabelCheckBoxBackground",
                                 "LabelCheckBoxResult"};
        // Rows are 28 pixels apart; each label is one pixel higher and two pixels taller than its
        // 16-pixel box.
        for (int i = 0; i < 4; ++i) {
            b.add(boxes[i], Kind::CheckBox, QRect(26, 44 + i * 28, 16, 16));
            b.label(labels[i], QRect(48, 43 + i * 28, 200, 18));
        }
        b.label("LabelTitle", QRect(24, 160, 226, 18));
        b.edit("EditTitle", QRect(24, 180, 226, 22));
        // The three buttons are 79 pixels apart.
        b.button("PrintButton", QRect(30, 220, 56, 44), Icon::Printer, ButtonStyle::Pill);
        b.button("ButtonPrintSetup", QRect(109, 220, 56, 44), Icon::PageSetup, ButtonStyle::Pill);
        b.button("CancelButton", QRect(188, 220, 56, 44), Icon::Cross, ButtonStyle::Pill);
        lv.windows.append(w);
    }

    // ---------------------------------------------------------------- camera
    {
        // The camera window places a video area above a row of buttons.
        Window w = makeWindow("FormCamera", QSize(360, 344), "FormCamr.psd", "ButCamr.psd");
        centre(w, screen);
        Builder b{w};
        b.captionBar();
        // capWin is the top-left corner of the 320 x 240 well laid out on the next line; the two
        // must stay in step.
        w.capWin = QPoint(20, 38);
        b.well(QRect(20, 38, 320, 240));
        b.button("ButtonVideoSource", QRect(24, 290, 48, 42), Icon::Plug, ButtonStyle::Pill);
        b.button("ButtonVideoFormat", QRect(80, 290, 48, 42), Icon::Resolution, ButtonStyle::Pill);
        b.button("ButtonVideoDisplay", QRect(136, 290, 48, 42), Icon::Monitor, ButtonStyle::Pill);
        b.button("ButtonSnapshot", QRect(272, 284, 54, 54), Icon::Shutter, ButtonStyle::Round);
        lv.windows.append(w);
    }

    // ---------------------------------------------------------------- image editing
    {
        Window w = makeWindow("FormEditImage", QSize(780, 546), "FormEdit.psd", SharedStrip);
        // At 800 x 600 the window is shifted 6 pixels down: (800 - 780) / 2 = 10 and (600 - 546) /
        // 2 + 6 = 33.
        centre(w, screen, big ? 0 : 6);
        Builder b{w};
        b.captionBar();
        b.add("WorkArea", Kind::Image, QRect(18, 40, 482, 481));
        // The control column starts right of the 482-pixel work area.
        const int cx = 524, cw = 236;
        b.button("ButtonFilters", QRect(cx + 20, 40, 56, 40), Icon::Wand, ButtonStyle::Toggle);
        b.button("ButtonColoration", QRect(cx + 90, 40, 56, 40), Icon::Palette, ButtonStyle::Toggle);
        b.button("ButtonTools", QRect(cx + 160, 40, 56, 40), Icon::Wrench, ButtonStyle::Toggle);
        // One panel, 340 pixels tall, holds the filters, colour and tools pages, whose controls
        // reuse the same rows inside it.
        b.well(QRect(cx, 92, cw, 340)).sunken = false;
        // filters page
        b.label("LabelFiltersNames", QRect(cx + 12, 104, cw - 24, 18));
        // the pages share one panel: their controls get no wells of their own
        b.add("ComboBoxFiltersNames", Kind::ComboBox, QRect(cx + 12, 126, cw - 24, 22)).sunken = false;
        b.button("ButtonApplyFilter", QRect(cx + 50, 164, 56, 40), Icon::Check, ButtonStyle::Pill);
        b.button("ButtonRejectFilter", QRect(cx + 130, 164, 56, 40), Icon::Cross, ButtonStyle::Pill);
        b.slider("ValueFilter", QRect(cx + 12, 170, cw - 24, 18), QString(), QSize());
        // colour page
        const char* colourLabels[4] = {"LabelBrightness", "LabelContrast", "LabelHue", "LabelSaturation"};
        // Labels and sliders pair up by index; each pair takes 50 pixels, a label row and then its
        // slider 20 pixels lower.
        const char* colourSliders[4] = {"Brightness", "Contrast", "Hue", "Saturation"};
        for (int i = 0; i < 4; ++i) {
            b.label(colourLabels[i], QRect(cx + 12, 102 + i * 50, cw - 24, 18));
            b.slider(colourSliders[i], QRect(cx + 12, 122 + i * 50, cw - 24, 18), QString(), QSize());
        }
        // Check boxes on the panel have no sunken frame either.
        b.add("Enhance", Kind::CheckBox, QRect(cx + 14, 306, 16, 16)).sunken = false;
        b.label("LabelEnhance", QRect(cx + 36, 305, cw - 48, 18));
        b.add("Grayscale", Kind::CheckBox, QRect(cx + 14, 332, 16, 16)).sunken = false;
        b.label("LabelGrayscale", QRect(cx + 36, 331, cw - 48, 18));
        b.button("ButtonReset", QRect(cx + cw / 2 - 20, 376, 40, 40), Icon::Refresh, ButtonStyle::Round);
        // tools page
        b.label("LabelTolerance", QRect(cx + 12, 102, cw - 24, 18));
        b.slider("SliderTolerance", QRect(cx + 12, 122, cw - 24, 18), QString(), QSize());
        b.button("ButtonFillColor", QRect(cx + 50, 160, 56, 44), Icon::Bucket, ButtonStyle::Pill);
        b.button("ButtonBrush", QRect(cx + 130, 160, 56, 44), Icon::Brush, ButtonStyle::Pill);
        b.label("LabelBrushSize", QRect(cx + 12, 222, cw - 24, 18));
        b.slider("BrushSize", QRect(cx + 12, 242, cw - 24, 18), QString(), QSize());
        // Accept and cancel lie below the panel, which ends at 432.
        b.button("ButtonAccept", QRect(cx + 36, 460, 64, 48), Icon::Check, ButtonStyle::Pill);
        b.button("ButtonCancel", QRect(cx + 136, 460, 64, 48), Icon::Cross, ButtonStyle::Pill);
        lv.windows.append(w);
    }

    // ---------------------------------------------------------------- book and help
    {
        // The help window grows with the screen.
        const QSize size = big ? QSize(640, 660) : QSize(500, 540);
        Window w = makeWindow("FormHelp", size, "FormHelp.psd", "ButHelp.psd");
        centre(w, screen);
        Builder b{w};
        b.captionBar(true);
        const Icon icons[4] = {Icon::List, Icon::Back, Icon::Printer, Icon::Info};
        const char* names[4] = {"ButtonContents", "ButtonStepBack", "ButtonPrint", "ButtonAbout"};
        for (int i = 0; i < 4; ++i)
            b.button(names[i], QRect(16 + i * 50, 30, 44, 36), icons[i], ButtonStyle::Toggle);
        // Takes the fifth slot of the 50-pixel row, at 216.
        b.button("ButtonTips", QRect(16 + 4 * 50, 30, 44, 36), Icon::Bulb, ButtonStyle::Toggle);
        // The viewer fills the rest with 16-pixel margins: it starts at 76 and its bottom edge
        // ends 16 pixels above the window's.
        b.add("HTMLViewer", Kind::Html, QRect(16, 76, size.width() - 32, size.height() - 92));
        lv.windows.append(w);
        // The book window has the same picture and buttons, without "about".
        Window book = w;
        // The copy is taken after the help window was appended, so these changes affect only the
        // book window, which keeps the help window's size, position and button strip.
        book.section = "FormBook";
        book.type = "TFormBook";
        book.skinSection = QString();
        book.skinFile = QString();
        // Removes both the about and the tips buttons; the other three keep their positions.
        book.controls.removeIf(
            [](const Control& c) { return c.name == "ButtonAbout" || c.name == "ButtonTips"; });
        lv.windows.append(book);
    }

    // ---------------------------------------------------------------- publisher messages
    {
        // The grid's height grows with the screen.
        const QSize size = big ? QSize(700, 600) : QSize(568, 540);
        Window w = makeWindow("FormPublisherMessages", size, "FormPmsg.psd", SharedStrip);
        centre(w, screen);
        Builder b{w};
        b.captionBar();
        const int gridH = big ? 170 : 140;
        b.add("StringGrid", Kind::Grid, QRect(16, 34, size.width() - 32, gridH));
        // The viewer starts 12 pixels below the grid, and its height is chosen so that its bottom
        // edge lies 16 pixels above the window's bottom.
        b.add("HTMLViewer", Kind::Html,
              QRect(16, 34 + gridH + 12, size.width() - 32, size.height() - gridH - 62));
        lv.windows.append(w);
    }

    // ---------------------------------------------------------------- e-mail
    {
        // The e-mail window has a fixed size on both screens.
        Window w = makeWindow("FormEmail", QSize(320, 470), "FormEmail.psd", SharedStrip);
        centre(w, screen);
        Builder b{w};
        b.captionBar();
        const char* labels[4] = {"LabelEmailAddress", "LabelName", "LabelFromName", "LabelSubject"};
        const char* edits[4] = {"EditEmailAddress", "EditName", "EditFromName", "EditSubject"};
        // Each label is followed by its edit field 20 pixels lower; pairs repeat every 48 pixels,
        // so the last field ends at 218, above the letter label at 224.
        for (int i = 0; i < 4; ++i) {
            b.label(labels[i], QRect(20, 32 + i * 48, 280, 18));
            b.edit(edits[i], QRect(20, 52 + i * 48, 280, 22));
        }
        b.label("LabelLetter", QRect(20, 224, 280, 18));
        b.add("Memo", Kind::Memo, QRect(20, 244, 280, 150));
        // The progress bar sits between the memo and the buttons.
        b.add("ProgressBar", Kind::Progress, QRect(20, 402, 280, 12)).sunken = false;
        b.button("ButtonOk", QRect(88, 418, 60, 44), Icon::Send, ButtonStyle::Pill);
        b.button("ButtonCancel", QRect(172, 418, 60, 44), Icon::Cross, ButtonStyle::Pill);
        lv.windows.append(w);
    }

    // ---------------------------------------------------------------- gallery upload
    {
        // The gallery upload window shares the internet window's button strip.
        Window w = makeWindow("FormToGallery", QSize(500, 384), "FormToGl.psd", "ButInet.psd");
        centre(w, screen);
        Builder b{w};
        b.captionBar();
        b.add("ImagePreview", Kind::Image, QRect(20, 40, 223, 223));
        const int x = 262, cw = 218;
        b.label("LabelWorkName", QRect(x, 38, cw, 18));
        b.edit("EditWorkName", QRect(x, 58, cw, 22));
        b.label("LabelSex", QRect(x, 88, cw, 18));
        b.add("ComboBoxSex", Kind::ComboBox, QRect(x, 108, cw, 22));
        b.label("LabelAge", QRect(x, 138, cw, 18));
        b.add("ComboBoxAge", Kind::ComboBox, QRect(x, 158, cw, 22));
        b.button("ButtonSendAsJpeg", QRect(x, 192, 48, 40), Icon::Picture, ButtonStyle::Toggle);
        b.button("ButtonSendAsWork", QRect(x + 52, 192, 48, 40), Icon::Document, ButtonStyle::Toggle);
        // The send-as buttons form two pairs, 4 pixels apart within a pair and 18 pixels between
        // the pairs.
        b.button("ButtonSendAsPublic", QRect(x + 118, 192, 48, 40), Icon::Unlock, ButtonStyle::Toggle);
        b.button("ButtonSendAsPrivate", QRect(x + 170, 192, 48, 40), Icon::Lock, ButtonStyle::Toggle);
        b.label("LabelPassword", QRect(x, 240, cw, 18));
        b.edit("EditPassword", QRect(x, 260, cw, 22));
        b.add("ProgressBar", Kind::Progress, QRect(20, 286, 460, 14)).sunken = false;
        // Centred on the 500-pixel window: 214 + 72 / 2 = 250.
        b.button("ButtonStartDownload", QRect(214, 312, 72, 56), Icon::Upload, ButtonStyle::Tile);
        lv.windows.append(w);
    }

    // ---------------------------------------------------------------- gallery download
    {
        // The gallery download window uses the same strip.
        Window w = makeWindow("FormFromGallery", QSize(764, 552), "FormFrGl.psd", "ButInet.psd");
        centre(w, screen);
        Builder b{w};
        b.captionBar();
        b.button("ButtonTree", QRect(16, 32, 44, 36), Icon::Tree, ButtonStyle::Toggle);
        b.button("ButtonRequest", QRect(64, 32, 44, 36), Icon::Search, ButtonStyle::Toggle);
        b.add("TreeView", Kind::Tree, QRect(16, 78, 220, 384));
        b.label("LabelNodeName", QRect(252, 40, 232, 18));
        b.add("ScrollBoxPreview", Kind::ScrollBox, QRect(252, 62, 222, 400));
        b.add("ImagePreview", Kind::Image, QRect(490, 40, 100, 100));
        b.button("ButtonElementsPreview", QRect(610, 48, 44, 36), Icon::Thumbs, ButtonStyle::Toggle);
        b.button("ButtonDownloadPreview", QRect(660, 48, 44, 36), Icon::Eye, ButtonStyle::Toggle);
        b.label("LabelDownloadList", QRect(490, 150, 258, 18));
        b.add("ListBox", Kind::ListBox, QRect(490, 170, 258, 240));
        b.button("ButtonStartDownload", QRect(560, 420, 56, 44), Icon::Download, ButtonStyle::Pill);
        b.button("ButtonStopDownload", QRect(626, 420, 56, 44), Icon::Stop, ButtonStyle::Pill);
        b.label("LabelProcessCurrent", QRect(16, 474, 732, 18));
        b.add("ProgressBarCurrent", Kind::Progress, QRect(16, 496, 732, 14)).sunken = false;
        b.add("ProgressBarTotal", Kind::Progress, QRect(16, 520, 732, 14)).sunken = false;
        lv.windows.append(w);
    }

    // Windows are listed in the order built, starting with the main window.
    return lv;
}

} // namespace lino::skingen
