#include "FormEmail.h"

#include "NetGui.h"
#include "app/gui/AppGlobals.h"
#include "base/config/Config.h"
#include "base/jpeg/Jpeg.h"
#include "net/smtp/MailAccount.h"
#include "palm/document/HandDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

namespace lino {

namespace {

TFormEmail* g_formEmail = nullptr;

constexpr int kModalOk = 1;

QLabel* MakeLabel(QWidget* parent, const QString& name, QRect bounds) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(bounds);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& name, QRect bounds) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(bounds);
    return edit;
}

} // namespace

TFormEmail* FormEmail() {
    return g_formEmail;
}

QString TFormEmail::AttachmentPath() {
    return ProgramDir() + QStringLiteral("LinoscopeHand.jpg");
}

TFormEmail::TFormEmail(HandDocument& hand, QWidget* parent)
    : TSkinnedForm(QStringLiteral("FormEmail"), parent), m_hand(hand) {
    g_formEmail = this;
    resize(320, 470);
    SetColor(0x00B0D6EA);
    SetSkinKeys(QStringLiteral("FormEmail.Skin"), QStringLiteral("FormEmail.psd"));
    CaptionBar = new TCaptionBar(this);
    CaptionBar->setGeometry(0, 0, 320, 24);
    ButtonExit = new TGraphicButton(CaptionBar, QStringLiteral("ButtonExit"));
    SetupExitButton(292);

    LabelEmailAddress = MakeLabel(this, QStringLiteral("LabelEmailAddress"), QRect(20, 32, 280, 18));
    EditEmailAddress = MakeEdit(this, QStringLiteral("EditEmailAddress"), QRect(20, 52, 280, 22));
    LabelName = MakeLabel(this, QStringLiteral("LabelName"), QRect(20, 80, 280, 18));
    EditName = MakeEdit(this, QStringLiteral("EditName"), QRect(20, 100, 280, 22));
    LabelFromName = MakeLabel(this, QStringLiteral("LabelFromName"), QRect(20, 128, 280, 18));
    EditFromName = MakeEdit(this, QStringLiteral("EditFromName"), QRect(20, 148, 280, 22));
    LabelSubject = MakeLabel(this, QStringLiteral("LabelSubject"), QRect(20, 176, 280, 18));
    EditSubject = MakeEdit(this, QStringLiteral("EditSubject"), QRect(20, 196, 280, 22));
    LabelLetter = MakeLabel(this, QStringLiteral("LabelLetter"), QRect(20, 224, 280, 18));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setGeometry(20, 244, 280, 150);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(20, 402, 280, 12);
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();
    ButtonOk = MakeStripButton(this, QStringLiteral("ButtonOk"), QRect(88, 418, 60, 44), MainButtonStrip(), 3,
                               QPoint(0, 260), 128);
    ButtonCancel = MakeStripButton(this, QStringLiteral("ButtonCancel"), QRect(172, 418, 60, 44),
                                   MainButtonStrip(), 3, QPoint(0, 304), 128);
    ButtonOk->OnClick = [this] { ButtonOkClick(); };
    ButtonCancel->OnClick = [this] { close(); };

    ApplyInterfaceAndTerms(QStringLiteral("FormEmailCaption"));
    setWindowTitle(GetTerm(QStringLiteral("ProductName")));
    LabelEmailAddress->setText(GetTerm(QStringLiteral("FormEmailLabelEmailAddressCaption")));
    LabelName->setText(GetTerm(QStringLiteral("FormEmailLabelNameCaption")));
    LabelFromName->setText(GetTerm(QStringLiteral("FormEmailLabelFromNameCaption")));
    LabelSubject->setText(GetTerm(QStringLiteral("FormEmailLabelSubjectCaption")));
    LabelLetter->setText(GetTerm(QStringLiteral("FormEmailLabelLetterCaption")));
    ButtonOk->setToolTip(GetTerm(QStringLiteral("FormEmailButtonOKHint")));
    ButtonCancel->setToolTip(GetTerm(QStringLiteral("FormEmailButtonCancelHint")));

    // The SMTP client: the discovered account's server, else the configured one; the
    // sender is the discovered account's.
    const MailAccount account = FindDefaultMailAccount();
    const AppGlobals& g = Globals();
    if (!account.Server.isEmpty()) {
        SendMail1.SetSMTP_Server(account.Server);
        SendMail1.SMTP_Port = quint16(account.Port);
    } else {
        SendMail1.SetSMTP_Server(g.MailServer);
        SendMail1.SMTP_Port = quint16(g.MailPort);
    }
    SendMail1.FROM_Address = account.Address;
    SendMail1.FROM_Name = account.Name;
    SendMail1.KeepConnectionOpen = false;
    // Limits of our choosing: a send never hangs on a server that does not answer.
    SendMail1.TimeoutArp = 30;
    SendMail1.TimeoutConnect = 30;
    SendMail1.TimeoutReply = 60;
    SendMail1.OnMailInfo = [this](SendMail*, int kind, const QString& text) { MailInfo(kind, text); };
    SendMail1.OnMailError = [this](SendMail*, int code, const QString& text) { MailError(code, text); };
    SendMail1.OnDone = [this](SendMail*) { MailDone(); };
}

TFormEmail::~TFormEmail() {
    SendMail1.OnMailInfo = nullptr;
    SendMail1.OnMailError = nullptr;
    SendMail1.OnDone = nullptr;
    if (!m_removeAtEnd.isEmpty())
        QFile::remove(m_removeAtEnd);
    if (g_formEmail == this)
        g_formEmail = nullptr;
}

void TFormEmail::FormShow() {
    EditName->clear();
    EditFromName->setText(SendMail1.FROM_Name);
    EditSubject->setText(GetTerm(QStringLiteral("FormEmailDefaultSubjectText")));
    Memo->clear();
    // Shown again while an earlier send still runs (its window was closed): the window
    // waits for that send, as after a send of its own, and tells how it ended.
    if (SendMail1.Busy()) {
        SetInputEnabled(false);
        ProgressBar->show();
    }
    if (EditEmailAddress->isEnabled())
        EditEmailAddress->setFocus();
    m_attached = true;
}

void TFormEmail::FormHide() {
    m_attached = false;
}

void TFormEmail::SetInputEnabled(bool enabled) {
    for (QWidget* w :
         {static_cast<QWidget*>(EditEmailAddress), static_cast<QWidget*>(EditName),
          static_cast<QWidget*>(EditFromName), static_cast<QWidget*>(EditSubject),
          static_cast<QWidget*>(Memo), static_cast<QWidget*>(ButtonOk), static_cast<QWidget*>(ButtonCancel)})
        w->setEnabled(enabled);
}

void TFormEmail::ButtonOkClick() {
    const QString address = EditEmailAddress->text().trimmed();
    if (SendMail1.SMTP_Server().isEmpty() || address.isEmpty() || !address.contains(QLatin1Char('@')) ||
        !address.contains(QLatin1Char('.'))) {
        ShowMailNotice(QStringLiteral("MessageIncorrectEmailAddress"));
        return;
    }
    m_sending = true;
    SetModalResult(kModalOk);
    SetInputEnabled(false);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->show();
    m_error = false;
    m_errorText.clear();

    const AppGlobals& g = Globals();
    SendMail1.SetSMTP_Server(g.MailServer);
    if (!g.MailServer.isEmpty())
        SendMail1.SMTP_Port = quint16(g.MailPort);
    if (IniFile* ini = Config()) {
        SendMail1.Login.User = ini->readString(QStringLiteral("MAIL"), QStringLiteral("User")).trimmed();
        SendMail1.Login.Password = ini->readString(QStringLiteral("MAIL"), QStringLiteral("Password"));
    }
    // Without a discovered sender address, a sign-in name that is an address stands in.
    if (SendMail1.FROM_Address.isEmpty() && SendMail1.Login.User.contains(QLatin1Char('@')))
        SendMail1.FROM_Address = SendMail1.Login.User;
    SendMail1.TO_Address = address;
    SendMail1.TO_Name = EditName->text();
    SendMail1.FROM_Name = EditFromName->text();
    SendMail1.Subject = EditSubject->text();
    QStringList text = Memo->toPlainText().split(QLatin1Char('\n'));
    text << QString() << QString() << QString();
    text << m_readingLines;
    SendMail1.MailText = text;
    // The picture is attached before the client starts, so it has it before it
    // writes the message.
    SendMail1.ClearAttachments();
    if (!m_attachment.isEmpty())
        SendMail1.AddAttachment({{},
                                 0,
                                 QStringLiteral("image/jpeg"),
                                 QStringLiteral("attachment"),
                                 QStringLiteral("Linoscope - generated mail"),
                                 m_attachment});
    SendMail1.SetAction(TMailAction::Send_Mail);
}

void TFormEmail::MailInfo(int kind, const QString& text) {
    if (!m_attached)
        return;
    switch (kind) {
    case InfoAttachment:
        ProgressBar->setValue(0);
        break;
    case InfoBase64Size:
        ProgressBar->setRange(0, int(qMin<qint64>(text.toLongLong(), INT_MAX)));
        break;
    case InfoBase64Progress:
        ProgressBar->setValue(int(qMin<qint64>(text.toLongLong(), ProgressBar->maximum())));
        break;
    default:
        break;
    }
}

void TFormEmail::MailError(int code, const QString& text) {
    Q_UNUSED(code);
    if (!m_attached)
        return;
    m_error = true;
    m_errorText = text;
    EditName->clear();
    Memo->clear();
}

void TFormEmail::MailDone() {
    // The attachment goes only now: a mail never leaves without the picture it announces.
    if (!m_removeAtEnd.isEmpty()) {
        QFile::remove(m_removeAtEnd);
        m_removeAtEnd.clear();
    }
    SetInputEnabled(true);
    ProgressBar->hide();
    SendMail1.ListTo.clear();
    if (!m_attached)
        return; // closed while sending: the end is not announced
    close();
    if (m_error) {
        // The user learns that the letter did not go, and why.
        ShowMailNotice(QStringLiteral("MessageMailNotSent"), m_errorText);
    } else if (m_sending) {
        m_sending = false;
        ShowMailNotice(QStringLiteral("MessageMailSentOK"));
    }
}

void TFormEmail::SendReadingByMail() {
    // An earlier send still reads the attachment file: the window waits for it
    // (disabled) instead of writing the file anew under it.
    if (SendMail1.Busy()) {
        ShowSkinnedModal();
        return;
    }
    // 1. The reading as readable text.
    QStringList pages;
    m_hand.reading().composeAllPages(pages, false);
    m_readingLines = ReadingLetterLines(pages);
    // 2. The picture of the hand with its lines.
    const QString path = AttachmentPath();
    {
        QImage snapshot = m_hand.snapshot(true, true);
        if (snapshot.isNull() || !WriteJpegFile(snapshot, path, 90)) {
            QFile::remove(path);
            ShowMailNotice(QStringLiteral("MessageMailPictureNotWritten"));
            return;
        }
    }
    struct RemoveAttachment {
        TFormEmail* form;
        QString path;
        ~RemoveAttachment() {
            // 6. The file goes when the send has ended; at once when nothing runs.
            if (form->SendMail1.Busy())
                form->m_removeAtEnd = path;
            else
                QFile::remove(path);
            form->m_attachment.clear();
        }
    } removeAttachment{this, path};

    // 3. The desktop's mail program.
    if (MapiAvailable() && HandToMailProgram(m_readingLines.join(QStringLiteral("\r\n")), path))
        return;
    // 4. A server: the configured one, else the desktop account's for the rest of the run.
    AppGlobals& g = Globals();
    if (g.MailServer.trimmed().isEmpty()) {
        const MailAccount account = FindDefaultMailAccount();
        if (account.Server.isEmpty()) {
            ShowMailNotice(QStringLiteral("MessageServerWarning"));
            return;
        }
        g.MailServer = account.Server;
        g.MailPort = account.Port;
    }
    // 5. The window; after a send was accepted it stays up, disabled, until the end.
    m_attachment = path;
    if (ShowSkinnedModal() == kModalOk && SendMail1.Busy())
        ShowSkinnedModal();
}

} // namespace lino
