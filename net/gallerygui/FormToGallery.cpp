/*
 * Drives the upload window. The constructor lays out the fields, the strip buttons and a progress
 * ticker, and wires every input to UpdateSendButton. FormShow resets the fields and renders the
 * document's snapshot. ButtonStartDownloadClick then collects the record, refuses a record with a
 * shifting field or a blank name, prepares the body from the snapshot and a freshly saved work
 * file, and posts it through m_transfer while Timer1 moves the bar. m_busy is the shared state: it
 * hides the send button and blocks a second send, a reset on show, closing and Alt+F4 until
 * ResetAfterSend clears it.
 */
#include "FormToGallery.h"

#include "GalleryControls.h"
#include "GalleryGui.h"
#include "app/gui/FormMessage.h"
#include "base/config/Config.h"
#include "net/gallery/GallerySettings.h"
#include "net/gallery/GalleryTransfer.h"
#include "net/gallery/GalleryUpload.h"
#include "palm/document/HandDocument.h"
#include "palm/reading/WorkFile.h"

#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

namespace lino {

using namespace Qt::StringLiterals;

TFormToGallery::TFormToGallery(HandDocument& document, QWidget* parent)
    : TSkinnedForm(u"FormToGallery"_s, parent), m_document(document), m_transfer(new GalleryTransfer(this)) {
    resize(500, 420);
    SetColor(0x00B0D6EA);
    SetSkinKeys(u"FormToGallery.Skin"_s, u"FormToGl.psd"_s, u"FormToGalleryButtons"_s, u"ButINet.psd"_s);
    ImageButtons = new TImage(this, u"ImageButtons"_s);
    ImageButtons->hide();
    ImagePreview = new TMyImage(this, u"ImagePreview"_s);
    ImagePreview->setGeometry(20, 40, 223, 223);
    LabelWorkName = MakeGalleryLabel(this, u"LabelWorkName"_s, QRect(262, 38, 218, 18));
    EditWorkName = new QLineEdit(this);
    EditWorkName->setObjectName(u"EditWorkName"_s);
    EditWorkName->setGeometry(262, 58, 218, 22);
    LabelSex = MakeGalleryLabel(this, u"LabelSex"_s, QRect(262, 88, 218, 18));
    ComboBoxSex = new QComboBox(this);
    ComboBoxSex->setObjectName(u"ComboBoxSex"_s);
    ComboBoxSex->setGeometry(262, 108, 218, 22);
    LabelAge = MakeGalleryLabel(this, u"LabelAge"_s, QRect(262, 138, 218, 18));
    ComboBoxAge = new QComboBox(this);
    ComboBoxAge->setObjectName(u"ComboBoxAge"_s);
    ComboBoxAge->setGeometry(262, 158, 218, 22);
    // Every button of this window comes from the same ImageButtons strip with the same arguments;
    // only the name and the place differ.
    auto button = [this](const QString& name, QRect bounds) {
        return MakeStripButton(this, name, bounds, ImageButtons, 4, {}, 128);
    };
    ButtonSendAsJpeg = button(u"ButtonSendAsJpeg"_s, QRect(262, 192, 48, 40));
    ButtonSendAsWork = button(u"ButtonSendAsWork"_s, QRect(314, 192, 48, 40));
    ButtonSendAsPublic = button(u"ButtonSendAsPublic"_s, QRect(380, 192, 48, 40));
    ButtonSendAsPrivate = button(u"ButtonSendAsPrivate"_s, QRect(432, 192, 48, 40));
    LabelPassword = MakeGalleryLabel(this, u"LabelPassword"_s, QRect(262, 240, 218, 18));
    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(u"EditPassword"_s);
    EditPassword->setGeometry(262, 260, 218, 22);
    EditPassword->setEchoMode(QLineEdit::Password);
    ProgressBar = MakeGalleryProgressBar(this, u"ProgressBar"_s, QRect(20, 286, 460, 14));
    ButtonStartDownload = button(u"ButtonStartDownload"_s, QRect(214, 312, 72, 56));
    CaptionBar = new TCaptionBar(this);
    CaptionBar->setGeometry(0, 0, 500, 24);
    ButtonExit = new TGraphicButton(CaptionBar, u"ButtonExit"_s);
    SetupExitButton(423);
    // Moves the bar one step a second, wrapping at 100; it runs only around m_transfer->run, as a
    // sign of activity.
    Timer1 = MakeProgressTicker(this, ProgressBar);

    ButtonSendAsJpeg->OnClick = [this] { ChooseKind(false); };
    ButtonSendAsWork->OnClick = [this] { ChooseKind(true); };
    ButtonSendAsPublic->OnClick = [this] { ChoosePrivate(false); };
    ButtonSendAsPrivate->OnClick = [this] { ChoosePrivate(true); };
    ButtonStartDownload->OnClick = [this] { ButtonStartDownloadClick(); };
    // Both textChanged and editingFinished, and every combo change, re-run the send rule, so the
    // button's visibility follows the fields.
    connect(EditWorkName, &QLineEdit::textChanged, this, &TFormToGallery::UpdateSendButton);
    connect(EditWorkName, &QLineEdit::editingFinished, this, &TFormToGallery::UpdateSendButton);
    connect(EditPassword, &QLineEdit::textChanged, this, &TFormToGallery::UpdateSendButton);
    connect(EditPassword, &QLineEdit::editingFinished, this, &TFormToGallery::UpdateSendButton);
    connect(ComboBoxSex, &QComboBox::currentIndexChanged, this, &TFormToGallery::UpdateSendButton);
    connect(ComboBoxAge, &QComboBox::currentIndexChanged, this, &TFormToGallery::UpdateSendButton);

    ApplyInterfaceAndTerms(u"FormToGalleryCaption"_s);
    setWindowTitle(GetTerm(u"ProductName"_s));
    LabelWorkName->setText(GetTerm(u"LabelWorkNameCaption"_s));
    LabelSex->setText(GetTerm(u"LabelSexCaption"_s));
    LabelAge->setText(GetTerm(u"LabelAgeCaption"_s));
    LabelPassword->setText(GetTerm(u"LabelPasswordCaption"_s));
    ButtonSendAsWork->setToolTip(GetTerm(u"FormToGalleryButtonSendAsWorkHint"_s));
    ButtonSendAsJpeg->setToolTip(GetTerm(u"FormToGalleryButtonSendAsJpegHint"_s));
    ButtonSendAsPublic->setToolTip(GetTerm(u"FormToGalleryButtonSendAsPublicHint"_s));
    ButtonSendAsPrivate->setToolTip(GetTerm(u"FormToGalleryButtonSendAsPrivateHint"_s));
    ButtonStartDownload->setToolTip(GetTerm(u"FormToGalleryButtonSendToGalleryHint"_s));
    // If a choice list comes back empty, FormShow leaves that combo at index -1 and the send
    // button stays hidden.
    ComboBoxSex->addItems(GalleryChoices(u"T Sex"_s));
    ComboBoxAge->addItems(GalleryChoices(u"T Age"_s));
}

TFormToGallery::~TFormToGallery() = default;

void TFormToGallery::FormShow() {
    // While an upload runs, showing again must not reset the fields or replace the snapshot being
    // sent.
    if (m_busy)
        return;
    ComboBoxSex->setCurrentIndex(ComboBoxSex->count() > 0 ? 0 : -1);
    ComboBoxAge->setCurrentIndex(ComboBoxAge->count() > 0 ? 0 : -1);
    // Each show starts from the defaults: the first sex and age, picture rather than work, public,
    // and an empty name and password.
    ChooseKind(false);
    EditPassword->clear();
    EditWorkName->clear();
    ChoosePrivate(false);
    // The picture sent is this snapshot taken at show time, while the work file is saved from the
    // document only at send time.
    m_snapshot = m_document.snapshot(true, true);
    ImagePreview->SetPicture(UploadPreview(m_snapshot, ImagePreview->height()));
    ProgressBar->setValue(0);
    UpdateSendButton();
    EditWorkName->setFocus();
}

// The two kind buttons form a pair with exactly one pressed; CollectRecord sends Kind "1" when the
// work button is pressed and "0" for a picture.
void TFormToGallery::ChooseKind(bool work) {
    ButtonSendAsWork->SetPressed(work);
    ButtonSendAsJpeg->SetPressed(!work);
}

// Only a private work shows the password row. Switching to public clears the password, so going
// back to private starts empty.
void TFormToGallery::ChoosePrivate(bool isPrivate) {
    ButtonSendAsPrivate->SetPressed(isPrivate);
    ButtonSendAsPublic->SetPressed(!isPrivate);
    LabelPassword->setVisible(isPrivate);
    EditPassword->setVisible(isPrivate);
    if (!isPrivate)
        EditPassword->clear();
    UpdateSendButton();
}

void TFormToGallery::UpdateSendButton() {
    // Example: sex 0, age 0, name "x", public gives a visible button; the same fields with private
    // and an empty password hide it. The name is checked untrimmed, so a name of blanks passes
    // here and is caught at send.
    const bool ready = !m_busy && ComboBoxSex->currentIndex() >= 0 && ComboBoxAge->currentIndex() >= 0 &&
                       !EditWorkName->text().isEmpty() &&
                       (!ButtonSendAsPrivate->Pressed() || !EditPassword->text().isEmpty());
    ButtonStartDownload->setVisible(ready);
}

// The uploader's key and name are read from the config on each call. The password is filled only
// for a private work, and the name is trimmed, which turns a name of blanks into an empty one.
TGallaryOut TFormToGallery::CollectRecord() const {
    const GalleryUploader uploader = GalleryUploaderFromConfig();
    TGallaryOut r;
    r[TGallaryOut::Key] = uploader.key;
    r[TGallaryOut::Kind] = ButtonSendAsWork->Pressed() ? u"1"_s : u"0"_s;
    r[TGallaryOut::SexAge] = SexAgeCode(ComboBoxSex->currentIndex(), ComboBoxAge->currentIndex());
    r[TGallaryOut::Password] = ButtonSendAsPrivate->Pressed() ? EditPassword->text() : QString();
    r[TGallaryOut::Reserved] = u"0"_s;
    r[TGallaryOut::WorkName] = EditWorkName->text().trimmed();
    r[TGallaryOut::Version] = QString::fromLatin1(GalleryProgramVersion);
    r[TGallaryOut::UploaderName] = uploader.name();
    r[TGallaryOut::Date] = GalleryDate(QDate::currentDate());
    return r;
}

// Runs to the end of the transfer before returning, so the result reflects the gallery's answer.
bool TFormToGallery::ButtonStartDownloadClick() {
    if (m_busy)
        return false;
    // The button is hidden and m_busy set before any check, so repeated clicks and closing are
    // refused; every return path below calls ResetAfterSend to undo both.
    ButtonStartDownload->hide();
    m_busy = true;
    const TGallaryOut record = CollectRecord();
    // A ";" or a line break would shift every field behind it on the gallery: refused,
    // with the fields left as typed for correction.
    if (FieldThatShiftsRecord(record) >= 0) {
        ResetAfterSend();
        GalleryMessage(u"MessageGallerySemicolon"_s);
        return false;
    }
    // A name of blanks only would be sent empty, and the gallery lists no work without
    // a name: nobody could ever find it.
    if (record[TGallaryOut::WorkName].isEmpty()) {
        ResetAfterSend();
        GalleryMessage(u"MessageGalleryNoWorkName"_s);
        return false;
    }
    // The save callback writes the work file to the path it is given, puts the save error text
    // into *error on failure and returns whether the save succeeded.
    const GalleryUpload upload = PrepareGalleryUpload(
        record, m_snapshot,
        [this](const QString& path, QString* error) {
            const WorkFileResult saved = SaveWorkFile(m_document.model(), path, m_document.backgroundColor());
            if (!saved.ok())
                *error = saved.text;
            return saved.ok();
        },
        ProgramDir());
    if (!upload.ok()) {
        // The cause goes only to the log; the user sees a general message.
        qWarning("Gallery upload: %s", qPrintable(upload.error));
        ResetAfterSend();
        GalleryMessage(u"MessageGalleryCannotPrepare"_s);
        return false;
    }
    GalleryRequest request;
    request.url = EndpointUrl(GalleryUploadEndpoint());
    request.post = true;
    request.body = upload.body;
    // The ticker runs only for the duration of run, and the bar is set back to 0 right after it.
    Timer1->start();
    const GalleryResult result = m_transfer->run(request);
    Timer1->stop();
    ProgressBar->setValue(0);
    // Reset comes before the result check, so m_busy is false whatever the outcome.
    ResetAfterSend();
    if (result.ok()) {
        // The window is hidden and the modal result set before the success message, so the message
        // appears with the window already gone.
        hide();
        SetModalResult(1);
        GalleryMessage(u"MessageSendSuccess"_s);
        return true;
    }
    // At most the first 200 bytes of the server's answer are logged.
    qWarning("Gallery upload to %s: %s %s", qPrintable(request.url), qPrintable(result.error),
             result.answer.left(200).constData());
    GalleryMessage(u"MessageNoAccessToServer"_s);
    return false;
}

// The fields are left as they are, so after a refusal or a failed post the send button reappears
// when they still satisfy the rule and can be corrected.
void TFormToGallery::ResetAfterSend() {
    m_transfer->stop();
    ProgressBar->setValue(0);
    m_busy = false;
    UpdateSendButton();
}

// Closing is refused with a message while an upload runs, and allowed at any other time.
bool TFormToGallery::FormCloseQuery() {
    if (!m_busy)
        return true;
    GalleryMessage(u"MessageWaitUntilUploadFinished"_s);
    return false;
}

bool TFormToGallery::FormKeyDown(QKeyEvent* event) {
    // Alt+F4 is swallowed while an upload runs.
    return m_busy && event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier);
}

} // namespace lino
