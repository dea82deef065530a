// The wizard's controller on a host that answers from a script and records what it is asked,
// over the fixture install folder and a fixed model, with a per-user folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>

#include "RunTestSupport.h"
#include "WizardController.h"

namespace quillet::test {

using quillet::wizard::WizardController;
using quillet::wizard::WizardLogLine;
using quillet::wizard::WizardPage;

// Implements WizardHost by recording each call in a public field and answering from fields the
// test fills in beforehand.
class ScriptedHost : public quillet::wizard::WizardHost {
public:
    struct Question {
        std::string text, caption;
    };
    struct FileRequest {
        std::string filter, fileName, initialFolder;
    };

    void showException(const std::string& text) override { errors.push_back(text); }
    // Both kinds of error land in the same list; the caption is dropped.
    void showErrorMessage(const std::string& text, const std::string&) override {
        errors.push_back(text);
    }
    // Answers are used in queue order. When the queue is empty the answer is No.
    bool askYesNo(const std::string& text, const std::string& caption) override {
        questions.push_back({text, caption});
        if (answers.empty())
            return false;
        bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Each call returns pickedPath as it stands, and every request is recorded.
    std::optional<std::string> pickOpenFile(const std::string& filter, const std::string& fileName,
                                            const std::string& initialFolder) override {
        fileRequests.push_back({filter, fileName, initialFolder});
        return pickedPath;
    }
    std::optional<std::string> pickFolder(const std::string& initialFolder) override {
        // Folder requests are recorded with an empty filter and file name.
        fileRequests.push_back({"", "", initialFolder});
        return pickedPath;
    }
    std::optional<std::string> inputText(const std::string& caption, const std::string& prompt,
                                         const std::string& defaultText) override {
        // The prompt is recorded as caption|prompt|default in the text field of a Question, and
        // typedText is returned.
        inputs.push_back({caption + "|" + prompt + "|" + defaultText, ""});
        return typedText;
    }
    // Without a replaceDialog callback the dialog counts as declined.
    bool showReplaceDialog() override { return replaceDialog ? replaceDialog() : false; }
    void showComplexTypeEditor() override { ++complexEditors; }
    void loadFunctionList(const std::string& projectName) override {
        functionLists.push_back(projectName);
    }
    void stateChanged() override {
        ++stateChanges;
        if (onStateChanged)
            onStateChanged();
    }
    void appendLogLine(const std::string& text, LogColour colour) override {
        shownLog.push_back({text, colour});
        if (onLine)
            onLine(text);
    }
    void clearLog() override { shownLog.clear(); }
    void processMessages() override { ++messages; }
    // Returns the interface-side observer itself, so run events reach the controller directly.
    RunObserver& runObserver(RunObserver& interfaceSide) override { return interfaceSide; }
    // Runs the work on the calling thread before returning. That is why callbacks from onLine and
    // onStateChanged happen in the middle of a run.
    void executeRun(const std::function<void()>& work) override { work(); }
    void closeDialog() override { ++closes; }
    void terminateApplication() override { ++terminations; }

    std::vector<std::string> errors;
    std::vector<Question> questions, inputs;
    std::deque<bool> answers;
    std::vector<FileRequest> fileRequests;
    std::optional<std::string> pickedPath, typedText;
    std::function<bool()> replaceDialog;
    std::function<void(const std::string&)> onLine;
    std::function<void()> onStateChanged;
    std::vector<std::string> functionLists;
    std::vector<WizardLogLine> shownLog;
    int complexEditors = 0, stateChanges = 0, messages = 0, closes = 0, terminations = 0;
};

// Points XDG_CONFIG_HOME at a folder of its own while it lives.
class ConfigHome {
public:
    // Saves the previous XDG_CONFIG_HOME and points it at its own temporary folder. m_dir is built
    // before this body runs, so its path already exists.
    ConfigHome() {
        const char* saved = std::getenv("XDG_CONFIG_HOME");
        m_saved = saved ? std::optional<std::string>(saved) : std::nullopt;
        setenv("XDG_CONFIG_HOME", m_dir.path().c_str(), 1);
    }
    // Restores the saved value, or unsets the variable if there was none.
    ~ConfigHome() {
        if (m_saved)
            setenv("XDG_CONFIG_HOME", m_saved->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    // Not copyable, because a copy would restore the variable a second time.
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;
    std::string quilletFolder() const { return m_dir.path().string() + "/Quillet/"; }

private:
    TempDir m_dir;
    std::optional<std::string> m_saved;
};

// The wizard for the database "shop" of a fixed model, in the fixture install folder.
class WizardHarness {
public:
    // The model's entries cover the cases the tests rely on: two generated tables, a system table
    // and a name with a blank (both skipped), and a view.
    WizardHarness() {
        model.table("Customer", customerColumns())
            .table("Order_LINE_item", {column("LineId", "int", 0, true)})
            .table("sysobjects", {column("id", "int")})
            .table("Order Details", {column("unit price", "float")})
            .view("Orders", {column("OrderId", "int")});
        startProgram();
    }

    // A new wizard as at a program start: created, then given the database.
    void startProgram() {
        wizard =
            std::make_unique<WizardController>(host, tools, [this](const std::string& database) {
                ++generatorsMade;
                auto generator = std::make_shared<TWebServiceCodeGen>(database, model);
                generator->Clock = fixedTime;
                return generator;
            });
        // A no-op sleep so the run never waits.
        wizard->RunSleep = [](int) {};
        wizard->setReplaceController(&replace);
        // FormCreate runs before the database name is set, matching the program's order.
        wizard->FormCreate();
        wizard->DatabaseName = "shop";
    }

    // Shows the wizard with a project name typed, ready for OK.
    void showForProject(const std::string& project = "Shop") {
        ASSERT_TRUE(wizard->dispatch([&] { wizard->FormShow(); })) << host.errors.back();
        // Points the output at the install's output folder and sets a service name, then types the
        // project name so OK becomes ready.
        wizard->Values().ProjectPath = install.outputFolder();
        wizard->Values().ServiceName = "ShopService";
        wizard->edtProjectChange(project);
    }

    // The table list's row of an entry name.
    size_t rowOf(const std::string& name) const {
        for (size_t i = 0; i < wizard->Rows().size(); ++i)
            if (wizard->Rows()[i].Name == name)
                return i;
        // An unknown name records a test failure and falls back to row 0, so the test goes on.
        ADD_FAILURE() << name << " is not listed";
        return 0;
    }

    std::string settingsFile() const { return install.path() + "Quillet.ini"; }
    // Always the Shop folder, whatever name showForProject was given.
    std::string project() const { return install.outputFolder() + "/Shop/"; }

    RunInstallFolder install;  // first: the wizard's designed values come from its folder
    ConfigHome config;
    FixtureModel model;
    ScriptedHost host;
    quillet::wizard::ReplaceController replace;
    RecordingTools tools;
    // Declared after host, replace and tools, so the controller is destroyed before them.
    std::unique_ptr<WizardController> wizard;
    int generatorsMade = 0;
};

}  // namespace quillet::test
