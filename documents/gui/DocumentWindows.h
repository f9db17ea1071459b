#pragma once

// What the book, help, print and publisher-message windows share with the rest of the
// program, and the start-up steps that create them.

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QWidget;

namespace lino {

class HandDocument;
class TFormMain;
class TFormHelp;
class TFormBook;
class TFormPrint;

// Web and mail links of the book, the help and the publisher messages go to the desktop
// (QDesktopServices::openUrl); tests may route them elsewhere.
using DesktopLinkOpener = std::function<void(const QUrl&)>;
void SetDesktopLinkOpener(DesktopLinkOpener opener);
void OpenOnDesktop(const QUrl& url);

// How a printer is chosen before the book or help prints, and what the print window's
// printer setup shows: Qt's print dialog by default (which also offers "Print to File
// (PDF)"); true when the person went on. Tests install a chooser that sets a PDF file.
using PrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;
void SetPrinterChooser(PrinterChooser chooser);
bool ChoosePrinter(QPrinter& printer, QWidget* parent);

// How a PDF file name is asked for when the printer is a PDF file without a name ("Save
// as PDF"): a save dialog by default; an empty text cancels.
using PdfFileChooser = std::function<QString(QWidget* parent)>;
void SetPdfFileChooser(PdfFileChooser chooser);
QString ChoosePdfFile(QWidget* parent);

// ShowHelpTopic, ShowBookTopic, ShowBookPage (requests before the windows exist are
// ignored). The help window also takes F1 of every skinned window.
void ShowHelpTopic(const QString& topic);
void ShowBookTopic(const QString& topic);
void ShowBookPage(const QString& path);

// The start-up creates the windows at their places in its order; each joins `windows`.
// The help window plugs the main window's help button and the F1 key, the book window
// the book button, the print window the print button (when `main` is given).
TFormHelp* CreateHelpWindow(TFormMain* main, std::vector<std::unique_ptr<QWidget>>& windows);
TFormPrint* CreatePrintWindow(TFormMain* main, HandDocument& hand,
                              std::vector<std::unique_ptr<QWidget>>& windows);
TFormBook* CreateBookWindow(TFormMain* main, std::vector<std::unique_ptr<QWidget>>& windows);

// The first start: shows the help at "Start"; true when that page itself was shown (the
// main window records [FirstStart] FirstStart=NO only then).
bool ShowFirstStartHelp();

// Shows the publisher messages window modally (created for this showing, freed after).
int ShowPublisherMessages();

} // namespace lino
