// The settings window on the delivered data, with the workspace beside it.

#include "app/gui/AppGlobals.h"
#include "app/gui/FormSetup.h"
#include "app/music/MusicBox.h"
#include "imaging/gui/FormEditImage.h"
#include "palm/document/HandDocument.h"
#include "palm/gui/FormLinoscope.h"
#include "tests/common/WorkspaceFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

using namespace lino;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

struct Setup {
    fixtures::Windows windows;
    std::vector<std::unique_ptr<QWidget>> owned;
    TFormSetup* setup = nullptr;
    QStringList picked;         // what the add dialog "picks"
    QStringList offeredFilters; // what it offered
    Setup() {
        Globals() = AppGlobals();
        Globals().MusicFilesDirName = QStringLiteral("Music/");
        setup = CreateSetupWindow(windows.main.get(), owned);
        setup->Music.SetWaveDevices([] { return 1; }); // the test machine may have no sound card
        setup->OnShowBackgroundChange = [this](bool on) { windows.workspace->SetShowBackground(on); };
        TFormSetup::SetFilesChooser([this](QFileDialog& d) {
            offeredFilters = d.nameFilters();
            return picked;
        });
    }
    ~Setup() {
        TFormSetup::SetFilesChooser({});
        setup->Music.StopMusic();
        owned.clear();
    }
    QString Ini() const { return windows.home.root + QStringLiteral("Linoscope.ini"); }
    QStringList Items() const {
        QStringList names;
        for (int i = 0; i < setup->CheckListBoxMusicFiles->count(); ++i)
            names << setup->CheckListBoxMusicFiles->item(i)->text();
        return names;
    }
};

} // namespace

class TestSetup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The delivered play list: three pieces from the music folder, the MP3 probe
    // found, music off; each piece opens in the player.
    void deliveredPlayList() {
        Setup s;
        TMusicBox& m = s.setup->Music;
        QCOMPARE(int(m.PlayList.size()), 3);
        QVERIFY(m.Mp3Supported);
        QVERIFY(!m.PlayMusicOn);
        for (const auto& e : m.PlayList) {
            QVERIFY2(e->FileName.startsWith(s.windows.home.root + QStringLiteral("Music/")),
                     qPrintable(e->FileName));
            QVERIFY(e->Ticked);
            std::unique_ptr<MusicPlayer> player = MakeMediaPlayer();
            player->SetFileName(e->FileName);
            QVERIFY2(player->Open(), qPrintable(e->FileName));
            player->Close();
        }
        s.setup->show();
        QCOMPARE(s.Items(), (QStringList{"Morning.mp3", "Evening.mp3", "Lullaby.wav"}));
        QCOMPARE(s.setup->CheckListBoxMusicFiles->item(0)->checkState(), Qt::Checked);
        QCOMPARE(s.setup->CheckListBoxMusicFiles->currentRow(), -1);
        QVERIFY(!s.setup->ButtonPlayMusic->Pressed());
        QCOMPARE(s.setup->EditMailServer->text(), Globals().MailServer);
    }

    // OK with a port that is no number uses 25 for this run and writes nothing.
    void okWithBadPort() {
        Setup s;
        s.setup->show();
        const QByteArray before = ReadAll(s.Ini());
        s.setup->EditMailServer->setText(QStringLiteral("smtp.example.org"));
        s.setup->EditMailPort->setText(QStringLiteral("twenty-five"));
        s.setup->EditLeftRightMargins->setText(QStringLiteral("x"));
        s.setup->EditTopBottomMargins->setText(QStringLiteral("7"));
        s.setup->ButtonOKClick();
        QVERIFY(!s.setup->isVisible());
        QCOMPARE(Globals().MailPort, 25);
        QCOMPARE(Globals().MailServer, QStringLiteral("smtp.example.org"));
        QCOMPARE(Globals().LeftRightMargin, 5);
        QCOMPARE(Globals().TopBottomMargin, 7);
        QCOMPARE(ReadAll(s.Ini()), before);
    }

    // Save corrects the numbers in the edits and writes them with the play list.
    void saveWritesSettings() {
        Setup s;
        s.setup->show();
        s.setup->EditMailPort->setText(QStringLiteral("abc"));
        s.setup->EditTopBottomMargins->setText(QString());
        s.setup->EditLeftRightMargins->setText(QStringLiteral("12"));
        s.setup->CheckListBoxMusicFiles->item(1)->setCheckState(Qt::Unchecked);
        s.setup->ButtonSaveSettingsClick();
        QVERIFY(!s.setup->isVisible());
        QCOMPARE(s.setup->EditMailPort->text(), QStringLiteral("25"));
        QCOMPARE(s.setup->EditTopBottomMargins->text(), QStringLiteral("10"));
        const IniFile ini(s.Ini());
        QCOMPARE(ini.readString(QStringLiteral("MAIL"), QStringLiteral("Port")), QStringLiteral("25"));
        QCOMPARE(ini.readString(QStringLiteral("PRINT"), QStringLiteral("LeftRightMargin")),
                 QStringLiteral("12"));
        QCOMPARE(ini.readString(QStringLiteral("PRINT"), QStringLiteral("TopBottomMargin")),
                 QStringLiteral("10"));
        QCOMPARE(ini.readString(QStringLiteral("MUSIC"), QStringLiteral("PlayMusic")), QStringLiteral("NO"));
        QCOMPARE(ini.readString(QStringLiteral("MUSIC"), QStringLiteral("File1")),
                 QStringLiteral("$MUSICPATH$Morning.mp3;1;"));
        QCOMPARE(ini.readString(QStringLiteral("MUSIC"), QStringLiteral("File2")),
                 QStringLiteral("$MUSICPATH$Evening.mp3;0;"));
    }

    // The add dialog offers MP3 only when the probe succeeded.
    void addFiltersFollowProbe() {
        Setup s;
        s.setup->show();
        s.setup->ButtonAddMusicFileClick();
        QCOMPARE(s.offeredFilters.size(), 5);
        QVERIFY(s.offeredFilters.filter(QStringLiteral("mp3")).size() == 2);
        // without the probe file
        QFile::remove(s.windows.home.root + QStringLiteral("mp3ex.dat"));
        QFile::remove(s.windows.home.root + QStringLiteral("mp3ex.mp3"));
        s.setup->Music.ProbeMp3();
        QVERIFY(!s.setup->Music.Mp3Supported);
        s.setup->ButtonAddMusicFileClick();
        QCOMPARE(s.offeredFilters.size(), 4);
        QVERIFY(s.offeredFilters.filter(QStringLiteral("mp3"), Qt::CaseInsensitive).isEmpty());
    }

    // A file whose bare name is listed selects the listed item and adds nothing; a
    // new one is appended ticked and selected.
    void addFiles() {
        Setup s;
        s.setup->show();
        s.picked = {QStringLiteral("/somewhere/else/EVENING.MP3")};
        s.setup->ButtonAddMusicFileClick();
        QCOMPARE(s.Items().size(), 3);
        QCOMPARE(s.setup->CheckListBoxMusicFiles->currentRow(), 1);
        s.picked = {s.windows.home.root + QStringLiteral("Music/Lullaby.wav"), QStringLiteral("/x/new.wav")};
        s.setup->ButtonAddMusicFileClick();
        QCOMPARE(s.Items(), (QStringList{"Morning.mp3", "Evening.mp3", "Lullaby.wav", "new.wav"}));
        QCOMPARE(s.setup->CheckListBoxMusicFiles->currentRow(), 3);
        QCOMPARE(s.setup->CheckListBoxMusicFiles->item(3)->checkState(), Qt::Checked);
        QCOMPARE(int(s.setup->Music.PlayList.size()), 4);
    }

    // The play button switches the music; deleting the playing track moves on and
    // deleting every entry stops it.
    void playAndDelete() {
        Setup s;
        s.setup->show();
        TMusicBox& m = s.setup->Music;
        s.setup->CheckListBoxMusicFiles->setCurrentRow(1);
        s.setup->ButtonPlayMusicClick();
        QVERIFY(m.PlayMusicOn);
        QVERIFY(s.setup->ButtonPlayMusic->Pressed());
        QCOMPARE(m.IndexOf(m.CurrentTrack), 1);
        s.setup->CheckListBoxMusicFiles->setFocus();
        QTest::keyClick(s.setup->CheckListBoxMusicFiles, Qt::Key_Delete);
        QCOMPARE(s.Items(), (QStringList{"Morning.mp3", "Lullaby.wav"}));
        QVERIFY(m.PlayMusicOn);
        QCOMPARE(QFileInfo(m.CurrentTrack->FileName).fileName(), QStringLiteral("Lullaby.wav"));
        while (s.setup->CheckListBoxMusicFiles->count() > 0) {
            s.setup->CheckListBoxMusicFiles->setCurrentRow(0);
            QTest::keyClick(s.setup->CheckListBoxMusicFiles, Qt::Key_Delete);
        }
        QVERIFY(m.PlayList.empty());
        QVERIFY(!m.PlayMusicOn);
        QVERIFY(!s.setup->ButtonPlayMusic->Pressed());
        // an empty list: the play button does nothing
        s.setup->ButtonPlayMusicClick();
        QVERIFY(!m.PlayMusicOn);
    }

    // The wallpaper option shows the wallpaper behind the hand in the workspace.
    void wallpaperBehindHand() {
        Setup s;
        TFormLinoscope* ws = s.windows.workspace.get();
        const fixtures::FittedHand hand = fixtures::FitModelHand();
        QVERIFY(ws->AnalyseHand(hand.image));
        ws->show();
        QVERIFY(!s.setup->CBShowBackground->isChecked()); // not stored: off at every start
        const QImage plain = ws->WorkArea->Picture.copy();
        s.setup->show();
        s.setup->CBShowBackground->setChecked(true);
        QVERIFY(ws->ShowBackground());
        const QImage withWallpaper = ws->WorkArea->Picture.copy();
        QVERIFY(!ws->Model.Wallpaper.isNull());
        // a corner outside the hand shows the wallpaper instead of the plain colour
        QCOMPARE(withWallpaper.pixel(2, 2), ws->Model.Wallpaper.pixel(2, 2) | 0xFF000000u);
        QCOMPARE(plain.pixel(2, 2), ws->BackgroundColor() | 0xFF000000u);
        s.setup->CBShowBackground->setChecked(false);
        QVERIFY(!ws->ShowBackground());
        QCOMPARE(ws->WorkArea->Picture.pixel(2, 2), plain.pixel(2, 2));
    }

    // The workspace's filter button retouches the workspace's picture: accepted,
    // the picture changes and the button stays pressed; the second click brings
    // the smoothed picture back.
    void filterButtonRetouchesWorkspace() {
        Setup s;
        TFormLinoscope* ws = s.windows.workspace.get();
        TFormEditImage edit(ws->Document());
        ws->SetImageEditor([&edit] { edit.EditPicture(TFormEditImage::CallerMode::Workspace); });
        QVERIFY(ws->FilterButton->isEnabled());
        QVERIFY(ws->AnalyseHand(fixtures::FitModelHand().image));
        ws->show();
        const QImage before = ws->Model.PalmImage.copy();
        QTimer::singleShot(0, &edit, [&] {
            QTRY_VERIFY(edit.isVisible());
            QCOMPARE(edit.Caller, TFormEditImage::CallerMode::Workspace);
            QCOMPARE(edit.Work.Current().size(), before.size());
            edit.ButtonFiltersClick(edit.ButtonColoration);
            edit.Grayscale->setChecked(true);
            edit.ButtonAcceptClick();
        });
        ws->FilterButtonClick();
        QVERIFY(!edit.isVisible());
        QCOMPARE(edit.Caller, TFormEditImage::CallerMode::Adjustment); // back to the default
        QVERIFY(ws->FilterButton->Pressed());
        const QRgb p = ws->Model.PalmImage.pixel(241, 300);
        QCOMPARE(qRed(p), qBlue(p));
        QVERIFY(ws->Model.PalmImage != before);
        QVERIFY(ws->Document().isModified());
        ws->FilterButtonClick();
        QVERIFY(!ws->FilterButton->Pressed());
        QCOMPARE(ws->Model.PalmImage.size(), before.size());
        QVERIFY(ws->Model.PalmImage.pixel(241, 300) != p);
    }
};

QTEST_MAIN(TestSetup)
#include "tst_setup.moc"
