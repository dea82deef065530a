// The run from the wizard's controller: the three dialog states, the log in its colours, the
// bar, the overwrite and cancel questions, names refused before anything is written.
#include <gtest/gtest.h>

#include "WizardTestSupport.h"

using namespace quillet::test;
using namespace quillet::wizard;

namespace {

const WizardPage kAllPages[] = {WizardPage::Project,    WizardPage::Database,
                                WizardPage::WebService, WizardPage::CodeGeneration,
                                WizardPage::Compilers,  WizardPage::Progress};

std::vector<bool> visibleTabs(const WizardController& wizard) {
    std::vector<bool> visible;
    for (WizardPage page : kAllPages)
        visible.push_back(wizard.TabVisible(page));
    return visible;
}

const std::vector<bool> kOnlyProgress = {false, false, false, false, false, true};

// Unticks the view Orders so that only the ticked entries are generated, then runs OK and checks
// the dialog's state during the run, after it, and after the next showing.
TEST(WizardRun, OkWritesTheProjectAndEndsFinished) {
    WizardHarness h;
    h.showForProject();
    EXPECT_EQ(h.wizard->CloseCaption(), std::string("&Cancel"));
    h.wizard->lvTablesCheckboxClick(h.rowOf("Orders"), false);
    std::vector<bool> tabsDuringRun;
    std::vector<bool> okDuringRun;
    // ScriptedHost::appendLogLine calls onLine for each line it shows. Only lines that start with
    // "Generating : (C++) " take a sample. With two C++ entries (Customer and Order_LINE_item),
    // okDuringRun collects exactly two values, which is why it is compared to {false, false}
    // below.
    h.host.onLine = [&](const std::string& text) {
        // rfind with position 0 can only match at the start, so this is a starts-with test.
        if (text.rfind("Generating : (C++) ", 0) == 0) {
            tabsDuringRun = visibleTabs(*h.wizard);
            okDuringRun.push_back(h.wizard->OkEnabled());
            EXPECT_TRUE(h.wizard->RunActive());
            EXPECT_EQ(h.wizard->ActivePage(), WizardPage::Progress);
            EXPECT_EQ(h.wizard->CloseCaption(), std::string("&Cancel"));
        }
    };
    // The harness's executeRun runs the work inline, so the whole run, including every onLine
    // callback, completes inside this call. If dispatch reports failure, the errors the host
    // recorded are printed.
    ASSERT_TRUE(h.wizard->dispatch([&] { h.wizard->btnOKClick(); }))
        << testing::PrintToString(h.host.errors);

    // Progress is the only tab shown while the run works, and it stays that way after the run.
    EXPECT_EQ(tabsDuringRun, kOnlyProgress);
    EXPECT_EQ(okDuringRun, (std::vector<bool>{false, false}));
    EXPECT_TRUE(h.wizard->Finished());
    EXPECT_FALSE(h.wizard->RunActive());
    EXPECT_FALSE(h.wizard->OkEnabled());
    // Once the run has finished, the close button's caption changes from &Cancel to &Close and OK
    // stays disabled.
    EXPECT_EQ(h.wizard->CloseCaption(), std::string("&Close"));
    EXPECT_EQ(visibleTabs(*h.wizard), kOnlyProgress);
    EXPECT_EQ(h.wizard->LastRun()->end, RunEnd::Finished);

    // the log in its colours, also as the host showed it
    const std::vector<WizardLogLine>& log = h.wizard->Log();
    ASSERT_GE(log.size(), 3u);
    // Only the prefix of the first line is pinned; the text after "(" is not compared.
    EXPECT_EQ(log.front().text.rfind("--- Starting --- (", 0), 0u);
    // the entries that are never generated are named, each with its reason
    const std::vector<WizardLogLine> expectedStart = {
        {"Saving user options ...", LogColour::Black},
        {"Skipped : sysobjects (a system table or view is never generated)", LogColour::Black},
        {"Skipped : Order Details (its name holds a blank; Fix Database makes an alias view "
         "without blanks for it)",
         LogColour::Black},
        {"Generating : (C++) Customer", LogColour::Green},
        {"Generating : (C++) Order_LINE_item", LogColour::Green},
        {"Generating : (Delphi) Customer", LogColour::Green}};
    EXPECT_EQ(std::vector<WizardLogLine>(log.begin() + 1, log.begin() + 7), expectedStart);
    EXPECT_EQ(log.back(), (WizardLogLine{"Finished code generation ...", LogColour::Blue}));
    // The Web Service line is only searched for, because its position in the log is not pinned.
    EXPECT_NE(std::find(log.begin(), log.end(),
                        WizardLogLine{"Generating : (Web Service) Customer", LogColour::Gray}),
              log.end());
    // The host's copy equals the controller's log, so every line the controller kept also reached
    // the host through appendLogLine, in the same order and colours.
    EXPECT_EQ(h.host.shownLog, log);
    EXPECT_EQ(h.wizard->ProgressPanelText(), "Finished code generation ...");
    // two entries: the opening lines, three steps each, the server and five client batches, the
    // closing line; the run's steps fill it
    EXPECT_EQ(h.wizard->ProgressMaximum(), 2 + 3 * 2 + 6 + 1);
    EXPECT_EQ(h.wizard->ProgressPosition(), h.wizard->ProgressMaximum());

    EXPECT_TRUE(std::filesystem::exists(h.project() + "SRC/CPP/Customer.CPP"));
    EXPECT_TRUE(std::filesystem::exists(h.project() + "SRC/CPP/Order_LINE_item.CPP"));
    // Orders was unticked, so no source file is written for it.
    EXPECT_FALSE(std::filesystem::exists(h.project() + "SRC/CPP/Orders.CPP"));
    EXPECT_EQ(h.wizard->ProjectFolder(), h.project());
    // A finished run leaves the dialog open on its log.
    EXPECT_EQ(h.host.closes, 0);

    // Close ends the dialog without a question (the run saved the settings); the next showing
    // brings the settings pages back, and the Progress tab stays
    h.wizard->btnCancelClick();
    EXPECT_EQ(h.host.closes, 1);
    EXPECT_TRUE(h.host.questions.empty());
    // Closing resets the bar to 0.
    EXPECT_EQ(h.wizard->ProgressPosition(), 0);
    // Showing again after a finished run restores all six tabs with the Project page active.
    h.wizard->FormShow();
    EXPECT_EQ(visibleTabs(*h.wizard), (std::vector<bool>{true, true, true, true, true, true}));
    EXPECT_EQ(h.wizard->ActivePage(), WizardPage::Project);
    EXPECT_TRUE(h.wizard->OkEnabled());
    EXPECT_EQ(h.wizard->CloseCaption(), std::string("&Cancel"));
}

// Writes nothing when the overwrite question is answered No, and asks again on the next OK.
TEST(WizardRun, AnExistingFolderAnsweredNoWritesNothingAndOkAsksAgain) {
    WizardHarness h;
    h.showForProject();
    // An existing project folder is what makes OK ask the overwrite question.
    std::filesystem::create_directories(h.project());
    // host.answers is empty, so ScriptedHost::askYesNo records the question and answers No.
    h.wizard->btnOKClick();
    ASSERT_EQ(h.host.questions.size(), 1u);
    EXPECT_EQ(h.host.questions[0].caption, "Delete Folder Confirmation");
    EXPECT_EQ(h.host.questions[0].text,
              "Folder " + h.project() +
                  " exists.\nIf you choose to continue, the contents will be overwritten.\n"
                  "Are you sure you want to overwrite the automatically generated code?");
    EXPECT_TRUE(h.wizard->Log().empty());
    // The folder made above stays empty and no settings file appears, so nothing was written
    // before the question.
    EXPECT_TRUE(std::filesystem::is_empty(h.project()));
    EXPECT_FALSE(std::filesystem::exists(h.settingsFile()));
    EXPECT_FALSE(h.wizard->Finished());
    EXPECT_TRUE(h.wizard->OkEnabled());
    // Even after No, only the Progress tab stays visible, yet OK stays enabled for a second try.
    EXPECT_EQ(visibleTabs(*h.wizard), kOnlyProgress);

    // Queues Yes. The second OK asks again, which makes two questions in all, and this time it
    // runs.
    h.host.answers = {true};
    h.wizard->btnOKClick();
    EXPECT_EQ(h.host.questions.size(), 2u);
    EXPECT_TRUE(h.wizard->Finished());
    EXPECT_TRUE(std::filesystem::exists(h.project() + "Shop.DEF"));
}

// closes is the expected number of closeDialog calls, compared as 1 or 0.
struct CancelCase {
    const char* name;
    bool answer;
    bool closes;
};

// Cancel during a run asks; Yes stops the run, whose log then says what is left, and the dialog
// stays on that log; No lets the run go on.
TEST(WizardRun, CancelDuringTheRun) {
    const CancelCase cases[] = {{"Yes stops the run and shows what is left", true, false},
                                {"No keeps the run and the dialog", false, false}};
    for (const CancelCase& c : cases) {
        WizardHarness h;
        h.showForProject();
        // Fires at the first C++ line, inside the run. It queues the answer and clicks Cancel
        // while the run is still working.
        h.host.onLine = [&](const std::string& text) {
            if (text == "Generating : (C++) Customer") {
                h.host.answers = {c.answer};
                h.wizard->btnCancelClick();
                EXPECT_EQ(h.host.closes, 0) << "never while the run works";
            }
        };
        h.wizard->dispatch([&] { h.wizard->btnOKClick(); });
        ASSERT_EQ(h.host.questions.size(), 1u) << c.name;
        EXPECT_EQ(h.host.questions[0].caption, "Cancel Operation");
        EXPECT_EQ(h.host.questions[0].text,
                  "Are you sure you want to cancel the code generation process?");
        // The run's cancelled flag follows the answer, and so does its end: Cancelled for Yes,
        // Finished for No.
        EXPECT_EQ(h.wizard->LastRun()->cancelled, c.answer) << c.name;
        EXPECT_EQ(h.wizard->LastRun()->end, c.answer ? RunEnd::Cancelled : RunEnd::Finished);
        if (c.answer) {
            const std::vector<WizardLogLine>& log = h.wizard->Log();
            ASSERT_GE(log.size(), 2u);
            // The last line but one names the step that was running when Cancel was answered Yes.
            EXPECT_EQ(log[log.size() - 2].text,
                      "Code generation cancelled during \"Generating : (C++) Customer\".");
            // Only the start of the last line is pinned, namely the folder where the files were
            // left.
            EXPECT_EQ(
                log.back().text.rfind("The files written so far are left in " + h.project(), 0), 0u)
                << log.back().text;
        } else {
            EXPECT_EQ(h.wizard->Log().back().text, "Finished code generation ...") << c.name;
        }
        // The C++ line for Order_LINE_item appears only if the run went on past Customer, so it
        // tells a stopped run from one that continued.
        bool secondEntry = false;
        for (const WizardLogLine& line : h.wizard->Log())
            secondEntry = secondEntry || line.text == "Generating : (C++) Order_LINE_item";
        EXPECT_EQ(secondEntry, !c.answer) << c.name;
        EXPECT_EQ(h.host.closes, c.closes ? 1 : 0) << c.name;
        // In both cases the run is over, so the caption reads &Close and the log is kept.
        EXPECT_EQ(h.wizard->CloseCaption(), std::string("&Close")) << c.name;
        EXPECT_FALSE(h.wizard->Log().empty()) << "the log stays: " << c.name;
    }
}

// While a tool of the run works, the bar shows that work goes on and the panel shows the
// tool's latest line.
TEST(WizardRun, ARunningToolShowsItsLinesAndABusyBar) {
    WizardHarness h;
    h.showForProject();
    // Turning on the compile adds a tool step to the run.
    h.wizard->Options().CompileDLL = true;
    std::vector<std::string> panelWhileBusy;
    // stateChanged fires on each state change. The panel text is recorded only while a tool is
    // running.
    h.host.onStateChanged = [&] {
        if (h.wizard->ToolRunning())
            panelWhileBusy.push_back(h.wizard->ProgressPanelText());
    };
    h.wizard->dispatch([&] { h.wizard->btnOKClick(); });
    // At least one busy panel text must be the build line for the project's Shop.DSW.
    EXPECT_NE(std::find(panelWhileBusy.begin(), panelWhileBusy.end(),
                        "building " + h.project() + "Shop.DSW"),
              panelWhileBusy.end())
        << testing::PrintToString(panelWhileBusy);
    EXPECT_FALSE(h.wizard->ToolRunning());
    // the compile is a step of the bar
    EXPECT_EQ(h.wizard->ProgressMaximum(), 2 + 3 * 3 + 1 + 6 + 1);
    EXPECT_EQ(h.wizard->ProgressPosition(), h.wizard->ProgressMaximum());
}

// An output folder the program cannot write in is told before the run starts, in one message.
TEST(WizardRun, AnOutputFolderThatCannotBeWrittenIsToldBeforeTheRun) {
    WizardHarness h;
    h.showForProject();
    // "/proc" cannot take the output folder, so the run is refused before it starts.
    h.wizard->Values().ProjectPath = "/proc";
    h.wizard->dispatch([&] { h.wizard->btnOKClick(); });
    ASSERT_EQ(h.host.errors.size(), 1u);
    EXPECT_EQ(h.host.errors[0].rfind("The output folder \"/proc\" cannot be written", 0), 0u)
        << h.host.errors[0];
    // The log stays empty and no settings file is written, and the settings pages stay in view
    // with OK enabled.
    EXPECT_TRUE(h.wizard->Log().empty());
    EXPECT_FALSE(std::filesystem::exists(h.settingsFile()));
    EXPECT_TRUE(h.wizard->TabVisible(WizardPage::Project));
    EXPECT_TRUE(h.wizard->OkEnabled());
}

// Escape and Cancel ask before they throw away what was typed or ticked since the showing.
TEST(WizardRun, ClosingWithUnsavedChangesAsks) {
    struct CloseCase {
        const char* name;
        // The change counts as unsaved. The scripted answer is Yes to throw it away and close, or
        // No to keep the dialog.
        std::function<void(WizardHarness&)> change;  // nullptr: nothing changed
        bool answer;
        bool closes;
    };
    const CloseCase cases[] = {
        {"unchanged", nullptr, false, true},
        {"an edit, kept", [](WizardHarness& h) { h.wizard->Values().Author = "Ann"; }, false,
         false},
        {"an edit, thrown away", [](WizardHarness& h) { h.wizard->Values().Author = "Ann"; }, true,
         true},
        {"a tick",
         [](WizardHarness& h) { h.wizard->lvTablesCheckboxClick(h.rowOf("Orders"), false); }, false,
         false},
        {"a name", [](WizardHarness& h) { h.wizard->CapitalizeAllClick(); }, false, false},
    };
    for (const CloseCase& c : cases) {
        WizardHarness h;
        // A fresh showing starts with no unsaved changes.
        ASSERT_TRUE(h.wizard->dispatch([&] { h.wizard->FormShow(); }));
        EXPECT_FALSE(h.wizard->HasUnsavedChanges()) << c.name;
        if (c.change)
            c.change(h);
        // For the unchanged case the queued answer is never used, because no question is asked.
        h.host.answers = {c.answer};
        h.wizard->btnCancelClick();
        // A question is asked only when something changed since the showing. Ticks and name
        // changes count as changes, as well as typed values.
        EXPECT_EQ(h.host.questions.size(), c.change ? 1u : 0u) << c.name;
        if (c.change) {
            EXPECT_EQ(h.host.questions[0].caption, "Unsaved Changes");
            EXPECT_EQ(h.host.questions[0].text.rfind("Close the wizard and lose your changes?", 0),
                      0u);
        }
        EXPECT_EQ(h.host.closes, c.closes ? 1 : 0) << c.name;
    }
}

// OK's tooltip says what it needs; the "Custom Functions" group names the project whose
// functions it lists.
TEST(WizardRun, OkHintAndTheCustomFunctionsTitle) {
    WizardHarness h;
    ASSERT_TRUE(h.wizard->dispatch([&] { h.wizard->FormShow(); }));
    // An empty project name gives the first hint and leaves the group title without a project.
    h.wizard->edtProjectChange("");
    EXPECT_EQ(h.wizard->OkHint(), "Type a project name on the Project page first.");
    EXPECT_EQ(h.wizard->CustomFunctionsTitle(), "Custom Functions");
    h.wizard->edtProjectChange("Shop");
    EXPECT_EQ(h.wizard->CustomFunctionsTitle(), "Custom Functions of the project Shop");
    // Unticking every entry gives the second hint. Ticking them all again makes OK ready.
    h.wizard->None1Click();
    EXPECT_EQ(h.wizard->OkHint(), "Tick at least one table or view on the Database page.");
    h.wizard->All1Click();
    EXPECT_EQ(h.wizard->OkHint(), "Write the project into the output folder (the Enter key).");
}

struct RefusedCase {
    const char* name;
    std::function<void(WizardHarness&)> setUp;
    // The text that must appear somewhere in the single error message.
    const char* named;  // the field or entry the message names
};

TEST(WizardRun, RefusedNamesAreToldBeforeAnythingIsWritten) {
    const RefusedCase cases[] = {
        {"pasted blank in the project name",
         [](WizardHarness& h) { h.wizard->edtProjectChange("My Shop"); }, "My Shop"},
        {"service name", [](WizardHarness& h) { h.wizard->Values().ServiceName = "a/b"; }, "a/b"},
        {"namespace", [](WizardHarness& h) { h.wizard->Values().CodeNamespace = "n s"; }, "n s"},
        {"module name emptied",
         [](WizardHarness& h) {
             // ScriptedHost::inputText returns this text to the prompt. The message then names the
             // entry as "Customer", the model's spelling.
             h.host.typedText = "customer";
             h.wizard->RemoveString1Click();
         },
         "Customer"},
    };
    for (const RefusedCase& c : cases) {
        WizardHarness h;
        h.showForProject();
        c.setUp(h);
        h.wizard->dispatch([&] { h.wizard->btnOKClick(); });
        ASSERT_EQ(h.host.errors.size(), 1u) << c.name;
        EXPECT_NE(h.host.errors[0].find(c.named), std::string::npos)
            << c.name << ": " << h.host.errors[0];
        // Not even the output folder is created, so each refusal comes before any write.
        EXPECT_FALSE(std::filesystem::exists(h.install.outputFolder())) << c.name;
        EXPECT_FALSE(std::filesystem::exists(h.settingsFile())) << c.name;
        EXPECT_TRUE(h.wizard->Log().empty()) << c.name;
        EXPECT_TRUE(h.wizard->TabVisible(WizardPage::Project)) << "the dialog stays: " << c.name;
        // Unlike a question answered No, a refusal keeps the settings pages and does not switch to
        // Progress.
        EXPECT_FALSE(h.wizard->TabVisible(WizardPage::Progress)) << c.name;
        EXPECT_TRUE(h.wizard->OkEnabled()) << c.name;
    }
}

TEST(WizardRun, TheServiceExtrasComeFromTheirFactoryAtOk) {
    WizardHarness h;
    h.showForProject();
    std::vector<std::string> askedFor;
    // The factory is called once at OK with the values of that moment. "Shop/ns1" is the typed
    // project name and the designed namespace.
    h.wizard->setServiceExtrasFactory([&](const WizardValues& values) {
        askedFor.push_back(values.Project + "/" + values.CodeNamespace);
        return std::make_unique<FixedExtras>();
    });
    h.wizard->dispatch([&] { h.wizard->btnOKClick(); });
    EXPECT_EQ(askedFor, std::vector<std::string>{"Shop/ns1"});
    const std::string header = readFile(h.project() + "Shop_WebService.h");
    // FixedExtras' two parts appear one after the other in the generated header, joined by CRLF.
    EXPECT_NE(header.find("/* class definitions */\r\n/* function declarations */"),
              std::string::npos)
        << header;

    // extras that cannot be made stop the run before it starts
    WizardHarness failing;
    failing.showForProject();
    // A factory that throws stops OK. Its message is the only error, and the output folder is
    // never created.
    failing.wizard->setServiceExtrasFactory(
        [](const WizardValues&) -> std::unique_ptr<ServiceExtras> {
            throw std::runtime_error("The complex type Order has a member of an unknown type.");
        });
    EXPECT_FALSE(failing.wizard->dispatch([&] { failing.wizard->btnOKClick(); }));
    EXPECT_EQ(failing.host.errors,
              std::vector<std::string>{"The complex type Order has a member of an unknown type."});
    EXPECT_FALSE(std::filesystem::exists(failing.install.outputFolder()));
    EXPECT_TRUE(failing.wizard->TabVisible(WizardPage::Project));
    EXPECT_TRUE(failing.wizard->OkEnabled());
}

TEST(WizardRun, AFailedRunEndsWithItsReasonAndClose) {
    WizardHarness h;
    h.showForProject();
    // An archive entry whose path climbs out of its target folder makes the run fail.
    h.install.writeArchive({{"../escape.txt", "x"}});
    h.wizard->dispatch([&] { h.wizard->btnOKClick(); });
    EXPECT_EQ(h.wizard->LastRun()->end, RunEnd::Failed);
    // The failure goes to the log as a red last line rather than to the host's error list.
    EXPECT_EQ(h.wizard->Log().back().colour, LogColour::Red);
    EXPECT_EQ(h.wizard->CloseCaption(), std::string("&Close"));
    EXPECT_FALSE(h.wizard->RunActive());
    EXPECT_FALSE(h.wizard->OkEnabled());
    EXPECT_TRUE(h.host.errors.empty()) << "the log tells it";
}

TEST(WizardRun, ShowingWithoutADatabaseEndsTheProgram) {
    WizardHarness h;
    // With no database name, showing reports one error and ends the program. The generator factory
    // is never called.
    h.wizard->DatabaseName.clear();
    h.wizard->FormShow();
    ASSERT_EQ(h.host.errors.size(), 1u);
    EXPECT_EQ(h.host.errors[0],
              "Error initializing the code generator. Please contact the author.");
    EXPECT_EQ(h.host.terminations, 1);
    EXPECT_EQ(h.generatorsMade, 0);
}

TEST(WizardRun, AFailedListingIsReportedAndLeavesNoGenerator) {
    WizardHarness h;
    h.showForProject();
    // A second controller on the same host, whose generator factory throws while listing the
    // tables.
    auto failing = std::make_unique<WizardController>(
        h.host, h.tools, [](const std::string&) -> std::shared_ptr<TWebServiceCodeGen> {
            throw EListingError("The server could not list the tables");
        });
    failing->DatabaseName = "shop";
    // The showing fails and its message reaches the host. No generator and no rows are kept, and a
    // later OK fails as well.
    EXPECT_FALSE(failing->dispatch([&] { failing->FormShow(); }));
    EXPECT_EQ(h.host.errors.back(), "The server could not list the tables");
    EXPECT_EQ(failing->Generator(), nullptr);
    EXPECT_TRUE(failing->Rows().empty());
    EXPECT_FALSE(failing->dispatch([&] { failing->btnOKClick(); }));
}

}  // namespace
