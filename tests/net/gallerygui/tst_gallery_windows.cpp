// The gallery windows driven as a person would, against the real gallery server on
// 127.0.0.1 (and a plain HTTP server for lists the gallery server would never send):
// the upload window's rules and sends, the browser's tree, thumbnails, passwords,
// download list and request mode, and the messages when the server is away.

#include "tests/common/GalleryServers.h"
#include "tests/common/ImagingFixtures.h"

#include "app/gui/FormMain.h"
#include "app/gui/FormMessage.h"
#include "base/config/Config.h"
#include "base/jpeg/Jpeg.h"
#include "imaging/core/HandFit.h"
#include "net/gallery/GalleryTransfer.h"
#include "net/gallerygui/FormFromGallery.h"
#include "net/gallerygui/FormToGallery.h"
#include "net/gallerygui/GalleryGui.h"
#include "palm/document/HandDocument.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QScrollArea>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

using namespace lino;
using namespace Qt::StringLiterals;

namespace {

// Fixture for each test: a home folder, the main form, an analysed hand, and gallery handlers that
// record every message key and answer password prompts from the fields below.
struct Gallery {
    fixtures::ImagingHome home{fixtures::Markers::None};
    std::unique_ptr<TFormMain> main = std::make_unique<TFormMain>();
    HandDocument hand;
    QStringList messages;
    // When left empty, the handler returns no password, which is how the test simulates a person
    // who gives none.
    std::optional<QString> password; // what the password window answers
    int passwordAsked = 0;
    // Returned for every message shown, so a test can choose how each question is answered.
    int answer = mrYes;

    Gallery() {
        // Exit confirmation is turned off so destroying the main form shows no question.
        main->SetConfirmExit(false);
        SetGalleryMessageHandler([this](const QString& key, int) {
            messages << key;
            return answer;
        });
        SetGalleryPasswordHandler([this] {
            ++passwordAsked;
            return password;
        });
        const QImage photo = ReadJpegFile(home.root + u"Models/RightSpread.jpg"_s);
        hand.analyse(FitHandPictureAtStart(photo).image);
    }
    // Both handlers capture `this`, so they are cleared before the fixture is destroyed; otherwise
    // a later message would call into freed memory.
    ~Gallery() {
        SetGalleryMessageHandler({});
        SetGalleryPasswordHandler({});
    }
    // `base` must end with "/": the upload address is base + "upload" and the gallery is base +
    // "works/".
    void PointAt(const QString& base) {
        Config()->writeString(u"Servers"_s, u"ServerPost"_s, base + u"upload"_s);
        Config()->writeString(u"Servers"_s, u"GalleryServer"_s, base + u"works/"_s);
    }
    QStringList LeftInProgramFolder() const {
        // Only *.tmp files in the home root are listed, hidden ones included; every test expects
        // none to be left.
        return QDir(home.root).entryList({u"*.tmp"_s}, QDir::Files | QDir::Hidden);
    }
    // Sends the hand as a person would: name, kind, private or public, send.
    bool Send(const QString& name, bool work, const QString& secret = {}) {
        // Each send uses a new window, so no state carries over from an earlier send.
        auto window = CreateGalleryUploadWindow(nullptr, hand);
        window->show();
        window->EditWorkName->setText(name);
        window->ChooseKind(work);
        // Private is chosen exactly when a secret is given.
        window->ChoosePrivate(!secret.isEmpty());
        window->EditPassword->setText(secret);
        return window->ButtonStartDownloadClick();
    }
};

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // Gives an empty array for a missing file, as in the server test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A plain HTTP server over a folder (Python's), for lists our server would never send.
struct PlainHttp {
    QTemporaryDir dir;
    QProcess process;
    // The port is chosen before the process starts, and the same port is passed to Python's
    // server.
    quint16 port = fixtures::FreeLoopbackPort();
    PlainHttp() {
        process.setProgram(u"/usr/bin/python3"_s);
        process.setArguments({u"-m"_s, u"http.server"_s, QString::number(port), u"--bind"_s, u"127.0.0.1"_s,
                              u"--directory"_s, dir.path()});
        process.start();
        // Polls up to 100 times, waiting 100 ms to connect and 50 ms between tries (about 15 s at
        // most), and returns at the first connection; if none succeeds the constructor returns
        // anyway and the test fails later.
        for (int i = 0; i < 100; ++i) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port);
            if (probe.waitForConnected(100))
                return;
            QTest::qWait(50);
        }
    }
    ~PlainHttp() {
        process.terminate();
        process.waitForFinished(3000);
    }
    void Write(const QString& name, const QByteArray& bytes) {
        // Parent folders are created first, so names such as "works/users.txt" can be written into
        // an empty folder.
        QDir().mkpath(QFileInfo(dir.path() + u'/' + name).path());
        QFile f(dir.path() + u'/' + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    // The trailing slash matches what Gallery::PointAt expects.
    QString base() const { return u"http://127.0.0.1:%1/"_s.arg(port); }
};

} // namespace

class TestGalleryWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sendButtonRule() {
        Gallery g;
        auto w = CreateGalleryUploadWindow(nullptr, g.hand);
        w->show();
        // The send button stays hidden until a work name has been typed.
        QVERIFY(!w->ButtonStartDownload->isVisible());
        QVERIFY(w->ButtonSendAsJpeg->Pressed() && w->ButtonSendAsPublic->Pressed());
        QVERIFY(!w->EditPassword->isVisible());
        // The preview holds a 223×223 picture, and a grab of the widget confirms it is actually
        // painted at that size.
        QCOMPARE(w->ImagePreview->Picture().size(), QSize(223, 223));
        QVERIFY(w->ImagePreview->isVisible());
        const QImage shown = w->ImagePreview->grab().toImage();
        QCOMPARE(shown.size(), QSize(223, 223));
        QVERIFY(shown.pixel(111, 111) != qRgb(255, 255, 255)); // the hand, not the blank
        QTest::keyClicks(w->EditWorkName, u"Hand"_s);
        QVERIFY(w->ButtonStartDownload->isVisible()); // public: no password needed
        QVERIFY(w->CollectRecord()[TGallaryOut::Password].isEmpty());
        w->ChoosePrivate(true);
        QVERIFY(w->EditPassword->isVisible());
        // Choosing private hides the send button again until a password is typed.
        QVERIFY(!w->ButtonStartDownload->isVisible());
        QTest::keyClicks(w->EditPassword, u"pw"_s);
        QVERIFY(w->ButtonStartDownload->isVisible());
        QCOMPARE(w->CollectRecord()[TGallaryOut::Password], u"pw"_s);
        w->ChoosePrivate(false);
        // Switching back to public clears the password, so a later public record carries no
        // password.
        QVERIFY(w->EditPassword->text().isEmpty());
        QVERIFY(!w->EditPassword->isVisible());
        w->ComboBoxSex->setCurrentIndex(0);
        w->ComboBoxAge->setCurrentIndex(3);
        // Sex item 0 and age item 3 give the code "030000": the first character is the sex and the
        // second the age.
        QCOMPARE(w->CollectRecord()[TGallaryOut::SexAge], u"030000"_s);
        QCOMPARE(w->CollectRecord()[TGallaryOut::Version], u"3.10"_s);
        // Blanks only: the button shows (the field is not empty), but nothing is sent.
        w->EditWorkName->setText(u"   "_s);
        QVERIFY(w->ButtonStartDownload->isVisible());
        // A work name of blanks only is refused with one message and nothing is sent.
        QVERIFY(!w->ButtonStartDownloadClick());
        QCOMPARE(g.messages, QStringList{u"MessageGalleryNoWorkName"_s});
        // A ";" would shift the record: refused, the name kept for correction.
        w->EditWorkName->setText(u"left;right"_s);
        QVERIFY(!w->ButtonStartDownloadClick());
        QCOMPARE(g.messages.last(), u"MessageGallerySemicolon"_s);
        QCOMPARE(w->EditWorkName->text(), u"left;right"_s);
        QVERIFY(w->isVisible());
        // A refused send leaves no temporary file behind.
        QVERIFY(g.LeftInProgramFolder().isEmpty());
    }

    void serverAway() {
        Gallery g;
        // A free port with nothing listening stands for an unreachable server.
        g.PointAt(u"http://127.0.0.1:%1/"_s.arg(fixtures::FreeLoopbackPort()));
        auto w = CreateGalleryUploadWindow(nullptr, g.hand);
        w->show();
        w->EditWorkName->setText(u"Hand"_s);
        QVERIFY(!w->ButtonStartDownloadClick());
        QCOMPARE(g.messages, QStringList{u"MessageNoAccessToServer"_s});
        QVERIFY(w->isVisible());
        QCOMPARE(w->EditWorkName->text(), u"Hand"_s);
        QVERIFY(w->ButtonStartDownload->isVisible()); // ready for another try
        QVERIFY(g.LeftInProgramFolder().isEmpty());

        auto d = CreateGalleryDownloadWindow(nullptr);
        d->show();
        // A failed list load shows one message and leaves the window unloaded, with no tree
        // button.
        QVERIFY(!d->LoadLists());
        QCOMPARE(g.messages.last(), u"MessageNoAccessToServer"_s);
        QVERIFY(!d->ListsLoaded());
        QVERIFY(!d->ButtonTree->isVisible());
        QVERIFY(g.LeftInProgramFolder().isEmpty());
    }

    void busyWhileSending() {
        Gallery g;
        // A server that takes the request and does not answer until told.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        g.PointAt(u"http://127.0.0.1:%1/"_s.arg(silent.serverPort()));
        auto w = CreateGalleryUploadWindow(nullptr, g.hand);
        w->show();
        w->EditWorkName->setText(u"Hand"_s);
        bool closed = true, sendVisible = true;
        int progress = -1;
        // The click below blocks inside its own event loop, so this timer fires during the send,
        // after 1500 ms.
        QTimer::singleShot(1500, [&] {
            QVERIFY(w->Busy());
            sendVisible = w->ButtonStartDownload->isVisible();
            progress = w->ProgressBar->value(); // the timer moved it
            // Closing while busy is refused; this attempt produces the first of the two expected
            // messages.
            closed = w->close();
            // Aborting every accepted connection ends the stalled send with the "no access"
            // message.
            while (QTcpSocket* s = silent.nextPendingConnection())
                s->abort();
        });
        QVERIFY(!w->ButtonStartDownloadClick());
        QVERIFY(!closed);
        QVERIFY(!sendVisible);
        QVERIFY(progress >= 1);
        QCOMPARE(g.messages,
                 (QStringList{u"MessageWaitUntilUploadFinished"_s, u"MessageNoAccessToServer"_s}));
        QVERIFY(w->isVisible());
        QVERIFY(!w->Busy());
        // After the failure the progress bar returns to 0 and the window closes normally again.
        QCOMPARE(w->ProgressBar->value(), 0);
        QVERIFY(g.LeftInProgramFolder().isEmpty());
        QVERIFY(w->close()); // idle again: it closes
    }

    void uploadBrowseDownload() {
        Gallery g;
        fixtures::GalleryServerProcess server;
        QString error;
        QVERIFY2(server.start({}, &error), qPrintable(error));
        g.PointAt(server.base());
        QVERIFY(g.Send(u"Open hand"_s, false));
        // Sending the work writes a work file, but the hand is not saved by that.
        const bool modified = g.hand.isModified();
        QVERIFY(g.Send(u"Secret hand"_s, true, u"pw"_s));
        QCOMPARE(g.hand.isModified(), modified);
        QCOMPARE(g.messages, (QStringList{u"MessageSendSuccess"_s, u"MessageSendSuccess"_s}));
        QVERIFY(g.LeftInProgramFolder().isEmpty());
        g.messages.clear();

        auto d = CreateGalleryDownloadWindow(nullptr);
        d->show();
        QVERIFY(!d->ButtonStartDownload->isVisible() && !d->ButtonStopDownload->isVisible());
        QVERIFY(!d->ButtonTree->isVisible());
        // Expanding the root loads the lists (and the tree is rebuilt).
        d->TreeView->topLevelItem(0)->setExpanded(true);
        // QTRY_VERIFY keeps processing events until the lists have loaded, because expanding the
        // node only starts the load.
        QTRY_VERIFY(d->ListsLoaded());
        QVERIFY(d->ButtonTree->isVisible() && d->ButtonRequest->isVisible());
        QCOMPARE(d->TreeView->topLevelItemCount(), 1);
        QTreeWidgetItem* user = d->UserNode(0);
        QCOMPARE(user->childCount(), 2);
        // The user's label ends with its work count, " (2)".
        QVERIFY(user->text(0).endsWith(u" (2)"_s));
        QVERIFY(g.LeftInProgramFolder().isEmpty()); // s.tmp is gone

        d->ShowUserNode(user);
        auto* area = d->ScrollBoxPreview->widget();
        QVERIFY(area->findChild<TMyImage*>(u"Imagef1"_s));
        QVERIFY(area->findChild<TMyImage*>(u"Imagef2"_s));
        QVERIFY(area->findChild<TMyImage*>(u"ImageS2"_s));
        // Thumbnails are 100×100 and placed 101 pixels apart, so the second one starts at x = 101.
        QCOMPARE(area->findChild<TMyImage*>(u"Imagef2"_s)->geometry(), QRect(101, 0, 100, 100));
        // The right double-click on the owner fetches the public previews only.
        d->TreeRightDoubleClick(user);
        QVERIFY(d->HasPreview(0));
        QVERIFY(!d->HasPreview(1));
        // No password was asked for, because the private work was skipped rather than unlocked.
        QCOMPARE(g.passwordAsked, 0);

        // Both works into the download list; the private one waits for its password.
        d->TreeDoubleClick(user, false);
        QCOMPARE(d->Rows().size(), size_t(2));
        QVERIFY(d->ButtonStartDownload->isVisible());
        const QString owner = d->OwnerOf(0);
        const QString jpegPath = g.home.root + owner + u" - Open hand.jpg"_s;
        const QString workPath = g.home.root + u"Works/"_s + owner + u" - Secret hand.lsw"_s;
        // Only the public picture can be fetched; the private row stays, so the list drops from 2
        // rows to 1.
        d->DownloadListRun();
        QVERIFY(QFile::exists(jpegPath));
        // The downloaded picture has the size of the hand's full snapshot, not of a preview.
        QCOMPARE(DecodeJpeg(ReadAll(jpegPath)).size(), g.hand.snapshot(true, true).size());
        QVERIFY(!QFile::exists(workPath));
        QCOMPARE(d->Rows().size(), size_t(1));
        QVERIFY(g.messages.isEmpty()); // a list download is silent

        // A wrong password, then none: nothing happens; the right one shows the preview.
        g.password = u"PW"_s;
        QVERIFY(!d->GivePassword(1));
        g.password.reset();
        QVERIFY(!d->GivePassword(1));
        QVERIFY(!d->HasPreview(1));
        g.password = u"pw"_s;
        // With the right password set, the right double-click on the private work asks for it and
        // shows the preview; the next list run then fetches the work.
        d->TreeRightDoubleClick(user->child(1));
        QVERIFY(d->HasPreview(1));
        d->DownloadListRun();
        QVERIFY(QFile::exists(workPath));
        QVERIFY(d->Rows().empty());
        QVERIFY(!d->ButtonStartDownload->isVisible());
        QCOMPARE(DecodeJpeg(ReadAll(jpegPath)).isNull(), false);

        // The same work again in this window: only unselected, not fetched again.
        QFile::remove(jpegPath);
        d->ToggleSelection(0);
        d->RebuildList();
        d->DownloadListRun();
        QVERIFY(!QFile::exists(jpegPath));
        QVERIFY(d->Rows().empty());

        // Removing rows with Delete.
        d->TreeDoubleClick(user, false);
        QCOMPARE(d->Rows().size(), size_t(2));
        // Delete removes the selected row and also unselects its work in the works list.
        d->ListBox->item(0)->setSelected(true);
        QTest::keyClick(d->ListBox, Qt::Key_Delete);
        QCOMPARE(d->Rows().size(), size_t(1));
        QVERIFY(!d->Works()[0].selected);
        QVERIFY(g.LeftInProgramFolder().isEmpty());
    }

    void serverStopsDuringTheListDownload() {
        Gallery g;
        fixtures::GalleryServerProcess server;
        QVERIFY(server.start());
        g.PointAt(server.base());
        QVERIFY(g.Send(u"One"_s, true));
        auto d = CreateGalleryDownloadWindow(nullptr);
        d->show();
        // The lists load before the kill, so the window holds works but the server is gone.
        QVERIFY(d->LoadLists());
        server.kill();
        d->ThumbnailRightDoubleClick(-1); // nothing shown: nothing happens
        d->ShowUserNode(d->UserNode(0));
        d->ThumbnailRightDoubleClick(0); // fetches the preview: the connection is lost
        QCOMPARE(g.messages.last(), u"MessageConnectionLost"_s);
        d->ToggleSelection(0);
        d->RebuildList();
        // The failed download leaves no file in Works, hidden files included.
        QVERIFY(!d->DownloadWork(0, true));
        QCOMPARE(g.messages.last(), u"MessageCantDownLoadFile"_s);
        QVERIFY(QDir(g.home.root + u"Works"_s).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(g.LeftInProgramFolder().isEmpty());
    }

    void listsThatDoNotParse() {
        Gallery g;
        PlainHttp http;
        g.PointAt(http.base());
        // An HTML page in place of users.txt, together with an empty db.txt, is treated as no
        // access to the server.
        http.Write(u"works/users.txt"_s, "<!DOCTYPE html><html><body>Maintenance</body></html>");
        http.Write(u"works/db.txt"_s, "");
        auto d = CreateGalleryDownloadWindow(nullptr);
        d->show();
        QVERIFY(!d->LoadLists());
        QCOMPARE(g.messages, QStringList{u"MessageNoAccessToServer"_s});
        // Users without a field 8: none accepted.
        http.Write(u"works/users.txt"_s, "Ann;Lee;0;12;;1;2;;;1;\n");
        QVERIFY(!d->LoadLists());
        // Each failed load adds exactly one message.
        QCOMPARE(g.messages.size(), 2);
        QVERIFY(!d->ListsLoaded());
    }

    void requestMode() {
        Gallery g;
        PlainHttp http;
        g.PointAt(http.base());
        http.Write(u"works/users.txt"_s, "Ann;Lee;0;k1;;1;2;;3;1;\n");
        // The line starting with "#" is not loaded: 150 generated works plus "Age three" make the
        // 151 works expected below.
        QByteArray works = "#k1-hidden;0;000000;;0;Hidden;3.10;5;\n";
        // Odd i gives first character 1, and i % 4 == 1 gives second character 2 (otherwise 0);
        // "Age three" has second character 3, so age items 0 and 2 match all 150 generated works,
        // and adding sex item 1 leaves the 75 odd ones.
        for (int i = 0; i < 150; ++i)
            works += u"k1-%1;0;%2%3000;;0;Work %1;3.10;1500;\n"_s.arg(i)
                         .arg(i % 2)
                         .arg(i % 4 == 1 ? 2 : 0)
                         .toUtf8();
        works += "k1-x;0;130000;;0;Age three;3.10;1;\n";
        http.Write(u"works/db.txt"_s, works);
        // Only work k1-0 gets a preview file; every other preview request gets "not found".
        http.Write(u"works/k1-0.jpg"_s, EncodeJpeg(QImage(40, 40, QImage::Format_RGB32), 80));
        auto d = CreateGalleryDownloadWindow(nullptr);
        d->show();
        QVERIFY(d->LoadLists());
        QCOMPARE(d->Works().size(), size_t(151));
        d->ChooseMode(true);
        QVERIFY(d->GroupBoxRequest->isVisible());
        QVERIFY(!d->TreeView->isVisible());
        QCOMPARE(d->Matches().size(), size_t(151)); // nothing checked matches everything
        // Age items 0 and 2: the codes whose second character is 0 or 2.
        d->SetFilterChecks({}, {true, false, true});
        QCOMPARE(d->Matches().size(), size_t(150));
        QCOMPARE(d->Label9->text(), u"150"_s);
        d->SetFilterChecks({false, true}, {true, false, true});
        QCOMPARE(d->Matches().size(), size_t(75));
        d->SetFilterChecks({}, {});
        QVERIFY(d->ButtonStartDownload->isVisible());
        // Only the first 100 matches get thumbnails, named up to ImageF100.
        d->ButtonStartDownloadClick();
        auto* area = d->ScrollBoxPreview->widget();
        QVERIFY(area->findChild<TMyImage*>(u"ImageF100"_s));
        QVERIFY(!area->findChild<TMyImage*>(u"ImageF101"_s));
        QVERIFY(d->HasPreview(0));  // the one preview the server has
        QVERIFY(!d->HasPreview(1)); // a "not found" answer leaves the blank
        QCOMPARE(d->ThumbnailWorks().size(), size_t(100));
        QVERIFY(g.messages.isEmpty());
        // An empty answer to a work download is a success that writes no file.
        http.Write(u"works/k1-1.jpeg"_s, QByteArray());
        QVERIFY(d->DownloadWork(1, true));
        QVERIFY(!QFile::exists(g.home.root + d->OwnerOf(1) + u" - Work 1.jpg"_s));
        http.Write(u"works/k1-2.jpeg"_s, "JPEG bytes");
        // The downloaded bytes are written exactly as served, with no check that they form a JPEG.
        QVERIFY(d->DownloadWork(2, true));
        QCOMPARE(ReadAll(g.home.root + u"Ann Lee - Work 2.jpg"_s), QByteArray("JPEG bytes"));
        QVERIFY(g.messages.isEmpty());
        // The sizes in the list: 1500 bytes is 2K.
        d->ThumbnailDoubleClick(0);
        QCOMPARE(d->Rows().size(), size_t(1));
        // The size text carries padding: one space before the figure and two after it.
        QCOMPARE(GallerySizeText(d->Rows()[0].size), u" 2K  "_s);
    }
};

QTEST_MAIN(TestGalleryWindows)
#include "tst_gallery_windows.moc"
