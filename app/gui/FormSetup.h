#pragma once

#include "skin/widgets/SkinnedForm.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QToolButton;

namespace lino {

class TFormMain;
class TMusicBox;
struct TMusicFileInfo;

// Two small arrow buttons beside an edit that step its number within a range.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    TUpDown(QWidget* parent, const QString& name, QLineEdit* associate, int min, int max, bool arrowKeys);
    // Places the buttons at the right edge of the edit.
    void Attach();
    void Step(int delta);
    int Min() const { return m_min; }
    int Max() const { return m_max; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    int m_min, m_max;
    bool m_arrowKeys;
};

// The settings window: the play list of the background music, music on and off,
// the wallpaper behind the hand, the print margins and the mail server. OK applies
// the values for this run; save also writes them to the configuration file.
class TFormSetup : public TSkinnedForm {
    Q_OBJECT
public:
    TFormSetup(TMusicBox& music, QWidget* parent = nullptr);
    ~TFormSetup() override;

    TImage* ImageButtons;
    TCaptionBar* CaptionBar;
    TGraphicButton* ButtonExit;
    QLabel* LabelVersion;
    QLabel* LabelPlayList;
    QListWidget* CheckListBoxMusicFiles;
    TGraphicButton* ButtonAddMusicFile;
    TGraphicButton* ButtonPlayMusic;
    QLabel* LabelShowWallpaper;
    QCheckBox* CBShowBackground;
    QLabel* LabelLeftRightMargins;
    QLineEdit* EditLeftRightMargins;
    TUpDown* UpDown1;
    QLabel* LabelTopBottomMargins;
    QLineEdit* EditTopBottomMargins;
    TUpDown* UpDown2;
    QLabel* LabelMailServer;
    QLineEdit* EditMailServer;
    QLabel* LabelMailPort;
    QLineEdit* EditMailPort;
    TGraphicButton* ButtonSaveSettings;
    TGraphicButton* ButtonOK;
    // Made at the first use: a file dialog is expensive to build.
    QFileDialog* MusicFileOpenDialog = nullptr;

    TMusicBox& Music;

    // Told when the wallpaper option changes (the workspace redraws its work area).
    std::function<void(bool on)> OnShowBackgroundChange;

    // Published operations.
    void StartPlayingMusic();
    void StopPlayingMusic();
    void SetCheckBoxItemState(TMusicFileInfo* entry);

    // Handlers.
    void ButtonAddMusicFileClick();
    void ButtonPlayMusicClick();
    void ButtonOKClick();
    void ButtonSaveSettingsClick();
    // The Delete key on the selected item.
    void DeleteSelectedItem();

    // The item of an entry and the entry of an item (null when none).
    QListWidgetItem* ItemOf(const TMusicFileInfo* entry) const;
    TMusicFileInfo* EntryOf(const QListWidgetItem* item) const;

    // The filters of the add dialog, with or without MP3.
    static QStringList MusicFilters(bool mp3);
    // How the add dialog is run: by default exec(); tests install a chooser that
    // returns the files picked (none for cancel).
    using FilesChooser = std::function<QStringList(QFileDialog& dialog)>;
    static void SetFilesChooser(FilesChooser chooser);

protected:
    void FormShow() override;
    void FormHide() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    TGraphicButton* MakeButton(const QString& name, QRect bounds);
    void RefillList();
    // An item for the entry at the end of the list (name, tick, enabled state).
    void AppendItem(TMusicFileInfo* entry);
    void ApplyValues(bool putBack);
    void ItemChanged(QListWidgetItem* item);
    void RowsMoved(int from, int to);
    bool m_filling = false;
};

// Creates the settings window and the music of the run: the play list is read
// each time the main window is shown, and the main window's setup button opens
// the window. `music` (owned by the main window) is made here.
TFormSetup* CreateSetupWindow(TFormMain* main, std::vector<std::unique_ptr<QWidget>>& windows);

// The settings window of the program (null before start-up created it).
TFormSetup* FormSetup();

} // namespace lino
