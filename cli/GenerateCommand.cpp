/*
 * Runs a full generation from the command line. parseArguments turns the generate options into a
 * GenerateArguments holding settings, options, the table list and the complex-types file.
 * tableRows then matches that table list against the generator's entries. A GenerationRun writes
 * the project, logging through PrintingObserver and cancellable with Ctrl+C through
 * InterruptCancelsRun. Settings start from the program's defaults with the current folder as the
 * output folder, and command-line values override them. The exit code is 0 with no red log lines,
 * 1 for red lines, a failure or an unknown table, 2 for wrong usage or a declined overwrite, and
 * kCancelledExitCode after a cancel.
 */
#include "GenerateCommand.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "CheckedGenerator.h"
#include "CliOptions.h"
#include "GenerationRun.h"
#include "GeneratorText.h"
#include "ProgramFolder.h"
#include "ProjectServiceExtras.h"

namespace quillet::cli {

namespace {

struct GenerateArguments {
    std::string database;
    GenerationSettings settings;
    GenerationOptions options;
    // Unset means --tables was not given, so every entry is wanted. A given but empty list, for
    // example "--tables ,", leaves every entry unchecked.
    std::optional<std::vector<std::string>> tables;
    std::string definitions;  // the complex types' file; the program's own when empty
    bool overwrite = false;
};

// Splits on commas and drops empty pieces: "a,,b," gives a and b, and "" gives nothing. When no
// comma is left, find returns npos, which min clamps to the size; the loop runs while start is at
// most the size, so the last piece is still taken.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = std::min(text.find(',', start), text.size());
        if (end > start)
            items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// Maps the short client names of --clients to their ServiceClientItem index; any other name gives
// nullopt.
std::optional<size_t> clientItem(const std::string& name) {
    static const std::map<std::string, size_t> items = {
        {"cs", ServiceClientItem::CSharp},
        {"vb", ServiceClientItem::VBNet},
        {"cpp", ServiceClientItem::CppNet},
        {"delphi", ServiceClientItem::Delphi},
        {"cppbuilder", ServiceClientItem::CppBuilder},
    };
    auto found = items.find(name);
    return found == items.end() ? std::nullopt : std::optional<size_t>(found->second);
}

// The check boxes, each the address of its option.
std::map<std::string, bool GenerationOptions::*> flagOptions() {
    // Member pointers let parseArguments set each check box with o.*option from its flag name
    // alone.
    return {{"--compile-dll", &GenerationOptions::CompileDLL},
            {"--compile-service", &GenerationOptions::CompileWebService},
            {"--docs", &GenerationOptions::CompileHelp},
            {"--show-compiler", &GenerationOptions::ShowCompiler}};
}

// Every flag generate accepts: the --no-... switches that turn defaults off, --overwrite, and the
// four check boxes.
std::set<std::string> flagNames() {
    std::set<std::string> names = {"--no-cpp-sample", "--no-delphi", "--no-delphi-sample",
                                   "--no-service", "--overwrite"};
    for (const auto& [name, option] : flagOptions())
        names.insert(name);
    return names;
}

// The tool paths, each the address of its setting.
std::map<std::string, std::string GenerationSettings::*> toolOptions() {
    return {{"--vc", &GenerationSettings::VisualCppPath},
            {"--doxygen", &GenerationSettings::DoxygenPath},
            {"--hhc", &GenerationSettings::HelpCompilerPath},
            {"--graphviz", &GenerationSettings::GraphVizFolder}};
}

// Every value option generate accepts: the shared project settings plus --tables, --clients,
// --definitions and the tool paths.
std::set<std::string> valueNames() {
    std::set<std::string> names = settingOptions();
    names.insert({"--tables", "--clients", "--definitions"});
    for (const auto& [name, setting] : toolOptions())
        names.insert(name);
    return names;
}

std::optional<std::string> parseArguments(const std::vector<std::string>& command,
                                          GenerateArguments& parsed) {
    CommandArguments arguments;
    if (auto problem = parseCommandArguments(command, flagNames(), valueNames(), arguments))
        return problem;
    if (arguments.positional.size() != 1)
        return "generate takes one database name";
    parsed.database = arguments.positional[0];

    GenerationOptions& o = parsed.options;
    const auto flag = [&](const char* name) { return arguments.flags.count(name) > 0; };
    // These parts are on by default and turned off only by their --no-... flag.
    o.CppSample = !flag("--no-cpp-sample");
    // no wrapper, no sample either
    o.Delphi = !flag("--no-delphi");
    o.DelphiSample = o.Delphi && !flag("--no-delphi-sample");
    o.WebService = !flag("--no-service");
    // The four check boxes are off unless their flag is given.
    for (const auto& [name, option] : flagOptions())
        o.*option = flag(name.c_str());
    parsed.overwrite = flag("--overwrite");

    // --project is a setting option but is required by generate, so its presence is tracked while
    // the values are applied.
    bool projectGiven = false;
    const auto tools = toolOptions();
    for (const auto& [option, value] : arguments.values) {
        // Values are applied in command-line order, so a repeated option keeps its last value.
        if (settingOptions().count(option)) {
            applySettingOption(option, value, parsed.settings);
            projectGiven = projectGiven || option == "--project";
        } else if (auto tool = tools.find(option); tool != tools.end()) {
            parsed.settings.*(tool->second) = value;
        } else if (option == "--definitions") {
            parsed.definitions = value;
        } else if (option == "--tables") {
            parsed.tables = splitList(value);
        } else if (option == "--clients") {
            // Every client is cleared first, so --clients gives exactly the set it lists:
            // "--clients cs,delphi" turns on just those two, and a later --clients replaces an
            // earlier one.
            o.ServiceClients.fill(false);
            for (const std::string& name : splitList(value)) {
                std::optional<size_t> item = clientItem(name);
                // An unknown client name is returned as a usage message, which leads to exit code
                // 2.
                if (!item)
                    return "unknown client \"" + name + "\" (cs, vb, cpp, delphi, cppbuilder)";
                o.ServiceClients[*item] = true;
            }
        }
    }
    if (!projectGiven)
        return "generate needs --project";
    return std::nullopt;
}

// Prints the log as it comes: "[step/steps] text", the run's step of the line.
class PrintingObserver : public RunObserver {
public:
    // colour chooses ANSI colour codes; overwrite is the fixed answer to every overwrite question.
    PrintingObserver(std::ostream& out, bool colour, bool overwrite)
        : m_out(out), m_colour(colour), m_overwrite(overwrite) {}

    // Each line is prefixed with the last step reported through Progress, for example "[3/10]
    // text". A coloured line ends with the reset code, and Black gets no code so the terminal's
    // colour stays.
    void AddProgressLine(const std::string& text, LogColour colour) override {
        const char* code = m_colour ? colourCode(colour) : nullptr;
        if (code)
            m_out << code;
        m_out << "[" << m_position << "/" << m_maximum << "] " << text;
        if (code)
            m_out << "\033[0m";
        m_out << "\n" << std::flush;
    }
    // Only records the step; it appears on the next logged line, and lines before the first report
    // show [0/0].
    void Progress(int maximum, int position) override {
        m_maximum = maximum;
        m_position = position;
    }
    // Never asks: every overwrite is allowed or declined by --overwrite alone.
    bool ConfirmOverwrite(const std::string&) override { return m_overwrite; }
    // There are no window messages to handle in a console program.
    void ProcessMessages() override {}

private:
    static const char* colourCode(LogColour colour) {
        switch (colour) {
            case LogColour::Green:
                return "\033[32m";
            case LogColour::Blue:
                return "\033[34m";
            case LogColour::Red:
                return "\033[31m";
            case LogColour::Gray:
                return "\033[90m";
            case LogColour::Black:
                break;
        }
        return nullptr;  // the terminal's own colour
    }

    std::ostream& m_out;
    bool m_colour;
    bool m_overwrite;
    int m_maximum = 0;
    int m_position = 0;
};

// Ctrl+C cancels the run as the wizard's Cancel does (the running tool and what it started end);
// a second one ends the program at once.
class InterruptCancelsRun {
public:
    // The handler can reach the flag only through the static pointer, so it is set before the
    // handler is installed; the previous SIGINT action is kept for the destructor.
    explicit InterruptCancelsRun(std::atomic<bool>& cancel) {
        s_cancel = &cancel;
        struct sigaction action {};
        // A lambda without captures converts to the plain function pointer sigaction needs; it
        // only sets the flag the static pointer names.
        action.sa_handler = [](int) {
            if (std::atomic<bool>* cancel = s_cancel.load())
                cancel->store(true);
        };
        sigemptyset(&action.sa_mask);
        // SA_RESETHAND restores the default action after the first SIGINT, so a second Ctrl+C ends
        // the program with SIGINT's default behaviour.
        action.sa_flags = SA_RESETHAND;
        sigaction(SIGINT, &action, &m_previous);
    }
    // Restores the previous action and clears the pointer, so the handler no longer refers to the
    // run's flag once the run is over.
    ~InterruptCancelsRun() {
        sigaction(SIGINT, &m_previous, nullptr);
        s_cancel = nullptr;
    }
    InterruptCancelsRun(const InterruptCancelsRun&) = delete;
    InterruptCancelsRun& operator=(const InterruptCancelsRun&) = delete;

private:
    // Static because a signal handler gets only the signal number; atomic because the handler
    // reads it.
    static inline std::atomic<std::atomic<bool>*> s_cancel{nullptr};
    struct sigaction m_previous {};
};

int usage(std::ostream& err, const std::string& message) {
    err << "quillet-cli: " << message << "\n" << generateUsageText();
    return 2;
}

// The table list: every entry the wizard would list, checked when --tables names it (or when
// there is no --tables). Returns a message for a name that is not listed.
std::optional<std::string> tableRows(const TWebServiceCodeGen& generator,
                                     const GenerateArguments& arguments,
                                     std::vector<TableListRow>& rows) {
    // Names from --tables are erased as entries match them, so the names left at the end were not
    // found.
    std::set<std::string> wanted;
    if (arguments.tables)
        wanted.insert(arguments.tables->begin(), arguments.tables->end());
    for (const TableView_record& entry : generator.Modules) {
        // Skipped names never get a row, so they can neither be checked nor match --tables.
        if (TWebServiceCodeGen::IsSkippedName(entry.Name))
            continue;
        // erase returns 1 only for the first entry of a name, so with --tables A,B and entries A
        // and C, A is checked, C is unchecked, and B is left in wanted.
        rows.push_back({entry.Key, !arguments.tables || wanted.erase(entry.Name) > 0});
    }
    if (wanted.empty())
        return std::nullopt;
    // The first leftover name in sorted order is the one reported.
    const std::string& name = *wanted.begin();
    // A leftover name that is among the entries must be a skipped one, because any other entry
    // with that name would have erased it.
    for (const TableView_record& entry : generator.Modules)
        if (entry.Name == name)
            return "\"" + name +
                   "\" is never generated: its name holds a blank or starts with \"sys\" or "
                   "\"dtproperties\" (an alias view without blanks can stand for it)";
    return "the database \"" + arguments.database + "\" has no table or view named \"" + name +
           "\"";
}

}  // namespace

bool isGenerateCommand(const std::string& name) {
    return name == "generate";
}

std::string generateUsageText() {
    return "usage: quillet-cli [connection options] generate DB --project P [options]\n"
           "  settings: --output-folder F (the current folder) --author A --version V\n"
           "            --copyright-file FILE --service S --url U --port N --namespace N\n"
           "  what:     --tables A,B (every listed table and view) --no-cpp-sample --no-delphi\n"
           "            --no-delphi-sample --clients cs,vb,cpp,delphi,cppbuilder (none)\n"
           "            --no-service (no web service; its header is still written)\n"
           "            --compile-dll --compile-service --docs --show-compiler\n"
           "  tools:    --vc PATH (Tools/quillet-make) --wsdl PATH (/usr/bin/wsdl)\n"
           "            --doxygen PATH (/usr/bin/doxygen) --hhc PATH --graphviz DIR (/usr/bin)\n"
           "  --definitions FILE  the complex types (the program's Data/Complex.XTDEF)\n"
           "  --overwrite  write into an existing project folder\n";
}

int runGenerateCommand(Tdm1& dataModule, const std::string& userName,
                       const std::vector<std::string>& command, std::ostream& out,
                       std::ostream& err, bool colour) {
    GenerateArguments arguments;
    // The output folder defaults to the current folder; --output-folder overrides it during
    // parsing.
    arguments.settings = DefaultGenerationSettings(quillet::programFolder());
    arguments.settings.OutputFolder = std::filesystem::current_path().string();
    // No service client is generated unless --clients names one.
    arguments.options.ServiceClients.fill(false);
    try {
        // Parsing runs inside the try, so a std::exception thrown while applying a setting ends in
        // exit code 1.
        if (auto problem = parseArguments(command, arguments))
            return usage(err, *problem);
        std::shared_ptr<TWebServiceCodeGen> generator =
            quillet::wizard::MakeGenerator(arguments.database, dataModule);
        generator->UserName = userName;
        std::vector<TableListRow> rows;
        // A table the database does not have fails the run with 1, not a usage error.
        if (auto problem = tableRows(*generator, arguments, rows)) {
            err << "quillet-cli: " << *problem << "\n";
            return 1;
        }

        PrintingObserver observer(out, colour, arguments.overwrite);
        DataModuleProcessRunner tools(dataModule);
        // the complex types and the project's custom functions, checked before anything is
        // written
        const quillet::wizard::ProjectServiceExtras extras =
            quillet::wizard::ProjectServiceExtras::FromFiles(
                arguments.settings.ProjectName, arguments.settings.Namespace,
                quillet::programFolder(), arguments.definitions);
        extras.Check();
        GenerationRun run(*generator, observer, tools, extras, quillet::programFolder());
        // the pauses after the tools let a window draw and see a cancel; there is none here
        run.Sleep = nullptr;
        run.Settings = arguments.settings;
        run.Options = arguments.options;
        // the entries --tables names are the ones wanted: the others are not worth a line
        run.ReportSkippedEntries = !arguments.tables.has_value();
        RunResult result;
        {
            // The handler is in place only while Run executes and is restored before the result is
            // looked at.
            const InterruptCancelsRun interrupt(run.CancelRequested);
            result = run.Run(rows);
        }
        // A cancel is checked first, so a cancelled run returns kCancelledExitCode whatever its
        // other outcome.
        if (result.cancelled)
            return kCancelledExitCode;
        if (result.end == RunEnd::Declined) {
            err << "quillet-cli: the project folder " << run.ProjectFolder()
                << " exists; --overwrite writes over the files a run writes\n";
            return 2;
        }
        // Any red log line makes the run a failure, even when it ran to the end.
        return result.redLines == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        err << "quillet-cli: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace quillet::cli
