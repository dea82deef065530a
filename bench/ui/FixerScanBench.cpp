// The database fixer's scan (the click on a database node) of a database holding 2000 tables
// whose names hold a blank, against the one listing of the same database that it needs.
#include <stdexcept>
#include <string>

#include "ProgramFolder.h"
#include "RatioReporter.h"
#include "WebServiceDM.h"
#include "qltDatabaseFixer.h"

using quillet::bench::Backend;
using quillet::bench::BackendKind;

namespace {

// Both benchmarks throw unless the listing and the scan count exactly this many items, so the
// scratch database may hold no other tables or views.
constexpr int kBlankNamedTables = 2000;

void createTables(Backend& db) {
    // For SQLite the 2000 CREATE statements are wrapped in one transaction, while the other kinds
    // run the script without BEGIN and COMMIT.
    const bool sqlite = db.kind() == BackendKind::SQLite;
    std::string script = sqlite ? "BEGIN;" : "";
    // Each name is quoted by the backend's own quoting, because a blank cannot stand in an
    // unquoted identifier.
    for (int n = 0; n < kBlankNamedTables; ++n)
        script +=
            "CREATE TABLE " + db.quoteIdentifier("blank " + std::to_string(n)) + " (id INTEGER);";
    if (sqlite)
        script += "COMMIT;";
    db.exec(script);
}

// A data module logged in to the scratch database.
struct LoggedIn {
    // address is declared before dm, so it is set before the data module exists. The address
    // source captures this, so a LoggedIn must stay where it was made and never be copied or
    // moved.
    explicit LoggedIn(Backend& db) : address(db.address()) {
        dm.setAddressSource([this] { return address; });
        dm.SetConnection(db.user(), db.password(), address + "@",
                         static_cast<uint8_t>(db.clientCode()));
    }
    std::string address;
    Tdm1 dm;
};

// The reference run: one listing of the database per iteration, which is the work the scan cannot
// avoid. On a wrong count it throws with the data module's LastError.
void listing(benchmark::State& state, BackendKind kind) {
    Backend& db = quillet::bench::scratchDatabase(kind, createTables);
    LoggedIn session(db);
    for (auto _ : state) {
        ArrayOfTablesViews items;
        session.dm.GetTablesAndViews(db.databaseName(), items);
        if (items.size() != kBlankNamedTables)
            throw std::runtime_error("wrong table count: " + session.dm.LastError);
    }
}

void scan(benchmark::State& state, BackendKind kind) {
    Backend& db = quillet::bench::scratchDatabase(kind, createTables);
    LoggedIn session(db);
    for (auto _ : state) {
        // Constructing the fixer is what scans the database, so a new one is made each iteration.
        // Every table name holds a blank, so the fixer must report all 2000 and that a fix is
        // needed.
        const quillet::ui::TDatabaseFixer fixer(db.databaseName(), session.dm);
        if (fixer.Count() != kBlankNamedTables || !fixer.NeedsFix())
            throw std::runtime_error("wrong scan");
    }
}

}  // namespace

// Each backend gets a listing and a scan with the same suffix, so the FixerScan/ result can be set
// against the Listing/ one.
BENCHMARK_CAPTURE(listing, sqlite, BackendKind::SQLite)
    ->Name("Listing/SQLite")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(scan, sqlite, BackendKind::SQLite)
    ->Name("FixerScan/SQLite")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(listing, postgres, BackendKind::PostgreSQL)
    ->Name("Listing/PostgreSQL")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(scan, postgres, BackendKind::PostgreSQL)
    ->Name("FixerScan/PostgreSQL")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv) {
    quillet::setProgramFolder(QUILLET_BIN_DIR);
    // Pairs each FixerScan/ benchmark with the Listing/ benchmark of the same backend.
    return quillet::bench::runWithRatios(argc, argv, {{"FixerScan/", "Listing/"}});
}
