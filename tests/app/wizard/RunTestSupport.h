// A generation run over a fixed model in a fixture install folder, with an observer that records
// what the run shows and a tool runner that records what it starts (and really starts it).
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../generator/GeneratorTestSupport.h"
#include "GenerationRun.h"
#include "RunFixture.h"

namespace quillet::test {

struct LogLine {
    std::string text;
    LogColour colour;
    bool operator==(const LogLine&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const LogLine& line) {
    static const char* names[] = {"black", "green", "blue", "red", "gray"};
    return out << "{\"" << line.text << "\", " << names[static_cast<int>(line.colour)] << "}";
}

class RecordingObserver : public RunObserver {
public:
    void AddProgressLine(const std::string& text, LogColour colour) override {
        lines.push_back({text, colour});
        if (onLine)
            onLine(text);
    }
    void Progress(int max, int at) override {
        maximum = max;
        position = at;
        progress.push_back(at);
    }
    bool ConfirmOverwrite(const std::string& folder) override {
        ++questions;
        askedFor = folder;
        return answer;
    }
    void ProcessMessages() override { ++messages; }
    void ClearLog() override { ++clears; }
    void SaveUserOptions() override { ++saves; }
    void GenerationStarted() override { ++starts; }
    void ToolRunning(bool running) override {
        toolsRunning += running ? 1 : -1;
        toolStarts += running ? 1 : 0;
        if (onToolRunning)
            onToolRunning(running);
    }
    void ToolLine(const std::string& text) override {
        toolLines.push_back(text);
        if (onToolLine)
            onToolLine(text);
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const LogLine& line : lines)
            result.push_back(line.text);
        return result;
    }
    bool has(const std::string& text) const {
        for (const LogLine& line : lines)
            if (line.text == text)
                return true;
        return false;
    }

    std::vector<LogLine> lines;
    std::vector<int> progress;  // the positions, in order
    std::vector<std::string> toolLines;
    std::function<void(const std::string&)> onLine, onToolLine;
    std::function<void(bool running)> onToolRunning;
    int toolsRunning = 0, toolStarts = 0;
    bool answer = true;
    int maximum = -1, position = -1, questions = 0, messages = 0, clears = 0, saves = 0, starts = 0;
    std::string askedFor;
};

// Starts the tools for real through the data module (a cancel ends them) and records each
// start.
class RecordingTools : public ProcessRunner {
public:
    struct Start {
        std::string commandLine;
        bool hide;
        bool withOutput;
        uint32_t result;
    };
    uint32_t RunProcess(const std::string& commandLine, bool hide, bool wait,
                        const ToolOutput& output) override {
        uint32_t result = m_real.RunProcess(commandLine, hide, wait, output);
        starts.push_back({commandLine, hide, static_cast<bool>(output), result});
        return result;
    }
    uint32_t RunTool(const std::string& commandLine, bool hide, const ToolOutput& output,
                     const std::atomic<bool>& cancel) override {
        uint32_t result = m_real.RunTool(commandLine, hide, output, cancel);
        starts.push_back({commandLine, hide, static_cast<bool>(output), result});
        return result;
    }
    std::vector<std::string> commandLines() const {
        std::vector<std::string> result;
        for (const Start& start : starts)
            result.push_back(start.commandLine);
        return result;
    }
    std::vector<Start> starts;

private:
    Tdm1 m_dataModule;
    DataModuleProcessRunner m_real{m_dataModule};
};

class FixedExtras : public ServiceExtras {
public:
    std::string ClassDefs() const override { return "/* class definitions */\r\n"; }
    std::string FunctionDeclarations() const override { return "/* function declarations */\r\n"; }
    std::string ClassImpl() const override { return "/* class implementations */"; }
    std::string FunctionImplementations() const override {
        return "/* function implementations */\r\n";
    }
    std::string Refusal(const std::set<std::string>& declaredNames) const override {
        return refusal ? refusal(declaredNames) : "";
    }
    // what Refusal answers; none by default
    std::function<std::string(const std::set<std::string>&)> refusal;
};

// The regular files below folder, as '/'-separated relative paths.
inline std::set<std::string> filesBelow(const std::filesystem::path& folder) {
    std::set<std::string> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file())
            files.insert(std::filesystem::relative(it->path(), folder).generic_string());
    return files;
}

// The files a run writes for one selected entry, below the project folder, with every box of
// the "Code Generation" page checked.
inline std::vector<std::string> entryFiles(const std::string& module) {
    return {"SRC/CPP/" + module + ".CPP",
            "SRC/INCLUDE/" + module + ".H",
            "SRC/INCLUDE/CPP_Classes_Only/" + module + ".H",
            "EXAMPLES/CPP/" + module + "Example.CPP",
            "EXAMPLES/CPP/" + module + "Example.DSP",
            "EXAMPLES/CPP/" + module + "Example.DSW",
            "SRC/DELPHI/" + module + ".PAS",
            "EXAMPLES/DELPHI/" + module + "Main.PAS",
            "EXAMPLES/DELPHI/" + module + "Main.DFM",
            "EXAMPLES/DELPHI/" + module + "Example.DPR",
            "WebService/Server/ws_" + module + ".CPP"};
}

// The settings of the fixture runs: project "Shop", service "ShopService", the fixture's tools.
inline GenerationSettings fixtureSettings(const RunInstallFolder& install) {
    GenerationSettings settings = DefaultGenerationSettings(install.path());
    settings.OutputFolder = install.outputFolder();
    settings.ProjectName = "Shop";
    settings.ServiceName = "ShopService";
    settings.ServicePort = "8080";
    settings.DoxygenPath = install.toolPath("doxygen");
    settings.Version = "1.0";
    return settings;
}

// Two tables to generate, one whose name holds a blank (never generated), a view.
class RunHarness {
public:
    RunHarness() {
        model.table("Customer", customerColumns())
            .table("Orders", {column("OrderId", "int", 0, true), column("Total", "float"),
                              column("Note", "varchar", 200)})
            .table("Order Details", {column("unit price", "float")});
        makeRun();
    }

    // A fresh generator and run (the model may have changed).
    void makeRun() {
        generator = std::make_unique<TWebServiceCodeGen>("shop", model);
        generator->Clock = fixedTime;
        run = std::make_unique<GenerationRun>(*generator, observer, tools, extras, install.path());
        run->Settings = fixtureSettings(install);
        run->Sleep = [this](int milliseconds) { pauses.push_back(milliseconds); };
    }

    // The table list as the wizard fills it: every entry but the skipped ones, all checked.
    std::vector<TableListRow> rows() const {
        std::vector<TableListRow> list;
        for (const TableView_record& entry : generator->Modules)
            if (!TWebServiceCodeGen::IsSkippedName(entry.Name))
                list.push_back({entry.Key, true});
        return list;
    }

    RunResult go() { return run->Run(rows()); }
    std::string project() const { return install.outputFolder() + "/Shop/"; }
    std::string file(const std::string& relative) const { return readFile(project() + relative); }
    bool exists(const std::string& relative) const {
        return std::filesystem::exists(project() + relative);
    }

    RunInstallFolder install;
    FixtureModel model;
    RecordingObserver observer;
    RecordingTools tools;
    FixedExtras extras;
    std::unique_ptr<TWebServiceCodeGen> generator;
    std::unique_ptr<GenerationRun> run;
    std::vector<int> pauses;
};

// Limits the size of the files this process writes (writes past it fail with EFBIG), and puts
// the limit back when it ends.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    sighandler_t m_handler;
};

}  // namespace quillet::test
