/*
 * Builds the modal password window: a masked line edit, an OK and a No button cut from the main
 * button strip, and a caption bar with an exit button, with all texts taken from the terms. OK,
 * Return in the edit and a Return or Enter key reaching the form all end the modal loop with 1,
 * while No ends it with 2. FormShow puts the focus into the edit each time the window appears.
 */
#include "FormPassword.h"

#include "base/config/Config.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace lino {

using namespace Qt::StringLiterals;

TFormPassword::TFormPassword(QWidget* parent) : TSkinnedForm(u"FormPassword"_s, parent) {
    resize(220, 150);
    SetColor(0x00B0D6EA);
    SetSkinKeys(u"FormPassword.Skin"_s, u"FormMess.psd"_s);
    ImageButtons = new TImage(this, u"ImageButtons"_s);
    ImageButtons->hide();
    LabelPassword = new QLabel(this);
    LabelPassword->setObjectName(u"LabelPassword"_s);
    LabelPassword->setGeometry(20, 30, 180, 20);
    LabelPassword->setWordWrap(true);
    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(u"EditPassword"_s);
    EditPassword->setGeometry(20, 56, 180, 22);
    // Typed characters are masked on screen; the text itself stays readable through
    // EditPassword->text().
    EditPassword->setEchoMode(QLineEdit::Password);
    ButtonOK = MakeStripButton(this, u"ButtonOK"_s, QRect(62, 98, 34, 34), MainButtonStrip(), 3);
    ButtonNo = MakeStripButton(this, u"ButtonNo"_s, QRect(124, 98, 34, 34), MainButtonStrip(), 3);
    ButtonOK->OnClick = [this] { SetModalResult(1); };
    // Return typed in the edit confirms just like OK, because the edit holds the focus from
    // FormShow on.
    connect(EditPassword, &QLineEdit::returnPressed, this, [this] { SetModalResult(1); });
    ButtonNo->OnClick = [this] { SetModalResult(2); };
    CaptionBar = new TCaptionBar(this);
    CaptionBar->setGeometry(0, 0, 220, 22);
    ButtonExit = new TGraphicButton(CaptionBar, u"ButtonExit"_s);
    SetupExitButton(192);
    ApplyInterfaceAndTerms(u"FormPasswordCaption"_s);
    setWindowTitle(GetTerm(u"ProductName"_s));
    LabelPassword->setText(GetTerm(u"FormPasswordLabelPasswordCaption"_s));
    ButtonOK->setToolTip(GetTerm(u"ButtonOKHint"_s));
    ButtonNo->setToolTip(GetTerm(u"ButtonCloseHint"_s));
}

TFormPassword::~TFormPassword() = default;

// The focus is set on every show, so the password can be typed at once without a click.
void TFormPassword::FormShow() {
    EditPassword->setFocus();
}

// Return and Enter confirm with 1 and report the key as handled; any other key returns false and
// is left unhandled here.
bool TFormPassword::FormKeyPress(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        SetModalResult(1);
        return true;
    }
    return false;
}

} // namespace lino
