// Loading every table's and view's columns of a 1000-table database through the data module
// (GetTablesAndViews, then GetTableColumns for each), against the server's own schema dump of
// the same database (pg_dump --schema-only, sqlite3 .schema), run from the same process.
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "ProgramFolder.h"
#include "RatioReporter.h"
#include "ToolRuns.h"
#include "WebServiceDM.h"

using quillet::bench::Backend;
using quillet::bench::BackendKind;
using quillet::bench::runTool;

namespace {

// With one view for every tenth table, 1000 tables give 1100 items to load.
constexpr int kTables = 1000;

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Each table has ten columns, so every item has columns to load; each view has two.
std::string tableDefinition(int n) {
    std::string name = "table_" + std::to_string(n);
    return "CREATE TABLE " + name + " (id INTEGER PRIMARY KEY, code VARCHAR(20) NOT NULL, " +
           "name VARCHAR(100), amount DECIMAL(12,2), quantity INTEGER, created TIMESTAMP, " +
           "active BOOLEAN, note VARCHAR(400), weight REAL, parent INTEGER);";
}

// kTables tables and a view for every tenth of them.
void createTables(Backend& db) {
    const bool sqlite = db.kind() == BackendKind::SQLite;
    // On SQLite the whole script runs as one transaction, so the 1100 statements commit once
    // rather than one by one.
    std::string script = sqlite ? "BEGIN;" : "";
    for (int n = 0; n < kTables; ++n)
        script += tableDefinition(n);
    for (int n = 0; n < kTables / 10; ++n)
        script += "CREATE VIEW view_" + std::to_string(n) + " AS SELECT id, code FROM table_" +
                  std::to_string(n) + ";";
    if (sqlite)
        script += "COMMIT;";
    db.exec(script);
}

Backend& database(BackendKind kind) {
    // The scratch database of that kind, set up by createTables.
    return quillet::bench::scratchDatabase(kind, createTables);
}

void loadEverything(Backend& db) {
    Tdm1 dm;
    // The global dm1 points at this local module while it loads and is cleared at the end.
    dm1 = &dm;
    std::string address = db.address();
    // The address source returns the local copy captured by reference, which lives as long as the
    // module in this function.
    dm.setAddressSource([&] { return address; });
    dm.SetConnection(db.user(), db.password(), address + "@",
                     static_cast<uint8_t>(db.clientCode()));
    ArrayOfTablesViews items;
    dm.GetTablesAndViews(db.databaseName(), items);
    // The count check and the empty-column check end the benchmark with an error instead of timing
    // a partial load.
    if (items.size() != kTables + kTables / 10)
        throw std::runtime_error("wrong table count");
    for (TableView_record& item : items) {
        dm.GetTableColumns(db.databaseName(), item.Name, item.Columns);
        if (item.Columns.empty())
            throw std::runtime_error("no columns for " + item.Name + ": " + dm.LastError);
    }
    dm1 = nullptr;
}

void dataModule(benchmark::State& state, BackendKind kind) {
    Backend& db = database(kind);
    // Each iteration loads all items and their columns again, through a new module and connection.
    for (auto _ : state)
        loadEverything(db);
}

void referenceSQLite(benchmark::State& state) {
    Backend& db = database(BackendKind::SQLite);
    for (auto _ : state)
        runTool({"sqlite3", db.connectString(), ".schema"}, {});
}

void referencePostgreSQL(benchmark::State& state) {
    Backend& db = database(BackendKind::PostgreSQL);
    std::string pgDump = "pg_dump";
    // Uses that pg_dump when it exists and is executable, otherwise pg_dump from the search path.
    for (const char* candidate : {"/usr/lib/postgresql/15/bin/pg_dump"})
        if (access(candidate, X_OK) == 0)
            pgDump = candidate;
    for (auto _ : state)
        runTool({pgDump, "--schema-only", "-h", env("QUILLET_PG_HOST"), "-p",
                 env("QUILLET_PG_PORT"), "-U", db.user(), db.databaseName()},
                {"PGPASSWORD=" + db.password()});
}

}  // namespace

// Each benchmark runs three iterations, reported in milliseconds.
BENCHMARK(referenceSQLite)->Name("Reference/SQLite")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(dataModule, sqlite, BackendKind::SQLite)
    ->Name("DataModule/SQLite")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(referencePostgreSQL)
    ->Name("Reference/PostgreSQL")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(dataModule, postgres, BackendKind::PostgreSQL)
    ->Name("DataModule/PostgreSQL")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv) {
    quillet::setProgramFolder(QUILLET_BIN_DIR);
    // Benchmarks named DataModule/ are paired with their Reference/ counterparts for the ratio
    // report.
    return quillet::bench::runWithRatios(argc, argv, {{"DataModule/", "Reference/"}});
}
