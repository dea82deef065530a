// The login dialog "Connect to SQL Server": server type, address, login name and password.
#pragma once

#include <QDialog>
#include <string>

#include "LoginValues.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quillet::ui {

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);

    // The values the OK step kept, and the edits' contents between showings.
    LoginValues& values() { return m_values; }
    // Shows the values' edit contents in the edits (after a preset).
    void loadEdits();
    // The live text of the address box, which the data module reads at every reconnect.
    std::string serverAddressText() const;

    QComboBox* cbServerType;
    QLineEdit* edtOracleSID;
    QLineEdit* edtServerIP;
    QLineEdit* edtUserID;
    QLineEdit* edtPassword;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void done(int result) override;
    // The focus goes to the first box still to fill (LoginValues::firstFieldToFill).
    void showEvent(QShowEvent* event) override;

private:
    void btnOKClick();
    void storeEdits();
    void serverTypeChanged(int index);

    LoginValues m_values;
    QLabel* m_addressLabel;
    QLabel* m_addressHint;  // what the address box takes, for the types that need telling
};

}  // namespace quillet::ui
