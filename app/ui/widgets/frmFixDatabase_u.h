// The Fix Database dialog: the objects that lack their replacement view, the script on the
// clipboard, and the fix run with its log.
#pragma once

#include <QDialog>
#include <memory>

#include "FixDatabaseController.h"

class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;

namespace quillet::ui {

class TfrmFixDatabase : public QDialog, private FixDialogHost {
    Q_OBJECT
public:
    // Scans the database; throws EFOpenError for a missing fix script.
    TfrmFixDatabase(QWidget* owner, const std::string& databaseName, DataModule& dm);
    ~TfrmFixDatabase() override;

    FixDatabaseController& controller() { return *m_controller; }

    QTableWidget* lvTables;
    QToolButton* btnFix;
    QMenu* mnuFix;
    QAction* CopyScript1;
    QAction* FixDatabase1;
    QPlainTextEdit* memoLog;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void showException(const std::string& text) override;
    void setClipboardText(const std::string& text) override;
    void logChanged() override;
    void closeDialog() override;
    void syncFromController();
    void itemChanged(QTableWidgetItem* item);

    std::unique_ptr<FixDatabaseController> m_controller;
    unsigned m_shownListRevision = ~0u;
    size_t m_shownLogLines = 0;
    bool m_closing = false;
};

}  // namespace quillet::ui
