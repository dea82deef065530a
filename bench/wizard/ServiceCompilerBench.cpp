// gSOAP's service compiler on the service headers of generated projects of 100 and 1000 tables
// of 30 columns, as time per table: the install folder's patched soapcpp2 (Tools/soapcpp2) at
// 1000 tables against itself at 100 (1.0 when its time grows as the tables do), and against the
// system's soapcpp2 at 100 tables (whose time grows as the cube of the tables: 18 minutes at
// 1000, so it is left out there).
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "ProgramFolder.h"
#include "RatioReporter.h"
#include "ToolRuns.h"

namespace fs = std::filesystem;
using quillet::bench::runTool;

namespace {

const std::string kPatched = std::string(QUILLET_BIN_DIR) + "/Tools/soapcpp2";
const std::string kStock = "/usr/bin/soapcpp2";

struct Project {
    std::unique_ptr<quillet::test::Backend> database;
    quillet::test::TempDir output;
    std::string folder;
};

// The project of a database of tables tables, generated once without its web service: the
// service header is all the compiler reads.
const Project& project(int tables) {
    static std::map<int, std::unique_ptr<Project>> made;
    std::unique_ptr<Project>& slot = made[tables];
    if (!slot) {
        slot = std::make_unique<Project>();
        slot->database = quillet::bench::manyTablesDatabase(tables);
        slot->folder = quillet::bench::generateProject(
            *slot->database, slot->output.path().string(), {"--no-service"});
    }
    return *slot;
}

void compile(benchmark::State& state, const std::string& compiler, int tables) {
    if (access(compiler.c_str(), X_OK) != 0) {
        state.SkipWithError((compiler + " is not built").c_str());
        return;
    }
    const Project& p = project(tables);
    const std::string out = p.output.path().string() + "/stubs";
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        // as the server batch runs it
        const double seconds = runTool({compiler, "-S", "-L", "-x", "-f300", "-d", out,
                                        "-I" + p.folder + "/gSoap/Import:/usr/share/gsoap/import",
                                        p.folder + "/P_WebService.h"});
        state.SetIterationTime(seconds / tables);
    }
}

}  // namespace

BENCHMARK_CAPTURE(compile, stock100, kStock, 100)
    ->Name("At100/Stock")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(compile, patched100, kPatched, 100)
    ->Name("At100/Patched")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(compile, patched1000, kPatched, 1000)
    ->Name("At1000/Patched")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

int main(int argc, char** argv) {
    quillet::setProgramFolder(QUILLET_BIN_DIR);
    return quillet::bench::runWithRatios(argc, argv,
                                         {{"At1000/", "At100/"}, {"At100/Patched", "At100/Stock"}});
}
