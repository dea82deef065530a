/*
 * Controller behind the wizard dialog. It keeps the edited values (m_values), the table rows
 * (m_rows) and the generation options, and it reaches the UI only through WizardHost. FormShow
 * loads the saved settings, builds a fresh generator from DatabaseName through the factory and
 * fills the rows. The Database page handlers then keep each row's Checked in step with the
 * generator's selection. btnOKClick checks the settings, builds a GenerationRun and runs it
 * through the host, which is given an observer built around this controller. Snapshots taken at
 * the end of FormShow let HasUnsavedChanges compare against what was shown.
 */
#include "WizardController.h"

#include "FolderChoice.h"
#include "InstallFiles.h"
#include "ProgramFolder.h"
#include "RunChecks.h"
#include "UserFiles.h"

namespace quillet::wizard {

namespace {

constexpr const char* kToolFilter = "All files (*)";
constexpr const char* kTextFilter = "Text files (*.txt);;All files (*)";

// The folder part of a path ("" when it has none).
std::string folderOf(const std::string& path) {
    // Only '/' is searched: "dir/sub/file.txt" yields "dir/sub", and a path with backslashes only
    // yields no folder.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

WizardController::WizardController(WizardHost& host, ProcessRunner& tools,
                                   GeneratorFactory makeGenerator)
    : m_host(host),
      m_tools(tools),
      m_makeGenerator(std::move(makeGenerator)),
      m_values(DesignedWizardValues(programFolder())) {}

WizardController::~WizardController() = default;

bool WizardController::dispatch(const std::function<void()>& handler) {
    // Once runGuarded returns, stateChanged is sent whether or not the handler completed, so the
    // view refreshes after a failed handler too.
    const bool done = quillet::ui::runGuarded(m_host, handler);
    m_host.stateChanged();
    return done;
}

TWebServiceCodeGen& WizardController::generator() const {
    // Throws rather than dereferencing a null pointer when FormShow has made no generator, or
    // after FormDestroy.
    if (!m_generator)
        throw std::logic_error(
            "The wizard has no code generator: it was not shown for a database.");
    return *m_generator;
}

// ---- life cycle ----

void WizardController::FormCreate() {
    // Every client starts on; only the Java entry is then switched off.
    m_options.ServiceClients.fill(true);
    // no step makes a Java client on this platform: its box stays off
    m_options.ServiceClients[ServiceClientItem::Java] = false;
    // With no name, FormShow stops at its error until the caller sets DatabaseName.
    DatabaseName.clear();
}

void WizardController::FormShow() {
    // Each showing starts with no finished run, OK enabled, an empty progress bar and the settings
    // tabs visible on the Project page.
    m_finished = false;
    m_toolRunning = false;
    m_okEnabled = true;
    m_progressPosition = 0;
    m_settingsTabsHidden = false;
    m_activePage = WizardPage::Project;
    const std::string copyrightProblem = LoadUserOptions(m_values, settingsFileForReading());
    // said once for each problem, not on every showing of the dialog
    if (copyrightProblem != m_reportedCopyrightProblem && !copyrightProblem.empty())
        m_host.showErrorMessage(copyrightProblem, quillet::ui::kApplicationTitle);
    m_reportedCopyrightProblem = copyrightProblem;
    // The default folder is used only when the settings file gave none.
    if (m_values.ProjectPath.empty())
        m_values.ProjectPath = defaultProjectFolder();
    if (DatabaseName.empty()) {
        m_host.showErrorMessage("Error initializing the code generator. Please contact the author.",
                                quillet::ui::kApplicationTitle);
        m_host.terminateApplication();
        return;
    }
    // the previous showing's generator goes first; a failed listing leaves none
    m_generator.reset();
    m_rows.clear();
    // The revision changes even when the rows end up the same, so the view knows to redraw them.
    ++m_rowsRevision;
    m_generator = m_makeGenerator(DatabaseName);
    FillTableList();
    edtProjectChange(m_values.Project);
    // These copies are what HasUnsavedChanges compares against until the next showing.
    m_shownValues = m_values;
    m_shownRows = m_rows;
}

void WizardController::FormDestroy() {
    m_generator.reset();
    m_rows.clear();
}

// ---- state ----

int WizardController::CountCheckedEntries() const {
    int count = 0;
    // Counts the dialog's rows, not the generator's selection; the handlers below keep the two
    // equal.
    for (const TableListItem& row : m_rows)
        count += row.Checked ? 1 : 0;
    return count;
}

bool WizardController::okRule() const {
    // Does not look at m_run or m_finished; OkHint checks those first.
    return !m_values.Project.empty() && CountCheckedEntries() > 0;
}

std::string WizardController::OkHint() const {
    // The checks run in priority order, so a running or finished run hides any missing project
    // name or ticks.
    if (m_run)
        return "A run is under way.";
    if (m_finished)
        return "The run has ended: Close, then Generate again for another run.";
    if (m_values.Project.empty())
        return "Type a project name on the Project page first.";
    if (CountCheckedEntries() == 0)
        return "Tick at least one table or view on the Database page.";
    return "Write the project into the output folder (the Enter key).";
}

bool WizardController::HasUnsavedChanges() const {
    // After a finished run nothing counts as unsaved; before that, any edited value or changed
    // tick does.
    return !m_finished && (m_values != m_shownValues || m_rows != m_shownRows);
}

std::string WizardController::CustomFunctionsTitle() const {
    if (m_values.Project.empty())
        return "Custom Functions";
    return "Custom Functions of the project " + m_values.Project;
}

bool WizardController::TabVisible(WizardPage page) const {
    // The Project page hides only while the settings tabs are hidden for a run; the Progress page
    // shows once a run started; the other pages also need a project name.
    switch (page) {
        case WizardPage::Project:
            return !m_settingsTabsHidden;
        case WizardPage::Progress:
            return m_progressTabShown;
        default:
            return !m_settingsTabsHidden && !m_values.Project.empty();
    }
}

// ---- the run ----

void WizardController::btnOKClick() {
    // Guards against a second click while the run is on the host's thread or loop.
    if (m_run)
        return;  // a run is under way
    TWebServiceCodeGen& g = generator();
    const GenerationSettings settings = RunSettingsOf(m_values);
    // The rows are copied here, so ticks changed during the run do not reach it.
    const std::vector<TableListRow> rows = RunRowsOf(m_rows);
    // names the run refuses are told before anything changes
    if (std::string reason = RefusalReason(g, settings, selectedEntries(g, rows));
        !reason.empty()) {
        m_host.showErrorMessage(reason, quillet::ui::kApplicationTitle);
        return;
    }
    if (std::string problem = OutputFolderProblem(settings.OutputFolder); !problem.empty()) {
        m_host.showErrorMessage(problem, quillet::ui::kApplicationTitle);
        return;
    }
    // the complex types and the custom functions: a problem there stops the run before it starts
    m_extras = m_makeExtras ? m_makeExtras(m_values) : nullptr;
    if (!m_extras)
        m_extras = std::make_unique<ServiceExtras>();
    // The bar's maximum comes from the options and the number of ticked entries.
    m_progressMaximum = GenerationRun::PlannedSteps(m_options, CountCheckedEntries());
    m_progressPosition = 0;
    m_toolRunning = false;
    m_settingsTabsHidden = true;
    m_progressTabShown = true;
    m_activePage = WizardPage::Progress;
    // The project folder is the output folder with its separator, then the project name and a
    // closing '/'.
    m_projectFolder = withSeparator(settings.OutputFolder) + settings.ProjectName + "/";
    m_run = std::make_unique<GenerationRun>(g, m_host.runObserver(*this), m_tools, *m_extras,
                                            programFolder());
    m_run->Settings = settings;
    m_run->Options = m_options;
    // RunSleep replaces the run's own Sleep only when it is set.
    if (RunSleep)
        m_run->Sleep = RunSleep;
    // Lets the view switch to the Progress page before the run starts.
    m_host.stateChanged();

    RunResult result;
    try {
        m_host.executeRun([&] { result = m_run->Run(rows); });
    } catch (...) {
        // On an exception the run object goes and the dialog counts as finished; rethrowing lets
        // dispatch's guard report the error.
        m_run.reset();
        m_finished = true;
        throw;
    }
    // The run object is released before the result is kept, so m_run is null again and OK and
    // Cancel behave as outside a run.
    m_run.reset();
    m_toolRunning = false;
    m_lastRun = result;
    // a declined overwrite leaves the dialog as it was, OK asking again; a cancelled run stays
    // on its log, which says what is left of the project
    m_finished = result.end != RunEnd::Declined && result.end != RunEnd::Refused;
    m_host.stateChanged();
}

void WizardController::btnCancelClick() {
    // a run on its own thread can be clicked at from its first step on, not only once it writes
    if (!m_run) {
        // Asks only when something differs from what was shown; No keeps the dialog open.
        if (HasUnsavedChanges() &&
            !m_host.askYesNo("Close the wizard and lose your changes?\n"
                             "Its settings are kept only when OK starts a run.",
                             "Unsaved Changes"))
            return;
        m_progressPosition = 0;
        m_host.closeDialog();
        return;
    }
    // Yes ends the running tool at once and the run at its next step; the dialog then shows
    // what is left. No keeps the run going.
    if (m_host.askYesNo("Are you sure you want to cancel the code generation process?",
                        "Cancel Operation"))
        m_run->CancelRequested = true;
}

void WizardController::AddProgressLine(const std::string& text, LogColour colour) {
    // The controller keeps its own copy of the log, and the panel shows the latest line.
    m_log.push_back({text, colour});
    m_panelText = text;
    m_host.appendLogLine(text, colour);
}

void WizardController::Progress(int maximum, int position) {
    m_progressMaximum = maximum;
    m_progressPosition = position;
    m_host.stateChanged();
}

bool WizardController::ConfirmOverwrite(const std::string& projectFolder) {
    // Returns the user's answer: Yes means the existing folder may be overwritten.
    return m_host.askYesNo("Folder " + projectFolder + " exists.\n" +
                               "If you choose to continue, the contents will be overwritten.\n" +
                               "Are you sure you want to overwrite the automatically generated "
                               "code?",
                           "Delete Folder Confirmation");
}

void WizardController::ProcessMessages() {
    m_host.processMessages();
}

void WizardController::ClearLog() {
    m_log.clear();
    m_panelText.clear();
    m_host.clearLog();
}

void WizardController::SaveUserOptions() {
    quillet::wizard::SaveUserOptions(m_values, settingsFileForWriting());
}

void WizardController::GenerationStarted() {
    m_activePage = WizardPage::Progress;
    // OK stays disabled for the rest of this showing; FormShow enables it again.
    m_okEnabled = false;
    m_host.stateChanged();
}

void WizardController::ToolRunning(bool running) {
    m_toolRunning = running;
    m_host.stateChanged();
}

void WizardController::ToolLine(const std::string& text) {
    // Tool output goes to the panel only, not into the log.
    m_panelText = text;
    m_host.stateChanged();
}

// ---- "Project" page ----

void WizardController::edtProjectChange(const std::string& text) {
    m_values.Project = text;
    // The custom functions list follows the project name, and OK is re-evaluated because the rule
    // needs a name.
    m_host.loadFunctionList(text);
    m_okEnabled = okRule();
}

void WizardController::btnOutPathClick() {
    // true asks the picker for a folder that can be written to.
    pickFolderInto(&WizardValues::ProjectPath, true);
}

void WizardController::btnLoadClick() {
    try {
        const std::optional<std::string> chosen = m_host.pickOpenFile(
            kTextFilter, "", PickerStartFolder(folderOf(m_values.CopyrightFile), false));
        if (!chosen)
            return;
        // The text is read before either field changes, so a read that throws leaves both as they
        // were.
        m_values.Copyright = CopyrightTextFromFile(*chosen);
        m_values.CopyrightFile = *chosen;
    } catch (const std::exception& error) {
        // a file that cannot be read leaves the memo and the stored file as they were
        m_host.showErrorMessage(std::string("The copyright file was not loaded: ") + error.what() +
                                    "\nThe copyright text stays as it was.",
                                quillet::ui::kApplicationTitle);
    }
}

// ---- "Compilers" page ----

void WizardController::pickTool(std::string WizardValues::*edit, const char* fileName) {
    // edit picks which field is set; fileName is the suggested file, and the picker starts in the
    // folder of the field's current path. Cancelling leaves the field unchanged.
    if (std::optional<std::string> chosen = m_host.pickOpenFile(
            kToolFilter, fileName, PickerStartFolder(folderOf(m_values.*edit), false)))
        m_values.*edit = *chosen;
}

void WizardController::pickFolderInto(std::string WizardValues::*edit, bool mustBeWritable) {
    // Unlike pickTool, the picker starts at the field's own value, which already is a folder.
    if (std::optional<std::string> chosen =
            m_host.pickFolder(PickerStartFolder(m_values.*edit, mustBeWritable)))
        m_values.*edit = *chosen;
}

void WizardController::btnMSDEVClick() {
    pickTool(&WizardValues::MSDEV, "quillet-make");
}

void WizardController::btnMSWSDLClick() {
    pickTool(&WizardValues::MSWSDL, "wsdl");
}

void WizardController::btnDoxygenClick() {
    pickTool(&WizardValues::Doxygen, "doxygen");
}

void WizardController::btnHHCompilerClick() {
    pickTool(&WizardValues::HHCompiler, "hhc");
}

void WizardController::btnGraphvizClick() {
    pickFolderInto(&WizardValues::GraphViz, false);
}

// ---- "Code Generation" page ----

void WizardController::cbDelphiClick(bool checked) {
    m_options.Delphi = checked;
    // no wrapper, no sample
    if (!checked)
        m_options.DelphiSample = false;
}

void WizardController::cbDelphiSampleClick(bool checked) {
    m_options.DelphiSample = checked;
    // the sample needs the wrapper
    if (checked)
        m_options.Delphi = true;
}

// ---- "Web Service" page ----

void WizardController::btnComplexClick() {
    m_host.showComplexTypeEditor();
}

// ---- "Database" page ----

void WizardController::FillTableList() {
    // The rows are rebuilt from the generator, so each Checked reflects the generator's selection
    // and names.
    m_rows = TableListRows(generator());
    ++m_rowsRevision;
}

void WizardController::All1Click() {
    TWebServiceCodeGen& g = generator();
    // Each row and the generator's selection are set together, so CountCheckedEntries and the run
    // agree.
    for (TableListItem& row : m_rows) {
        row.Checked = true;
        g.SetSelected(row.Key, true);
    }
    m_okEnabled = okRule();
    ++m_rowsRevision;
}

void WizardController::None1Click() {
    TWebServiceCodeGen& g = generator();
    for (TableListItem& row : m_rows) {
        row.Checked = false;
        g.SetSelected(row.Key, false);
    }
    m_okEnabled = okRule();
    ++m_rowsRevision;
}

void WizardController::lvTablesCheckboxClick(size_t row, bool checked) {
    // An index past the rows is ignored.
    if (row >= m_rows.size())
        return;
    m_rows[row].Checked = checked;
    m_okEnabled = okRule();
    generator().SetSelected(m_rows[row].Key, checked);
}

void WizardController::NamingMenuClick(NamingOperation operation) {
    TWebServiceCodeGen& g = generator();
    if (operation == NamingOperation::RemoveString) {
        const std::optional<std::string> text =
            m_host.inputText("Remove String", "Remove String", "");
        // Cancelling or entering an empty text changes nothing and skips the refill.
        if (!text || text->empty())
            return;
        g.RemoveFromNames(*text);
    } else if (operation == NamingOperation::ReplaceString) {
        // Needs the replace dialog object and an accepted dialog; otherwise the names stay.
        if (!m_replace || !m_host.showReplaceDialog())
            return;
        g.ReplaceInNames(m_replace->FindText(), m_replace->ReplaceText());
    } else {
        ApplyNamingOperation(g, operation);
    }
    // Refilling picks up the renamed entries; the early returns above skip it.
    FillTableList();
}

}  // namespace quillet::wizard
