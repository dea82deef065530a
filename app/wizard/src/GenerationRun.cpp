// The run's frame (checks, overwrite question, settings, failure handling) and the steps that
// unpack the archive and write the C/C++ library and the Delphi wrapper.
#include "GenerationRun.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include "CommandLine.h"
#include "DateTimeText.h"
#include "DoxyCfgGen.h"
#include "GeneratorText.h"
#include "InstallFiles.h"
#include "ProgramFolder.h"
#include "ProjectArchive.h"
#include "RunChecks.h"

namespace fs = std::filesystem;
namespace gen = quillet::generator;
using quillet::wizard::withSeparator;

namespace {

// The opening lines of the .DEF file, each followed by CRLF; generateLibrary appends each selected
// entry's export entry after them.
constexpr std::string_view kLibraryExports[] = {"EXPORTS",
                                                "kt4_init_lib",
                                                "kt4_exit_lib",
                                                "kt4_get_connection_param",
                                                "kt4_set_connection_param",
                                                "kt4_connect_sql_server",
                                                "kt4_write_debug_string",
                                                "kt4_execute_sql",
                                                "kt4_parse_SQL",
                                                "kt4_read_blob",
                                                "kt4_write_blob"};

}  // namespace

// Sleep starts as a real thread sleep used by Pause, which skips it if it is emptied; the program
// folder is kept with a trailing slash so dataFile can append relative paths to it.
GenerationRun::GenerationRun(TWebServiceCodeGen& generator, RunObserver& observer,
                             ProcessRunner& tools, const ServiceExtras& extras,
                             std::string programFolder)
    : Sleep([](int milliseconds) {
          std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
      }),
      m_generator(generator),
      m_observer(observer),
      m_tools(tools),
      m_extras(extras),
      m_programFolder(withSeparator(programFolder)) {}

// Counts the rows whose box is checked; Run feeds this count to PlannedSteps, so an empty list
// gives 0 entries.
int GenerationRun::CountCheckedEntries(const std::vector<TableListRow>& rows) {
    int count = 0;
    for (const TableListRow& row : rows)
        count += row.Checked ? 1 : 0;
    return count;
}

// Makes base/subfolder/ with any missing parents and returns it, e.g. "/out/Shop" and "SRC/CPP"
// give "/out/Shop/SRC/CPP/"; a dummy.txt regular file there is removed first, and a failure to
// create the folder throws into Run's catch.
std::string GenerationRun::EnsureFolder(const std::string& base, const std::string& subfolder) {
    const std::string folder = withSeparator(base) + subfolder + "/";
    const std::string placeholder = folder + "dummy.txt";
    std::error_code error;
    if (fs::is_regular_file(placeholder, error))
        fs::remove(placeholder, error);
    fs::create_directories(folder);
    return folder;
}

// Takes the text first and the path second, the reverse order of gen::writeTextFile.
void GenerationRun::WriteTextFile(const std::string& text, const std::string& path) {
    gen::writeTextFile(path, text);
}

void GenerationRun::Pause(int milliseconds) {
    m_observer.ProcessMessages();
    if (Sleep)
        Sleep(milliseconds);
}

// Sizes the progress bar before the run: e.g. 3 entries with CompileDLL and CompileHelp on, no
// service client and no web service give 2 + 9 + 1 + 2 + 1 = 15 steps.
int GenerationRun::PlannedSteps(const GenerationOptions& options, int entries) {
    int steps = 2 + 3 * entries + 1;  // the opening lines, the entries, the closing line
    steps += (options.CompileDLL ? 1 : 0) + (options.CompileHelp ? 1 : 0);
    steps += 1;  // the server batch
    // Counts each checked client whose index lies below ServiceClientItem::Java; the Java entry
    // and any after it add nothing.
    for (size_t client = 0; client < ServiceClientItem::Java; ++client)
        steps += options.ServiceClients[client] ? 1 : 0;
    if (options.CompileWebService)
        steps += 1 + (options.CGIWebService ? 1 : 0);
    return steps;
}

// Green, Blue and Gray lines advance the bar as steps; Red lines are counted in redLines; other
// colours are only logged.
void GenerationRun::addLine(const std::string& text, LogColour colour) {
    if (colour == LogColour::Green || colour == LogColour::Blue || colour == LogColour::Gray) {
        addStep(text, colour);
        return;
    }
    if (colour == LogColour::Red)
        ++m_result.redLines;
    m_observer.AddProgressLine(text, colour);
}

// With m_maximum 15 a step that is not last moves the position up to 14 at most, and only the last
// step reaches 15; with m_maximum 0 the position stays 0.
void GenerationRun::addStep(const std::string& text, LogColour colour, bool last) {
    // a step that the plan did not foresee leaves the bar short of full until the run ends
    m_position = last ? m_maximum : std::min(m_position + 1, std::max(m_maximum - 1, 0));
    m_lastStep = text;
    m_observer.Progress(m_maximum, m_position);
    m_observer.AddProgressLine(text, colour);
}

// Walks m_selected in order, logging prefix plus module name before calling step for each; a
// cancel stops the walk before the next entry, not inside a running step.
void GenerationRun::forEachSelectedEntry(
    const std::string& linePrefix, LogColour colour,
    const std::function<void(int index, const std::string& module)>& step) {
    for (int index : m_selected) {
        if (CancelRequested)
            break;
        const std::string& module = m_generator.Modules[static_cast<size_t>(index)].ModuleName;
        addLine(linePrefix + module, colour);
        step(index, module);
    }
}

std::string GenerationRun::dataFile(const std::string& name) const {
    return quillet::wizard::installFile(m_programFolder, "Data/" + name);
}

RunResult GenerationRun::Run(const std::vector<TableListRow>& rows) {
    // Every run starts from a fresh result, an empty bar and no cancel, so nothing carries over
    // from an earlier run on the same object.
    m_result = RunResult();
    m_position = 0;
    m_lastStep.clear();
    m_toolStopped = false;
    m_maximum = PlannedSteps(Options, CountCheckedEntries(rows));
    m_observer.Progress(m_maximum, 0);
    CancelRequested = false;

    // E.g. OutputFolder "/home/u/out" and ProjectName "Shop" give "/home/u/out/Shop/".
    m_projectFolder = withSeparator(Settings.OutputFolder) + Settings.ProjectName + "/";
    m_selected = quillet::wizard::selectedEntries(m_generator, rows);
    // A refusal ends the run before anything is locked or written; only the red reason is logged.
    if (std::string reason = refusalReason(); !reason.empty())
        return refuse(reason);
    std::error_code error;
    const bool existed = fs::is_directory(m_projectFolder, error);
    // an existing folder is locked before the question, so that nobody is asked about a folder
    // that another run is writing
    if (existed && !m_lock.tryLock(m_projectFolder))
        return refuse(folderInUse());
    // Declining releases the lock just taken and ends the run with nothing written.
    if (existed && !m_observer.ConfirmOverwrite(m_projectFolder)) {
        m_lock.release();
        m_result.end = RunEnd::Declined;
        return m_result;
    }

    m_runActive = true;
    // the fills let the interface handle its messages; the generator outlives this run
    std::function<void()> previousMessages = std::move(m_generator.ProcessMessages);
    m_generator.ProcessMessages = [this] { m_observer.ProcessMessages(); };
    try {
        m_observer.ClearLog();
        // The generator's Clock, when set, fixes the start time shown; otherwise the current time
        // is used.
        const std::time_t now = m_generator.Clock ? m_generator.Clock() : std::time(nullptr);
        addStep("--- Starting --- (" + gen::localDateTimeText(now) + ")", LogColour::Black);
        addStep("Saving user options ...", LogColour::Black);
        m_observer.SaveUserOptions();
        logSkippedEntries();
        // A service port that is not a whole number or lies out of range throws here, and the
        // catch blocks turn that into a Failed end.
        HandSettingsToGenerator(Settings, m_generator);
        // Every row, checked or not, sets its entry's selection in the generator.
        for (const TableListRow& row : rows)
            m_generator.SetSelected(row.Key, row.Checked);
        m_observer.GenerationStarted();
        fs::create_directories(m_projectFolder);
        // a new folder is locked once it is there; a run that made it at the same moment has it
        if (!existed && !m_lock.tryLock(m_projectFolder))
            throw std::runtime_error(folderInUse());

        // The archive comes first: generateDelphiWrapper fills the KT4Lib30.PAS unit that it
        // unpacks into SRC/DELPHI.
        extractProjectTemplate();
        generateLibrary();
        generateDelphiWrapper();
        if (Options.WebService)
            generateWebService();
        // The steps do not throw on a cancel, so a cancelled run arrives here and is reported
        // instead of marked finished.
        if (CancelRequested) {
            reportCancel();
            m_result.end = RunEnd::Cancelled;
        } else {
            // The last flag fills the bar, whatever number of steps the plan counted.
            addStep("Finished code generation ...", LogColour::Blue, true);
            m_result.end = RunEnd::Finished;
        }
    } catch (const std::exception& failure) {
        addLine(failure.what(), LogColour::Red);
        m_result.end = RunEnd::Failed;
    } catch (...) {
        addLine("The code generation failed with an unknown error.", LogColour::Red);
        m_result.end = RunEnd::Failed;
    }
    // Restored on every end, since the two catch blocks above take any exception.
    m_generator.ProcessMessages = std::move(previousMessages);
    // Copied even when the run ended Failed, so the caller can see a cancel that came before a
    // failure.
    m_result.cancelled = CancelRequested;
    m_runActive = false;
    m_lock.release();
    return m_result;
}

// Logs the reason in red and marks the result Refused; Run returns a copy of the referenced
// m_result.
RunResult& GenerationRun::refuse(const std::string& reason) {
    addLine(reason, LogColour::Red);
    m_result.end = RunEnd::Refused;
    return m_result;
}

// Asks the checks in order and returns the first non-empty reason; only when all pass are the
// extras asked about the declared service names.
std::string GenerationRun::refusalReason() {
    namespace wizard = quillet::wizard;
    std::string reason = wizard::RefusalReason(m_generator, Settings, m_selected);
    if (reason.empty())
        reason = wizard::ProjectFolderRefusal(m_projectFolder, Options);
    if (reason.empty())
        reason = wizard::ToolPathRefusal(Settings, Options, quillet::programFolder());
    if (!reason.empty())
        return reason;
    std::set<std::string> declared;
    try {
        declared = wizard::DeclaredServiceNames(m_generator, Settings.Namespace, m_selected);
    } catch (const std::exception&) {
        // a service template that cannot be read ends the run where it is written, as ever
    }
    // If reading the names threw, declared stays empty and the extras judge an empty set.
    return m_extras.Refusal(declared);
}

std::string GenerationRun::folderInUse() const {
    return "Another generation run is writing into " + m_projectFolder +
           "; start this one when it has finished.";
}

// Only when ReportSkippedEntries is on: lists each module whose name IsSkippedName, with a hint
// chosen by whether the name holds a blank.
void GenerationRun::logSkippedEntries() {
    if (!ReportSkippedEntries)
        return;
    for (const TableView_record& entry : m_generator.Modules) {
        if (!TWebServiceCodeGen::IsSkippedName(entry.Name))
            continue;
        const bool blank = entry.Name.find(' ') != std::string::npos;
        addLine("Skipped : " + entry.Name +
                    (blank ? " (its name holds a blank; Fix Database makes an alias view without "
                             "blanks for it)"
                           : " (a system table or view is never generated)"),
                LogColour::Black);
    }
}

// Runs one tool and returns true only for exit code 0; the output callback keeps the last
// non-blank line, so a failure reads as errorLine plus that line, or plus "exit code 2" when a
// tool that exited with 2 printed nothing but blanks.
bool GenerationRun::runTool(const std::string& commandLine, bool showOutput, bool hide,
                            const std::string& errorLine) {
    // a cancelled run starts no tool
    if (CancelRequested)
        return false;
    std::string lastLine;
    const ToolOutput output = [&](const std::string& line) {
        if (line.find_first_not_of(" \t") != std::string::npos)
            lastLine = line;
        if (showOutput)
            addLine(line, LogColour::Black);
        else
            m_observer.ToolLine(line);
    };
    // ToolRunning(false) follows on both the normal and the throwing path, so the interface does
    // not stay in its running state.
    m_observer.ToolRunning(true);
    uint32_t result = 0;
    try {
        result = m_tools.RunTool(commandLine, hide, output, CancelRequested);
    } catch (...) {
        m_observer.ToolRunning(false);
        throw;
    }
    m_observer.ToolRunning(false);
    if (result == 0)
        return true;
    // A failure during a cancel is put down to the stop rather than logged, and reportCancel later
    // says the tool was ended.
    if (CancelRequested)
        m_toolStopped = true;
    else
        addLine(errorLine + " (" +
                    (lastLine.empty() ? "exit code " + std::to_string(result) : lastLine) + ")",
                LogColour::Red);
    return false;
}

// Shows the compiler output in the log and its window together, or neither: when ShowCompiler is
// off, the lines go to ToolLine and the tool runs hidden.
bool GenerationRun::runCompiler(const std::string& tool, const std::string& file, const char* tail,
                                const std::string& errorLine) {
    // quoted so that a quote in a folder name cannot split the command differently
    return runTool(quillet::quoteArgument(tool) + " " + quillet::quoteArgument(file) + tail,
                   Options.ShowCompiler, !Options.ShowCompiler, errorLine);
}

// Counts the regular files under the project folder for the message; the walk stops at its first
// error, so the count covers only what was seen before it.
void GenerationRun::reportCancel() {
    size_t files = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(m_projectFolder, error), end; !error && it != end;
         it.increment(error))
        files += it->is_regular_file(error) ? 1 : 0;
    addLine("Code generation cancelled during \"" + m_lastStep + "\"" +
                (m_toolStopped ? "; the running tool was ended." : "."),
            LogColour::Red);
    addLine(
        "The files written so far are left in " + m_projectFolder + " (" + std::to_string(files) +
            (files == 1 ? " file" : " files") +
            "); the project there is incomplete: run the generation again or delete the folder.",
        LogColour::Black);
}

void GenerationRun::extractProjectTemplate() {
    quillet::wizard::ExtractProjectArchive(dataFile("Project_Template.zip"), m_projectFolder);
}

// Writes each selected entry's C++ source and headers, plus example files when CppSample is on,
// while gathering the .DEF exports, the DSP and vcproj module lists and the web-service header;
// then writes the project files from these and the README, and compiles and documents.
void GenerationRun::generateLibrary() {
    TWebServiceCodeGen& g = m_generator;
    std::string exports;
    for (std::string_view line : kLibraryExports)
        gen::appendAll(exports, line, gen::CRLF);
    const std::string entryTemplate =
        gen::readFileBytes(dataFile("GNPK_VCProjFileEntryTemplate.txt"));
    std::string dspModules, vcprojModules, serviceHeader;

    forEachSelectedEntry(
        "Generating : (C++) ", LogColour::Green, [&](int index, const std::string& module) {
            // The folders are ensured for every entry; EXAMPLES/CPP is made even when CppSample is
            // off.
            std::string folder = EnsureFolder(m_projectFolder, "SRC/CPP");
            WriteTextFile(g.GenerateModuleSource(index), folder + module + ".CPP");
            folder = EnsureFolder(m_projectFolder, "SRC/INCLUDE");
            WriteTextFile(g.GenerateModuleHeader(index), folder + module + ".H");
            folder = EnsureFolder(m_projectFolder, "SRC/INCLUDE/CPP_Classes_Only");
            WriteTextFile(g.GenerateClassOnlyHeader(index), folder + module + ".H");
            folder = EnsureFolder(m_projectFolder, "EXAMPLES/CPP");
            if (Options.CppSample) {
                WriteTextFile(g.GenerateExampleSource(index), folder + module + "Example.CPP");
                WriteTextFile(g.GenerateExampleProject(index), folder + module + "Example.DSP");
                WriteTextFile(g.GenerateExampleWorkspace(index), folder + module + "Example.DSW");
            }
            gen::appendAll(exports, gen::CRLF, g.GenerateExportsEntry(index));
            // Windows project text keeps its backslashes
            gen::appendAll(dspModules, "# Begin Source File\r\n", "SOURCE=.\\src\\cpp\\", module,
                           ".CPP\r\n", "# End Source File\r\n", "\r\n");
            gen::appendAll(vcprojModules,
                           gen::replaceAll(entryTemplate, "{{__MODULE_NAME__}}", module),
                           gen::CRLF);
            // The first entry's main header opens the service header; every entry, the first
            // included, then adds its module header.
            if (serviceHeader.empty())
                serviceHeader = g.GenerateServiceMainHeader(index);
            gen::appendAll(serviceHeader, gen::CRLF, g.GenerateServiceModuleHeader(index));
        });

    // E.g. "/out/Shop/" and "Shop" give the prefix "/out/Shop/Shop"; these files are written even
    // after a cancel, from the entries handled up to it.
    const std::string project = m_projectFolder + Settings.ProjectName;
    WriteTextFile(gen::normalizeLineBreaks(exports), project + ".DEF");
    WriteTextFile(gen::replaceAll(g.FillProjectTemplate(dataFile("GNPK_Template.DSP")),
                                  "{{__CONSTRUCT_PROJECT_MODULES_LIST__}}", dspModules),
                  project + ".DSP");
    WriteTextFile(gen::replaceAll(g.FillProjectTemplate(dataFile("GNPK_Template.vcproj")),
                                  "{{__CONSTRUCT_PROJECT_MODULES_LIST__}}", vcprojModules),
                  project + ".vcproj");
    WriteTextFile(g.FillProjectTemplate(dataFile("GNPK_Template.DSW")), project + ".DSW");
    WriteTextFile(g.FillProjectTemplate(dataFile("GNPK_Template.SLN")), project + ".sln");
    WriteTextFile(g.FillProjectTemplate(dataFile("GNPK_VS2005_SolutionTemplate.SLN")),
                  project + "_VS2005.sln");
    WriteTextFile(g.FillProjectTemplate(dataFile("GNPK_VS60_SolutionTemplate.DSW")),
                  project + "_VS60.DSW");
    WriteTextFile(serviceHeader + m_extras.ClassDefs() + m_extras.FunctionDeclarations(),
                  project + "_WebService.h");
    writeReadme();
    compileAndDocument();
}

// Builds a Markdown list with one line per selected entry, naming module, class and source; Kind
// 'V' reads as view and any other kind as table.
void GenerationRun::writeReadme() {
    std::string modules;
    for (int index : m_selected) {
        const TableView_record& entry = m_generator.Modules[static_cast<size_t>(index)];
        gen::appendAll(modules, "- `", entry.ModuleName, "`: the class `", entry.ClassName,
                       "` for the ", entry.Kind == 'V' ? "view" : "table", " `", entry.Name, "`",
                       gen::CRLF);
    }
    WriteTextFile(
        gen::replaceAll(m_generator.FillProjectTemplate(dataFile("GNPK_Template_README.md")),
                        "{{__CONSTRUCT_PROJECT_MODULES_LIST__}}", modules),
        m_projectFolder + "README.md");
}

void GenerationRun::compileAndDocument() {
    // Compiling needs CompileDLL and no cancel; its success or failure does not stop the help
    // steps.
    if (!CancelRequested && Options.CompileDLL) {
        addLine("Compiling project files ...", LogColour::Blue);
        runCompiler(Settings.VisualCppPath, m_projectFolder + Settings.ProjectName + ".DSW",
                    " /MAKE", "Error compiling project files ...");
    }
    // The project folder is passed without its trailing slash; the config template path goes
    // through installFile, which can match "data" against a folder name of other case.
    TDoxyGen doxygen(
        m_projectFolder.substr(0, m_projectFolder.size() - 1),
        quillet::wizard::installFile(m_programFolder, "data/GNPK_TemplateDoxyfile.CFG"),
        Settings.ProjectName, Settings.Version, Settings.HelpCompilerPath, Settings.GraphVizFolder);
    const std::string image = dataFile("Doxygen.png");
    const std::string htmlFolder = m_projectFolder + "Help/HTML";
    if (!CancelRequested) {
        fs::create_directories(htmlFolder);
        // This copy throws on failure, which ends the run as Failed.
        fs::copy_file(image, htmlFolder + "/Doxygen.png", fs::copy_options::overwrite_existing);
        if (Options.CompileHelp) {
            addLine("Compiling HTML help files ...", LogColour::Blue);
            runCompiler(Settings.DoxygenPath, doxygen.ConfigFile, "",
                        "Error Compiling HTML help files ...");
        }
    }
    // once more in every case; without the folder this copy fails silently
    std::error_code ignored;
    fs::copy_file(image, htmlFolder + "/Doxygen.png", fs::copy_options::overwrite_existing,
                  ignored);
}

// Fills the library unit that the archive put in SRC/DELPHI, then writes each entry's Delphi unit
// when Delphi is on and its example main unit, form and project when DelphiSample is on.
void GenerationRun::generateDelphiWrapper() {
    TWebServiceCodeGen& g = m_generator;
    // the archive's library unit, filled in place
    const std::string unit = EnsureFolder(m_projectFolder, "SRC/DELPHI") + "KT4Lib30.PAS";
    WriteTextFile(g.FillProjectTemplate(unit), unit);
    forEachSelectedEntry(
        "Generating : (Delphi) ", LogColour::Green, [&](int index, const std::string& module) {
            std::string folder = EnsureFolder(m_projectFolder, "SRC/DELPHI");
            if (Options.Delphi)
                WriteTextFile(g.GenerateDelphiUnit(index), folder + module + ".PAS");
            folder = EnsureFolder(m_projectFolder, "EXAMPLES/DELPHI");
            if (Options.DelphiSample) {
                WriteTextFile(g.GenerateDelphiMainUnit(index), folder + module + "Main.PAS");
                WriteTextFile(g.GenerateDelphiMainForm(index), folder + module + "Main.DFM");
                WriteTextFile(g.GenerateDelphiExampleProject(index),
                              folder + module + "Example.DPR");
            }
        });
}
