// The forms as the user meets them, driven with QTest on the offscreen platform: the login, the
// main window's tree after a connect and its clicks, the columns view, the fix dialog, the about
// box.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <fstream>

#include "DesktopOpener.h"
#include "ImageList.h"
#include "ModalDialogs.h"
#include "QtTestEnvironment.h"
#include "Quillet_u.h"
#include "Skin.h"
#include "UiTestSupport.h"
#include "frmAbout_u.h"
#include "frmFixDatabase_u.h"
#include "frmLogin_u.h"
#include "vColumns_u.h"

namespace quillet::test {
namespace {

using namespace quillet::ui;

// Drives the program's forms through QTest as a user would, on the offscreen Qt platform
// registered here, against a SQLite backend filled with the sample script. The Forms fixture
// builds the main window, the login dialog and the about box in the program's order. It also wires
// the data module's address source to the login's address box, so a connect reads whatever the
// login holds at that moment. Modal dialogs are answered from whenModalShows callbacks set before
// the action that opens them, and documents the window would hand to the desktop are recorded in a
// list instead. Tests check the tree, buttons and tooltips after each click, the fix dialog's list
// and script, and what lands in files and on the clipboard.
const auto* const kQt = addQtTestEnvironment("ui_widget_tests");

// Collects the first-column texts of the direct children of parent, in order; grandchildren are
// left out, so comparing the result with a list fixes both the names and the order of one tree
// level.
QStringList texts(const QTreeWidgetItem* parent) {
    QStringList list;
    for (int i = 0; i < parent->childCount(); ++i)
        list << parent->child(i)->text(0);
    return list;
}

// Returns the first direct child whose first-column text equals text, or nullptr when none
// matches; only one level is searched.
QTreeWidgetItem* childItem(QTreeWidgetItem* parent, const QString& text) {
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    return nullptr;
}

// Scrolls first so that the item's visual rectangle lies inside the viewport, since a click at the
// centre of an off-screen rectangle would miss it; the click goes to the viewport, where the tree
// takes its mouse events.
void clickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// The SQLite sample with the forms of the program, created in the program's order.
class Forms : public ::testing::Test {
protected:
    // The backend and its sample schema exist before the window is built, and the login is
    // parented to the window so that it goes when the window goes.
    void SetUp() override {
        backend = Backend::create(BackendKind::SQLite);
        backend->exec(sampleScript(BackendKind::SQLite));
        window = std::make_unique<TQuilletMain>();
        login = new TfrmLogin(window.get());
        dm1 = &dataModule;
        // The data module asks this lambda for the address at connect time, so an address typed
        // into the login box is the one used.
        dataModule.setAddressSource([this] { return login->serverAddressText(); });
        about = new TfrmAbout(window.get());
        window->attachForms(dataModule, *login, *about);
        // Every document the window would open is recorded in opened, and desktopOpens is the
        // reported outcome, so a test can make the desktop fail by setting it to false.
        window->openDocumentHandler = [this](const std::string& path) {
            opened.push_back(path);
            return desktopOpens;
        };
        // The about box shares the same handler, so its link lands in the same opened list.
        about->openDocument = window->openDocumentHandler;
        // Preselects SQLite with the backend's address and pushes these values into the edits, so
        // confirming the login with OK connects to the sample database.
        login->values().serverTypeIndex = serverChoiceIndex(ServerTypes::SQLite);
        login->values().serverIP = backend->address();
        login->loadEdits();
    }
    // The window goes first, while the data module member it was attached to still exists; dm1,
    // pointed at that member in SetUp, is cleared so it never outlives it.
    void TearDown() override {
        window.reset();
        dm1 = nullptr;
    }

    // Shows the main window and confirms the login that its show handler opens.
    void showConnected() {
        // The callback must be registered before show(), because the window's show handler opens
        // the login modally and the callback only acts once the login appears.
        whenModalShows([this](QWidget* modal) {
            ASSERT_EQ(modal, login);
            QTest::mouseClick(login->btnOK, Qt::LeftButton);
        });
        window->show();
        // One top-level item in the server tree means the connect finished and the tree was
        // filled.
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return window->tvSQLServer->topLevelItemCount() == 1; }));
    }

    // Per-test copy of the program folder; help files, the form-state file and CSV output are read
    // and written under it.
    ProgramFolderCopy folder;
    std::unique_ptr<Backend> backend;
    Tdm1 dataModule;
    std::unique_ptr<TQuilletMain> window;
    TfrmLogin* login = nullptr;
    TfrmAbout* about = nullptr;
    // Paths handed to the fixture's open handler, in call order.
    std::vector<std::string> opened;
    // What the fixture's open handler reports back; true unless a test sets it to false.
    bool desktopOpens = true;
};

TEST_F(Forms, LoginDialogOffersItsServersAndHidesThePassword) {
    QStringList items;
    for (int i = 0; i < login->cbServerType->count(); ++i)
        items << login->cbServerType->itemText(i);
    // The choices in the order the combo box lists them; the index used further down depends on
    // this order.
    EXPECT_EQ(items, (QStringList{"MS SQL", "MySQL", "Oracle", "PostgreSQL", "SQLite", "ODBC"}));
    // the ODBC type's address box takes a data source name or a connection string, and says so
    auto* hint = login->findChild<QLabel*>("lblAddressHint");
    ASSERT_NE(hint, nullptr);
    login->show();
    // Visibility is checked while the dialog is shown, since any child of a hidden dialog reports
    // isVisible() as false.
    login->cbServerType->setCurrentIndex(serverChoiceIndex(ServerTypes::ODBC));
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().contains("data source name"));
    EXPECT_TRUE(hint->text().contains("connection string"));
    login->cbServerType->setCurrentIndex(serverChoiceIndex(ServerTypes::MySQL));
    EXPECT_FALSE(hint->isVisible());
    login->hide();
    EXPECT_EQ(login->windowTitle(), "Connect to SQL Server");
    // With SQLite preselected the SID box is disabled, yet it keeps its default text.
    EXPECT_FALSE(login->edtOracleSID->isEnabled());
    EXPECT_EQ(login->edtOracleSID->text(), "XE");
    EXPECT_EQ(login->edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(login->btnOK->isDefault());

    // typed in as a user does, confirmed with OK
    login->show();
    // Index 1 is MySQL in the list checked above.
    login->cbServerType->setCurrentIndex(1);
    login->edtServerIP->clear();
    QTest::keyClicks(login->edtServerIP, "db.example:3306");
    QTest::keyClicks(login->edtUserID, "ann");
    QTest::keyClicks(login->edtPassword, "s3cret");
    // Six typed characters show as six copies of the style's password character, so the password
    // itself never appears on screen.
    EXPECT_EQ(login->edtPassword->displayText(),
              QString(6, QChar(login->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter))));
    QTest::mouseClick(login->btnOK, Qt::LeftButton);
    EXPECT_EQ(login->result(), QDialog::Accepted);
    const LoginValues& values = login->values();
    // The stored code is the same value the data module receives, as the last check of this block
    // shows.
    EXPECT_EQ(values.ServerTypeCode, 9);
    EXPECT_EQ(values.ServerTypeName, "MySQL");
    EXPECT_EQ(values.ServerAddress, "db.example:3306");
    EXPECT_EQ(values.UserName, "ann");
    EXPECT_EQ(dataModule.ServerType, 9);

    // Cancel closes without OK; the edits keep what was typed
    login->show();
    // keyClicks appends to the existing text, so the box reads ann-x, while values() still holds
    // the last confirmed ann because Cancel does not copy the edits back.
    QTest::keyClicks(login->edtUserID, "-x");
    QTest::mouseClick(login->btnCancel, Qt::LeftButton);
    EXPECT_EQ(login->result(), QDialog::Rejected);
    EXPECT_EQ(login->edtUserID->text(), "ann-x");
    EXPECT_EQ(login->values().UserName, "ann");
}

// The focus starts in the first box still to fill, so that typed characters are not lost: the
// password when --user preset the login name.
TEST_F(Forms, LoginFocusesTheFirstBoxToFill) {
    // One row per start state: server type, address and user set before the dialog shows, and the
    // widget that should then have the focus.
    struct FocusCase {
        const char* name;
        uint8_t server;
        const char* address;
        const char* user;
        std::function<QWidget*(TfrmLogin&)> expected;
    };
    const FocusCase cases[] = {
        {"user preset", ServerTypes::PostgreSQL, "db.example", "ann",
         [](TfrmLogin& l) { return l.edtPassword; }},
        {"no user", ServerTypes::PostgreSQL, "db.example", "",
         [](TfrmLogin& l) { return l.edtUserID; }},
        {"no address", ServerTypes::MySQL, "", "ann", [](TfrmLogin& l) { return l.edtServerIP; }},
        {"a SQLite file", ServerTypes::SQLite, "/tmp/x.db", "",
         [](TfrmLogin& l) { return l.btnOK; }},
    };
    // Each case reloads the edits with an empty password, so the expected box depends only on the
    // server, address and user of that case.
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.name);
        login->values().serverTypeIndex = serverChoiceIndex(c.server);
        login->values().serverIP = c.address;
        login->values().userID = c.user;
        login->values().password.clear();
        login->loadEdits();
        login->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(login));
        // the box that has the focus whenever the dialog is the active window
        EXPECT_EQ(login->focusWidget(), c.expected(*login));
        login->hide();
    }
    // typed straight after the dialog shows, the password lands in its box
    TfrmLogin fresh(window.get());
    fresh.values().serverTypeIndex = serverChoiceIndex(ServerTypes::PostgreSQL);
    fresh.values().userID = "ann";
    fresh.loadEdits();
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fresh));
    QApplication::processEvents();  // the activation's own events first, as for a user
    // Keys go to whatever has the focus application-wide, as for a user who types at once, so the
    // text reaches edtPassword only if the focus was already there.
    QTest::keyClicks(QApplication::focusWidget(), "s3cret");
    EXPECT_EQ(fresh.edtPassword->text(), "s3cret");
}

// A login cancelled at the start leaves Connect on (no other way to connect is left), and
// Generate's tooltip says what it needs all along.
TEST_F(Forms, CancelledLoginKeepsConnectAndGenerateSaysWhatToSelect) {
    whenModalShows([this](QWidget* modal) {
        ASSERT_EQ(modal, login);
        QTest::mouseClick(login->btnCancel, Qt::LeftButton);
    });
    window->show();
    // Connect coming back on is the sign that the show handler's cancelled login has been dealt
    // with.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->btnConnect->isEnabled(); }));
    EXPECT_FALSE(window->btnGenerate->isEnabled());
    EXPECT_TRUE(window->btnGenerate->toolTip().startsWith("Connect to a server"))
        << window->btnGenerate->toolTip().toStdString();

    whenModalShows([this](QWidget* modal) {
        ASSERT_EQ(modal, login);
        QTest::mouseClick(login->btnOK, Qt::LeftButton);
    });
    // The tree is checked right after trigger, with no wait, so this connect has finished by the
    // time trigger returns.
    window->btnConnect->trigger();
    ASSERT_EQ(window->tvSQLServer->topLevelItemCount(), 1);
    EXPECT_FALSE(window->btnConnect->isEnabled());
    EXPECT_EQ(window->btnGenerate->toolTip(),
              "Select a database in the tree to generate its project.");
    // The sample database still needs fixing, so selecting it leaves Generate off and the tooltip
    // points to Fix Database.
    QTreeWidgetItem* database = window->tvSQLServer->topLevelItem(0)->child(0);
    clickItem(window->tvSQLServer, database);
    EXPECT_FALSE(window->btnGenerate->isEnabled());
    EXPECT_TRUE(window->btnGenerate->toolTip().contains("Fix Database"));
    clickItem(window->tvSQLServer, childItem(database, "customers"));
    EXPECT_EQ(window->btnGenerate->toolTip(),
              "Select the database main itself (not one of its tables or views) to generate its "
              "project.");
    // Creating the alias view that the fix would create leaves nothing to fix, so clicking the
    // database again turns Generate on.
    backend->exec("CREATE VIEW \"Customer_Orders\" AS SELECT * FROM \"Customer Orders\"");
    clickItem(window->tvSQLServer, database);
    EXPECT_TRUE(window->btnGenerate->isEnabled());
    EXPECT_TRUE(
        window->btnGenerate->toolTip().startsWith("Generate a project for the database main"));
}

// Help (F1) and the User's Guide with no program to open them: a message box names the file,
// whether xdg-open finds no program or is not installed at all.
TEST_F(Forms, HelpWithoutAViewerSaysSoNamingTheFile) {
    // The desktop opener replaces the fixture's recorder, so xdg-open is really looked up on PATH
    // and run.
    window->openDocumentHandler = openWithDesktop;
    writeFile(folder / "Help/qlt.html", "<html></html>");
    writeFile(folder / "Manual/qlt.pdf", "%PDF-1.4");
    EXPECT_EQ(window->findChild<QAction*>("Help2")->shortcut(),
              QKeySequence(QKeySequence::HelpContents));
    TempDir tools;
    // A script named xdg-open that always fails: it writes the failure text to stderr and exits
    // with status 3.
    std::ofstream(tools / "xdg-open")
        << "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";
    // owner_all gives the owner execute permission, without which the script could not be run.
    fs::permissions(tools / "xdg-open", fs::perms::owner_all);
    // An empty directory: with PATH set to it, no xdg-open is found at all.
    TempDir nothing;
    // PATH is restored after the loop; an unset PATH comes back as an empty one.
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    struct HelpCase {
        const char* action;
        std::string file;
        std::string path;  // where xdg-open is looked for
        const char* detail;
    } cases[] = {
        {"Help2", (folder / "Help/qlt.html").string(), tools.path().string(),
         "no method available"},
        {"UserGuidePDF", (folder / "Manual/qlt.pdf").string(), tools.path().string(),
         "a PDF viewer"},
        {"Help2", (folder / "Help/qlt.html").string(), nothing.path().string(), "not found"},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.path);
        setenv("PATH", c.path.c_str(), 1);
        QString shown;
        // The next message box is accepted and its text captured in shown.
        acceptNextMessageBox(shown);
        window->findChild<QAction*>(c.action)->trigger();
        // The box can appear only after the opener process ends, so the test waits up to 10000 ms
        // for it.
        EXPECT_TRUE(QTest::qWaitFor([&shown] { return !shown.isEmpty(); }, 10000));
        EXPECT_TRUE(shown.contains(QString::fromStdString("\"" + c.file + "\"")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.detail)) << shown.toStdString();
    }
    setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(Forms, MainWindowConnectsListsAndFollowsTreeClicks) {
    EXPECT_EQ(window->windowTitle(), "Quillet");
    // Before any connect all four actions are off.
    for (QAction* button :
         {window->btnConnect, window->btnDisconnect, window->btnFixDatabase, window->btnGenerate})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    EXPECT_TRUE(isNotSkinned(window->ToolBar1));

    showConnected();
    EXPECT_FALSE(window->btnConnect->isEnabled());
    EXPECT_TRUE(window->btnDisconnect->isEnabled());
    QTreeWidgetItem* root = window->tvSQLServer->topLevelItem(0);
    EXPECT_EQ(root->text(0), "SQLite");
    EXPECT_FALSE(root->icon(0).isNull());
    EXPECT_EQ(texts(root), QStringList{"main"});
    QTreeWidgetItem* database = root->child(0);
    // Compared as a whole list, so both the names and their order are fixed by the sample schema.
    EXPECT_EQ(texts(database),
              (QStringList{"Order Details", "customers", "orders", "products", "Customer Orders",
                           "Order_Details_alias", "product_list"}));
    // The columns view is embedded in the window's column panel.
    ASSERT_NE(window->ColumnsView(), nullptr);
    EXPECT_EQ(window->ColumnsView()->parentWidget(), window->pnlColumns);

    // a database that needs fixing
    clickItem(window->tvSQLServer, database);
    EXPECT_TRUE(window->btnFixDatabase->isEnabled());
    EXPECT_FALSE(window->btnGenerate->isEnabled());
    EXPECT_EQ(window->controller().SelectedDatabase(), "main");

    // a table, then a view: their columns
    clickItem(window->tvSQLServer, childItem(database, "customers"));
    QTreeWidget* columns = window->ColumnsView()->tvColumns;
    // Eight rows, one per column of customers, with name in row 1.
    ASSERT_EQ(columns->topLevelItemCount(), 8);
    EXPECT_EQ(columns->topLevelItem(1)->text(0), "name");
    EXPECT_TRUE(window->btnFixDatabase->isEnabled());
    EXPECT_FALSE(window->btnGenerate->isEnabled());
    clickItem(window->tvSQLServer, childItem(database, "product_list"));
    EXPECT_EQ(columns->topLevelItemCount(), 4);

    // the fix dialog, fixed at once; Generate follows
    whenModalShows([](QWidget* modal) {
        auto* dialog = qobject_cast<TfrmFixDatabase*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->FixDatabase1->trigger();
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    });
    // The database itself is selected again, since the last click was on a view.
    clickItem(window->tvSQLServer, database);
    window->btnFixDatabase->trigger();
    EXPECT_FALSE(window->btnFixDatabase->isEnabled());
    EXPECT_TRUE(window->btnGenerate->isEnabled());

    // Disconnect
    window->btnDisconnect->trigger();
    // Disconnect empties both the server tree and the columns list.
    EXPECT_EQ(window->tvSQLServer->topLevelItemCount(), 0);
    EXPECT_EQ(columns->topLevelItemCount(), 0);
    EXPECT_TRUE(window->btnConnect->isEnabled());
    EXPECT_FALSE(window->btnGenerate->isEnabled());

    // the help menu hands the install folder's files to the desktop
    window->findChild<QAction*>("Help2")->trigger();
    window->findChild<QAction*>("UserGuidePDF")->trigger();
    EXPECT_EQ(opened, (std::vector<std::string>{(folder / "Help/qlt.html").string(),
                                                (folder / "Manual/qlt.pdf").string()}));

    // closing writes the form-state file: the window's geometry and nothing else
    window->close();
    const std::string state = fileText(folder / "QuilletFormState.ini");
    // rfind at position 0 is a prefix test: the file must start with the section header and Left=,
    // with CRLF line ends.
    EXPECT_EQ(state.rfind("[FormState]\r\nLeft=", 0), 0u) << state;
    // The server address must not be written to the state file.
    EXPECT_EQ(state.find(backend->address()), std::string::npos);
}

TEST_F(Forms, ColumnsViewShowsRowsAndSavesCsv) {
    showConnected();
    QTreeWidgetItem* database = window->tvSQLServer->topLevelItem(0)->child(0);
    clickItem(window->tvSQLServer, childItem(database, "products"));
    QTreeWidget* columns = window->ColumnsView()->tvColumns;
    QStringList headers;
    for (int i = 0; i < columns->columnCount(); ++i)
        headers << columns->headerItem()->text(i);
    EXPECT_EQ(headers,
              (QStringList{"Column", "Type", "Length", "Comments", "Data Type", "Data Def"}));
    ASSERT_EQ(columns->topLevelItemCount(), 11);
    QTreeWidgetItem* id = columns->topLevelItem(0);
    QTreeWidgetItem* picture = columns->topLevelItem(9);
    // Row 0 (id) comes checked and row 9 (picture, a BLOB) unchecked.
    EXPECT_EQ(id->checkState(0), Qt::Checked);
    EXPECT_EQ(picture->checkState(0), Qt::Unchecked);
    EXPECT_EQ(picture->text(3), "BLOB");
    EXPECT_EQ(columns->topLevelItem(1)->text(5), "char[13]");
    const QList<QIcon> images = mainImageList();
    // Icons are compared as 16-pixel images, because QIcon has no equality operator.
    EXPECT_EQ(id->icon(0).pixmap(16).toImage(),
              images[Images::IdentityColumn].pixmap(16).toImage());
    EXPECT_EQ(picture->icon(0).pixmap(16).toImage(), images[Images::Column].pixmap(16).toImage());
    // texts a narrow column cuts off have the whole text as a tooltip, in the tree too
    for (int column = 0; column < columns->columnCount(); ++column)
        EXPECT_EQ(columns->topLevelItem(1)->toolTip(column),
                  columns->topLevelItem(1)->text(column));
    EXPECT_EQ(childItem(database, "Order Details")->toolTip(0), "Order Details");
    EXPECT_EQ(database->toolTip(0), database->text(0));

    // Answers the save prompt with a fixed path, so no file dialog opens.
    class Chooser : public SaveFileChooser {
    public:
        std::string answer;
        std::string chooseSaveFile(const std::string&) override { return answer; }
    } chooser;
    chooser.answer = (folder / "products.csv").string();
    window->ColumnsView()->setFileChooser(&chooser);
    // The first action of the popup menu saves the list as CSV to the path the chooser returns.
    window->ColumnsView()->PopupMenu1->actions().first()->trigger();
    // 48 characters cover exactly the header row (33 with its CRLF) and the id row (15); the file
    // gives id a length of 4 while the list shows 0.
    EXPECT_EQ(fileText(folder / "products.csv").substr(0, 48),
              "Field,Data Type,Length,Comments\r\nid,integer,4,\r\n");
    // the list keeps the lengths the server gave
    EXPECT_EQ(columns->topLevelItem(0)->text(2), "0");
}

TEST_F(Forms, FixDialogListsCopiesAndFixes) {
    // Copies the preset login values into the data module as OK does, since this dialog is built
    // without the main window's connect.
    login->values().confirm(dataModule);
    TfrmFixDatabase dialog(window.get(), "main", dataModule);
    EXPECT_EQ(dialog.windowTitle(), "Fix Database");
    // Opens at 581 by 478, and the limits below lie strictly around those numbers, so the user can
    // both shrink and grow it.
    EXPECT_EQ(dialog.size(), QSize(581, 478));
    // it can be resized
    EXPECT_LT(dialog.minimumWidth(), 581);
    EXPECT_GT(dialog.maximumWidth(), 581);
    EXPECT_GT(dialog.maximumHeight(), 478);
    EXPECT_TRUE(isNotSkinned(dialog.btnFix));
    dialog.show();
    // One row: the view Customer Orders, kind V, checked, with the alias view to create as its
    // fix.
    ASSERT_EQ(dialog.lvTables->rowCount(), 1);
    EXPECT_EQ(dialog.lvTables->item(0, 0)->text(), "Customer Orders");
    EXPECT_EQ(dialog.lvTables->item(0, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.lvTables->item(0, 1)->text(), "V");
    EXPECT_EQ(dialog.lvTables->item(0, 2)->text(), "Create alias view [Customer_Orders]");
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(dialog.lvTables->item(0, column)->toolTip(),
                  dialog.lvTables->item(0, column)->text());
    EXPECT_EQ(dialog.lvTables->columnWidth(0), 180);
    EXPECT_FALSE(dialog.lvTables->horizontalHeader()->sectionsClickable());
    EXPECT_TRUE(dialog.btnFix->isEnabled());
    // The Fix button carries a drop-down menu of two actions.
    EXPECT_EQ(dialog.btnFix->menu()->actions().size(), 2);

    // The clipboard gets the fix as SQL, one statement ending in a newline.
    dialog.CopyScript1->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(),
              "CREATE VIEW \"Customer_Orders\" AS SELECT * FROM \"Customer Orders\"\n");

    // After fixing, the row leaves the list, Fix turns off, the log shows the statement and the
    // view exists in the backend.
    dialog.FixDatabase1->trigger();
    EXPECT_EQ(dialog.lvTables->rowCount(), 0);
    EXPECT_FALSE(dialog.btnFix->isEnabled());
    EXPECT_TRUE(dialog.memoLog->toPlainText().contains(
        "CREATE VIEW \"Customer_Orders\" AS SELECT * FROM \"Customer Orders\""));
    EXPECT_TRUE(dialog.memoLog->isReadOnly());
    EXPECT_TRUE(objectExists(*backend, "Customer_Orders"));

    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Closing the dialog leaves its controller without a fixer.
    EXPECT_EQ(dialog.controller().Fixer(), nullptr);
}

TEST_F(Forms, AboutBoxShowsTheVersionAndClosesOnEscape) {
    about->show();
    // The about box opens at 308 by 166.
    EXPECT_EQ(about->size(), QSize(308, 166));
    EXPECT_EQ(about->lblVersion->text(), "Version 1.0.0.1");
    // Clicking the version label opens the help home page through the shared handler.
    QTest::mouseClick(about->lblVersion, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<std::string>{(folder / "Help/home.html").string()});
    QTest::keyClick(about, Qt::Key_Escape);
    EXPECT_FALSE(about->isVisible());
}

// A link the desktop does not open: a message box names the file. A missing file is never
// handed to the desktop.
TEST_F(Forms, AboutLinkThatDoesNotOpenSaysSo) {
    EXPECT_FALSE(openWithDesktop((folder / "no-such-page.html").string()));
    // The handler now reports failure, so the about link must show a message box naming the page.
    desktopOpens = false;
    about->show();
    QString shown;
    acceptNextMessageBox(shown);
    QTest::mouseClick(about->lblVersion, Qt::LeftButton);
    EXPECT_TRUE(shown.contains(QString::fromStdString((folder / "Help/home.html").string())))
        << shown.toStdString();
}

// A server that takes the connection and never answers: a listening socket nobody accepts on.
// Closing it resets the waiting connections.
class SilentServer {
public:
    // Binds port 0 on loopback so the kernel picks a free port, then reads it back with
    // getsockname; if any step fails m_port stays 0, which the test rejects.
    SilentServer() {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // A listening socket lets the kernel complete the client's handshake without accept, so
        // the client connects and then waits for a reply that never comes.
        if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(m_socket, 4) == 0 &&
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { close(); }
    // Sets the descriptor to -1, so a second call, such as the destructor after an explicit close,
    // does nothing.
    void close() {
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

// Connecting to a server that never answers keeps the window drawn and shows that a connection
// is under way; Cancel ends the wait at once and offers Connect again.
TEST_F(Forms, AConnectToASilentServerCanBeCancelled) {
    SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    login->values().serverTypeIndex = serverChoiceIndex(ServerTypes::PostgreSQL);
    // The login points at the silent port, so the connect hangs after the handshake.
    login->values().serverIP = "127.0.0.1:" + std::to_string(silent.port());
    login->loadEdits();
    QString shown;
    whenModalShows([&](QWidget* modal) {
        ASSERT_EQ(modal, login);
        QTest::mouseClick(login->btnOK, Qt::LeftButton);
        // A timer polls every 10 ms for the progress dialog, since it opens later from inside the
        // connect, when no callback is waiting for it.
        auto* watch = new QTimer;
        QObject::connect(watch, &QTimer::timeout, [watch, &shown] {
            // Ticks before the progress dialog is the active modal widget do nothing.
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!progress)
                return;
            // The timer stops, is deleted later rather than inside its own signal, and the label
            // is saved before Cancel.
            watch->stop();
            watch->deleteLater();
            shown = progress->labelText();
            progress->cancel();
        });
        watch->start(10);
    });
    window->show();
    // Up to 8000 ms for the cancel to bring Connect back.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->btnConnect->isEnabled(); }, 8000));
    // The progress text names the port being connected to.
    EXPECT_TRUE(shown.contains(QString::number(silent.port()))) << shown.toStdString();
    EXPECT_EQ(window->tvSQLServer->topLevelItemCount(), 0);
    EXPECT_FALSE(window->btnDisconnect->isEnabled());
    silent.close();  // the attempt left running ends now
}

}  // namespace
}  // namespace quillet::test
