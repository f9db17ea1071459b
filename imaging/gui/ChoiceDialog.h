#pragma once

// A small dialog that offers a list to choose one entry from (the scanner, the
// camera and its picture size), with OK and Cancel, and optionally a check box.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace lino {

struct Choice {
    QString caption;   // the dialog's title
    QString label;     // the text above the list
    QStringList items; // what may be chosen
    int current = 0;   // the entry chosen at first
    QString checkText; // a check box under the list when not empty
    bool checked = false;
};

// The chosen entry (and the check box in `choice.checked`), or -1 for Cancel or
// an empty list.
int RunChoice(QWidget* parent, Choice& choice);

// Tests install a chooser that answers in place of the dialog.
using ChoiceHandler = std::function<int(Choice& choice)>;
void SetChoiceHandler(ChoiceHandler handler);

} // namespace lino
