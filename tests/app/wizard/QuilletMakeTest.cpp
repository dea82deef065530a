// Tools/quillet-make, the builder behind the "Visual C++ compiler" command line: it builds the
// CMake project of the workspace's folder, keeps the output in <name>.log there and exits with
// the build's result.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../generator/GeneratorTestSupport.h"
#include "ProgramRunner.h"

using namespace quillet::test;
namespace fs = std::filesystem;

namespace {

// The builder under test is the installed script under QUILLET_BIN_DIR, run as a separate process.
const std::string kBuilder = std::string(QUILLET_BIN_DIR) + "/Tools/quillet-make";

// "project(Probe NONE)" enables no languages, so configuring needs no compiler. The body is
// appended after this header.
void writeProject(const fs::path& folder, const std::string& body) {
    fs::create_directories(folder);
    std::ofstream(folder / "CMakeLists.txt")
        << "cmake_minimum_required(VERSION 3.16)\nproject(Probe NONE)\n"
        << body;
}

TEST(QuilletMake, BuildsTheFoldersProjectAndKeepsItsOutput) {
    TempDir dir;
    writeProject(dir.path(),
                 "add_custom_target(made ALL COMMAND ${CMAKE_COMMAND} -E touch made.txt)\n");
    // The workspace file Shop.DSW is never created. Only its folder and its stem "Shop" are used,
    // and the stem names Shop.log.
    ProgramResult result = runProgram(kBuilder, {(dir / "Shop.DSW").string(), "/MAKE"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    // made.txt lands in the build subfolder, because a custom target's command runs in the build
    // tree.
    EXPECT_TRUE(fs::exists(dir / "build" / "made.txt"));
    const std::string log = readFile(dir / "Shop.log");
    EXPECT_NE(log.find("building " + (dir / "Shop.DSW").string()), std::string::npos) << log;
    EXPECT_NE(log.find("quillet-make: Shop built"), std::string::npos) << log;
    // The caller's standard output must equal the log byte for byte.
    EXPECT_EQ(result.out, log) << "the output reaches the caller as well";
    // a project that does not read the workspace's name gets no warning about it
    EXPECT_EQ(log.find("QUILLET_WORKSPACE"), std::string::npos) << log;
    EXPECT_EQ(log.find("CMake Warning"), std::string::npos) << log;
    // a second build reuses the configured folder
    EXPECT_EQ(runProgram(kBuilder, {(dir / "Shop.DSW").string(), "/MAKE"}).exitCode, 0);
}

TEST(QuilletMake, HandsQuilletMakeOptionsToTheConfiguration) {
    TempDir dir;
    writeProject(dir.path(), "message(STATUS \"probe: ${PROBE_A} ${PROBE_B}\")\n");
    // The variable holds two -D options separated by a space. Both values appear in the message,
    // so the builder hands each option over on its own.
    ProgramResult result = runProgram(kBuilder, {(dir / "Shop.DSW").string(), "/MAKE"},
                                      {"QUILLET_MAKE_OPTIONS=-DPROBE_A=one -DPROBE_B=two"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("probe: one two"), std::string::npos) << result.out;
}

TEST(QuilletMake, Failures) {
    struct Case {
        const char* name;
        std::string project;  // "" for a folder without CMakeLists.txt
        std::vector<std::string> tail;
        int exitCode;
        const char* logPart;  // "" when no log is written
        // Exit code 1 means CMake itself failed. Exit code 2 means the builder refused before
        // building, and in those cases no log is expected.
        const char* errPart;
    } cases[] = {
        {"ConfigureFails",
         "message(FATAL_ERROR \"broken on purpose\")\n",
         {"/MAKE"},
         1,
         "broken on purpose",
         ""},
        {"BuildFails",
         "add_custom_target(fails ALL COMMAND ${CMAKE_COMMAND} -E false)\n",
         {"/MAKE"},
         1,
         "building Shop failed",
         ""},
        {"NoProject", "", {"/MAKE"}, 2, "", "holds no CMakeLists.txt"},
        {"UnknownTail", "\n", {"/CLEAN"}, 2, "", "usage: quillet-make"},
        {"TooManyArguments", "\n", {"/MAKE", "x"}, 2, "", "usage: quillet-make"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // NoProject leaves the folder without CMakeLists.txt. The usage cases write a body of "\n"
        // so that a project exists and only the arguments are wrong.
        if (!c.project.empty())
            writeProject(dir.path(), c.project);
        std::vector<std::string> arguments = {(dir / "Shop.DSW").string()};
        arguments.insert(arguments.end(), c.tail.begin(), c.tail.end());
        ProgramResult result = runProgram(kBuilder, arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
        // An empty errPart always matches, since find of an empty string returns 0, so this check
        // only constrains the cases that name a message.
        EXPECT_NE(result.err.find(c.errPart), std::string::npos) << result.err;
        if (*c.logPart)
            EXPECT_NE(readFile(dir / "Shop.log").find(c.logPart), std::string::npos);
        else
            EXPECT_FALSE(fs::exists(dir / "Shop.log"));
    }
}

}  // namespace
