#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace lino {

// The display checks of start-up: the message of the error box, or the empty
// text when a screen of this size and colour depth can run the program.
QString DisplayCheckError(QSize screen, int depth);
// The text of the error box when "Linoscope.ini" cannot be opened.
QString ConfigErrorText();

// Creates the configuration object for ProgramDir + "Linoscope.ini". A missing
// file is no error; false when an existing file cannot be read.
bool CreateConfiguration();

// Plays ProgramDir + "logo.avi" full screen when it exists, then shows the main
// window. Without a video (or without the intro module) nothing is shown and the
// caller shows the main window itself.
enum class IntroResult { NoVideo, Played, NotPlayable };
IntroResult PlayIntroVideo(QWidget* mainWindow);

// "YES" (any case, default "YES") in [FirstStart] FirstStart.
bool IsFirstStart();

} // namespace lino
