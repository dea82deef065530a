// The generation run over a two-table fixture: the tree it writes, the log, the tools it
// starts, the overwrite question, a second run into the same folder.
#include <gtest/gtest.h>

#include "DateTimeText.h"
#include "RunTestSupport.h"

using namespace quillet::test;
namespace fs = std::filesystem;

namespace {

// Generated text files use CR LF line ends, so the expectations spell them out.
const char* const kCRLF = "\r\n";

// What the archive leaves that no step writes over.
std::set<std::string> untouchedArchiveFiles() {
    return {"CMakeLists.txt", "Help/HTML/dummy.txt", "WebService/Clients/Java/dummy.txt",
            "gSoap/soapcpp2"};
}

// Every path below the project, relative to it, that a run with default options writes; withTools
// adds what the fixture's builder and Doxygen write when the compiles run.
std::set<std::string> expectedTree(bool withTools) {
    std::set<std::string> files = untouchedArchiveFiles();
    for (const char* file : {"README.md",
                             "Shop.DEF",
                             "Shop.DSP",
                             "Shop.vcproj",
                             "Shop.DSW",
                             "Shop.sln",
                             "Shop_VS2005.sln",
                             "Shop_VS60.DSW",
                             "Shop_WebService.h",
                             "ShopDoxyFile.CFG",
                             "SRC/DELPHI/KT4Lib30.PAS",
                             "Help/HTML/Doxygen.png",
                             "WebService/Server/ShopService_user_functions.CPP",
                             "WebService/Server/ShopServiceConsole.CPP",
                             "WebService/Server/ShopServiceCGI.CPP",
                             "WebService/Server/ShopServiceConsole.DSP",
                             "WebService/Server/ShopServiceConsole.vcproj",
                             "WebService/Server/ShopServiceConsole.DSW",
                             "WebService/Server/ShopServiceConsole.sln",
                             "WebService/Server/ShopServiceCGI.DSP",
                             "WebService/Server/ShopServiceCGI.vcproj",
                             "WebService/Server/ShopServiceCGI.DSW",
                             "WebService/Server/ShopServiceCGI.sln",
                             "WebService/Server/ShopServiceConsole.service",
                             "WebService/Server/ShopService.wsdl",
                             "WebService/Server/ws_read_operations.h",
                             "WebService/Clients/C#/ConsoleApplication1/program.cs",
                             "WebService/Clients/C#/ConsoleApplication1/ConsoleApplication1.csproj",
                             "WebService/Clients/VB/ConsoleApplication1/Module1.vb",
                             "WebService/Clients/VB/ConsoleApplication1/ConsoleApplication1.sln",
                             "WebService/Clients/VB/ConsoleApplication1/ConsoleApplication1.vbproj",
                             "WebService/Clients/Delphi/Unit1.pas",
                             "WebService/Clients/Delphi/Project1.dpr"})
        files.insert(file);
    // The fixture's two entries that get generated; the third, "Order Details", is skipped for the
    // blank in its name.
    for (const char* module : {"Customer", "Orders"})
        for (const std::string& file : entryFiles(module))
            files.insert(file);
    if (withTools)  // what the fixture's builder and Doxygen leave
        for (const char* file : {"made.txt", "ShopDoxyFile.CFG.done", "WebService/Server/made.txt"})
            files.insert(file);
    return files;
}

// Each test gets a fresh RunHarness, with its own project folder, observer and recording tools.
class GenerationRunTest : public ::testing::Test {
protected:
    // Turns on the three compile steps, so the run starts the builder, Doxygen and the two web
    // service builds besides the batches.
    void compileEverything() {
        h.run->Options.CompileDLL = true;
        h.run->Options.CompileHelp = true;
        h.run->Options.CompileWebService = true;
    }
    RunHarness h;
};

TEST_F(GenerationRunTest, WritesTheProjectTreeTheLogAndStartsTheTools) {
    compileEverything();
    RunResult result = h.go();
    EXPECT_EQ(result.end, RunEnd::Finished);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.redLines, 0);
    EXPECT_FALSE(h.run->RunActive());
    EXPECT_EQ(h.run->ProjectFolder(), h.project());

    EXPECT_EQ(filesBelow(h.project()), expectedTree(true));

    using C = LogColour;
    // The whole log in order and colour: the project compile and the help run come after the C++
    // sources and before the Delphi units, and the notes are black while the steps are green, gray
    // or blue.
    std::vector<LogLine> expected = {
        {"--- Starting --- (" + quillet::generator::localDateTimeText(fixedTime()) + ")", C::Black},
        {"Saving user options ...", C::Black},
        {"Skipped : Order Details (its name holds a blank; Fix Database makes an alias view "
         "without blanks for it)",
         C::Black},
        {"Generating : (C++) Customer", C::Green},
        {"Generating : (C++) Orders", C::Green},
        {"Compiling project files ...", C::Blue},
        {"Compiling HTML help files ...", C::Blue},
        {"Generating : (Delphi) Customer", C::Green},
        {"Generating : (Delphi) Orders", C::Green},
        {"Creating web service (C++) server code ...", C::Green},
        {"Creating web service client C# code...", C::Green},
        {"Creating web service client VB.NET ...", C::Green},
        {"Creating web service client C++.NET ...", C::Green},
        {"Creating web service client Delphi ...", C::Green},
        {"Creating web service client C++ Builder ...", C::Green},
        {"No primary key, so no operations by key in the service: Customer, Orders", C::Black},
        {"Generating : (Web Service) Customer", C::Gray},
        {"Generating : (Web Service) Orders", C::Gray},
        {"Compiling web service console ...", C::Blue},
        {"Compiling web service CGI ...", C::Blue},
        {"Finished code generation ...", C::Blue},
    };
    EXPECT_EQ(h.observer.lines, expected);
    // the steps: two opening lines, three per entry, the three compiles and the documents, the
    // server and five client batches, the closing line; the bar is full at the end only
    EXPECT_EQ(h.observer.maximum, 2 + 3 * 2 + 4 + 6 + 1);
    EXPECT_EQ(h.observer.position, h.observer.maximum);
    // every line but the two notes (the skipped entry, the entries without a key) is a step
    EXPECT_EQ(h.observer.progress.size(), h.observer.lines.size() + 1 - 2);
    // Value i is i capped at maximum - 1 and only the last value adds one: with maximum 19 the
    // values run 1 to 18, and the 19th is 18 + 1 = 19, so the bar is full at the end only.
    for (size_t i = 1; i < h.observer.progress.size(); ++i)
        EXPECT_EQ(h.observer.progress[i], std::min(static_cast<int>(i), h.observer.maximum - 1) +
                                              (i + 1 == h.observer.progress.size() ? 1 : 0))
            << i;
    // No question is asked because the project folder did not exist before this run.
    EXPECT_EQ(h.observer.questions, 0);
    EXPECT_EQ(h.observer.clears, 1);
    EXPECT_EQ(h.observer.saves, 1);
    EXPECT_EQ(h.observer.starts, 1);
    EXPECT_GT(h.observer.messages, 0);
    // the generator, which outlives the run, no longer calls into it
    EXPECT_FALSE(h.generator->ProcessMessages);

    // The expected tool command lines, in order: each tool path and workspace path is quoted,
    // while the batch paths are passed bare.
    const std::string make = h.install.toolPath("quillet-make");
    const std::string server = h.project() + "WebService/Server/";
    std::vector<std::string> commands = {
        "\"" + make + "\" \"" + h.project() + "Shop.DSW\" /MAKE",
        "\"" + h.install.toolPath("doxygen") + "\" \"" + h.project() + "ShopDoxyFile.CFG\"",
        h.project() + "GenSoapServer.bat",
        h.project() + "GenSoapCSClient.bat",
        h.project() + "GenSoapVBClient.bat",
        h.project() + "GenSoapCPP_NET_Client.bat",
        h.project() + "GenSoapDelphiClient.bat",
        h.project() + "GenSoapCPPBuilderClient.bat",
        "\"" + make + "\" \"" + server + "ShopServiceConsole.DSW\" /MAKE",
        "\"" + make + "\" \"" + server + "ShopServiceCGI.DSW\" /MAKE",
    };
    EXPECT_EQ(h.tools.commandLines(), commands);
    // hidden from the log, their output read for the progress panel and for error reasons
    for (const RecordingTools::Start& start : h.tools.starts) {
        EXPECT_TRUE(start.hide) << start.commandLine;
        EXPECT_TRUE(start.withOutput) << start.commandLine;
        EXPECT_EQ(start.result, 0u) << start.commandLine;
    }
    // each tool runs with the bar showing that work goes on, its lines on the panel
    EXPECT_EQ(h.observer.toolsRunning, 0);
    // Every tool start was shown on the bar and each one was ended again, so no tool is still
    // counted as running.
    EXPECT_EQ(h.observer.toolStarts, static_cast<int>(h.tools.starts.size()));
    EXPECT_NE(std::find(h.observer.toolLines.begin(), h.observer.toolLines.end(),
                        "building " + h.project() + "Shop.DSW"),
              h.observer.toolLines.end());
    // after the server, C#, VB.NET, Delphi and C++ Builder batches; none after C++.NET
    EXPECT_EQ(h.pauses, std::vector<int>(5, 1500));
    // The fixture's builder adds one line per workspace it is given; two lines in the server
    // folder show the console built before the CGI.
    EXPECT_EQ(h.file("made.txt"), h.project() + "Shop.DSW /MAKE\n");
    EXPECT_EQ(h.file("WebService/Server/made.txt"),
              server + "ShopServiceConsole.DSW /MAKE\n" + server + "ShopServiceCGI.DSW /MAKE\n");
}

// Default options: the checks compare the text of each project file, built from the fixture's
// templates.
TEST_F(GenerationRunTest, ProjectFilesHoldTheModuleListsAndTheServiceTexts) {
    ASSERT_EQ(h.go().end, RunEnd::Finished);
    // Shop.DEF holds the library's fixed exports, then for each entry in order a blank line, a ";
    // <entry>" line and its <entry>_Open export.
    std::string exports =
        "EXPORTS\r\nkt4_init_lib\r\nkt4_exit_lib\r\nkt4_get_connection_param\r\n"
        "kt4_set_connection_param\r\nkt4_connect_sql_server\r\n"
        "kt4_write_debug_string\r\nkt4_execute_sql\r\nkt4_parse_SQL\r\n"
        "kt4_read_blob\r\nkt4_write_blob\r\n"
        "\r\n; Customer\r\nCustomer_Open\r\n"
        "\r\n; Orders\r\nOrders_Open\r\n";
    EXPECT_EQ(h.file("Shop.DEF"), exports);
    EXPECT_EQ(h.file("Shop.DSP"),
              "# library Shop\r\n"
              "# Begin Source File\r\nSOURCE=.\\src\\cpp\\Customer.CPP\r\n# End Source File\r\n\r\n"
              "# Begin Source File\r\nSOURCE=.\\src\\cpp\\Orders.CPP\r\n# End Source File\r\n\r\n"
              "# end\r\n");
    // The project GUIDs are taken from the generator's own fields, so these expectations follow
    // whatever values it holds.
    EXPECT_EQ(h.file("Shop.vcproj"), "<VisualStudioProject " + h.generator->ProjectGuid1 +
                                         ">\r\n"
                                         "<File RelativePath=\"src\\cpp\\Customer.CPP\"/>\r\n\r\n"
                                         "<File RelativePath=\"src\\cpp\\Orders.CPP\"/>\r\n\r\n"
                                         "</VisualStudioProject>\r\n");
    EXPECT_EQ(h.file("Shop.sln"), "solution Shop " + h.generator->ProjectGuid2 + kCRLF);
    EXPECT_EQ(h.file("Shop_WebService.h"),
              "// service ShopService in ns1\r\n"
              "\r\nstruct customer_t;\r\n"
              "\r\nstruct orders_t;\r\n"
              "/* class definitions */\r\n/* function declarations */\r\n");
    EXPECT_EQ(h.file("SRC/INCLUDE/CPP_Classes_Only/Customer.H"),
              "// header of Customer\r\n\r\nclass  CCustomer {};\r\n");
    EXPECT_EQ(h.file("SRC/DELPHI/KT4Lib30.PAS"), "unit KT4Lib30; { Shop }\r\n");
    EXPECT_EQ(h.file("ShopDoxyFile.CFG"), "PROJECT_NAME = Shop\r\nOUTPUT_DIRECTORY = " +
                                              h.install.outputFolder() + "/Shop\r\n");
    // Copied byte for byte from the install's data folder.
    EXPECT_EQ(h.file("Help/HTML/Doxygen.png"), readFile(h.install.dataPath("Doxygen.png")));

    const std::string server = "WebService/Server/";
    EXPECT_EQ(h.file(server + "ShopService.wsdl"),
              "<definitions>\r\n\r\n<message name=\"ShopServiceResponse\">\r\n</message>\r\n"
              "</definitions>\r\n");
    EXPECT_EQ(h.file(server + "ShopService_user_functions.CPP"),
              "// user functions of ShopService\r\n\r\n/* class implementations */\r\n"
              "/* function implementations */\r\n");
    // the server sources come from the first entry
    EXPECT_EQ(h.file(server + "ShopServiceConsole.CPP"),
              "// console server of ShopService from Customer\r\n");
    EXPECT_EQ(h.file(server + "ShopServiceCGI.CPP"),
              "// CGI server of ShopService from Customer\r\n");
    EXPECT_EQ(h.file(server + "ws_Orders.CPP"),
              "// service module Orders\r\n\r\n// array COrdersArray\r\n");
    // The DSP list holds two backslashes before each file name ("\\\\" in the source) and the
    // vcproj list one ("\\"), so the two lists are not written from one text.
    const std::string dspList =
        "# Begin Source File\r\nSOURCE=.\\\\ws_Customer.CPP\r\n# End Source File\r\n"
        "# Begin Source File\r\nSOURCE=.\\\\ws_Orders.CPP\r\n# End Source File\r\n";
    const std::string vcprojList =
        "<File RelativePath=\".\\ws_Customer.CPP\"/>\r\n\r\n"
        "<File RelativePath=\".\\ws_Orders.CPP\"/>\r\n\r\n";
    EXPECT_EQ(h.file(server + "ShopServiceConsole.DSP"),
              "# console ShopService\r\n" + dspList + "# end\r\n");
    EXPECT_EQ(h.file(server + "ShopServiceConsole.vcproj"),
              "<console>\r\n" + vcprojList + "</console>\r\n");
    EXPECT_EQ(h.file(server + "ShopServiceCGI.DSP"),
              "# CGI ShopService\r\n" + dspList + "# end\r\n");
    EXPECT_EQ(h.file(server + "ShopServiceCGI.vcproj"), "<cgi>\r\n" + vcprojList + "</cgi>\r\n");
    EXPECT_EQ(h.file(server + "ShopServiceCGI.sln"), "CGI solution ShopService\r\n");

    // client files filled in place; the rest of the archive as stored
    EXPECT_EQ(h.file("WebService/Clients/C#/ConsoleApplication1/program.cs"),
              "// C# client of ShopService\r\n");
    // The port 8080 stands where the template holds {{__WS_PORT__}}, as the test below shows when
    // this client is not chosen.
    EXPECT_EQ(h.file("WebService/Clients/Delphi/Project1.dpr"), "program Project1; { 8080 }\r\n");
    // soapcpp2 must keep its mode after unpacking: read, write and execute for the owner, and read
    // and execute for group and others.
    EXPECT_EQ(fs::status(h.project() + "gSoap/soapcpp2").permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                  fs::perms::others_read | fs::perms::others_exec);
}

TEST_F(GenerationRunTest, OnlyTheChosenPartsAreMade) {
    // The samples, the Delphi units, the CGI service and four of the six client flags are turned
    // off; the compile options are not set, so no builder runs.
    GenerationOptions& o = h.run->Options;
    o.CppSample = false;
    o.Delphi = false;
    o.DelphiSample = false;
    o.CGIWebService = false;
    o.ServiceClients = {true, false, false, false, false, true};
    ASSERT_EQ(h.go().end, RunEnd::Finished);

    std::set<std::string> expected = expectedTree(false);
    // The default tree minus the example files, every CGI file, the VB and Delphi client files and
    // the Delphi units other than KT4Lib30.PAS.
    std::erase_if(expected, [](const std::string& file) {
        return file.find("EXAMPLES/") == 0 || file.find("CGI") != std::string::npos ||
               file.find("Clients/VB") != std::string::npos ||
               file.find("Clients/Delphi") != std::string::npos ||
               (file.find("SRC/DELPHI/") == 0 && file != "SRC/DELPHI/KT4Lib30.PAS");
    });
    // the archive's unfilled client files stay as they were
    for (const char* file :
         {"WebService/Clients/VB/ConsoleApplication1/Module1.vb",
          "WebService/Clients/VB/ConsoleApplication1/ConsoleApplication1.sln",
          "WebService/Clients/VB/ConsoleApplication1/ConsoleApplication1.vbproj",
          "WebService/Clients/Delphi/Unit1.pas", "WebService/Clients/Delphi/Project1.dpr"})
        expected.insert(file);
    EXPECT_EQ(filesBelow(h.project()), expected);
    EXPECT_EQ(h.file("WebService/Clients/Delphi/Project1.dpr"),
              "program Project1; { {{__WS_PORT__}} }\r\n");
    // the example folders are made all the same
    EXPECT_TRUE(fs::is_directory(h.project() + "EXAMPLES/CPP"));
    EXPECT_TRUE(fs::is_directory(h.project() + "EXAMPLES/DELPHI"));
    // exactly the server row and the C# row, no compiles
    EXPECT_EQ(h.tools.commandLines(),
              (std::vector<std::string>{h.project() + "GenSoapServer.bat",
                                        h.project() + "GenSoapCSClient.bat"}));
    // One 1500 pause after each of the two batches that ran.
    EXPECT_EQ(h.pauses, (std::vector<int>{1500, 1500}));
    EXPECT_FALSE(h.observer.has("Compiling project files ..."));
    EXPECT_FALSE(h.observer.has("Compiling web service console ..."));
}

// Placeholder dummy.txt files are removed only from the folders the run prepares for writing, and
// the rest stay as unpacked.
TEST_F(GenerationRunTest, PlaceholderFilesGoOnlyFromFoldersTheRunPreparesForWriting) {
    ASSERT_EQ(h.go().end, RunEnd::Finished);
    for (const char* folder : {"SRC/CPP", "SRC/INCLUDE", "SRC/DELPHI", "EXAMPLES/CPP",
                               "EXAMPLES/DELPHI", "WebService/Server"})
        EXPECT_FALSE(h.exists(std::string(folder) + "/dummy.txt")) << folder;
    // made without the folder preparation, or never written
    EXPECT_TRUE(h.exists("Help/HTML/dummy.txt"));
    EXPECT_TRUE(h.exists("WebService/Clients/Java/dummy.txt"));
}

// With ShowCompiler the builder is started without hiding, and its output goes into the log.
TEST_F(GenerationRunTest, ShownCompilerOutputReachesTheLog) {
    h.run->Options.CompileDLL = true;
    h.run->Options.ShowCompiler = true;
    ASSERT_EQ(h.go().end, RunEnd::Finished);
    ASSERT_FALSE(h.tools.starts.empty());
    EXPECT_FALSE(h.tools.starts[0].hide);
    EXPECT_TRUE(h.tools.starts[0].withOutput);
    std::vector<std::string> texts = h.observer.texts();
    // The builder's first output line must come right after the compile message and in black, like
    // the other notes.
    auto compiling = std::find(texts.begin(), texts.end(), "Compiling project files ...");
    ASSERT_NE(compiling, texts.end());
    ASSERT_NE(compiling + 1, texts.end());
    EXPECT_EQ(compiling[1], "building " + h.project() + "Shop.DSW");
    EXPECT_EQ(h.observer.lines[static_cast<size_t>(compiling - texts.begin()) + 1].colour,
              LogColour::Black);
    // the batches stay hidden
    EXPECT_TRUE(h.tools.starts[1].hide);
}

// A project folder that already holds a file makes the run ask before writing anything.
TEST_F(GenerationRunTest, NoToTheOverwriteQuestionTouchesNothing) {
    fs::create_directories(h.project());
    writeFile(h.project() + "keep.txt", "mine");
    h.observer.answer = false;
    RunResult result = h.go();
    // A No ends the run as Declined before anything is logged, saved or started, and the folder
    // keeps only the user's file.
    EXPECT_EQ(result.end, RunEnd::Declined);
    EXPECT_EQ(h.observer.questions, 1);
    EXPECT_EQ(h.observer.askedFor, h.project());
    EXPECT_TRUE(h.observer.lines.empty());
    EXPECT_EQ(h.observer.clears, 0);
    EXPECT_EQ(h.observer.saves, 0);
    EXPECT_EQ(h.observer.starts, 0);
    EXPECT_FALSE(h.run->RunActive());
    EXPECT_TRUE(h.tools.starts.empty());
    EXPECT_EQ(filesBelow(h.project()), std::set<std::string>{"keep.txt"});

    // asked again, and Yes overwrites without deleting anything
    h.observer.answer = true;
    // The second run asks again, and with Yes it writes into the folder but leaves the file it
    // does not write, keeping "mine".
    EXPECT_EQ(h.go().end, RunEnd::Finished);
    EXPECT_EQ(h.observer.questions, 2);
    EXPECT_EQ(h.file("keep.txt"), "mine");
}

// The server sources are written only once and kept on later runs, while the user functions file
// is regenerated with the earlier text moved to a backup, and the ws_ module files are always
// rewritten.
TEST_F(GenerationRunTest, ASecondRunKeepsTheServerSourcesAndTheUserFunctions) {
    ASSERT_EQ(h.go().end, RunEnd::Finished);
    const std::string server = "WebService/Server/";
    writeFile(h.project() + server + "ShopServiceConsole.CPP", "my console");
    writeFile(h.project() + server + "ShopServiceCGI.CPP", "my CGI");
    writeFile(h.project() + server + "ShopService_user_functions.CPP", "my functions");
    writeFile(h.project() + server + "ws_Customer.CPP", "stale");

    h.observer.lines.clear();
    ASSERT_EQ(h.go().end, RunEnd::Finished);
    EXPECT_EQ(h.observer.questions, 1);
    EXPECT_EQ(h.file(server + "ShopServiceConsole.CPP"), "my console");
    EXPECT_EQ(h.file(server + "ShopServiceCGI.CPP"), "my CGI");
    EXPECT_EQ(h.file(server + "ShopService_user_functions.CPP.bak"), "my functions");
    // 34 characters are the header line "// user functions of ShopService" (32) plus CR LF, so
    // only the first line of the regenerated file is compared.
    EXPECT_EQ(h.file(server + "ShopService_user_functions.CPP").substr(0, 34),
              "// user functions of ShopService\r\n");
    EXPECT_EQ(h.file(server + "ws_Customer.CPP"),
              "// service module Customer\r\n\r\n// array CCustomerArray\r\n");
    const std::string functions = h.project() + server + "ShopService_user_functions.CPP";
    EXPECT_TRUE(h.observer.has("Kept the previous " + functions + " as " + functions + ".bak"));

    // every later version of the user's code gets a backup of its own; an unchanged file none
    writeFile(functions, "my functions, second version");
    ASSERT_EQ(h.go().end, RunEnd::Finished);
    writeFile(functions, "my functions, third version");
    ASSERT_EQ(h.go().end, RunEnd::Finished);
    h.observer.lines.clear();
    ASSERT_EQ(h.go().end, RunEnd::Finished);
    EXPECT_EQ(h.file(server + "ShopService_user_functions.CPP.bak"), "my functions");
    EXPECT_EQ(h.file(server + "ShopService_user_functions.CPP.bak1"),
              "my functions, second version");
    EXPECT_EQ(h.file(server + "ShopService_user_functions.CPP.bak2"),
              "my functions, third version");
    EXPECT_FALSE(h.exists(server + "ShopService_user_functions.CPP.bak3"));
    for (const LogLine& line : h.observer.lines)
        EXPECT_EQ(line.text.find("Kept the previous"), std::string::npos) << line.text;
}

// A folder of an existing project that is a link elsewhere is not followed by the unpacking.
TEST_F(GenerationRunTest, ALinkInTheProjectFolderIsNotFollowed) {
    // Help is made a link to another folder before the run, so the unpacking meets a link where
    // the archive has a folder.
    TempDir elsewhere;
    fs::create_directories(h.project());
    fs::create_directory_symlink(elsewhere.path(), h.project() + "Help");
    RunResult result = h.go();
    // The run fails, and its last log line names "Help" as a symbolic link; the other folder stays
    // empty and the link stays in place.
    EXPECT_EQ(result.end, RunEnd::Failed);
    EXPECT_NE(h.observer.lines.back().text.find("\"Help\", a symbolic link"), std::string::npos)
        << h.observer.lines.back().text;
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    EXPECT_TRUE(fs::is_symlink(h.project() + "Help"));
}

}  // namespace
