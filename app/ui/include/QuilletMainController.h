// The main window's handlers without the window: connect and disconnect, the server tree, the
// tool buttons' states, the columns view, and the commands that open the other forms.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "ColumnsViewModel.h"
#include "MainWindowHost.h"
#include "ServerTree.h"
#include "SharedRecords.h"

class DataModule;

namespace quillet::ui {

class LoginValues;

struct ToolButtonStates {
    bool connect = false;
    bool disconnect = false;
    bool fixDatabase = false;
    bool generate = false;
    bool operator==(const ToolButtonStates&) const = default;
};

class QuilletMainController {
public:
    QuilletMainController(DataModule& dm, LoginValues& login, MainWindowHost& host);

    // The forms of later parts of the program; until they are set, their commands say so.
    void setGenerationWizard(GenerationWizard* wizard) { m_wizard = wizard; }
    void setComplexTypeEditor(ModalForm* editor) { m_complexEditor = editor; }

    // Event handlers. Each may throw; the window runs them through dispatch.
    void FormShow();
    void btnConnectClick();
    void btnDisconnectClick();
    void tvSQLServerClick();
    void btnFixDatabaseClick();
    void btnGenerateClick();
    void ComplexTypeEditor1Click();
    void Help2Click();
    void UserGuidePDFClick();
    void About1Click();
    void Exit1Click();

    // What a connect lists: the databases and the tables and views of each, read away from the
    // window's thread.
    struct ServerListing {
        DatabasesArray databases;
        std::string databasesError;  // the data module's text after listing the databases
        std::vector<ArrayOfTablesViews> items;  // per database
    };
    static void ListServer(DataModule& dm, ServerListing& listing,
                           const std::atomic<bool>& cancelled);

    // Steps of the connect command.
    void FillServerTree();
    void AddDatabases(TreeNode& root);
    void AddTablesAndViews(TreeNode& databaseNode, const std::string& databaseName);
    // Lists the database's tables and views again under its node (after the fixer changed them).
    void RefreshDatabaseNode(const std::string& databaseName);

    // Runs a handler; an exception ends it and goes to the host's standard error box.
    void dispatch(void (QuilletMainController::*handler)());

    // The node the tree's selection points to (nullptr for none).
    void selectNode(const TreeNode* node) { m_selectedNode = node; }
    const TreeNode* selectedNode() const { return m_selectedNode; }

    const ServerTree& tree() const { return m_tree; }
    const ToolButtonStates& buttons() const { return m_buttons; }
    // What Generate's tooltip says: what to select for it, or why it is off.
    std::string GenerateHint() const;
    const std::string& SelectedDatabase() const { return m_selectedDatabase; }
    // Created by FormShow; nullptr before.
    ColumnsViewModel* ColumnsView() const { return m_columnsView.get(); }

private:
    class BusyCursor;
    // The tree of a finished listing.
    void ShowServerListing(const ServerListing& listing);
    // Hands a file to the desktop; says so in a message box when it is not opened.
    void openDocument(const std::string& path);

    DataModule& m_dm;
    LoginValues& m_login;
    MainWindowHost& m_host;
    GenerationWizard* m_wizard = nullptr;
    ModalForm* m_complexEditor = nullptr;
    ServerTree m_tree;
    const TreeNode* m_selectedNode = nullptr;
    ToolButtonStates m_buttons;
    std::string m_selectedDatabase;
    std::unique_ptr<ColumnsViewModel> m_columnsView;
};

}  // namespace quillet::ui
