// Shows a gallery window on the delivered data for screenshots under a real X server:
// "upload" the upload window with a model hand, named and private; "download" the
// browser over a gallery server of its own (linoscope-gallery on a free port, seeded
// with works of the model hands by two people), the first owner's thumbnails fetched
// and two works in the download list with their previews. Prints "ready" when the
// window is complete and stays open until killed.

#include "app/gui/FormMain.h"
#include "app/gui/FormMessage.h"
#include "base/config/Config.h"
#include "base/jpeg/Jpeg.h"
#include "imaging/core/HandFit.h"
#include "net/gallerygui/FormFromGallery.h"
#include "net/gallerygui/FormToGallery.h"
#include "net/gallerygui/GalleryGui.h"
#include "palm/document/HandDocument.h"
#include "skin/core/InterfaceInfo.h"
#include "tests/common/DataHome.h"
#include "tests/common/GalleryServers.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

using namespace lino;
using namespace Qt::StringLiterals;

// Any first argument other than "download", or none at all, selects the upload window.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString data = qEnvironmentVariable("LINOSCOPE_DATA_DIR", QStringLiteral(LINO_DATA_DIR));
    // The program directory and the configuration point into this home, so the server addresses
    // and user fields written further down go into its Linoscope.ini.
    const fixtures::DataHome home(data);
    SetProgramDir(home.root);
    SetConfig(std::make_unique<IniFile>(home.root + u"Linoscope.ini"_s));
    const bool download = argc > 1 && QByteArray(argv[1]) == "download";

    auto main = std::make_unique<TFormMain>();
    main->SetConfirmExit(false);
    auto message = std::make_unique<TFormMessage>();
    main->showMaximized();
    // Every gallery message is logged to stderr by its key and answered with mrYes, so no dialog
    // waits for a user during the scripted run.
    SetGalleryMessageHandler([](const QString& key, int) {
        std::fprintf(stderr, "message: %s\n", qPrintable(key));
        return mrYes;
    });

    HandDocument hand;
    // Loads a delivered model photograph, fits it at the start places and analyses it into the
    // shared HandDocument, returning whether the analysis succeeded; each call replaces the hand
    // that the next upload window is created on.
    auto analyse = [&](const QString& model) {
        const QImage photo = ReadJpegFile(data + u"/Models/"_s + model);
        return hand.analyse(FitHandPictureAtStart(photo).image).ok();
    };
    // The server and both windows live in main's scope, not in the timer lambda, so they outlast
    // the lambda and stay up while the event loop runs.
    fixtures::GalleryServerProcess server;
    std::unique_ptr<TFormToGallery> upload;
    std::unique_ptr<TFormFromGallery> browser;

    // Deferred 300 ms, so the event loop is running and the main window is shown before the
    // gallery windows open.
    QTimer::singleShot(300, [&] {
        // If the right hand cannot be analysed, nothing more opens and "ready" is never printed.
        if (!analyse(u"RightSpread.jpg"_s))
            return;
        if (!download) {
            upload = CreateGalleryUploadWindow(main.get(), hand);
            upload->show();
            upload->EditWorkName->setText(u"My right hand"_s);
            upload->ChooseKind(true);
            upload->ChoosePrivate(true);
            upload->EditPassword->setText(u"secret"_s);
            // Flushed at once, so a process reading stdout sees "ready" without waiting for the
            // buffer.
            std::printf("ready\n");
            std::fflush(stdout);
            return;
        }
        QString error;
        // On failure the error goes to stderr and only the main window stays open.
        if (!server.start({}, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return;
        }
        // Both the upload address and the gallery address point at this server, so the uploads
        // below and the browser use it.
        Config()->writeString(u"Servers"_s, u"ServerPost"_s, server.uploadUrl());
        Config()->writeString(u"Servers"_s, u"GalleryServer"_s, server.galleryServer());
        // One row per upload: the owner's key and names, the model photograph, the work's name and
        // password, and the flag passed to ChooseKind; "ann01" has four rows and "bob02" one.
        const struct {
            const char *key, *first, *second, *model, *name, *password;
            bool work;
        } works[] = {
            {"ann01", "Ann", "Lee", "RightSpread.jpg", "Right hand, open", "", false},
            {"ann01", "Ann", "Lee", "LeftSpread.jpg", "Left hand", "", true},
            {"ann01", "Ann", "Lee", "RightWide.jpg", "Wide fingers", "", false},
            {"ann01", "Ann", "Lee", "LeftClosed.jpg", "Closed, private", "pw", true},
            {"bob02", "Bob", "Ray", "RightClosed.jpg", "Bob's hand", "", false},
        };
        for (const auto& w : works) {
            // The identity is written before each upload, so each work is sent under its row's
            // owner.
            Config()->writeString(u"Gallery"_s, u"UserKey"_s, QString::fromLatin1(w.key));
            Config()->writeString(u"Gallery"_s, u"UserFirstName"_s, QString::fromLatin1(w.first));
            Config()->writeString(u"Gallery"_s, u"UserSecondName"_s, QString::fromLatin1(w.second));
            // A row whose model fails analysis is skipped with no upload.
            if (!analyse(QString::fromLatin1(w.model)))
                continue;
            // The window lives for one pass of the loop only; the upload is started before it goes
            // out of scope.
            auto sender = CreateGalleryUploadWindow(main.get(), hand);
            sender->show();
            sender->EditWorkName->setText(QString::fromUtf8(w.name));
            sender->ChooseKind(w.work);
            // The first character is not NUL exactly when the password is non-empty, so only rows
            // with a password are made private.
            sender->ChoosePrivate(*w.password != 0);
            sender->EditPassword->setText(QString::fromLatin1(w.password));
            sender->ButtonStartDownloadClick();
        }
        // Opened only after every row has been processed, so the lists it loads can include the
        // works just sent.
        browser = CreateGalleryDownloadWindow(main.get());
        browser->show();
        // If the lists cannot be loaded, the browser stays open but "ready" is never printed.
        if (!browser->LoadLists())
            return;
        // Node 0 is the first owner; expanding it and double-clicking it fetches that owner's
        // thumbnails, then thumbnails 0 and 3 are put in the download list and their previews
        // shown.
        QTreeWidgetItem* ann = browser->UserNode(0);
        ann->setExpanded(true);
        browser->TreeRightDoubleClick(ann);
        browser->ThumbnailDoubleClick(0);
        browser->ThumbnailDoubleClick(3);
        browser->ButtonElementsPreview->OnClick();
        std::printf("ready\n");
        std::fflush(stdout);
    });
    // Runs until the process is killed; nothing here quits the loop.
    return app.exec();
}
