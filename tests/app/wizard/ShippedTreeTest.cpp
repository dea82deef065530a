// quillet-cli generate over the shipped templates and archive: the project tree of the sample
// database holds exactly the archive's files, less the "dummy.txt" placeholders of the folders
// the run writes into, and the files the run writes per project and per entry.
#include <gtest/gtest.h>
#include <zip.h>

#include "../database/DataModuleTestSupport.h"
#include "RunTestSupport.h"
#include "ShippedInstall.h"

using namespace quillet::test;
namespace fs = std::filesystem;

namespace {

// Lists the archive's file entries. Names ending in "/" are folder entries and are skipped. If the
// archive cannot be opened, the test records a failure and gets an empty set, and the comparison
// below then shows every file as unexpected.
std::set<std::string> archiveFiles(const std::string& path) {
    std::set<std::string> files;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) {
        ADD_FAILURE() << "cannot open " << path;
        return files;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        std::string name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!name.empty() && name.back() != '/')
            files.insert(name);
    }
    zip_close(archive);
    return files;
}

// Collects the path, relative to folder, of every non-folder entry at any depth (e.g.
// "SRC/CPP/x.CPP"). These paths are in the same form as the archive entry names, so the two sets
// compare directly.
std::set<std::string> treeOf(const std::string& folder) {
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            files.insert(fs::relative(entry.path(), folder).string());
    return files;
}

// Files under WebService/ or gSoap/ are only checked to be present. Every other file must match
// the expected set exactly.
bool inWebService(const std::string& file) {
    return file.rfind("WebService/", 0) == 0 || file.rfind("gSoap/", 0) == 0;
}

TEST(ShippedTree, GenerateWritesTheSampleProjectTree) {
    std::unique_ptr<Backend> backend;
    QUILLET_REQUIRE_BACKEND(backend, BackendKind::SQLite);
    backend->exec(sampleScript(BackendKind::SQLite));
    ShippedInstall install;
    TempDir output;
    ProgramResult run = install.generate({"--address", backend->address()}, "main",
                                         {"--project", "Shop", "--output-folder",
                                          output.path().string(), "--service", "ShopService"});
    // The exit code is checked only when the build ships every web-service template. Otherwise the
    // run uses the small templates that ShippedInstall writes, and only the finish message below
    // is required.
    if (install.shipsWebService()) {
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    }
    ASSERT_NE(run.out.find("Finished code generation ..."), std::string::npos) << run.out;

    std::set<std::string> expected;
    for (const std::string& file :
         archiveFiles(std::string(QUILLET_BIN_DIR) + "/Data/Project_Template.zip")) {
        const std::string folder = fs::path(file).parent_path().string();
        // These are the folders the run writes into. Their dummy.txt placeholders are left out of
        // the expected set: "SRC/CPP/dummy.txt" is dropped, while a dummy.txt in any other folder
        // stays expected.
        const bool written = folder == "SRC/CPP" || folder == "SRC/INCLUDE" ||
                             folder == "SRC/INCLUDE/CPP_Classes_Only" || folder == "EXAMPLES/CPP" ||
                             folder == "SRC/DELPHI" || folder == "EXAMPLES/DELPHI" ||
                             folder == "WebService/Server";
        if (!(written && fs::path(file).filename() == "dummy.txt"))
            expected.insert(file);
    }
    // Files the run writes once per project, named after --project "Shop".
    for (const char* file :
         {"Shop.DEF", "Shop.DSP", "Shop.vcproj", "Shop.DSW", "Shop.sln", "Shop_VS2005.sln",
          "Shop_VS60.DSW", "Shop_WebService.h", "ShopDoxyFile.CFG", "SRC/DELPHI/KT4Lib30.PAS",
          "Help/HTML/Doxygen.png"})
        expected.insert(file);
    // Each sample entry, views included, adds the files that entryFiles lists for it.
    for (const char* module :
         {"customers", "orders", "products", "Order_Details_alias", "product_list"})
        for (const std::string& file : entryFiles(module))
            expected.insert(file);

    const std::string project = output.path().string() + "/Shop";
    // Outside the web-service folders the tree must equal the expectation exactly, with nothing
    // extra and nothing missing. Inside them, each expected file only has to exist.
    std::set<std::string> tree = treeOf(project), outside, expectedOutside;
    for (const std::string& file : tree)
        if (!inWebService(file))
            outside.insert(file);
    for (const std::string& file : expected)
        if (!inWebService(file))
            expectedOutside.insert(file);
    EXPECT_EQ(outside, expectedOutside);
    for (const std::string& file : expected) {
        if (inWebService(file)) {
            EXPECT_TRUE(tree.count(file)) << file;
        }
    }
    // Server files named after --service "ShopService", written into WebService/Server.
    for (const char* file :
         {"ShopService_user_functions.CPP", "ShopServiceConsole.CPP", "ShopServiceCGI.CPP",
          "ShopServiceConsole.DSP", "ShopServiceConsole.vcproj", "ShopServiceConsole.DSW",
          "ShopServiceConsole.sln", "ShopServiceCGI.DSP", "ShopServiceCGI.vcproj",
          "ShopServiceCGI.DSW", "ShopServiceCGI.sln", "ShopService.wsdl"})
        EXPECT_TRUE(tree.count(std::string("WebService/Server/") + file)) << file;

    // the archive's library unit filled in place, the class-only header without the exports
    const std::string unit = readFile(project + "/SRC/DELPHI/KT4Lib30.PAS");
    // The library name is filled in, and no "{{__" placeholder is left anywhere in the unit.
    EXPECT_NE(unit.find("KT4_LIBRARY = 'Shop'"), std::string::npos);
    EXPECT_EQ(unit.find("{{__"), std::string::npos);
    const std::string classOnly = readFile(project + "/SRC/INCLUDE/CPP_Classes_Only/customers.H");
    // The class-only header drops the export macro and the extern "C" block but keeps the class
    // itself.
    EXPECT_EQ(classOnly.find("SHOP_DLLAPI"), std::string::npos);
    EXPECT_EQ(classOnly.find("extern \"C\""), std::string::npos);
    EXPECT_NE(classOnly.find("class  Ccustomers"), std::string::npos);
    // a plain view has no writing members; an alias view keeps them
    EXPECT_EQ(readFile(project + "/SRC/INCLUDE/product_list.H").find("Insert("), std::string::npos);
    EXPECT_NE(readFile(project + "/SRC/INCLUDE/Order_Details_alias.H").find("Insert("),
              std::string::npos);
}

}  // namespace
