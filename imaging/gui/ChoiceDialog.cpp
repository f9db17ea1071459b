/*
 * Lets the person pick one entry of a list, either through a handler installed with
 * SetChoiceHandler or through a modal dialog built on the spot. RunChoice first rejects an empty
 * list, then hands the whole choice to the handler when one is set, so the dialog code runs only
 * without one. The dialog lives on the stack and owns every widget made for it.
 */
#include "ChoiceDialog.h"

#include "ImagingGui.h"
#include "base/config/Config.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lino {

namespace {
// Empty until SetChoiceHandler installs one; an empty std::function tests false, which selects the
// dialog.
ChoiceHandler g_handler;
}

void SetChoiceHandler(ChoiceHandler handler) {
    g_handler = std::move(handler);
}

int RunChoice(QWidget* parent, Choice& choice) {
    // Checked before the handler, so a handler never sees an empty list.
    if (choice.items.isEmpty())
        return -1;
    if (g_handler)
        return g_handler(choice);
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ChoiceDialog"));
    dialog.setWindowTitle(choice.caption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(choice.label, &dialog);
    layout->addWidget(label);
    auto* list = new QComboBox(&dialog);
    list->addItems(choice.items);
    // Keeps an out-of-range start inside the list: with 3 items, current 7 becomes 2 and -1
    // becomes 0.
    list->setCurrentIndex(std::clamp(choice.current, 0, int(choice.items.size()) - 1));
    label->setBuddy(list);
    layout->addWidget(list);
    QCheckBox* check = nullptr;
    if (!choice.checkText.isEmpty()) {
        check = new QCheckBox(choice.checkText, &dialog);
        check->setChecked(choice.checked);
        layout->addWidget(check);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(GetTerm(QStringLiteral("ChoiceDialogOK")), &dialog);
    auto* cancel = new QPushButton(GetTerm(QStringLiteral("ChoiceDialogCancel")), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    dialog.adjustSize();
    FitOnScreen(dialog);
    // Cancel, closing the window or any other rejection returns -1 and leaves choice.checked as it
    // was.
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    if (check)
        choice.checked = check->isChecked();
    // Read while the dialog still exists; the combo box goes with the dialog when the function
    // returns.
    return list->currentIndex();
}

} // namespace lino
