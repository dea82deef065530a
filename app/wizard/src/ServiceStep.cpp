// The web-service step of the run: the server and client batches, the WSDL clean-up, the user
// functions, the service modules, the server projects and their compiles.
#include <filesystem>

#include "GenerationRun.h"
#include "GeneratorText.h"
#include "InstallFiles.h"
#include "SqlTypeMap.h"
#include "TableFragments.h"
#include "TemplateUtils.h"

namespace fs = std::filesystem;
namespace gen = quillet::generator;

namespace {

// The folder under the project folder that receives every server file.
constexpr const char* kServerFolder = "WebService/Server";

// When a batch is deleted relative to the 1.5 second pause after it runs, or deleted with no
// pause.
enum class AfterRun { PauseThenDelete, DeleteThenPause, Delete };

// One tool batch: a filled template written into the project folder, run, then deleted.
struct ToolBatch {
    int clientItem;  // the client list item that selects it; -1 for the server, which always runs
    // The log line shown in green before the batch runs.
    const char* firstLine;
    const char* templateName;
    const char* batchName;
    // Passed to runTool as the line to show on failure.
    const char* errorLine;
    std::vector<const char*> filledFiles;  // client files filled in place, under the project
    // When true, the client files are filled before the batch runs; otherwise they are filled
    // after it.
    bool fillBeforeRun;
    AfterRun after;
};

const std::vector<ToolBatch>& toolBatches() {
    // The server batch comes first and always runs, and each client batch runs only when its item
    // is checked, in this order; only Delphi fills its files before running.
    static const std::vector<ToolBatch> batches = {
        {-1,
         "Creating web service (C++) server code ...",
         "GNPK_GenSOAPServer_Template.bat",
         "GenSoapServer.bat",
         "Error creating web service (C++) server code ...",
         {},
         false,
         AfterRun::PauseThenDelete},
        {static_cast<int>(ServiceClientItem::CSharp),
         "Creating web service client C# code...",
         "GNPK_WSDL2MS_C#_Template.bat",
         "GenSoapCSClient.bat",
         "Error creating web service client C# code ...",
         {"WebService/Clients/C#/ConsoleApplication1/program.cs",
          "WebService/Clients/C#/ConsoleApplication1/ConsoleApplication1.csproj"},
         false,
         AfterRun::DeleteThenPause},
        {static_cast<int>(ServiceClientItem::VBNet),
         "Creating web service client VB.NET ...",
         "GNPK_WSDL2MS_VB_Template.bat",
         "GenSoapVBClient.bat",
         "Error creating web service client VB.NET ...",
         {"WebService/Clients/VB/ConsoleApplication1/Module1.vb",
          "WebService/Clients/VB/ConsoleApplication1/ConsoleApplication1.sln",
          "WebService/Clients/VB/ConsoleApplication1/ConsoleApplication1.vbproj"},
         false,
         AfterRun::DeleteThenPause},
        {static_cast<int>(ServiceClientItem::CppNet),
         "Creating web service client C++.NET ...",
         "GNPK_WSDL2MS_CPP_NET_Template.bat",
         "GenSoapCPP_NET_Client.bat",
         "Error creating web service client C++.NET ...",
         {},
         false,
         AfterRun::Delete},
        {static_cast<int>(ServiceClientItem::Delphi),
         "Creating web service client Delphi ...",
         "GNPK_WSDL2Borland_PAS_Template.bat",
         "GenSoapDelphiClient.bat",
         "Error creating web service client Delphi ...",
         {"WebService/Clients/Delphi/Unit1.pas", "WebService/Clients/Delphi/Project1.dpr"},
         true,
         AfterRun::DeleteThenPause},
        {static_cast<int>(ServiceClientItem::CppBuilder),
         "Creating web service client C++ Builder ...",
         "GNPK_WSDL2Borland_CPP_Template.bat",
         "GenSoapCPPBuilderClient.bat",
         "Error creating web service client C++ Builder ...",
         {},
         false,
         AfterRun::DeleteThenPause},
    };
    return batches;
}

enum class ModuleList { None, Dsp, Vcproj };

// The server's project files, in the order they are written.
struct ServerFile {
    const char* suffix;  // after the service name
    const char* templateName;
    // Selects which module list replaces the modules placeholder in the template; None leaves the
    // filled template as it is.
    ModuleList modules;
    // Written only when the CGI server is wanted.
    bool cgiOnly;
};

constexpr ServerFile kServerFiles[] = {
    {"Console.DSP", "GNPK_WebServiceConsoleTemplate.DSP", ModuleList::Dsp, false},
    {"Console.vcproj", "GNPK_WebServiceConsoleTemplate.vcproj", ModuleList::Vcproj, false},
    {"CGI.DSP", "GNPK_WebServiceCGITemplate.DSP", ModuleList::Dsp, true},
    {"CGI.vcproj", "GNPK_WebServiceCGITemplate.vcproj", ModuleList::Vcproj, true},
    {"Console.DSW", "GNPK_WebServiceConsoleTemplate.DSW", ModuleList::None, false},
    {"Console.sln", "GNPK_WebServiceConsoleTemplate.sln", ModuleList::None, false},
    {"CGI.DSW", "GNPK_WebServiceCGITemplate.DSW", ModuleList::None, true},
    {"CGI.sln", "GNPK_WebServiceCGITemplate.sln", ModuleList::None, true},
    // the systemd unit of the console server
    {"Console.service", "GNPK_WebServiceConsoleTemplate.service", ModuleList::None, false},
};

// An error while checking counts as the path not being there.
bool exists(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

}  // namespace

void GenerationRun::generateWebService() {
    TWebServiceCodeGen& g = m_generator;
    // the server projects name their modules in their own folder
    const std::string entryTemplate =
        gen::replaceAll(gen::readFileBytes(dataFile("GNPK_VCProjFileEntryTemplate.txt")),
                        "RelativePath=\"src\\cpp", "RelativePath=\".");
    // The WSDL is cleaned only when every batch got its turn; a cancel skips the clean-up.
    if (runToolBatches())
        cleanWsdl();
    writeUserFunctions();

    noteEntriesWithoutKey();
    const std::string& service = Settings.ServiceName;
    std::string dspList, vcprojList;
    std::vector<std::string> modules;
    forEachSelectedEntry(
        "Generating : (Web Service) ", LogColour::Gray, [&](int index, const std::string& module) {
            const std::string server = EnsureFolder(m_projectFolder, kServerFolder);
            // the main sources of the servers are the user's after the first run
            if (!exists(server + service + "Console.CPP"))
                WriteTextFile(g.GenerateServiceConsoleSource(index),
                              server + service + "Console.CPP");
            // The CGI source is made only with the CGI server and, like the console source, only
            // when it does not exist yet.
            if (Options.CGIWebService && !exists(server + service + "CGI.CPP"))
                WriteTextFile(g.GenerateServiceCGISource(index), server + service + "CGI.CPP");
            // Module sources are written again on every run.
            WriteTextFile(g.GenerateServiceModuleSource(index), server + "ws_" + module + ".CPP");
            // In the file this reads "SOURCE=.\\ws_<module>.CPP", one DSP source block per module.
            gen::appendAll(dspList, "# Begin Source File\r\n", "SOURCE=.\\\\ws_", module,
                           ".CPP\r\n", "# End Source File\r\n");
            gen::appendAll(vcprojList,
                           gen::replaceAll(entryTemplate, "{{__MODULE_NAME__}}", "ws_" + module),
                           gen::CRLF);
            modules.push_back(module);
        });
    // The modules collected above, in selection order, give the list of read-only operations.
    writeReadOperations(modules);
    writeServerProjects(dspList, vcprojList);
    compileServers();
}

void GenerationRun::noteEntriesWithoutKey() {
    std::string names;
    for (int index : m_selected) {
        const TableView_record& entry = m_generator.Modules[static_cast<size_t>(index)];
        // An entry whose key column list comes out empty is named in the log.
        if (gen::primaryKeyColumns(
                entry, gen::columnTypeCodes(m_generator.TypeMap, entry, gen::TypeLookup::Hashed))
                .empty())
            gen::appendAll(names, names.empty() ? "" : ", ", entry.ModuleName);
    }
    // the service reads and writes these only as lists and inserts: say so once
    if (!names.empty())
        addLine("No primary key, so no operations by key in the service: " + names,
                LogColour::Black);
}

bool GenerationRun::runToolBatches() {
    for (const ToolBatch& row : toolBatches()) {
        // Cancel is checked before each batch, so a batch already started runs to its end; false
        // tells the caller not to go on with the WSDL.
        if (CancelRequested)
            return false;
        // The server row holds -1 and is never skipped here.
        if (row.clientItem >= 0 && !Options.ServiceClients[static_cast<size_t>(row.clientItem)])
            continue;
        addLine(row.firstLine, LogColour::Green);
        const std::string batch = m_projectFolder + row.batchName;
        WriteTextFile(m_generator.FillProjectTemplate(dataFile(row.templateName)), batch);
        auto fillClientFiles = [&] {
            for (const char* file : row.filledFiles)
                m_generator.FillProjectFile(m_projectFolder + file);
        };
        if (row.fillBeforeRun) {
            if (CancelRequested)
                return false;
            fillClientFiles();
        }
        // the batch's path is the whole command line
        runTool(batch, false, true, row.errorLine);
        if (!row.fillBeforeRun)
            fillClientFiles();
        std::error_code ignored;
        if (row.after == AfterRun::PauseThenDelete)
            Pause(1500);
        // A batch that cannot be deleted is left in place without a message.
        fs::remove(batch, ignored);
        if (row.after == AfterRun::DeleteThenPause)
            Pause(1500);
    }
    return true;
}

void GenerationRun::cleanWsdl() {
    const std::string path =
        EnsureFolder(m_projectFolder, kServerFolder) + Settings.ServiceName + ".wsdl";
    try {
        // Cuts the text from the opening tag of the <Service>Header message to a closing message
        // tag, out of the lines read from the WSDL.
        TStringRemoval removal(gen::readTemplateLines(path),
                               "<message name=\"" + Settings.ServiceName + "Header\">",
                               "</message>", false);
        WriteTextFile(removal.GetResult(), path);
    } catch (const std::exception&) {
        addLine("Error processing " + path, LogColour::Red);
    }
}

void GenerationRun::writeUserFunctions() {
    const std::string path =
        EnsureFolder(m_projectFolder, kServerFolder) + Settings.ServiceName + "_user_functions.CPP";
    const std::string text =
        m_generator.FillProjectTemplate(dataFile("GNPK_Template_user_functions.CPP")) +
        std::string(gen::CRLF) + m_extras.ClassImpl() + std::string(gen::CRLF) +
        m_extras.FunctionImplementations();
    // the file holds the user's code: every earlier one that differs is kept beside it, under
    // the first free name of .bak, .bak1, .bak2, ...
    if (exists(path)) {
        const std::string previous = gen::readFileBytes(path);
        // An unchanged file is written again without a backup.
        if (previous != text) {
            std::string backup = path + ".bak";
            // With file.bak and file.bak1 already present, the copy goes to file.bak2.
            for (int n = 1; exists(backup); ++n)
                backup = path + ".bak" + std::to_string(n);
            WriteTextFile(previous, backup);
            addLine("Kept the previous " + path + " as " + backup, LogColour::Black);
        }
    }
    WriteTextFile(text, path);
}

void GenerationRun::writeReadOperations(const std::vector<std::string>& modules) {
    std::string text =
        "/* ws_read_operations.h: the operations of the web service that only read, which the\r\n"
        "   read-only switch of its servers lets through (see ws_server.h). Each generation run\r\n"
        "   writes this file again. */\r\n"
        "#ifndef WS_READ_OPERATIONS_H\r\n#define WS_READ_OPERATIONS_H\r\n\r\n"
        "static const char *const ws_read_operations[] = {\r\n";
    // Module "Orders" adds "GetOrdersList" and "GetOrders"; the NULL written after the list ends
    // the array.
    for (const std::string& module : modules)
        gen::appendAll(text, "    \"Get", module, "List\",\r\n    \"Get", module, "\",\r\n");
    text += "    NULL};\r\n\r\n#endif /* WS_READ_OPERATIONS_H */\r\n";
    WriteTextFile(text, EnsureFolder(m_projectFolder, kServerFolder) + "ws_read_operations.h");
}

void GenerationRun::writeServerProjects(const std::string& dspList, const std::string& vcprojList) {
    const std::string server = EnsureFolder(m_projectFolder, kServerFolder);
    for (const ServerFile& file : kServerFiles) {
        // Without the CGI server, the four CGI files are skipped.
        if (file.cgiOnly && !Options.CGIWebService)
            continue;
        std::string text = m_generator.FillProjectTemplate(dataFile(file.templateName));
        if (file.modules != ModuleList::None)
            text =
                gen::replaceAllIgnoreCase(text, "{{__WS_SERVICE_CPP_MODULES__}}",
                                          file.modules == ModuleList::Dsp ? dspList : vcprojList);
        // With service "Shop" and suffix "Console.DSP", the file is named "ShopConsole.DSP".
        WriteTextFile(text, server + Settings.ServiceName + file.suffix);
    }
}

void GenerationRun::compileServers() {
    const struct {
        const char* line;
        const char* workspace;
        // The console is always wanted, and the CGI server only when it is enabled.
        bool wanted;
    } compiles[] = {
        {"Compiling web service console ...", "Console.DSW", true},
        {"Compiling web service CGI ...", "CGI.DSW", Options.CGIWebService},
    };
    for (const auto& compile : compiles) {
        // Compiling off, or a cancel, skips a compile; the check runs again before the second, so
        // a cancel during the first stops it.
        if (!compile.wanted || CancelRequested || !Options.CompileWebService)
            continue;
        addLine(compile.line, LogColour::Blue);
        const std::string server = EnsureFolder(m_projectFolder, kServerFolder);
        // The DSW workspace is handed to the Visual C++ path with " /MAKE".
        runCompiler(Settings.VisualCppPath, server + Settings.ServiceName + compile.workspace,
                    " /MAKE", "Error compiling web service ...");
    }
}
