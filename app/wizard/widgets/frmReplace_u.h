// The "Replace" dialog of the naming menu: what to find and what to put in its place. It is
// made once and keeps its texts from one use to the next.
#pragma once

#include <QDialog>

#include "ReplaceController.h"

class QLineEdit;
class QPushButton;

namespace quillet::wizard {

class TfrmReplace : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReplace(QWidget* owner = nullptr);

    ReplaceController& controller() { return m_controller; }

    QLineEdit* edtFind;
    QLineEdit* edtReplace;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void edtFindChange(const QString& text);

    ReplaceController m_controller;
};

}  // namespace quillet::wizard
