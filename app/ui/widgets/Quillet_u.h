// The main window: tool bar, server tree, columns view, menus. It shows the controller's state
// and forwards the user's commands to it.
#pragma once

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <thread>

#include "MainWindowHost.h"
#include "QuilletMainController.h"

class QAction;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace quillet::ui {

class TfrmAbout;
class TfrmLogin;
class TviewColumns;

class TQuilletMain : public QMainWindow, public MainWindowHost {
    Q_OBJECT
public:
    explicit TQuilletMain(QWidget* parent = nullptr);
    ~TQuilletMain() override;

    // Joins the forms created after the main window; FormShow runs once this is done and the
    // window is shown.
    void attachForms(DataModule& dm, TfrmLogin& login, TfrmAbout& about);
    QuilletMainController& controller() { return *m_controller; }
    TviewColumns* ColumnsView() const { return m_columnsView; }

    // How a file is handed to the desktop; tests replace it.
    std::function<bool(const std::string&)> openDocumentHandler;

    QToolBar* ToolBar1;
    QAction* btnConnect;
    QAction* btnDisconnect;
    QAction* btnFixDatabase;
    QAction* btnGenerate;
    QTreeWidget* tvSQLServer;
    QWidget* pnlColumns;
    QSplitter* splitter;

    // MainWindowHost
    bool showLoginDialog() override;
    void showErrorMessage(const std::string& text, const std::string& caption) override;
    void showInformation(const std::string& text, const std::string& caption) override;
    void showException(const std::string& text) override;
    void setBusyCursor(bool busy) override;
    void showFixDatabaseDialog(const std::string& databaseName) override;
    void showAboutBox() override;
    bool openDocument(const std::string& path) override;
    bool runWhileWaiting(const std::string& text,
                         const std::function<void(const std::atomic<bool>&)>& work) override;
    void waitForBackgroundWork() override;
    void closeMainWindow() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void buildToolBar();
    void buildMenus();
    void restoreFormState();
    void saveFormState();
    void run(void (QuilletMainController::*handler)());
    void refresh();
    void syncTree();
    QTreeWidgetItem* itemOf(const TreeNode* node) const;
    void currentItemChanged(QTreeWidgetItem* current);

    DataModule* m_dm = nullptr;
    TfrmLogin* m_login = nullptr;
    TfrmAbout* m_about = nullptr;
    std::unique_ptr<QuilletMainController> m_controller;
    TviewColumns* m_columnsView = nullptr;
    QList<QIcon> m_images;
    unsigned m_shownTreeRevision = ~0u;
    bool m_shown = false;
    // Work that a cancel left running: it ends on its own and is joined before the data module
    // is used again, and at the latest when the window goes.
    std::thread m_backgroundWork;
};

}  // namespace quillet::ui
