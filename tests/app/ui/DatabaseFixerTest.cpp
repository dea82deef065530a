// The database fixer and the Fix Database dialog's handlers, headless, on the sample database.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "FixDatabaseController.h"
#include "UiTestSupport.h"
#include "qltDatabaseFixer.h"

namespace quillet::test {
namespace {

using ui::FixDatabaseController;
using ui::TDatabaseFixer;

// Gives the FixScripts subfolder that holds a server's scripts; MariaDB uses the MySQL one.
std::string serverFolder(BackendKind kind) {
    return kind == BackendKind::SQLite       ? "SQLite"
           : kind == BackendKind::PostgreSQL ? "Postgres"
                                             : "MySQL";
}

// The fix scripts quote names with the server's own quotes.
std::string quotedName(BackendKind kind, const std::string& name) {
    // Uses backticks on MariaDB and double quotes on the other two, without doubling any quote
    // inside. It is therefore only used with names that contain none.
    return kind == BackendKind::MariaDB ? "`" + name + "`" : "\"" + name + "\"";
}

// Gives each row's name, type letter and comments with the tick last, for example "Customer Orders
// | V | Create alias view [Customer_Orders] [x]".
std::vector<std::string> rowTexts(const FixDatabaseController& dialog) {
    std::vector<std::string> texts;
    for (const ui::FixListRow& row : dialog.rows())
        texts.push_back(row.name + " | " + row.type + " | " + row.comments +
                        (row.checked ? " [x]" : " [ ]"));
    return texts;
}

// rfind from position 0 can only match at the start, so this counts the log lines that begin with
// the given text.
size_t countLines(const std::vector<std::string>& log, const std::string& start) {
    return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
        return line.rfind(start, 0) == 0;
    }));
}

class DatabaseFixer : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override {
        QUILLET_REQUIRE_BACKEND(backend, GetParam());
        backend->exec(sampleScript(GetParam()));
        session = std::make_unique<LoginSession>(*backend);
        ASSERT_EQ(logIn(*session), "");
    }
    // Uses the backend's own quoting, for the set-up SQL that creates odd names; the expected
    // scripts use quotedName instead.
    std::string quoted(const std::string& name) const { return backend->quoteIdentifier(name); }
    std::string database() const { return backend->databaseName(); }
    // Builds the text expected for one fix script: a view over the source under the new name,
    // ending in CR LF.
    std::string script(const std::string& newView, const std::string& source) const {
        return "CREATE VIEW " + quotedName(GetParam(), newView) + " AS SELECT * FROM " +
               quotedName(GetParam(), source) + "\r\n";
    }

    ProgramFolderCopy folder;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<LoginSession> session;
    // Collects what the dialog hands to its host: clipboard text, exceptions and the close count.
    RecordingFixHost host;
};

TEST_P(DatabaseFixer, ScansTheSampleDatabase) {
    // Building the fixer scans the database at once. The sample has two names with blanks: the
    // table Order Details and the view Customer Orders.
    const TDatabaseFixer fixer(database(), session->dm);
    ASSERT_EQ(fixer.Count(), 2);
    // the table's alias view is there; the view "Customer Orders" lacks "Customer_Orders"
    const ui::TableViewScriptRecord& table = fixer.Entries()[1];
    EXPECT_EQ(table.OldName, "Order Details");
    EXPECT_EQ(table.NewName, "Order_Details");
    EXPECT_EQ(table.Number, 1);
    EXPECT_FALSE(table.IsView);
    // ExistingCount counts replacements that are already present. The sample already contains
    // Order_Details_alias, so the count is 1 here.
    EXPECT_EQ(table.ExistingCount, 1);
    // For a table the script creates the underscored name plus _alias; for a view, as below, it
    // creates the underscored name itself.
    EXPECT_EQ(table.Script, script("Order_Details_alias", "Order Details"));
    const ui::TableViewScriptRecord& view = fixer.Entries()[2];
    EXPECT_EQ(view.OldName, "Customer Orders");
    EXPECT_TRUE(view.IsView);
    EXPECT_EQ(view.ExistingCount, 0);
    EXPECT_EQ(view.Script, script("Customer_Orders", "Customer Orders"));
    // A single missing replacement is enough for NeedsFix to return true.
    EXPECT_TRUE(fixer.NeedsFix());

    // the accessors by number; outside 1..Count they answer 0 or false or leave the value
    EXPECT_EQ(fixer.GetExistingCount(1), 1);
    // Preset so the loop can tell that the getters leave it untouched for numbers outside the
    // range.
    std::string text = "unchanged";
    // 0 and 3 lie just outside 1..2, and -1 is negative.
    for (int outside : {0, 3, -1}) {
        EXPECT_EQ(fixer.GetExistingCount(outside), 0);
        EXPECT_FALSE(fixer.GetIsView(outside));
        fixer.GetScript(outside, text);
        fixer.GetOldName(outside, text);
        EXPECT_EQ(text, "unchanged");
    }
    fixer.GetOldName(2, text);
    EXPECT_EQ(text, "Customer Orders");
    fixer.GetScript(1, text);
    EXPECT_EQ(text, table.Script);
    EXPECT_TRUE(fixer.GetIsView(2));

    // the dialog lists only what is missing, ticked
    FixDatabaseController dialog(database(), session->dm, host);
    dialog.FormShow();
    EXPECT_TRUE(dialog.fixButtonEnabled());
    EXPECT_EQ(
        rowTexts(dialog),
        std::vector<std::string>{"Customer Orders | V | Create alias view [Customer_Orders] [x]"});
    // Copies the ticked scripts to the host's clipboard. With one ticked row, that is the view's
    // script alone.
    dialog.CopyScript1Click();
    EXPECT_EQ(host.clipboard, view.Script);
    const fs::path scriptFile = folder / "fix.sql";
    // Given a path, BuildFixScript both returns the script and writes it to that file.
    EXPECT_EQ(dialog.BuildFixScript(scriptFile.string()), view.Script);
    EXPECT_EQ(fileText(scriptFile), view.Script);
}

TEST_P(DatabaseFixer, FixRunsOnlyTheTickedRows) {
    // With the alias dropped, both sample names now lack their replacement.
    backend->exec("DROP VIEW " + quoted("Order_Details_alias"));
    FixDatabaseController dialog(database(), session->dm, host);
    dialog.FormShow();
    ASSERT_EQ(rowTexts(dialog),
              (std::vector<std::string>{
                  "Order Details | T | Create updatable view [Order_Details_alias] as an alias "
                  "for the table [x]",
                  "Customer Orders | V | Create alias view [Customer_Orders] [x]",
              }));
    // Without a path the script is only built, in row order: the table's script first, then the
    // view's.
    EXPECT_EQ(dialog.BuildFixScript(), script("Order_Details_alias", "Order Details") +
                                           script("Customer_Orders", "Customer Orders"));
    // Rows are counted from 0 here, while the fixer numbers its entries from 1.
    dialog.setRowChecked(1, false);  // the user declines the view's alias

    dialog.FixDatabase1Click();

    EXPECT_TRUE(objectExists(*backend, "Order_Details_alias"));
    EXPECT_FALSE(objectExists(*backend, "Customer_Orders"));
    EXPECT_EQ(
        rowTexts(dialog),
        std::vector<std::string>{"Customer Orders | V | Create alias view [Customer_Orders] [ ]"});
    // With no ticked row left the button turns off, even though the fixer still reports a name to
    // fix.
    EXPECT_FALSE(dialog.fixButtonEnabled());
    EXPECT_TRUE(dialog.Fixer()->NeedsFix());
    // one pass: the date line, then the one script that ran, without an error
    ASSERT_EQ(dialog.log().size(), 2u);
    // Log lines are kept without their line ending, so one is added before comparing with the
    // script.
    EXPECT_EQ(dialog.log()[1] + "\r\n", script("Order_Details_alias", "Order Details"));
    EXPECT_EQ(host.exceptions, std::vector<std::string>{});

    // the pass's log file holds the same lines
    const std::string logFile = dialog.passLogFile();
    EXPECT_TRUE(
        std::regex_match(fs::path(logFile).filename().string(),
                         std::regex(std::regex_replace(database(), std::regex(R"([.])"), R"(\.)") +
                                    R"(_\d{4}_\d\d_\d\d_\d\d_\d\d_\d\d\.log)")))
        << logFile;
    EXPECT_EQ(fs::path(logFile).parent_path(), folder / "FixScripts" / "Log");
    // The file holds every log line, each followed by CR LF.
    EXPECT_EQ(fileText(logFile), dialog.log()[0] + "\r\n" + dialog.log()[1] + "\r\n");

    // nothing ticked: nothing runs, and the button stays as it was
    FixDatabaseController again(database(), session->dm, host);
    again.FormShow();
    // Unticking the only row leaves nothing to run.
    again.setRowChecked(0, false);
    again.FixDatabase1Click();
    EXPECT_EQ(again.log(), std::vector<std::string>{"Nothing to fix: no row is ticked."});
    EXPECT_TRUE(again.fixButtonEnabled());
    EXPECT_FALSE(objectExists(*backend, "Customer_Orders"));

    // Cancel drops the fixer and asks the host to close, once.
    again.btnCancelClick();
    EXPECT_EQ(again.Fixer(), nullptr);
    EXPECT_EQ(host.closed, 1);
}

TEST_P(DatabaseFixer, AFailingScriptRunsOncePerPassAndNoMoreOftenThanRowsWereTicked) {
    // Sets up three missing replacements, all for tables. Order Details loses its alias, Customer
    // Orders gets its replacement so the view drops out, and two new tables with blanks are added.
    backend->exec("DROP VIEW " + quoted("Order_Details_alias"));
    backend->exec("CREATE VIEW " + quoted("Customer_Orders") + " AS SELECT * FROM " +
                  quoted("Customer Orders"));
    for (const char* table : {"Spare Parts", "Price History"})
        backend->exec("CREATE TABLE " + quoted(table) + " (id INTEGER)");
    // Overwrites the table script with SQL that cannot run, so every attempt logs an error. The
    // placeholders are written in both letter cases.
    writeFile(folder / "FixScripts" / serverFolder(GetParam()) / "CreateUpdatableView.sql",
              "CREATE VIEW {{__new_name__}}_alias AS SELEC nothing FROM {{__OLD_NAME__}}\n");

    FixDatabaseController dialog(database(), session->dm, host);
    dialog.FormShow();
    ASSERT_EQ(dialog.rows().size(), 3u);
    dialog.setRowChecked(2, false);
    // The declined row's name is kept to check that it never reaches the log.
    const std::string declined = dialog.rows()[2].name;

    dialog.FixDatabase1Click();

    // two ticked rows: two passes, each running both scripts, each failing
    const std::vector<std::string>& log = dialog.log();
    EXPECT_EQ(countLines(log, "CREATE VIEW"), 4u);
    EXPECT_EQ(countLines(log, "Error:\r\n"), 4u);
    // Four CREATE VIEW lines and four error lines, plus one opening line per pass, make 2 + 4 + 4
    // = 10 lines.
    EXPECT_EQ(log.size(), 2 + 4 + 4u);
    for (const std::string& line : log)
        EXPECT_EQ(line.find(declined), std::string::npos) << line;
    // Failed rows stay in the list and the declined row stays unticked, yet the button is off
    // after the run.
    EXPECT_EQ(dialog.rows().size(), 3u);
    EXPECT_FALSE(dialog.rows()[2].checked);
    EXPECT_FALSE(dialog.fixButtonEnabled());
}

TEST_P(DatabaseFixer, NamesCannotChangeWhatTheScriptDoes) {
    // names holding the server's identifier quote and an SQL fragment
    const char quote = GetParam() == BackendKind::MariaDB ? '`' : '"';
    // On MariaDB this reads Evil` AS SELECT 1; DROP TABLE customers; --x. The quote inside has to
    // be doubled for the script to name a single table.
    const std::string evil =
        std::string("Evil") + quote + " AS SELECT 1; DROP TABLE customers; --x";
    // A name that itself contains a placeholder, used to check that the filled-in name is not
    // filled in a second time.
    const std::string placeholder = "Odd {{__NEW_NAME__}} name";
    backend->exec("CREATE TABLE " + quoted(evil) + " (id INTEGER)");
    backend->exec("CREATE TABLE " + quoted(placeholder) + " (id INTEGER)");
    // Creating Customer_Orders removes the sample view from the list, leaving just the two new
    // tables.
    backend->exec("CREATE VIEW " + quoted("Customer_Orders") + " AS SELECT * FROM " +
                  quoted("Customer Orders"));

    FixDatabaseController dialog(database(), session->dm, host);
    dialog.FormShow();
    ASSERT_EQ(dialog.rows().size(), 2u);
    dialog.FixDatabase1Click();

    // The last log line is printed with the failure.
    EXPECT_EQ(countLines(dialog.log(), "Error:"), 0u) << dialog.log().back();
    EXPECT_EQ(dialog.rows().size(), 0u);
    EXPECT_FALSE(dialog.Fixer()->NeedsFix());
    // customers still exists, because the fragment stayed inside a quoted name.
    EXPECT_TRUE(objectExists(*backend, "customers"));
    // The alias is the whole name with each blank turned into an underscore and _alias appended;
    // the quote and semicolons are kept.
    EXPECT_TRUE(objectExists(
        *backend, std::string("Evil") + quote + "_AS_SELECT_1;_DROP_TABLE_customers;_--x_alias"));
    // The braces reach the server as part of the name, so the placeholder inside it was not
    // replaced.
    EXPECT_TRUE(objectExists(*backend, "Odd_{{__NEW_NAME__}}_name_alias"));
}

TEST_P(DatabaseFixer, ReplacementsPresentOrDifferentInCaseOnly) {
    // Sales Report already has Sales_Report. Stock Report has only stock_report, which differs in
    // letter case.
    backend->exec("CREATE VIEW " + quoted("Sales Report") + " AS SELECT * FROM customers");
    backend->exec("CREATE VIEW " + quoted("Sales_Report") + " AS SELECT * FROM customers");
    backend->exec("CREATE VIEW " + quoted("Stock Report") + " AS SELECT * FROM products");
    backend->exec("CREATE VIEW " + quoted("stock_report") + " AS SELECT * FROM products");
    backend->exec("CREATE VIEW " + quoted("Customer_Orders") + " AS SELECT * FROM " +
                  quoted("Customer Orders"));

    // Built directly, beside the dialog, to check that NeedsFix agrees with the listed row.
    const TDatabaseFixer fixer(database(), session->dm);
    FixDatabaseController dialog(database(), session->dm, host);
    dialog.FormShow();
    // only the view whose replacement differs in letter case is listed
    EXPECT_EQ(rowTexts(dialog),
              std::vector<std::string>{"Stock Report | V | Create alias view [Stock_Report] [x]"});
    EXPECT_TRUE(fixer.NeedsFix());
}

// The data module, counting the table listings it makes.
class CountingDataModule : public DataModule {
public:
    // Keeps a reference, so the wrapped module must outlive this one. Every override forwards
    // unchanged, and only GetTablesAndViews is counted.
    explicit CountingDataModule(DataModule& dm) : m_dm(dm) {}
    void GetTablesAndViews(const std::string& database, ArrayOfTablesViews& items) override {
        // The count is taken before forwarding, so a listing that throws still counts.
        ++tableListings;
        m_dm.GetTablesAndViews(database, items);
    }
    void GetTableColumns(const std::string& database, const std::string& table,
                         ArrayOfTableColumns& columns) override {
        m_dm.GetTableColumns(database, table, columns);
    }
    void SetConnection(const std::string& user, const std::string& password,
                       const std::string& connection, uint8_t serverType) override {
        m_dm.SetConnection(user, password, connection, serverType);
    }
    void GetDatabases(DatabasesArray& databases) override { m_dm.GetDatabases(databases); }
    const std::string& lastError() const override { return m_dm.lastError(); }
    uint8_t serverType() const override { return m_dm.serverType(); }
    void GetFixScriptsFolder(std::string& folder) const override {
        m_dm.GetFixScriptsFolder(folder);
    }
    void ExecuteSQL(const std::string& sql, std::string& errorText) override {
        m_dm.ExecuteSQL(sql, errorText);
    }
    int tableListings = 0;

private:
    DataModule& m_dm;
};

// One listing per scan, however many names hold blanks; the replacements are looked up in it.
TEST_P(DatabaseFixer, AScanListsTheDatabaseOnce) {
    // Five tables whose names contain a blank, plus one alias already present for blank 3.
    for (int n = 0; n < 5; ++n)
        backend->exec("CREATE TABLE " + quoted("blank " + std::to_string(n)) + " (id INTEGER)");
    backend->exec("CREATE VIEW " + quoted("blank_3_alias") + " AS SELECT * FROM customers");
    CountingDataModule counting(session->dm);
    const TDatabaseFixer fixer(database(), counting);
    // One listing for seven names with blanks, so replacements are checked against that listing
    // and not by asking per name.
    EXPECT_EQ(counting.tableListings, 1);
    // Seven entries: the five new tables plus the sample's Order Details and Customer Orders.
    ASSERT_EQ(fixer.Count(), 7);
    std::vector<std::string> missing;
    // Numbers run from 1 to Count and index Entries directly.
    for (int number = 1; number <= fixer.Count(); ++number)
        if (fixer.GetExistingCount(number) == 0)
            missing.push_back(fixer.Entries()[static_cast<size_t>(number)].OldName);
    // Sorted because the listing order differs by server. Byte order puts the upper-case C before
    // the lower-case b names.
    std::sort(missing.begin(), missing.end());
    EXPECT_EQ(missing, (std::vector<std::string>{"Customer Orders", "blank 0", "blank 1", "blank 2",
                                                 "blank 4"}));
}

TEST_P(DatabaseFixer, ADatabaseWithoutBlankNamesNeedsNothing) {
    // A second backend of the same kind, holding only one table with a plain name.
    std::unique_ptr<Backend> plain;
    QUILLET_REQUIRE_BACKEND(plain, GetParam());
    plain->exec("CREATE TABLE items (id INTEGER)");
    LoginSession other(*plain);
    ASSERT_EQ(logIn(other), "");
    const TDatabaseFixer fixer(plain->databaseName(), other.dm);
    EXPECT_EQ(fixer.Count(), 0);
    EXPECT_FALSE(fixer.NeedsFix());
    FixDatabaseController dialog(plain->databaseName(), other.dm, host);
    dialog.FormShow();
    EXPECT_EQ(dialog.rows().size(), 0u);
    EXPECT_EQ(dialog.BuildFixScript(), "");
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseFixer,
                         ::testing::Values(BackendKind::SQLite, BackendKind::PostgreSQL,
                                           BackendKind::MariaDB),
                         [](const auto& paramInfo) { return backendName(paramInfo.param); });

// quotedIdentifierBody doubles only the closing quote the server uses: the bracket on MSSQL and
// Sybase, the backtick on MySQL and the double quote on the rest. Other quote characters are left
// alone, so "]]" becomes four brackets.
TEST(FixScriptText, EscapesTheQuoteOfEachServerAndFillsInOnePass) {
    struct Case {
        uint8_t server;
        const char* name;
        const char* expected;
    } cases[] = {
        {ServerTypes::MSSQL, "a]b[c\"d`e", "a]]b[c\"d`e"},
        {ServerTypes::Sybase, "]]", "]]]]"},
        {ServerTypes::MySQL, "a`b]c\"d", "a``b]c\"d"},
        {ServerTypes::PostgreSQL, "a\"b]c`d", "a\"\"b]c`d"},
        {ServerTypes::SQLite, "\"", "\"\""},
        {ServerTypes::Oracle, "x\"", "x\"\""},
        {ServerTypes::DB2, "x\"", "x\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::quotedIdentifierBody(c.name, c.server), c.expected) << int(c.server);

    // Placeholders match in any letter case. The second argument fills the old name and the third
    // the new one. Inserted text is not searched again, so the inserted {{__NEW_NAME__}} survives.
    EXPECT_EQ(ui::fillFixScript("A {{__old_name__}} B {{__New_Name__}}_alias {{__OLD_NAME__}}",
                                "{{__NEW_NAME__}}", "new"),
              "A {{__NEW_NAME__}} B new_alias {{__NEW_NAME__}}");
    // Near-misses, one underscore short or lacking the closing braces, are left exactly as they
    // are.
    EXPECT_EQ(ui::fillFixScript("{{__OLD_NAME_}} {{__OLD_NAME__", "x", "y"),
              "{{__OLD_NAME_}} {{__OLD_NAME__");
}

}  // namespace
}  // namespace quillet::test
