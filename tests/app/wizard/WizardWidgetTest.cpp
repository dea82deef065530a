// The wizard dialog as the user meets it, driven with QTest on the offscreen platform over a
// scratch SQLite copy of the sample database: pages, captions and defaults, the key filters, the
// naming menu, and a real run from OK with its coloured log, its bar and a cancel.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "../database/DataModuleTestSupport.h"
#include "CheckedGenerator.h"
#include "CustomFunctionsPanel.h"
#include "FolderAccess.h"
#include "LoginValues.h"
#include "ModalDialogs.h"
#include "QtTestEnvironment.h"
#include "Quillet_u.h"
#include "ToolProcesses.h"
#include "WizardTestSupport.h"
#include "frmAbout_u.h"
#include "frmLogin_u.h"
#include "frmReplace_u.h"
#include "frmWebServiceWizard.h"

namespace quillet::test {
namespace {

using quillet::wizard::TfrmReplace;
using quillet::wizard::TfrmWSWizard;
namespace fs = std::filesystem;

// Each test builds a fresh wizard over a scratch SQLite database loaded with the sample script. It
// then drives the wizard with real key and mouse events and reads back widgets, controller values
// and the progress log. The fixture wires the wizard to a process runner over the connected data
// module, a generator factory, a Replace dialog, and a yes/no handler that records each question
// and returns the answer field, so a test steers confirmations by setting answer before a click. A
// click on OK returns only after the run has ended, so tests watch the window from a QTimer that
// fires while the run handles events. The last test builds the main window instead and opens the
// wizard through Generate.
const auto* const kQt = addQtTestEnvironment("wizard_widget_tests");

// The sample's entries the wizard lists ("Order Details" and "Customer Orders" hold blanks).
const QStringList kSampleEntries = {"customers", "orders", "products", "Order_Details_alias",
                                    "product_list"};

// Walks the log's blocks to the first one whose whole text equals text, and returns the foreground
// of that block's first fragment, so a line is judged by the colour its start was written in. With
// no such line it records a non-fatal failure and returns an invalid QColor, which then fails any
// colour comparison.
QColor colourOfLine(const QTextEdit* log, const QString& text) {
    for (QTextBlock block = log->document()->begin(); block.isValid(); block = block.next())
        if (block.text() == text)
            return block.begin().fragment().charFormat().foreground().color();
    ADD_FAILURE() << "no line " << text.toStdString();
    return {};
}

// Uses the same exact whole-line match as colourOfLine but records no failure, so tests can also
// assert that a line is absent.
bool hasLine(const QTextEdit* log, const QString& text) {
    for (QTextBlock block = log->document()->begin(); block.isValid(); block = block.next())
        if (block.text() == text)
            return true;
    return false;
}

// Returns one flag per tab in PageControl order, e.g. {true, false, false, false, false, false}
// when only Project shows; comparing whole vectors checks every tab at once.
std::vector<bool> visibleTabs(const TfrmWSWizard& wizard) {
    std::vector<bool> visible;
    for (int i = 0; i < wizard.PageControl->count(); ++i)
        visible.push_back(wizard.PageControl->isTabVisible(i));
    return visible;
}

// SetUp builds the objects in dependency order: backend, connected data module, runner, wizard.
// TearDown destroys the wizard first, ahead of the runner and data module it holds references to.
class WizardDialog : public ::testing::Test {
protected:
    void SetUp() override {
        backend = Backend::create(BackendKind::SQLite);
        backend->exec(sampleScript(BackendKind::SQLite));
        // Links the real install's Metadata folder into the scratch install instead of copying it.
        // install.path() ends in a slash, as this concatenation and the check on edtProjectPath
        // show.
        fs::create_directory_symlink(fs::path(installFolder()) / "Metadata",
                                     install.path() + "Metadata");
        connected = std::make_unique<ConnectedDataModule>(*backend, install.path());
        // The runner works through connected->dm and is passed to the wizard by reference, so it
        // must outlive the wizard.
        tools = std::make_unique<DataModuleProcessRunner>(connected->dm);
        // The factory captures this and reads connected when it is called, building a generator
        // for the named database over the same data module the runner uses.
        wizard =
            std::make_unique<TfrmWSWizard>(nullptr, *tools, [this](const std::string& database) {
                return quillet::wizard::MakeGenerator(database, connected->dm);
            });
        // The dialog is parented to the wizard, so it is deleted along with it; the raw pointer is
        // valid only while wizard lives.
        replace = new TfrmReplace(wizard.get());
        wizard->attachReplaceDialog(*replace);
        // Stands in for the modal question box: each question is stored as "caption: text" and the
        // answer field is the reply, so no real box blocks the test.
        wizard->askYesNoHandler = [this](const std::string& text, const std::string& caption) {
            questions.push_back(caption + ": " + text);
            return answer;
        };
        // main is SQLite's name for the primary database that the sample script filled.
        wizard->setDatabaseName("main");
    }
    void TearDown() override { wizard.reset(); }

    // Shows the dialog as Generate does, without entering its own loop.
    void showDialog() {
        // An ASSERT inside a void helper only leaves the helper, so the failure is recorded but
        // the calling test goes on.
        ASSERT_TRUE(wizard->prepareShowing());
        wizard->show();
        // Waits until the window is exposed, so the key and mouse events that follow reach mapped
        // widgets.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
    }

    // Types the project name and points the output folder at the scratch folder.
    void fillProject() {
        wizard->edtProject->setFocus();
        // Typing rather than calling setText passes through the key filters and change handling,
        // which show the other tabs and enable OK.
        QTest::keyClicks(wizard->edtProject, "Shop");
        // Generation goes under install.outputFolder(), so runs write to outputFolder()/Shop.
        // ShopService has no blank; EnterPressesOk later puts a blank in it to make OK refuse.
        wizard->controller().Values().ProjectPath = install.outputFolder();
        wizard->controller().Values().ServiceName = "ShopService";
        wizard->controller().dispatch([] {});
    }

    // Scratch install folder; path() ends in a slash and outputFolder() receives the generated
    // projects.
    RunInstallFolder install;
    ConfigHome config;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<ConnectedDataModule> connected;
    std::unique_ptr<DataModuleProcessRunner> tools;
    std::unique_ptr<TfrmWSWizard> wizard;
    TfrmReplace* replace = nullptr;
    // Every question asked through askYesNoHandler, in the order asked; tests count them to see
    // whether a confirmation came up.
    std::vector<std::string> questions;
    // Reply the handler gives. It is true by default, so confirmations pass unless a test sets it
    // to false before the click.
    bool answer = true;
};

// Without any input, only Project is visible, OK is off, and each edit, box, client item, table
// column and menu entry has its starting text and state.
TEST_F(WizardDialog, PagesCaptionsAndDefaults) {
    showDialog();
    EXPECT_EQ(wizard->windowTitle(), "Web Service Parameters");
    QStringList tabs;
    for (int i = 0; i < wizard->PageControl->count(); ++i)
        tabs << wizard->PageControl->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Project", "Database", "Web Service", "Code Generation",
                                 "Compilers", "Progress"}));
    EXPECT_EQ(visibleTabs(*wizard), (std::vector<bool>{true, false, false, false, false, false}));
    EXPECT_FALSE(wizard->btnOK->isEnabled());
    EXPECT_EQ(wizard->btnOK->text(), "&OK");
    // Enter presses OK; while it is off its tooltip says what it needs
    EXPECT_TRUE(wizard->btnOK->isDefault());
    EXPECT_EQ(wizard->btnOK->toolTip(), "Type a project name on the Project page first.");
    EXPECT_EQ(wizard->btnCancel->text(), "&Cancel");
    // edtProjectPath shows the install folder without its trailing slash, hence the appended
    // slash.
    EXPECT_EQ(wizard->edtProjectPath->text().toStdString() + "/", install.path());
    EXPECT_TRUE(wizard->edtProjectPath->isReadOnly());
    EXPECT_EQ(wizard->edtServiceName->text(), "WebService1");
    EXPECT_EQ(wizard->edtServicePort->value(), 80);
    // The port spin box accepts values from 32 to 32767 and starts at 80.
    EXPECT_EQ(wizard->edtServicePort->minimum(), 32);
    EXPECT_EQ(wizard->edtServicePort->maximum(), 32767);
    EXPECT_EQ(wizard->edtCodeNamespace->text(), "ns1");
    // edtMSDEV defaults to the quillet-make tool under the install folder.
    EXPECT_EQ(wizard->edtMSDEV->text().toStdString(), install.path() + "Tools/quillet-make");
    EXPECT_EQ(wizard->edtDoxygen->text(), "/usr/bin/doxygen");
    EXPECT_TRUE(wizard->edtMSWSDL->isReadOnly());
    EXPECT_EQ(wizard->gbCustom->title(), "Custom Functions");
    // No custom functions panel is embedded yet, so the layout is empty.
    EXPECT_EQ(wizard->customFunctionsLayout()->count(), 0);
    EXPECT_EQ(wizard->btnComplex->text(), "Complex Type Editor");

    // cbCPP and cbCGIWebService are ticked and disabled, so the user cannot turn these outputs
    // off.
    EXPECT_TRUE(wizard->cbCPP->isChecked());
    EXPECT_FALSE(wizard->cbCPP->isEnabled());
    EXPECT_TRUE(wizard->cbCGIWebService->isChecked());
    EXPECT_FALSE(wizard->cbCGIWebService->isEnabled());
    for (QCheckBox* box : {wizard->cbCPPSample, wizard->cbDelphi, wizard->cbDelphiSample,
                           wizard->cbConsoleWebService})
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    for (QCheckBox* box : {wizard->cbCompileDLL, wizard->cbCompileWebService, wizard->cbCompileHelp,
                           wizard->cbShowCompiler})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    QStringList clients;
    for (int i = 0; i < wizard->lbServiceClients->count(); ++i)
        clients << wizard->lbServiceClients->item(i)->text();
    EXPECT_EQ(clients, (QStringList{"C#", "VB (.NET)", "C++(.NET)", "Borland Delphi",
                                    "Borland C++ Builder", "Java"}));
    // every client ticked but Java, which nothing makes here: its box is off and says why
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(wizard->lbServiceClients->item(i)->checkState(), Qt::Checked) << i;
        EXPECT_TRUE(wizard->lbServiceClients->item(i)->flags() & Qt::ItemIsEnabled) << i;
    }
    QListWidgetItem* java = wizard->lbServiceClients->item(5);
    EXPECT_EQ(java->checkState(), Qt::Unchecked);
    EXPECT_FALSE(java->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(java->toolTip(), "No Java client is generated on this platform.");
    // Row 3's tooltip names the Tools/WSDLImp path that this client's batch needs.
    EXPECT_TRUE(wizard->lbServiceClients->item(3)->toolTip().contains("Tools/WSDLImp"));

    // the table list: ID with its check box, names, read-only cells, the key in the row's data
    QStringList headers;
    for (int i = 0; i < wizard->lvTables->columnCount(); ++i)
        headers << wizard->lvTables->horizontalHeaderItem(i)->text();
    EXPECT_EQ(headers, (QStringList{"ID", "Name", "Class", "Module", "Type"}));
    // The widths are in pixels: 40 for the ID column and 152 for Name.
    EXPECT_EQ(wizard->lvTables->columnWidth(0), 40);
    EXPECT_EQ(wizard->lvTables->columnWidth(1), 152);
    QStringList names;
    for (int row = 0; row < wizard->lvTables->rowCount(); ++row) {
        names << wizard->lvTables->item(row, 1)->text();
        QTableWidgetItem* id = wizard->lvTables->item(row, 0);
        EXPECT_EQ(id->checkState(), Qt::Checked);
        // The ID text is the entry key stored under Qt::UserRole, e.g. a row whose UserRole holds
        // 3 shows "3".
        EXPECT_EQ(id->text(), QString::number(id->data(Qt::UserRole).toInt()));
        // Checks all five columns, so no cell of the table can be edited in place.
        for (int column = 0; column < 5; ++column)
            EXPECT_FALSE(wizard->lvTables->item(row, column)->flags() & Qt::ItemIsEditable);
    }
    EXPECT_EQ(names, kSampleEntries);
    EXPECT_EQ(wizard->lvTables->editTriggers(), QAbstractItemView::NoEditTriggers);

    QStringList menu;
    // Separators are written as "-" so the whole menu layout compares as one list.
    for (QAction* action : wizard->mnuEdit->actions())
        menu << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(menu, (QStringList{"Capitalize and Remove _", "-", "Uppercase All", "Lowercase All",
                                 "Capitalize First Letter", "Capitalize After _", "Remove _",
                                 "Remove String ...", "Replace String ...", "-", "Reset Names"}));
    // A doubled ampersand in a button text is a literal ampersand, so the caption reads Classes &
    // Modules.
    EXPECT_EQ(wizard->btnEdit->text(), "Classes && Modules");
    EXPECT_EQ(wizard->btnSelect->text(), "&Select");

    EXPECT_TRUE(wizard->reProgress->isReadOnly());
    EXPECT_EQ(wizard->reProgress->lineWrapMode(), QTextEdit::NoWrap);

    EXPECT_EQ(replace->windowTitle(), "Replace");
    // OK of the Replace dialog stays off while Find is empty.
    EXPECT_FALSE(replace->btnOK->isEnabled());
}

// Checks that typed characters an edit does not accept are dropped while a paste keeps them, and
// that the project name decides which tabs show.
TEST_F(WizardDialog, KeyFiltersDropTypedCharactersButNotPastedOnes) {
    std::vector<std::string> projects, nameSpaces;
    // Both hooks record every value they receive, so the vectors below list each call in order.
    wizard->functionListLoader = [&](const std::string& project) { projects.push_back(project); };
    wizard->nameSpaceChanged = [&](const std::string& space) { nameSpaces.push_back(space); };
    showDialog();
    wizard->edtProject->setFocus();
    // The blank, slash and colon are dropped, so "Sh op/:" becomes "Shop".
    QTest::keyClicks(wizard->edtProject, "Sh op/:");
    EXPECT_EQ(wizard->edtProject->text(), "Shop");
    EXPECT_EQ(wizard->controller().Values().Project, "Shop");
    // A non-empty project shows the first five tabs; Progress stays hidden until a run.
    EXPECT_EQ(visibleTabs(*wizard), (std::vector<bool>{true, true, true, true, true, false}));
    EXPECT_TRUE(wizard->btnOK->isEnabled());

    // A paste is not filtered: the leading blank of " x" survives, giving "Shop x".
    QApplication::clipboard()->setText(" x");
    QTest::keySequence(wizard->edtProject, QKeySequence::Paste);
    EXPECT_EQ(wizard->controller().Values().Project, "Shop x");

    // Page 2 is Web Service.
    wizard->PageControl->setCurrentWidget(wizard->PageControl->widget(2));
    wizard->edtServiceURL->setFocus();
    wizard->edtServiceURL->selectAll();
    QTest::keyClicks(wizard->edtServiceURL, "http://my host/?a");
    EXPECT_EQ(wizard->edtServiceURL->text(), "http://myhost/a");
    EXPECT_EQ(wizard->controller().Values().ServiceURL, "http://myhost/a");

    wizard->edtCodeNamespace->setFocus();
    // The slash is dropped, so the hook sees "ns1x" once after the starting "ns1".
    QTest::keyClicks(wizard->edtCodeNamespace, "x/");
    EXPECT_EQ(nameSpaces, (std::vector<std::string>{"ns1", "ns1x"}));
    // The loader first got an empty project, then one call per accepted key and one for the paste;
    // the dropped keys made no calls.
    EXPECT_EQ(projects, (std::vector<std::string>{"", "S", "Sh", "Sho", "Shop", "Shop x"}));

    // emptied again: only the Project tab, OK off
    wizard->edtProject->selectAll();
    // Deleting the whole name hides the other tabs again.
    QTest::keyClick(wizard->edtProject, Qt::Key_Delete);
    EXPECT_EQ(visibleTabs(*wizard), (std::vector<bool>{true, false, false, false, false, false}));
    EXPECT_FALSE(wizard->btnOK->isEnabled());
}

// Covers the naming and selection menus, the Replace dialog's modal use, and the link between
// cbDelphi and cbDelphiSample.
TEST_F(WizardDialog, NamingMenuSelectMenuAndReplaceDialog) {
    showDialog();
    fillProject();
    wizard->mnuEdit->findChild<QAction*>("CapitalizeAll")->trigger();
    // Row 3 is Order_Details_alias: Class (column 2) gets a leading C on the uppercased name,
    // Module (column 3) gets the uppercased name, and Name (column 1) keeps the database name.
    EXPECT_EQ(wizard->lvTables->item(3, 2)->text(), "CORDER_DETAILS_ALIAS");
    EXPECT_EQ(wizard->lvTables->item(3, 3)->text(), "ORDER_DETAILS_ALIAS");
    EXPECT_EQ(wizard->lvTables->item(3, 1)->text(), "Order_Details_alias");

    // Replace: the dialog opens, OK only once Find holds text, and keeps its texts
    QTimer::singleShot(0, [this] {
        EXPECT_FALSE(replace->btnOK->isEnabled());
        QTest::keyClicks(replace->edtFind, "ALIAS");
        QTest::keyClicks(replace->edtReplace, "View");
        EXPECT_TRUE(replace->btnOK->isEnabled());
        QTest::mouseClick(replace->btnOK, Qt::LeftButton);
    });
    wizard->mnuEdit->findChild<QAction*>("ReplaceString1")->trigger();
    // ALIAS in the Module text is replaced by View as typed, without changing its case.
    EXPECT_EQ(wizard->lvTables->item(3, 3)->text(), "ORDER_DETAILS_View");
    // Opened a second time, the dialog still holds the last Find and Replace texts; Cancel closes
    // it.
    QTimer::singleShot(0, [this] {
        EXPECT_EQ(replace->edtFind->text(), "ALIAS");
        EXPECT_EQ(replace->edtReplace->text(), "View");
        QTest::mouseClick(replace->btnCancel, Qt::LeftButton);
    });
    wizard->mnuEdit->findChild<QAction*>("ReplaceString1")->trigger();

    // None1 clears every tick, and with nothing ticked OK turns off.
    wizard->mnuSelect->findChild<QAction*>("None1")->trigger();
    EXPECT_FALSE(wizard->btnOK->isEnabled());
    EXPECT_EQ(wizard->lvTables->item(0, 0)->checkState(), Qt::Unchecked);
    wizard->lvTables->item(1, 0)->setCheckState(Qt::Checked);  // as a click on the box does
    EXPECT_TRUE(wizard->btnOK->isEnabled());
    // Only the one row ticked by hand is counted.
    EXPECT_EQ(wizard->controller().CountCheckedEntries(), 1);

    // Reset Names puts the Module text back to the database name, but the rows' ticks are kept.
    wizard->mnuEdit->findChild<QAction*>("ResetNames")->trigger();
    EXPECT_EQ(wizard->lvTables->item(3, 3)->text(), "Order_Details_alias");
    EXPECT_EQ(wizard->lvTables->item(1, 0)->checkState(), Qt::Checked) << "ticks survive";

    // the Delphi interlock through the boxes
    wizard->PageControl->setCurrentIndex(3);
    // cbDelphi starts ticked, so this click unticks it and cbDelphiSample goes off with it;
    // ticking cbDelphiSample then ticks cbDelphi again, in the boxes and in the options alike.
    wizard->cbDelphi->click();
    EXPECT_FALSE(wizard->cbDelphiSample->isChecked());
    wizard->cbDelphiSample->click();
    EXPECT_TRUE(wizard->cbDelphiSample->isChecked());
    EXPECT_TRUE(wizard->controller().Options().DelphiSample);
    EXPECT_TRUE(wizard->controller().Options().Delphi);
    EXPECT_TRUE(wizard->cbDelphi->isChecked());
}

// Runs the whole generation from OK and checks the log's lines and colours, the bar's steps, the
// written files, and what Close and a second showing do.
TEST_F(WizardDialog, RunFromOkFillsTheColouredLogAndEndsWithClose) {
    // the shipped Delphi client batch, which needs a WSDL importer this install lacks
    install.writeData("GNPK_WSDL2Borland_PAS_Template.bat",
                      readFile(std::string(QUILLET_SOURCE_DIR) +
                               "/install/Data/GNPK_WSDL2Borland_PAS_Template.bat"));
    showDialog();
    fillProject();
    // the pauses after the tools are short here; the window is watched while the run works
    wizard->controller().RunSleep = [](int) { QThread::msleep(20); };
    int watched = 0;
    bool okSeenEnabled = false;
    QTimer watch;
    // Acts only while the run is active: it counts ticks, notes any moment OK was enabled, and
    // checks that Cancel keeps its caption and stays enabled.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!wizard->controller().RunActive())
            return;
        ++watched;
        okSeenEnabled = okSeenEnabled || wizard->btnOK->isEnabled();
        EXPECT_EQ(wizard->btnCancel->text(), "&Cancel");
        EXPECT_TRUE(wizard->btnCancel->isEnabled());
    });
    watch.start(5);
    // The click returns only after the run has ended; a nonzero watched count shows that events
    // were handled meanwhile.
    QTest::mouseClick(wizard->btnOK, Qt::LeftButton);
    watch.stop();

    EXPECT_GT(watched, 0) << "the window kept working during the run";
    EXPECT_FALSE(okSeenEnabled);
    // The project folder did not exist yet, so no delete confirmation was asked.
    EXPECT_TRUE(questions.empty());
    // After a run only the Progress tab is shown, and it is the current one.
    EXPECT_EQ(visibleTabs(*wizard), (std::vector<bool>{false, false, false, false, false, true}));
    EXPECT_EQ(wizard->PageControl->currentIndex(), 5);
    EXPECT_EQ(wizard->btnCancel->text(), "&Close");
    EXPECT_FALSE(wizard->btnOK->isEnabled());
    // the steps: the opening lines, three per entry, the server and five client batches, the end
    EXPECT_EQ(wizard->ProgressBar->maximum(), 2 + 3 * 5 + 6 + 1);
    EXPECT_EQ(wizard->ProgressBar->value(), wizard->ProgressBar->maximum());
    EXPECT_EQ(wizard->pnlProgress->text(), "Finished code generation ...");

    EXPECT_TRUE(wizard->reProgress->document()->begin().text().startsWith("--- Starting --- ("));
    // Colours by kind of line: black for saving options, green (0,128,0) for generating and server
    // steps, grey (128,128,128) for web service steps, blue for the finish.
    const struct {
        const char* text;
        QColor colour;
    } expected[] = {
        {"Saving user options ...", Qt::black},
        {"Generating : (C++) customers", QColor(0, 128, 0)},
        {"Generating : (Delphi) product_list", QColor(0, 128, 0)},
        {"Creating web service (C++) server code ...", QColor(0, 128, 0)},
        {"Generating : (Web Service) orders", QColor(128, 128, 128)},
        {"Finished code generation ...", QColor(0, 0, 255)},
    };
    for (const auto& line : expected)
        EXPECT_EQ(colourOfLine(wizard->reProgress, line.text), line.colour) << line.text;
    EXPECT_EQ(wizard->reProgress->document()->lastBlock().text(), "Finished code generation ...");
    // the red line of the Delphi client says why
    const QString delphiError = QString::fromStdString(
        "Error creating web service client Delphi ... (GenSoapDelphiClient: no WSDL importer is "
        "installed (" +
        install.toolPath("WSDLImp") + "); the Delphi client was not made)");
    EXPECT_EQ(colourOfLine(wizard->reProgress, delphiError), QColor(255, 0, 0));

    const std::string project = install.outputFolder() + "/Shop/";
    // One .CPP file per listed entry under SRC/CPP of the project folder.
    for (const QString& module : kSampleEntries)
        EXPECT_TRUE(fs::exists(project + "SRC/CPP/" + module.toStdString() + ".CPP")) << project;
    // The user options were saved to Quillet.ini in the install folder.
    EXPECT_TRUE(fs::exists(install.path() + "Quillet.ini"));

    // Close ends the dialog; the next showing brings the pages back beside Progress
    QTest::mouseClick(wizard->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(wizard->isVisible());
    // Showing the dialog again restores the five pages next to Progress and keeps the project
    // name.
    showDialog();
    EXPECT_EQ(visibleTabs(*wizard), (std::vector<bool>{true, true, true, true, true, true}));
    EXPECT_EQ(wizard->edtProject->text(), "Shop");
    EXPECT_TRUE(wizard->btnOK->isEnabled());

    // the folder exists now: No leaves it and the log untouched, OK asks again
    answer = false;
    const int lines = wizard->reProgress->document()->blockCount();
    QTest::mouseClick(wizard->btnOK, Qt::LeftButton);
    ASSERT_EQ(questions.size(), 1u);
    // rfind at position 0 can only match at the start, so comparing the result with 0 checks that
    // the question begins with this text.
    EXPECT_EQ(questions[0].rfind("Delete Folder Confirmation: Folder " + project + " exists.", 0),
              0u);
    EXPECT_EQ(wizard->reProgress->document()->blockCount(), lines);
    EXPECT_TRUE(wizard->btnOK->isEnabled());
    EXPECT_EQ(wizard->btnCancel->text(), "&Cancel");
}

// Turns the settings file into a folder so that saving it fails. The run then ends Failed with a
// red last line naming the file, Close is shown, and no project folder is made.
TEST_F(WizardDialog, SettingsThatCannotBeSavedEndTheRunOnTheWorkerThread) {
    showDialog();
    fillProject();
    // the settings are written on the interface thread; their failure reaches the run
    fs::create_directory(install.path() + "Quillet.ini");
    QTest::mouseClick(wizard->btnOK, Qt::LeftButton);
    EXPECT_EQ(wizard->controller().LastRun()->end, RunEnd::Failed);
    const QTextBlock last = wizard->reProgress->document()->lastBlock();
    EXPECT_TRUE(last.text().contains("Quillet.ini")) << last.text().toStdString();
    EXPECT_EQ(last.begin().fragment().charFormat().foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(wizard->btnCancel->text(), "&Close");
    // The failure ends the run before the project folder is created.
    EXPECT_FALSE(fs::exists(install.outputFolder() + "/Shop"));
}

// Cancel during a compile: the compile and what it started are gone within 5 s, the log says
// that the run was cancelled and which files are left, and the dialog stays on that log. While
// the compile runs the bar shows that work goes on.
TEST_F(WizardDialog, CancelDuringACompileEndsItAndSaysWhatIsLeft) {
    showDialog();
    fillProject();
    // The compile step runs whatever MSDEV names, so pointing it at long-make keeps the run inside
    // a compile that does not end by itself.
    install.writeTool("long-make", longRunningTool(true));
    wizard->controller().Values().MSDEV = install.toolPath("long-make");
    // CompileDLL adds the compile step to the run.
    wizard->controller().Options().CompileDLL = true;
    // the compile's lines in the log, where the test reads its process ids
    wizard->controller().Options().ShowCompiler = true;
    wizard->controller().RunSleep = [](int) {};
    ToolPids reported;
    bool pressed = false, busyBar = false;
    QTimer watch;
    // Each tick rereads the whole log for the process ids the tool reports, notes whether the bar
    // was in busy mode (maximum 0) while a tool ran, and clicks Cancel once, on the first tick
    // after the tool has reported.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QTextBlock block = wizard->reProgress->document()->begin(); block.isValid();
             block = block.next())
            reported.read(block.text().toStdString());
        busyBar =
            busyBar || (wizard->controller().ToolRunning() && wizard->ProgressBar->maximum() == 0);
        if (pressed || !reported.toolReported)
            return;
        pressed = true;
        // Cancel asks through askYesNoHandler, and answer is true, so the run is cancelled.
        QTest::mouseClick(wizard->btnCancel, Qt::LeftButton);
    });
    watch.start(5);
    QTest::mouseClick(wizard->btnOK, Qt::LeftButton);
    watch.stop();

    ASSERT_TRUE(pressed);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              "Cancel Operation: Are you sure you want to cancel the code generation process?");
    EXPECT_TRUE(busyBar);
    // Two process ids are expected, the compile's and the one it started; each must be gone within
    // 5 s.
    ASSERT_EQ(reported.pids.size(), 2u);
    for (pid_t pid : reported.pids)
        EXPECT_TRUE(QTest::qWaitFor([pid] { return processGone(pid); }, 5000)) << pid;
    EXPECT_TRUE(wizard->isVisible()) << "the dialog stays on the log";
    EXPECT_EQ(wizard->controller().LastRun()->end, RunEnd::Cancelled);
    EXPECT_TRUE(hasLine(wizard->reProgress,
                        "Code generation cancelled during \"Compiling project files ...\"; the "
                        "running tool was ended."));
    const QString last = wizard->reProgress->document()->lastBlock().text();
    EXPECT_TRUE(last.startsWith(QString::fromStdString("The files written so far are left in " +
                                                       install.outputFolder() + "/Shop/")))
        << last.toStdString();
    // Neither the finish line nor the later client steps appear, since the run stopped at the
    // compile.
    EXPECT_FALSE(hasLine(wizard->reProgress, "Finished code generation ..."));
    EXPECT_FALSE(hasLine(wizard->reProgress, "Generating : (Delphi) customers"));
    EXPECT_EQ(wizard->btnCancel->text(), "&Close");
    // Once the run ends the bar leaves busy mode.
    EXPECT_NE(wizard->ProgressBar->maximum(), 0);
    QTest::mouseClick(wizard->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(wizard->isVisible());
}

// Escape (and Cancel, and the window's close button) asks before it throws away changes.
TEST_F(WizardDialog, EscapeAsksBeforeThrowingAwayChanges) {
    showDialog();
    // Nothing has been typed, so Escape closes the dialog without a question.
    QTest::keyClick(wizard.get(), Qt::Key_Escape);
    EXPECT_TRUE(questions.empty());
    EXPECT_FALSE(wizard->isVisible()) << "nothing changed: it closes at once";

    showDialog();
    wizard->edtProject->setFocus();
    QTest::keyClicks(wizard->edtProject, "Shop");
    // With answer false the dialog and the typed text stay.
    answer = false;
    QTest::keyClick(wizard.get(), Qt::Key_Escape);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].rfind("Unsaved Changes: Close the wizard and lose your changes?", 0),
              0u);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->edtProject->text(), "Shop");
    answer = true;
    // Cancel asks the same question; this time the yes closes the dialog, for two questions in
    // all.
    QTest::mouseClick(wizard->btnCancel, Qt::LeftButton);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_FALSE(wizard->isVisible());
}

// Enter in a box of the pages, the service name or the custom functions' list, presses OK, never
// the Complex Type Editor's button.
TEST_F(WizardDialog, EnterPressesOk) {
    int complexEditors = 0;
    // The panel's second callback and complexTypeEditor both add to complexEditors, so the count
    // shows whether Enter reached either of them.
    auto* panel = new quillet::wizard::CustomFunctionsPanel(
        [] { return std::vector<std::string>{}; }, [&](const std::string&) { ++complexEditors; });
    wizard->embedCustomFunctionsPanel(panel);
    wizard->complexTypeEditor = [&] { ++complexEditors; };
    showDialog();
    fillProject();
    // a service name OK refuses: its message shows that OK was pressed, and nothing is written
    wizard->controller().Values().ServiceName = "Shop Service";
    int okClicks = 0;
    QObject::connect(wizard->btnOK, &QPushButton::clicked, [&] { ++okClicks; });
    std::vector<QString> messages;
    for (QWidget* target : {static_cast<QWidget*>(wizard->edtServiceName),
                            static_cast<QWidget*>(panel->functionList())}) {
        wizard->PageControl->setCurrentWidget(wizard->PageControl->widget(2));
        target->setFocus();
        QString message;
        // The next message box's text lands in message, which the wait below polls.
        acceptNextMessageBox(message);
        QTest::keyClick(target, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !message.isEmpty(); }));
        messages.push_back(message);
    }
    // One OK click per Enter, from the service name and from the function list.
    EXPECT_EQ(okClicks, 2);
    EXPECT_EQ(complexEditors, 0);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[0].contains("The service name \"Shop Service\""))
        << messages[0].toStdString();
    // Once a project is named, the group's title includes it.
    EXPECT_EQ(wizard->gbCustom->title(), "Custom Functions of the project Shop");
    EXPECT_FALSE(fs::exists(install.outputFolder() + "/Shop"));
}

// A remembered output folder in /proc opens the picker in the home folder, with icons that do
// not read the files; OK with that folder says in one message that it cannot be written.
TEST_F(WizardDialog, AnOutputFolderInProcIsNotUsed) {
    showDialog();
    wizard->edtProject->setFocus();
    QTest::keyClicks(wizard->edtProject, "Shop");
    // The remembered output folder is /proc.
    wizard->controller().Values().ProjectPath = "/proc";
    QString startFolder, pictureType;
    // The lambda receives the next modal widget, which must be the file dialog that btnOutPath
    // opens.
    whenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        startFolder = dialog->directory().absolutePath();
        // a file whose name says picture but holds text: typed by its kind alone, never read
        const QString file = QString::fromStdString(install.path() + "not-a-picture.png");
        // The file is created empty, so its type can only come from its name, not from its
        // content.
        QFile(file).open(QIODevice::WriteOnly);
        pictureType = dialog->iconProvider()->type(QFileInfo(file));
        dialog->reject();
    });
    QTest::mouseClick(wizard->btnOutPath, Qt::LeftButton);
    EXPECT_EQ(startFolder, QString::fromStdString(quillet::homeFolder()));
    EXPECT_EQ(pictureType, "File");
    // Rejecting the picker leaves the path as /proc.
    EXPECT_EQ(wizard->edtProjectPath->text(), "/proc");

    QString message;
    acceptNextMessageBox(message);
    QTest::mouseClick(wizard->btnOK, Qt::LeftButton);
    EXPECT_TRUE(message.startsWith("The output folder \"/proc\" cannot be written"))
        << message.toStdString();
    // OK refused before the run began: the log is still empty and OK stays on.
    EXPECT_TRUE(wizard->reProgress->document()->isEmpty());
    EXPECT_TRUE(wizard->btnOK->isEnabled());
}

// Opens the wizard from the main window's Generate after a login, and checks that the factory gets
// the selected database's name and that the wizard lists that database's only table.
TEST(WizardInMainWindow, GenerateOpensTheWizardForTheSelectedDatabase) {
    RunInstallFolder install;
    ConfigHome config;
    // Links both the Metadata and the FixScripts folders of the real install.
    for (const char* folder : {"Metadata", "FixScripts"})
        fs::create_directory_symlink(fs::path(installFolder()) / folder, install.path() + folder);
    std::unique_ptr<Backend> backend = Backend::create(BackendKind::SQLite);
    // A database with one table, so the wizard's list is exactly {"items"}.
    backend->exec("CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(40));");

    // the forms in the program's order, the wizard and the Replace dialog last
    quillet::ui::TQuilletMain window;
    auto* login = new quillet::ui::TfrmLogin(&window);
    Tdm1 dataModule;
    // dm1 is set to dataModule here and back to nullptr at the end, before dataModule goes out of
    // scope.
    dm1 = &dataModule;
    dataModule.setAddressSource([login] { return login->serverAddressText(); });
    auto* about = new quillet::ui::TfrmAbout(&window);
    DataModuleProcessRunner tools(dataModule);
    std::vector<std::string> databasesAsked;
    TfrmWSWizard wizard(&window, tools, [&](const std::string& database) {
        databasesAsked.push_back(database);
        return quillet::wizard::MakeGenerator(database, dataModule);
    });
    TfrmReplace replace(&wizard);
    wizard.attachReplaceDialog(replace);
    window.attachForms(dataModule, *login, *about);
    window.controller().setGenerationWizard(&wizard);
    login->values().serverTypeIndex = quillet::ui::serverChoiceIndex(11);
    // The login points at the scratch backend's address.
    login->values().serverIP = backend->address();
    login->loadEdits();

    // The first modal shown is the login form; clicking its OK connects.
    whenModalShows([login](QWidget* modal) {
        ASSERT_EQ(modal, login);
        QTest::mouseClick(login->btnOK, Qt::LeftButton);
    });
    window.show();
    // Waits until the tree holds the one server item.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.tvSQLServer->topLevelItemCount() == 1; }));
    // The server item's first child is the database that gets selected.
    QTreeWidgetItem* database = window.tvSQLServer->topLevelItem(0)->child(0);
    ASSERT_NE(database, nullptr);
    window.tvSQLServer->setCurrentItem(database);
    ASSERT_TRUE(window.btnGenerate->isEnabled());

    QStringList listed;
    // Reads the listed names while the wizard is modal, then Cancel ends that showing so trigger
    // returns.
    whenModalShows([&](QWidget* modal) {
        ASSERT_EQ(modal, &wizard);
        for (int row = 0; row < wizard.lvTables->rowCount(); ++row)
            listed << wizard.lvTables->item(row, 1)->text();
        QTest::mouseClick(wizard.btnCancel, Qt::LeftButton);
    });
    window.btnGenerate->trigger();
    // The factory was called once, with the selected item's text.
    EXPECT_EQ(databasesAsked, std::vector<std::string>{database->text(0).toStdString()});
    EXPECT_EQ(listed, QStringList{"items"});
    EXPECT_FALSE(wizard.isVisible());
    window.close();
    // Clears dm1 before dataModule is destroyed.
    dm1 = nullptr;
}

}  // namespace
}  // namespace quillet::test
