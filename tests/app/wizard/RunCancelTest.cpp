// Cancelling a run: the request is seen at the run's fixed test points and ends a running tool
// with everything it started; the project-level files are still written, no tool starts after
// it, and the log ends saying that the run was cancelled and which files are left.
#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "ToolProcesses.h"

using namespace quillet::test;

namespace {

// Describes one cancel point. "present" lists files written before the request was seen, and
// "absent" lists files of steps that must not run.
struct CancelCase {
    const char* name;
    const char* cancelAtLine;  // the request comes while this line's step works
    std::vector<std::string> present;
    std::vector<std::string> absent;
    std::vector<std::string> linesAfter;    // lines that still come
    std::vector<std::string> linesMissing;  // lines that no longer come
};

// Makes gtest print a case by its name only, rather than by the raw bytes of the struct.
void PrintTo(const CancelCase& c, std::ostream* out) {
    *out << c.name;
}

// These files are checked in every case, even when the cancel comes at the first generated entry.
const std::vector<std::string> kProjectLevelFiles = {
    "Shop.DEF",
    "Shop.DSP",
    "Shop_WebService.h",
    "ShopDoxyFile.CFG",
    "SRC/DELPHI/KT4Lib30.PAS",
    "WebService/Server/ShopService_user_functions.CPP",
    "WebService/Server/ShopServiceConsole.DSP",
    "WebService/Server/ShopServiceCGI.sln"};

// For FirstCppEntry, the request arrives while Customer's C++ code is generated: Customer.CPP and
// its example exist, Orders.CPP does not, and the Orders line is never logged. linesAfter holds
// lines that are still logged after the request, such as the C++.NET client line in
// DelphiClientBatch.
const CancelCase kCases[] = {
    {"FirstCppEntry",
     "Generating : (C++) Customer",
     {"SRC/CPP/Customer.CPP", "EXAMPLES/CPP/CustomerExample.DSW"},
     {"SRC/CPP/Orders.CPP", "made.txt", "ShopDoxyFile.CFG.done", "SRC/DELPHI/Customer.PAS",
      "WebService/Server/ShopService.wsdl", "WebService/Server/ws_Customer.CPP",
      "WebService/Server/ShopServiceConsole.CPP"},
     {},
     {"Generating : (C++) Orders", "Compiling project files ...", "Compiling HTML help files ...",
      "Generating : (Delphi) Customer", "Creating web service (C++) server code ...",
      "Generating : (Web Service) Customer", "Compiling web service console ..."}},
    {"DllCompile",
     "Compiling project files ...",
     {"SRC/CPP/Orders.CPP"},
     {"made.txt", "ShopDoxyFile.CFG.done", "SRC/DELPHI/Customer.PAS"},
     {},
     {"Compiling HTML help files ...", "Generating : (Delphi) Customer"}},
    {"Documentation",
     "Compiling HTML help files ...",
     {"made.txt"},
     {"ShopDoxyFile.CFG.done", "SRC/DELPHI/Customer.PAS"},
     {},
     {"Generating : (Delphi) Customer", "Creating web service (C++) server code ..."}},
    {"FirstDelphiEntry",
     "Generating : (Delphi) Customer",
     {"SRC/DELPHI/Customer.PAS", "EXAMPLES/DELPHI/CustomerExample.DPR"},
     {"SRC/DELPHI/Orders.PAS", "WebService/Server/ShopService.wsdl"},
     {},
     {"Generating : (Delphi) Orders", "Creating web service (C++) server code ..."}},
    {"ServerBatch",
     "Creating web service (C++) server code ...",
     {"WebService/Server/ShopServiceConsole.DSP"},
     {"WebService/Server/ShopService.wsdl", "GenSoapServer.bat",
      "WebService/Server/ws_Customer.CPP"},
     {},
     {"Creating web service client C# code...", "Generating : (Web Service) Customer"}},
    {"DelphiClientBatch",
     "Creating web service client Delphi ...",
     // the batch stays written, its client files unfilled
     {"GenSoapDelphiClient.bat", "WebService/Server/ShopService.wsdl"},
     {"GenSoapCPP_NET_Client.bat", "WebService/Server/ws_Customer.CPP"},
     {"Creating web service client C++.NET ..."},
     {"Creating web service client C++ Builder ...", "Generating : (Web Service) Customer"}},
    {"FirstServiceEntry",
     "Generating : (Web Service) Customer",
     {"WebService/Server/ws_Customer.CPP", "WebService/Server/ShopServiceCGI.CPP"},
     {"WebService/Server/ws_Orders.CPP", "WebService/Server/made.txt"},
     {"Creating web service client C++ Builder ..."},
     {"Generating : (Web Service) Orders", "Compiling web service console ..."}},
    {"ConsoleCompile",
     "Compiling web service console ...",
     {"WebService/Server/ws_Orders.CPP"},
     {"WebService/Server/made.txt"},
     {"Generating : (Web Service) Orders"},
     {"Compiling web service CGI ..."}},
};

class RunCancelTest : public ::testing::TestWithParam<CancelCase> {};

// The last two lines of a cancelled run: where it stopped, and what is left where.
void ExpectCancelLines(const RunHarness& h, const std::string& step, bool toolEnded) {
    const std::vector<LogLine>& lines = h.observer.lines;
    ASSERT_GE(lines.size(), 2u);
    // The second-to-last line is red and names the step. It ends "; the running tool was ended."
    // only when a tool was ended, and with "." otherwise.
    EXPECT_EQ(lines[lines.size() - 2],
              (LogLine{"Code generation cancelled during \"" + step + "\"" +
                           (toolEnded ? "; the running tool was ended." : "."),
                       LogColour::Red}));
    // The file count is taken when this check runs, after the run, so it matches what the run
    // reported only if nothing is written after the last line.
    const std::string left = "The files written so far are left in " + h.project() + " (" +
                             std::to_string(filesBelow(h.project()).size()) + " files); ";
    // rfind with position 0 returns 0 only when the last line starts with this text; the rest of
    // the line is not checked.
    EXPECT_EQ(lines.back().text.rfind(left, 0), 0u) << lines.back().text;
    EXPECT_EQ(lines.back().colour, LogColour::Black);
    EXPECT_FALSE(h.observer.has("Finished code generation ..."));
}

TEST_P(RunCancelTest, StopsAtTheNextTestPointAndSaysWhatIsLeft) {
    const CancelCase& c = GetParam();
    RunHarness h;
    // All three options are on, so every test point in kCases is reached in a run that is not
    // cancelled.
    h.run->Options.CompileDLL = true;
    h.run->Options.CompileHelp = true;
    h.run->Options.CompileWebService = true;
    // The callback runs when the line is logged, so the request is set while that line's step is
    // still working.
    h.observer.onLine = [&](const std::string& text) {
        if (text == c.cancelAtLine)
            h.run->CancelRequested = true;
    };
    RunResult result = h.go();
    EXPECT_EQ(result.end, RunEnd::Cancelled);
    EXPECT_TRUE(result.cancelled);
    ExpectCancelLines(h, c.cancelAtLine, false);
    EXPECT_TRUE(h.observer.has(c.cancelAtLine));
    // no tool starts once the cancel is seen
    for (const RecordingTools::Start& start : h.tools.starts)
        EXPECT_EQ(start.result, 0u) << start.commandLine;
    for (const std::string& file : kProjectLevelFiles)
        EXPECT_TRUE(h.exists(file)) << file;
    for (const std::string& file : c.present)
        EXPECT_TRUE(h.exists(file)) << file;
    for (const std::string& file : c.absent)
        EXPECT_FALSE(h.exists(file)) << file;
    for (const std::string& line : c.linesAfter)
        EXPECT_TRUE(h.observer.has(line)) << line;
    for (const std::string& line : c.linesMissing)
        EXPECT_FALSE(h.observer.has(line)) << line;
}

TEST(RunCancel, ACancelAfterTheServerBatchSkipsTheWsdlCleanUp) {
    RunHarness h;
    // The request is set as soon as the first tool finishes. In this run that is the server batch,
    // which is the only command started.
    h.observer.onToolRunning = [&](bool running) {
        if (!running)
            h.run->CancelRequested = true;
    };
    ASSERT_EQ(h.go().end, RunEnd::Cancelled);
    // "ShopServiceHeader" is still in the WSDL, so the clean-up step after the batch was skipped.
    EXPECT_NE(h.file("WebService/Server/ShopService.wsdl").find("ShopServiceHeader"),
              std::string::npos);
    EXPECT_EQ(h.tools.commandLines(), std::vector<std::string>{h.project() + "GenSoapServer.bat"});
    // the cancel request of a run does not carry over: the next run clears it
    ASSERT_TRUE(h.run->CancelRequested);
    h.observer.onToolRunning = nullptr;
    EXPECT_FALSE(h.go().cancelled);
    EXPECT_EQ(h.file("WebService/Server/ShopService.wsdl").find("ShopServiceHeader"),
              std::string::npos);
}

// A cancel while a compile runs ends the compile and everything it started (on SIGTERM, or on
// SIGKILL for what ignores that) instead of waiting for it; the log says so.
TEST(RunCancel, EndsTheRunningToolWithWhatItStarted) {
    // Both variants run: one tool ends on SIGTERM, and the other ignores it and needs SIGKILL.
    for (bool ignoreTerm : {false, true}) {
        SCOPED_TRACE(ignoreTerm ? "ignores SIGTERM" : "ends on SIGTERM");
        RunHarness h;
        h.install.writeTool("quillet-make", longRunningTool(ignoreTerm));
        h.run->Options.CompileDLL = true;
        ToolPids reported;
        // The tool prints its own pid and the pid of a process it started. Once ToolPids has read
        // both, the cancel is requested while the compile is still running.
        h.observer.onToolLine = [&](const std::string& line) {
            reported.read(line);
            if (reported.toolReported)
                h.run->CancelRequested = true;
        };
        RunResult result = h.go();
        EXPECT_EQ(result.end, RunEnd::Cancelled);
        // Only the red cancel line is counted; the ended tool adds no error line.
        EXPECT_EQ(result.redLines, 1) << "no error line for the ended tool";
        ASSERT_EQ(reported.pids.size(), 2u);
        for (pid_t pid : reported.pids)
            EXPECT_TRUE(processGone(pid)) << pid;
        ASSERT_EQ(h.tools.starts.size(), 1u);
        // The tool's result is 128 plus the signal number. With the usual Linux numbers that is
        // 143 for SIGTERM (15) and 137 for SIGKILL (9).
        EXPECT_EQ(h.tools.starts[0].result, 128u + (ignoreTerm ? SIGKILL : SIGTERM));
        // The running-tool count is back to 0, so the observer saw the tool stop.
        EXPECT_EQ(h.observer.toolsRunning, 0);
        ExpectCancelLines(h, "Compiling project files ...", true);
        EXPECT_FALSE(h.observer.has("Generating : (Delphi) Customer"));
    }
}

// Each instance is named after its case, for example
// TestPoints/RunCancelTest.StopsAtTheNextTestPointAndSaysWhatIsLeft/DllCompile.
INSTANTIATE_TEST_SUITE_P(TestPoints, RunCancelTest, ::testing::ValuesIn(kCases),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
