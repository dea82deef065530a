// ODBC sources through the data module: a data source name (from a private odbc.ini) and a
// connection string, on the PostgreSQL and MariaDB ODBC drivers, for every server type that
// goes through ODBC; the database is selected the way the driver takes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "ConnectionText.h"
#include "DataModuleTestSupport.h"
#include "DriverTestSupport.h"
#include "MDTables.h"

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

// One private odbc.ini with a data source per server, made once: the driver manager keeps what
// it read of the file for a while, so every test of the process sees the same file.
const std::string& privateOdbcIni() {
    static TempDir dir;
    static const std::string path = [] {
        const std::string file = (dir / "odbc.ini").string();
        std::ofstream(file)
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

}  // namespace
}  // namespace quillet::test
