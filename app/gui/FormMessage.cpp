/*
 * Builds the skinned modal message window and the small refresh popup, and sends every notice or
 * question through ShowMessageWindow. The first instance of each window is remembered in a guarded
 * pointer, so the free functions reach it, and they fall back to a fixed answer while it does not
 * exist. Showing runs in this order: Prepare sets the text and the buttons, ShowModal runs,
 * FormShow presets the answer that closing gives, and a button or Enter overwrites MessageResult
 * through Answer. The caller reads the result once the window has closed.
 */
#include "FormMessage.h"

#include "base/config/Config.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace lino {

namespace {

// A QPointer becomes null when its window is destroyed, so the lookups see null rather than a
// dangling pointer.
QPointer<TFormMessage> g_formMessage;
QPointer<TFormPopup> g_formPopup;

// Centred, wrapped plain text on a translucent background, so the skin shows behind it; both
// windows use it, each with its own rectangle.
QLabel* MakeMessageLabel(QWidget* parent, QRect r) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("LabelMessage"));
    label->setGeometry(r);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// For a 1920x1080 primary screen and a 200x141 window, the centre (959,539) minus (100,70) gives
// (859,469). Without a primary screen the window stays where it is.
void CentreOnScreen(QWidget* w) {
    if (QScreen* s = QGuiApplication::primaryScreen())
        w->move(s->geometry().center() - QPoint(w->width() / 2, w->height() / 2));
}

// What closing the window without a button answers.
int ClosingAnswer(int kind) {
    // Closing the save-changes question cancels (mrCancel, 2); closing any other kind answers no
    // (mrNo, 7).
    return kind == mkSaveChanges ? mrCancel : mrNo;
}

} // namespace

// CRLF is replaced before a lone CR, so "a\r\nb" becomes "a\nb" with one break rather than two.
QString DisplayText(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

TFormMessage::TFormMessage(QWidget* parent) : TSkinnedForm(QStringLiteral("FormMessage"), parent) {
    resize(200, 141);
    SetSkinKeys(QStringLiteral("FormMessage.Skin"), QStringLiteral("FormMess.psd"));
    LabelMessage = MakeMessageLabel(this, QRect(27, 27, 145, 58));
    // Yes and No take fixed strip cells from the trailing point; the three save-change buttons
    // take theirs from the description.
    ButtonYes = MakeStripButton(this, QStringLiteral("ButtonYes"), QRect(57, 92, 29, 30), MainButtonStrip(),
                                3, QPoint(4, 168));
    ButtonNo = MakeStripButton(this, QStringLiteral("ButtonNo"), QRect(105, 94, 29, 29), MainButtonStrip(), 3,
                               QPoint(98, 171));
    // Their cells in the strip come from the interface description.
    ButtonSaveChanges = MakeStripButton(this, QStringLiteral("ButtonSaveChanges"), QRect(38, 94, 34, 34),
                                        MainButtonStrip(), 3);
    ButtonDiscardChanges = MakeStripButton(this, QStringLiteral("ButtonDiscardChanges"),
                                           QRect(83, 94, 34, 34), MainButtonStrip(), 3);
    ButtonCancel =
        MakeStripButton(this, QStringLiteral("ButtonCancel"), QRect(128, 94, 34, 34), MainButtonStrip(), 3);
    CaptionBar = new TCaptionBar(this);
    CaptionBar->setGeometry(0, 0, 200, 19);
    ButtonExit = new TGraphicButton(CaptionBar, QStringLiteral("ButtonExit"));
    ButtonYes->OnClick = [this] { Answer(mrYes); };
    ButtonNo->OnClick = [this] { Answer(mrNo); };
    ButtonSaveChanges->OnClick = [this] { Answer(mrYes); };
    ButtonDiscardChanges->OnClick = [this] { Answer(mrNo); };
    ButtonCancel->OnClick = [this] { Answer(mrCancel); };

    SetupExitButton(173);
    ButtonExit->OnClick = [this] { close(); };
    ApplyInterfaceAndTerms(QStringLiteral("FormMessageCaption"));
    CentreOnScreen(this);
    // Only the first window made is registered; ShowMessageWindow never reaches a later one.
    if (!g_formMessage)
        g_formMessage = this;
}

TFormMessage::~TFormMessage() = default;

// The result is stored before closing, so the caller reads the button's answer and not the preset
// from FormShow.
void TFormMessage::Answer(int result) {
    MessageResult = result;
    close();
}

void TFormMessage::Prepare(const QString& text, int kind, bool literal) {
    MessageKind = kind;
    // With literal the text is shown as given; otherwise it is a term key looked up through
    // GetTerm.
    LabelMessage->setText(DisplayText(literal ? text : GetTerm(text)));
    const bool saveChanges = kind == mkSaveChanges;
    // The save-changes kind shows its three answers and hides Yes and No; every other kind does
    // the reverse.
    ButtonYes->setVisible(!saveChanges);
    ButtonNo->setVisible(!saveChanges);
    for (TGraphicButton* b : {ButtonSaveChanges, ButtonDiscardChanges, ButtonCancel})
        b->setVisible(saveChanges);
    if (saveChanges) {
        ButtonSaveChanges->setToolTip(GetTerm(QStringLiteral("ButtonSaveChangesHint")));
        ButtonDiscardChanges->setToolTip(GetTerm(QStringLiteral("ButtonDiscardChangesHint")));
        ButtonCancel->setToolTip(GetTerm(QStringLiteral("ButtonCancelHint")));
    } else {
        ButtonYes->move(56, ButtonYes->y());
        ButtonNo->setVisible(true);
        // A notice uses the same two buttons, with OK and Close hints; they still answer mrYes and
        // mrNo.
        const bool question = kind == mkQuestion;
        ButtonYes->setToolTip(
            GetTerm(question ? QStringLiteral("ButtonYesHint") : QStringLiteral("ButtonOKHint")));
        ButtonNo->setToolTip(
            GetTerm(question ? QStringLiteral("ButtonNoHint") : QStringLiteral("ButtonCloseHint")));
    }
}

void TFormMessage::FormShow() {
    // Preset before any click, so closing through the exit button or the window frame returns the
    // closing answer.
    MessageResult = ClosingAnswer(MessageKind);
    CentreOnScreen(this);
}

bool TFormMessage::FormKeyPress(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter answers yes for every kind, and for the save-changes question yes means save.
        Answer(mrYes);
        return true;
    case Qt::Key_Escape:
        // The base has closed the window already.
        MessageResult = ClosingAnswer(MessageKind);
        return true;
    default:
        return false;
    }
}

TFormMessage* FormMessage() {
    return g_formMessage;
}

// Without a message window nothing is shown and the answer is mrNo.
int ShowMessageWindow(const QString& text, int kind, bool literal) {
    TFormMessage* form = g_formMessage;
    if (!form)
        return mrNo;
    form->Prepare(text, kind, literal);
    form->ShowModal();
    // The result is saved before pending events are handled, so nothing they trigger can change
    // what is returned.
    const int result = form->MessageResult;
    QCoreApplication::processEvents();
    return result;
}

SaveChangesAnswer AskSaveChanges() {
    // This check is needed because ShowMessageWindow answers mrNo without a window, and mrNo would
    // map to Discard.
    if (!g_formMessage)
        return SaveChangesAnswer::Cancel;
    switch (ShowMessageWindow(QStringLiteral("MessageSaveChanges"), mkSaveChanges)) {
    case mrYes:
        return SaveChangesAnswer::Save;
    case mrNo:
        return SaveChangesAnswer::Discard;
    // mrCancel, and any other value, cancels.
    default:
        return SaveChangesAnswer::Cancel;
    }
}

// Has no answer buttons besides the exit button; its text is fixed at construction from the
// "MessageRefreshResults" term.
TFormPopup::TFormPopup(QWidget* parent) : TSkinnedForm(QStringLiteral("FormPopup"), parent) {
    resize(200, 141);
    SetSkinKeys(QStringLiteral("FormPopUp.Skin"), QStringLiteral("FormPopUp.psd"));
    LabelMessage = MakeMessageLabel(this, QRect(103, 27, 78, 58));
    CaptionBar = new TCaptionBar(this);
    CaptionBar->setGeometry(0, 0, 200, 19);
    ButtonExit = new TGraphicButton(CaptionBar, QStringLiteral("ButtonExit"));
    SetupExitButton(173);
    ApplyInterfaceAndTerms(QStringLiteral("FormMessageCaption"));
    LabelMessage->setText(DisplayText(GetTerm(QStringLiteral("MessageRefreshResults"))));
    if (!g_formPopup)
        g_formPopup = this;
}

TFormPopup::~TFormPopup() = default;

TFormPopup* FormPopup() {
    return g_formPopup;
}

} // namespace lino
