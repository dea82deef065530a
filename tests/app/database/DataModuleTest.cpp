// The data module on the sample database: databases, tables and views, columns with sizes and
// identity flags, statements, the fault cases, and strict listings, which throw the library's
// text as EListingError so that a generator is never made from an empty or partial model.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>

#include "AppErrors.h"
#include "DataModuleTestSupport.h"
#include "Kt4Metadata.h"
#include "WebServiceCodeGen.h"

namespace quillet::test {
namespace {
namespace fs = std::filesystem;

// Keeps only the items of one kind ('T' for tables, 'V' for views) and sorts their names, so that
// comparisons do not depend on the order the listing returns.
std::vector<std::string> names(const ArrayOfTablesViews& items, char kind) {
    std::vector<std::string> result;
    for (const auto& item : items)
        if (item.Kind == kind)
            result.push_back(item.Name);
    std::sort(result.begin(), result.end());
    return result;
}

// A copy of the install folder's scripts whose files a test may change.
struct ScriptFolder {
    // Each ScriptFolder owns its own temporary folder, so changes one test makes to a script never
    // reach the install folder or another test.
    TempDir dir;
    // Copies the whole Metadata tree recursively. A ConnectedDataModule given path() then reads
    // every script from this copy.
    ScriptFolder() {
        fs::copy(fs::path(installFolder()) / "Metadata", dir.path() / "Metadata",
                 fs::copy_options::recursive);
    }
    // The temporary stream truncates the file and replaces the whole script with text. Binary mode
    // writes the text with no line-end translation.
    void write(const std::string& server, const std::string& file, const std::string& text) {
        std::ofstream(dir.path() / "Metadata" / server / file, std::ios::binary) << text;
    }
    std::string path() const { return dir.path().string(); }
};

// Maps a backend to the name of its script folder under Metadata. The final return is reached only
// for a value outside the three enumerators.
std::string serverFolder(BackendKind kind) {
    switch (kind) {
        case BackendKind::SQLite:
            return "SQLite";
        case BackendKind::PostgreSQL:
            return "Postgres";
        case BackendKind::MariaDB:
            return "MySQL";
    }
    return "";
}

// Runs listing and returns the EListingError it throws ("" and a failure when it throws none).
std::string listingError(const std::function<void()>& listing) {
    try {
        listing();
    } catch (const EListingError& error) {
        EXPECT_EQ(error.code(), ErrorCode::Listing);
        return error.what();
    }
    ADD_FAILURE() << "the listing did not throw";
    return "";
}

class DataModule : public ::testing::TestWithParam<BackendKind> {
protected:
    // Runs the backend's sample script before every test, so each test starts from the same
    // tables, views and rows.
    void SetUp() override {
        QUILLET_REQUIRE_BACKEND(backend, GetParam());
        backend->exec(sampleScript(GetParam()));
    }
    std::unique_ptr<Backend> backend;
};

TEST_P(DataModule, ListsTheSampleDatabase) {
    ConnectedDataModule connected(*backend);
    Tdm1& dm = connected.dm;
    DatabasesArray databases;
    // The sample database must be listed, and none of the servers' system databases checked below
    // may appear.
    dm.GetDatabases(databases);
    EXPECT_EQ(dm.LastError, "");
    EXPECT_NE(std::find(databases.begin(), databases.end(), backend->databaseName()),
              databases.end());
    for (const char* system :
         {"information_schema", "mysql", "performance_schema", "temp", "template0", "template1"})
        EXPECT_EQ(std::count(databases.begin(), databases.end(), system), 0) << system;

    ArrayOfTablesViews items;
    dm.GetTablesAndViews(backend->databaseName(), items);
    EXPECT_EQ(dm.LastError, "");
    EXPECT_EQ(names(items, 'T'),
              (std::vector<std::string>{"Order Details", "customers", "orders", "products"}));
    EXPECT_EQ(names(items, 'V'),
              (std::vector<std::string>{"Customer Orders", "Order_Details_alias", "product_list"}));
    // tables first, then views; only Name and Kind are set
    auto firstView =
        std::find_if(items.begin(), items.end(), [](auto& i) { return i.Kind == 'V'; });
    EXPECT_TRUE(std::all_of(firstView, items.end(), [](auto& i) { return i.Kind == 'V'; }));
    // The first item stands for all: the listing leaves ModuleName empty and Selected at 0.
    EXPECT_EQ(items[0].ModuleName, "");
    EXPECT_EQ(items[0].Selected, 0);
}

TEST_P(DataModule, ColumnsWithSizesAndIdentity) {
    ConnectedDataModule connected(*backend);
    Tdm1& dm = connected.dm;
    struct Expected {
        const char* name;
        int size;
        bool identity;
    };
    ArrayOfTableColumns columns;
    dm.GetTableColumns(backend->databaseName(), "customers", columns);
    EXPECT_EQ(dm.LastError, "");
    // A size of -1 means the size is not checked for that column, since the servers report those
    // types differently. A size of 0 is checked, as for the id column.
    const Expected customers[] = {
        {"id", 0, true},           {"name", 50, false},         {"email", 120, false},
        {"country", 2, false},     {"credit_limit", -1, false}, {"vip", -1, false},
        {"created_at", -1, false}, {"notes", -1, false}};
    ASSERT_EQ(columns.size(), std::size(customers));
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].ColumnName, customers[i].name);
        if (customers[i].size >= 0) {
            EXPECT_EQ(columns[i].ColumnSize, customers[i].size) << i;
        }
        EXPECT_EQ(columns[i].IsIdentity, customers[i].identity ? 1 : 0) << customers[i].name;
        EXPECT_FALSE(columns[i].DataType.empty());
    }
    // Column 1 is "name", declared VARCHAR(50); only PostgreSQL reports its type under the long
    // standard name.
    EXPECT_EQ(columns[1].DataType,
              GetParam() == BackendKind::PostgreSQL ? "character varying" : "varchar");

    // a generated identity (PostgreSQL), an auto-increment (MariaDB), the rowid (SQLite)
    dm.GetTableColumns(backend->databaseName(), "Order Details", columns);
    // Six columns, the first being the only identity column on all three servers.
    ASSERT_EQ(columns.size(), 6u);
    EXPECT_EQ(columns[0].IsIdentity, 1);
    EXPECT_EQ(columns[3].ColumnName, "quantity");
    EXPECT_EQ(std::count_if(columns.begin(), columns.end(), [](auto& c) { return c.IsIdentity; }),
              1);

    // views have no identity column
    dm.GetTableColumns(backend->databaseName(), "Customer Orders", columns);
    // Four columns, none of them identity, although the view is built over tables that have one.
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_TRUE(std::none_of(columns.begin(), columns.end(), [](auto& c) { return c.IsIdentity; }));
}

TEST_P(DataModule, AwkwardNamesListAndChangeNothing) {
    // The names hold a single quote, brackets, non-ASCII letters, a backslash before a quote with
    // SQL after it, and a double quote. Each one is created through quoteIdentifier. Its listing
    // must find exactly that table and its two columns, the second one sized 7.
    const std::string awkward[] = {"it's", "a [b]", "Ünïcode näme", "x\\' OR 1=1 --", "d\"q"};
    for (const std::string& name : awkward)
        backend->exec("CREATE TABLE " + backend->quoteIdentifier(name) + " (" +
                      backend->quoteIdentifier("col " + name) + " INTEGER, plain VARCHAR(7))");
    ConnectedDataModule connected(*backend);
    Tdm1& dm = connected.dm;
    ArrayOfTablesViews items;
    dm.GetTablesAndViews(backend->databaseName(), items);
    std::vector<std::string> tables = names(items, 'T');
    for (const std::string& name : awkward) {
        EXPECT_NE(std::find(tables.begin(), tables.end(), name), tables.end()) << name;
        ArrayOfTableColumns columns;
        dm.GetTableColumns(backend->databaseName(), name, columns);
        EXPECT_EQ(dm.LastError, "") << name;
        ASSERT_EQ(columns.size(), 2u) << name;
        EXPECT_EQ(columns[0].ColumnName, "col " + name);
        EXPECT_EQ(columns[1].ColumnSize, 7);
    }
    // a quote in the database name cannot open the statement either
    dm.GetTablesAndViews("no' OR '1'='1", items);
    EXPECT_TRUE(items.empty());
}

// The connect lists several databases at a time: the same tables and views in the same order,
// and the same last error, as listing one database after the other; a cancel lists nothing more.
TEST_P(DataModule, EachDatabaseListedAsOneAfterTheOther) {
    // On servers other than SQLite, five extra databases are made, the i-th with i+1 tables (t0 to
    // ti). The list then holds the main database, those five, the main database again as a
    // duplicate, and a database that does not exist.
    std::vector<std::unique_ptr<Backend>> others;
    DatabasesArray databases = {backend->databaseName()};
    for (int i = 0; GetParam() != BackendKind::SQLite && i < 5; ++i) {
        others.push_back(Backend::create(GetParam()));
        for (int t = 0; t <= i; ++t)
            others.back()->exec("CREATE TABLE t" + std::to_string(t) + " (id INTEGER)");
        databases.push_back(others.back()->databaseName());
    }
    databases.push_back(backend->databaseName());
    databases.push_back("no_such_database");  // its failure is the last error
    ConnectedDataModule connected(*backend);
    Tdm1& dm = connected.dm;
    // The expected results come from separate, one-after-the-other calls. After the loop,
    // LastError holds the failure from the last call, the missing database.
    std::vector<ArrayOfTablesViews> expected(databases.size());
    for (size_t i = 0; i < databases.size(); ++i)
        dm.GetTablesAndViews(databases[i], expected[i]);
    const std::string expectedError = dm.LastError;
    ASSERT_NE(expectedError, "");

    // Cleared so that the error compared below can only have been set by GetTablesAndViewsOfEach
    // itself.
    dm.LastError.clear();
    std::vector<ArrayOfTablesViews> items;
    std::atomic<bool> cancelled{false};
    dm.GetTablesAndViewsOfEach(databases, items, cancelled);
    // There is one result per requested database, in request order, with the duplicate kept at its
    // own index.
    ASSERT_EQ(items.size(), databases.size());
    for (size_t i = 0; i < databases.size(); ++i) {
        EXPECT_EQ(names(items[i], 'T'), names(expected[i], 'T')) << databases[i];
        EXPECT_EQ(names(items[i], 'V'), names(expected[i], 'V')) << databases[i];
    }
    EXPECT_EQ(dm.LastError, expectedError);

    // items still holds the earlier results. An empty result shows that a cancelled call clears
    // its output and lists no database.
    cancelled = true;
    dm.GetTablesAndViewsOfEach(databases, items, cancelled);
    EXPECT_TRUE(items.empty());
}

TEST_P(DataModule, ADatabaseWithoutViews) {
    // A fresh backend without the sample script, holding a single table and no views.
    std::unique_ptr<Backend> plain;
    QUILLET_REQUIRE_BACKEND(plain, GetParam());
    plain->exec("CREATE TABLE only_table (id INTEGER)");
    ConnectedDataModule connected(*plain);
    ArrayOfTablesViews items;
    connected.dm.GetTablesAndViews(plain->databaseName(), items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Kind, 'T');
    EXPECT_EQ(connected.dm.LastError, "");
}

TEST_P(DataModule, FailedQueriesLeaveTheirText) {
    ScriptFolder scripts;
    // Only the table script is broken. Its error must show in LastError, while the view script
    // still lists the sample's three views.
    scripts.write(serverFolder(GetParam()), "Tables.sql",
                  "SELECT missing AS TABLE_NAME FROM no_such_table");
    ConnectedDataModule connected(*backend, scripts.path());
    ArrayOfTablesViews items;
    connected.dm.GetTablesAndViews(backend->databaseName(), items);
    EXPECT_EQ(names(items, 'T'), std::vector<std::string>{});
    EXPECT_EQ(names(items, 'V').size(), 3u);  // the view query still lists
    EXPECT_NE(connected.dm.LastError.find("no_such_table"), std::string::npos)
        << connected.dm.LastError;

    // a failed view query reports its own text, not the table query's empty one
    ScriptFolder broken;
    broken.write(serverFolder(GetParam()), "Views.sql",
                 "SELECT missing AS TABLE_NAME FROM no_such_view");
    ConnectedDataModule second(*backend, broken.path());
    second.dm.GetTablesAndViews(backend->databaseName(), items);
    EXPECT_EQ(names(items, 'T').size(), 4u);
    EXPECT_NE(second.dm.LastError.find("no_such_view"), std::string::npos) << second.dm.LastError;
}

TEST_P(DataModule, SpecialTypeSizesAreExactCase) {
    ScriptFolder scripts;
    // The replaced column script reports every column with size 5 and with the stored text as its
    // type. This isolates how the size depends on the type name alone.
    scripts.write(serverFolder(GetParam()), "Columns.sql",
                  "SELECT name AS COLUMN_NAME, code AS DATA_TYPE, 5 AS CHARACTER_MAXIMUM_LENGTH "
                  "FROM types ORDER BY name");
    backend->exec("CREATE TABLE types (name VARCHAR(10), code VARCHAR(30))");
    // Rows a to e come back in name order. Only lowercase 'uniqueidentifier' becomes 64 and only
    // lowercase 'timestamp' becomes 8. The other casings and 'int' keep the reported 5.
    backend->exec(
        "INSERT INTO types VALUES ('a', 'uniqueidentifier'), ('b', 'timestamp'), "
        "('c', 'UniqueIdentifier'), ('d', 'TIMESTAMP'), ('e', 'int')");
    ConnectedDataModule connected(*backend, scripts.path());
    ArrayOfTableColumns columns;
    connected.dm.GetTableColumns(backend->databaseName(), "types", columns);
    ASSERT_EQ(columns.size(), 5u);
    const int sizes[] = {64, 8, 5, 5, 5};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(columns[i].ColumnSize, sizes[i]) << columns[i].DataType;
}

TEST_P(DataModule, ExecuteSqlReportsOnlyThroughTheText) {
    ConnectedDataModule connected(*backend);
    ArrayOfTablesViews items;
    connected.dm.GetTablesAndViews(backend->databaseName(), items);  // selects the database
    // The preset "stale" proves that a successful statement clears the error text rather than
    // leaving it unchanged. A failure is reported only through this text, with the server's
    // message naming the missing table.
    std::string error = "stale";
    connected.dm.ExecuteSQL("UPDATE customers SET vip = NULL WHERE id = 3", error);
    EXPECT_EQ(error, "");
    connected.dm.ExecuteSQL("UPDATE no_such_table SET x = 1", error);
    EXPECT_NE(error.find("no_such_table"), std::string::npos) << error;
}

TEST_P(DataModule, StrictListingsNeverGiveAPartialModel) {
    // Each case breaks one of the four scripts the generator reads. The generator's constructor
    // must throw EListingError carrying the server's text, instead of being built from whatever
    // listed.
    struct Case {
        const char* script;
        const char* text;
        const char* failing;  // in the server's error text
    } cases[] = {
        {"Tables.sql", "SELECT missing AS TABLE_NAME FROM no_such_table", "no_such_table"},
        {"Views.sql", "SELECT missing AS TABLE_NAME FROM no_such_view", "no_such_view"},
        {"Columns.sql", "SELECT missing AS COLUMN_NAME FROM no_such_column_table",
         "no_such_column_table"},
        {"Identity.sql", "SELECT missing AS COLUMN_NAME FROM no_such_identity_table",
         "no_such_identity_table"},
    };
    for (const Case& c : cases) {
        ScriptFolder scripts;
        scripts.write(serverFolder(GetParam()), c.script, c.text);
        ConnectedDataModule connected(*backend, scripts.path());
        // Makes the data module's listings throw until strict goes out of scope at the end of each
        // iteration. The last test checks that strictness ends with the guard.
        StrictListings strict(connected.dm);
        const std::string text = listingError(
            [&] { TWebServiceCodeGen generator(backend->databaseName(), connected.dm); });
        EXPECT_NE(text.find(c.failing), std::string::npos) << c.script << ": " << text;
    }
}

// Runs every DataModule test once per available backend, named after the backend.
INSTANTIATE_TEST_SUITE_P(Backends, DataModule, ::testing::ValuesIn(allBackends()),
                         [](const auto& paramInfo) { return backendName(paramInfo.param); });

TEST(DataModuleLogin, ConnectionTextsHandedToTheLibrary) {
    quillet::setProgramFolder(installFolder());
    Tdm1 dm;
    std::string address;
    // The address source is read when the module connects to a database. It starts empty and is
    // set per case below, after SetConnection.
    dm.setAddressSource([&] { return address; });
    kt4_connection_t record{};
    struct Case {
        uint8_t server;
        std::string address;
        const char* database;
        const char* expected;
    } cases[] = {
        // closed ports: every connect fails at once
        {ServerTypes::MySQL, "127.0.0.1:1", "shop", "127.0.0.1:1@shop"},
        {ServerTypes::MySQL, "", "shop", "@shop"},
        // an ODBC source: its name, with no at sign; Oracle's database is a schema of the scripts
        {ServerTypes::Oracle, "127.0.0.1:1", "shop", "127.0.0.1:1"},
        {ServerTypes::MSSQL, "127.0.0.1:2", "a b", "127.0.0.1:2@a b"},
    };
    for (const Case& c : cases) {
        // The login text is the address followed by "@", or empty. The next check shows what
        // reaches the library: empty stays empty, and Oracle keeps only the address without the at
        // sign.
        dm.SetConnection("user", "secret", c.address.empty() ? "" : c.address + "@", c.server);
        kt4_get_connection_param(&record);
        EXPECT_EQ(record.connect_string, c.address.empty()                 ? std::string()
                                         : c.server == ServerTypes::Oracle ? c.address
                                                                           : c.address + "@");
        address = c.address;
        ArrayOfTableColumns columns;
        dm.GetTableColumns(c.database, "t", columns);  // fails to connect: empty, with a text
        kt4_get_connection_param(&record);
        EXPECT_STREQ(record.connect_string, c.expected);
        EXPECT_STREQ(record.user_name, "user");
        EXPECT_EQ(record.server_type, c.server);
        EXPECT_EQ(record.spare, 10);
        EXPECT_TRUE(columns.empty());
        EXPECT_FALSE(dm.LastError.empty());
    }
}

TEST(DataModuleLogin, OverlongValuesAreRefusedNotCut) {
    quillet::setProgramFolder(installFolder());
    Tdm1 dm;
    dm.SetConnection("user", "pw", "host@", ServerTypes::MySQL);
    // The limits are 63 characters for the user and password and 255 for the address. One more
    // character throws rather than truncating the value.
    EXPECT_THROW(dm.SetConnection(std::string(64, 'u'), "pw", "host@", ServerTypes::MySQL),
                 EConnectionSettingsError);
    EXPECT_THROW(dm.SetConnection("u", std::string(64, 'p'), "host@", ServerTypes::MySQL),
                 EConnectionSettingsError);
    EXPECT_THROW(dm.SetConnection("u", "p", std::string(256, 'h'), ServerTypes::MySQL),
                 EConnectionSettingsError);
    // A refused call leaves the settings of the last accepted call in place.
    EXPECT_EQ(dm.UserName, "user");  // nothing changed
    EXPECT_NO_THROW(dm.SetConnection(std::string(63, 'u'), std::string(63, 'p'),
                                     std::string(255, 'h'), ServerTypes::MySQL));
}

TEST(DataModuleLogin, ScriptFoldersAndMissingScripts) {
    TempDir dir;
    // The program folder's own name contains "MetaDATA" in another case. This checks how the
    // fix-scripts folder is derived from it.
    fs::path program = dir / "opt" / "MetaDATA tools";
    fs::create_directories(program / "Metadata" / "MSSQL");
    quillet::setProgramFolder(program.string());
    Tdm1 dm;
    // a missing script raises; the library was already told and the folder set
    EXPECT_THROW(dm.SetConnection("u", "p", "host@", ServerTypes::MSSQL), EFOpenError);
    EXPECT_EQ(dm.MetadataFolder, program.string() + "/Metadata/MSSQL/");
    std::string fix;
    dm.GetFixScriptsFolder(fix);
    // The expected path shows "MetaDATA" in the program folder's name replaced by "FixScripts"
    // regardless of case, with "/FixScripts/MSSQL/" added.
    EXPECT_EQ(fix, (dir / "opt" / "FixScripts tools").string() + "/FixScripts/MSSQL/");

    // Each script is written with "\n" line ends. It is read back line by line and rejoined with
    // "\r\n", including after the last line.
    for (const char* file : {"Databases.sql", "Tables.sql", "Views.sql", "PK.sql", "Columns.sql"})
        std::ofstream(program / "Metadata" / "MSSQL" / file) << file << "\nline two";
    dm.SetConnection("u", "p", "host@", ServerTypes::MSSQL);
    EXPECT_EQ(dm.ViewsSQL, "Views.sql\r\nline two\r\n");
    EXPECT_EQ(dm.PKSQL, "PK.sql\r\nline two\r\n");

    // An unknown server type clears the script folder but keeps the script texts already loaded.
    dm.SetConnection("u", "p", "host@", 42);  // a server without scripts keeps the old texts
    EXPECT_EQ(dm.MetadataFolder, "");
    EXPECT_EQ(dm.ViewsSQL, "Views.sql\r\nline two\r\n");
    // Restores the shared program folder so that later tests read the installed scripts.
    quillet::setProgramFolder(installFolder());
}

// A database whose owner turned standard_conforming_strings off and whose name ends a quoted
// literal early with a backslash: listing it runs nothing of the name.
TEST(HostileDatabaseName, BackslashQuoteWithStandardStringsOffRunsNothing) {
    std::unique_ptr<Backend> backend;
    // With standard_conforming_strings off, a backslash escapes the next quote inside a literal.
    // Pasted into a script, this name would close the literal early and run public.evil(), which
    // inserts into harmed.
    QUILLET_REQUIRE_NAMED_BACKEND(backend, BackendKind::PostgreSQL, "m\\' OR public.evil() --");
    backend->exec(
        "CREATE TABLE harmed (n INTEGER); CREATE TABLE shown (n INTEGER, t VARCHAR(5));"
        "CREATE FUNCTION public.evil() RETURNS boolean LANGUAGE sql"
        " AS $$ INSERT INTO harmed VALUES (1); SELECT false $$;"
        "ALTER DATABASE " +
        backend->quoteIdentifier(backend->databaseName()) +
        " SET standard_conforming_strings = off");
    ConnectedDataModule connected(*backend);
    Tdm1& dm = connected.dm;
    ArrayOfTablesViews items;
    dm.GetTablesAndViews(backend->databaseName(), items);
    EXPECT_EQ(names(items, 'T'), (std::vector<std::string>{"harmed", "shown"})) << dm.LastError;
    ArrayOfTableColumns columns;
    dm.GetTableColumns(backend->databaseName(), "shown", columns);
    EXPECT_EQ(columns.size(), 2u) << dm.LastError;
    // Both listings succeed, and harmed staying empty shows evil() never ran.
    EXPECT_EQ(backend->queryValue("SELECT count(*) FROM harmed"), "0");
}

// A database whose name holds the table placeholder: its tables still show their columns.
TEST(PlaceholderInAName, ADatabaseNamedLikeThePlaceholderListsColumns) {
    std::unique_ptr<Backend> backend;
    // The database name is itself the table placeholder. Columns of table t must still be listed,
    // so filling in the database name must not create a second placeholder for the table name.
    QUILLET_REQUIRE_NAMED_BACKEND(backend, BackendKind::PostgreSQL, "{{__TABLE_NAME__}}");
    backend->exec("CREATE TABLE t (a INTEGER, b VARCHAR(3))");
    ConnectedDataModule connected(*backend);
    ArrayOfTableColumns columns;
    connected.dm.GetTableColumns(backend->databaseName(), "t", columns);
    EXPECT_EQ(columns.size(), 2u) << connected.dm.LastError;
}

TEST(StrictListings, ADeadServerFailsEveryListingWithTheLibrarysText) {
    quillet::setProgramFolder(installFolder());
    Tdm1 dm;
    const std::string address = "127.0.0.1:1";  // a closed port: every connect fails at once
    dm.setAddressSource([&] { return address; });
    dm.SetConnection("user", "secret", address + "@", ServerTypes::PostgreSQL);

    // Pre-filled with one element, so that empty() below shows a failed lenient listing clears its
    // output.
    ArrayOfTablesViews items(1);
    dm.GetTablesAndViews("shop", items);  // lenient: an empty list and the text
    EXPECT_TRUE(items.empty());
    ASSERT_FALSE(dm.LastError.empty());

    {
        StrictListings strict(dm);
        const std::function<void()> listings[] = {
            [&] {
                DatabasesArray databases;
                dm.GetDatabases(databases);
            },
            [&] { dm.GetTablesAndViews("shop", items); },
            [&] {
                ArrayOfTableColumns columns;
                dm.GetTableColumns("shop", "customers", columns);
            },
            [&] { TWebServiceCodeGen generator("shop", dm); },
        };
        // Each listing starts with a cleared LastError. Each must throw, with a text that names
        // the dead address, and must leave that same text in LastError.
        for (const auto& listing : listings) {
            dm.LastError.clear();
            const std::string text = listingError(listing);
            EXPECT_NE(text.find("127.0.0.1"), std::string::npos) << text;
            EXPECT_EQ(dm.LastError, text);
        }
    }
    // After the guard's scope, the module is lenient again, and the failed listing returns without
    // throwing.
    EXPECT_FALSE(dm.strictListings());
    EXPECT_NO_THROW(dm.GetTablesAndViews("shop", items));
}

}  // namespace
}  // namespace quillet::test
