#pragma once

#include "skin/widgets/SkinnedForm.h"

namespace lino {

class TFormMain;

// The frame the load and save windows share: a 274 x 196 skinned window whose skin
// and button strip come from the keys name + ".Skin" (default name + ".psd") and
// name + "Buttons", a caption bar with the exit button, and big buttons cut from
// the strip. While the window is shown, the main window's button that opens it
// shows pressed.
class TButtonStripForm : public TSkinnedForm {
    Q_OBJECT
public:
    TImage* ImageButtons;
    TCaptionBar* CaptionBar;
    TGraphicButton* ButtonExit;

    // Makes the window's file dialogs when it is first shown (or first used).
    virtual void CreateDialogs() = 0;

protected:
    TButtonStripForm(const QString& name, const QString& stripDefault, TGraphicButton* TFormMain::*mainButton,
                     QWidget* parent);

    // A 64 x 56 button of the strip with its top left corner at `topLeft`.
    TGraphicButton* MakeButton(const QString& name, QPoint topLeft);
    // The end of the window's creation: its part of the interface description, the
    // hints and the caption from the term `captionKey`; the product name as title.
    void FinishCreation(const QString& captionKey);

    void FormShow() override;
    void FormHide() override;

private:
    TGraphicButton* TFormMain::*m_mainButton;
};

} // namespace lino
