#pragma once

#include "skin/widgets/SkinnedForm.h"

class QLabel;

namespace lino {

// Kinds of ShowMessageWindow: a yes/no question, a notice, and the question whether
// to save changed work first (save, discard or cancel).
enum MessageKind { mkQuestion = 0, mkNotice = 1, mkSaveChanges = 2 };
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

// The skinned modal window through which every notice and question goes.
class TFormMessage : public TSkinnedForm {
    Q_OBJECT
public:
    explicit TFormMessage(QWidget* parent = nullptr);
    ~TFormMessage() override;

    int MessageResult = mrNo;
    int MessageKind = mkNotice;

    QLabel* LabelMessage;
    TGraphicButton* ButtonYes;
    TGraphicButton* ButtonNo;
    // The three answers of the save-changes question.
    TGraphicButton* ButtonSaveChanges;
    TGraphicButton* ButtonDiscardChanges;
    TGraphicButton* ButtonCancel;
    TCaptionBar* CaptionBar;
    TGraphicButton* ButtonExit;

    // Prepares the label and buttons for a text and kind (steps 1 and 2 of showing).
    void Prepare(const QString& text, int kind, bool literal);

protected:
    void FormShow() override;
    bool FormKeyPress(QKeyEvent* event) override;

private:
    void Answer(int result);
};

// The message window of the program (null before start-up created it).
TFormMessage* FormMessage();

// Shows a term (or, with `literal`, the text itself) in the message window and
// returns 6 (yes) or 7 (no). Kind 0 asks a question, kind 1 gives a notice.
int ShowMessageWindow(const QString& text, int kind, bool literal = false);

// Asks "MessageSaveChanges" in the message window: save the changed hand first,
// discard the changes, or cancel what was about to replace it. Closing the window
// cancels; without a message window the answer is cancel.
enum class SaveChangesAnswer { Save, Discard, Cancel };
SaveChangesAnswer AskSaveChanges();

// The small modeless notice the workspace shows while it refreshes the reading.
class TFormPopup : public TSkinnedForm {
    Q_OBJECT
public:
    explicit TFormPopup(QWidget* parent = nullptr);
    ~TFormPopup() override;

    QLabel* LabelMessage;
    TCaptionBar* CaptionBar;
    TGraphicButton* ButtonExit;
};

TFormPopup* FormPopup();

// Line breaks of terms (carriage returns) shown as line breaks in a label.
QString DisplayText(const QString& text);

} // namespace lino
