/*
 * Builds the frame shared by the strip-button windows and ties its visibility to a button of the
 * main window. The constructor sets size, colour and skin keys, then creates the hidden strip
 * picture that MakeButton passes on for cutting 64 x 56 buttons, and the caption bar with its exit
 * button. FormShow makes the dialogs and then presses the main window's button, FormHide releases
 * it. Both reach that button through a member pointer into TFormMain, so one class serves several
 * windows.
 */
#include "ButtonStripForm.h"

#include "app/gui/FormMain.h"
#include "base/config/Config.h"

namespace lino {

TButtonStripForm::TButtonStripForm(const QString& name, const QString& stripDefault,
                                   TGraphicButton* TFormMain::*mainButton, QWidget* parent)
    : TSkinnedForm(name, parent), m_mainButton(mainButton) {
    resize(274, 196);
    SetColor(0x00B0D6EA);
    SetSkinKeys(name + QStringLiteral(".Skin"), name + QStringLiteral(".psd"),
                name + QStringLiteral("Buttons"), stripDefault);
    // Must exist before any MakeButton call, since every button is cut from it.
    ImageButtons = new TImage(this, QStringLiteral("ImageButtons"));
    ImageButtons->hide();
    CaptionBar = new TCaptionBar(this);
    CaptionBar->setGeometry(0, 0, 274, 24);
    ButtonExit = new TGraphicButton(CaptionBar, QStringLiteral("ButtonExit"));
    SetupExitButton(253);
}

TGraphicButton* TButtonStripForm::MakeButton(const QString& name, QPoint topLeft) {
    return MakeStripButton(this, name, QRect(topLeft, QSize(64, 56)), ImageButtons, 4, {}, 128);
}

void TButtonStripForm::FinishCreation(const QString& captionKey) {
    ApplyInterfaceAndTerms(captionKey);
    setWindowTitle(GetTerm(QStringLiteral("ProductName")));
}

void TButtonStripForm::FormShow() {
    CreateDialogs();
    // Without a main window nothing is pressed; the member pointer is only followed on an existing
    // TFormMain.
    if (TFormMain* main = FormMainWindow())
        (main->*m_mainButton)->SetPressed(true);
}

void TButtonStripForm::FormHide() {
    if (TFormMain* main = FormMainWindow())
        (main->*m_mainButton)->SetPressed(false);
}

} // namespace lino
