#pragma once

#include <QString>

namespace lino {

// Settings and terms the main window reads at creation and keeps for the run.
struct AppGlobals {
    // Folder settings of [DIRECTORIES], normalised ("Help/").
    QString HelpDirName, LinoscopeDirName, LinoscopeResultsDirName, ModelsDirName, WorkDirName,
        MusicFilesDirName;
    QString WorkFilterName, WorkFileExt;
    // [MAIL], [PRINT], [MUSIC].
    QString MailServer;
    int MailPort = 25;
    int LeftRightMargin = 5;
    int TopBottomMargin = 10;
    bool PlayMusic = false;
    // File-dialog filter names.
    QString AllFilesFilterName, AllGraphicsFilterName, BMP_GraphicFilterName, JPG_GraphicFilterName,
        PSD_GraphicFilterName, GIF_GraphicFilterName, TIF_GraphicFilterName, PCX_GraphicFilterName,
        TGA_GraphicFilterName, PNG_GraphicFilterName, EPS_GraphicFilterName, WMF_GraphicFilterName,
        AllMusicFilesFilterName, WAV_MusicFilterName, MID_MusicFilterName, MP3_MusicFilterName;
};

AppGlobals& Globals();

// The mail server used when [MAIL] names none.
inline constexpr const char* DefaultMailServer = "localhost";

} // namespace lino
