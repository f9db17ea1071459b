#pragma once

#include "skin/widgets/SkinnedForm.h"

class QLabel;
class QLineEdit;

namespace lino {

// The small modal window that asks for the password of a private gallery work.
// ShowSkinnedModal gives 1 when confirmed (OK or Enter), 2 otherwise.
class TFormPassword : public TSkinnedForm {
    Q_OBJECT
public:
    explicit TFormPassword(QWidget* parent = nullptr);
    ~TFormPassword() override;

    TImage* ImageButtons;
    TCaptionBar* CaptionBar;
    TGraphicButton* ButtonExit;
    QLabel* LabelPassword;
    QLineEdit* EditPassword;
    TGraphicButton* ButtonOK;
    TGraphicButton* ButtonNo;

protected:
    void FormShow() override;
    bool FormKeyPress(QKeyEvent* event) override;
};

} // namespace lino
