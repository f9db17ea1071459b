#pragma once

// What the load, adjustment and save windows need from the rest of the program, and the
// start-up step that creates them. The workspace is reached through WorkspaceLinks, so
// these windows work (and are tested) with or without it.

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QFileDialog;
class QWidget;

namespace lino {

class TFormMain;
class TFormLoad;
class TFormSave;
class TFormAdjustNew;

// The workspace side of the road of a hand.
struct WorkspaceLinks {
    // Second confirmation: ResetReadingSigns, then AnalyseHand with the fitted picture.
    std::function<void()> ResetReadingSigns;
    std::function<bool(const QImage&)> AnalyseHand;
    // The adjustment window hides the workspace and closes the palm objects window.
    std::function<void()> HideWorkspace;
    // The adjustment background colour, for the workspace and the work-file preview.
    std::function<void(QRgb)> SetBackgroundColor;
    // Loads a work file and shows the palm objects window; throws on failure.
    std::function<void(const QString&)> LoadWork;
    // Saves the current work; throws on failure.
    std::function<void(const QString&)> SaveWork;
    // PalmImage (the plain hand) and the rendering of hand, lines and mounts.
    std::function<QImage()> PalmImage;
    std::function<QImage()> Snapshot;
};
WorkspaceLinks& Workspace();
// Fills Workspace() from the program's workspace window when it exists; false otherwise.
bool LinkImagingToWorkspace();

// The adjustment background colour of the last newly loaded photograph.
QRgb AdjustBackgroundColor();
void SetAdjustBackgroundColor(QRgb color);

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
QString RunFileDialog(QFileDialog& dialog);

// Notices go through the message window; tests may watch them.
using NoticeHandler = std::function<void(const QString& termKey)>;
void SetNoticeHandler(NoticeHandler handler);
// A key without a term in the configuration shows `fallback` (when given) instead.
void ShowNotice(const QString& termKey, const char* fallback = nullptr);
// A notice about a file: the term (or `fallback` without one) over the file's name.
// A notice handler receives the term key.
void ShowFileNotice(const QString& termKey, const QString& path, const char* fallback);

// The image filter of the load window (twelve entries) and the save window (seven), in
// Qt's "Caption (*.a *.b)" form built from the filter terms; the patterns match any case
// and the dialogs show only the captions.
QStringList LoadImageFilters();
QStringList SaveImageFilters();
// The work filter, captioned WorkFilterName + " (*" + WorkFileExt + ")".
QString WorkFilter();

// The start-up creates these windows one by one at their places in its order (the save
// window, the load window, and much later the adjustment window); each joins `windows`.
// The save and load windows plug the main window's save and load buttons (when `main` is
// given); the adjustment window links the imaging windows to the workspace, which exists
// by then.
TFormSave* CreateSaveWindow(TFormMain* main, std::vector<std::unique_ptr<QWidget>>& windows);
TFormLoad* CreateLoadWindow(TFormMain* main, std::vector<std::unique_ptr<QWidget>>& windows);
TFormAdjustNew* CreateAdjustWindow(std::vector<std::unique_ptr<QWidget>>& windows);

// All three in the start-up's order, for programs that want just the imaging windows.
struct ImagingWindows {
    TFormSave* Save = nullptr;
    TFormLoad* Load = nullptr;
    TFormAdjustNew* Adjust = nullptr;
};
ImagingWindows CreateImagingWindows(TFormMain* main, std::vector<std::unique_ptr<QWidget>>& windows);

// StartAdjustment: hides the adjustment window if visible, sets its new-image flag, shows it.
void StartAdjustment();

} // namespace lino
