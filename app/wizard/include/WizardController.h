// The generation wizard's handlers without the dialog: its pages and three states (idle, running,
// finished), the settings it loads on every showing and saves when a run starts, the table list
// with its selection and naming menus, and the run that OK starts.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GenerationRun.h"
#include "ReplaceController.h"
#include "TableList.h"
#include "WizardHost.h"
#include "WizardSettings.h"

namespace quillet::wizard {

enum class WizardPage { Project, Database, WebService, CodeGeneration, Compilers, Progress };
inline constexpr int kWizardPageCount = 6;

struct WizardLogLine {
    std::string text;
    LogColour colour;
    bool operator==(const WizardLogLine&) const = default;
};

inline constexpr const char* kCancelCaption = "&Cancel";
inline constexpr const char* kCloseCaption = "&Close";

class WizardController : private RunObserver {
public:
    // Makes the generator of a showing for a database (it may throw: the listing failed).
    using GeneratorFactory =
        std::function<std::shared_ptr<TWebServiceCodeGen>(const std::string& databaseName)>;

    WizardController(WizardHost& host, ProcessRunner& tools, GeneratorFactory makeGenerator);
    ~WizardController() override;

    // Makes the complex types' and custom functions' texts a run adds to the service, from the
    // dialog's values at OK (it may throw: the run then does not start); none when not set.
    using ServiceExtrasFactory =
        std::function<std::unique_ptr<ServiceExtras>(const WizardValues& values)>;
    void setServiceExtrasFactory(ServiceExtrasFactory makeExtras) {
        m_makeExtras = std::move(makeExtras);
    }
    // The Replace dialog's texts, which "Replace String ..." uses (it is made after the wizard).
    void setReplaceController(const ReplaceController* replace) { m_replace = replace; }

    // The database the next showing is for.
    std::string DatabaseName;
    // The wait of the run's pauses after the tools; a real sleep unless set.
    std::function<void(int milliseconds)> RunSleep;

    // Life cycle
    void FormCreate();
    void FormShow();
    void FormDestroy();
    // Buttons below the pages
    void btnOKClick();
    void btnCancelClick();

    // "Project" page. The form writes the other edits into Values() as they are typed. The
    // output folder's picker starts in the home folder when the remembered folder is not one
    // the program can write in.
    void edtProjectChange(const std::string& text);
    void btnOutPathClick();
    void btnLoadClick();
    // "Compilers" page pickers
    void btnMSDEVClick();
    void btnMSWSDLClick();
    void btnDoxygenClick();
    void btnHHCompilerClick();
    void btnGraphvizClick();
    // "Code Generation" page interlocks (the new check state)
    void cbDelphiClick(bool checked);
    void cbDelphiSampleClick(bool checked);
    // "Web Service" page
    void btnComplexClick();

    // "Database" page
    void FillTableList();
    void All1Click();
    void None1Click();
    void lvTablesCheckboxClick(size_t row, bool checked);
    void NamingMenuClick(NamingOperation operation);
    void CapRemoveClick() { NamingMenuClick(NamingOperation::CapitalizeAndRemove); }
    void CapitalizeAllClick() { NamingMenuClick(NamingOperation::UppercaseAll); }
    void LowercaseAllClick() { NamingMenuClick(NamingOperation::LowercaseAll); }
    void CapitalizeFirstClick() { NamingMenuClick(NamingOperation::CapitalizeFirstLetter); }
    void CapitalizeAfterClick() { NamingMenuClick(NamingOperation::CapitalizeAfterUnderscore); }
    void RemoveClick() { NamingMenuClick(NamingOperation::RemoveUnderscores); }
    void RemoveString1Click() { NamingMenuClick(NamingOperation::RemoveString); }
    void ReplaceString1Click() { NamingMenuClick(NamingOperation::ReplaceString); }
    void ResetNamesClick() { NamingMenuClick(NamingOperation::ResetNames); }

    // Runs a handler; an exception ends it and goes to the host's standard error box. Returns
    // false in that case.
    bool dispatch(const std::function<void()>& handler);

    // What the dialog shows
    WizardValues& Values() { return m_values; }
    const WizardValues& Values() const { return m_values; }
    GenerationOptions& Options() { return m_options; }
    const GenerationOptions& Options() const { return m_options; }
    const std::vector<TableListItem>& Rows() const { return m_rows; }
    // Grows with every refill of the list.
    unsigned RowsRevision() const { return m_rowsRevision; }
    int CountCheckedEntries() const;
    bool TabVisible(WizardPage page) const;
    WizardPage ActivePage() const { return m_activePage; }
    void setActivePage(WizardPage page) { m_activePage = page; }
    // never while a run works, also before it has begun to write
    bool OkEnabled() const { return m_okEnabled && !m_run; }
    // What OK's tooltip says: why it is off, or what it does.
    std::string OkHint() const;
    // The edits or the table list differ from what the showing began with, and no run has
    // saved them: closing asks before it throws them away.
    bool HasUnsavedChanges() const;
    // While a run's tool works (its length unknown, the bar shows that work goes on).
    bool ToolRunning() const { return m_toolRunning; }
    // The title of the "Custom Functions" group: the project whose functions it lists, since
    // each project name has functions of its own.
    std::string CustomFunctionsTitle() const;
    const char* CloseCaption() const { return m_finished ? kCloseCaption : kCancelCaption; }
    bool RunActive() const { return m_run && m_run->RunActive(); }
    bool Finished() const { return m_finished; }
    int ProgressMaximum() const { return m_progressMaximum; }
    int ProgressPosition() const { return m_progressPosition; }
    // pnlProgress: the latest log line
    const std::string& ProgressPanelText() const { return m_panelText; }
    const std::vector<WizardLogLine>& Log() const { return m_log; }
    // The last run's project folder ("" before the first run).
    const std::string& ProjectFolder() const { return m_projectFolder; }
    TWebServiceCodeGen* Generator() const { return m_generator.get(); }
    // How the last run ended.
    const std::optional<RunResult>& LastRun() const { return m_lastRun; }

private:
    // RunObserver, on the interface thread
    void AddProgressLine(const std::string& text, LogColour colour) override;
    void Progress(int maximum, int position) override;
    bool ConfirmOverwrite(const std::string& projectFolder) override;
    void ProcessMessages() override;
    void ClearLog() override;
    void SaveUserOptions() override;
    void GenerationStarted() override;
    void ToolRunning(bool running) override;
    void ToolLine(const std::string& text) override;

    bool okRule() const;
    void pickTool(std::string WizardValues::*edit, const char* fileName);
    void pickFolderInto(std::string WizardValues::*edit, bool mustBeWritable);
    TWebServiceCodeGen& generator() const;

    WizardHost& m_host;
    const ReplaceController* m_replace = nullptr;
    ProcessRunner& m_tools;
    GeneratorFactory m_makeGenerator;
    ServiceExtrasFactory m_makeExtras;
    std::unique_ptr<ServiceExtras> m_extras;

    WizardValues m_values;
    GenerationOptions m_options;
    std::shared_ptr<TWebServiceCodeGen> m_generator;
    std::vector<TableListItem> m_rows;
    unsigned m_rowsRevision = 0;

    WizardPage m_activePage = WizardPage::Project;
    bool m_settingsTabsHidden = false;
    bool m_progressTabShown = false;
    bool m_okEnabled = false;
    bool m_finished = false;
    bool m_toolRunning = false;
    // what the showing began with, to tell unsaved changes
    WizardValues m_shownValues;
    std::vector<TableListItem> m_shownRows;
    int m_progressMaximum = 100;
    int m_progressPosition = 0;
    std::string m_panelText;
    std::string m_reportedCopyrightProblem;  // the stored copyright file's, last shown
    std::vector<WizardLogLine> m_log;
    std::string m_projectFolder;
    std::unique_ptr<GenerationRun> m_run;
    std::optional<RunResult> m_lastRun;
};

}  // namespace quillet::wizard
