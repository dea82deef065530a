// What failures do to a run: a failed or missing tool adds its red line with the reason and the
// run goes on; an exception ends the run with its message as a red line; a failed rewrite loses
// no file.
#include <gtest/gtest.h>

#include "RunTestSupport.h"

using namespace quillet::test;
namespace fs = std::filesystem;

namespace {

struct ToolFailure {
    const char* name;
    std::function<void(RunHarness&)> arrange;
    std::vector<std::string> redLines;  // in order; <P> stands for the project folder
};

// Each case breaks one tool while every compile option is on, so every tool step runs. The
// expected red lines are listed in order.
std::vector<ToolFailure> toolFailures() {
    return {
        {"MissingBuilder",
         [](RunHarness& h) { h.run->Settings.VisualCppPath = "/no/such/quillet-make"; },
         {"Error compiling project files ... (cannot start /no/such/quillet-make: No such file "
          "or directory)",
          "Error compiling web service ... (cannot start /no/such/quillet-make: No such file or "
          "directory)",
          "Error compiling web service ... (cannot start /no/such/quillet-make: No such file or "
          "directory)"}},
        {"FailingDoxygen",
         [](RunHarness& h) { h.install.writeTool("doxygen", "#!/bin/sh\nexit 1\n"); },
         {"Error Compiling HTML help files ... (exit code 1)"}},
        {"FailingServerBatch",
         [](RunHarness& h) {
             // The server batch exits with 3. Besides its own line, the later processing of the
             // server WSDL also reports an error.
             h.install.writeData("GNPK_GenSOAPServer_Template.bat",
                                 RunInstallFolder::exitingBatch(3));
         },
         {"Error creating web service (C++) server code ... (exit code 3)",
          "Error processing <P>WebService/Server/ShopService.wsdl"}},
        {"FailingClientBatches",
         [](RunHarness& h) {
             // The VB.NET batch prints nothing, so its red line falls back to the exit code.
             h.install.writeData("GNPK_WSDL2MS_VB_Template.bat", RunInstallFolder::exitingBatch(1));
             // The Delphi batch writes a line to stderr before exiting, so that line becomes the
             // reason.
             h.install.writeData("GNPK_WSDL2Borland_PAS_Template.bat",
                                 "#!/bin/sh\necho 'no WSDL importer' >&2\nexit 1\n");
         },
         // the line gives the reason: the batch's last line of output, else its exit code
         {"Error creating web service client VB.NET ... (exit code 1)",
          "Error creating web service client Delphi ... (no WSDL importer)"}},
    };
}

// The run must still finish and count the failed tools' red lines itself. Later files must exist
// and the final line must be the finish line.
TEST(RunToolFailures, AddTheirRedLineAndTheRunGoesOn) {
    for (ToolFailure& failure : toolFailures()) {
        SCOPED_TRACE(failure.name);
        RunHarness h;
        h.run->Options.CompileDLL = true;
        h.run->Options.CompileHelp = true;
        h.run->Options.CompileWebService = true;
        failure.arrange(h);
        RunResult result = h.go();
        EXPECT_EQ(result.end, RunEnd::Finished);
        EXPECT_EQ(result.redLines, static_cast<int>(failure.redLines.size()));
        std::vector<std::string> red;
        for (const LogLine& line : h.observer.lines)
            if (line.colour == LogColour::Red)
                red.push_back(quillet::generator::replaceAll(line.text, h.project(), "<P>"));
        EXPECT_EQ(red, failure.redLines);
        // the steps after the failure still ran
        EXPECT_TRUE(h.exists("WebService/Server/ShopServiceCGI.sln"));
        EXPECT_EQ(h.observer.lines.back().text, "Finished code generation ...");
    }
}

// A tool that cannot be started returns the system's error code (2: no such file).
TEST(RunToolFailures, AToolThatCannotStartReturnsTheErrorCode) {
    RunHarness h;
    h.run->Options.CompileDLL = true;
    h.run->Settings.VisualCppPath = "/no/such/quillet-make";
    // Only CompileDLL is set, so the first recorded start is the DLL build attempt.
    ASSERT_EQ(h.go().end, RunEnd::Finished);
    ASSERT_FALSE(h.tools.starts.empty());
    EXPECT_EQ(h.tools.starts[0].result, 2u);
}

struct RunException {
    const char* name;
    std::function<void(RunHarness&)> arrange;
    const char* messagePart;
    // Gives the expected count of GenerationStarted calls: 1 for a failure after generation began,
    // 0 for one before.
    bool reachesTheFiles;  // the generation steps began before the failure
};

// In each case an exception ends the run. Only the port check fails before generation begins.
std::vector<RunException> runExceptions() {
    return {
        {"DamagedArchive",
         [](RunHarness& h) { h.install.writeData("Project_Template.zip", "PK\x03\x04 garbage"); },
         "is damaged", true},
        {"MissingArchive",
         [](RunHarness& h) { fs::remove(h.install.dataPath("Project_Template.zip")); },
         "Project_Template.zip", true},
        {"EscapingArchiveEntry",
         [](RunHarness& h) {
             // A copy of the fixture archive is made with one entry added whose path climbs out of
             // the project folder.
             std::vector<ZipEntry> entries = RunInstallFolder::archiveEntries();
             entries.push_back({"../escaped.txt", "outside"});
             h.install.writeArchive(entries);
         },
         "leads outside the project folder", true},
        {"OutputFolderIsAFile",
         [](RunHarness& h) { writeFile(h.install.outputFolder(), "a file, not a folder"); },
         "Not a directory", true},
        {"UnwritableSourceFolder",
         [](RunHarness& h) {
             // A file is placed where the archive later needs a folder, so writing below that
             // folder fails.
             std::vector<ZipEntry> entries = RunInstallFolder::archiveEntries();
             entries.push_back({"SRC/INCLUDE/CPP_Classes_Only", "a file where a folder goes"});
             h.install.writeArchive(entries);
         },
         "CPP_Classes_Only", true},
        {"MissingTemplate",
         [](RunHarness& h) { fs::remove(h.install.dataPath("GNPK_Template.SLN")); },
         "GNPK_Template.SLN", true},
        {"PortThatIsNoNumber", [](RunHarness& h) { h.run->Settings.ServicePort = "80a"; },
         "The service port \"80a\" is not a whole number.", false},
    };
}

// Every case must end Failed with one red line as the last log line, after "Saving user options
// ..." as the second line. It must leave no active run, no finish line and no started tool.
TEST(RunExceptions, EndTheRunWithTheirMessageAsARedLine) {
    for (RunException& failure : runExceptions()) {
        SCOPED_TRACE(failure.name);
        RunHarness h;
        failure.arrange(h);
        RunResult result = h.go();
        EXPECT_EQ(result.end, RunEnd::Failed);
        EXPECT_EQ(result.redLines, 1);
        EXPECT_FALSE(h.run->RunActive());
        // The check guards the reads of lines[1] and back() below.
        ASSERT_GE(h.observer.lines.size(), 3u);
        EXPECT_EQ(h.observer.lines[1].text, "Saving user options ...");
        EXPECT_EQ(h.observer.lines.back().colour, LogColour::Red);
        EXPECT_NE(h.observer.lines.back().text.find(failure.messagePart), std::string::npos)
            << h.observer.lines.back().text;
        EXPECT_FALSE(h.observer.has("Finished code generation ..."));
        EXPECT_EQ(h.observer.starts, failure.reachesTheFiles ? 1 : 0);
        EXPECT_TRUE(h.tools.starts.empty());
        // This is checked in every case, not only for the escaping entry, so no case writes
        // outside the project.
        EXPECT_FALSE(fs::exists(h.install.outputFolder() + "/escaped.txt"));
    }
}

// Files rewritten in place go through a temporary file: a write that fails leaves them whole.
TEST(RunRewrites, AFailedRewriteOfTheDelphiLibraryUnitKeepsIt) {
    RunHarness h;
    std::vector<ZipEntry> entries = RunInstallFolder::archiveEntries();
    // The unit holds the project placeholder, so the run rewrites it in place. Its 8000 dashes
    // make it larger than the limit set below.
    const std::string unit = "unit KT4Lib30; { {{__PROJECT_NAME__}} }\r\n" + std::string(8000, '-');
    for (ZipEntry& entry : entries)
        if (entry.name == "SRC/DELPHI/KT4Lib30.PAS")
            entry.bytes = unit;
    h.install.writeArchive(entries);
    std::unique_ptr<FileSizeLimit> limit;
    // The 4000-byte limit starts only once the C++ generation of Orders begins, so earlier files
    // are written normally and the unit's rewrite fails.
    h.observer.onLine = [&](const std::string& text) {
        if (text == "Generating : (C++) Orders")
            limit = std::make_unique<FileSizeLimit>(4000);
    };
    RunResult result = h.go();
    // The limit applies to the whole test process, so it is lifted before the checks read or write
    // anything.
    limit.reset();
    EXPECT_EQ(result.end, RunEnd::Failed);
    EXPECT_NE(h.observer.lines.back().text.find("KT4Lib30.PAS"), std::string::npos)
        << h.observer.lines.back().text;
    // The unit keeps exactly its original bytes.
    EXPECT_EQ(h.file("SRC/DELPHI/KT4Lib30.PAS"), unit);
    // No temporary file is left beside the unit.
    EXPECT_EQ(filesBelow(h.project() + "SRC/DELPHI"), std::set<std::string>{"KT4Lib30.PAS"});
}

TEST(RunRewrites, AFailedWsdlCleanUpKeepsTheWsdl) {
    RunHarness h;
    // Only the first client is enabled, which keeps the client steps that run under the limit to
    // one.
    h.run->Options.ServiceClients = {true, false, false, false, false, false};
    std::unique_ptr<FileSizeLimit> limit;
    h.observer.onLine = [&](const std::string& text) {
        // When the C# client step starts, files are limited to 60 bytes, so the WSDL clean-up
        // fails. The limit is lifted at the "Error processing" line so the steps after it can
        // write.
        if (text == "Creating web service client C# code...")
            limit = std::make_unique<FileSizeLimit>(60);
        if (text.rfind("Error processing ", 0) == 0)
            limit.reset();
    };
    RunResult result = h.go();
    limit.reset();
    // The failed clean-up is reported, yet the run must still finish.
    EXPECT_EQ(result.end, RunEnd::Finished) << h.observer.lines.back().text;
    const std::string wsdl = h.project() + "WebService/Server/ShopService.wsdl";
    EXPECT_TRUE(h.observer.has("Error processing " + wsdl));
    // The header message is still present, so the WSDL was not truncated.
    EXPECT_NE(readFile(wsdl).find("<message name=\"ShopServiceHeader\">"), std::string::npos);
    // No file with ".~" in its name is left in the server folder.
    for (const std::string& file : filesBelow(h.project() + "WebService/Server"))
        EXPECT_EQ(file.find(".~"), std::string::npos) << file;
}

}  // namespace
