// The main window's handlers and tool-button states, headless, on the sample database.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "QuilletMainController.h"
#include "UiTestSupport.h"

namespace quillet::test {
namespace {

namespace Images = ui::Images;
using ui::QuilletMainController;
using ui::ToolButtonStates;
using ui::TreeNode;

// Value-initialised, so all four flags are false. In these tests the braced lists read Connect,
// Disconnect, Fix Database, Generate, as the comment on the Disconnect expectation confirms.
const ToolButtonStates kAllOff{};

// Accepts null, so lookups can be chained from an empty tree. Returns the first child whose text
// matches exactly.
const TreeNode* childNamed(const TreeNode* parent, const std::string& text) {
    if (!parent)
        return nullptr;
    for (const auto& child : parent->children)
        if (child->text == text)
            return child.get();
    return nullptr;
}

// Returns the text and image of each direct child, in tree order. The node must not be null.
std::vector<std::pair<std::string, int>> childrenOf(const TreeNode* node) {
    std::vector<std::pair<std::string, int>> children;
    for (const auto& child : node->children)
        children.emplace_back(child->text, child->imageIndex);
    return children;
}

class MainController : public ::testing::TestWithParam<BackendKind> {
protected:
    // Each test starts unconnected. The sample is loaded and the controller built, but FormShow is
    // left to the test so it can set the host's answers first.
    void SetUp() override {
        QUILLET_REQUIRE_BACKEND(backend, GetParam());
        backend->exec(sampleScript(GetParam()));
        session = std::make_unique<LoginSession>(*backend);
        host = std::make_unique<RecordingHost>(*session);
        // The controller gets the session's data module and login values, so a test can change the
        // login address before connecting.
        controller = std::make_unique<QuilletMainController>(session->dm, session->login, *host);
    }

    // Returns the sample database's node under the root, or null while the tree is empty.
    const TreeNode* databaseNode() const {
        return childNamed(controller->tree().root(), backend->databaseName());
    }
    // A tree click takes two steps: select the node, then run the click handler through dispatch,
    // which hands handler exceptions to the host. A null node is allowed and selects nothing.
    void click(const TreeNode* node) {
        controller->selectNode(node);
        controller->dispatch(&QuilletMainController::tvSQLServerClick);
    }
    void click(const std::string& tableOrView) { click(childNamed(databaseNode(), tableOrView)); }
    std::string quoted(const std::string& name) const { return backend->quoteIdentifier(name); }

    // Members are destroyed in reverse order, so the controller goes first and the folder copy
    // last.
    ProgramFolderCopy folder;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<LoginSession> session;
    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<QuilletMainController> controller;
};

TEST_P(MainController, StartUpConnectsAndListsEveryDatabase) {
    // Before FormShow every button is off and no columns view exists yet.
    EXPECT_EQ(controller->buttons(), kAllOff);
    EXPECT_EQ(controller->ColumnsView(), nullptr);

    controller->dispatch(&QuilletMainController::FormShow);

    EXPECT_EQ(host->loginShown, 1);
    EXPECT_EQ(host->exceptions, std::vector<std::string>{});
    EXPECT_EQ(host->errorMessages, std::vector<std::string>{});
    // The busy state is turned on for the listing and off again, exactly once.
    EXPECT_EQ(host->busyChanges, (std::vector<bool>{true, false}));
    // Once connected, Disconnect is on, while Fix and Generate wait for a database to be selected.
    EXPECT_EQ(controller->buttons(), (ToolButtonStates{false, true, false, false}));
    ASSERT_NE(controller->ColumnsView(), nullptr);

    const TreeNode* root = controller->tree().root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text, serverTypeName(GetParam()));
    EXPECT_EQ(root->imageIndex, Images::Server);
    for (const auto& database : root->children)
        EXPECT_EQ(database->imageIndex, Images::Database) << database->text;
    const TreeNode* database = databaseNode();
    ASSERT_NE(database, nullptr);
    // tables first, then views, each in the listing's order (MariaDB's catalogue sorts
    // ignoring letter case)
    std::vector<std::pair<std::string, int>> tables = {
        {"Order Details", Images::Table},
        {"customers", Images::Table},
        {"orders", Images::Table},
        {"products", Images::Table},
    };
    // In byte order the capital O puts Order Details first. MariaDB lists customers first, so the
    // two are swapped.
    if (GetParam() == BackendKind::MariaDB)
        std::swap(tables[0], tables[1]);
    std::vector<std::pair<std::string, int>> expected = tables;
    expected.insert(expected.end(), {{"Customer Orders", Images::View},
                                     {"Order_Details_alias", Images::View},
                                     {"product_list", Images::View}});
    EXPECT_EQ(childrenOf(database), expected);
}

// A login cancelled at the start leaves Connect on, as a failed one does: the user can still
// connect.
TEST_P(MainController, CancelledLoginLeavesConnectOnAndTheMenusWork) {
    // Returning false is how the host reports a cancelled login dialog.
    host->onLogin = [](LoginSession&) { return false; };
    controller->dispatch(&QuilletMainController::FormShow);

    const ToolButtonStates onlyConnect{true, false, false, false};
    EXPECT_EQ(controller->buttons(), onlyConnect);
    EXPECT_EQ(controller->tree().root(), nullptr);
    // Nothing was listed, so the busy state never changed.
    EXPECT_EQ(host->busyChanges, std::vector<bool>{});
    EXPECT_NE(controller->ColumnsView(), nullptr);

    controller->dispatch(&QuilletMainController::Help2Click);
    controller->dispatch(&QuilletMainController::UserGuidePDFClick);
    controller->dispatch(&QuilletMainController::About1Click);
    // Help opens the HTML page and the user guide opens the PDF, both under the program folder;
    // About is counted separately.
    EXPECT_EQ(host->openedDocuments,
              (std::vector<std::string>{(folder / "Help/qlt.html").string(),
                                        (folder / "Manual/qlt.pdf").string()}));
    EXPECT_EQ(host->aboutShown, 1);
    EXPECT_EQ(controller->buttons(), onlyConnect);

    // Connect opens the login again; its OK connects
    host->onLogin = [](LoginSession& session) { return logIn(session).empty(); };
    // The login now succeeds through logIn, so Connect lists the server.
    controller->dispatch(&QuilletMainController::btnConnectClick);
    EXPECT_NE(controller->tree().root(), nullptr);
    EXPECT_EQ(controller->buttons(), (ToolButtonStates{false, true, false, false}));
}

// A desktop that opens nothing: the message box names the file.
TEST_P(MainController, HelpThatDoesNotOpenSaysSoNamingTheFile) {
    host->onLogin = [](LoginSession&) { return false; };
    // The host reports that nothing opened, which turns each open into an error message.
    host->documentsOpen = false;
    controller->dispatch(&QuilletMainController::FormShow);
    controller->dispatch(&QuilletMainController::Help2Click);
    controller->dispatch(&QuilletMainController::UserGuidePDFClick);
    ASSERT_EQ(host->errorMessages.size(), 2u);
    EXPECT_NE(host->errorMessages[0].find((folder / "Help/qlt.html").string()), std::string::npos);
    EXPECT_NE(host->errorMessages[1].find((folder / "Manual/qlt.pdf").string()), std::string::npos);
}

// The listing of a connect runs through the host's waiting (away from the window's thread),
// saying which server; a cancelled connect leaves the tree empty and offers Connect again.
TEST_P(MainController, AConnectRunsAwayFromTheWindowAndCanBeCancelled) {
    // The host cancels the background wait, so the listing never completes.
    host->cancelWork = true;
    controller->dispatch(&QuilletMainController::FormShow);
    ASSERT_EQ(host->waitTexts.size(), 1u);
    // The waiting text must contain the backend's address.
    EXPECT_NE(host->waitTexts[0].find(backend->address()), std::string::npos) << host->waitTexts[0];
    EXPECT_EQ(controller->tree().root(), nullptr);
    EXPECT_EQ(controller->buttons(), (ToolButtonStates{true, false, false, false}));
    EXPECT_EQ(host->errorMessages, std::vector<std::string>{});

    host->cancelWork = false;
    controller->dispatch(&QuilletMainController::btnConnectClick);
    EXPECT_EQ(host->backgroundWaits, 2);  // before each login
    ASSERT_NE(databaseNode(), nullptr);
    EXPECT_NE(childNamed(databaseNode(), "customers"), nullptr);
    EXPECT_EQ(controller->buttons().disconnect, true);
}

TEST_P(MainController, FailedConnectShowsTheErrorAndOffersConnectAgain) {
    // Kept so the address can be restored after the failure.
    const std::string goodAddress = session->login.serverIP;
    // An address that cannot be reached: a SQLite file in a folder that does not exist, or port 1
    // on the local host for the other two servers.
    session->login.serverIP = GetParam() == BackendKind::SQLite
                                  ? (folder / "no-such-folder" / "none.db").string()
                                  : "127.0.0.1:1";
    controller->dispatch(&QuilletMainController::FormShow);

    ASSERT_EQ(host->errorMessages.size(), 1u);
    // The box shows the data module's LastError with the program name in front, and LastError must
    // not be empty.
    EXPECT_EQ(host->errorMessages[0], "Quillet: " + session->dm.LastError);
    EXPECT_NE(session->dm.LastError, "");
    EXPECT_EQ(controller->buttons(), (ToolButtonStates{true, false, false, false}));
    EXPECT_EQ(controller->tree().root(), nullptr);
    // The busy state was still turned on and off around the failed attempt.
    EXPECT_EQ(host->busyChanges, (std::vector<bool>{true, false}));

    // the dialog keeps what was typed; the user mends the address and connects again
    session->login.serverIP = goodAddress;
    controller->dispatch(&QuilletMainController::btnConnectClick);
    // The login dialog is shown a second time.
    EXPECT_EQ(host->loginShown, 2);
    EXPECT_EQ(controller->buttons(), (ToolButtonStates{false, true, false, false}));
    EXPECT_NE(databaseNode(), nullptr);
}

// Generate's tooltip says what to select while it is off.
bool hintSays(const QuilletMainController& controller, const std::string& part) {
    // True when Generate's tooltip contains the given text anywhere.
    return controller.GenerateHint().find(part) != std::string::npos;
}

TEST_P(MainController, TreeClicksSetTheSelectedDatabaseAndTheButtons) {
    // Before FormShow the hint asks for a connection first.
    EXPECT_TRUE(hintSays(*controller, "Connect to a server, then select a database"));
    controller->dispatch(&QuilletMainController::FormShow);
    EXPECT_TRUE(hintSays(*controller, "Select a database in the tree"));
    const std::string database = backend->databaseName();
    // Each case clicks something, then checks the buttons, the selected database, the column rows
    // and the hint. The cases run in order on one controller, so each starts from the state the
    // previous case left.
    struct Case {
        const char* what;
        std::function<void()> click;
        ToolButtonStates buttons;
        std::string selectedDatabase;
        size_t columnRows;
        std::string hint;  // a part of Generate's tooltip
    } cases[] = {
        // the sample's view "Customer Orders" lacks its replacement: the database needs fixing
        {"database",
         [&] { click(databaseNode()); },
         {false, true, true, false},
         database,
         0,
         "names have blanks: Fix Database creates alias views"},
        // Fix Database keeps its state on a table or view; Generate is off
        {"table",
         [&] { click("customers"); },
         {false, true, true, false},
         database,
         8,
         "Select the database " + database + " itself"},
        {"view", [&] { click("product_list"); }, {false, true, true, false}, database, 4, "itself"},
        {"table with a blank",
         [&] { click("Order Details"); },
         {false, true, true, false},
         database,
         6,
         "itself"},
        {"server",
         [&] { click(controller->tree().root()); },
         {false, true, true, false},
         "",
         6,
         "Select a database in the tree"},
        {"nothing",
         [&] { click(nullptr); },
         {false, true, true, false},
         "",
         6,
         "Select a database in the tree"},
    };
    for (const Case& c : cases) {
        c.click();
        EXPECT_EQ(controller->buttons(), c.buttons) << c.what;
        // Only a database, or something inside one, sets the selected database; clicking the
        // server or nothing clears it.
        EXPECT_EQ(controller->SelectedDatabase(), c.selectedDatabase) << c.what;
        // The server and nothing list no columns of their own, so the view keeps the six rows of
        // Order Details clicked just before.
        EXPECT_EQ(controller->ColumnsView()->rows().size(), c.columnRows) << c.what;
        EXPECT_TRUE(hintSays(*controller, c.hint)) << c.what << ": " << controller->GenerateHint();
    }
    EXPECT_EQ(host->exceptions, std::vector<std::string>{});

    // Disconnect: tree and columns empty, Connect on, Generate and Disconnect off, Fix as it was
    controller->dispatch(&QuilletMainController::btnDisconnectClick);
    // The tree is emptied, while Fix keeps the state it had from the last database click.
    EXPECT_EQ(controller->tree().root(), nullptr);
    EXPECT_EQ(controller->ColumnsView()->rows().size(), 0u);
    EXPECT_EQ(controller->buttons(), (ToolButtonStates{true, false, true, false}));

    // a second connect shows the login again with its last values
    controller->dispatch(&QuilletMainController::btnConnectClick);
    // Connect shows the login again rather than reconnecting silently.
    EXPECT_EQ(host->loginShown, 2);
    EXPECT_EQ(controller->buttons(), (ToolButtonStates{false, true, true, false}));
}

TEST_P(MainController, DatabaseWithoutTablesLeavesGenerateOff) {
    // A second, empty database of the same kind.
    std::unique_ptr<Backend> empty;
    QUILLET_REQUIRE_BACKEND(empty, GetParam());
    const bool sqlite = GetParam() == BackendKind::SQLite;
    // a SQLite file is a server of its own: log in to the empty one
    if (sqlite)
        session->login.serverIP = empty->address();
    // Giving Customer Orders its replacement leaves the sample with nothing to fix.
    backend->exec("CREATE VIEW " + quoted("Customer_Orders") + " AS SELECT * FROM " +
                  quoted("Customer Orders"));
    controller->dispatch(&QuilletMainController::FormShow);
    if (!sqlite) {
        click(databaseNode());  // nothing to fix there: Generate on
        // With nothing to fix and tables present, Generate is on and Fix is off.
        ASSERT_EQ(controller->buttons(), (ToolButtonStates{false, true, false, true}));
    }

    const TreeNode* emptyNode = childNamed(controller->tree().root(), empty->databaseName());
    ASSERT_NE(emptyNode, nullptr);
    // An empty database's node has no children.
    EXPECT_FALSE(emptyNode->hasChildren());
    click(emptyNode);
    EXPECT_EQ(controller->buttons(), (ToolButtonStates{false, true, false, false}));
    // Clicking it selects no database, and the hint explains why Generate is off.
    EXPECT_EQ(controller->SelectedDatabase(), "");
    EXPECT_TRUE(hintSays(*controller, "holds no tables or views")) << controller->GenerateHint();
}

TEST_P(MainController, FixingOrderDetailsMakesGenerateAvailable) {
    // only the table lacks its replacement
    backend->exec("DROP VIEW " + quoted("Order_Details_alias"));
    // With the alias dropped and Customer_Orders created, Order Details is the only thing left to
    // fix.
    backend->exec("CREATE VIEW " + quoted("Customer_Orders") + " AS SELECT * FROM " +
                  quoted("Customer Orders"));
    controller->dispatch(&QuilletMainController::FormShow);
    click(databaseNode());
    ASSERT_EQ(controller->buttons(), (ToolButtonStates{false, true, true, false}));

    RecordingFixHost fixHost;
    // Runs when the controller opens the Fix dialog. It drives a real dialog on the same data
    // module, fixes the single row and closes it.
    host->onFixDialog = [&](const std::string& databaseName) {
        ui::FixDatabaseController dialog(databaseName, session->dm, fixHost);
        dialog.FormShow();
        ASSERT_EQ(dialog.rows().size(), 1u);
        EXPECT_EQ(dialog.rows()[0].name, "Order Details");
        EXPECT_EQ(dialog.rows()[0].type, "T");
        dialog.FixDatabase1Click();
        EXPECT_EQ(dialog.rows().size(), 0u);
        dialog.btnCancelClick();
    };
    // Opens the dialog for the selected database. Afterwards the controller re-lists the node and
    // re-evaluates it.
    controller->dispatch(&QuilletMainController::btnFixDatabaseClick);

    // The dialog was requested once, for the sample database.
    EXPECT_EQ(host->fixDialogs, std::vector<std::string>{backend->databaseName()});
    EXPECT_EQ(fixHost.closed, 1);
    EXPECT_TRUE(objectExists(*backend, "Order_Details_alias"));
    // the database's node lists the new view without a new connect, and stays selected
    const TreeNode* alias = childNamed(databaseNode(), "Order_Details_alias");
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->imageIndex, Images::View);
    EXPECT_EQ(controller->selectedNode(), databaseNode());
    // the same node evaluated again: nothing is left to fix
    EXPECT_EQ(controller->buttons(), (ToolButtonStates{false, true, false, true}));
    EXPECT_EQ(controller->SelectedDatabase(), backend->databaseName());
    EXPECT_TRUE(
        hintSays(*controller, "Generate a project for the database " + backend->databaseName()));
}

// Fix Database acts only on the database selected now: after a disconnect, or after a new
// connect, nothing is selected and the button opens no fixer.
TEST_P(MainController, FixDatabaseActsOnlyOnTheDatabaseSelectedNow) {
    controller->dispatch(&QuilletMainController::FormShow);
    click(databaseNode());
    ASSERT_TRUE(controller->buttons().fixDatabase);
    // Two ways of losing the selection, each tried after clicking the database again.
    const std::function<void()> unselecting[] = {
        [&] { controller->dispatch(&QuilletMainController::btnDisconnectClick); },
        [&] { controller->dispatch(&QuilletMainController::btnConnectClick); },
    };
    for (const auto& unselect : unselecting) {
        // On the second pass the tree is still empty from the disconnect, so this click selects
        // nothing; what gets checked is the connect that follows.
        click(databaseNode());
        unselect();
        EXPECT_EQ(controller->SelectedDatabase(), "");
        controller->dispatch(&QuilletMainController::btnFixDatabaseClick);
        // With nothing selected the button opens no dialog, and fixDialogs stays empty through
        // both passes.
        EXPECT_EQ(host->fixDialogs, std::vector<std::string>{});
    }
    EXPECT_EQ(host->exceptions, std::vector<std::string>{});
}

TEST_P(MainController, HandlerExceptionsGoToTheErrorBoxAndEndTheHandler) {
    controller->dispatch(&QuilletMainController::FormShow);
    click("customers");
    // customers has eight columns.
    ASSERT_EQ(controller->ColumnsView()->rows().size(), 8u);

    // a missing type list: the columns keep their rows
    fs::remove(folder / "Data" / "GNPK_Types.txt");
    // The exception raised while listing orders is caught by dispatch and passed to the host,
    // whose message names the missing file.
    click("orders");
    ASSERT_EQ(host->exceptions.size(), 1u);
    EXPECT_NE(host->exceptions[0].find("GNPK_Types.txt"), std::string::npos);
    EXPECT_EQ(controller->ColumnsView()->rows().size(), 8u);

    // a missing fix script: the database click ends, Generate stays off
    const std::string server = GetParam() == BackendKind::SQLite       ? "SQLite"
                               : GetParam() == BackendKind::PostgreSQL ? "Postgres"
                                                                       : "MySQL";
    // The scan needs CreateView.sql even for a view whose replacement exists, since every entry
    // carries its script. Creating Customer_Orders leaves nothing to fix, so only the exception
    // can keep Generate off.
    fs::remove(folder / "FixScripts" / server / "CreateView.sql");
    backend->exec("CREATE VIEW " + quoted("Customer_Orders") + " AS SELECT * FROM " +
                  quoted("Customer Orders"));
    click(databaseNode());
    ASSERT_EQ(host->exceptions.size(), 2u);
    EXPECT_NE(host->exceptions[1].find("CreateView.sql"), std::string::npos);
    EXPECT_FALSE(controller->buttons().generate);
}

INSTANTIATE_TEST_SUITE_P(Backends, MainController,
                         ::testing::Values(BackendKind::SQLite, BackendKind::PostgreSQL,
                                           BackendKind::MariaDB),
                         [](const auto& paramInfo) { return backendName(paramInfo.param); });

// Commands that need no server.
class RecordingWizard : public ui::GenerationWizard {
public:
    // Records each call in order, so the test sees the name passed before the wizard was shown.
    void setDatabaseName(const std::string& name) override { calls.push_back("database " + name); }
    void showModal() override { calls.push_back("shown"); }
    std::vector<std::string> calls;
};

// No FormShow and no login here, because these commands need no connection.
TEST(MainControllerCommands, OpenTheOtherFormsOrSayTheyAreMissing) {
    ProgramFolderCopy folder;
    std::unique_ptr<Backend> sqlite = Backend::create(BackendKind::SQLite);
    LoginSession session(*sqlite);
    RecordingHost host(session);
    QuilletMainController controller(session.dm, session.login, host);

    // With no wizard set, Generate and the Complex Type Editor each report through the host's
    // information box.
    controller.dispatch(&QuilletMainController::btnGenerateClick);
    controller.dispatch(&QuilletMainController::ComplexTypeEditor1Click);
    EXPECT_EQ(host.information, (std::vector<std::string>{
                                    "Quillet: The generation wizard is not available yet.",
                                    "Quillet: The Complex Type Editor is not available yet.",
                                }));

    RecordingWizard wizard;
    // Once a wizard is set, Generate passes it the selected database, which is empty because
    // nothing is selected, then shows it.
    controller.setGenerationWizard(&wizard);
    controller.dispatch(&QuilletMainController::btnGenerateClick);
    EXPECT_EQ(wizard.calls, (std::vector<std::string>{"database ", "shown"}));

    // Exit asks the host to close, exactly once.
    controller.dispatch(&QuilletMainController::Exit1Click);
    EXPECT_EQ(host.closeRequests, 1);
}

}  // namespace
}  // namespace quillet::test
