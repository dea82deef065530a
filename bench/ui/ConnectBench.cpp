// The main window's connect (headless, through its controller) on a PostgreSQL server holding 50
// databases of 200 tables: the login, the database list and every database's tables and views,
// against one database's listing times the number of databases the connect lists.
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ConsoleHost.h"
#include "ProgramFolder.h"
#include "QuilletMainController.h"
#include "RatioReporter.h"
#include "WebServiceDM.h"

using quillet::bench::Backend;
using quillet::bench::BackendKind;
using namespace quillet::ui;

namespace {

constexpr int kDatabases = 50;
constexpr int kTables = 200;

std::vector<std::unique_ptr<Backend>>& databases() {
    static std::vector<std::unique_ptr<Backend>> made;
    return made;
}

// kDatabases scratch databases of kTables tables each, made on first use.
const std::vector<std::unique_ptr<Backend>>& manyDatabases() {
    std::vector<std::unique_ptr<Backend>>& made = databases();
    if (!made.empty())
        return made;
    std::string script;
    for (int t = 0; t < kTables; ++t)
        script += "CREATE TABLE item_" + std::to_string(t) +
                  " (id INTEGER PRIMARY KEY, name VARCHAR(40), price DECIMAL(10,2));";
    for (int d = 0; d < kDatabases; ++d) {
        std::string reason;
        made.push_back(Backend::create(BackendKind::PostgreSQL, &reason));
        if (!made.back())
            throw std::runtime_error(reason);
        made.back()->exec(script);
    }
    return made;
}

// A data module logged in to the server as the login dialog does it.
struct LoggedIn {
    explicit LoggedIn(const Backend& db) : host(login, dm), controller(dm, login, host) {
        login.serverTypeIndex = serverChoiceIndex(static_cast<uint8_t>(db.clientCode()));
        login.serverIP = db.address();
        login.userID = db.user();
        login.password = db.password();
        dm.setAddressSource([this] { return login.serverIP; });
    }
    LoginValues login;
    Tdm1 dm;
    quillet::bench::ConsoleHost host;
    QuilletMainController controller;
};

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void connect(benchmark::State& state) {
    LoggedIn session(*manyDatabases().front());
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        session.controller.dispatch(&QuilletMainController::btnConnectClick);
        state.SetIterationTime(secondsSince(start));
        const TreeNode* root = session.controller.tree().root();
        if (!root || root->children.size() < static_cast<size_t>(kDatabases))
            throw std::runtime_error("the connect did not list every database");
        session.controller.dispatch(&QuilletMainController::btnDisconnectClick);
    }
}

// One database's tables and views, a different database each time (so each listing connects
// afresh, as the connect's do), timed as if it were done once for every database listed.
void oneListingTimesTheCount(benchmark::State& state) {
    const auto& made = manyDatabases();
    LoggedIn session(*made.front());
    session.login.btnOKClick(session.dm);
    DatabasesArray listed;
    session.dm.GetDatabases(listed);
    size_t next = 0;
    for (auto _ : state) {
        ArrayOfTablesViews items;
        const Clock::time_point start = Clock::now();
        session.dm.GetTablesAndViews(made[next++ % made.size()]->databaseName(), items);
        state.SetIterationTime(secondsSince(start) * static_cast<double>(listed.size()));
        if (items.size() != static_cast<size_t>(kTables))
            throw std::runtime_error("wrong table count: " + session.dm.LastError);
    }
}

}  // namespace

BENCHMARK(oneListingTimesTheCount)
    ->Name("Reference/PostgreSQL")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK(connect)
    ->Name("Connect/PostgreSQL")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

int main(int argc, char** argv) {
    // the metadata scripts of the install folder, not of this program's folder
    quillet::setProgramFolder(QUILLET_BIN_DIR);
    const int result = quillet::bench::runWithRatios(argc, argv, {{"Connect/", "Reference/"}});
    databases().clear();
    return result;
}
