// Stopping a started program: its whole process group ends, on SIGTERM or, for what ignores
// that, on SIGKILL after the grace time; a program that is not stopped runs to its end.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>

#include "RunProcess.h"
#include "TestBackends.h"
#include "ToolProcesses.h"

namespace quillet::test {
namespace {

namespace fs = std::filesystem;

std::string writeScript(const TempDir& dir, const std::string& text) {
    const fs::path path = dir / "tool";
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_all);
    return path.string();
}

TEST(ProcessStop, EndsTheWholeGroupOnceStopIsSet) {
    struct Case {
        const char* name;
        std::string script;
        uint32_t exitCode;
    } cases[] = {
        {"EndsOnTerm", longRunningTool(false), 128 + SIGTERM},
        {"IgnoresTerm", longRunningTool(true), 128 + SIGKILL},
        // the leader ends on SIGTERM, the child it left behind ignores it
        {"ChildIgnoresTerm",
         "#!/bin/sh\n(trap '' TERM; exec sleep 300) &\necho \"child $!\"\necho \"tool $$\"\nwait\n",
         128 + SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string tool = writeScript(dir, c.script);
        std::atomic<bool> stop{false};
        ToolPids reported;
        std::vector<std::string> lines;
        const uint32_t result = runProcessUntil(
            tool, true,
            [&](const std::string& line) {
                lines.push_back(line);
                reported.read(line);
                if (reported.toolReported)
                    stop = true;
            },
            stop, 300);
        EXPECT_EQ(result, c.exitCode);
        ASSERT_EQ(reported.pids.size(), 2u) << ::testing::PrintToString(lines);
        for (pid_t pid : reported.pids)
            EXPECT_TRUE(processGone(pid)) << pid;
    }
}

TEST(ProcessStop, WithoutAStopTheProgramRunsToItsEndAndItsOutputArrives) {
    TempDir dir;
    const std::string tool = writeScript(dir, "#!/bin/sh\necho one\nprintf two\nexit 4\n");
    std::atomic<bool> stop{false};
    std::vector<std::string> lines;
    EXPECT_EQ(runProcessUntil(
                  tool, false, [&](const std::string& line) { lines.push_back(line); }, stop),
              4u);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
    // without an output sink, hidden
    EXPECT_EQ(runProcessUntil(tool, true, {}, stop), 4u);
}

TEST(ProcessStop, AProgramThatCannotStartSaysWhy) {
    std::atomic<bool> stop{false};
    std::vector<std::string> lines;
    EXPECT_EQ(runProcessUntil(
                  "\"/no/such/tool\" x", true,
                  [&](const std::string& line) { lines.push_back(line); }, stop),
              static_cast<uint32_t>(ENOENT));
    EXPECT_EQ(lines, std::vector<std::string>{"cannot start /no/such/tool: No such file or "
                                              "directory"});
}

// A stop that comes before the program has started anything still ends it at once.
TEST(ProcessStop, AStopSetBeforeTheStartEndsTheProgram) {
    std::atomic<bool> stop{true};
    EXPECT_EQ(runProcessUntil("sleep 300", true, {}, stop, 300), 128u + SIGTERM);
}

}  // namespace
}  // namespace quillet::test
