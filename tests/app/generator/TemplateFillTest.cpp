// The module and project fills: placeholders in any case, fragment indentation, table-only
// blocks, markers, values that hold placeholder names, errors, and the Generate operations.
// Every case runs through both engines.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "DateTimeText.h"
#include "GeneratorTestSupport.h"
#include "GeneratorText.h"

using namespace quillet::test;

namespace {

// Each TEST_P in this file runs once per engine, so both fill engines must give the same output
// for every case, including the odd ones below.
const FillEngineKind kEngines[] = {FillEngineKind::ListOrder, FillEngineKind::OneScan};

// Each test gets a fresh install folder and model. Templates written through install are the files
// the generator reads, and a fill of the same name overwrites the earlier file.
class TemplateFillTest : public ::testing::TestWithParam<FillEngineKind> {
protected:
    // The order of the model sets the module indexes the tests use: 0 Customer, 1 Order Details, 2
    // Order_Details_alias, 3 Open Orders, 4 Empty. A table added later in a test, such as Media,
    // becomes index 5.
    void SetUp() override {
        model.table("Customer", customerColumns())
            .table("Order Details", {column("Qty", "int")})
            .view("Order_Details_alias", {column("Qty", "int")})
            .view("Open Orders", {column("Qty", "int")})
            .table("Empty");
    }
    // The generator takes the model when it is built, so a test that changes the model must call
    // this afterwards, as KeyOnlyBlocks does. Clock is pinned to fixedTime so that DATETIME always
    // gives the same text.
    TWebServiceCodeGen makeGenerator() {
        TWebServiceCodeGen generator("shop", model);
        generator.Engine = GetParam();
        generator.Clock = fixedTime;
        return generator;
    }
    // Writes text to t.txt and fills it for module index. Every non-empty result ends in "\r\n",
    // because the fill ends the last line, so most expectations carry an extra CRLF.
    std::string fill(TWebServiceCodeGen& generator, int index, const std::string& text,
                     bool delphi = false) {
        return generator.FillModuleTemplate(index, install.writeTemplate("t.txt", text), delphi);
    }
    InstallFolder install;
    FixtureModel model;
};

// The name generator turns each engine into a readable suffix for the test name.
INSTANTIATE_TEST_SUITE_P(Engines, TemplateFillTest, ::testing::ValuesIn(kEngines),
                         [](const auto& paramInfo) {
                             return paramInfo.param == FillEngineKind::ListOrder ? "ListOrder"
                                                                                 : "OneScan";
                         });

// Worked values. ClassName "CMyCustomer" gives the naked name "MyCustomer" and the Delphi name
// "TMyCustomer". Table "Customer" gives the record structure "customer_t". Module "Cust" gives the
// example file "CustExample.CPP".
TEST_P(TemplateFillTest, SimpleModuleValues) {
    TWebServiceCodeGen generator = makeGenerator();
    generator.Author = "Ann";
    generator.Version = "2.1";
    generator.Copyright = "(c) Shop\r\n";
    generator.UserName = "sa";
    generator.ProjectName = "Shop";
    generator.ServicePort = 8080;
    generator.Modules[0].ClassName = "CMyCustomer";
    generator.Modules[0].ModuleName = "Cust";
    struct Case {
        const char* text;
        std::string expected;
    } cases[] = {
        {"{{__AUTHOR__}}|{{__VERSION__}}|{{__COPYRIGHT__}}", "Ann|2.1|(c) Shop\r\n"},
        {"{{__CLASS_NAME__}} {{__NAKED_CLASS_NAME__}} {{__DELPHI_CLASS_NAME__}}",
         "CMyCustomer MyCustomer TMyCustomer"},
        {"{{__TABLE_NAME__}} {{__LOWERCASE_TABLE_NAME__}} {{__RECORD_STRUCTURE_NAME__}}",
         "Customer customer customer_t"},
        {"{{__MODULE_NAME__}} {{__UPPERCASE_MODULE_NAME__}} {{__LOWERCASE_MODULE_NAME__}}",
         "Cust CUST cust"},
        {"{{__C_INTERFACE_CLASS_VAR__}} {{__RECORD_DELPHI_NAME__}}", "class_Customer TCust_Record"},
        {"{{__SQL_SERVER_TYPE__}} {{__SERVER_PWD__}} {{__SERVER_UID__}} {{__DATABASE_NAME__}}",
         "KT4_ST_SQLServer CHANGEME sa shop"},
        {"{{__COL_COUNT__}}", "2"},
        {"{{__PROJECT_NAME__}} {{__UPPER_PROJECT_NAME__}} {{__EXAMPLE_FILENAME__}} "
         "{{__EXAMPLE_PROJECT_NAME__}}",
         "Shop SHOP CustExample.CPP CustExample"},
        {"{{__WS_NAMESPACE__}} {{__WS_SERVICENAME__}} {{__WS_URL__}} {{__WS_PORT__}}",
         "ns1 WebService1 http://localhost 8080"},
        {"{{__WS_STRUCT_NAME__}} {{__WS_ARRAY_CLASSNAME__}}", "customer_t CMyCustomerArray"},
        {"{{__DATETIME__}}", quillet::generator::localDateTimeText(fixedTime())},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fill(generator, 0, c.text), c.expected + "\r\n") << c.text;
    // Index 4 is the table "Empty", which has no columns. COL_COUNT reports -1 there, not 0, while
    // Customer's fixture columns give 2.
    EXPECT_EQ(fill(generator, 4, "{{__COL_COUNT__}}"), "-1\r\n");
}

// Placeholder names match in any letter case, and all three spellings of TABLE_NAME fill the same
// value.
TEST_P(TemplateFillTest, PlaceholdersInAnyCaseAreReplaced) {
    TWebServiceCodeGen generator = makeGenerator();
    EXPECT_EQ(fill(generator, 0, "{{__table_name__}} {{__Table_Name__}} {{__TABLE_NAME__}}"),
              "Customer Customer Customer\r\n");
    // an empty author leaves no trace
    EXPECT_EQ(fill(generator, 0, "/* {{__AUTHOR__}}{{__author__}} */"), "/*  */\r\n");
}

// The fragment prefixes are kept in generator.FragmentPrefixes across fills, so the order of these
// expectations matters. Each line reads the prefix recorded by an earlier fill.
TEST_P(TemplateFillTest, FragmentIndentation) {
    TWebServiceCodeGen generator = makeGenerator();
    // The expected text is this fragment of module 0, with each prefix applied by
    // IndentContinuationLines.
    const std::string positions = generator.BuildGetColumnPositions(0);
    auto indented = [&](const std::string& prefix) {
        return quillet::generator::IndentContinuationLines(positions, prefix);
    };
    // a lower-case fragment placeholder is replaced, but records no prefix
    EXPECT_EQ(fill(generator, 0, "    {{__get_col_position__}}\r\n"), "    " + positions + "\r\n");
    // A placeholder at the start of a line has an empty prefix, so the fragment comes out
    // unchanged.
    EXPECT_EQ(fill(generator, 0, "{{__GET_COL_POSITION__}}\r\n"), positions + "\r\n");
    // Four spaces before the placeholder become the recorded prefix. The fragment's continuation
    // lines are indented by them.
    EXPECT_EQ(fill(generator, 0, "    {{__GET_COL_POSITION__}}\r\n"),
              "    " + indented("    ") + "\r\n");
    // the lower-case form now gets the prefix recorded by the earlier template
    EXPECT_EQ(fill(generator, 0, "{{__get_col_position__}}\r\n"), indented("    ") + "\r\n");
    // Any text counts as a prefix, not only whitespace. Here "x = " indents the continuation
    // lines.
    EXPECT_EQ(fill(generator, 0, "x = {{__GET_COL_POSITION__}}\r\n"),
              "x = " + indented("x = ") + "\r\n");
    // per line the first occurrence counts, and the last line that holds one wins
    EXPECT_EQ(fill(generator, 0,
                   "  {{__GET_COL_POSITION__}}\r\n"
                   "\t{{__GET_COL_POSITION__}} {{__GET_COL_POSITION__}}\r\n"),
              "  " + indented("\t") + "\r\n\t" + indented("\t") + " " + indented("\t") + "\r\n");
    // a prefix is whatever precedes the placeholder, other placeholders included
    EXPECT_EQ(fill(generator, 0, "{{__TABLE_NAME__}}:{{__GET_COL_POSITION__}}\r\n"),
              "Customer:" + indented("{{__TABLE_NAME__}}:") + "\r\n");
    // Slot 5 of the prefix list is the slot that the last template's GET_COL_POSITION wrote.
    EXPECT_EQ(generator.FragmentPrefixes.values[5], "{{__TABLE_NAME__}}:");
}

// Puts every fragment placeholder on its own line behind two spaces. After the fill, every
// recorded prefix must be those two spaces.
TEST_P(TemplateFillTest, EveryFragmentPlaceholderIsIndented) {
    TWebServiceCodeGen generator = makeGenerator();
    std::string text;
    for (const std::string& name : generator.FragmentPrefixes.names)
        text += "  " + name + "\r\n";
    std::string filled = fill(generator, 0, text);
    for (const std::string& prefix : generator.FragmentPrefixes.values)
        EXPECT_EQ(prefix, "  ");
    // A blank line followed by the column-position code for i_ID, each behind two spaces, shows
    // that the continuation lines of a fragment carry the indent.
    EXPECT_NE(filled.find("\r\n  \r\n  // i_ID\r\n  field_pos = m_Command.Field("),
              std::string::npos)
        << filled;
}

// Block markers may span lines. When a block is kept, only the markers are removed and the text
// between them stays.
TEST_P(TemplateFillTest, TableOnlyBlocks) {
    TWebServiceCodeGen generator = makeGenerator();
    const std::string text =
        "a\r\n"
        "keep <TABLE_ONLY>b {{__TABLE_NAME__}}\r\n"
        "c</TABLE_ONLY> rest of line\r\n"
        "d\r\n"
        "<TABLE_ONLY>e</TABLE_ONLY>\r\n"
        "f\r\n";
    // Traced for view 3: "keep " is kept, the block through "c" is dropped with " rest of line",
    // and the one-line block leaves an empty line.
    struct Case {
        int index;
        std::string expected;
    } cases[] = {
        {0, "a\r\nkeep b Customer\r\nc rest of line\r\nd\r\ne\r\nf\r\n"},
        // an alias view keeps its blocks
        {2, "a\r\nkeep b Order_Details_alias\r\nc rest of line\r\nd\r\ne\r\nf\r\n"},
        // any other view loses them, with the rest of the end marker's line
        {3, "a\r\nkeep \r\nd\r\n\r\nf\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fill(generator, c.index, text), c.expected) << c.index;
}

// The model is rebuilt before makeGenerator, so the generator sees a keyed "Order Details".
TEST_P(TemplateFillTest, KeyOnlyBlocks) {
    // the table's key serves its alias view, whose columns are the table's
    ArrayOfTableColumns keyed = {column("Qty", "int")};
    keyed[0].KeyPosition = 1;
    model = FixtureModel();
    model.table("Customer", customerColumns())
        .table("Order Details", keyed)
        .view("Order_Details_alias", {column("Qty", "int")})
        .view("Open Orders", {column("Qty", "int")});
    TWebServiceCodeGen generator = makeGenerator();
    // The alias view at index 2 has the table's key position, although its own fixture column was
    // given none.
    EXPECT_EQ(generator.Modules[2].Columns[0].KeyPosition, 1);
    const std::string text =
        "a<KEY_ONLY>b\r\nc</KEY_ONLY>d\r\n<TABLE_ONLY>t<KEY_ONLY>k</KEY_ONLY>\r\n"
        "</TABLE_ONLY>e\r\n";
    // Traced for 0, Customer without a key: "a" is kept, then "d" after the key end marker is
    // dropped. The table block keeps "t" but loses "k", and "e" follows the table end marker.
    struct Case {
        int index;
        std::string expected;
    } cases[] = {
        // a table without a key loses the blocks, with the rest of the end marker's line
        {0, "a\r\nt\r\ne\r\n"},
        {1, "ab\r\ncd\r\ntk\r\ne\r\n"},
        {2, "ab\r\ncd\r\ntk\r\ne\r\n"},
        // a view that is no alias view has no key and no table blocks
        {3, "a\r\n\r\n"},
    };
    // View 3 also loses the key block. The table block then takes the rest of its end marker's
    // line, "e", and leaves only "\r\n".
    for (const Case& c : cases)
        EXPECT_EQ(fill(generator, c.index, text), c.expected) << c.index;
}

// With no matching end marker, a start marker is dropped on its own, so the text after it is kept
// even for a view.
TEST_P(TemplateFillTest, UnterminatedTableOnlyMarker) {
    TWebServiceCodeGen generator = makeGenerator();
    EXPECT_EQ(fill(generator, 3, "<TABLE_ONLY>a\r\nb\r\n"), "a\r\nb\r\n");
    // The first block is removed. The later start marker has no end marker, so it is dropped alone
    // and "2" is kept.
    EXPECT_EQ(fill(generator, 3, "<TABLE_ONLY>1</TABLE_ONLY>\r\nk\r\n<TABLE_ONLY>2\r\n"),
              "\r\nk\r\n2\r\n");
    // An end marker with no start marker before it is dropped, and so is the trailing start
    // marker, which leaves "x".
    EXPECT_EQ(fill(generator, 3, "</TABLE_ONLY>x<TABLE_ONLY>\r\n"), "x\r\n");
    // markers are exact case
    EXPECT_EQ(fill(generator, 3, "<table_only>x</table_only>\r\n"),
              "<table_only>x</table_only>\r\n");
}

// Placeholders are replaced in a fixed order in which AUTHOR comes before VERSION, and both
// engines must reproduce that order.
TEST_P(TemplateFillTest, ValuesThatHoldPlaceholderNames) {
    TWebServiceCodeGen generator = makeGenerator();
    generator.Author = "by {{__version__}}";
    generator.Version = "v{{__AUTHOR__}}";
    generator.Copyright = "<TABLE_ONLY>(c)";
    // a later placeholder inside a value is replaced, an earlier one is not
    EXPECT_EQ(fill(generator, 0, "{{__AUTHOR__}}|{{__COPYRIGHT__}}"), "by v{{__AUTHOR__}}|(c)\r\n");
    // a join of text and an empty value that forms a later placeholder is replaced too
    generator.Author = "";
    generator.Version = "1.0";
    // AUTHOR is empty, so the text joins to "{{__VERSION__}}", which is filled with 1.0 because
    // VERSION is replaced after AUTHOR.
    EXPECT_EQ(fill(generator, 0, "{{__VER{{__AUTHOR__}}SION__}}"), "1.0\r\n");
    EXPECT_EQ(fill(generator, 0, "{{__TABLE{{__AUTHOR__}}_NAME__}}"), "Customer\r\n");
    // the same join forming an earlier placeholder stays
    generator.Version = "";
    // Empty VERSION leaves "{{__AUTHOR__}}", which stays because AUTHOR was replaced before
    // VERSION.
    EXPECT_EQ(fill(generator, 0, "{{__AUTH{{__VERSION__}}OR__}}"), "{{__AUTHOR__}}\r\n");
    // a value completing a name with the text after it
    generator.Author = "{{__VERSION";
    generator.Version = "9";
    // "{{__VERSION" followed by the template's "__}}" forms the VERSION placeholder, which is then
    // filled with 9.
    EXPECT_EQ(fill(generator, 0, "{{__AUTHOR__}}__}}"), "9\r\n");
}

// The module fill leaves project-only placeholders as they are.
TEST_P(TemplateFillTest, ProjectPlaceholdersAreNotModulePlaceholders) {
    TWebServiceCodeGen generator = makeGenerator();
    EXPECT_EQ(fill(generator, 0, "{{__AXIS_ROOT__}} {{__PROJECT_VERSION__}}"),
              "{{__AXIS_ROOT__}} {{__PROJECT_VERSION__}}\r\n");
    std::string path = install.writeTemplate("p.txt",
                                             "{{__CLASS_NAME__}}|{{__author__}}|"
                                             "<TABLE_ONLY>x</TABLE_ONLY>");
    // The project fill leaves the module placeholder CLASS_NAME as it is, fills the empty author,
    // and keeps the text of a table block without its markers.
    EXPECT_EQ(generator.FillProjectTemplate(path), "{{__CLASS_NAME__}}||x\r\n");
}

// A lone "\n" or "\r" becomes "\r\n", and a last line without an end gets one. An empty template
// stays empty.
TEST_P(TemplateFillTest, LineEndsBecomeCrLf) {
    TWebServiceCodeGen generator = makeGenerator();
    EXPECT_EQ(fill(generator, 0, ""), "");
    EXPECT_EQ(fill(generator, 0, "a\nb\rc\r\n\nd"), "a\r\nb\r\nc\r\n\r\nd\r\n");
}

// Every fill takes its time from Clock, so module and project fills give the same DATETIME text.
TEST_P(TemplateFillTest, SameSecondSameDateTime) {
    TWebServiceCodeGen generator = makeGenerator();
    std::string first = fill(generator, 0, "{{__DATETIME__}}");
    EXPECT_EQ(fill(generator, 1, "{{__DATETIME__}}"), first);
    std::string project = install.writeTemplate("p.txt", "{{__DATETIME__}}");
    EXPECT_EQ(generator.FillProjectTemplate(project), first);
}

// Media becomes index 5. Its two columns have types that the map does not list, and the message
// names the column Shape and its type.
TEST_P(TemplateFillTest, UnknownDataTypeStopsTheFill) {
    model.table("Media",
                {column("Id", "int"), column("Shape", "geometry"), column("Other", "hstore")});
    TWebServiceCodeGen generator = makeGenerator();
    std::string path = install.writeTemplate("t.txt", "{{__TABLE_NAME__}}\r\n");
    try {
        generator.FillModuleTemplate(5, path, false);
        FAIL() << "filled a table with an unknown type";
    } catch (const EConvertError& error) {
        std::string message = error.what();
        EXPECT_NE(message.find("\"Media\""), std::string::npos) << message;
        EXPECT_NE(message.find("\"Shape\""), std::string::npos) << message;
        EXPECT_NE(message.find("\"geometry\""), std::string::npos) << message;
    }
    // the template is read first: a missing one is reported before the type
    EXPECT_THROW(generator.GenerateModuleSource(5), EFOpenError);
}

// Three failures are checked: a missing module template, a missing project template, and the
// install folder itself given as a file. Each error text must contain the install path.
TEST_P(TemplateFillTest, MissingTemplateNamesTheFile) {
    TWebServiceCodeGen generator = makeGenerator();
    for (auto fillMissing : std::vector<std::function<void()>>{
             [&] { generator.FillModuleTemplate(0, install.dataPath("none.CPP"), false); },
             [&] { generator.FillProjectTemplate(install.dataPath("none.CPP")); },
             [&] { generator.FillModuleTemplate(0, install.path(), false); }}) {
        try {
            fillMissing();
            FAIL() << "filled a missing template";
        } catch (const EFOpenError& error) {
            EXPECT_NE(std::string(error.what()).find(install.path()), std::string::npos);
        }
    }
}

// ProcessMessages is called back at least once during a single fill.
TEST_P(TemplateFillTest, TheUserInterfaceGetsItsTurnDuringFills) {
    TWebServiceCodeGen generator = makeGenerator();
    int turns = 0;
    generator.ProcessMessages = [&] { ++turns; };
    fill(generator, 0, "{{__TABLE_NAME__}}");
    EXPECT_GT(turns, 0);
}

// Each Generate call fills the template named in its case. The delphi flag decides whether
// DEFINE_FIELDS becomes the Delphi field constants or the C field defines.
TEST_P(TemplateFillTest, GenerateOperationsUseTheirTemplates) {
    TWebServiceCodeGen generator = makeGenerator();
    using Generate = std::string (TWebServiceCodeGen::*)(int);
    struct Case {
        Generate generate;
        const char* templateName;
        bool delphi;
    } cases[] = {
        {&TWebServiceCodeGen::GenerateModuleSource, "GNPK_Template.CPP", false},
        {&TWebServiceCodeGen::GenerateModuleHeader, "GNPK_Template.H", false},
        {&TWebServiceCodeGen::GenerateExampleSource, "GNPK_TemplateExample.CPP", false},
        {&TWebServiceCodeGen::GenerateExampleProject, "GNPK_TemplateExample.DSP", false},
        {&TWebServiceCodeGen::GenerateExampleWorkspace, "GNPK_TemplateExample.DSW", false},
        {&TWebServiceCodeGen::GenerateExportsEntry, "GNPK_Template.DEF", false},
        {&TWebServiceCodeGen::GenerateDelphiUnit, "GNPK_Template.PAS", true},
        {&TWebServiceCodeGen::GenerateDelphiMainUnit, "GNPK_TemplateMain.PAS", true},
        {&TWebServiceCodeGen::GenerateDelphiMainForm, "GNPK_TemplateMain.DFM", true},
        {&TWebServiceCodeGen::GenerateDelphiExampleProject, "GNPK_TemplateExample.DPR", true},
        {&TWebServiceCodeGen::GenerateServiceMainHeader, "GNPK_gSoapMain.h", false},
        {&TWebServiceCodeGen::GenerateServiceModuleHeader, "GNPK_gSoapModule.h", false},
        {&TWebServiceCodeGen::GenerateServiceConsoleSource, "GNPK_WebServiceConsoleTemplate.CPP",
         false},
        {&TWebServiceCodeGen::GenerateServiceCGISource, "GNPK_WebServiceCGITemplate.CPP", false},
    };
    // All templates are written before any generation runs. Each starts with its own name, so the
    // output proves which file was read.
    for (const Case& c : cases)
        install.writeTemplate(c.templateName,
                              std::string(c.templateName) + "{{__DEFINE_FIELDS__}}");
    for (const Case& c : cases) {
        std::string defines =
            c.delphi ? generator.BuildDelphiFieldConstants(1) : generator.BuildFieldDefines(1);
        EXPECT_EQ((generator.*c.generate)(1), c.templateName + defines + "\r\n") << c.templateName;
    }
}

// GenerateModuleHeader keeps the strip markers and the export macro.
TEST_P(TemplateFillTest, ClassOnlyHeaderDropsTheArchitectureClassAndTheExportMacro) {
    TWebServiceCodeGen generator = makeGenerator();
    generator.ProjectName = "Shop";
    install.writeTemplate("GNPK_Template.H",
                          "class SHOP_DLLAPI {{__CLASS_NAME__}}\r\n"
                          "x <STRIP_ARCHITECTURE_CLASS> arch\r\n"
                          "</STRIP_ARCHITECTURE_CLASS> end\r\n"
                          "<STRIP_ARCHITECTURE_CLASS>1</STRIP_ARCHITECTURE_CLASS>\r\n"
                          "Shop_DLLAPI {{__UPPER_PROJECT_NAME__}}_DLLAPI;\r\n");
    EXPECT_EQ(generator.GenerateModuleHeader(0),
              "class SHOP_DLLAPI CCustomer\r\n"
              "x <STRIP_ARCHITECTURE_CLASS> arch\r\n"
              "</STRIP_ARCHITECTURE_CLASS> end\r\n"
              "<STRIP_ARCHITECTURE_CLASS>1</STRIP_ARCHITECTURE_CLASS>\r\n"
              "Shop_DLLAPI SHOP_DLLAPI;\r\n");
    // The class-only header removes "SHOP_DLLAPI", built from the upper-case project name, but
    // keeps "Shop_DLLAPI". It drops each strip block together with the rest of its end marker's
    // line, which leaves "x " and an empty line.
    EXPECT_EQ(generator.GenerateClassOnlyHeader(0),
              "class  CCustomer\r\n"
              "x \r\n"
              "\r\n"
              "Shop_DLLAPI ;\r\n");
}

// The main template has no line end of its own. The joined output shows its filled text with CRLF
// added, then an empty line, then the module's filled text. "Order Details" becomes the module
// name Order_Details.
TEST_P(TemplateFillTest, ServiceModuleSourceJoinsTwoTemplates) {
    TWebServiceCodeGen generator = makeGenerator();
    install.writeTemplate("GNPK_gSoapImplMain.CPP", "main {{__MODULE_NAME__}}");
    install.writeTemplate("GNPK_gSoapImplModule.CPP", "module {{__MODULE_NAME__}}\r\n");
    EXPECT_EQ(generator.GenerateServiceModuleSource(1),
              "main Order_Details\r\n\r\nmodule Order_Details\r\n");
}

// A fill of an unchanged file gives the same result twice. A rewrite of the same length must still
// be read again, and a removed file must fail even after earlier successful reads.
TEST_P(TemplateFillTest, ATemplateChangedBetweenFillsIsReadAgain) {
    TWebServiceCodeGen generator = makeGenerator();
    std::string path = install.writeTemplate("t.txt", "A {{__TABLE_NAME__}}");
    // old enough that the file's times prove any later change
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    EXPECT_EQ(generator.FillModuleTemplate(0, path, false), "A Customer\r\n");
    EXPECT_EQ(generator.FillModuleTemplate(0, path, false), "A Customer\r\n");
    writeFile(path, "B {{__TABLE_NAME__}}");  // same size, within the same clock tick
    EXPECT_EQ(generator.FillModuleTemplate(0, path, false), "B Customer\r\n");
    std::filesystem::remove(path);
    EXPECT_THROW(generator.FillModuleTemplate(0, path, false), EFOpenError);
}

}  // namespace
