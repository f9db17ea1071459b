/*
 * Builds the settings window: a checkable, reorderable play list mirrored from a TMusicBox, a play
 * button, the wallpaper check box, and edits for the print margins and the mail server and port,
 * each margin edit with a TUpDown stepper beside it. CreateSetupWindow makes the music box and the
 * window, passes ownership of the window to the caller's list, and plugs the window's opening into
 * the main window's settings button. FormShow loads the mail globals and rebuilds the list.
 * Changes made in the list go straight to the music box, and m_filling mutes the itemChanged echo
 * while the code changes items itself. OK copies the edits into the globals; Save settings also
 * writes them, together with the play list, to the configuration.
 */
#include "FormSetup.h"

#include "AppGlobals.h"
#include "FormMain.h"
#include "app/music/MusicBox.h"
#include "base/config/Config.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QToolButton>

namespace lino {

namespace {

// The first setup window made; it becomes null once that window is destroyed.
QPointer<TFormSetup> g_formSetup;
// When set, this replaces running the file dialog in ButtonAddMusicFileClick; it is shared by
// every setup window.
TFormSetup::FilesChooser g_filesChooser;

// The version the settings window shows after the product's name.
constexpr const char* VersionText = "1.2.021122";

// A number typed into an edit, or `fallback` when it is none.
int NumberOf(const QLineEdit* edit, int fallback) {
    bool ok = false;
    // The whole trimmed text must parse, so " 12 " gives 12 while "12px" or an empty edit gives
    // the fallback.
    const int v = edit->text().trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// "Caption (*.a *.b)": the dialog shows the caption and matches the patterns.
QString Filter(const QString& caption, const QString& patterns) {
    // Empty pieces are dropped and "*.*" becomes "*", so files without a dot match as well;
    // Filter("Midi", "*.mid;*.midi") gives "Midi (*.mid *.midi)".
    QStringList list = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : list)
        if (p == QLatin1String("*.*"))
            p = QStringLiteral("*");
    return caption + QStringLiteral(" (") + list.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QLabel* MakeLabel(QWidget* parent, const QString& name, QRect bounds) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(bounds);
    return l;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& name, QRect bounds) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(bounds);
    return e;
}

// Reads the play list each time the main window is shown.
class MainShowWatcher : public QObject {
public:
    // m_music must outlive the watcher; CreateSetupWindow makes the watcher a child of that same
    // music box.
    MainShowWatcher(QObject* parent, TMusicBox* music) : QObject(parent), m_music(music) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (IniFile* ini = Config())
                m_music->ReadPlayList(*ini);
        // Returns false, so the show event still reaches the main window.
        return false;
    }

private:
    TMusicBox* m_music;
};

} // namespace

TFormSetup* FormSetup() {
    return g_formSetup;
}

// ---------------------------------------------------------------- TUpDown

TUpDown::TUpDown(QWidget* parent, const QString& name, QLineEdit* associate, int min, int max, bool arrowKeys)
    : QWidget(parent), m_edit(associate), m_min(min), m_max(max), m_arrowKeys(arrowKeys) {
    setObjectName(name);
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    // With auto-repeat, holding a button keeps stepping; NoFocus leaves the keyboard focus in the
    // edit.
    up->setAutoRepeat(true);
    up->setFocusPolicy(Qt::NoFocus);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    down->setAutoRepeat(true);
    down->setFocusPolicy(Qt::NoFocus);
    up->setObjectName(QStringLiteral("Up"));
    down->setObjectName(QStringLiteral("Down"));
    connect(up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
    m_edit->installEventFilter(this);
    // Placed at once, and placed again by FormShow once the edit may have moved.
    Attach();
}

void TUpDown::Attach() {
    const QRect e = m_edit->geometry();
    // Sits 16 px wide against the edit's right edge, with the same top and height. For a height of
    // 23, Up gets 11 px at the top and Down gets the remaining 12.
    setGeometry(e.right() + 1, e.top(), 16, e.height());
    const auto buttons = findChildren<QToolButton*>();
    const int half = height() / 2;
    for (QToolButton* b : buttons)
        b->setGeometry(0, b->objectName() == QLatin1String("Up") ? 0 : half, 16,
                       b->objectName() == QLatin1String("Up") ? half : height() - half);
}

void TUpDown::Step(int delta) {
    bool ok = false;
    // Text that does not parse counts as m_min before the step and the clamp: with 0..100, "abc"
    // stepped up gives 1, "100" stepped up stays 100, and "150" stepped down gives 100.
    int v = m_edit->text().trimmed().toInt(&ok);
    if (!ok)
        v = m_min;
    m_edit->setText(QString::number(std::clamp(v + delta, m_min, m_max)));
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
    // Only steppers built with arrowKeys react; UpDown2 leaves the arrow keys to its edit.
    if (watched == m_edit && m_arrowKeys && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // Consumed, so the edit never also handles the key.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- TFormSetup

TGraphicButton* TFormSetup::MakeButton(const QString& name, QRect bounds) {
    // Every setup button is cut from this form's own hidden strip, in 4 columns.
    return MakeStripButton(this, name, bounds, ImageButtons, 4, {}, 128);
}

TFormSetup::TFormSetup(TMusicBox& music, QWidget* parent)
    : TSkinnedForm(QStringLiteral("FormSetup"), parent), Music(music) {
    if (!g_formSetup)
        g_formSetup = this;
    SetModalMode(true);
    resize(350, 360);
    SetColor(0x00B0D6EA);
    SetSkinKeys(QStringLiteral("FormSetup.Skin"), QStringLiteral("FormSetup.psd"),
                QStringLiteral("FormSetupButtons"), QStringLiteral("ButSetup.psd"));
    // Placed from the main window's top left corner (the description may move it).
    if (TSkinnedForm* main = MainForm(); main && main != this)
        move(main->pos() + QPoint(140, 85));
    ImageButtons = new TImage(this, QStringLiteral("ImageButtons"));
    // Never shown itself; it is passed as the picture strip to each button MakeButton creates.
    ImageButtons->hide();
    CaptionBar = new TCaptionBar(this);
    CaptionBar->setGeometry(0, 0, 350, 24);
    ButtonExit = new TGraphicButton(CaptionBar, QStringLiteral("ButtonExit"));
    SetupExitButton(330);

    LabelVersion = MakeLabel(this, QStringLiteral("LabelVersion"), QRect(20, 32, 310, 18));
    LabelPlayList = MakeLabel(this, QStringLiteral("LabelPlayList"), QRect(20, 54, 250, 18));
    CheckListBoxMusicFiles = new QListWidget(this);
    CheckListBoxMusicFiles->setObjectName(QStringLiteral("CheckListBoxMusicFiles"));
    CheckListBoxMusicFiles->setProperty("CheckList", true);
    CheckListBoxMusicFiles->setGeometry(20, 74, 262, 108);
    // Dragging reorders the items; the model's rowsMoved signal then carries the same move to the
    // music box.
    CheckListBoxMusicFiles->setDragDropMode(QAbstractItemView::InternalMove);
    CheckListBoxMusicFiles->setDefaultDropAction(Qt::MoveAction);
    CheckListBoxMusicFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(CheckListBoxMusicFiles, &QListWidget::itemChanged, this, &TFormSetup::ItemChanged);
    connect(CheckListBoxMusicFiles, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Music.PlayEntry(EntryOf(item)); });
    connect(CheckListBoxMusicFiles->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int, const QModelIndex&, int row) {
                // Qt reports the destination in numbering from before the move. Moving row 1 below
                // row 3 gives start 1 and row 4, and the item ends at row 3, hence row - 1; moving
                // up, row 0 stays 0.
                RowsMoved(start, row > start ? row - 1 : row);
            });
    ButtonAddMusicFile = MakeButton(QStringLiteral("ButtonAddMusicFile"), QRect(292, 74, 40, 40));
    ButtonPlayMusic = MakeButton(QStringLiteral("ButtonPlayMusic"), QRect(292, 126, 40, 40));
    ButtonAddMusicFile->OnClick = [this] { ButtonAddMusicFileClick(); };
    ButtonPlayMusic->OnClick = [this] { ButtonPlayMusicClick(); };
    CBShowBackground = new QCheckBox(this);
    CBShowBackground->setObjectName(QStringLiteral("CBShowBackground"));
    CBShowBackground->setGeometry(22, 196, 16, 16);
    // Forwarded only while a handler is set.
    connect(CBShowBackground, &QCheckBox::toggled, this, [this](bool on) {
        if (OnShowBackgroundChange)
            OnShowBackgroundChange(on);
    });
    LabelShowWallpaper = MakeLabel(this, QStringLiteral("LabelShowWallpaper"), QRect(44, 195, 286, 18));
    LabelShowWallpaper->setBuddy(CBShowBackground);
    LabelLeftRightMargins = MakeLabel(this, QStringLiteral("LabelLeftRightMargins"), QRect(20, 224, 210, 18));
    EditLeftRightMargins = MakeEdit(this, QStringLiteral("EditLeftRightMargins"), QRect(240, 222, 56, 22));
    LabelTopBottomMargins = MakeLabel(this, QStringLiteral("LabelTopBottomMargins"), QRect(20, 252, 210, 18));
    EditTopBottomMargins = MakeEdit(this, QStringLiteral("EditTopBottomMargins"), QRect(240, 250, 56, 22));
    LabelMailServer = MakeLabel(this, QStringLiteral("LabelMailServer"), QRect(20, 280, 96, 18));
    EditMailServer = MakeEdit(this, QStringLiteral("EditMailServer"), QRect(120, 278, 210, 22));
    LabelMailPort = MakeLabel(this, QStringLiteral("LabelMailPort"), QRect(20, 308, 96, 18));
    EditMailPort = MakeEdit(this, QStringLiteral("EditMailPort"), QRect(120, 306, 76, 22));
    ButtonSaveSettings = MakeButton(QStringLiteral("ButtonSaveSettings"), QRect(222, 306, 48, 44));
    ButtonOK = MakeButton(QStringLiteral("ButtonOK"), QRect(280, 306, 48, 44));
    ButtonSaveSettings->OnClick = [this] { ButtonSaveSettingsClick(); };
    ButtonOK->OnClick = [this] { ButtonOKClick(); };

    ApplyInterfaceAndTerms(QStringLiteral("FormSetupCaption"));
    setWindowTitle(GetTerm(QStringLiteral("ProductName")));
    LabelVersion->setText(GetTerm(QStringLiteral("ProductName")) + QLatin1Char(' ') +
                          QLatin1String(VersionText));
    LabelPlayList->setText(GetTerm(QStringLiteral("FormSetupLabelPlayListCaption")));
    LabelShowWallpaper->setText(GetTerm(QStringLiteral("FormSetupLabelShowWallpaperCaption")));
    LabelLeftRightMargins->setText(GetTerm(QStringLiteral("FormSetupLabelLeftRightMarginsCaption")));
    LabelTopBottomMargins->setText(GetTerm(QStringLiteral("FormSetupLabelTopBottomMarginsCaption")));
    LabelMailServer->setText(GetTerm(QStringLiteral("FormSetupLabelMailServerCaption")));
    LabelMailPort->setText(GetTerm(QStringLiteral("FormSetupLabelMailPortCaption")));
    ButtonAddMusicFile->setToolTip(GetTerm(QStringLiteral("FormSetupButtonAddMusicFileHint")));
    ButtonPlayMusic->setToolTip(GetTerm(QStringLiteral("FormSetupButtonPlayMusicHint")));
    ButtonSaveSettings->setToolTip(GetTerm(QStringLiteral("FormSetupButtonSaveSettingsHint")));
    ButtonOK->setToolTip(GetTerm(QStringLiteral("FormSetupButtonOKHint")));
    // The up-downs sit beside their edits wherever the description put them.
    UpDown1 = new TUpDown(this, QStringLiteral("UpDown1"), EditLeftRightMargins, 0, 100, true);
    UpDown2 = new TUpDown(this, QStringLiteral("UpDown2"), EditTopBottomMargins, 0, 100, false);
    const AppGlobals& g = Globals();
    // The margins are filled only here, because FormShow refills only the mail edits; margin text
    // left in the edits stays there until the window is shown again.
    EditLeftRightMargins->setText(QString::number(g.LeftRightMargin));
    EditTopBottomMargins->setText(QString::number(g.TopBottomMargin));
    // The wallpaper option is not stored: every run starts without it.
    CBShowBackground->setChecked(false);

    // Only a visible list is updated, since a hidden one is rebuilt by RefillList at the next
    // FormShow.
    connect(&Music, &TMusicBox::entryChanged, this, [this](TMusicFileInfo* e) {
        if (isVisible())
            SetCheckBoxItemState(e);
    });
    // Keeps the play button in step when the music box switches music on or off by itself.
    connect(&Music, &TMusicBox::musicSwitched, this, [this](bool on) { ButtonPlayMusic->SetPressed(on); });
}

TFormSetup::~TFormSetup() = default;

void TFormSetup::SetFilesChooser(FilesChooser chooser) {
    // Static: the chooser applies to every setup window.
    g_filesChooser = std::move(chooser);
}

QStringList TFormSetup::MusicFilters(bool mp3) {
    QStringList filters;
    // With MP3 support, the "all music" filter also matches *.mp3 and an MP3 line is added, giving
    // five filters instead of four.
    if (mp3) {
        filters << Filter(GetTerm(QStringLiteral("AllMusicFilesFilterName")),
                          QStringLiteral("*.wav;*.mid;*.midi;*.mp3"))
                << Filter(GetTerm(QStringLiteral("MP3_MusicFilterName")), QStringLiteral("*.mp3"));
    } else {
        filters << Filter(GetTerm(QStringLiteral("AllMusicFilesFilterName")),
                          QStringLiteral("*.wav;*.mid;*.midi"));
    }
    filters << Filter(GetTerm(QStringLiteral("WAV_MusicFilterName")), QStringLiteral("*.wav"))
            << Filter(GetTerm(QStringLiteral("MID_MusicFilterName")), QStringLiteral("*.mid;*.midi"))
            << Filter(GetTerm(QStringLiteral("AllFilesFilterName")), QStringLiteral("*.*"));
    return filters;
}

void TFormSetup::FormShow() {
    if (TFormMain* main = FormMainWindow())
        main->ButtonSetup->SetPressed(true);
    // Re-placed because the description may have moved the edits since construction.
    UpDown1->Attach();
    UpDown2->Attach();
    CheckListBoxMusicFiles->setFocus();
    if (IniFile* ini = Config())
        ini->flush();
    ButtonPlayMusic->SetPressed(Music.PlayMusicOn);
    const AppGlobals& g = Globals();
    EditMailServer->setText(g.MailServer);
    EditMailPort->setText(QString::number(g.MailPort));
    // Rebuilt on every show, so the list matches the music box even after changes made while it
    // was hidden.
    RefillList();
}

void TFormSetup::FormHide() {
    if (TFormMain* main = FormMainWindow())
        main->ButtonSetup->SetPressed(false);
}

void TFormSetup::RefillList() {
    // Raised so that clearing and adding items never reach ItemChanged; with no current row, the
    // play button passes a null entry.
    m_filling = true;
    CheckListBoxMusicFiles->clear();
    for (const auto& entry : Music.PlayList)
        AppendItem(entry.get());
    CheckListBoxMusicFiles->setCurrentRow(-1);
    CheckListBoxMusicFiles->clearSelection();
    m_filling = false;
}

void TFormSetup::AppendItem(TMusicFileInfo* entry) {
    // The item shows only the file name and stores the entry's address as an integer. An entry
    // that is not playable gets an item without ItemIsEnabled.
    auto* item = new QListWidgetItem(QFileInfo(entry->FileName).fileName(), CheckListBoxMusicFiles);
    item->setData(Qt::UserRole, QVariant::fromValue(quintptr(entry)));
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
                   (entry->Playable ? Qt::ItemIsEnabled : Qt::NoItemFlags));
    item->setCheckState(entry->Ticked ? Qt::Checked : Qt::Unchecked);
}

// A linear search by address; it returns null when no item shows that entry.
QListWidgetItem* TFormSetup::ItemOf(const TMusicFileInfo* entry) const {
    for (int i = 0; i < CheckListBoxMusicFiles->count(); ++i)
        if (EntryOf(CheckListBoxMusicFiles->item(i)) == entry)
            return CheckListBoxMusicFiles->item(i);
    return nullptr;
}

TMusicFileInfo* TFormSetup::EntryOf(const QListWidgetItem* item) const {
    if (!item)
        return nullptr;
    auto* entry = reinterpret_cast<TMusicFileInfo*>(item->data(Qt::UserRole).value<quintptr>());
    // Only entries still in the list.
    return Music.IndexOf(entry) >= 0 ? entry : nullptr;
}

void TFormSetup::SetCheckBoxItemState(TMusicFileInfo* entry) {
    QListWidgetItem* item = ItemOf(entry);
    if (!item)
        return;
    // Raised so that this change of check state does not come back through ItemChanged as a
    // SetTicked call.
    m_filling = true;
    item->setCheckState(entry->Ticked ? Qt::Checked : Qt::Unchecked);
    // Only the enabled flag changes; the other flags are kept.
    item->setFlags(entry->Playable ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
    m_filling = false;
}

void TFormSetup::ItemChanged(QListWidgetItem* item) {
    if (m_filling)
        return;
    TMusicFileInfo* entry = EntryOf(item);
    if (!entry)
        return;
    const bool ticked = item->checkState() == Qt::Checked;
    // itemChanged fires for any change to an item's data, so only a real change of the tick is
    // passed on.
    if (ticked != entry->Ticked)
        Music.SetTicked(entry, ticked);
}

void TFormSetup::RowsMoved(int from, int to) {
    // from and to are in numbering after the move, and the moved item becomes current.
    Music.MoveEntry(from, to);
    CheckListBoxMusicFiles->setCurrentRow(to);
}

void TFormSetup::StartPlayingMusic() {
    ButtonPlayMusic->SetPressed(true);
    Music.StartMusic(Music.CurrentTrack);
    // If starting leaves PlayMusicOn false, the button is released again.
    ButtonPlayMusic->SetPressed(Music.PlayMusicOn);
}

void TFormSetup::StopPlayingMusic() {
    Music.StopMusic();
    ButtonPlayMusic->SetPressed(false);
}

void TFormSetup::ButtonPlayMusicClick() {
    // The current item's entry is passed, or null when no item is current; the button follows the
    // result.
    const bool on = Music.TogglePlay(EntryOf(CheckListBoxMusicFiles->currentItem()));
    ButtonPlayMusic->SetPressed(on);
}

void TFormSetup::ButtonAddMusicFileClick() {
    // Created once and kept, so the dialog remembers its folder between clicks; it starts in the
    // program's music folder.
    if (!MusicFileOpenDialog) {
        MusicFileOpenDialog = new QFileDialog(this);
        MusicFileOpenDialog->setObjectName(QStringLiteral("MusicFileOpenDialog"));
        MusicFileOpenDialog->setFileMode(QFileDialog::ExistingFiles);
        MusicFileOpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
        MusicFileOpenDialog->setOption(QFileDialog::HideNameFilterDetails);
        MusicFileOpenDialog->setSizeGripEnabled(true);
        MusicFileOpenDialog->setDirectory(ProgramDir() + Globals().MusicFilesDirName);
    }
    QFileDialog& dialog = *MusicFileOpenDialog;
    // Filters are set on every click from Music.Mp3Supported.
    dialog.setNameFilters(MusicFilters(Music.Mp3Supported));
    QStringList picked;
    if (g_filesChooser) {
        // The chooser receives the dialog with its filters already set, in place of running it.
        picked = g_filesChooser(dialog);
    } else if (dialog.exec() == QDialog::Accepted) {
        picked = dialog.selectedFiles();
    }
    if (picked.isEmpty())
        return;
    // The next click starts in the folder of the last file picked.
    dialog.setDirectory(QFileInfo(picked.constLast()).absolutePath());
    const int before = int(Music.PlayList.size());
    TMusicFileInfo* last = Music.AddFiles(picked);
    m_filling = true;
    // Only entries from index before onward get new items, that is, those AddFiles appended; the
    // entry it returns becomes current.
    for (int i = before; i < int(Music.PlayList.size()); ++i)
        AppendItem(Music.PlayList[size_t(i)].get());
    m_filling = false;
    if (QListWidgetItem* item = ItemOf(last))
        CheckListBoxMusicFiles->setCurrentItem(item);
}

void TFormSetup::DeleteSelectedItem() {
    QListWidgetItem* item = CheckListBoxMusicFiles->currentItem();
    TMusicFileInfo* entry = EntryOf(item);
    if (!entry)
        return;
    m_filling = true;
    // The item is removed under m_filling before the entry leaves the music box, so no signal
    // reaches the deleted entry.
    delete item;
    m_filling = false;
    Music.DeleteEntry(entry);
    ButtonPlayMusic->SetPressed(Music.PlayMusicOn);
}

bool TFormSetup::FormKeyDown(QKeyEvent* event) {
    // Only a Delete pressed without Shift in the focused list deletes anything; other keys return
    // false and go on, so the edits keep their Delete key.
    if (event->key() == Qt::Key_Delete && !(event->modifiers() & Qt::ShiftModifier) &&
        CheckListBoxMusicFiles->hasFocus()) {
        DeleteSelectedItem();
        return true;
    }
    return false;
}

void TFormSetup::ApplyValues(bool putBack) {
    AppGlobals& g = Globals();
    g.MailServer = EditMailServer->text().trimmed();
    // Numbers that do not parse fall back to 25, 5 and 10. With putBack the edits then show what
    // was stored, so a port of "abc" reads "25"; the mail server is only trimmed.
    g.MailPort = NumberOf(EditMailPort, 25);
    g.LeftRightMargin = NumberOf(EditLeftRightMargins, 5);
    g.TopBottomMargin = NumberOf(EditTopBottomMargins, 10);
    if (putBack) {
        EditMailPort->setText(QString::number(g.MailPort));
        EditLeftRightMargins->setText(QString::number(g.LeftRightMargin));
        EditTopBottomMargins->setText(QString::number(g.TopBottomMargin));
    }
}

void TFormSetup::ButtonOKClick() {
    // OK changes only the globals; nothing is written to the configuration.
    ApplyValues(false);
    close();
}

void TFormSetup::ButtonSaveSettingsClick() {
    // Without a configuration, Save settings still updates the globals and closes, but writes
    // nothing.
    IniFile* ini = Config();
    if (ini)
        Music.WritePlayList(*ini);
    ApplyValues(true);
    if (ini) {
        const AppGlobals& g = Globals();
        ini->writeString(QStringLiteral("MAIL"), QStringLiteral("Server"), g.MailServer);
        ini->writeInteger(QStringLiteral("MAIL"), QStringLiteral("Port"), g.MailPort);
        ini->writeInteger(QStringLiteral("PRINT"), QStringLiteral("LeftRightMargin"), g.LeftRightMargin);
        ini->writeInteger(QStringLiteral("PRINT"), QStringLiteral("TopBottomMargin"), g.TopBottomMargin);
        ini->flush();
    }
    // Hidden and its events handled before close is called.
    hide();
    QCoreApplication::processEvents();
    close();
}

TFormSetup* CreateSetupWindow(TFormMain* main, std::vector<std::unique_ptr<QWidget>>& windows) {
    // The music box starts with the program folder, the music folder setting and the PlayMusic
    // setting.
    auto* music = new TMusicBox(nullptr, main);
    music->SetFolders(ProgramDir(), Globals().MusicFilesDirName);
    music->PlayMusicOn = Globals().PlayMusic;
    auto* setup = new TFormSetup(*music);
    // The caller's list owns the setup window from here; the button action below keeps a raw
    // pointer to it.
    windows.emplace_back(setup);
    if (main) {
        // The watcher is a child of the music box, so both go away together.
        main->installEventFilter(new MainShowWatcher(music, music));
        // A main window already shown reads the list now.
        if (main->isVisible())
            if (IniFile* ini = Config())
                music->ReadPlayList(*ini);
        // Without a main window there is no watcher and no button action; the window is still
        // created and returned.
        main->SetButtonAction(main->ButtonSetup, [setup] { setup->ShowSkinnedModal(); });
    }
    return setup;
}

} // namespace lino
