/*
 * Builds the Replace dialog and ties its two edits to ReplaceController. Each change of the find
 * text goes to the controller, which then decides whether OK is enabled, while changes of the
 * replacement text are only passed on. OK accepts and Cancel rejects, and each showing puts the
 * focus in the find edit with its text selected.
 */
#include "frmReplace_u.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace quillet::wizard {

TfrmReplace::TfrmReplace(QWidget* owner) : QDialog(owner) {
    setObjectName("frmReplace");
    setWindowTitle("Replace");

    edtFind = new QLineEdit;
    edtFind->setObjectName("edtFind");
    edtReplace = new QLineEdit;
    edtReplace->setObjectName("edtReplace");
    auto* findLabel = new QLabel("Find what");
    findLabel->setBuddy(edtFind);
    auto* replaceLabel = new QLabel("Replace with");
    replaceLabel->setBuddy(edtReplace);

    btnOK = new QPushButton("&OK");
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    // OK starts disabled and is enabled later only from OkEnabled, after a change of the find
    // text.
    btnOK->setEnabled(false);
    btnCancel = new QPushButton("&Cancel");
    btnCancel->setObjectName("btnCancel");

    auto* fields = new QGridLayout;
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(edtFind, 0, 1);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(edtReplace, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(edtFind, &QLineEdit::textChanged, this, &TfrmReplace::edtFindChange);
    connect(edtReplace, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_controller.edtReplaceChange(text.toStdString()); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // a fixed dialog border
    setFixedSize(340, 130);
}

void TfrmReplace::edtFindChange(const QString& text) {
    m_controller.edtFindChange(text.toStdString());
    btnOK->setEnabled(m_controller.OkEnabled());
}

void TfrmReplace::showEvent(QShowEvent* event) {
    edtFind->setFocus();
    // Selecting the kept find text lets the user type over it on the next use.
    edtFind->selectAll();
    QDialog::showEvent(event);
}

}  // namespace quillet::wizard
