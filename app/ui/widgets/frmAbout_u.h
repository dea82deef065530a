// The about box: the program's icon, name and version; the version opens the project's home
// page.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace quillet::ui {

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    // How a file is handed to the desktop; tests replace it.
    std::function<bool(const std::string&)> openDocument;

    QLabel* lblVersion;
    QPushButton* btnOK;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lblWebClick();
};

}  // namespace quillet::ui
