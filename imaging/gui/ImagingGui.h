#pragma once

// What the load, adjustment and save windows need from the rest of the program, and the
// start-up step that creates them. They read and change the hand through its document.

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QFileDialog;
class QWidget;

namespace lino {

class HandDocument;
class TFormMain;
class TFormLoad;
class TFormSave;
class TFormAdjustNew;

// ProgramDir joined with the works folder (WorkDirName, default "Works"). With `create`
// a missing folder is made; a folder that is missing (or cannot be made) gives ProgramDir,
// so a dialog never starts in an unrelated folder.
QString WorksFolder(bool create);

// The folder of the last work file opened or saved in this run (empty at start).
QString& LastWorkFolder();

// How file dialogs are run: by default exec(); tests install a chooser that picks a file
// (or returns an empty text for cancel) after looking at the prepared dialog.
using FileChooser = std::function<QString(QFileDialog& dialog)>;
void SetFileChooser(FileChooser chooser);
// Runs a file dialog sized and placed within the screen it opens on (FitOnScreen).
QString RunFileDialog(QFileDialog& dialog);
// Makes a dialog no larger than the available part of the screen of the window that
// owns it (the primary screen without one), with room for the window's frame, and
// places it centred over that window, inside the screen.
void FitOnScreen(QWidget& dialog);

// Notices go through the message window; tests may watch them.
using NoticeHandler = std::function<void(const QString& termKey)>;
void SetNoticeHandler(NoticeHandler handler);
// A key without a term in the configuration shows `fallback` (when given) instead.
void ShowNotice(const QString& termKey, const char* fallback = nullptr);
// A notice about a file: the term (or `fallback` without one) over the file's name.
// A notice handler receives the term key.
void ShowFileNotice(const QString& termKey, const QString& path, const char* fallback);
// A notice with a detail under the term's text (a device's own status text). A
// notice handler receives the term key.
void ShowDetailNotice(const QString& termKey, const QString& detail);

// A busy cursor for the life of the object; Qt's override cursors nest.
struct BusyCursor {
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The image filter of the load window (twelve entries) and the save window (seven), in
// Qt's "Caption (*.a *.b)" form built from the filter terms; the patterns match any case
// and the dialogs show only the captions.
QStringList LoadImageFilters();
QStringList SaveImageFilters();
// The work filter, captioned WorkFilterName + " (*" + WorkFileExt + ")".
QString WorkFilter();
// A picture file name as the save window writes it: a name without the extension of
// a picture type it writes gets the extension of the chosen save filter (one of
// SaveImageFilters()), so that the chosen type decides the format.
QString PictureFileName(const QString& typed, const QString& saveFilter);
// The extension (without the dot) of a save filter, empty for any other text.
QString SaveFilterExtension(const QString& saveFilter);

// The start-up creates these windows one by one at their places in its order (the save
// window, the load window, and much later the adjustment window); each joins `windows`
// and works on `hand`. The save and load windows plug the main window's save and load
// buttons (when `main` is given).
TFormSave* CreateSaveWindow(TFormMain* main, HandDocument& hand,
                            std::vector<std::unique_ptr<QWidget>>& windows);
TFormLoad* CreateLoadWindow(TFormMain* main, HandDocument& hand,
                            std::vector<std::unique_ptr<QWidget>>& windows);
TFormAdjustNew* CreateAdjustWindow(HandDocument& hand, std::vector<std::unique_ptr<QWidget>>& windows);

// All three in the start-up's order, for programs that want just the imaging windows.
struct ImagingWindows {
    TFormSave* Save = nullptr;
    TFormLoad* Load = nullptr;
    TFormAdjustNew* Adjust = nullptr;
};
ImagingWindows CreateImagingWindows(TFormMain* main, HandDocument& hand,
                                    std::vector<std::unique_ptr<QWidget>>& windows);

// StartAdjustment: hides the adjustment window if visible, sets its new-image flag, shows it.
void StartAdjustment();

// Before the hand is replaced (a picture, the clipboard or a work brought in) or the
// program ends: when the hand was changed since it was last saved or loaded, asks
// whether to save it first; "save" runs the save window's work-file save. True when
// the caller may go on (nothing changed, saved, or discarded); false when the
// question was cancelled or the save did not happen.
bool SettleChanges(HandDocument& hand);

} // namespace lino
