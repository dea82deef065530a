// quillet-cli complex-types and functions, as a user runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ComplexClassText.h"
#include "CustomFunctions.h"
#include "DefinitionsFile.h"
#include "ProgramFolder.h"
#include "ProgramRunner.h"
#include "TestBackends.h"

using namespace quillet::complex;
using quillet::test::runProgram;
namespace fs = std::filesystem;

namespace {

const std::string kCli = std::string(QUILLET_BIN_DIR) + "/quillet-cli";

// Two types, Customer with a member of type Address and Address itself; built anew for the file
// and for each expected text, so both come from the same model.
ComplexTypeModel sampleTypes() {
    ComplexTypeModel model;
    model.AddNewType();
    model.Types[0].setName("Customer");
    model.Types[0].Members[0].setCell(CellType, "Address");
    model.AddNewType();
    model.Types[1].setName("Address");
    return model;
}

}  // namespace

TEST(ComplexCommands, PrintTheComplexTypesOfADefinitionsFile) {
    quillet::test::TempDir dir;
    const std::string file = (dir / "Complex.XTDEF").string();
    WriteDefinitionsFile(file, sampleTypes());
    // Each case appends its words to the common complex-types arguments; without --namespace the
    // expected prefix is ns1_.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"names"}, "Customer\nAddress\n"},
        {{"defs"}, ClassDefs(sampleTypes(), "ns1_")},
        {{"impl"}, ClassImpl(sampleTypes(), "ns1_")},
        {{"--namespace", "shop", "snippet"}, CodeSnippet(sampleTypes(), "shop_")},
    };
    for (const auto& [words, expected] : cases) {
        std::vector<std::string> arguments = {"complex-types", "--definitions", file};
        arguments.insert(arguments.end(), words.begin(), words.end());
        auto result = runProgram(kCli, arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, expected) << words.back();
    }
    // Overwrites the file with content that is not a definitions file; the program must exit with
    // 1 and say damaged.
    std::ofstream(file, std::ios::trunc) << "{00}";
    auto damaged = runProgram(kCli, {"complex-types", "--definitions", file, "names"});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.err.find("damaged"), std::string::npos) << damaged.err;
    // An unknown subcommand exits with 2.
    EXPECT_EQ(runProgram(kCli, {"complex-types", "everything"}).exitCode, 2);
    EXPECT_EQ(runProgram(kCli, {"functions", "declarations"}).exitCode, 2);
}

TEST(ComplexCommands, PrintTheCustomFunctionsOfAProject) {
    quillet::test::TempDir dir;
    // the user's copy of the program's files is read first
    const std::string environment = "XDG_CONFIG_HOME=" + dir.path().string();
    const fs::path custom = dir / "Quillet/Data/Custom";
    fs::create_directories(custom);
    std::ofstream(custom / "Shop.inf")
        << "[FUNCTIONS]\r\nCOUNT=2\r\nNAME1=GetPrice\r\nNAME2=Ping\r\n"
           "[GetPrice]\r\nRET_TYPE=Float\r\nARRAY=0\r\n";
    // Parameters for GetPrice only; Ping has no section or file and is still declared, with an int
    // result.
    std::ofstream(custom / "GetPrice.XTDEF") << "3,2\r\n1,1,Code\r\n2,1,String\r\n";
    auto result =
        runProgram(kCli, {"functions", "--project", "Shop", "declarations"}, {environment});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "int ns1__GetPrice(char *Code,  float &result);\r\nint ns1__Ping(int &result);\r\n");
    // A project with no .inf prints nothing and still succeeds.
    auto none =
        runProgram(kCli, {"functions", "--project", "Other", "implementations"}, {environment});
    EXPECT_EQ(none.exitCode, 0) << none.err;
    EXPECT_EQ(none.out, "");
    // A project name containing .. is refused with exit code 1.
    EXPECT_EQ(runProgram(kCli, {"functions", "--project", "../x", "declarations"}, {environment})
                  .exitCode,
              1);
}
