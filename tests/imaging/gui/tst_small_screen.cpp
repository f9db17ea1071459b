// The file dialogs of the load and save windows on a screen of 800 x 600 pixels, the
// smallest the program runs on: each opens whole on the screen, as a person sees it.

#include "tests/common/ImagingFixtures.h"

#include "app/gui/FormMain.h"
#include "imaging/gui/FormAdjustNew.h"
#include "imaging/gui/FormLoad.h"
#include "imaging/gui/FormSave.h"
#include "imaging/gui/ImagingGui.h"
#include "imaging/gui/OpenPictureDialog.h"
#include "palm/document/HandDocument.h"
#include "tests/common/Mouse.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace lino;

// The tests depend on main below having started the offscreen platform with a single 800 x 600
// screen before the QApplication exists.
class TestSmallScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void screenIsSmall() {
        QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        // This check guards the others: on a larger screen every containment check below would
        // pass and prove nothing.
        QCOMPARE(screen->geometry().size(), QSize(800, 600));
    }

    // Each row names a TGraphicButton by its object name. Rows starting with "ButtonSave" are
    // looked up in the save window, the others in the load window.
    void fileDialogsOpenWithinTheScreen_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("load a picture") << "ButtonLoadImage";
        QTest::newRow("load a work") << "ButtonLoadWork";
        QTest::newRow("load a model hand") << "ButtonLoadModel";
        QTest::newRow("save the picture") << "ButtonSaveImage";
        QTest::newRow("save the work") << "ButtonSaveWork";
    }
    void fileDialogsOpenWithinTheScreen() {
        QFETCH(QString, button);
        fixtures::ImagingHome home;
        HandDocument hand;
        auto main = std::make_unique<TFormMain>();
        main->SetConfirmExit(false);
        auto save = std::make_unique<TFormSave>(hand);
        auto load = std::make_unique<TFormLoad>(hand);
        auto adjust = std::make_unique<TFormAdjustNew>(hand);
        main->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        QRect shown, available;
        QString dialogName;
        // The chooser really shows the dialog so that its frame geometry is the one a person would
        // see. It records where the dialog landed and the usable area of its screen, then hides it
        // and returns an empty path, which the window takes as a cancel.
        SetFileChooser([&](QFileDialog& d) {
            d.show();
            (void)QTest::qWaitForWindowExposed(&d);
            shown = d.frameGeometry();
            dialogName = d.objectName();
            if (QScreen* s = d.screen())
                available = s->availableGeometry();
            d.hide();
            return QString(); // cancelled
        });
        // The save and load windows share TButtonStripForm, so findChild can search either one for
        // the button named in the row.
        TButtonStripForm* window = button.startsWith(QLatin1String("ButtonSave"))
                                       ? static_cast<TButtonStripForm*>(save.get())
                                       : static_cast<TButtonStripForm*>(load.get());
        window->show();
        auto* b = window->findChild<TGraphicButton*>(button);
        QVERIFY(b);
        QVERIFY(b->isEnabled());
        // The chooser runs during this click, so shown, available and dialogName are filled in by
        // the time the click returns.
        fixtures::ClickCentre(b);
        // The default chooser is restored before any check can return early, so that a failed row
        // leaves no chooser pointing at dead locals.
        SetFileChooser({});
        QVERIFY2(!shown.isEmpty(), "no dialog opened");
        QVERIFY(!available.isEmpty());
        // On failure the message gives the dialog's name, position and size against the screen, so
        // the faulty dialog can be found without rerunning.
        QVERIFY2(available.contains(shown),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 on a screen of %6x%7")
                                .arg(dialogName)
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(available.width())
                                .arg(available.height())));
        // No row may leave a remembered work folder behind for the next one.
        LastWorkFolder().clear();
    }

    // The preview of a picture larger than the screen opens whole, in the picture's proportions.
    void previewOfALargePicture() {
        fixtures::ImagingHome home;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.png"));
        // At 1600 x 1200 the picture is twice the screen's size each way, so the preview has to
        // scale down to fit.
        QImage large(1600, 1200, QImage::Format_RGB32);
        large.fill(Qt::darkYellow);
        QVERIFY(large.save(path));
        TFenwoldOpenPictureDialog d;
        d.SelectFile(path);
        QVERIFY(d.PreviewButton->isEnabled());
        QRect shown, available;
        QSize inside;
        // ShowPreview runs modally and does not return until its dialog closes. The single-shot
        // timer fires inside that modal loop, reads the geometry of the active modal dialog and
        // rejects it so that ShowPreview returns.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // If no modal dialog is up yet, shown stays empty and the check after ShowPreview
            // reports "no preview opened".
            if (!form)
                return;
            (void)QTest::qWaitForWindowExposed(form);
            shown = form->frameGeometry();
            inside = form->size();
            available = form->screen()->availableGeometry();
            form->reject();
        });
        d.ShowPreview();
        QVERIFY2(!shown.isEmpty(), "no preview opened");
        // The proportion check below removes the 10-pixel margin on each side and cross-multiplies
        // by 1200 and 1600. For example, an inside of 780 x 590 leaves 760 x 570, and 760 * 1200 =
        // 570 * 1600 = 912000. The 1600 tolerance allows one pixel of rounding in height.
        QVERIFY(available.contains(shown));
        // the picture keeps its proportions inside the 10-pixel margin
        QVERIFY(std::abs((inside.width() - 20) * 1200 - (inside.height() - 20) * 1600) <= 1600);
    }
};

// The offscreen platform with one screen of 800 x 600 pixels.
int main(int argc, char** argv) {
    // The screen layout goes into a file in a temporary folder. That folder is declared before the
    // application, so it outlives it.
    QTemporaryDir config;
    const QString file = config.filePath(QStringLiteral("screens.json"));
    QFile f(file);
    // A test run on the default screen would prove nothing about small screens, so a file that
    // cannot be written ends the run with status 1.
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 800, "height": 600,
                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    // This must be set before QApplication is built, because the platform plugin is picked and
    // configured when the application starts. configfile points the offscreen platform at the
    // one-screen layout.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).toLocal8Bit());
    QApplication app(argc, argv);
    TestSmallScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_small_screen.moc"
