// What a run refuses before it writes anything, the generator that refuses a failed listing,
// and install files found whatever their case.
#include <gtest/gtest.h>

#include "../database/DataModuleTestSupport.h"
#include "CheckedGenerator.h"
#include "FolderLock.h"
#include "InstallFiles.h"
#include "RunChecks.h"
#include "RunTestSupport.h"

using namespace quillet::test;
namespace fs = std::filesystem;

namespace {

// Each name is checked directly by isCIdentifier. The failing list covers the empty string, a
// leading digit, a blank, a hyphen, a point, a quote with punctuation, a string of escaped bytes,
// a backslash and a tab, so each rule is hit by at least one input. Streaming the name after the
// expectation shows which input failed.
TEST(RunChecks, CIdentifiers) {
    for (const char* good : {"a", "_", "Shop", "ns1", "order_line_2", "_x9"})
        EXPECT_TRUE(quillet::wizard::isCIdentifier(good)) << good;
    for (const char* bad :
         {"", "1ns", "my shop", "a-b", "a.b", "x\");", "\xc3\xa9t\xc3\xa9", "a\\b", "tab\there"})
        EXPECT_FALSE(quillet::wizard::isCIdentifier(bad)) << bad;
}

// One refusal case: a name for the trace, a step that changes the harness or the row list before
// the run, and a piece of text that the single red line must contain.
struct Refusal {
    const char* name;
    // The rows come by reference so a case can uncheck some or replace the whole list after it
    // rebuilds the run.
    std::function<void(RunHarness&, std::vector<TableListRow>&)> arrange;
    // A case with an empty part must instead let the run finish, so the table pins down both what
    // is refused and what passes.
    const char* messagePart;  // "" when the run is not refused
};

// Index 0 is the "Customer" entry and index 1 is "Orders" in the harness model. The cases below
// rename these two so that module names collide or break.
void renameModule(RunHarness& h, int index, const std::string& module) {
    h.generator->Modules[static_cast<size_t>(index)].ModuleName = module;
}

// Each case changes exactly one thing against the fixture settings, so a refusal can only come
// from that change.
std::vector<Refusal> refusals() {
    using Rows = std::vector<TableListRow>;
    return {
        {"NothingChecked",
         [](RunHarness&, Rows& rows) {
             // With every row unchecked, the selection is empty.
             for (TableListRow& row : rows)
                 row.Checked = false;
         },
         "No table or view is selected"},
        {"ProjectWithABlank", [](RunHarness& h, Rows&) { h.run->Settings.ProjectName = "My Shop"; },
         "The project name \"My Shop\" is not a C identifier"},
        {"EmptyProject", [](RunHarness& h, Rows&) { h.run->Settings.ProjectName = ""; },
         "The project name \"\" is not a C identifier"},
        {"PastedPath", [](RunHarness& h, Rows&) { h.run->Settings.ProjectName = "../../etc"; },
         "The project name \"../../etc\""},
        {"ServiceWithAQuote",
         [](RunHarness& h, Rows&) { h.run->Settings.ServiceName = "Shop'; rm -rf ~; '"; },
         "The service name \"Shop'; rm -rf ~; '\" is not a C identifier"},
        {"NamespaceWithADigitFirst",
         [](RunHarness& h, Rows&) { h.run->Settings.Namespace = "1ns"; },
         "The code namespace \"1ns\" is not a C identifier"},
        {"DatabaseNameThatWouldBreakOutOfAComment",
         [](RunHarness& h, Rows&) { h.generator->DatabaseName = "shop*/ #error x /*"; },
         "The database name \"shop*/ #error x /*\" holds characters"},
        {"DatabaseNameWithAQuote",
         [](RunHarness& h, Rows&) { h.generator->DatabaseName = "shop\"db"; },
         "The database name \"shop\"db\" holds characters"},
        {"NoOutputFolder", [](RunHarness& h, Rows&) { h.run->Settings.OutputFolder = ""; },
         "No output folder is set."},
        {"EmptyModuleName", [](RunHarness& h, Rows&) { renameModule(h, 1, ""); },
         "The module name of the table \"Orders\" is empty."},
        {"ModuleNameWithAPoint", [](RunHarness& h, Rows&) { renameModule(h, 0, "Cust.omer"); },
         "The module name \"Cust.omer\" is not a C identifier"},
        {"ModuleNamesEqualIgnoringCase", [](RunHarness& h, Rows&) { renameModule(h, 0, "orders"); },
         "The module names \"orders\" (of \"Customer\") and \"Orders\" (of \"Orders\") are equal "
         "when case is ignored"},
        {"ModulesWhoseOperationsWouldClash",
         [](RunHarness& h, Rows&) { renameModule(h, 0, "OrdersList"); },
         "give the web service two operations named \"GetOrdersList\""},
        // names that are no identifiers get identifiers of their own in generated code
        {"ColumnWithABlank",
         [](RunHarness& h, Rows&) {
             // A column name with a blank is let through: the case expects the run to finish.
             h.model.table("Parcels", {column("Id", "int"), column("weight kg", "float")});
             // The run is rebuilt because makeRun builds a new generator from the changed model.
             // The rows were taken before this step and have no row for the new table. An entry
             // without a row still counts as selected (see the selection test below), so the new
             // table is generated.
             h.makeRun();
         },
         ""},
        {"ColumnThatWouldBreakOutOfALiteral",
         [](RunHarness& h, Rows&) {
             // A view column holding a quote, a parenthesis and a semicolon also passes, because
             // the generated code gives it its own identifier.
             h.model.view("Report", {column("x\"); system(\"rm", "int")});
             h.makeRun();
         },
         ""},
        {"TableNameWithAHyphen",
         [](RunHarness& h, Rows&) {
             // A hyphen in a table name is let through like the blank above.
             h.model.table("Order-Lines", {column("Id", "int")});
             h.makeRun();
         },
         ""},
        {"TableNameThatWouldEndAComment",
         [](RunHarness& h, Rows&) {
             h.model.table("x*/y", {column("Id", "int")});
             h.makeRun();
         },
         "The name of the table \"x*/y\" cannot be generated"},
        // only the entries that are generated count
        {"UncheckedEntryWithABadColumn",
         [](RunHarness& h, Rows& rows) {
             // Here the new table holds only the blank-named column, so generating it would
             // exercise that name.
             h.model.table("Parcels", {column("weight kg", "float")});
             h.makeRun();
             // The rows are rebuilt so the new table has a row that can be unchecked. Without a
             // row it would still be selected.
             rows = h.rows();
             // The last row is taken to be the new table, so it is left out and its column is
             // never checked.
             rows.back().Checked = false;
         },
         ""},
        {"UncheckedEntriesMayShareAName",
         [](RunHarness& h, Rows& rows) {
             // "ORDERS" equals "Orders" when case is ignored, which the
             // ModuleNamesEqualIgnoringCase case refuses. Unchecking the renamed entry shows that
             // only selected entries are compared.
             renameModule(h, 0, "ORDERS");
             rows[0].Checked = false;
         },
         ""},
        {"SkippedEntryWithABlankInAColumn", [](RunHarness&, Rows&) {}, ""},
        // names that pass as C identifiers but that gSOAP or XML keep for themselves
        {"ServiceNamedClass", [](RunHarness& h, Rows&) { h.run->Settings.ServiceName = "class"; },
         "The service name \"class\" is a word of C++"},
        {"ServiceWithADoubleUnderscore",
         [](RunHarness& h, Rows&) { h.run->Settings.ServiceName = "Shop__Service"; },
         "The service name \"Shop__Service\" holds \"__\""},
        {"NamespaceXsd", [](RunHarness& h, Rows&) { h.run->Settings.Namespace = "xsd"; },
         "The code namespace \"xsd\" is one the gSOAP compiler keeps"},
        {"NamespaceSoapEnv", [](RunHarness& h, Rows&) { h.run->Settings.Namespace = "SOAP_ENV"; },
         "The code namespace \"SOAP_ENV\" is one the gSOAP compiler keeps"},
        {"NamespaceXmlSomething",
         [](RunHarness& h, Rows&) { h.run->Settings.Namespace = "XmlData"; },
         "The code namespace \"XmlData\" begins with \"xml\""},
        {"NamespaceEndingInAnUnderscore",
         [](RunHarness& h, Rows&) { h.run->Settings.Namespace = "ns_"; },
         "The code namespace \"ns_\" begins or ends with \"_\""},
        // folders that a chosen tool cannot take; without the tool they are fine
        {"CompileInAFolderWithASemicolon",
         [](RunHarness& h, Rows&) {
             // The ";" is refused only because CompileWebService is set. The NoCompile case below
             // uses the same character with no tool and finishes.
             h.run->Settings.OutputFolder = h.install.outputFolder() + "/a;b";
             h.run->Options.CompileWebService = true;
         },
         "holds \";\", which CMake cannot build in"},
        {"CompileInAFolderWithADoubleQuote",
         [](RunHarness& h, Rows&) {
             // A double quote in the folder is refused once the DLL is to be compiled.
             h.run->Settings.OutputFolder = h.install.outputFolder() + "/a\"b";
             h.run->Options.CompileDLL = true;
         },
         "holds \"\"\", which CMake cannot build in"},
        {"DocumentsInAFolderWithADoubleQuote",
         [](RunHarness& h, Rows&) {
             // With help compiling, the same quote is refused with the Doxygen message instead of
             // the CMake one.
             h.run->Settings.OutputFolder = h.install.outputFolder() + "/a\"b";
             h.run->Options.CompileHelp = true;
         },
         "which the Doxygen configuration cannot quote"},
        {"NoCompileInAFolderWithASemicolonAndAQuote",
         [](RunHarness& h, Rows&) {
             // No compile option is set here, so neither the semicolon nor the quotes are refused.
             h.run->Settings.OutputFolder = h.install.outputFolder() + "/it's;\"x";
         },
         ""},
        {"WsdlToolWithALineBreak",
         [](RunHarness& h, Rows&) { h.run->Settings.MSWSDLPath = "/opt/mono\n/wsdl"; },
         "The path of the WSDL tool"},
        // custom functions and complex types that cannot join the service
        {"ExtrasThatCannotJoinTheService",
         [](RunHarness& h, Rows&) {
             // The callback receives the declared names. Any non-empty text it returns refuses the
             // run, and the case expects that text in the red line.
             h.extras.refusal = [](const std::set<std::string>&) {
                 return std::string("The custom function \"F\" is listed twice.");
             };
         },
         "The custom function \"F\" is listed twice."},
    };
}

// Each case gets a fresh harness, so no change carries over to the next case. A refused run must
// show exactly one red line and must not ask, clear the log, start generation or start a tool. It
// must also not create the output folder.
TEST(RunRefusals, NothingIsWrittenAndTheReasonIsShown) {
    for (Refusal& refusal : refusals()) {
        SCOPED_TRACE(refusal.name);
        RunHarness h;
        std::vector<TableListRow> rows = h.rows();
        refusal.arrange(h, rows);
        RunResult result = h.run->Run(rows);
        // An empty part marks a case that must finish. The last log line is printed on failure to
        // show why it did not.
        if (std::string(refusal.messagePart).empty()) {
            EXPECT_EQ(result.end, RunEnd::Finished) << h.observer.lines.back().text;
            continue;
        }
        EXPECT_EQ(result.end, RunEnd::Refused);
        // ASSERT rather than EXPECT, so the lines[0] reads below never index an empty log.
        ASSERT_EQ(h.observer.lines.size(), 1u);
        EXPECT_EQ(h.observer.lines[0].colour, LogColour::Red);
        EXPECT_NE(h.observer.lines[0].text.find(refusal.messagePart), std::string::npos)
            << h.observer.lines[0].text;
        EXPECT_EQ(h.observer.questions, 0);
        EXPECT_EQ(h.observer.clears, 0);
        EXPECT_EQ(h.observer.starts, 0);
        EXPECT_FALSE(h.run->RunActive());
        EXPECT_TRUE(h.tools.starts.empty());
        // The output folder is absent from the start, so its absence here shows that not even the
        // project folder was created.
        EXPECT_FALSE(fs::exists(h.install.outputFolder()));
    }
}

// A second run into a project folder that a first run holds is refused before it asks or writes.
TEST(RunRefusals, AFolderThatAnotherRunHoldsIsRefused) {
    RunHarness h;
    fs::create_directories(h.project());
    // This user file must survive the refusal unchanged.
    writeFile(h.project() + "mine.txt", "kept");
    // Holding this lock on the project folder makes the run find the folder taken.
    FolderLock otherRun;
    ASSERT_TRUE(otherRun.tryLock(h.project()));
    RunResult result = h.go();
    EXPECT_EQ(result.end, RunEnd::Refused);
    ASSERT_EQ(h.observer.lines.size(), 1u);
    EXPECT_NE(h.observer.lines[0].text.find("Another generation run is writing into"),
              std::string::npos)
        << h.observer.lines[0].text;
    EXPECT_EQ(h.observer.questions, 0);
    // Only the user's file remains below the project, so the refused run wrote nothing.
    EXPECT_EQ(filesBelow(h.project()), std::set<std::string>{"mine.txt"});
    // once the first run has ended, the next one may go
    otherRun.release();
    h.makeRun();
    EXPECT_EQ(h.go().end, RunEnd::Finished);
    // and the run let go of the folder when it ended
    EXPECT_TRUE(otherRun.tryLock(h.project()));
}

// With no rows, every entry except skipped ones is selected: index 2, "Order Details", is skipped.
// An unchecked row drops its entry. A checked row for a skipped name adds nothing, and entry 1 has
// no row yet stays selected.
TEST(RunRefusals, TheSelectionFollowsTheRowsAndLeavesSkippedNamesOut) {
    RunHarness h;
    // "Order Details" holds a blank: never generated, whatever its flag
    EXPECT_EQ(quillet::wizard::selectedEntries(*h.generator, {}), (std::vector<int>{0, 1}));
    EXPECT_EQ(quillet::wizard::selectedEntries(*h.generator, {{0, false}, {2, true}}),
              (std::vector<int>{1}));
    // CountCheckedEntries counts checked flags only, so rows 1 and 2 give 2, even though entry 2
    // is never generated.
    EXPECT_EQ(GenerationRun::CountCheckedEntries({{0, false}, {1, true}, {2, true}}), 2);
}

TEST(CheckedGenerator, AFailedListingIsAnErrorNotAnEmptyProject) {
    std::unique_ptr<Backend> backend;
    QUILLET_REQUIRE_BACKEND(backend, BackendKind::SQLite);
    // a view whose table is gone cannot list its columns; the last listing succeeds
    backend->exec(
        "CREATE TABLE a_ok (x INTEGER); CREATE TABLE gone (y INTEGER);"
        "CREATE VIEW b_broken AS SELECT y FROM gone; CREATE VIEW c_ok AS SELECT x FROM a_ok;"
        "DROP TABLE gone;");
    // The listing runs over this live connection, so the dropped table makes b_broken fail while
    // a_ok and c_ok list.
    ConnectedDataModule connected(*backend);
    try {
        // MakeGenerator must throw EListingError naming the broken view and its missing table,
        // instead of returning a generator that simply lacks that view.
        quillet::wizard::MakeGenerator(backend->databaseName(), connected.dm);
        // Reached only when no exception was thrown.
        ADD_FAILURE() << "no error";
    } catch (const quillet::wizard::EListingError& error) {
        EXPECT_NE(std::string(error.what()).find("\"b_broken\""), std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("gone"), std::string::npos) << error.what();
    }
    // the data module's own error text is gone by the end of the listing
    TWebServiceCodeGen plain(backend->databaseName(), connected.dm);
    EXPECT_EQ(connected.dm.LastError, "");

    // Once the broken view is dropped the listing succeeds, with a_ok and c_ok as the two entries.
    backend->exec("DROP VIEW b_broken");
    std::shared_ptr<TWebServiceCodeGen> generator =
        quillet::wizard::MakeGenerator(backend->databaseName(), connected.dm);
    ASSERT_EQ(generator->Modules.size(), 2u);
    // Entry 1 is c_ok, and its single column x is listed.
    EXPECT_EQ(generator->Modules[1].Columns.size(), 1u);
    EXPECT_FALSE(generator->IsAliasView("c_ok"));
}

TEST(CheckedGenerator, AServerThatCannotBeReachedIsAnError) {
    Tdm1 dm;
    quillet::setProgramFolder(installFolder());
    // The address source and the connection both name a file in a folder that does not exist, so
    // connecting fails.
    dm.setAddressSource([] { return std::string("/no/such/folder/shop.db"); });
    dm.SetConnection("", "", "/no/such/folder/shop.db@", ServerTypes::SQLite);
    // An unreachable server must raise EListingError rather than give an empty list of entries.
    EXPECT_THROW(quillet::wizard::MakeGenerator("main", dm), quillet::wizard::EListingError);
}

TEST(InstallFiles, FoundWhateverTheirCase) {
    RunInstallFolder install;
    using quillet::wizard::installFile;
    // The lookup matches the folder and file name whatever their case, returning the path as it is
    // on disk.
    EXPECT_EQ(installFile(install.path(), "data/gnpk_templatedoxyfile.cfg"),
              install.dataPath("GNPK_TemplateDoxyfile.CFG"));
    EXPECT_EQ(installFile(install.path(), "Data/GNPK_Template.SLN"),
              install.dataPath("GNPK_Template.SLN"));
    // a file that is not there is named as asked
    EXPECT_EQ(installFile(install.path(), "Data/nothing.txt"), install.path() + "Data/nothing.txt");
    // withSeparator appends "/" only when the path lacks one, so both forms give "/a/".
    EXPECT_EQ(quillet::wizard::withSeparator("/a"), "/a/");
    EXPECT_EQ(quillet::wizard::withSeparator("/a/"), "/a/");
}

}  // namespace
