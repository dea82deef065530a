// The build of a generated project of 16 tables of 30 columns (the library, then the web
// service's servers; configure and build, as Tools/quillet-make runs them), as time per table:
// the library compiled in batches (KT4_UNITY_BUILD) against each module on its own, and the
// servers linking the project's own library build against compiling the library again.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "ProgramFolder.h"
#include "RatioReporter.h"
#include "ToolRuns.h"

namespace fs = std::filesystem;
using quillet::bench::runTool;

namespace {

constexpr int kTables = 16;

struct Project {
    std::unique_ptr<quillet::test::Backend> database;
    quillet::test::TempDir output;
    std::string folder;
};

// Generated once, with its service's server code (the install folder's soapcpp2).
const Project& project() {
    static std::unique_ptr<Project> made;
    if (!made) {
        made = std::make_unique<Project>();
        made->database = quillet::bench::manyTablesDatabase(kTables);
        made->folder =
            quillet::bench::generateProject(*made->database, made->output.path().string());
    }
    return *made;
}

// Configures source into a fresh build folder with options and builds it; the wall time.
double build(const std::string& source, const std::string& folder,
             const std::vector<std::string>& options) {
    fs::remove_all(folder);
    std::vector<std::string> configure = {"cmake", "-S", source,  "-B",
                                          folder,  "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"};
    configure.insert(configure.end(), options.begin(), options.end());
    const unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    return runTool(configure) + runTool({"cmake", "--build", folder, "-j", std::to_string(jobs)});
}

std::string libraryBuild(bool unity) {
    return project().folder + (unity ? "/build-unity" : "/build");
}

void library(benchmark::State& state, bool unity) {
    const Project& p = project();
    for (auto _ : state) {
        try {
            const double seconds =
                build(p.folder, libraryBuild(unity),
                      {unity ? "-DKT4_UNITY_BUILD=ON" : "-DKT4_UNITY_BUILD=OFF"});
            state.SetIterationTime(seconds / kTables);
        } catch (const std::runtime_error&) {
            // the module templates' file-level names must differ from module to module first
            state.SkipWithError("the library does not build in batches");
            return;
        }
    }
}

void servers(benchmark::State& state, bool linked) {
    const Project& p = project();
    if (linked && !fs::exists(libraryBuild(false) + "/CMakeCache.txt")) {
        state.SkipWithError("run Separate/Library first: its build is the one linked");
        return;
    }
    const std::string server = p.folder + "/WebService/Server";
    for (auto _ : state) {
        const double seconds =
            build(server, server + "/build",
                  {"-DKT4_UNITY_BUILD=OFF",
                   "-DKT4_PROJECT_BUILD=" + (linked ? libraryBuild(false) : p.folder + "/none")});
        state.SetIterationTime(seconds / kTables);
    }
}

}  // namespace

BENCHMARK_CAPTURE(library, separate, false)
    ->Name("Separate/Library")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(library, unity, true)
    ->Name("Unity/Library")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(servers, compiled, false)
    ->Name("Compiled/Servers")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(servers, linked, true)
    ->Name("Linked/Servers")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

int main(int argc, char** argv) {
    quillet::setProgramFolder(QUILLET_BIN_DIR);
    return quillet::bench::runWithRatios(argc, argv,
                                         {{"Unity/", "Separate/"}, {"Linked/", "Compiled/"}});
}
