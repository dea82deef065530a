// The whole generation run (archive, library, Delphi wrapper, web service; no compiles, no
// clients, the server batch a shell script that writes the WSDL) for a 1000-table, 30-column
// SQLite database, made through the data module, against its floor in the same process: the
// same catalogue read through the data module, and the same output bytes written by a plain
// loop.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "CheckedGenerator.h"
#include "GenerationRun.h"
#include "GeneratorText.h"
#include "ProgramFolder.h"
#include "RatioReporter.h"
#include "RunFixture.h"
#include "TestBackends.h"

namespace fs = std::filesystem;
using quillet::test::Backend;
using quillet::test::BackendKind;

namespace {

constexpr int kTables = 1000;
constexpr int kColumns = 30;

std::string tableDefinition(int n) {
    static const char* const types[] = {
        "VARCHAR(50)",   "DATETIME", "BOOLEAN",  "REAL",   "DECIMAL(10,2)",
        "VARCHAR(255)",  "TEXT",     "SMALLINT", "BIGINT", "CHAR(10)",
        "NVARCHAR(100)", "DATE",     "INTEGER",  "BLOB",   "TIME"};
    std::string sql = "CREATE TABLE Table_" + std::to_string(1000 + n) + " (Id INTEGER PRIMARY KEY";
    for (int c = 1; c < kColumns; ++c)
        sql += ", Field_" + std::to_string(c) + " " + types[(c - 1) % std::size(types)];
    return sql + ");";
}

class Quiet : public RunObserver {
public:
    void AddProgressLine(const std::string& text, LogColour colour) override {
        if (colour == LogColour::Red)
            throw std::runtime_error("the run failed: " + text);
    }
    void Progress(int, int) override {}
    bool ConfirmOverwrite(const std::string&) override { return true; }
    void ProcessMessages() override {}
};

struct Setup {
    std::unique_ptr<Backend> database;
    std::unique_ptr<quillet::test::RunInstallFolder> install;
    Tdm1 dm;
    std::string address;
    std::map<std::string, std::string> written;  // path -> bytes of the last run
    std::string project;                         // its project folder

    Setup() {
        std::string reason;
        database = Backend::create(BackendKind::SQLite, &reason);
        if (!database)
            throw std::runtime_error(reason);
        std::string script = "BEGIN;";
        for (int n = 0; n < kTables; ++n)
            script += tableDefinition(n);
        database->exec(script + "COMMIT;");

        install = std::make_unique<quillet::test::RunInstallFolder>();
        // representative module templates instead of the fixture's one-liners
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(QUILLET_SOURCE_DIR) / "bench/generator/templates"))
            fs::copy_file(entry.path(), install->dataPath(entry.path().filename().string()),
                          fs::copy_options::overwrite_existing);
        fs::create_directory_symlink(fs::path(QUILLET_BIN_DIR) / "Metadata",
                                     install->path() + "Metadata");
        // templates are old files: the generator reads and scans a settled file once
        std::this_thread::sleep_for(std::chrono::milliseconds(3100));

        address = database->address();
        dm.setAddressSource([this] { return address; });
        dm.SetConnection("", "", address + "@", ServerTypes::SQLite);
    }

    void readCatalogue() {
        ArrayOfTablesViews items;
        dm.GetTablesAndViews("main", items);
        if (items.size() != kTables)
            throw std::runtime_error("wrong table count");
        for (TableView_record& item : items)
            dm.GetTableColumns("main", item.Name, item.Columns);
    }
};

Setup& setup() {
    static Setup made;
    return made;
}

// fresh: a first run into an empty output folder; otherwise a run over the previous run's files.
void wholeRun(benchmark::State& state, bool fresh) {
    Setup& s = setup();
    std::string project;
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            fs::remove_all(s.install->outputFolder());
            state.ResumeTiming();
        }
        std::shared_ptr<TWebServiceCodeGen> generator =
            quillet::wizard::MakeGenerator("main", s.dm);
        Quiet observer;
        DataModuleProcessRunner tools(s.dm);
        ServiceExtras extras;
        GenerationRun run(*generator, observer, tools, extras, s.install->path());
        run.Settings = DefaultGenerationSettings(s.install->path());
        run.Settings.OutputFolder = s.install->outputFolder();
        run.Settings.ProjectName = "Bench";
        run.Options.ServiceClients.fill(false);
        run.Sleep = nullptr;
        std::vector<TableListRow> rows;
        for (const TableView_record& entry : generator->Modules)
            rows.push_back({entry.Key, true});
        if (run.Run(rows).end != RunEnd::Finished)
            throw std::runtime_error("the run did not finish");
        project = run.ProjectFolder();
    }
    // after the timed loop
    s.project = project;
    s.written.clear();
    size_t bytes = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(project))
        if (entry.is_regular_file()) {
            s.written[entry.path().string()] =
                quillet::generator::readFileBytes(entry.path().string());
            bytes += s.written[entry.path().string()].size();
        }
    state.counters["files"] = static_cast<double>(s.written.size());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// The floor: the catalogue through the data module, then the run's bytes to the run's files,
// new files in fresh folders or written over the old ones.
void floorRun(benchmark::State& state, bool fresh) {
    Setup& s = setup();
    if (s.written.empty()) {
        state.SkipWithError("run Run/ first: it produces the bytes");
        return;
    }
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            fs::remove_all(s.project);
            for (const auto& [path, text] : s.written)
                fs::create_directories(fs::path(path).parent_path());
            state.ResumeTiming();
        }
        s.readCatalogue();
        for (const auto& [path, text] : s.written) {
            int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0 ||
                ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                state.SkipWithError("write failed");
            ::close(fd);
        }
    }
}

}  // namespace

BENCHMARK_CAPTURE(wholeRun, fresh, true)
    ->Name("Run/FirstRun1000Tables30Columns")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(floorRun, fresh, true)
    ->Name("Floor/FirstRun1000Tables30Columns")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// every file replaced through a temporary file and a rename, which ext4 follows by writing the
// new file's data out at once
BENCHMARK_CAPTURE(wholeRun, again, false)
    ->Name("Run/SecondRun1000Tables30Columns")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(floorRun, again, false)
    ->Name("Floor/SecondRun1000Tables30Columns")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv) {
    quillet::setProgramFolder(QUILLET_BIN_DIR);
    return quillet::bench::runWithRatios(argc, argv, {{"Run/", "Floor/"}});
}
