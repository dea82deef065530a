// ODBC sources through the data module: a data source name (from a private odbc.ini) and a
// connection string, on the PostgreSQL and MariaDB ODBC drivers, for every server type that
// goes through ODBC; the database is selected the way the driver takes it. The generic ODBC
// type lists through the drivers' catalogue functions (SQLite's driver too) what the servers'
// own scripts list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "AppErrors.h"
#include "ConnectionText.h"
#include "DataModuleTestSupport.h"
#include "DriverTestSupport.h"
#include "MDTables.h"
#include "MetadataSource.h"
#include "SqlTypeMap.h"

namespace quillet::test {
namespace {

using quillet::database::connectionText;

TEST(ConnectionText, FormsPerServerType) {
    struct Case {
        uint8_t server;
        std::string address, database, expected;
    } cases[] = {
        {ServerTypes::MySQL, "127.0.0.1:3306", "shop", "127.0.0.1:3306@shop"},
        {ServerTypes::MSSQL, "db1:1433", "shop", "db1:1433@shop"},
        {ServerTypes::MSSQL, "DRIVER={FreeTDS};SERVER=x;DATABASE=master", "shop",
         "DRIVER={FreeTDS};SERVER=x;DATABASE=shop;"},
        {ServerTypes::ODBC, "appdsn", "shop", "DSN=appdsn;DATABASE=shop;"},
        {ServerTypes::ODBC, "appdsn", "", "appdsn"},
        {ServerTypes::ODBC, "DSN=a;database = old;UID=u;", "n;e=w}",
         "DSN=a;UID=u;DATABASE={n;e=w}}};"},
        {ServerTypes::ODBC, "DRIVER={x};PWD={p;database=q};", "s",
         "DRIVER={x};PWD={p;database=q};DATABASE=s;"},
        {ServerTypes::Sybase, "DSN=syb;", "pubs2", "DSN=syb;DATABASE=pubs2;"},
        {ServerTypes::Oracle, "orcl", "SCOTT", "orcl"},
        {ServerTypes::DB2, "DRIVER={Db2};DATABASE=sample;", "APP", "DRIVER={Db2};DATABASE=sample;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(connectionText(c.server, c.address, c.database), c.expected) << c.address;
}

// The database a session of the library's default connection is in.
std::string currentDatabase(BackendKind kind, std::string* error) {
    TMDTables probe;
    probe.Fetch(kind == BackendKind::PostgreSQL ? "SELECT current_database() AS TABLE_NAME"
                                                : "SELECT DATABASE() AS TABLE_NAME",
                1, 1);
    *error = probe.ErrorText();
    return probe.RecordCount() == 1 ? probe.GetRecord(0)->table_name : "<none>";
}

TempDir& odbcIniFolder() {
    static TempDir dir;
    return dir;
}

// The file the SQLite data source of the private odbc.ini opens.
std::string sqliteSourceFile() {
    return (odbcIniFolder() / "lite.db").string();
}

// One private odbc.ini with a data source per server, made once: the driver manager keeps what
// it read of the file for a while, so every test of the process sees the same file.
const std::string& privateOdbcIni() {
    static const std::string path = [] {
        const std::string file = (odbcIniFolder() / "odbc.ini").string();
        std::ofstream(file)
            << "[quillet_lite]\nDriver=SQLite3\nDatabase=" << sqliteSourceFile() << "\n\n"
            << "[quillet_pg]\nDriver=PostgreSQL Unicode\nServername=" << env("QUILLET_PG_HOST")
            << "\nPort=" << env("QUILLET_PG_PORT")
            << "\nDatabase=postgres\n\n[quillet_my]\nDriver=MariaDB Unicode\nSERVER="
            << env("QUILLET_MY_HOST") << "\nPORT=" << env("QUILLET_MY_PORT")
            << "\nDATABASE=mysql\n";
        return file;
    }();
    return path;
}

class OdbcSources : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override {
        QUILLET_REQUIRE_BACKEND(backend, GetParam());
        const bool postgres = GetParam() == BackendKind::PostgreSQL;
        // the source's own database is another one than the scratch database
        dataSource = postgres ? "quillet_pg" : "quillet_my";
        driverPart = postgres ? "DRIVER={PostgreSQL Unicode};SERVER=" + env("QUILLET_PG_HOST") +
                                    ";PORT=" + env("QUILLET_PG_PORT") + ";DATABASE=postgres"
                              : "DRIVER={MariaDB Unicode};SERVER=" + env("QUILLET_MY_HOST") +
                                    ";PORT=" + env("QUILLET_MY_PORT") + ";DATABASE=mysql";
        defaultDatabase = postgres ? "postgres" : "mysql";
        setenv("ODBCINI", privateOdbcIni().c_str(), 1);
    }

    std::unique_ptr<Backend> backend;
    std::string dataSource, driverPart, defaultDatabase;
};

TEST_P(OdbcSources, DataSourceNamesAndConnectionStringsReachTheDatabase) {
    const std::string addresses[] = {dataSource, driverPart, driverPart + ";"};
    const uint8_t servers[] = {ServerTypes::ODBC, ServerTypes::Oracle, ServerTypes::MSSQL,
                               ServerTypes::DB2, ServerTypes::Sybase};
    for (const std::string& address : addresses) {
        for (uint8_t server : servers) {
            if (server == ServerTypes::MSSQL && address.find('=') == std::string::npos)
                continue;  // SQL Server reads a text without '=' as "host[:port]"
            SCOPED_TRACE(address + " as server type " + std::to_string(server));
            quillet::setProgramFolder(installFolder());
            Tdm1 dm;
            std::string current = address;
            dm.setAddressSource([&] { return current; });
            dm.SetConnection(backend->user(), backend->password(), address + "@", server);
            std::string error;
            EXPECT_EQ(currentDatabase(GetParam(), &error), defaultDatabase) << error;

            ArrayOfTableColumns columns;
            dm.GetTableColumns(backend->databaseName(), "t", columns);  // reconnects
            // Oracle and DB2 select a schema in their scripts, the others the database
            const bool selects = server != ServerTypes::Oracle && server != ServerTypes::DB2;
            EXPECT_EQ(currentDatabase(GetParam(), &error),
                      selects ? backend->databaseName() : defaultDatabase)
                << error;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, OdbcSources,
                         ::testing::Values(BackendKind::PostgreSQL, BackendKind::MariaDB),
                         [](const auto& paramInfo) { return backendName(paramInfo.param); });

// The sample database on each server, listed through the generic ODBC type (the catalogue
// functions) and through the server's own type (its scripts).
class OdbcCatalogueListings : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override {
        QUILLET_REQUIRE_BACKEND(backend, GetParam());
        backend->exec(sampleScript(GetParam()));
        setenv("ODBCINI", privateOdbcIni().c_str(), 1);
        switch (GetParam()) {
            case BackendKind::SQLite:
                std::filesystem::copy_file(backend->address(), sqliteSourceFile(),
                                           std::filesystem::copy_options::overwrite_existing);
                sources = {"quillet_lite", "DRIVER={SQLite3};DATABASE=" + sqliteSourceFile()};
                database = "main";
                break;
            case BackendKind::PostgreSQL:
                sources = {"quillet_pg",
                           "DRIVER={PostgreSQL Unicode};SERVER=" + env("QUILLET_PG_HOST") +
                               ";PORT=" + env("QUILLET_PG_PORT") + ";DATABASE=postgres"};
                database = backend->databaseName();
                break;
            case BackendKind::MariaDB:
                sources = {"quillet_my",
                           "DRIVER={MariaDB Unicode};SERVER=" + env("QUILLET_MY_HOST") +
                               ";PORT=" + env("QUILLET_MY_PORT") + ";DATABASE=mysql"};
                database = backend->databaseName();
                break;
        }
        typeMap = quillet::generator::SqlTypeMap::load(installFolder() + "/Data/GNPK_SQLTypes.txt");
    }

    void connect(Tdm1& dm, std::string& address, const std::string& source) {
        quillet::setProgramFolder(installFolder());
        address = source;
        dm.setAddressSource([&address] { return address; });
        dm.SetConnection(backend->user(), backend->password(), source + "@", ServerTypes::ODBC);
    }

    quillet::generator::TypeKind kindOf(const Field_record& column, bool sqliteTyping) const {
        quillet::generator::SqlTypeMap map = typeMap;
        if (sqliteTyping)
            map.useSQLiteTyping();
        return quillet::generator::kindOfCode(quillet::generator::columnTypeCode(
            map, "t", column, quillet::generator::TypeLookup::Hashed));
    }

    static std::vector<std::pair<char, std::string>> sorted(const ArrayOfTablesViews& items) {
        std::vector<std::pair<char, std::string>> names;
        for (const TableView_record& item : items)
            names.emplace_back(item.Kind, item.Name);
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<Backend> backend;
    std::vector<std::string> sources;  // a data source name and a connection string
    std::string database;
    quillet::generator::SqlTypeMap typeMap;
};

TEST_P(OdbcCatalogueListings, EqualTheScriptsListings) {
    ConnectedDataModule scripts(*backend);
    ArrayOfTablesViews scriptItems;
    scripts.dm.GetTablesAndViews(database, scriptItems);
    ASSERT_TRUE(scripts.dm.LastError.empty()) << scripts.dm.LastError;
    ASSERT_FALSE(scriptItems.empty());

    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        Tdm1 dm;
        std::string address;
        connect(dm, address, source);
        EXPECT_TRUE(dm.listsThroughCatalogue());

        DatabasesArray databases;
        dm.GetDatabases(databases);
        EXPECT_TRUE(dm.LastError.empty()) << dm.LastError;
        // PostgreSQL's driver names the database it is connected to only
        const std::string listed = GetParam() == BackendKind::PostgreSQL ? "postgres" : database;
        EXPECT_NE(std::find(databases.begin(), databases.end(), listed), databases.end());
        if (GetParam() == BackendKind::SQLite) {
            EXPECT_EQ(databases, DatabasesArray{"main"});
        }

        ArrayOfTablesViews items;
        dm.GetTablesAndViews(database, items);
        EXPECT_TRUE(dm.LastError.empty()) << dm.LastError;
        EXPECT_EQ(sorted(items), sorted(scriptItems));

        int identities = 0, keyColumns = 0;
        for (const TableView_record& item : scriptItems) {
            SCOPED_TRACE(item.Name);
            ArrayOfTableColumns expected, columns;
            scripts.dm.GetTableColumns(database, item.Name, expected);
            dm.GetTableColumns(database, item.Name, columns);
            EXPECT_TRUE(dm.LastError.empty()) << dm.LastError;
            ASSERT_EQ(columns.size(), expected.size());
            for (size_t i = 0; i < columns.size(); ++i) {
                SCOPED_TRACE(expected[i].ColumnName + " " + expected[i].DataType + " / " +
                             columns[i].DataType);
                EXPECT_EQ(columns[i].ColumnName, expected[i].ColumnName);
                EXPECT_EQ(columns[i].KeyPosition, expected[i].KeyPosition);
                identities += columns[i].IsIdentity;
                keyColumns += columns[i].KeyPosition > 0 ? 1 : 0;
                const auto kind = kindOf(columns[i], false);
                if (kind != kindOf(expected[i], GetParam() == BackendKind::SQLite))
                    continue;
                if (kind == quillet::generator::TypeKind::String && columns[i].ColumnSize > 0) {
                    EXPECT_EQ(columns[i].ColumnSize, expected[i].ColumnSize);
                }
                // SQLite's driver reports no column as numbered by the database; MariaDB's
                // reports a view's column over such a column as one too, the scripts do not
                if (GetParam() != BackendKind::SQLite && item.Kind == 'T') {
                    EXPECT_EQ(columns[i].IsIdentity, expected[i].IsIdentity);
                }
            }
        }
        EXPECT_GT(keyColumns, 0);
        EXPECT_EQ(identities > 0, GetParam() != BackendKind::SQLite);
    }
}

TEST_P(OdbcCatalogueListings, AFailedCallNamesItselfAndTheDriversText) {
    Tdm1 dm;
    std::string address;
    connect(dm, address, "quillet_no_such_source");
    DatabasesArray databases;
    dm.GetDatabases(databases);
    EXPECT_TRUE(databases.empty());
    EXPECT_NE(dm.LastError.find("SQLConnect"), std::string::npos) << dm.LastError;
    EXPECT_NE(dm.LastError.find("SQLSTATE"), std::string::npos) << dm.LastError;

    // a table the source does not hold has no columns; with strict listings a failure throws
    connect(dm, address, sources[0]);
    ArrayOfTableColumns columns;
    dm.GetTableColumns(database, "no_such_table", columns);
    EXPECT_TRUE(columns.empty());
    address = "quillet_no_such_source";
    StrictListings strict(dm);
    EXPECT_THROW(dm.GetTablesAndViews(database, *std::make_unique<ArrayOfTablesViews>()),
                 EListingError);
}

// A server type with neither scripts nor an ODBC source gets an error, never an empty statement.
TEST(CatalogueListings, ATypeWithoutScriptsNamesTheMissingScript) {
    quillet::setProgramFolder(installFolder());
    Tdm1 dm;
    dm.SetConnection("", "", "somewhere@", 200);
    EXPECT_FALSE(dm.listsThroughCatalogue());
    DatabasesArray databases;
    dm.GetDatabases(databases);
    EXPECT_NE(dm.LastError.find("Databases.sql"), std::string::npos) << dm.LastError;
    ArrayOfTableColumns columns;
    dm.GetTableColumns("db", "t", columns);
    EXPECT_NE(dm.LastError.find("Columns.sql"), std::string::npos) << dm.LastError;
}

// A table name is a search pattern to SQLColumns: its wildcards stand for themselves, and a
// name that closes a quote reaches no statement as SQL.
TEST(CatalogueListings, NamesWithWildcardsAndQuotesAreTakenAsWritten) {
    std::unique_ptr<Backend> backend;
    QUILLET_REQUIRE_BACKEND(backend, BackendKind::SQLite);
    backend->exec(
        "CREATE TABLE a_b (x INTEGER PRIMARY KEY); CREATE TABLE axb (y TEXT, z TEXT);"
        "CREATE TABLE \"q\"\"; DROP TABLE axb; --\" (w VARCHAR(7))");
    quillet::setProgramFolder(installFolder());
    Tdm1 dm;
    const std::string source = "DRIVER={SQLite3};DATABASE=" + backend->address();
    dm.setAddressSource([&] { return source; });
    dm.SetConnection("", "", source + "@", ServerTypes::ODBC);
    struct Case {
        std::string table, columns;
    } cases[] = {{"a_b", "x"}, {"axb", "y z"}, {"q\"; DROP TABLE axb; --", "w"}};
    for (const Case& c : cases) {
        ArrayOfTableColumns columns;
        dm.GetTableColumns("main", c.table, columns);
        EXPECT_TRUE(dm.LastError.empty()) << dm.LastError;
        std::string names;
        for (const Field_record& column : columns)
            names += (names.empty() ? "" : " ") + column.ColumnName;
        EXPECT_EQ(names, c.columns) << c.table;
    }
    EXPECT_EQ(backend->queryValue("SELECT count(*) FROM sqlite_master WHERE name = 'axb'"), "1");
}

INSTANTIATE_TEST_SUITE_P(Servers, OdbcCatalogueListings, ::testing::ValuesIn(allBackends()),
                         [](const auto& info) { return backendName(info.param); });

}  // namespace
}  // namespace quillet::test
