// Include-directory lists, GUIDs, the tool and folder values, and the Doxygen configuration.
#include <gtest/gtest.h>

#include <regex>

#include "DoxyCfgGen.h"
#include "GeneratorTestSupport.h"
#include "GuidString.h"

using namespace quillet::test;

namespace {

// Fixture shared by the project-level tests: SetUp gives the model one table, Customer, and every
// generator here is built from that model with the database name "shop".
class ProjectValuesTest : public ::testing::Test {
protected:
    // Runs before each test body, so any generator built there already sees Customer as its first
    // entry, which GenerateExampleProject(0) relies on.
    void SetUp() override { model.table("Customer", customerColumns()); }
    // Templates are written under this folder, and its path() is the base of the data folder, the
    // type-map file and the WSDLImp tool path checked below.
    InstallFolder install;
    FixtureModel model;
};

// Compares the three include-directory strings whole. The VC6 form is a run of /I "dir" switches
// separated by spaces, ending in a trailing space. Both VS2005 forms are comma-separated and keep
// an empty third entry (",,"). The Lib form roots its first and last entries at "." where the
// other form uses "..\..".
TEST_F(ProjectValuesTest, IncludeDirectoryLists) {
    TWebServiceCodeGen generator("shop", model);
    EXPECT_EQ(
        generator.IncludeDirsVC6(),
        R"(/I ".\SRC\SQLAPI\INCLUDE" /I "..\..\SRC\SQLAPI\INCLUDE" )"
        R"(/I "..\..\SRC\SQLAPI\INCLUDE\DB2_WIN32" /I "..\..\SRC\SQLAPI\INCLUDE\IB_WIN32" )"
        R"(/I "..\..\SRC\SQLAPI\INCLUDE\INF_WIN32" /I "..\..\SRC\SQLAPI\INCLUDE\MY_WIN32" )"
        R"(/I "..\..\SRC\SQLAPI\INCLUDE\ODBC_WIN32" /I "..\..\SRC\SQLAPI\INCLUDE\ORA_WIN32" )"
        R"(/I "..\..\SRC\SQLAPI\INCLUDE\ORA_7_WIN32" /I "..\..\SRC\SQLAPI\INCLUDE\PG_WIN32" )"
        R"(/I "..\..\SRC\SQLAPI\INCLUDE\SQLBASE_WIN32" /I "..\..\SRC\SQLAPI\INCLUDE\SS_WIN32" )"
        R"(/I "..\..\SRC\SQLAPI\INCLUDE\SYB_WIN32" /I ".\SRC\INCLUDE" /I "." /I "..\.." )"
        R"(/I "..\..\SRC\INCLUDE" /I ".\gSOAP" )");
    EXPECT_EQ(generator.IncludeDirsVS2005(),
              R"(..\..\SRC\SQLAPI\INCLUDE,.\SRC\SQLAPI\INCLUDE,,.\SRC\SQLAPI\INCLUDE\DB2_WIN32,)"
              R"(.\SRC\SQLAPI\INCLUDE\IB_WIN32,.\SRC\SQLAPI\INCLUDE\INF_WIN32,)"
              R"(.\SRC\SQLAPI\INCLUDE\MY_WIN32,.\SRC\SQLAPI\INCLUDE\ODBC_WIN32,)"
              R"(.\SRC\SQLAPI\INCLUDE\ORA_WIN32,.\SRC\SQLAPI\INCLUDE\ORA_7_WIN32,)"
              R"(.\SRC\SQLAPI\INCLUDE\PG_WIN32,.\SRC\SQLAPI\INCLUDE\SQLBASE_WIN32,)"
              R"(.\SRC\SQLAPI\INCLUDE\SS_WIN32,.\SRC\SQLAPI\INCLUDE\SYB_WIN32,)"
              R"(..\..\SRC\INCLUDE,..\..,..\..\SRC\INCLUDE,..\..\gSOAP)");
    EXPECT_EQ(generator.IncludeDirsVS2005Lib(),
              R"(.\SRC\SQLAPI\INCLUDE,.\SRC\SQLAPI\INCLUDE,,.\SRC\SQLAPI\INCLUDE\DB2_WIN32,)"
              R"(.\SRC\SQLAPI\INCLUDE\IB_WIN32,.\SRC\SQLAPI\INCLUDE\INF_WIN32,)"
              R"(.\SRC\SQLAPI\INCLUDE\MY_WIN32,.\SRC\SQLAPI\INCLUDE\ODBC_WIN32,)"
              R"(.\SRC\SQLAPI\INCLUDE\ORA_WIN32,.\SRC\SQLAPI\INCLUDE\ORA_7_WIN32,)"
              R"(.\SRC\SQLAPI\INCLUDE\PG_WIN32,.\SRC\SQLAPI\INCLUDE\SQLBASE_WIN32,)"
              R"(.\SRC\SQLAPI\INCLUDE\SS_WIN32,.\SRC\SQLAPI\INCLUDE\SYB_WIN32,)"
              R"(.\SRC\INCLUDE,.,.\SRC\INCLUDE,.\gSOAP)");
}

// Checks that a generator's four GUIDs keep their values across fills and that no two of them, or
// two generators' GUIDs, coincide.
TEST_F(ProjectValuesTest, GuidsAreEqualWithinAGeneratorAndDifferBetweenTwo) {
    TWebServiceCodeGen first("shop", model), second("shop", model);
    // Braces around uppercase hex in 8-4-4-4-12 groups, with the third group starting with 4 and
    // the fourth with 8, 9, A or B: the version-4 random GUID layout.
    const std::regex registryForm(
        R"(\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\})");
    // Checks each of the first generator's four slots, plus a slot of the second generator, so the
    // form holds for every slot and on another instance.
    for (const std::string* guid : {&first.ProjectGuid1, &first.ProjectGuid2, &first.ProjectGuid3,
                                    &first.ProjectGuid4, &second.ProjectGuid1})
        EXPECT_TRUE(std::regex_match(*guid, registryForm)) << *guid;
    // Both values exist straight after construction, since no call comes between the constructors
    // and these checks.
    EXPECT_NE(first.ProjectGuid1, first.ProjectGuid2);
    EXPECT_NE(first.ProjectGuid1, second.ProjectGuid1);
    // NewGuidString, the free function, must give the same form.
    EXPECT_TRUE(std::regex_match(NewGuidString(), registryForm));

    // The placeholder spellings differ: GUID1 and GUID3 end in one underscore, GUID2 and GUID4 in
    // two, and this template uses exactly those spellings.
    std::string text =
        "{{__PROJECT_GUID1_}} {{__PROJECT_GUID2__}} {{__PROJECT_GUID3_}} "
        "{{__PROJECT_GUID4__}}\r\n";
    std::string project = install.writeTemplate("GNPK_Template.SLN", text);
    // GenerateExampleProject(0) below is expected to fill this example template to the same text
    // as the project template, so both kinds of file get the same GUIDs.
    std::string module = install.writeTemplate("GNPK_TemplateExample.DSP", text);
    // The filled text ends in "\r\n", because the template line already ends that way.
    std::string expected = first.ProjectGuid1 + " " + first.ProjectGuid2 + " " +
                           first.ProjectGuid3 + " " + first.ProjectGuid4 + "\r\n";
    // Filling, then generating the example, then filling again gives the same text each time, so
    // no fill draws new GUIDs.
    EXPECT_EQ(first.FillProjectTemplate(project), expected);
    EXPECT_EQ(first.GenerateExampleProject(0), expected);
    EXPECT_EQ(first.FillProjectTemplate(project), expected);
    // The second generator's own GUIDs make its filled text differ.
    EXPECT_NE(second.FillProjectTemplate(project), expected);
    // the forms with two underscores where the names have one are not placeholders
    std::string wrongForm = install.writeTemplate("wrong.txt", "{{__PROJECT_GUID1__}}\r\n");
    // An unknown placeholder is copied through unchanged rather than emptied.
    EXPECT_EQ(first.FillProjectTemplate(wrongForm), "{{__PROJECT_GUID1__}}\r\n");
}

// Each tool or folder placeholder is filled alone, under both fill engines. Most paths are
// OutputFolder + "/" + ProjectName plus a fixed tail; for example, "/out" and "Shop" give
// "/out/Shop/gSoap/soapcpp2". WSDLIMP is taken under the install folder instead.
TEST_F(ProjectValuesTest, ToolAndFolderValues) {
    TWebServiceCodeGen generator("shop", model);
    generator.OutputFolder = "/out";
    generator.ProjectName = "Shop";
    generator.ServiceName = "Orders";
    generator.MSWSDLPath = "/opt/wsdl";
    generator.JavaHome = "/usr/lib/jvm";
    // The project folder that most of the expected values below start from.
    const std::string P = "/out/Shop";
    struct Case {
        const char* placeholder;
        std::string value;
    } cases[] = {
        {"{{__PROJECT_WSDL__}}", "/out/Shop/WebService/Server/Orders.wsdl"},
        {"{{__AXIS_ROOT__}}", P + "/Tools/axis2"},
        {"{{__BORLAND_CPP_LANGUAGE__}}", "C"},
        {"{{__BORLAND_PAS_LANGUAGE__}}", "P"},
        {"{{__BORLAND_OUTPUT_CPP_FOLDER__}}", P + "/WebService/Clients/C++_Builder"},
        {"{{__BORLAND_OUTPUT_PAS_FOLDER__}}", P + "/WebService/Clients/Delphi"},
        {"{{__GSOAP_IMPORT_FOLDER__}}", P + "/gSoap/Import"},
        {"{{__MSVS_CLIENT_CPP_NET_OUTPUT_FOLDER__}}", P + "/WebService/Clients/C++_Managed"},
        {"{{__MSVS_CLIENT_C#_OUTPUT_FOLDER__}}", P + "/WebService/Clients/C#/ConsoleApplication1"},
        {"{{__MSVS_CLIENT_JS_OUTPUT_FOLDER__}}", P + "/WebService/Clients/JavaScript"},
        {"{{__MSVS_CLIENT_VB_OUTPUT_FOLDER__}}", P + "/WebService/Clients/VB/ConsoleApplication1"},
        {"{{__MSVS_OUTPUT_LANGUAGE_CPP__}}", "CPP"},
        {"{{__MSVS_OUTPUT_LANGUAGE_CS__}}", "CS"},
        {"{{__MSVS_OUTPUT_LANGUAGE_JS__}}", "JS"},
        {"{{__MSVS_OUTPUT_LANGUAGE_VB__}}", "VB"},
        {"{{__MSVS_WSDL__}}", "/opt/wsdl"},
        {"{{__SERVICE_HEADER_FILE__}}", P + "/Shop_WebService.h"},
        {"{{__SOAP_CLIENT_CPP_OUTPUT_FOLDER__}}", P + "/WebService/Clients/C++"},
        {"{{__SOAP_COMPILER__}}", P + "/gSoap/soapcpp2"},
        {"{{__SOAP_JAVA_CLIENT_OUTPUT_FOLDER__}}", P + "/WebService/Clients/Java"},
        {"{{__SOAP_SERVER_OUTPUT_FOLDER__}}", P + "/WebService/Server"},
        {"{{__WSDLIMP__}}", install.path() + "/Tools/WSDLImp"},
        {"{{__JAVA_HOME__}}", "/usr/lib/jvm"},
        {"{{__UPPER_PROJECT_NAME__}}", "SHOP"},
        {"{{__SQL_SERVER_TYPE__}}", "KT4_ST_SQLServer"},
        {"{{__WS_PORT__}}", "80"},
        {"{{__WS_URL__}}", "http://localhost"},
    };
    // Both engines must give the same value for every placeholder, so a change to one engine shows
    // up here.
    for (auto engine : {FillEngineKind::ListOrder, FillEngineKind::OneScan}) {
        generator.Engine = engine;
        for (const Case& c : cases) {
            // Rewrites the same file for each case. The template has no line ending, yet the
            // expected text ends in "\r\n", so the fill closes the last line.
            std::string path = install.writeTemplate("tool.bat", std::string(c.placeholder));
            EXPECT_EQ(generator.FillProjectTemplate(path), c.value + "\r\n") << c.placeholder;
        }
    }
}

// Pins the values a fresh generator holds before any field is set.
TEST_F(ProjectValuesTest, DefaultsAtConstruction) {
    TWebServiceCodeGen generator("shop", model);
    EXPECT_EQ(generator.DatabaseName, "shop");
    EXPECT_EQ(generator.ProjectName, "WS_DLL");
    EXPECT_EQ(generator.Namespace, "ns1");
    EXPECT_EQ(generator.ServiceName, "WebService1");
    EXPECT_EQ(generator.ServicePort, 80);
    EXPECT_EQ(generator.Author, "");
    // DataFolder ends in a slash, so TypeMapFile is that folder with the file name appended
    // directly.
    EXPECT_EQ(generator.DataFolder, install.path() + "/Data/");
    EXPECT_EQ(generator.TypeMapFile, install.path() + "/Data/GNPK_SQLTypes.txt");
    // The placeholder and prefix list lengths are fixed here, so adding or removing an entry means
    // updating these counts.
    EXPECT_EQ(generator.ModulePlaceholders.size(), 60u);
    EXPECT_EQ(generator.ProjectPlaceholders.size(), 44u);
    EXPECT_EQ(generator.FragmentPrefixes.size(), 11u);
    // OutputFolder is expected under $HOME; the ASSERT ends the test rather than building a string
    // from a null pointer when HOME is unset.
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(generator.OutputFolder, std::string(home) + "/WebService1");
}

// FillProjectFile both returns the filled text and overwrites the template with it. The lower-case
// {{__project_name__}} is filled here with ProjectName, each "\n" becomes "\r\n", and a final
// "\r\n" is added.
TEST_F(ProjectValuesTest, FillProjectFileWritesTheFilledTextBack) {
    TWebServiceCodeGen generator("shop", model);
    generator.ProjectName = "Shop";
    std::string path = install.writeTemplate("client.csproj",
                                             "<Name>{{__project_name__}}</Name>\n"
                                             "<Url>{{__WS_URL__}}</Url>");
    std::string expected = "<Name>Shop</Name>\r\n<Url>http://localhost</Url>\r\n";
    EXPECT_EQ(generator.FillProjectFile(path), expected);
    EXPECT_EQ(readFile(path), expected);
}

// The TDoxyGen constructor fills the template and writes it to project + "/" + name +
// "DoxyFile.CFG". Line endings of "\n", "\r\n" and a lone "\r" all come out as "\r\n". An empty
// version leaves an empty value. STRIP_FROM_PATH is the project folder with a trailing slash, and
// INPUT is its SRC/INCLUDE. Backslashes in the tool paths become forward slashes. The lower-case
// project-name placeholder is left as it is, unlike in FillProjectFile.
TEST_F(ProjectValuesTest, DoxygenConfiguration) {
    std::string project = install.path() + "/Out/Shop";
    // The output folder must already exist; DoxygenErrors shows that a missing folder raises
    // EWriteError.
    std::filesystem::create_directories(project);
    std::string templatePath =
        install.writeTemplate("GNPK_TemplateDoxyfile.CFG",
                              "PROJECT_NAME = {{__PROJECT_NAME__}}\n"
                              "PROJECT_NUMBER = {{__PROJECT_VERSION__}}\n"
                              "STRIP_FROM_PATH = {{__STRIP_FROM_PATH__}}\r\n"
                              "INPUT = {{__PROJECT_INCLUDE_FOLDER__}}\r"
                              "OUTPUT_DIRECTORY = {{__PROJECT_OUTPUT_FOLDER__}}\n"
                              "HHC_LOCATION = {{__HH_COMPILER_EXE_PATH__}}\n"
                              "DOT_PATH = {{__GRAPHVIZ_BIN_FOLDER__}}\n"
                              "LOWER = {{__project_name__}}");
    // Arguments in order: project folder, template path, project name, version, help-compiler
    // path, Graphviz folder.
    TDoxyGen doxygen(project, templatePath, "Shop", "", R"(C:\Program Files\HTML Help\hhc.exe)",
                     R"(C:\Graphviz\bin)");
    EXPECT_EQ(doxygen.ConfigFile, project + "/ShopDoxyFile.CFG");
    EXPECT_EQ(readFile(doxygen.ConfigFile),
              "PROJECT_NAME = Shop\r\n"
              "PROJECT_NUMBER = \r\n"
              "STRIP_FROM_PATH = " +
                  project +
                  "/\r\n"
                  "INPUT = " +
                  project +
                  "/SRC/INCLUDE\r\n"
                  "OUTPUT_DIRECTORY = " +
                  project +
                  "\r\n"
                  "HHC_LOCATION = C:/Program Files/HTML Help/hhc.exe\r\n"
                  "DOT_PATH = C:/Graphviz/bin\r\n"
                  "LOWER = {{__project_name__}}\r\n");
}

// The slash conversion also applies to the project folder itself in STRIP_FROM_PATH: C:\Out\Shop
// is written as C:/Out/Shop/.
TEST_F(ProjectValuesTest, DoxygenFolderWithBackslashesIsWrittenInForwardSlashForm) {
    // a folder whose name holds backslashes, as a Windows-form path would
    std::string project = install.path() + R"(/C:\Out\Shop)";
    std::filesystem::create_directories(project);
    std::string templatePath = install.writeTemplate("Doxy.CFG", "{{__STRIP_FROM_PATH__}}\n");
    TDoxyGen doxygen(project, templatePath, "Shop", "1.0", "", "");
    // ConfigFile keeps the folder exactly as given, backslashes included; only the written text is
    // converted.
    EXPECT_EQ(doxygen.ConfigFile, project + "/ShopDoxyFile.CFG");
    EXPECT_EQ(readFile(doxygen.ConfigFile), install.path() + "/C:/Out/Shop/\r\n");
}

// The constructor does the work, so its errors surface as exceptions from construction.
TEST_F(ProjectValuesTest, DoxygenErrors) {
    std::string project = install.path() + "/Out";
    std::filesystem::create_directories(project);
    // A template that cannot be opened raises EFOpenError.
    EXPECT_THROW(TDoxyGen(project, install.dataPath("missing.CFG"), "Shop", "", "", ""),
                 EFOpenError);
    std::string templatePath = install.writeTemplate("Doxy.CFG", "x\n");
    // A readable template with an output folder that does not exist raises EWriteError.
    EXPECT_THROW(TDoxyGen(install.path() + "/no/such/folder", templatePath, "Shop", "", "", ""),
                 EWriteError);
}

}  // namespace
