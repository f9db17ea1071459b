#pragma once

#include "net/smtp/SendMail.h"
#include "skin/widgets/SkinnedForm.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;

namespace lino {

class HandDocument;

// The e-mail window: the recipient, the names, the subject and a letter typed by the
// user, sent with the reading and the picture of the hand through the program's own
// SMTP client. SendReadingByMail runs the whole procedure: the desktop's mail program
// when there is one, else this window.
class TFormEmail : public TSkinnedForm {
    Q_OBJECT
public:
    explicit TFormEmail(HandDocument& hand, QWidget* parent = nullptr);
    ~TFormEmail() override;

    QLabel* LabelEmailAddress;
    QLabel* LabelName;
    QLabel* LabelFromName;
    QLabel* LabelSubject;
    QLabel* LabelLetter;
    QLineEdit* EditEmailAddress;
    QLineEdit* EditName;
    QLineEdit* EditFromName;
    QLineEdit* EditSubject;
    QPlainTextEdit* Memo;
    QProgressBar* ProgressBar;
    TGraphicButton* ButtonOk;
    TGraphicButton* ButtonCancel;
    TCaptionBar* CaptionBar;
    TGraphicButton* ButtonExit;
    SendMail SendMail1;

    // The attachment file: the program folder + "LinoscopeHand.jpg".
    static QString AttachmentPath();

    // The reading by mail: the picture of the hand written to the attachment file, the
    // desktop's mail program tried, else this window shown (after the mail account
    // discovery when no server is set). The attachment file is removed when the send
    // has ended (or at once when nothing is sent).
    void SendReadingByMail();
    // Send: checks the address, then starts the SMTP client with the window's fields.
    void ButtonOkClick();

    // Whether a send accepted by this window is still running.
    bool Sending() const { return SendMail1.Busy(); }

protected:
    void FormShow() override;
    void FormHide() override;

private:
    void MailInfo(int kind, const QString& text);
    void MailError(int code, const QString& text);
    void MailDone();
    void SetInputEnabled(bool enabled);

    HandDocument& m_hand;
    QStringList m_readingLines;
    QString m_attachment;    // the file the next send attaches
    QString m_removeAtEnd;   // the file removed when the running send ends
    bool m_attached = false; // the window follows the client's events while shown
    bool m_sending = false;
    bool m_error = false;
    QString m_errorText;
};

// The e-mail window of the program (null before start-up created it).
TFormEmail* FormEmail();

} // namespace lino
