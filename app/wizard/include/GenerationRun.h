// The generation run: from the wizard's settings, check boxes and table list to the project
// tree. It unpacks the project template archive, writes the C/C++ library with its examples,
// the project, workspace and solution files and the Doxygen configuration, the Delphi wrapper,
// then the web service (server batch, clients, WSDL clean-up, user functions, service modules,
// server projects), and starts the tools the check boxes ask for.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "FolderLock.h"
#include "GenerationSettings.h"
#include "ProcessRunner.h"
#include "RunObserver.h"
#include "ServiceExtras.h"
#include "WebServiceCodeGen.h"

// How a run ended.
enum class RunEnd {
    Refused,    // a check failed before anything was written; the reason is the (red) last line
    Declined,   // the overwrite question was answered No: nothing written, the log untouched
    Finished,   // "Finished code generation ..." was added
    Failed,     // an exception ended the run; its message is the (red) last line
    Cancelled,  // the user cancelled: the last lines say so and name the files left
};

struct RunResult {
    RunEnd end = RunEnd::Finished;
    bool cancelled = false;  // a cancel request was seen (the end is Cancelled, or Failed)
    int redLines = 0;        // error lines added to the log
};

class GenerationRun {
public:
    // programFolder: the install folder whose Data folder holds the templates, the archive and
    // the Doxygen files. The generator's own templates come from its DataFolder.
    GenerationRun(TWebServiceCodeGen& generator, RunObserver& observer, ProcessRunner& tools,
                  const ServiceExtras& extras, std::string programFolder);

    GenerationSettings Settings;
    GenerationOptions Options;
    // The wait of Pause: a real sleep unless replaced (tests wait for nothing).
    std::function<void(int milliseconds)> Sleep;
    // Whether the entries that are never generated (a blank in the name, a system table) get a
    // log line each; off when the caller named the entries it wants.
    bool ReportSkippedEntries = true;

    // Set from any thread (the wizard's Cancel button, the command line's Ctrl+C); tested at
    // the run's fixed points, and it ends a running tool with everything the tool started.
    std::atomic<bool> CancelRequested{false};
    // True from the start of the generation steps until the run returns.
    bool RunActive() const { return m_runActive; }

    // The whole run. Refused and Declined runs write nothing; a run that reaches the
    // generation steps clears the log, and an exception there ends it with its message as a
    // red line. rows: the table list, whose check states select the entries. The project folder
    // is locked for the run: a second run into it, from this process or another, is refused
    // while the first holds it.
    RunResult Run(const std::vector<TableListRow>& rows);

    // The project folder of the last run, with its final separator.
    const std::string& ProjectFolder() const { return m_projectFolder; }

    static int CountCheckedEntries(const std::vector<TableListRow>& rows);
    // The steps of a run that generates entries entries with options: the two opening lines,
    // three per entry, the compiles, the server and client batches and the closing line.
    static int PlannedSteps(const GenerationOptions& options, int entries);
    // base + subfolder + "/", created with its parents; a "dummy.txt" placeholder in it is
    // deleted first.
    std::string EnsureFolder(const std::string& base, const std::string& subfolder);
    // Writes text unchanged to path, replacing the file through a temporary file (EWriteError).
    static void WriteTextFile(const std::string& text, const std::string& path);
    // Lets the interface handle its messages once, then waits.
    void Pause(int milliseconds);

private:
    // A line of the log; a coloured one (green, blue, gray) begins a step of the bar.
    void addLine(const std::string& text, LogColour colour);
    RunResult& refuse(const std::string& reason);
    // Why the run must not start, or "" (RunChecks and the service's extra names).
    std::string refusalReason();
    // The refusal of a project folder that another run has locked.
    std::string folderInUse() const;
    void logSkippedEntries();
    // A line that begins a step whatever its colour; the last step fills the bar.
    void addStep(const std::string& text, LogColour colour, bool last = false);
    // For each selected entry, in order, until a cancel request: its line, then step.
    void forEachSelectedEntry(
        const std::string& linePrefix, LogColour colour,
        const std::function<void(int index, const std::string& module)>& step);
    std::string dataFile(const std::string& name) const;
    // Runs a tool and waits for it; a cancel ends it (after a cancel no tool starts). Its output
    // goes to the log (showOutput) or to the observer's tool line. A failure adds errorLine in
    // red with the tool's last line of output as the reason; a tool that a cancel ended adds
    // nothing. True when it succeeded.
    bool runTool(const std::string& commandLine, bool showOutput, bool hide,
                 const std::string& errorLine);
    bool runCompiler(const std::string& tool, const std::string& file, const char* tail,
                     const std::string& errorLine);
    // The closing lines of a cancelled run: where it stopped and the files left.
    void reportCancel();
    void extractProjectTemplate();
    void generateLibrary();
    // README.md: what the project holds, how to build it, serve it and call it.
    void writeReadme();
    void compileAndDocument();
    void generateDelphiWrapper();
    // the web-service step
    void generateWebService();
    // One log line naming the selected entries the service cannot reach by key.
    void noteEntriesWithoutKey();
    bool runToolBatches();
    void cleanWsdl();
    void writeUserFunctions();
    // the generated reads, for the servers' read-only switch
    void writeReadOperations(const std::vector<std::string>& modules);
    void writeServerProjects(const std::string& dspList, const std::string& vcprojList);
    void compileServers();

    TWebServiceCodeGen& m_generator;
    RunObserver& m_observer;
    ProcessRunner& m_tools;
    const ServiceExtras& m_extras;
    std::string m_programFolder;
    std::string m_projectFolder;
    std::vector<int> m_selected;
    FolderLock m_lock;
    std::atomic<bool> m_runActive{false};
    int m_maximum = 0;
    int m_position = 0;
    std::string m_lastStep;
    bool m_toolStopped = false;  // a cancel ended a running tool
    RunResult m_result;
};
