#pragma once

// What the internet and e-mail windows need from the rest of the program, and the
// start-up steps that create them.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace lino {

class HandDocument;
class TFormMain;
class TFormInternet;
class TFormEmail;

// Notices go through the message window; tests may watch them (the term key, and
// the detail shown under the term, if any).
using MailNoticeHandler = std::function<void(const QString& termKey, const QString& detail)>;
void SetMailNoticeHandler(MailNoticeHandler handler);
void ShowMailNotice(const QString& termKey, const QString& detail = {});

// The reading as the letter carries it: the lines of every result page (ComposeAllPages
// without HTML) made readable: each heading and paragraph a line of text without tags,
// an empty line between them.
QStringList ReadingLetterLines(const QStringList& pageLines);

// The hand-off to the desktop's mail program (the stand-in of Simple MAPI): available
// when `xdg-email` exists and a default mail handler is set; the compose window opens
// with the letter and the attached file, without subject or recipient. The file is
// copied to a folder of its own under the temporary folder first, because the mail
// program reads it after the hand-off has returned.
bool MapiAvailable();
// True when the mail program took the letter (xdg-email ended with 0).
bool HandToMailProgram(const QString& text, const QString& attachment);
// Tests replace the hand-off (availability and the call).
struct MailProgram {
    std::function<bool()> available;
    std::function<bool(const QString& text, const QString& attachment)> send;
};
void SetMailProgram(MailProgram program);

// The start-up creates these windows at their places in its order; each joins `windows`.
// The internet window plugs the main window's internet button (when `main` is given);
// its e-mail and upload buttons come alive when `workspace` is first shown.
TFormInternet* CreateInternetWindow(TFormMain* main, QWidget* workspace,
                                    std::vector<std::unique_ptr<QWidget>>& windows);
TFormEmail* CreateEmailWindow(HandDocument& hand, std::vector<std::unique_ptr<QWidget>>& windows);

} // namespace lino
