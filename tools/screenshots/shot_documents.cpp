// Shows a window of the documents part over the main window with an analysed model
// hand, then saves a picture of the whole screen:
//   xvfb-run -a -s "-screen 0 1024x768x24" shot_documents MODE OUT.png [PAGE]
// MODE: help (the help at "Start", or at the topic PAGE), book (the book's contents, or
// the page file PAGE), messages (the publisher messages, the message numbered PAGE),
// print (the print window; it also prints to OUT.pdf).

#include "documents/gui/DocumentWindows.h"
#include "documents/gui/FormHelp.h"
#include "documents/gui/FormPrint.h"
#include "documents/gui/FormPublisherMessages.h"
#include "tests/common/WorkspaceFixture.h"

#include <QLineEdit>
#include <QScreen>
#include <QTimer>

using namespace lino;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("LINOSCOPE_DATA_DIR"))
        qputenv("LINOSCOPE_DATA_DIR", QByteArray(PROJECT_DATA_DIR));
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QByteArray mode = argv[1];
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString page = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    fixtures::Windows windows(QGuiApplication::primaryScreen()->size());
    const fixtures::FittedHand hand = fixtures::FitModelHand(QStringLiteral("LeftSpread.jpg"));
    TFormLinoscope* ws = windows.workspace.get();
    ws->SetBackgroundColor(hand.background);
    ws->ResetReadingSigns();
    if (!ws->AnalyseHand(hand.image))
        return 1;
    std::vector<std::unique_ptr<QWidget>> docs;
    CreateHelpWindow(windows.main.get(), docs);
    TFormPrint* print = CreatePrintWindow(windows.main.get(), ws->Document(), docs);
    CreateBookWindow(windows.main.get(), docs);
    std::unique_ptr<TFormPublisherMessages> messages;

    if (mode == "help") {
        ShowHelpTopic(page.isEmpty() ? QStringLiteral("Start") : page);
    } else if (mode == "book") {
        ShowBookPage(lino::ProgramDir() + lino::LinoscopeDirName() +
                     (page.isEmpty() ? QStringLiteral("Index.htm") : page));
    } else if (mode == "messages") {
        messages = std::make_unique<TFormPublisherMessages>();
        messages->show();
        if (!page.isEmpty())
            messages->StringGridClick(page.toInt());
    } else if (mode == "print") {
        print->EditTitle->setText(QStringLiteral("Anna's left hand"));
        print->show();
        QTimer::singleShot(2500, &app, [&] {
            print->Printer().setOutputFormat(QPrinter::PdfFormat);
            print->Printer().setOutputFileName(out + QStringLiteral(".pdf"));
            print->PrintButtonClick();
        });
    } else {
        return 2;
    }
    QTimer::singleShot(2000, &app, [&] { QGuiApplication::primaryScreen()->grabWindow(0).save(out); });
    QTimer::singleShot(4000, &app, &QCoreApplication::quit);
    return app.exec();
}
