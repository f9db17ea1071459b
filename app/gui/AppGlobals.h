#pragma once

#include <QString>

namespace lino {

// Settings and terms the main window reads at creation and keeps for the run.
struct AppGlobals {
    // Folder settings of [DIRECTORIES], normalised ("Help/").
    QString HelpDirName, LinoscopeDirName, LinoscopeResultsDirName, ModelsDirName, WorkDirName,
        MusicFilesDirName;
    QString WorkFileExt;
    // [MAIL], [PRINT], [MUSIC].
    QString MailServer;
    int MailPort = 25;
    int LeftRightMargin = 5;
    int TopBottomMargin = 10;
    bool PlayMusic = false;
};

AppGlobals& Globals();

// The mail server used when [MAIL] names none.
inline constexpr const char* DefaultMailServer = "localhost";

} // namespace lino
