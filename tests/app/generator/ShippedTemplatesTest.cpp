// Every template of the install folder's Data folder, filled for every entry (module templates)
// or for the project (the others) of the sample database: each fill succeeds and leaves no
// placeholder behind but those the generation run replaces itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "../database/DataModuleTestSupport.h"
#include "DoxyCfgGen.h"
#include "GeneratorTestSupport.h"
#include "GeneratorText.h"

using namespace quillet::test;
namespace fs = std::filesystem;

namespace {

const std::string kDataFolder = std::string(QUILLET_SOURCE_DIR) + "/install/Data/";

// The module templates with the generator operation's Delphi flag.
const std::map<std::string, bool> kModuleTemplates = {
    {"GNPK_Template.CPP", false},
    {"GNPK_Template.H", false},
    {"GNPK_TemplateExample.CPP", false},
    {"GNPK_TemplateExample.DSP", false},
    {"GNPK_TemplateExample.DSW", false},
    {"GNPK_Template.DEF", false},
    {"GNPK_Template.PAS", true},
    {"GNPK_TemplateMain.PAS", true},
    {"GNPK_TemplateMain.DFM", true},
    {"GNPK_TemplateExample.DPR", true},
    {"GNPK_gSoapMain.h", false},
    {"GNPK_gSoapModule.h", false},
    {"GNPK_gSoapImplMain.CPP", false},
    {"GNPK_gSoapImplModule.CPP", false},
    {"GNPK_WebServiceConsoleTemplate.CPP", false},
    {"GNPK_WebServiceCGITemplate.CPP", false},
};

// Data files that are not filled by the generator: the type lists, the custom function body
// (inserted as it is), the module-entry template and the Doxygen template (checked below).
const std::set<std::string> kNotFilled = {"GNPK_SQLTypes.txt", "GNPK_Types.txt",
                                          "GNPK_User_Code.CPP", "GNPK_VCProjFileEntryTemplate.txt",
                                          "GNPK_TemplateDoxyfile.CFG"};

// Placeholders the run replaces after the fill, with its module lists.
const std::vector<std::string> kRunPlaceholders = {"{{__CONSTRUCT_PROJECT_MODULES_LIST__}}",
                                                   "{{__WS_SERVICE_CPP_MODULES__}}"};

// The first placeholder-like text left in text, or "".
std::string leftOverPlaceholder(std::string text) {
    for (const std::string& name : kRunPlaceholders)
        text = quillet::generator::replaceAll(text, name, "");
    const size_t at = text.find("{{__");
    return at == std::string::npos ? "" : text.substr(at, 48);
}

std::vector<std::string> shippedTemplates() {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(kDataFolder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.rfind("GNPK_", 0) == 0 && !kNotFilled.count(name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ShippedTemplates, FillForEveryEntryOfTheSampleWithoutLeftOverPlaceholders) {
    std::unique_ptr<Backend> backend;
    QUILLET_REQUIRE_BACKEND(backend, BackendKind::SQLite);
    backend->exec(sampleScript(BackendKind::SQLite));
    ConnectedDataModule connected(*backend);
    TWebServiceCodeGen generator(backend->databaseName(), connected.dm);
    generator.ProjectName = "Shop";
    generator.Author = "Author";
    ASSERT_FALSE(generator.Modules.empty());

    const std::vector<std::string> names = shippedTemplates();
    // the library's, the examples' and the Delphi unit's templates always ship
    for (const auto& [name, delphi] : kModuleTemplates)
        if (name.find("Soap") == std::string::npos &&
            name.find("WebService") == std::string::npos) {
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
                << name << " is not shipped";
        }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto module = kModuleTemplates.find(name);
        if (module == kModuleTemplates.end()) {
            const std::string text = generator.FillProjectTemplate(kDataFolder + name);
            EXPECT_EQ(leftOverPlaceholder(text), "");
            continue;
        }
        for (size_t index = 0; index < generator.Modules.size(); ++index) {
            const TableView_record& entry = generator.Modules[index];
            if (TWebServiceCodeGen::IsSkippedName(entry.Name))
                continue;
            SCOPED_TRACE(entry.Name);
            const std::string text = generator.FillModuleTemplate(
                static_cast<int>(index), kDataFolder + name, module->second);
            EXPECT_EQ(leftOverPlaceholder(text), "");
            EXPECT_EQ(text.find("TABLE_ONLY>"), std::string::npos);
        }
    }
}

TEST(ShippedTemplates, ModuleEntryAndDoxygenTemplates) {
    const std::string entry = readFile(kDataFolder + "GNPK_VCProjFileEntryTemplate.txt");
    EXPECT_NE(entry.find("{{__MODULE_NAME__}}"), std::string::npos);
    EXPECT_NE(entry.find("RelativePath=\"src\\cpp"), std::string::npos);

    TempDir project;
    TDoxyGen doxygen(project.path().string(), kDataFolder + "GNPK_TemplateDoxyfile.CFG", "Shop",
                     "1.0", "", "/usr/bin");
    const std::string text = readFile(doxygen.ConfigFile);
    EXPECT_EQ(leftOverPlaceholder(text), "");
    EXPECT_NE(text.find("PROJECT_NAME           = \"Shop\""), std::string::npos);
    EXPECT_NE(text.find("\"" + project.path().string() + "/SRC/INCLUDE\""), std::string::npos);
    EXPECT_TRUE(fs::exists(kDataFolder + "Doxygen.png"));
}

}  // namespace
