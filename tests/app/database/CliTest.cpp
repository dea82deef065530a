// quillet-cli end to end: the sample database listed from the command line.
#include <gtest/gtest.h>

#include <fstream>

#include "DataModuleTestSupport.h"
#include "ProgramRunner.h"

namespace quillet::test {
namespace {

// The program and the sample database are both taken from the install folder, so the test runs the
// program as it is installed.
std::string cli() {
    return installFolder() + "/quillet-cli";
}
std::string sample() {
    return installFolder() + "/shop.db";
}

TEST(Cli, ListsTheBundledSampleDatabase) {
    // Given only an address, the listing works on the SQLite sample and shows its one schema,
    // main.
    ProgramResult databases = runProgram(cli(), {"--address", sample(), "databases"});
    EXPECT_EQ(databases.exitCode, 0) << databases.err;
    EXPECT_EQ(databases.out, "main\n");

    ProgramResult tables =
        runProgram(cli(), {"--server", "sqlite", "--address", sample(), "tables", "main"});
    EXPECT_EQ(tables.exitCode, 0) << tables.err;
    // In this listing tables come first, marked T, then views, marked V. Each group is in byte
    // order, so "Order Details" sorts before the lower-case names.
    EXPECT_EQ(tables.out,
              "T\tOrder Details\nT\tcustomers\nT\torders\nT\tproducts\n"
              "V\tCustomer Orders\nV\tOrder_Details_alias\nV\tproduct_list\n");

    // The server type may also be given as a number; 11 lists the same SQLite file.
    ProgramResult columns = runProgram(
        cli(), {"--server", "11", "--address", sample(), "columns", "main", "customers"});
    EXPECT_EQ(columns.exitCode, 0) << columns.err;
    // name, type, size, identity, place in the primary key
    EXPECT_EQ(columns.out,
              "id\tinteger\t0\t1\t1\nname\tvarchar\t50\t0\t0\nemail\tvarchar\t120\t0\t0\n"
              "country\tchar\t2\t0\t0\ncredit_limit\tdecimal\t10\t0\t0\nvip\tboolean\t0\t0\t0\n"
              "created_at\ttimestamp\t8\t0\t0\nnotes\ttext\t0\t0\t0\n");

    // the options may also follow the command's words, or stand between them
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"tables", "main", "--server", "sqlite", "--address", sample()},
          std::vector<std::string>{"tables", "--address", sample(), "main"}}) {
        // Each reordering must give output identical byte for byte to the first tables run.
        ProgramResult after = runProgram(cli(), arguments);
        EXPECT_EQ(after.exitCode, 0) << after.err;
        EXPECT_EQ(after.out, tables.out);
    }
}

// The generic ODBC type lists through the driver's catalogue functions: SQLite's driver, by a
// connection string and by a data source of a private odbc.ini.
TEST(Cli, ListsAnOdbcSourceThroughTheCatalogueFunctions) {
    // The private odbc.ini defines a data source named "shop". ODBCINI, passed only in the child's
    // environment, points the driver manager at this file.
    TempDir dir;
    const std::string odbcIni = (dir / "odbc.ini").string();
    std::ofstream(odbcIni) << "[shop]\nDriver=SQLite3\nDatabase=" << sample() << "\n";
    const std::vector<std::string> environment = {"ODBCINI=" + odbcIni};
    // One address is a full connection string and the other a data source name; both must give the
    // same listings.
    for (const std::string& address :
         {"DRIVER={SQLite3};DATABASE=" + sample(), std::string("shop")}) {
        SCOPED_TRACE(address);
        const std::vector<std::string> source = {"--server", "odbc", "--address", address};
        auto run = [&](std::vector<std::string> command) {
            // Each run puts the connection options before the command words.
            command.insert(command.begin(), source.begin(), source.end());
            return runProgram(cli(), command, environment);
        };
        ProgramResult databases = run({"databases"});
        EXPECT_EQ(databases.exitCode, 0) << databases.err;
        EXPECT_EQ(databases.out, "main\n");
        ProgramResult tables = run({"tables", "main"});
        EXPECT_EQ(tables.exitCode, 0) << tables.err;
        // Through ODBC the tables come in the driver's order, not sorted as in the native listing.
        EXPECT_EQ(tables.out,
                  "T\tcustomers\nT\tproducts\nT\torders\nT\tOrder Details\n"
                  "V\tOrder_Details_alias\nV\tCustomer Orders\nV\tproduct_list\n");
        ProgramResult columns = run({"columns", "main", "customers"});
        EXPECT_EQ(columns.exitCode, 0) << columns.err;
        // the driver's type names; it reports no column as numbered by the database
        EXPECT_EQ(columns.out,
                  "id\tINTEGER\t0\t0\t1\nname\tVARCHAR\t50\t0\t0\nemail\tVARCHAR\t120\t0\t0\n"
                  "country\tCHAR\t2\t0\t0\ncredit_limit\tDECIMAL\t2\t0\t0\n"
                  "vip\tBOOLEAN\t0\t0\t0\ncreated_at\tTIMESTAMP\t0\t0\t0\nnotes\tTEXT\t0\t0\t0\n");
    }
    ProgramResult missing = runProgram(
        cli(), {"--server", "odbc", "--address", "no_such_source", "databases"}, environment);
    // An unknown data source fails, and the error text names the ODBC call that failed.
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_NE(missing.err.find("SQLConnect"), std::string::npos) << missing.err;
}

TEST(Cli, UsageAndFailures) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* errorPart;
    } cases[] = {
        {{}, 2, "usage:"},
        {{"--server", "nosql", "databases"}, 2, "unknown server type"},
        {{"--password", "x", "databases"}, 2, "QUILLET_PASSWORD"},
        {{"frobnicate"}, 2, "unknown command"},
        {{"--address", sample(), "tables"}, 2, "wrong arguments"},
        {{"--address", "/no/such/file.db", "databases"}, 1, "unable to open"},
        {{"--address", sample(), "columns", "main", "no_such_table"}, 1, "no_such_table"},
        {{"columns", "main", "no_such_table", "--address", sample()}, 1, "no_such_table"},
        {{"--address", sample(), "columns", "no_such_database", "customers"},
         1,
         "no_such_database"},
        {{"tables", "main", "--address"}, 2, "--address needs a value"},
        {{"tables", "main", "--frobnicate"}, 2, "unknown option: --frobnicate"},
    };
    for (const Case& c : cases) {
        ProgramResult result = runProgram(cli(), c.arguments);
        // Exit code 2 marks wrong usage, such as a bad option, server type or command. Exit code 1
        // marks a failure when opening or listing the database.
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.errorPart), std::string::npos) << result.err;
    }
    ProgramResult help = runProgram(cli(), {"--help"});
    // --help prints to standard output, exits with 0 and names the password variable.
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("QUILLET_PASSWORD"), std::string::npos);
}

TEST(Cli, FillCommandsPrintTheFilledBytesAndNameWhatIsMissing) {
    TempDir scratch;
    std::string moduleTemplate = (scratch / "module.h").string();
    std::string projectTemplate = (scratch / "project.txt").string();
    std::ofstream(moduleTemplate) << "// {{__TABLE_NAME__}} by {{__server_uid__}}\n"
                                     "{{__COL_COUNT__}}\n";
    std::ofstream(projectTemplate) << "{{__PROJECT_NAME__}}:{{__WS_PORT__}}";
    std::string odd = (scratch / "odd.db").string();
    // The sqlite3 shell builds a table whose declared type "frobtype" the type map does not list.
    runProgram("/usr/bin/sqlite3", {odd, "CREATE TABLE parcels (id INTEGER, shape frobtype)"});
    std::ofstream((scratch / "table.h").string()) << "{{__COL_NAME_TYPE_STRUCT__}}";

    // SQLite gives a declared type that the type map does not list its affinity (numeric here)
    ProgramResult odd_type = runProgram(
        cli(), {"--address", odd, "fill", "main", "parcels", (scratch / "table.h").string()});
    ProgramResult module = runProgram(cli(), {"--address", sample(), "--user", "bob", "fill",
                                              "main", "customers", moduleTemplate});
    EXPECT_EQ(module.exitCode, 0) << module.err;
    // The lower-case {{__server_uid__}} is filled with the --user value, so placeholders match in
    // any case. Each filled line ends in "\r\n".
    EXPECT_EQ(module.out, "// customers by bob\r\n7\r\n");
    EXPECT_EQ(odd_type.exitCode, 0) << odd_type.err;
    // The unknown declared type still gives a filled line rather than a failure.
    EXPECT_EQ(odd_type.out, "\r\n{PARCELS_ID,-5,0,0},\r\n{PARCELS_SHAPE,3,0,0},\r\n\r\n");

    ProgramResult project =
        runProgram(cli(), {"--address", sample(), "fill-project", "main", projectTemplate,
                           "--project", "Shop", "--port", "8080"});
    EXPECT_EQ(project.exitCode, 0) << project.err;
    EXPECT_EQ(project.out, "Shop:8080\r\n");

    // settings and connection options before the command's words, or between them
    ProgramResult settingsFirst =
        runProgram(cli(), {"--project", "Shop", "--port=8080", "fill-project", "main", "--address",
                           sample(), projectTemplate});
    // The "--port=8080" form works the same as a separate value word.
    EXPECT_EQ(settingsFirst.exitCode, 0) << settingsFirst.err;
    EXPECT_EQ(settingsFirst.out, "Shop:8080\r\n");
    ProgramResult delphiFirst =
        runProgram(cli(), {"--delphi", "--user", "bob", "fill", "main", "customers", moduleTemplate,
                           "--address", sample()});
    EXPECT_EQ(delphiFirst.exitCode, 0) << delphiFirst.err;
    // With --delphi placed first and the address placed last, this template fills to the same
    // bytes as the plain run.
    EXPECT_EQ(delphiFirst.out, module.out);

    struct Case {
        std::vector<std::string> arguments;
        std::string errorPart;
    } failures[] = {
        {{"--address", sample(), "fill", "main", "customers", "/no/such/template.h"},
         "/no/such/template.h"},
        {{"--address", sample(), "fill", "main", "no_such_table", moduleTemplate}, "no_such_table"},
        // a listing the server fails ends the fill with the server's text
        {{"--address", sample(), "fill", "no_such_database", "customers", moduleTemplate},
         "no such schema: no_such_database"},
        {{"--address", sample(), "fill-project", "no_such_database", projectTemplate},
         "no such schema: no_such_database"},
    };
    for (const Case& c : failures) {
        ProgramResult result = runProgram(cli(), c.arguments);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        // Nothing goes to standard output on a failure, so no partly filled text is printed.
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.errorPart), std::string::npos) << result.err;
    }
}

// A column name longer than the catalogue record holds would be cut into another name (two such
// columns into one): the listing and the generation fail and name it.
TEST(Cli, ANameTheCatalogueCannotHoldIsRefusedByName) {
    TempDir scratch;
    const std::string database = (scratch / "wide.db").string();
    // 150 'c' plus "_a" makes the 152 bytes that the error reports.
    const std::string wide(150, 'c');
    runProgram("/usr/bin/sqlite3", {database, "CREATE TABLE wide (id INTEGER PRIMARY KEY, " + wide +
                                                  "_a INTEGER, " + wide + "_b INTEGER)"});
    ProgramResult columns = runProgram(cli(), {"--address", database, "columns", "main", "wide"});
    EXPECT_EQ(columns.exitCode, 1);
    EXPECT_EQ(columns.out, "");
    EXPECT_NE(columns.err.find(wide + "_a\" is 152 bytes long"), std::string::npos) << columns.err;
    const std::string output = (scratch / "out").string();
    ProgramResult generate = runProgram(cli(), {"--address", database, "generate", "main",
                                                "--project", "Wide", "--output-folder", output});
    EXPECT_EQ(generate.exitCode, 1);
    EXPECT_NE((generate.out + generate.err).find(wide + "_a"), std::string::npos)
        << generate.out << generate.err;
    // The failed generation leaves no project folder behind.
    EXPECT_FALSE(std::filesystem::exists(output + "/Wide"));
}

TEST(Cli, PasswordFromTheEnvironment) {
    std::unique_ptr<Backend> backend;
    QUILLET_REQUIRE_BACKEND(backend, BackendKind::PostgreSQL);
    backend->exec("CREATE TABLE t (id INTEGER GENERATED ALWAYS AS IDENTITY, x VARCHAR(3))");
    std::vector<std::string> arguments = {
        "--server", "postgres",      "--address", backend->address(),
        "--user",   backend->user(), "columns",   backend->databaseName(),
        "t"};
    // The password reaches the program only through QUILLET_PASSWORD in its environment; a
    // --password option is refused as usage.
    ProgramResult good = runProgram(cli(), arguments, {"QUILLET_PASSWORD=" + backend->password()});
    EXPECT_EQ(good.exitCode, 0) << good.err;
    // GENERATED ALWAYS AS IDENTITY shows as identity 1, and the table has no primary key, so every
    // key place is 0.
    EXPECT_EQ(good.out, "id\tinteger\t0\t1\t0\nx\tcharacter varying\t3\t0\t0\n");

    ProgramResult bad = runProgram(cli(), arguments, {"QUILLET_PASSWORD=wrong"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("password authentication failed"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace quillet::test
