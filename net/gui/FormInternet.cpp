/*
 * A skinned hub window whose buttons close it and then run an action. The action is either opening
 * the publisher link in the desktop browser or calling an opener function plugged in from outside.
 * UpdateButtons runs after every change to an opener or to the hand flag. Each button is therefore
 * enabled only while its opener is set, and the e-mail and upload buttons only after
 * EnableHandButtons. Showing and hiding the window is mirrored in the pressed state of the main
 * window's internet button.
 */
#include "FormInternet.h"

#include "app/gui/FormMain.h"
#include "base/config/Config.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

namespace lino {

namespace {

TFormInternet* g_formInternet = nullptr;

// The publisher's site when the configuration names none.
constexpr const char* kDefaultPublisherLink = "http://www.example.invalid/linoscope/";

} // namespace

TFormInternet* FormInternet() {
    return g_formInternet;
}

TFormInternet::TFormInternet(QWidget* parent) : TSkinnedForm(QStringLiteral("FormInternet"), parent) {
    // Registers this instance as the one FormInternet() returns. A later instance replaces it, and
    // the destructor clears the pointer only if it still points here.
    g_formInternet = this;
    // The save window's skin, so the same size.
    resize(274, 196);
    SetColor(0x00B0D6EA);
    SetSkinKeys(QStringLiteral("FormSave.Skin"), QStringLiteral("FormSave.psd"),
                QStringLiteral("FormInetButtons"), QStringLiteral("ButInet.psd"));
    ImageButtons = new TImage(this, QStringLiteral("ImageButtons"));
    ImageButtons->hide();
    CaptionBar = new TCaptionBar(this);
    CaptionBar->setGeometry(0, 0, 274, 24);
    ButtonExit = new TGraphicButton(CaptionBar, QStringLiteral("ButtonExit"));
    SetupExitButton(253);
    // Every button is 64×56 and takes its images from the hidden ImageButtons strip. `cell`
    // selects that button's row in the strip, and the rows lie 56 pixels apart.
    auto make = [this](const QString& name, QPoint topLeft, QPoint cell) {
        return MakeStripButton(this, name, QRect(topLeft, QSize(64, 56)), ImageButtons, 4, cell, 128);
    };
    ButtonOpenSite = make(QStringLiteral("ButtonOpenSite"), {21, 42}, {0, 56});
    ButtonPublisherMessages = make(QStringLiteral("ButtonPublisherMessages"), {101, 42}, {0, 112});
    ButtonSendEmail = make(QStringLiteral("ButtonSendEmail"), {181, 42}, {0, 168});
    ButtonToGallery = make(QStringLiteral("ButtonToGallery"), {61, 114}, {0, 224});
    ButtonFromGallery = make(QStringLiteral("ButtonFromGallery"), {141, 114}, {0, 280});
    ButtonOpenSite->OnClick = [this] { ButtonOpenSiteClick(); };
    ButtonPublisherMessages->OnClick = [this] { ButtonPublisherMessagesClick(); };
    ButtonSendEmail->OnClick = [this] { ButtonSendEmailClick(); };
    ButtonToGallery->OnClick = [this] { ButtonToGalleryClick(); };
    ButtonFromGallery->OnClick = [this] { ButtonFromGalleryClick(); };
    ApplyInterfaceAndTerms(QStringLiteral("FormInetCaption"));
    setWindowTitle(GetTerm(QStringLiteral("ProductName")));
    // Runs here too, so buttons whose opener is not yet set start out disabled.
    UpdateButtons();
}

TFormInternet::~TFormInternet() {
    if (g_formInternet == this)
        g_formInternet = nullptr;
}

void TFormInternet::SetPublisherMessagesOpener(std::function<void()> open) {
    m_openMessages = std::move(open);
    UpdateButtons();
}

void TFormInternet::SetEmailOpener(std::function<void()> open) {
    m_openEmail = std::move(open);
    UpdateButtons();
}

void TFormInternet::SetGalleryOpeners(std::function<void()> upload, std::function<void()> download) {
    m_openUpload = std::move(upload);
    m_openDownload = std::move(download);
    UpdateButtons();
}

void TFormInternet::EnableHandButtons() {
    m_handShown = true;
    UpdateButtons();
}

void TFormInternet::UpdateButtons() {
    ButtonPublisherMessages->setEnabled(bool(m_openMessages));
    // The explicit operator bool of std::function is applied automatically inside &&. The
    // single-condition lines need the bool() cast instead.
    ButtonSendEmail->setEnabled(m_handShown && m_openEmail);
    ButtonToGallery->setEnabled(m_handShown && m_openUpload);
    ButtonFromGallery->setEnabled(bool(m_openDownload));
}

// Falls back to the built-in default and trims the result. A configured entry of only blanks
// therefore yields an empty link.
QString TFormInternet::PublisherLink() {
    if (IniFile* ini = Config())
        return ini
            ->readString(QStringLiteral("Publisher Links"), QStringLiteral("PublisherLinks"),
                         QString::fromLatin1(kDefaultPublisherLink))
            .trimmed();
    return QString::fromLatin1(kDefaultPublisherLink);
}

void TFormInternet::FormShow() {
    if (TFormMain* main = FormMainWindow())
        main->ButtonInternet->SetPressed(true);
}

void TFormInternet::FormHide() {
    if (TFormMain* main = FormMainWindow())
        main->ButtonInternet->SetPressed(false);
}

void TFormInternet::Run(std::function<void()> action) {
    hide();
    close();
    QCoreApplication::processEvents();
    // An empty action, such as an opener that was never set, still closes the window, because the
    // check comes after the closing.
    if (action)
        action();
}

void TFormInternet::ButtonOpenSiteClick() {
    const QString link = PublisherLink();
    if (link.isEmpty())
        return; // nothing at all: the window stays
    // A failing open is not reported.
    Run([link] { QDesktopServices::openUrl(QUrl::fromUserInput(link)); });
}

void TFormInternet::ButtonPublisherMessagesClick() {
    // Run receives its own copy of the opener, so the call is unaffected if the member changes
    // while the action runs.
    Run(m_openMessages);
}

void TFormInternet::ButtonSendEmailClick() {
    Run(m_openEmail);
}

void TFormInternet::ButtonToGalleryClick() {
    Run(m_openUpload);
}

void TFormInternet::ButtonFromGalleryClick() {
    Run(m_openDownload);
}

} // namespace lino
