// Custom service functions: texts, the parameter file, the functions file and the handlers of
// the "Custom Functions" group.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "CustomFunctionsController.h"
#include "IniFile.h"
#include "ParameterGridFile.h"
#include "ProgramFolder.h"
#include "TestBackends.h"

using namespace quillet::wizard;
namespace fs = std::filesystem;

namespace {

// Builds a CustomFunction from a name and its parameters as ordered (name, type) pairs. The return
// type defaults to Integer and ReturnsArray to false, so most cases below spell out only what they
// vary.
CustomFunction function(const std::string& name,
                        std::vector<std::pair<std::string, std::string>> parameters,
                        const std::string& returnType = "Integer", bool array = false) {
    CustomFunction f;
    f.FunctionName = name;
    f.Parameters = std::move(parameters);
    f.ReturnType = returnType;
    f.ReturnsArray = array;
    return f;
}

// Reads the whole file in binary mode so CRLF line ends reach the comparison as written. A file
// that cannot be opened yields an empty string rather than an error.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A scratch install folder and user configuration folder for the program's own files.
class ProgramFilesFixture : public ::testing::Test {
protected:
    // Saves the program folder and XDG_CONFIG_HOME before pointing both into the scratch folder,
    // so TearDown can put them back. Only install/Data is made here; Data/Custom is left for the
    // store or the test to create.
    void SetUp() override {
        m_savedFolder = quillet::programFolder();
        const char* config = std::getenv("XDG_CONFIG_HOME");
        // Keeps "unset" apart from "set to empty", so TearDown can unset the variable again
        // instead of leaving it empty.
        m_savedConfig = config ? std::optional<std::string>(config) : std::nullopt;
        fs::create_directories(dir / "install/Data");
        quillet::setProgramFolder((dir / "install").string());
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    }
    // Restores the folder and the variable before the scratch folder goes away with the fixture's
    // members, so later tests see the process as it was.
    void TearDown() override {
        quillet::setProgramFolder(m_savedFolder);
        if (m_savedConfig)
            ::setenv("XDG_CONFIG_HOME", m_savedConfig->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    // Path of a file in the install's Data/Custom folder, where the tests expect the store's .inf
    // list and its .XTDEF parameter files.
    std::string custom(const std::string& name) const {
        return (dir / "install/Data/Custom" / name).string();
    }

    // Scratch folder shared by SetUp, custom() and the tests; it holds install/ and config/.
    quillet::test::TempDir dir;

private:
    // The values SetUp found, which TearDown puts back.
    std::string m_savedFolder;
    std::optional<std::string> m_savedConfig;
};

}  // namespace

// Checks the exact generated texts. String maps to char *, DateTime to ns1__date_t and Float to
// float. Parameters are pointers, the result is a reference placed last, and the doubled blanks
// are part of the expected output.
TEST(CustomFunctionTexts, DeclarationsAndSkeletons) {
    const CustomFunction getPrice =
        function("GetPrice", {{"Code", "String"}, {"Day", "DateTime"}}, "Float");
    EXPECT_EQ(FunctionDeclaration(getPrice, "ns1"),
              "int ns1__GetPrice(char *Code, ns1__date_t  *Day,  float &result);");
    // Body lines as a user code file would give them. The implementation puts the first line right
    // after the closing parenthesis, ends every line with CRLF, and adds one more CRLF after the
    // last.
    const std::vector<std::string> body = {"{", "  result = 0;", "  return SOAP_OK;", "}"};
    EXPECT_EQ(FunctionImplementation(getPrice, "ns1", body),
              "int ns1__GetPrice(soap *s,  char *Code, ns1__date_t  *Day,  float &result){\r\n"
              "  result = 0;\r\n  return SOAP_OK;\r\n}\r\n\r\n");
    // without parameters the result stands alone
    const CustomFunction none = function("Func1", {});
    EXPECT_EQ(FunctionDeclaration(none, "ns1"), "int ns1__Func1(int &result);");
    // With no body lines only the trailing CRLF is left. The implementation still keeps the soap
    // *s parameter that the declaration lacks.
    EXPECT_EQ(FunctionImplementation(none, "ns1", {}), "int ns1__Func1(soap *s,  int &result)\r\n");

    // Expected fragments per return or parameter type, matched as substrings so only the fragment
    // matters. An array of the complex type Address becomes ns1__CAddressArray, while the array
    // flag on the basic Integer still gives int &result.
    const std::pair<CustomFunction, const char*> results[] = {
        {function("F", {}, "String"), "char * &result"},
        {function("F", {}, "DateTime"), "ns1__date_t  &result"},
        {function("F", {}, "Boolean"), "bool &result"},
        {function("F", {}, "Address"), "ns1__Address &result"},
        {function("F", {}, "Address", true), "ns1__CAddressArray  &result"},
        {function("F", {}, "Integer", true), "int &result"},
        {function("F", {{"a", "Address"}, {"b", "Integer"}, {"c", "Boolean"}, {"d", "Float"}}),
         "ns1__Address *a, int *b, bool *c, float *d,  int &result"},
    };
    // On a missing fragment, prints the whole declaration to show what was generated instead.
    for (const auto& [f, text] : results)
        EXPECT_NE(FunctionDeclaration(f, "ns1").find(text), std::string::npos)
            << FunctionDeclaration(f, "ns1");

    // Each declaration is followed by CRLF, so two functions give two lines and an empty list
    // gives an empty string.
    EXPECT_EQ(FunctionDeclarations({getPrice, none}, "ns1"),
              "int ns1__GetPrice(char *Code, ns1__date_t  *Day,  float &result);\r\n"
              "int ns1__Func1(int &result);\r\n");
    EXPECT_EQ(FunctionDeclarations({}, "ns1"), "");
    // Both functions get the same body lines. The one-line body comes out split before its closing
    // brace, and each function's text ends with three CRLF pairs.
    EXPECT_EQ(FunctionImplementations({none, none}, "ns1", {"{ return 0; }"}),
              "int ns1__Func1(soap *s,  int &result){ return 0;\r\n }\r\n\r\n\r\n"
              "int ns1__Func1(soap *s,  int &result){ return 0;\r\n }\r\n\r\n\r\n");
}

// Function names must be C identifiers that are not keywords. Parameter names also may not be s,
// result or soap, the names the generated signatures use themselves. Project names may hold blanks
// and dots, but not the forms that would leave or split a path: empty, ., .., slashes, backslashes
// and line breaks.
TEST(CustomFunctionTexts, Names) {
    for (const char* good : {"GetPrice", "_x", "a1"})
        EXPECT_TRUE(IsUsableFunctionName(good)) << good;
    for (const char* bad : {"", "1a", "a-b", "a b", "../x", "class", "int"})
        EXPECT_FALSE(IsUsableFunctionName(bad)) << bad;
    EXPECT_TRUE(IsUsableParameterName("Code"));
    for (const char* bad : {"s", "result", "soap", "for", "x.y"})
        EXPECT_FALSE(IsUsableParameterName(bad)) << bad;
    for (const char* good : {"Shop", "my shop", "a.b"})
        EXPECT_TRUE(IsUsableProjectName(good)) << good;
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a\nb"})
        EXPECT_FALSE(IsUsableProjectName(bad)) << bad;
}

// What would break the service header later is refused up front, naming the entry and why.
TEST(CustomFunctionChecks, RefusedBeforeTheServiceIsWritten) {
    // the names the header of a service on the table customers declares
    const std::set<std::string> declared = {"date_t",          "customers_t",
                                            "CcustomersArray", "GetcustomersList",
                                            "Getcustomers",    "GetcustomersListResponse",
                                            "Insertcustomers"};
    // The complex types the check knows; BookInfo is accepted both as a parameter type and as an
    // array return type.
    const std::vector<std::string> types = {"BookInfo"};
    struct Case {
        const char* name;
        std::vector<CustomFunction> functions;
        // Expected as a substring of the refusal; an empty text demands that the refusal itself is
        // empty.
        const char* refusal;  // "" when they may go
    } cases[] = {
        {"Usable",
         {function("GetPrice", {{"Code", "String"}, {"Book", "BookInfo"}}, "Float"),
          function("TopBooks", {}, "BookInfo", true)},
         ""},
        {"NamedLikeAnOperation",
         {function("GetcustomersList", {})},
         "The custom function \"GetcustomersList\" would declare \"GetcustomersList\", which "
         "the service itself (for its tables and views) already declares"},
        {"NamedLikeTheAnswerOfAnOperation",
         {function("Getcustomers", {})},
         "The custom function \"Getcustomers\" would declare \"Getcustomers\""},
        {"NamedLikeARowType", {function("customers_t", {})}, "would declare \"customers_t\""},
        {"NamedLikeTheDateType", {function("date_t", {})}, "would declare \"date_t\""},
        {"NamedLikeAComplexType",
         {function("BookInfo", {})},
         "The custom function \"BookInfo\" would declare \"BookInfo\", which the complex type "
         "\"BookInfo\" already declares"},
        {"NamedLikeTheAnswerOfAnother",
         {function("Ping", {}), function("PingResponse", {})},
         "The custom function \"PingResponse\" would declare \"PingResponse\""},
        {"ListedTwice",
         {function("Ping", {}), function("Ping", {})},
         "The custom function \"Ping\" is listed twice."},
        {"ParameterWithABlank",
         {function("Ping", {{"a b", "String"}})},
         "The parameter \"a b\" of the custom function \"Ping\" cannot name a C parameter"},
        {"ParameterTwice",
         {function("Ping", {{"Code", "String"}, {"Code", "Integer"}})},
         "The parameter \"Code\" of the custom function \"Ping\" is there twice."},
        {"ParameterOfAnUnknownType",
         {function("Ping", {{"Code", "Gone"}})},
         "has the type \"Gone\", which is neither a basic type nor a complex type"},
        {"UnknownReturnType",
         {function("Ping", {}, "Gone")},
         "The custom function \"Ping\" returns the type \"Gone\""},
        {"NameThatIsNoCName", {function("a b", {})}, "The custom function \"a b\" cannot name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // FunctionsRefusal returns the text shown to the user, or an empty string when the list
        // may go into the service. The NamedLikeTheAnswerOfAnother case shows that a function F
        // also claims the name F followed by Response: with Ping listed, a function named
        // PingResponse clashes.
        const std::string refusal = FunctionsRefusal(c.functions, types, declared);
        if (std::string(c.refusal).empty())
            EXPECT_EQ(refusal, "");
        else
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
    }
    // a complex type may clash with the service too
    EXPECT_NE(FunctionsRefusal({}, {"date_t"}, declared).find("The complex type \"date_t\""),
              std::string::npos);
}

// The parameter file is a grid: a first line with column and row counts, one cw line per column
// width, then column,row,text for each non-empty cell. Here 3,3 means three columns (row label,
// name, type) by a header row plus two parameters; cells is indexed [column][row], so cells[2][2]
// is the type cell of Day.
TEST(ParameterGridFile, TheGridsOwnTextFormat) {
    ParameterGrid grid = ParameterGrid::FromParameters({{"Code", "String"}, {"Day", "DateTime"}});
    grid.cells[2][2] = "two\r\nlines";
    // A CRLF inside a cell is written as a tab followed by a backspace, which keeps each cell on
    // one line of the file; reading turns the pair back into a line break.
    const std::string text = WriteParameterGrid(grid);
    EXPECT_EQ(text,
              "3,3\r\ncw 0,10\r\ncw 1,120\r\ncw 2,120\r\n1,0,Param Name\r\n2,0,Param Type\r\n"
              "1,1,Code\r\n2,1,String\r\n1,2,Day\r\n2,2,two\t\blines\r\n");
    const ParameterGrid again = ReadParameterGrid(text, "f");
    EXPECT_EQ(again.cells, grid.cells);
    EXPECT_EQ(again.widths, grid.widths);
    // cells outside the counts and lines that are no cells are left out
    const ParameterGrid small = ReadParameterGrid("3,2\nx\n9,1,far\n1,5,low\n1,1,a\n2,1,b\n", "f");
    EXPECT_EQ(small.Parameters(), (std::vector<std::pair<std::string, std::string>>{{"a", "b"}}));
    // a tab without a backspace stays a tab
    EXPECT_EQ(ReadParameterGrid("3,2\n1,1,a\tb\n", "f").cells[1][1], "a\tb");
}

// Each text breaks the counts line: empty, zero columns or rows, no numbers, one number, a
// negative, a row count too large, 100 columns, trailing characters. All of them throw
// EGridFileError with the same message, ending in the file name passed in.
TEST(ParameterGridFile, DamagedCountsAreRefused) {
    for (const char* text :
         {"", "0,1\n", "3,0\n", "x,y\n", "3\n", "-3,2\n", "3,99999999999\n", "100,2\n", "3,2x\n"}) {
        try {
            ReadParameterGrid(text, "/p/F.XTDEF");
            ADD_FAILURE() << "read: " << text;
        } catch (const EGridFileError& error) {
            EXPECT_STREQ(error.what(), "File contains no data or corrupt file /p/F.XTDEF");
        }
    }
    // A file that cannot be opened throws the same error type instead of giving an empty grid.
    EXPECT_THROW(ReadParameterGridFile("/nonexistent/F.XTDEF"), EGridFileError);
}

// A functions file that is there but cannot be read as a list is reported, not taken as none.
TEST_F(ProgramFilesFixture, ADamagedFunctionsListIsReportedAsDamaged) {
    // ListDamage gives the reason a present list cannot be read, or an empty string. LoadAll then
    // throws a runtime_error whose text holds "is damaged: " and that reason.
    struct Case {
        const char* text;
        const char* damage;  // "" for a list that is whole
    } cases[] = {
        {"[FUNCTIONS]\r\nCOUNT=1\r\nNAME1=Ping\r\n", ""},
        {"[FUNCTIONS]\r\nCOUNT=0\r\n", ""},
        {"[Ping]\r\nRET_TYPE=Integer\r\n", "it has no FUNCTIONS/COUNT"},
        {"\x7f\x45\x4c\x46\x02\x01 binary", "it has no FUNCTIONS/COUNT"},
        {"[FUNCTIONS]\r\nCOUNT=two\r\nNAME1=Ping\r\n", "its COUNT \"two\" is not a whole number"},
        {"[FUNCTIONS]\r\nCOUNT=-1\r\n", "its COUNT \"-1\" is not a whole number"},
        {"[FUNCTIONS]\r\nCOUNT=3\r\nNAME1=Ping\r\nNAME3=Pong\r\n",
         "it lists 3 functions but has no NAME2"},
    };
    // One store serves every case while the file under it is rewritten, so ListDamage and LoadAll
    // must read the file afresh on each call for the results to follow the text.
    FunctionStore store("Shop");
    // The test writes the list itself, so it makes the folder that a save through the store would
    // otherwise create.
    fs::create_directories(dir / "install/Data/Custom");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Written in binary and truncated, so each case sees exactly its own bytes with CRLF
        // intact.
        std::ofstream(custom("Shop.inf"), std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_EQ(store.ListDamage(), c.damage);
        if (std::string(c.damage).empty()) {
            EXPECT_NO_THROW(store.LoadAll());
            continue;
        }
        try {
            store.LoadAll();
            ADD_FAILURE() << "a damaged list was read";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("is damaged: " + std::string(c.damage)),
                      std::string::npos)
                << error.what();
        }
    }
    // no file at all is no function at all
    fs::remove(custom("Shop.inf"));
    // Without the file nothing is damaged and the list is empty, unlike a file that exists but
    // lacks FUNCTIONS/COUNT.
    EXPECT_EQ(store.ListDamage(), "");
    EXPECT_TRUE(store.LoadAll().empty());
}

// SaveFunction takes the function and the whole ordered list of names. The list becomes COUNT and
// NAME1 to NAMEn, the function gets its own section with RET_TYPE and ARRAY, and its parameters go
// to its .XTDEF file.
TEST_F(ProgramFilesFixture, TheStoreWritesTheFunctionsFileAndTheParameterFiles) {
    // A project name that could not name a file is refused when the store is built, before any
    // path is formed.
    EXPECT_THROW(FunctionStore("a/b"), std::invalid_argument);
    FunctionStore store("Shop");
    EXPECT_TRUE(store.LoadFunctionNames().empty());
    store.SaveFunction(function("GetPrice", {{"Code", "String"}}, "Address", true),
                       {"Func1", "GetPrice"});
    TIniFile ini(custom("Shop.inf"));
    EXPECT_EQ(ini.ReadString("FUNCTIONS", "COUNT", ""), "2");
    EXPECT_EQ(ini.ReadString("FUNCTIONS", "NAME2", ""), "GetPrice");
    EXPECT_EQ(ini.ReadString("GetPrice", "RET_TYPE", ""), "Address");
    EXPECT_EQ(ini.ReadString("GetPrice", "ARRAY", ""), "1");
    // One parameter gives the header 3,2: three columns, and a header row plus one parameter row.
    EXPECT_EQ(readAll(custom("GetPrice.XTDEF")).substr(0, 5), "3,2\r\n");
    const CustomFunction loaded = store.LoadFunction("GetPrice");
    EXPECT_EQ(loaded.ReturnType, "Address");
    EXPECT_TRUE(loaded.ReturnsArray);
    EXPECT_EQ(loaded.Parameters.size(), 1u);
    // no parameter file: a function without parameters returning Integer
    const CustomFunction func1 = store.LoadFunction("Func1");
    EXPECT_EQ(func1.ReturnType, "Integer");
    EXPECT_TRUE(func1.Parameters.empty());
    // LoadAll loads every listed name, including Func1, which has neither a section nor a
    // parameter file.
    EXPECT_EQ(store.LoadAll().size(), 2u);
    // a listed name that cannot name a file is never used as one
    ini.WriteString("FUNCTIONS", "NAME1", "../../escape");
    // The refused name is reported through LoadError on the returned function instead of by an
    // exception.
    EXPECT_FALSE(store.LoadFunction("../../escape").LoadError.empty());
    // Saving under that name throws instead of writing outside the Custom folder.
    EXPECT_THROW(store.SaveFunction(function("../../escape", {}), {}), std::invalid_argument);
}

// ---- the controller --------------------------------------------------------------------------

namespace {

class RecordingHost : public CustomFunctionsHost {
public:
    void showError(const std::string& text) override { errors.push_back(text); }
    void showException(const std::string& text) override { exceptions.push_back(text); }
    void refresh() override {}
    void endGridEditing() override {}
    void showComplexEditor(const std::string& prefix) override {
        editorPrefix = prefix;
        if (onEditor)
            onEditor();
    }
    std::vector<std::string> errors;
    std::vector<std::string> exceptions;
    std::string editorPrefix;
    std::function<void()> onEditor;
};

// Members are built in declaration order, so host and complexTypes exist before panel takes them.
// The lambda reads complexTypes each time it is called, which lets a test change the offered
// complex types after the controller is made.
class ControllerTest : public ProgramFilesFixture {
protected:
    // FormCreate runs before SetProject, and both run after the fixture has moved the program and
    // config folders, so the controller's files land in the scratch folder.
    void SetUp() override {
        ProgramFilesFixture::SetUp();
        panel.FormCreate();
        panel.SetProject("Shop");
    }
    // Entry captions in the order the panel lists them.
    std::vector<std::string> captions() const {
        std::vector<std::string> names;
        for (const FunctionEntry& entry : panel.Entries())
            names.push_back(entry.Caption);
        return names;
    }

    RecordingHost host;
    std::vector<std::string> complexTypes = {"Address"};
    CustomFunctionsController panel{host, [this] { return complexTypes; }};
};

}  // namespace

// The five basic types come first, then the complex types in the host's order; returns and
// parameters share the same list. Index 0, Integer, is preselected. With a basic type and no
// current function, the array box and the parameter toolbar are hidden.
TEST_F(ControllerTest, StartsWithTheTypes) {
    EXPECT_EQ(panel.ReturnTypes(), (std::vector<std::string>{"Integer", "String", "DateTime",
                                                             "Float", "Boolean", "Address"}));
    EXPECT_EQ(panel.ParamTypes(), panel.ReturnTypes());
    EXPECT_EQ(panel.SelectedReturnType(), std::optional<size_t>(0));
    EXPECT_FALSE(panel.ArrayVisible());
    EXPECT_FALSE(panel.ParamToolbarVisible());
}

// New names are FuncN, with N one more than the count unless that name is taken. After Func1 is
// renamed to Func3, the count of two suggests Func3, which is taken, so Func4 follows. The
// captions come back in name order.
TEST_F(ControllerTest, NewFunctionsGetUniqueNamesAndEditsAreStored) {
    panel.btnFuncNewClick();
    panel.btnFuncNewClick();
    ASSERT_TRUE(panel.RenameEntry(0, "Func3"));
    panel.btnFuncNewClick();  // "Func3" is taken whatever the count says
    EXPECT_EQ(captions(), (std::vector<std::string>{"Func2", "Func3", "Func4"}));
    EXPECT_EQ(panel.CurrentFunction(), "Func4");
    panel.btnParamNewClick();
    panel.btnParamNewClick();
    // Column 1 is the name and column 2 the type. A refused commit returns false and shows an
    // error; four refusals follow: the duplicate Param2, the reserved result, an empty name and
    // the unknown type Gone.
    ASSERT_TRUE(panel.CommitParameterCell(0, 1, "code"));
    panel.btnParamNewClick();  // Param1 is free again, whatever the case of "code"
    EXPECT_EQ(panel.Parameters()[2].first, "Param1");
    EXPECT_FALSE(panel.CommitParameterCell(2, 1, "Param2"));
    EXPECT_TRUE(panel.CommitParameterCell(2, 1, "Code"));  // another case is another name
    EXPECT_FALSE(panel.CommitParameterCell(2, 1, "result"));
    EXPECT_FALSE(panel.CommitParameterCell(2, 1, ""));
    EXPECT_FALSE(panel.CommitParameterCell(2, 2, "Gone"));
    EXPECT_TRUE(panel.CommitParameterCell(2, 2, "Address"));
    // Index 5 is Address, the first complex type, so the array box appears.
    panel.cbRetTypeSelect(5);
    EXPECT_TRUE(panel.ArrayVisible());
    panel.cbArrayClick(true);
    // The rows are then code, Param2, Code. Moving row 2 up swaps Code and Param2, giving the
    // stored order code, Code, Param2 and leaving row 1 current.
    panel.SetCurrentParameterRow(2);
    panel.btnParamUpClick();
    EXPECT_EQ(panel.CurrentParameterRow(), std::optional<size_t>(1));
    EXPECT_EQ(host.errors.size(), 4u);

    // No save button is pressed: every edit above is expected to be in the store already.
    FunctionStore store("Shop");
    const CustomFunction stored = store.LoadFunction("Func4");
    EXPECT_EQ(stored.Parameters,
              (std::vector<std::pair<std::string, std::string>>{
                  {"code", "String"}, {"Code", "Address"}, {"Param2", "String"}}));
    EXPECT_EQ(stored.ReturnType, "Address");
    EXPECT_TRUE(stored.ReturnsArray);
    EXPECT_EQ(store.LoadFunctionNames(), captions());
    // Without SetNameSpace the panel writes with the ns1 prefix.
    EXPECT_EQ(panel.FunctionDeclarations(),
              "int ns1__Func2(int &result);\r\nint ns1__Func3(int &result);\r\n"
              "int ns1__Func4(char *code, ns1__Address *Code, char *Param2,  "
              "ns1__CAddressArray  &result);\r\n");

    // a basic return type unchecks and hides the array box
    panel.cbRetTypeSelect(1);
    EXPECT_FALSE(panel.ArrayVisible());
    EXPECT_FALSE(panel.ArrayChecked());
    // deleting the last parameter is stored too
    panel.btnParamDelClick();
    panel.btnParamDelClick();
    panel.btnParamDelClick();
    // With no rows left the delete button is disabled, and both the empty list and the String
    // return type are in the store.
    EXPECT_FALSE(panel.ParamDeleteEnabled());
    EXPECT_TRUE(store.LoadFunction("Func4").Parameters.empty());
    EXPECT_EQ(store.LoadFunction("Func4").ReturnType, "String");
}

// func1 and FUNC1 clash with Func1 because function names compare without case, unlike parameter
// names. Each refusal shows one error, six in all, and leaves the captions as they were.
TEST_F(ControllerTest, RenamesThatCannotNameAFunctionAreRefused) {
    panel.btnFuncNewClick();
    panel.btnFuncNewClick();
    for (const char* bad : {"func1", "FUNC1", "1x", "a b", "class", ""})
        EXPECT_FALSE(panel.RenameEntry(1, bad)) << bad;
    EXPECT_EQ(captions(), (std::vector<std::string>{"Func1", "Func2"}));
    EXPECT_EQ(host.errors.size(), 6u);
    // renaming the current function makes the new name the one that edits are saved under
    EXPECT_EQ(panel.CurrentFunction(), "Func2");
    // The parameter added after the rename is saved under GetPrice, and no parameter file appears
    // under the old name Func2.
    EXPECT_TRUE(panel.RenameEntry(1, "GetPrice"));
    EXPECT_EQ(panel.CurrentFunction(), "GetPrice");
    panel.btnParamNewClick();
    EXPECT_EQ(FunctionStore("Shop").LoadFunctionNames(),
              (std::vector<std::string>{"Func1", "GetPrice"}));
    EXPECT_FALSE(fs::exists(custom("Func2.XTDEF")));
}

// Each function gets a parameter so both have files. SetProject and FormShow reload from the
// store, which shows that each delete was written through and not only removed from the list.
TEST_F(ControllerTest, DeletedFunctionsStayDeleted) {
    panel.btnFuncNewClick();
    panel.btnParamNewClick();
    panel.btnFuncNewClick();
    panel.btnParamNewClick();
    // Selecting entry 0 makes Func1 current. After it is deleted no function is current, so the
    // parameter toolbar hides.
    panel.lvFunxClick(0);
    panel.btnFuncDelClick();
    EXPECT_FALSE(panel.ParamToolbarVisible());
    EXPECT_EQ(panel.CurrentFunction(), "");
    panel.SetProject("Shop");
    EXPECT_EQ(captions(), std::vector<std::string>{"Func2"});
    panel.lvFunxClick(0);
    panel.btnFuncDelClick();
    panel.FormShow();
    EXPECT_TRUE(captions().empty());
}

// Func1 takes an Address parameter, Func2 a String one, Func3 none. Clearing complexTypes and
// opening the complex editor makes the panel re-read the types, so Address becomes unknown and
// only Func1 is marked. The current function, Func3, stays selected.
TEST_F(ControllerTest, VerifyMarksFunctionsWithErrors) {
    panel.btnFuncNewClick();
    panel.btnParamNewClick();
    panel.CommitParameterCell(0, 2, "Address");
    panel.btnFuncNewClick();
    panel.btnParamNewClick();
    panel.btnFuncNewClick();  // no parameters: valid C++ now, so no error
    complexTypes.clear();
    panel.btnComplexClick();  // Address is gone
    EXPECT_EQ(host.editorPrefix, "ns1_");
    panel.btnVerifyClick();
    ASSERT_EQ(panel.Entries().size(), 3u);
    EXPECT_TRUE(panel.Entries()[0].HasErrors);
    EXPECT_FALSE(panel.Entries()[1].HasErrors);
    EXPECT_FALSE(panel.Entries()[2].HasErrors);
    EXPECT_EQ(panel.SelectedEntry(), std::optional<size_t>(2));
}

// 0,0 is a grid with zero columns, which the reader refuses. Loading marks Func1, goes on to
// Func2, and keeps the reason for FunctionProblem instead of showing an exception.
TEST_F(ControllerTest, ADamagedParameterFileMarksItsFunctionAndTheRestGoesOn) {
    panel.btnFuncNewClick();
    panel.btnParamNewClick();
    panel.btnFuncNewClick();
    panel.btnParamNewClick();
    std::ofstream(custom("Func1.XTDEF"), std::ios::trunc) << "0,0\r\n";
    panel.SetProject("Shop");
    ASSERT_EQ(panel.Entries().size(), 2u);
    EXPECT_TRUE(panel.Entries()[0].HasErrors);
    EXPECT_FALSE(panel.Entries()[1].HasErrors);
    panel.lvFunxClick(0);
    EXPECT_NE(panel.FunctionProblem().find("corrupt file"), std::string::npos);
    EXPECT_TRUE(host.exceptions.empty());
    // an edit writes a new file and keeps the damaged one
    panel.btnParamNewClick();
    // The damaged text is kept as Func1.XTDEF.bad. The new file holds only the parameter just
    // added, not anything from the damaged file.
    EXPECT_EQ(readAll(custom("Func1.XTDEF.bad")), "0,0\r\n");
    EXPECT_EQ(FunctionStore("Shop").LoadFunction("Func1").Parameters.size(), 1u);
}

// With namespace shop the editor gets the prefix shop_. Address sits at index 5, and appending
// Order keeps it there. Once only Order is offered, index 5 would show Order, so no index is
// selected, yet saving keeps the stored Address.
TEST_F(ControllerTest, TheStoredReturnTypeComesBackAfterTheComplexEditor) {
    panel.SetNameSpace("shop");
    panel.btnFuncNewClick();
    panel.btnParamNewClick();
    panel.cbRetTypeSelect(5);
    complexTypes.push_back("Order");
    panel.btnComplexClick();
    EXPECT_EQ(host.editorPrefix, "shop_");
    EXPECT_EQ(panel.ReturnTypes().back(), "Order");
    EXPECT_EQ(panel.SelectedReturnType(), std::optional<size_t>(5));
    // a stored type that is no longer offered shows no selection and is kept on save
    complexTypes = {"Order"};
    panel.btnComplexClick();
    EXPECT_EQ(panel.SelectedReturnType(), std::nullopt);
    panel.btnSaveClick();
    EXPECT_EQ(FunctionStore("Shop").LoadFunction("Func1").ReturnType, "Address");
}

// A project name with a slash is reported by ProjectProblem. New then adds nothing and shows one
// exception naming the project. Switching projects reloads the list, so Other shows none of Shop's
// functions.
TEST_F(ControllerTest, AProjectNameThatCannotNameAFileHoldsNoFunctions) {
    panel.SetProject("a/b");
    EXPECT_FALSE(panel.ProjectProblem().empty());
    panel.btnFuncNewClick();
    EXPECT_TRUE(panel.Entries().empty());
    ASSERT_EQ(host.exceptions.size(), 1u);
    EXPECT_NE(host.exceptions[0].find("a/b"), std::string::npos);
    // the functions of another project are not listed
    panel.SetProject("Shop");
    panel.btnFuncNewClick();
    panel.btnParamNewClick();
    panel.SetProject("Other");
    EXPECT_TRUE(panel.Entries().empty());
}
