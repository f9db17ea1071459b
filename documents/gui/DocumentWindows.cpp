/*
 * Routes desktop links, the choice of printer and the choice of PDF file through replaceable
 * hooks, which file-level std::function globals hold; when a hook is empty, Qt's desktop services
 * and dialogs are used. The Show functions forward to whichever help or book window FormHelp() and
 * FormBook() report, and do nothing when there is none. The Create functions build each window,
 * hand its ownership to the caller's windows vector, and wire the main window's buttons. The help
 * and book buttons reach their windows only through those lookups, while the print button holds
 * its window's pointer.
 */
#include "DocumentWindows.h"

#include "FormHelp.h"
#include "FormPrint.h"
#include "FormPublisherMessages.h"
#include "app/gui/FormMain.h"
#include "base/config/Config.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPushButton>

namespace lino {

namespace {

// Empty until a Set call; an empty hook selects the default behaviour in the matching function
// below.
DesktopLinkOpener g_opener;
PrinterChooser g_printerChooser;
PdfFileChooser g_pdfChooser;

} // namespace

void SetDesktopLinkOpener(DesktopLinkOpener opener) {
    // Passing an empty function restores the default.
    g_opener = std::move(opener);
}

void OpenOnDesktop(const QUrl& url) {
    if (g_opener)
        g_opener(url);
    else
        QDesktopServices::openUrl(url);
}

void SetPrinterChooser(PrinterChooser chooser) {
    g_printerChooser = std::move(chooser);
}

bool ChoosePrinter(QPrinter& printer, QWidget* parent) {
    if (g_printerChooser)
        return g_printerChooser(printer, parent);
    // Qt's print dialog: the printers of the system and "Print to File (PDF)".
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(GetTerm(QStringLiteral("PrintDialogCaption")));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // Returns true only when the dialog is accepted; the dialog writes the chosen settings into
    // printer in place.
    return dialog.exec() == QDialog::Accepted;
}

void SetPdfFileChooser(PdfFileChooser chooser) {
    g_pdfChooser = std::move(chooser);
}

QString ChoosePdfFile(QWidget* parent) {
    if (g_pdfChooser)
        return g_pdfChooser(parent);
    QFileDialog dialog(parent, GetTerm(QStringLiteral("SavePdfDialogCaption")));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(GetTerm(QStringLiteral("PdfFilterName")) + QStringLiteral(" (*.pdf *.PDF)"));
    // A name typed without an extension gets ".pdf" added.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(QDir::homePath());
    // Cancelling, or accepting with nothing selected, returns an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void ShowHelpTopic(const QString& topic) {
    if (TFormHelp* help = FormHelp())
        help->ShowTopic(topic);
}

void ShowBookTopic(const QString& topic) {
    if (TFormBook* book = FormBook())
        book->ShowTopic(topic);
}

void ShowBookPage(const QString& path) {
    if (TFormBook* book = FormBook())
        book->ShowPage(path);
}

bool ShowFirstStartHelp() {
    TFormHelp* help = FormHelp();
    // False both when there is no help window and when the "Start" page itself was not shown
    // (ShowTopic's contents fallback).
    return help && help->ShowTopic(QStringLiteral("Start"));
}

TFormHelp* CreateHelpWindow(TFormMain* main, std::vector<std::unique_ptr<QWidget>>& windows) {
    auto* help = new TFormHelp;
    // The vector owns the window from here on; the returned raw pointer stays valid while the
    // vector holds it.
    windows.emplace_back(help);
    // The help handler is installed even without a main window.
    SetHelpHandler([](const QString& topic) { ShowHelpTopic(topic); });
    if (main) {
        main->SetButtonAction(main->ButtonHelp, [] { ShowHelpTopic(QStringLiteral("Contents")); });
        main->SetFirstStartAction([] { return ShowFirstStartHelp(); });
    }
    return help;
}

TFormPrint* CreatePrintWindow(TFormMain* main, HandDocument& hand,
                              std::vector<std::unique_ptr<QWidget>>& windows) {
    auto* print = new TFormPrint(hand);
    windows.emplace_back(print);
    if (main)
        main->SetButtonAction(main->ButtonPrint, [print] { print->ShowSkinnedModal(); });
    return print;
}

TFormBook* CreateBookWindow(TFormMain* main, std::vector<std::unique_ptr<QWidget>>& windows) {
    auto* book = new TFormBook;
    windows.emplace_back(book);
    if (main)
        main->SetButtonAction(main->ButtonBook, [] {
            // The book button opens Index.htm in the book folder under the program directory.
            ShowBookPage(ProgramDir() + LinoscopeDirName() + QStringLiteral("Index.htm"));
        });
    return book;
}

int ShowPublisherMessages() {
    // A local window, created for this showing and destroyed on return; the result of
    // ShowSkinnedModal is returned unchanged.
    TFormPublisherMessages window;
    return window.ShowSkinnedModal();
}

} // namespace lino
