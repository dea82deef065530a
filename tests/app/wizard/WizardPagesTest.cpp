// The wizard's pages headless: tabs following the project name, the OK rule, the Delphi
// interlocks, the table list with its Select and naming menus, the Replace dialog, the pickers.
#include <gtest/gtest.h>

#include <unistd.h>

#include "FolderAccess.h"
#include "WizardTestSupport.h"

using namespace quillet::test;
using namespace quillet::wizard;

namespace {

// The four tabs other than Project. They show only while the project name is not empty.
const WizardPage kSettingsPages[] = {WizardPage::Database, WizardPage::WebService,
                                     WizardPage::CodeGeneration, WizardPage::Compilers};

// One typed project name, with whether the settings tabs and OK are then expected to be available.
struct TypedName {
    const char* project;
    bool settingsTabs;
};

TEST(WizardPages, SettingsTabsFollowTheProjectName) {
    WizardHarness h;
    h.wizard->FormShow();
    // The steps run in order on one wizard. Emptying the name hides the tabs again, and "a b"
    // counts as a name even with its space.
    const TypedName steps[] = {{"S", true}, {"Sh", true}, {"", false}, {"a b", true}};
    for (const TypedName& step : steps) {
        h.wizard->edtProjectChange(step.project);
        EXPECT_TRUE(h.wizard->TabVisible(WizardPage::Project));
        for (WizardPage page : kSettingsPages)
            EXPECT_EQ(h.wizard->TabVisible(page), step.settingsTabs) << step.project;
        EXPECT_EQ(h.wizard->OkEnabled(), step.settingsTabs) << step.project;
        // The host receives a function list for every change of name, including the empty one.
        EXPECT_EQ(h.host.functionLists.back(), step.project);
    }
    EXPECT_EQ(h.wizard->Values().Project, "a b") << "pasted text is not filtered";
}

// One click on a Delphi box: the two states before it, which box is clicked and to what, and the
// two expected states after it.
struct InterlockCase {
    const char* name;
    bool delphi, sample;  // before
    bool clickDelphi;     // which box is clicked
    bool newState;
    bool delphiAfter, sampleAfter;
};

TEST(WizardPages, DelphiInterlocks) {
    // Ticking the sample forces the wrapper on, and unticking the wrapper forces the sample off.
    // The other two clicks leave the other box unchanged.
    const InterlockCase cases[] = {
        {"sample on turns the wrapper on", false, false, false, true, true, true},
        {"sample off keeps the wrapper", true, true, false, false, true, false},
        {"wrapper off turns the sample off", true, true, true, false, false, false},
        {"wrapper on leaves the sample off", false, false, true, true, true, false},
    };
    WizardHarness h;
    // All cases share one harness, and each sets both options first, so no state carries over from
    // the previous case.
    for (const InterlockCase& c : cases) {
        h.wizard->Options().Delphi = c.delphi;
        h.wizard->Options().DelphiSample = c.sample;
        if (c.clickDelphi)
            h.wizard->cbDelphiClick(c.newState);
        else
            h.wizard->cbDelphiSampleClick(c.newState);
        EXPECT_EQ(h.wizard->Options().Delphi, c.delphiAfter) << c.name;
        EXPECT_EQ(h.wizard->Options().DelphiSample, c.sampleAfter) << c.name;
    }
}

TEST(WizardPages, OptionsStartCheckedAndOutliveAShowing) {
    WizardHarness h;
    const GenerationOptions& o = h.wizard->Options();
    EXPECT_TRUE(o.CppSample && o.Delphi && o.DelphiSample && o.CGIWebService);
    // every client but Java, which nothing makes on this platform
    for (size_t client = 0; client < ServiceClientItem::Count; ++client)
        EXPECT_EQ(o.ServiceClients[client], client != ServiceClientItem::Java) << client;
    // The compile and show-compiler options start off, while the generation options checked above
    // start on.
    EXPECT_FALSE(o.CompileDLL || o.CompileWebService || o.CompileHelp || o.ShowCompiler);
    // A value set before FormShow survives the showing, so showing does not reset the options.
    h.wizard->Options().CompileDLL = true;
    h.wizard->FormShow();
    EXPECT_TRUE(h.wizard->Options().CompileDLL);
}

TEST(WizardPages, ListShowsEveryEntryButTheSkippedOnesAllChecked) {
    WizardHarness h;
    h.showForProject();
    std::vector<std::string> shown;
    for (const TableListItem& row : h.wizard->Rows()) {
        shown.push_back(row.Name);
        EXPECT_TRUE(row.Checked);
        // Default names are "C" plus the entry name for the class and the entry name itself for
        // the module. Key indexes the generator's Modules.
        EXPECT_EQ(row.ClassName, "C" + row.Name);
        EXPECT_EQ(row.ModuleName, row.Name);
        EXPECT_EQ(h.wizard->Generator()->Modules[static_cast<size_t>(row.Key)].Name, row.Name);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Customer", "Order_LINE_item", "Orders"}));
    EXPECT_EQ(h.wizard->Rows()[h.rowOf("Orders")].Type, "V");
    EXPECT_EQ(h.wizard->Rows()[h.rowOf("Customer")].Type, "T");
}

// An action on the wizard, then the number of ticked rows and the OK state expected after it.
struct SelectionStep {
    const char* name;
    std::function<void(WizardController&)> act;
    int checked;
    bool ok;
};

TEST(WizardPages, OkNeedsAProjectNameAndOneTickedRow) {
    WizardHarness h;
    h.showForProject();
    // The steps run in order on one wizard. OK needs a non-empty name and at least one tick: "name
    // emptied" keeps 3 ticks but disables OK, and typing "P" with none ticked stays disabled until
    // a tick.
    const SelectionStep steps[] = {
        {"None", [](WizardController& w) { w.None1Click(); }, 0, false},
        {"one tick", [](WizardController& w) { w.lvTablesCheckboxClick(1, true); }, 1, true},
        {"untick it", [](WizardController& w) { w.lvTablesCheckboxClick(1, false); }, 0, false},
        {"All", [](WizardController& w) { w.All1Click(); }, 3, true},
        {"name emptied", [](WizardController& w) { w.edtProjectChange(""); }, 3, false},
        {"All without a name", [](WizardController& w) { w.All1Click(); }, 3, false},
        {"None without a name", [](WizardController& w) { w.None1Click(); }, 0, false},
        {"name typed, none ticked", [](WizardController& w) { w.edtProjectChange("P"); }, 0, false},
        {"a tick", [](WizardController& w) { w.lvTablesCheckboxClick(0, true); }, 1, true},
    };
    for (const SelectionStep& step : steps) {
        step.act(*h.wizard);
        EXPECT_EQ(h.wizard->CountCheckedEntries(), step.checked) << step.name;
        EXPECT_EQ(h.wizard->OkEnabled(), step.ok) << step.name;
        // After every step, each row's tick must match the generator's selection for that row.
        for (const TableListItem& row : h.wizard->Rows())
            EXPECT_EQ(h.wizard->Generator()->IsSelected(row.Key), row.Checked) << step.name;
    }
}

// One naming operation with the class and module names it should give Order_LINE_item.
struct NamingCase {
    NamingOperation operation;
    const char* className;
    const char* moduleName;
};

TEST(WizardPages, NamingMenuOnOneEntry) {
    // With "line" as the Remove String answer, "LINE" is removed regardless of case, giving
    // "Order__item". Capitalize and Remove lowers the rest of each part: "Order_LINE_item" becomes
    // "OrderLineItem". Replace turns "item" into "Row".
    const NamingCase cases[] = {
        {NamingOperation::UppercaseAll, "CORDER_LINE_ITEM", "ORDER_LINE_ITEM"},
        {NamingOperation::LowercaseAll, "Corder_line_item", "order_line_item"},
        {NamingOperation::CapitalizeFirstLetter, "COrder_LINE_item", "Order_LINE_item"},
        {NamingOperation::CapitalizeAfterUnderscore, "COrder_LINE_Item", "Order_LINE_Item"},
        {NamingOperation::RemoveUnderscores, "COrderLINEitem", "OrderLINEitem"},
        {NamingOperation::CapitalizeAndRemove, "COrderLineItem", "OrderLineItem"},
        {NamingOperation::RemoveString, "COrder__item", "Order__item"},
        {NamingOperation::ReplaceString, "COrder_LINE_Row", "Order_LINE_Row"},
        {NamingOperation::ResetNames, "COrder_LINE_item", "Order_LINE_item"},
    };
    for (const NamingCase& c : cases) {
        // Each case gets a fresh harness, so operations do not build on earlier ones.
        WizardHarness h;
        h.showForProject();
        h.host.typedText = "line";
        h.replace.edtFindChange("item");
        h.replace.edtReplaceChange("Row");
        // The scripted Replace dialog reports OK.
        h.host.replaceDialog = [] { return true; };
        h.wizard->NamingMenuClick(c.operation);
        const TableListItem& row = h.wizard->Rows()[h.rowOf("Order_LINE_item")];
        EXPECT_EQ(row.ClassName, c.className);
        EXPECT_EQ(row.ModuleName, c.moduleName);
    }
}

TEST(WizardPages, NamingMenuHoldsItsNineItemsInOrder) {
    std::vector<std::string> captions;
    for (const NamingMenuItem& item : kNamingMenu)
        captions.push_back(std::string(item.separatorBefore ? "-" : "") + item.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{
                            "Capitalize and Remove _", "-Uppercase All", "Lowercase All",
                            "Capitalize First Letter", "Capitalize After _", "Remove _",
                            "Remove String ...", "Replace String ...", "-Reset Names"}));
}

TEST(WizardPages, OperationsAddUpUntilResetAndKeepTheTicks) {
    WizardHarness h;
    h.showForProject();
    h.wizard->lvTablesCheckboxClick(h.rowOf("Customer"), false);
    const size_t row = h.rowOf("Order_LINE_item");
    // Operations build on the current names. The first run gives "OrderLineItem"; the second has
    // no "_" left, so the whole name lowers after its first letter, giving "COrderlineitem".
    h.wizard->CapRemoveClick();
    EXPECT_EQ(h.wizard->Rows()[row].ClassName, "COrderLineItem");
    h.wizard->CapRemoveClick();
    EXPECT_EQ(h.wizard->Rows()[row].ClassName, "COrderlineitem");
    h.wizard->CapitalizeAllClick();
    EXPECT_EQ(h.wizard->Rows()[row].ModuleName, "ORDERLINEITEM");
    EXPECT_FALSE(h.wizard->Rows()[h.rowOf("Customer")].Checked) << "ticks survive renaming";
    // Reset returns the class and module names to the defaults built from the entry name.
    h.wizard->ResetNamesClick();
    EXPECT_EQ(h.wizard->Rows()[row].ClassName, "COrder_LINE_item");
    // a new showing makes a fresh generator: defaults and every entry ticked
    h.wizard->CapitalizeAllClick();
    h.wizard->FormShow();
    // The new showing builds a second generator, which drops both the renaming and the unticked
    // Customer.
    EXPECT_EQ(h.generatorsMade, 2);
    EXPECT_EQ(h.wizard->Rows()[row].ClassName, "COrder_LINE_item");
    EXPECT_TRUE(h.wizard->Rows()[h.rowOf("Customer")].Checked);
}

TEST(WizardPages, RemoveStringAsksAndAnEmptyAnswerDoesNothing) {
    WizardHarness h;
    h.showForProject();
    // RowsRevision changes on every refresh of the rows, so an unchanged value shows that nothing
    // was redrawn.
    const unsigned revision = h.wizard->RowsRevision();
    for (std::optional<std::string> answer :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        h.host.typedText = answer;
        h.wizard->RemoveString1Click();
        EXPECT_EQ(h.wizard->RowsRevision(), revision) << "not even a refresh";
    }
    ASSERT_EQ(h.host.inputs.size(), 2u);
    // The host records the caption and prompt, both "Remove String", with an empty default text.
    EXPECT_EQ(h.host.inputs[0].text, "Remove String|Remove String|");
    h.host.typedText = "ORDER";
    h.wizard->RemoveString1Click();
    // "ORDER" is removed from every name regardless of case: "Order_LINE_item" becomes
    // "_LINE_item", and "Orders" becomes "s", giving the class "Cs".
    EXPECT_EQ(h.wizard->Rows()[h.rowOf("Order_LINE_item")].ModuleName, "_LINE_item");
    EXPECT_EQ(h.wizard->Rows()[h.rowOf("Orders")].ClassName, "Cs");
}

TEST(WizardPages, ReplaceDialogRemembersItsTextsAndOnlyOkReplaces) {
    WizardHarness h;
    h.showForProject();
    // OK stays disabled while the Find text is empty.
    EXPECT_FALSE(h.replace.OkEnabled());
    int shown = 0;
    std::vector<std::string> foundAtOpening;
    bool answer = false;
    // The scripted dialog records its texts on opening, fills them in only on the first opening,
    // and reports OK only when answer is true and its OK button is enabled.
    h.host.replaceDialog = [&] {
        ++shown;
        foundAtOpening.push_back(h.replace.FindText() + "->" + h.replace.ReplaceText());
        if (shown == 1) {
            h.replace.edtFindChange("item");
            h.replace.edtReplaceChange("Row");
        }
        return answer && h.replace.OkEnabled();
    };
    h.wizard->ReplaceString1Click();  // Cancel
    EXPECT_EQ(h.wizard->Rows()[h.rowOf("Order_LINE_item")].ModuleName, "Order_LINE_item");
    answer = true;
    h.wizard->ReplaceString1Click();  // OK with the texts kept from the first use
    EXPECT_EQ(h.wizard->Rows()[h.rowOf("Order_LINE_item")].ModuleName, "Order_LINE_Row");
    // The first opening shows empty texts; the second shows the texts kept from the first use.
    EXPECT_EQ(foundAtOpening, (std::vector<std::string>{"->", "item->Row"}));
    EXPECT_TRUE(h.replace.OkEnabled());
    h.replace.edtFindChange("");
    EXPECT_FALSE(h.replace.OkEnabled());
}

// A picker button's handler, the member it edits, and the file name it suggests (nullptr for a
// folder picker).
struct PickerCase {
    const char* name;
    void (WizardController::*handler)();
    std::string WizardValues::*edit;
    const char* fileName;  // nullptr: a folder picker
};

TEST(WizardPages, PickersOfferTheToolsAndKeepTheEditOnCancel) {
    const PickerCase cases[] = {
        {"MSDEV", &WizardController::btnMSDEVClick, &WizardValues::MSDEV, "quillet-make"},
        {"MSWSDL", &WizardController::btnMSWSDLClick, &WizardValues::MSWSDL, "wsdl"},
        {"Doxygen", &WizardController::btnDoxygenClick, &WizardValues::Doxygen, "doxygen"},
        {"HHCompiler", &WizardController::btnHHCompilerClick, &WizardValues::HHCompiler, "hhc"},
        {"GraphViz", &WizardController::btnGraphvizClick, &WizardValues::GraphViz, nullptr},
        {"Output folder", &WizardController::btnOutPathClick, &WizardValues::ProjectPath, nullptr},
    };
    for (const PickerCase& c : cases) {
        WizardHarness h;
        // Each case gets a fresh harness, with the edit pointing at tools/current inside it.
        const std::string tools = h.install.path() + "tools";
        std::filesystem::create_directories(tools + "/current");
        h.wizard->Values().*c.edit = tools + "/current";
        // With no picked path the picker counts as cancelled, and the edit must keep its value.
        h.host.pickedPath.reset();
        (h.wizard.get()->*c.handler)();
        EXPECT_EQ(h.wizard->Values().*c.edit, tools + "/current") << c.name;
        const ScriptedHost::FileRequest& request = h.host.fileRequests.back();
        // File pickers open in the folder above the current value, filter on "All files (*)" and
        // suggest the tool's file name. Folder pickers open in the current folder itself.
        if (c.fileName) {
            EXPECT_EQ(request.filter, "All files (*)") << c.name;
            EXPECT_EQ(request.fileName, c.fileName) << c.name;
            EXPECT_EQ(request.initialFolder, tools) << c.name;
        } else {
            EXPECT_EQ(request.initialFolder, tools + "/current") << c.name;
        }
        // A chosen path replaces the value of the edit.
        h.host.pickedPath = "/usr/local/bin/chosen";
        (h.wizard.get()->*c.handler)();
        EXPECT_EQ(h.wizard->Values().*c.edit, "/usr/local/bin/chosen") << c.name;
    }
}

// A remembered folder that is gone, not a folder, in the kernel's /proc, or (for the output
// folder) not one the program can write in opens the picker in the home folder instead.
TEST(WizardPages, PickersStartInTheHomeFolderForAFolderTheyCannotUse) {
    struct StartCase {
        const char* name;
        std::string remembered;
        bool outputFolder;  // else the GraphViz folder
        bool startsThere;
    };
    WizardHarness h;
    const std::string readOnly = h.install.path() + "read-only";
    std::filesystem::create_directory(readOnly);
    std::filesystem::permissions(
        readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // root writes anywhere: a read-only folder then still counts as writable
    const bool root = ::geteuid() == 0;
    // Only three cases start in the remembered folder: a writable output folder, a read-only
    // GraphViz folder (where nothing needs writing), and a read-only output folder when running as
    // root. Every other case starts at home.
    const StartCase cases[] = {
        {"writable output folder", h.install.outputFolder(), true, true},
        {"output folder in /proc", "/proc", true, false},
        {"output folder in /proc/self", "/proc/self/", true, false},
        {"missing output folder", h.install.path() + "gone", true, false},
        {"output folder that is a file", h.install.dataPath("GNPK_Template.CPP"), true, false},
        {"read-only output folder", readOnly, true, root},
        {"read-only GraphViz folder", readOnly, false, true},
        {"GraphViz folder in /proc", "/proc/1", false, false},
        {"GraphViz folder in /sys", "/sys", false, false},
        {"no GraphViz folder", "", false, false},
    };
    // Created so that the first case names a folder that exists.
    std::filesystem::create_directories(h.install.outputFolder());
    const std::string home = quillet::homeFolder();
    for (const StartCase& c : cases) {
        std::string WizardValues::*edit =
            c.outputFolder ? &WizardValues::ProjectPath : &WizardValues::GraphViz;
        h.wizard->Values().*edit = c.remembered;
        if (c.outputFolder)
            h.wizard->btnOutPathClick();
        else
            h.wizard->btnGraphvizClick();
        EXPECT_EQ(h.host.fileRequests.back().initialFolder, c.startsThere ? c.remembered : home)
            << c.name;
    }
    // Gives write access back so the scratch folder can be removed afterwards.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
}

TEST(WizardPages, ComplexTypeEditorButtonCallsTheHost) {
    WizardHarness h;
    // The button only hands the work to the host, which counts exactly one call.
    h.wizard->btnComplexClick();
    EXPECT_EQ(h.host.complexEditors, 1);
}

}  // namespace
