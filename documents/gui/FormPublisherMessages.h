#pragma once

#include "skin/widgets/SkinnedForm.h"

class QTableWidget;

namespace lino {

class THtmlViewer;

// A message of the publisher: [MESSAGES] entry "folder;subject;date".
struct TMes {
    QString Folder, Subject, Third;
    bool Valid() const { return !Folder.isEmpty() && !Subject.isEmpty(); }
};

// The publisher's messages: a list (number, subject) of the messages whose page exists in
// the messages folder, and the selected message below it in a viewer that lays out
// frames. The list is read afresh at every showing.
class TFormPublisherMessages : public TSkinnedForm {
    Q_OBJECT
public:
    explicit TFormPublisherMessages(QWidget* parent = nullptr);
    ~TFormPublisherMessages() override;

    TCaptionBar* CaptionBar;
    TGraphicButton* ButtonExit;
    TGraphicButton* ButtonBack; // hidden: Backspace does its work
    QTableWidget* StringGrid;
    THtmlViewer* HTMLViewer;

    const QList<TMes>& Messages() const { return m_messages; }
    // The page of message i: ProgramDir + messages folder + folder + "/index.htm".
    QString MessagePath(int i) const;
    void ShowMessage(int i);
    void StringGridClick(int row);
    void ButtonBackClick();

    // The list as it would be built now, from [MESSAGES] (for tests).
    static QList<TMes> ReadMessages(const QString& messagesFolder);

protected:
    void FormShow() override;
    void FormHide() override;
    bool FormKeyUp(QKeyEvent* event) override;

private:
    void BuildList();

    QString m_folder;
    QList<TMes> m_messages;
};

} // namespace lino
