// End to end over the shipped templates: quillet-cli generates the sample database's project on
// SQLite, PostgreSQL and MariaDB with the library compile, Tools/quillet-make builds it, and every
// <Module>Example prints the rows that the server's own client prints; the Delphi units of the
// project compile with Free Pascal.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "../database/DataModuleTestSupport.h"
#include "ShippedInstall.h"

using namespace quillet::test;
namespace fs = std::filesystem;

namespace {

// The sample's entries the run generates ("Order Details" and "Customer Orders" hold blanks).
const std::vector<std::string> kSampleModules = {"customers", "orders", "products",
                                                 "Order_Details_alias", "product_list"};

// Splits on '\n' with getline, so a trailing newline adds no empty last line, empty text gives no
// lines at all, and a '\r' before the newline stays in the line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Keeps empty fields and always returns at least one part: "localhost:5432" on ':' gives
// {"localhost", "5432"}, "a::b" gives {"a", "", "b"}, and an empty line gives {""}.
std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = line.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(line.substr(start, end - start));
    parts.push_back(line.substr(start));
    return parts;
}

// The spelling that --server takes, both for quillet-cli and for the built examples; the empty
// string is reached only for a value outside the three cases.
std::string serverName(BackendKind kind) {
    switch (kind) {
        case BackendKind::SQLite:
            return "sqlite";
        case BackendKind::PostgreSQL:
            return "postgres";
        case BackendKind::MariaDB:
            return "mysql";
    }
    return "";
}

// The rows of "select <columns> from <table>" as the server's own command-line client prints
// them, one tab-separated line a row, NULL as an empty value.
std::vector<std::string> clientRows(Backend& backend, const std::string& table,
                                    const std::vector<std::string>& columns) {
    // Each name goes through the backend's own quoting, so column and table names with blanks or
    // reserved words reach the server as written: columns {id, name} of customers give select
    // Q(id), Q(name) from Q(customers).
    std::string select = "select ";
    for (size_t i = 0; i < columns.size(); ++i)
        select += (i ? ", " : "") + backend.quoteIdentifier(columns[i]);
    select += " from " + backend.quoteIdentifier(table);
    // For the two servers the address is read as host:port, host[0] the host and host[1] the port;
    // the SQLite branch passes the whole address on as the file path.
    const std::vector<std::string> host = split(backend.address(), ':');
    ProgramResult result;
    switch (backend.kind()) {
        case BackendKind::SQLite:
            // Batch mode without a header and with a tab separator, so each row comes out in the
            // same form as an example's data lines.
            result = runProgram("/usr/bin/sqlite3", {"-batch", "-noheader", "-separator", "\t",
                                                     backend.address(), select});
            break;
        case BackendKind::PostgreSQL:
            // -X skips the user's startup file, -A and -t give unaligned rows only, and -F sets
            // the tab; the password goes in PGPASSWORD rather than on the command line.
            result = runProgram("/usr/bin/psql",
                                {"-X", "-q", "-A", "-t", "-F", "\t", "-h", host[0], "-p", host[1],
                                 "-U", backend.user(), "-d", backend.databaseName(), "-c", select},
                                {"PGPASSWORD=" + backend.password()});
            break;
        case BackendKind::MariaDB:
            // --no-defaults ignores option files, -B prints tab-separated batch rows and -N drops
            // the column names; utf8mb4 makes non-ASCII text arrive as the same bytes the example
            // prints.
            result = runProgram("/usr/bin/mariadb",
                                {"--no-defaults", "-h", host[0], "-P", host[1], "-u",
                                 backend.user(), "--default-character-set=utf8mb4", "-B", "-N",
                                 "-e", select, backend.databaseName()},
                                {"MYSQL_PWD=" + backend.password()});
            break;
    }
    // An expectation rather than an assertion, so whatever the client did print still gets
    // compared below and the difference shows in the report.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> rows = lines(result.out);
    // The MariaDB client prints a NULL field as the word NULL, so each such field is emptied to
    // match the other two clients: "3\tX\tNULL" becomes "3\tX\t".
    if (backend.kind() == BackendKind::MariaDB)
        for (std::string& row : rows) {
            std::vector<std::string> values = split(row, '\t');
            row.clear();
            for (size_t i = 0; i < values.size(); ++i)
                row += (i ? "\t" : "") + (values[i] == "NULL" ? std::string() : values[i]);
        }
    return rows;
}

// Runs the whole end-to-end test once for each backend kind that the instantiation below lists.
class GeneratedProject : public ::testing::TestWithParam<BackendKind> {};

TEST_P(GeneratedProject, BuildsAndItsExamplesPrintTheServersRows) {
    const BackendKind kind = GetParam();
    std::unique_ptr<Backend> backend;
    QUILLET_REQUIRE_BACKEND(backend, kind);
    // Loads the sample's tables, views and rows, which the project is generated from and which the
    // client reads back.
    backend->exec(sampleScript(kind));
    ShippedInstall install;
    TempDir output;

    // The same server arguments serve both generation and every example run, so both reach the
    // same server with the same account; the password travels only in the environment, and the
    // refused-login check at the end makes sure it never shows up in an error.
    const std::vector<std::string> server = {"--server",         serverName(kind), "--address",
                                             backend->address(), "--user",         backend->user()};
    const std::vector<std::string> password = {"QUILLET_PASSWORD=" + backend->password()};
    // --compile-dll makes the run also build the project, which is what writes Shop.log and the
    // binaries under build/bin.
    ProgramResult run = install.generate(
        server, backend->databaseName(),
        {"--project", "Shop", "--output-folder", output.path().string(), "--compile-dll"},
        password);
    const std::string project = output.path().string() + "/Shop/";
    // The first message shows that the compile step started and the second appears only when it
    // failed; on failure the builder's log is printed with the output.
    EXPECT_NE(run.out.find("Compiling project files ..."), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Error compiling project files ..."), std::string::npos)
        << run.out << std::ifstream(project + "Shop.log").rdbuf();
    if (install.shipsWebService()) {
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    }
    // the builder keeps its output beside the workspace
    ASSERT_TRUE(fs::exists(project + "Shop.log"));
    // peek() returns EOF for an empty file, so this asks that the builder wrote at least one byte.
    EXPECT_NE(std::ifstream(project + "Shop.log").peek(), EOF);

    // Each example prints a header line of tab-separated column names followed by one line per
    // row; the header picks the columns, so the client selects the same columns in the same order.
    for (const std::string& module : kSampleModules) {
        SCOPED_TRACE(module);
        const std::string example = project + "build/bin/" + module + "Example";
        ASSERT_TRUE(fs::exists(example));
        std::vector<std::string> arguments = server;
        arguments.insert(arguments.end(), {"--database", backend->databaseName()});
        ProgramResult printed = runProgram(example, arguments, password);
        ASSERT_EQ(printed.exitCode, 0) << printed.err;
        EXPECT_EQ(printed.err, "");
        std::vector<std::string> rows = lines(printed.out);
        ASSERT_FALSE(rows.empty());
        const std::vector<std::string> columns = split(rows.front(), '\t');
        rows.erase(rows.begin());
        EXPECT_FALSE(rows.empty()) << "the sample's tables and views all hold rows";
        // the table's name as the server knows it: the module name is the name with "_" for blanks
        std::vector<std::string> expected = clientRows(*backend, module, columns);
        // Neither side asks for an order, so both lists are sorted and compared as multisets of
        // lines.
        std::sort(rows.begin(), rows.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(rows, expected);
    }

    // the database defaults to the one the project was generated from
    ProgramResult defaulted =
        runProgram(project + "build/bin/product_listExample", server, password);
    // Run without --database; three lines are one header line and the product_list rows.
    EXPECT_EQ(defaulted.exitCode, 0) << defaulted.err;
    EXPECT_EQ(lines(defaulted.out).size(), 3u) << defaulted.out;

    // the classes write as well as read: generated/RoundTrip.cpp built against the library
    const std::string bin = project + "build/bin";
    // RoundTrip.cpp is built against the generated headers and the libraries in build/bin; the
    // rpath lets it load libShop and the Kt4 libraries from there when it runs.
    ProgramResult compiled = runProgram(
        QUILLET_CXX, {"-std=c++20", "-o", output.path().string() + "/RoundTrip",
                      std::string(QUILLET_SOURCE_DIR) + "/tests/app/wizard/generated/RoundTrip.cpp",
                      "-I" + project + "SRC/INCLUDE", "-I" + project + "SRC/SQLAPI/INCLUDE",
                      "-I" + project + "SRC/KT4/INCLUDE", "-L" + bin, "-lShop", "-lKt4Metadata",
                      "-lKt4Client", "-Wl,-rpath," + bin});
    ASSERT_EQ(compiled.exitCode, 0) << compiled.err;
    // For SQLite the connect text is the database file followed by "@main"; the servers use the
    // backend's own connect string.
    const std::string connectText =
        kind == BackendKind::SQLite ? backend->address() + "@main" : backend->connectString();
    // Arguments are the backend's numeric client code, the connect text and the user, with the
    // password again passed only through the environment.
    ProgramResult roundTrip =
        runProgram(output.path().string() + "/RoundTrip",
                   {std::to_string(backend->clientCode()), connectText, backend->user()}, password);
    EXPECT_EQ(roundTrip.exitCode, 0) << roundTrip.err;
    // Compared as one string, so the order of the steps counts, unlike the sorted example rows;
    // the name with quotes and SQL text must be stored and read back unchanged.
    const std::string expectedRoundTrip =
        "identity id\n"
        "inserted 1 id 4 \n"
        "by key 1 O'Hara \"x\"); delete from customers; -- email null\n"
        "updated by key 1\n"
        "read 1 O'Hara \"x\"); delete from customers; --|null|12.5|2025-06-30 12:34:56\n"
        "updated 1\n"
        "read 1 Renamed|null\n"
        "refused -1 no such column in customers\n"
        "refused -1\n"
        "deleted 1\n"
        "after delete 0\n"
        "rows 3\n"
        "first 1 Ada Lovelace\n"
        "products updated 1\n"
        "product Renamed pen picture kept\n";
    EXPECT_EQ(roundTrip.out, expectedRoundTrip);

    // the Delphi wrapper over the same library: the records cross with the same layout
    const std::string units = project + "SRC/DELPHI";
    const std::string pascal = output.path().string() + "/pascal";
    fs::create_directory(pascal);
    // Each unit is compiled into the pascal folder (-FU) so that the program compile below finds
    // them there through -Fu.
    for (const std::string& unit : {units + "/KT4Lib30.PAS", units + "/customers.PAS"}) {
        ProgramResult compiledUnit = runProgram("/usr/bin/fpc", {"-Mdelphi", "-FU" + pascal, unit});
        ASSERT_EQ(compiledUnit.exitCode, 0) << compiledUnit.out;
    }
    // -Fl adds the library folder for linking, and the -k options pass rpath-link and rpath to the
    // linker, so the program finds libShop in build/bin both at link time and at run time.
    ProgramResult compiledProgram = runProgram(
        "/usr/bin/fpc",
        {"-Mdelphi", "-Fu" + pascal, "-FU" + pascal, "-FE" + pascal, "-Fl" + bin,
         "-k-rpath-link=" + bin, "-k-rpath=" + bin,
         std::string(QUILLET_SOURCE_DIR) + "/tests/app/wizard/generated/DelphiRoundTrip.dpr"});
    ASSERT_EQ(compiledProgram.exitCode, 0) << compiledProgram.out;
    ProgramResult delphi =
        runProgram(pascal + "/DelphiRoundTrip",
                   {std::to_string(backend->clientCode()), connectText, backend->user()}, password);
    EXPECT_EQ(delphi.exitCode, 0) << delphi.out << delphi.err;
    std::vector<std::string> delphiLines = lines(delphi.out);
    // The output is sorted before comparing, so expectedDelphi must itself stay in byte order:
    // digits before letters, "deleted" before "inserted" before "read back" before "text".
    std::sort(delphiLines.begin(), delphiLines.end());
    const std::vector<std::string> expectedDelphi = {
        "1|Ada Lovelace|GB|5000.00|2024-01-15 09:30:00",
        "2|Bj\xc3\xb6rn \xc3\x85gren|SE|1200.50|2024-02-01 14:05:10",
        "3|O'Brien & Sons|IE|null|",
        "deleted 1",
        "inserted 1",
        "read back Delphi row|0|TRUE",
        "text name=Ada Lovelace of 8",
    };
    EXPECT_EQ(delphiLines, expectedDelphi);

    // a refused login: exit 1 with the server's reason
    std::vector<std::string> refused = server;
    refused.insert(refused.end(), {"--database", backend->databaseName()});
    if (kind == BackendKind::SQLite)
        refused[3] = output.path().string();  // a folder is no database file
    ProgramResult failed = runProgram(project + "build/bin/customersExample", refused,
                                      {"QUILLET_PASSWORD=not-the-password"});
    // A refused login must end with exit status 1, print nothing on standard output, give a reason
    // on standard error and not repeat the password it was given.
    EXPECT_EQ(failed.exitCode, 1) << failed.out;
    EXPECT_EQ(failed.out, "");
    EXPECT_NE(failed.err, "");
    EXPECT_EQ(failed.err.find("not-the-password"), std::string::npos) << failed.err;
}

// Each instance is named by backendName, so the test names end in the backend's name rather than
// an index.
INSTANTIATE_TEST_SUITE_P(Servers, GeneratedProject, ::testing::ValuesIn(allBackends()),
                         [](const ::testing::TestParamInfo<BackendKind>& paramInfo) {
                             return backendName(paramInfo.param);
                         });

// SQLite only, with no --compile-dll: the Delphi units of the generated project compile one by one
// in Delphi mode, KT4Lib30.PAS first and then one unit per sample module.
TEST(GeneratedDelphiUnits, CompileWithFreePascalInDelphiMode) {
    std::unique_ptr<Backend> backend;
    QUILLET_REQUIRE_BACKEND(backend, BackendKind::SQLite);
    backend->exec(sampleScript(BackendKind::SQLite));
    ShippedInstall install;
    TempDir output;
    ProgramResult run =
        install.generate({"--address", backend->address()}, "main",
                         {"--project", "Shop", "--output-folder", output.path().string()});
    // Asserted, so the compiles below never run against a run that stopped before the product_list
    // unit was generated.
    ASSERT_NE(run.out.find("Generating : (Delphi) product_list"), std::string::npos) << run.out;
    const std::string units = output.path().string() + "/Shop/SRC/DELPHI";
    const std::string built = output.path().string() + "/units";
    fs::create_directory(built);
    std::vector<std::string> files = {"KT4Lib30.PAS"};
    for (const std::string& module : kSampleModules)
        files.push_back(module + ".PAS");
    // -vew reports errors and warnings; EXPECT keeps going, so every unit is tried and each
    // failure is reported under its file name.
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        ProgramResult compiled = runProgram(
            "/usr/bin/fpc", {"-Mdelphi", "-vew", "-Fu" + units, "-FU" + built, units + "/" + file});
        EXPECT_EQ(compiled.exitCode, 0) << compiled.out << compiled.err;
    }
}

// --docs runs Doxygen on the project, and --show-compiler sends the tool's output into the run's
// output, which is why that output can be searched for "error:".
TEST(GeneratedDocumentation, DoxygenWritesTheLibrarysHtmlHelp) {
    std::unique_ptr<Backend> backend;
    QUILLET_REQUIRE_BACKEND(backend, BackendKind::SQLite);
    backend->exec(sampleScript(BackendKind::SQLite));
    ShippedInstall install;
    TempDir output;
    ProgramResult run = install.generate({"--address", backend->address()}, "main",
                                         {"--project", "Shop", "--output-folder",
                                          output.path().string(), "--docs", "--show-compiler"});
    EXPECT_NE(run.out.find("Compiling HTML help files ..."), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Error Compiling HTML help files ..."), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("error:"), std::string::npos) << run.out;
    const std::string html = output.path().string() + "/Shop/Help/HTML/";
    EXPECT_TRUE(fs::exists(html + "Doxygen.png"));
    EXPECT_TRUE(fs::exists(html + "index.html"));
    // Doxygen's page for the class CCustomers, which the customers module generates; the page must
    // exist for the help to count as written.
    EXPECT_TRUE(fs::exists(html + "classCcustomers.html"));
}

}  // namespace
