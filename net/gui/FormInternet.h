#pragma once

#include "skin/widgets/SkinnedForm.h"

#include <functional>

namespace lino {

// The internet window: the hub that the main window's internet button opens, with
// five actions: the publisher's web site, the publisher's messages, the reading by
// e-mail, and the gallery's upload and download. Every action first closes this
// window, so that only the chosen window or program remains in front.
class TFormInternet : public TSkinnedForm {
    Q_OBJECT
public:
    explicit TFormInternet(QWidget* parent = nullptr);
    ~TFormInternet() override;

    TImage* ImageButtons;
    TCaptionBar* CaptionBar;
    TGraphicButton* ButtonExit;
    TGraphicButton* ButtonOpenSite;
    TGraphicButton* ButtonPublisherMessages;
    TGraphicButton* ButtonSendEmail;
    TGraphicButton* ButtonToGallery;
    TGraphicButton* ButtonFromGallery;

    // The windows behind the buttons live in other libraries; the program plugs their
    // openers in here (each shows its window modally and returns when it has closed).
    // A button without an opener stays disabled.
    void SetPublisherMessagesOpener(std::function<void()> open);
    void SetEmailOpener(std::function<void()> open);
    void SetGalleryOpeners(std::function<void()> upload, std::function<void()> download);

    // There is a hand to send: the e-mail and upload buttons come alive for the rest
    // of the run (the workspace calls this when it is first shown).
    void EnableHandButtons();
    bool HandButtonsEnabled() const { return m_handShown; }

    // The address of the publisher's web site ([Publisher Links] PublisherLinks).
    static QString PublisherLink();

    void ButtonOpenSiteClick();
    void ButtonPublisherMessagesClick();
    void ButtonSendEmailClick();
    void ButtonToGalleryClick();
    void ButtonFromGalleryClick();

protected:
    void FormShow() override;
    void FormHide() override;

private:
    // The common prelude: this window hides and closes, pending events run once (the
    // main window repaints), then the action.
    void Run(std::function<void()> action);
    void UpdateButtons();

    std::function<void()> m_openMessages, m_openEmail, m_openUpload, m_openDownload;
    bool m_handShown = false;
};

// The internet window of the program (null before start-up created it).
TFormInternet* FormInternet();

} // namespace lino
