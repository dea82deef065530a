// The generation wizard "Web Service Parameters": six pages (Project, Database, Web Service,
// Code Generation, Compilers, Progress), OK and Close. It shows its controller's state and
// forwards the user's events to it; OK's run works on a thread of its own while the log fills.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "MainWindowHost.h"
#include "WizardController.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QTextEdit;
class QToolButton;
class QVBoxLayout;

namespace quillet::wizard {

class CrossThreadObserver;
class TfrmReplace;

class TfrmWSWizard : public QDialog, public quillet::ui::GenerationWizard, private WizardHost {
    Q_OBJECT
public:
    // tools: how the run starts outside programs; makeGenerator: the generator of a showing.
    TfrmWSWizard(QWidget* owner, ProcessRunner& tools,
                 WizardController::GeneratorFactory makeGenerator);
    ~TfrmWSWizard() override;

    WizardController& controller() { return *m_controller; }

    // The Replace dialog of the naming menu (made after the wizard, once).
    void attachReplaceDialog(TfrmReplace& replace);
    // Puts the custom functions panel into the "Custom Functions" group of the Web Service page.
    void embedCustomFunctionsPanel(QWidget* panel);
    // The layout of that group that takes the panel (empty until one is embedded).
    QVBoxLayout* customFunctionsLayout() const { return m_customFunctionsLayout; }

    // GenerationWizard: the database of the next showing, and the showing itself (FormShow,
    // then the dialog modally; a generator that cannot be made is reported and nothing shows).
    void setDatabaseName(const std::string& databaseName) override;
    void showModal() override;
    // FormShow and the refresh of the controls, without entering the dialog's own loop.
    bool prepareShowing();

    // What the "Complex Type Editor" button opens, and what lists a project's custom
    // functions; until they are set the button says it is not available.
    std::function<void()> complexTypeEditor;
    std::function<void(const std::string& projectName)> functionListLoader;
    // The Code namespace as it stands after a showing's settings are loaded and after each
    // edit (the custom functions' declarations use it).
    std::function<void(const std::string& nameSpace)> nameSpaceChanged;
    // Message boxes with Yes and No (No the default); tests answer them themselves.
    std::function<bool(const std::string& text, const std::string& caption)> askYesNoHandler;

    QTabWidget* PageControl;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    // Project
    QLineEdit* edtProject;
    QLineEdit* edtProjectPath;
    QToolButton* btnOutPath;
    QLineEdit* edtAuthor;
    QLineEdit* edtVersion;
    QPlainTextEdit* memoCopyright;
    QPushButton* btnLoad;
    // Database
    QLabel* pnlDatabase;
    QTableWidget* lvTables;
    QToolButton* btnSelect;
    QMenu* mnuSelect;
    QToolButton* btnEdit;
    QMenu* mnuEdit;
    // Web Service
    QLineEdit* edtServiceName;
    QLineEdit* edtServiceURL;
    QSpinBox* edtServicePort;
    QLineEdit* edtCodeNamespace;
    QGroupBox* gbCustom;
    QPushButton* btnComplex;
    // Code Generation
    QCheckBox* cbCPP;
    QCheckBox* cbCPPSample;
    QCheckBox* cbDelphi;
    QCheckBox* cbDelphiSample;
    QCheckBox* cbConsoleWebService;
    QCheckBox* cbCGIWebService;
    QListWidget* lbServiceClients;
    // Compilers
    QLineEdit* edtMSDEV;
    QLineEdit* edtMSWSDL;
    QLineEdit* edtDoxygen;
    QLineEdit* edtHHCompiler;
    QLineEdit* edtGraphViz;
    QCheckBox* cbCompileDLL;
    QCheckBox* cbCompileWebService;
    QCheckBox* cbCompileHelp;
    QCheckBox* cbShowCompiler;
    // Progress
    QLabel* pnlProgress;
    QProgressBar* ProgressBar;
    QTextEdit* reProgress;

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // building the pages
    QWidget* buildProjectPage();
    QWidget* buildDatabasePage();
    QWidget* buildWebServicePage();
    QWidget* buildCodeGenerationPage();
    QWidget* buildCompilersPage();
    QWidget* buildProgressPage();
    QLineEdit* valueEdit(const char* name, std::string WizardValues::*value);
    QCheckBox* optionBox(const char* name, const char* caption, bool GenerationOptions::*option);
    QToolButton* pickerButton(const char* name, void (WizardController::*handler)());
    void connectEvents();

    // showing the controller's state
    void run(const std::function<void()>& handler);
    void syncFromController();
    void syncEdits();
    void syncOptions();
    void syncTabs();
    void syncTableList();
    void tableItemChanged(QTableWidgetItem* item);

    // WizardHost
    void showException(const std::string& text) override;
    void showErrorMessage(const std::string& text, const std::string& caption) override;
    bool askYesNo(const std::string& text, const std::string& caption) override;
    std::optional<std::string> pickOpenFile(const std::string& filter, const std::string& fileName,
                                            const std::string& initialFolder) override;
    std::optional<std::string> pickFolder(const std::string& initialFolder) override;
    std::optional<std::string> inputText(const std::string& caption, const std::string& prompt,
                                         const std::string& defaultText) override;
    bool showReplaceDialog() override;
    void showComplexTypeEditor() override;
    void loadFunctionList(const std::string& projectName) override;
    void stateChanged() override;
    void appendLogLine(const std::string& text, LogColour colour) override;
    void clearLog() override;
    void processMessages() override;
    RunObserver& runObserver(RunObserver& interfaceSide) override;
    void executeRun(const std::function<void()>& work) override;
    void closeDialog() override;
    void terminateApplication() override;

    std::unique_ptr<WizardController> m_controller;
    std::unique_ptr<CrossThreadObserver> m_runObserver;
    TfrmReplace* m_replace = nullptr;
    QVBoxLayout* m_customFunctionsLayout = nullptr;
    QWidget* m_pages[kWizardPageCount] = {};
    // the edits that show a text of the controller's values
    std::vector<std::pair<QLineEdit*, std::string WizardValues::*>> m_syncedEdits;
    unsigned m_shownRowsRevision = ~0u;
    bool m_syncing = false;
    bool m_closing = false;
    bool m_terminated = false;
};

}  // namespace quillet::wizard
