// quillet-cli generate end to end: the sample database, the fixture templates, the exit codes;
// the tree written from the shipped templates and archive.
#include <gtest/gtest.h>
#include <zip.h>

#include <sstream>

#include <fstream>

#include "../database/DataModuleTestSupport.h"
#include "ComplexClassText.h"
#include "DefinitionsFile.h"
#include "GenerateCommand.h"
#include "ProgramRunner.h"
#include "RunTestSupport.h"
#include "ShippedInstall.h"
#include "ToolProcesses.h"

using namespace quillet::test;
namespace fs = std::filesystem;

namespace {

// The sample's entries the run generates ("Order Details" and "Customer Orders" hold blanks).
const std::vector<std::string> kSampleModules = {"customers", "orders", "products",
                                                 "Order_Details_alias", "product_list"};

// quillet-cli inside the fixture install folder, so that it finds the fixture templates there.
class InstalledCli {
public:
    // Copies the built quillet-cli into the fixture folder, and links beside it every library file
    // whose name starts with lib, plus the Metadata folder. install.path() is expected to end with
    // a slash, since names are appended to it directly.
    explicit InstalledCli(const RunInstallFolder& install) : m_install(install) {
        const fs::path bin = installFolder();
        fs::copy_file(bin / "quillet-cli", install.path() + "quillet-cli");
        for (const fs::directory_entry& entry : fs::directory_iterator(bin))
            if (entry.path().filename().string().rfind("lib", 0) == 0)
                fs::create_symlink(entry.path(), install.path() + entry.path().filename().string());
        fs::create_directory_symlink(bin / "Metadata", install.path() + "Metadata");
    }
    // Takes the arguments by value and puts --address with the sample database, generate and main
    // in front, so each case lists only its own options. The run uses the fixture copy, not the
    // built binary.
    ProgramResult operator()(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(),
                         {"--address", installFolder() + "/shop.db", "generate", "main"});
        return runProgram(m_install.path() + "quillet-cli", arguments);
    }

private:
    // Held by reference, so the RunInstallFolder must outlive this object; each test declares it
    // first.
    const RunInstallFolder& m_install;
};

// Splits on LF only; a final newline gives no empty last line.
std::vector<std::string> outputLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(GenerateCommand, WritesTheSampleProjectAndPrintsTheLog) {
    RunInstallFolder install;
    InstalledCli cli(install);
    const std::string output = install.outputFolder();
    ProgramResult result = cli({"--project", "Shop", "--output-folder", output, "--service",
                                "ShopService", "--clients", "cs"});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.find('\033'), std::string::npos) << "colours outside a terminal";

    std::vector<std::string> lines = outputLines(result.out);
    // Three steps per entry (C++, Delphi, Web Service) for five entries, plus five others:
    // Starting, Saving, server code, client code and Finished. That makes 20.
    const int maximum = 3 * 5 + 5;
    // without --tables, the entries that are never generated are named
    const std::string skipped =
        " (its name holds a blank; Fix Database makes an alias view without blanks for it)";
    // the log's lines, and whether each begins a step (notes keep the step's count)
    std::vector<std::pair<std::string, bool>> expected = {
        {"Saving user options ...", true},
        {"Skipped : Order Details" + skipped, false},
        {"Skipped : Customer Orders" + skipped, false}};
    for (const std::string& module : kSampleModules)
        expected.emplace_back("Generating : (C++) " + module, true);
    for (const std::string& module : kSampleModules)
        expected.emplace_back("Generating : (Delphi) " + module, true);
    expected.emplace_back("Creating web service (C++) server code ...", true);
    expected.emplace_back("Creating web service client C# code...", true);
    // the sample's views have no primary key
    expected.emplace_back("No primary key, so no operations by key in the service: product_list",
                          false);
    for (const std::string& module : kSampleModules)
        expected.emplace_back("Generating : (Web Service) " + module, true);
    expected.emplace_back("Finished code generation ...", true);
    // One more line than expected: the Starting line, which is checked only up to its opening
    // parenthesis.
    ASSERT_EQ(lines.size(), expected.size() + 1);
    EXPECT_EQ(lines[0].rfind("[1/20] --- Starting --- (", 0), 0u) << lines[0];
    // Step lines raise the count; notes repeat it. Trace: Saving is 2, the Skipped notes stay 2,
    // C++ runs 3 to 7, Delphi 8 to 12, server 13, client 14, the primary-key note 14, Web Service
    // 15 to 19. Only the last line is set to the maximum, 20; the others stop at 19.
    int position = 1;
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& [text, step] = expected[i];
        const bool last = i + 1 == expected.size();
        if (step)
            position = last ? maximum : std::min(position + 1, maximum - 1);
        EXPECT_EQ(lines[i + 1],
                  "[" + std::to_string(position) + "/" + std::to_string(maximum) + "] " + text);
    }

    // entryFiles lists the files expected for an entry; the Order Details table itself gets no
    // source file.
    const std::string project = output + "/Shop/";
    for (const std::string& module : kSampleModules)
        for (const std::string& file : entryFiles(module))
            EXPECT_TRUE(fs::exists(project + file)) << file;
    EXPECT_FALSE(fs::exists(project + "SRC/CPP/Order_Details.CPP"));
    // The exports file has one section per entry, opened by a comment line that follows a blank
    // line.
    std::string exports = readFile(project + "Shop.DEF");
    for (const std::string& module : kSampleModules)
        EXPECT_NE(exports.find("\r\n\r\n; " + module + "\r\n"), std::string::npos) << module;
    // The doubled backslash in the C++ literal matches the two backslashes the project file holds
    // before ws_.
    std::string serverList = readFile(project + "WebService/Server/ShopServiceConsole.DSP");
    for (const std::string& module : kSampleModules)
        EXPECT_NE(serverList.find("SOURCE=.\\\\ws_" + module + ".CPP"), std::string::npos);
    // The fixture templates give short known texts, so the whole source can be compared.
    EXPECT_EQ(readFile(project + "SRC/CPP/customers.CPP"),
              "// source of Ccustomers (customers)\r\n");

    // an existing project folder needs --overwrite
    ProgramResult again = cli({"--project", "Shop", "--output-folder", output});
    // Exit code 2 with nothing on stdout, the same code the command-line errors get in ExitCodes.
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_EQ(again.out, "");
    EXPECT_NE(again.err.find("--overwrite"), std::string::npos) << again.err;
    // --tables names two entries and no --clients is given, so the log has ten steps and no client
    // step.
    ProgramResult overwritten = cli({"--project", "Shop", "--output-folder", output, "--overwrite",
                                     "--tables", "customers,product_list"});
    EXPECT_EQ(overwritten.exitCode, 0) << overwritten.err;
    // two opening lines, three per entry, the server batch, the closing line
    EXPECT_NE(overwritten.out.find("[10/10] Finished code generation ..."), std::string::npos)
        << overwritten.out;
    // the entries --tables names are the ones wanted: the others are not listed as skipped
    EXPECT_EQ(overwritten.out.find("Skipped :"), std::string::npos) << overwritten.out;
}

// --no-service: the library and the service header, no batch, no service module, no server.
TEST(GenerateCommand, NoServiceLeavesTheWebServiceStepOut) {
    RunInstallFolder install;
    InstalledCli cli(install);
    const std::string output = install.outputFolder();
    // --no-service drops the server step and the per-entry Web Service steps, yet the service
    // header and the library sources are still written.
    ProgramResult result = cli({"--project", "Shop", "--output-folder", output, "--service",
                                "ShopService", "--clients", "cs", "--no-service"});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("Creating web service"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("(Web Service)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Finished code generation ..."), std::string::npos) << result.out;
    const std::string project = output + "/Shop/";
    EXPECT_TRUE(fs::exists(project + "Shop_WebService.h"));
    EXPECT_TRUE(fs::exists(project + "SRC/CPP/customers.CPP"));
    for (const char* file :
         {"WebService/Server/ws_customers.CPP", "WebService/Server/ShopServiceConsole.CPP",
          "WebService/Server/ShopService_user_functions.CPP"})
        EXPECT_FALSE(fs::exists(project + file)) << file;
}

// Ctrl+C ends the running tool with what it started, and the command says so and what is left.
TEST(GenerateCommand, CtrlCCancelsTheRunAndItsTool) {
    RunInstallFolder install;
    InstalledCli cli(install);
    // the builder starts a child, says who they are, and presses Ctrl+C on the command
    install.writeTool("quillet-make",
                      "#!/bin/sh\nsleep 300 &\necho \"child $!\"\necho \"tool $$\"\n"
                      "kill -INT $PPID\nwait\n");
    ProgramResult result = cli({"--project", "Shop", "--output-folder", install.outputFolder(),
                                "--compile-dll", "--show-compiler"});
    EXPECT_EQ(result.exitCode, quillet::cli::kCancelledExitCode) << result.out << result.err;
    ToolPids reported;
    // --show-compiler puts the tool's output into the log. Cutting up to the first blank drops the
    // [n/m] prefix; a line without a blank gives npos, and npos + 1 wraps to 0, so such a line is
    // passed whole.
    for (const std::string& line : outputLines(result.out))
        reported.read(line.substr(line.find(' ') + 1));
    ASSERT_EQ(reported.pids.size(), 2u) << result.out;
    // Both the tool and the child it started must be gone, not only the process the cli launched.
    for (pid_t pid : reported.pids)
        EXPECT_TRUE(processGone(pid)) << pid;
    EXPECT_NE(result.out.find("] Code generation cancelled during \"Compiling project files "
                              "...\"; the running tool was ended."),
              std::string::npos)
        << result.out;
    // A second line says where the partly written project was left.
    EXPECT_NE(result.out.find("] The files written so far are left in " + install.outputFolder() +
                              "/Shop/ ("),
              std::string::npos);
    // The run stops at the compile step: neither the closing line nor any Delphi step appears.
    EXPECT_EQ(result.out.find("Finished code generation"), std::string::npos);
    EXPECT_EQ(result.out.find("Generating : (Delphi)"), std::string::npos);
}

// Exit code 1 is for runs the tool refuses or fails on: a bad name, port or table, or a missing
// builder. Exit code 2 is for command-line errors: no project, an unknown option or client, a
// missing value. An empty outPart or errPart matches at position 0 of any text, so it checks
// nothing.
TEST(GenerateCommand, ExitCodes) {
    RunInstallFolder install;
    InstalledCli cli(install);
    const std::string output = install.outputFolder();
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        const char* outPart;
        const char* errPart;
    } cases[] = {
        {"MissingBuilder",
         {"--project", "A", "--output-folder", output, "--compile-dll", "--vc", "/no/such/tool"},
         1,
         "Error compiling project files ...",
         ""},
        {"Refused",
         {"--project", "Bad-Name", "--output-folder", output},
         1,
         "The project name \"Bad-Name\" is not a C identifier",
         ""},
        {"PortNoNumber",
         {"--project", "P", "--output-folder", output, "--port", "eighty"},
         1,
         "The service port \"eighty\" is not a whole number.",
         ""},
        {"PortOutOfRange",
         {"--project", "P", "--output-folder", output, "--port", "70000"},
         1,
         "The service port 70000 lies outside 32 to 32767.",
         ""},
        {"UnknownTable",
         {"--project", "C", "--output-folder", output, "--tables", "nope"},
         1,
         "",
         "no table or view named \"nope\""},
        {"TableWithABlank",
         {"--project", "D", "--output-folder", output, "--tables", "Order Details"},
         1,
         "",
         "is never generated"},
        {"NoProject", {"--output-folder", output}, 2, "", "generate needs --project"},
        {"UnknownOption", {"--project", "E", "--frobnicate"}, 2, "", "unknown option"},
        {"UnknownClient", {"--project", "F", "--clients", "cs,java"}, 2, "", "unknown client"},
        {"MissingValue", {"--project"}, 2, "", "--project needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramResult result = cli(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
        EXPECT_NE(result.out.find(c.outPart), std::string::npos) << result.out;
        EXPECT_NE(result.err.find(c.errPart), std::string::npos) << result.err;
    }
}

// Runs the command in process against the sample SQLite file, passing true as the last argument to
// get the terminal's colours. --no-delphi and one table give eight steps.
TEST(GenerateCommand, ColoursOnATerminalAndToolOutputWhenShown) {
    Tdm1 dm;
    const std::string sample = installFolder() + "/shop.db";
    quillet::setProgramFolder(installFolder());
    dm.setAddressSource([&] { return sample; });
    dm.SetConnection("", "", sample + "@", ServerTypes::SQLite);
    RunInstallFolder install;
    fs::create_directory_symlink(fs::path(installFolder()) / "Metadata",
                                 install.path() + "Metadata");
    std::ostringstream out, err;
    int code = quillet::cli::runGenerateCommand(
        dm, "sa",
        {"generate", "main", "--project", "Shop", "--output-folder", install.outputFolder(),
         "--tables", "customers", "--compile-dll", "--show-compiler", "--no-delphi"},
        out, err, true);
    EXPECT_EQ(code, 0) << err.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("[1/8] --- Starting"), std::string::npos) << text;
    // Step lines are wrapped in colour codes and end with a reset before the newline: green for
    // generation, blue for the compile.
    EXPECT_NE(text.find("\033[32m[3/8] Generating : (C++) customers\033[0m\n"), std::string::npos);
    EXPECT_NE(text.find("\033[34m[4/8] Compiling project files ...\033[0m\n"), std::string::npos);
    // the compile's own lines carry the step they belong to
    EXPECT_NE(text.find("[4/8] building " + install.outputFolder() + "/Shop/Shop.DSW\n"),
              std::string::npos)
        << text;
    // Shown tool output carries the grey colour code 90.
    EXPECT_NE(text.find("\033[90m"), std::string::npos);
    // no Delphi wrapper and so no Delphi sample
    EXPECT_FALSE(fs::exists(install.outputFolder() + "/Shop/SRC/DELPHI/customers.PAS"));
    EXPECT_FALSE(fs::exists(install.outputFolder() + "/Shop/EXAMPLES/DELPHI/customersMain.PAS"));
}

// The shipped archive's files, less the "dummy.txt" placeholders of the folders the run writes
// into, and the files the run writes per project and per entry.
std::set<std::string> archiveFiles(const std::string& path) {
    // Collects every entry name in the archive except folder entries, whose names end with a
    // slash. An archive that cannot be opened records a test failure and gives an empty set, so
    // the comparison that follows fails too.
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

// Paths of all files under folder, relative to it and in the same form as archive names, so the
// two sets can be compared.
std::set<std::string> treeOf(const std::string& folder) {
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            files.insert(fs::relative(entry.path(), folder).string());
    return files;
}

// Files under WebService/ or gSoap/ are only required to be present; files outside them must match
// exactly.
bool inWebService(const std::string& file) {
    return file.rfind("WebService/", 0) == 0 || file.rfind("gSoap/", 0) == 0;
}

// Runs the shipped install's templates on a fresh sample database, then compares the written tree
// with the archive's files plus the files the run makes.
TEST(GenerateCommand, WritesTheSampleProjectTreeFromTheShippedTemplates) {
    std::unique_ptr<Backend> backend;
    QUILLET_REQUIRE_BACKEND(backend, BackendKind::SQLite);
    backend->exec(sampleScript(BackendKind::SQLite));
    ShippedInstall install;
    TempDir output;
    ProgramResult run = install.generate({"--address", backend->address()}, "main",
                                         {"--project", "Shop", "--output-folder",
                                          output.path().string(), "--service", "ShopService"});
    // Without shipped web-service templates the exit code is left unchecked and only the closing
    // line is required.
    if (install.shipsWebService()) {
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    }
    ASSERT_NE(run.out.find("Finished code generation ..."), std::string::npos) << run.out;

    std::set<std::string> expected;
    for (const std::string& file :
         archiveFiles(std::string(QUILLET_BIN_DIR) + "/Data/Project_Template.zip")) {
        const std::string folder = fs::path(file).parent_path().string();
        // The folders the run writes into drop their dummy.txt placeholder, so it is not expected
        // there; placeholders elsewhere stay.
        const bool written = folder == "SRC/CPP" || folder == "SRC/INCLUDE" ||
                             folder == "SRC/INCLUDE/CPP_Classes_Only" || folder == "EXAMPLES/CPP" ||
                             folder == "SRC/DELPHI" || folder == "EXAMPLES/DELPHI" ||
                             folder == "WebService/Server";
        if (!(written && fs::path(file).filename() == "dummy.txt"))
            expected.insert(file);
    }
    // Files written once per project.
    for (const char* file :
         {"README.md", "Shop.DEF", "Shop.DSP", "Shop.vcproj", "Shop.DSW", "Shop.sln",
          "Shop_VS2005.sln", "Shop_VS60.DSW", "Shop_WebService.h", "ShopDoxyFile.CFG",
          "SRC/DELPHI/KT4Lib30.PAS", "Help/HTML/Doxygen.png"})
        expected.insert(file);
    for (const char* module :
         {"customers", "orders", "products", "Order_Details_alias", "product_list"})
        for (const std::string& file : entryFiles(module))
            expected.insert(file);

    const std::string project = output.path().string() + "/Shop";
    std::set<std::string> tree = treeOf(project), outside, expectedOutside;
    for (const std::string& file : tree)
        if (!inWebService(file))
            outside.insert(file);
    for (const std::string& file : expected)
        if (!inWebService(file))
            expectedOutside.insert(file);
    // Outside the web-service folders, no file may be missing or extra.
    EXPECT_EQ(outside, expectedOutside);
    for (const std::string& file : expected) {
        if (inWebService(file)) {
            EXPECT_TRUE(tree.count(file)) << file;
        }
    }
    // Server files named after the service ShopService.
    for (const char* file :
         {"ShopService_user_functions.CPP", "ShopServiceConsole.CPP", "ShopServiceCGI.CPP",
          "ShopServiceConsole.DSP", "ShopServiceConsole.vcproj", "ShopServiceConsole.DSW",
          "ShopServiceConsole.sln", "ShopServiceCGI.DSP", "ShopServiceCGI.vcproj",
          "ShopServiceCGI.DSW", "ShopServiceCGI.sln", "ShopService.wsdl"})
        EXPECT_TRUE(tree.count(std::string("WebService/Server/") + file)) << file;

    // the archive's library unit filled in place, the class-only header without the exports
    const std::string unit = readFile(project + "/SRC/DELPHI/KT4Lib30.PAS");
    // The library name is filled in and no {{__ placeholder is left.
    EXPECT_NE(unit.find("KT4_LIBRARY = 'Shop'"), std::string::npos);
    EXPECT_EQ(unit.find("{{__"), std::string::npos);
    const std::string classOnly = readFile(project + "/SRC/INCLUDE/CPP_Classes_Only/customers.H");
    // The class-only header lacks the export macro and the extern "C" block, yet still declares
    // the class.
    EXPECT_EQ(classOnly.find("SHOP_DLLAPI"), std::string::npos);
    EXPECT_EQ(classOnly.find("extern \"C\""), std::string::npos);
    EXPECT_NE(classOnly.find("class  Ccustomers"), std::string::npos);
    // a plain view has no writing members; an alias view keeps them
    EXPECT_EQ(readFile(project + "/SRC/INCLUDE/product_list.H").find("Insert("), std::string::npos);
    EXPECT_NE(readFile(project + "/SRC/INCLUDE/Order_Details_alias.H").find("Insert("),
              std::string::npos);

    // the README: what is there, how to build, serve and call it; Doxygen's main page
    const std::string readme = readFile(project + "/README.md");
    // Each fragment must appear somewhere in the README, with CRLF line ends where given.
    for (const std::string& part :
         {std::string("# Shop\r\n"), std::string("the database\r\n`main`"),
          std::string("- `customers`: the class `Ccustomers` for the table `customers`"),
          std::string("- `product_list`: the class `Cproduct_list` for the view `product_list`"),
          std::string("Tools/quillet-make Shop.DSW /MAKE"),
          std::string("cmake -S . -B build && cmake --build build"), std::string("QUILLET_ADDRESS"),
          std::string("QUILLET_PASSWORD"),
          std::string("build/bin/ShopServiceConsole 8080 127.0.0.1"),
          std::string("QUILLET_HTTP_USER"), std::string("ShopServiceConsole.service"),
          std::string("`WebService/Server/ws_server.h` and `ws_database.h` describe them all"),
          std::string("ShopService.wsdl"), std::string("urn:ShopService")})
        EXPECT_NE(readme.find(part), std::string::npos) << part;
    EXPECT_EQ(readme.find("{{__"), std::string::npos);
    const std::string doxyfile = readFile(project + "/ShopDoxyFile.CFG");
    // The Doxygen configuration uses absolute project paths: the README becomes the main page, and
    // include paths are shortened against SRC/INCLUDE.
    EXPECT_NE(doxyfile.find("USE_MDFILE_AS_MAINPAGE = \"" + project + "/README.md\""),
              std::string::npos)
        << doxyfile;
    EXPECT_NE(doxyfile.find("STRIP_FROM_INC_PATH    = \"" + project + "/SRC/INCLUDE\""),
              std::string::npos);
    // Doxygen's pages: the README as the main page, includes as a user writes them
    if (!fs::exists("/usr/bin/doxygen"))
        return;
    // Reached only when /usr/bin/doxygen exists. The pages should show the README text, and show
    // the include as a user writes it: customers.H without a folder.
    ProgramResult doxygen = runProgram("/usr/bin/doxygen", {project + "/ShopDoxyFile.CFG"});
    ASSERT_EQ(doxygen.exitCode, 0) << doxygen.err;
    EXPECT_NE(readFile(project + "/Help/HTML/index.html")
                  .find("The data-access library and the web service ShopService"),
              std::string::npos);
    const std::string classPage = readFile(project + "/Help/HTML/classCcustomers.html");
    EXPECT_NE(classPage.find("\">customers.H</a>&gt;"), std::string::npos);
    EXPECT_EQ(classPage.find("/customers.H</a>"), std::string::npos);
}

// The Borland clients need a WSDL importer this platform does not ship: their red lines and the
// command's output say so.
TEST(GenerateCommand, ClientsThatCannotBeMadeSayWhy) {
    // Copies the shipped client batch templates into the fixture data folder and asks for the
    // Delphi and C++Builder clients of one table. The run ends with 1, and each client's error
    // line names the importer path that was looked for.
    RunInstallFolder fixture;
    InstalledCli cli(fixture);
    for (const char* batch :
         {"GNPK_WSDL2Borland_PAS_Template.bat", "GNPK_WSDL2Borland_CPP_Template.bat"})
        fixture.writeData(batch,
                          readFile(std::string(QUILLET_SOURCE_DIR) + "/install/Data/" + batch));
    ProgramResult run = cli({"--project", "Shop", "--output-folder", fixture.outputFolder(),
                             "--tables", "customers", "--clients", "delphi,cppbuilder"});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    const std::string importer = fixture.toolPath("WSDLImp");
    for (const std::string& line :
         {"] Error creating web service client Delphi ... (GenSoapDelphiClient: no WSDL importer "
          "is installed (" +
              importer + "); the Delphi client was not made)",
          "] Error creating web service client C++ Builder ... (GenSoapCPPBuilderClient: no WSDL "
          "importer is installed (" +
              importer + "); the C++Builder client was not made)"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

}  // namespace

// Writes one complex type, Address, a user code body, and a functions list with Ping returning an
// array of Address and taking no parameters. The user configuration folder is an empty scratch
// folder.
TEST(GenerateCommand, PutsTheComplexTypesAndTheCustomFunctionsIntoTheService) {
    RunInstallFolder install;
    InstalledCli cli(install);
    TempDir config;
    const std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + config.path().string()};
    quillet::complex::ComplexTypeModel types;
    types.AddNewType();
    types.Types[0].setName("Address");
    quillet::complex::WriteDefinitionsFile(install.dataPath("Complex.XTDEF"), types);
    install.writeData("GNPK_User_Code.CPP", "{\r\n  return SOAP_OK;\r\n}\r\n");
    install.writeData("Custom/Shop.inf",
                      "[FUNCTIONS]\r\nCOUNT=1\r\nNAME1=Ping\r\n[Ping]\r\nRET_TYPE=Address\r\n"
                      "ARRAY=1\r\n");
    install.writeData("Custom/Ping.XTDEF", "3,1\r\n1,0,Param Name\r\n2,0,Param Type\r\n");
    const std::string output = install.outputFolder();
    const std::vector<std::string> arguments = {"--address",       installFolder() + "/shop.db",
                                                "generate",        "main",
                                                "--project",       "Shop",
                                                "--output-folder", output,
                                                "--service",       "ShopService",
                                                "--tables",        "customers"};
    // runProgram is called directly so that the environment can be passed, which InstalledCli does
    // not do.
    ProgramResult result = runProgram(install.path() + "quillet-cli", arguments, environment);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;

    const std::string header = readFile(output + "/Shop/Shop_WebService.h");
    const std::string declarations = "int ns1__Ping(ns1__CAddressArray  &result);\r\n";
    const std::string classes = quillet::complex::ClassDefs(types, "ns1_");
    // The size check keeps substr from being asked for a start beyond the text, which would throw.
    ASSERT_GE(header.size(), classes.size() + declarations.size());
    // The header ends with the complex classes under the ns1_ prefix, followed by Ping's
    // declaration.
    EXPECT_EQ(header.substr(header.size() - classes.size() - declarations.size()),
              classes + declarations);
    const std::string functions =
        readFile(output + "/Shop/WebService/Server/ShopService_user_functions.CPP");
    // The functions file ends with the class implementations and Ping's skeleton, built from the
    // user code body.
    const std::string skeleton = quillet::complex::ClassImpl(types, "ns1_") +
                                 "\r\nint ns1__Ping(soap *s,  ns1__CAddressArray  &result){\r\n"
                                 "  return SOAP_OK;\r\n\r\n}\r\n\r\n\r\n";
    ASSERT_GE(functions.size(), skeleton.size());
    EXPECT_EQ(functions.substr(functions.size() - skeleton.size()), skeleton);

    // damaged definitions stop the run before it writes anything
    std::ofstream(install.dataPath("Complex.XTDEF"), std::ios::trunc) << "{0400";
    std::vector<std::string> elsewhere = arguments;
    // Index 7 is the value after --output-folder. The second run therefore writes to a fresh
    // folder, and that folder's absence afterwards shows nothing was written.
    elsewhere[7] = output + "2";
    ProgramResult damaged = runProgram(install.path() + "quillet-cli", elsewhere, environment);
    // The damaged definitions end the run with 1 and an error naming the file.
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.err.find("Complex.XTDEF"), std::string::npos) << damaged.err;
    EXPECT_FALSE(fs::exists(output + "2/Shop"));
}

// Custom functions that would break the service header, and a damaged list of them, stop the
// run before it writes anything; the names the service declares come from the shipped templates.
TEST(GenerateCommand, FunctionsThatWouldBreakTheServiceAreRefused) {
    std::unique_ptr<Backend> backend;
    QUILLET_REQUIRE_BACKEND(backend, BackendKind::SQLite);
    backend->exec(sampleScript(BackendKind::SQLite));
    ShippedInstall install;
    if (!install.shipsWebService())
        GTEST_SKIP() << "the build ships no web-service templates";
    TempDir config, output;
    // In this run the functions list is read from the user configuration folder under
    // Quillet/Data/Custom.
    const fs::path custom = config / "Quillet/Data/Custom";
    fs::create_directories(custom);
    struct Case {
        const char* name;
        std::string list;  // the functions file
        const char* message;
    } cases[] = {
        {"NamedLikeAGeneratedOperation", "[FUNCTIONS]\r\nCOUNT=1\r\nNAME1=GetcustomersList\r\n",
         "The custom function \"GetcustomersList\" would declare \"GetcustomersList\""},
        {"NamedLikeTheDateType", "[FUNCTIONS]\r\nCOUNT=1\r\nNAME1=date_t\r\n",
         "would declare \"date_t\""},
        {"ListedTwice", "[FUNCTIONS]\r\nCOUNT=2\r\nNAME1=Ping\r\nNAME2=Ping\r\n",
         "The custom function \"Ping\" is listed twice."},
        {"DamagedList", "[FUNCTIONS]\r\nCOUNT=3\r\nNAME1=Ping\r\n",
         "is damaged: it lists 3 functions but has no NAME2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the list and writes to its own folder, so one case's output cannot
        // hide another's.
        std::ofstream(custom / "Shop.inf", std::ios::binary | std::ios::trunc) << c.list;
        const std::string folder = (output / c.name).string();
        ProgramResult run = install.generate(
            {"--address", backend->address()}, "main",
            {"--project", "Shop", "--output-folder", folder, "--service", "ShopService"},
            {"XDG_CONFIG_HOME=" + config.path().string()});
        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
        // The message is searched for in both streams together.
        EXPECT_NE((run.out + run.err).find(c.message), std::string::npos) << run.out << run.err;
        // The refusal comes before even the output folder itself is made.
        EXPECT_FALSE(fs::exists(folder));
    }
}
