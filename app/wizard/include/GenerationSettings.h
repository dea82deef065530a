// What a generation run is given: the wizard's settings (project, service, tool paths), the
// check boxes that select what is generated and compiled, and the rows of the table list.
#pragma once

#include <array>
#include <cstddef>
#include <string>

// The service ports the program takes, inclusive.
constexpr int kLowestServicePort = 32;
constexpr int kHighestServicePort = 32767;

struct GenerationSettings {
    std::string OutputFolder;  // the folder that holds the project folder
    std::string ProjectName;   // the project folder's name and the stem of the project files
    std::string Author;
    std::string Version;
    std::string Copyright;  // the whole copyright text
    std::string ServiceName = "WebService1";
    std::string ServiceURL = "http://localhost";
    std::string ServicePort = "80";  // as typed: a text that is not a whole number ends the run
    std::string Namespace = "ns1";
    // the tools
    std::string VisualCppPath;  // "Visual C++ compiler": the builder of the generated tree
    std::string MSWSDLPath = "/usr/bin/wsdl";
    std::string DoxygenPath = "/usr/bin/doxygen";
    std::string HelpCompilerPath;
    std::string GraphVizFolder = "/usr/bin";
};

// The settings a run starts from on this platform: the builder of the install folder as the
// "Visual C++ compiler" and the install folder (without its final separator) as output folder.
GenerationSettings DefaultGenerationSettings(const std::string& programFolder);

class TWebServiceCodeGen;

// The settings into the generator's fields (the run's hand-over before it writes): the port text
// becomes a number (EConvertError when it is not a whole number or lies outside the service
// ports above) and the Java home is cleared.
void HandSettingsToGenerator(const GenerationSettings& settings, TWebServiceCodeGen& generator);
// The generator's current settings; the tool paths other than the WSDL tool stay at their
// defaults.
GenerationSettings SettingsOfGenerator(const TWebServiceCodeGen& generator);

// Positions in the list of service clients.
namespace ServiceClientItem {
constexpr size_t CSharp = 0;
constexpr size_t VBNet = 1;
constexpr size_t CppNet = 2;
constexpr size_t Delphi = 3;
constexpr size_t CppBuilder = 4;
constexpr size_t Java = 5;  // listed, but no step reads it
constexpr size_t Count = 6;
}  // namespace ServiceClientItem

// The check boxes of the "Code Generation" and "Compilers" pages, with their defaults. The C/C++
// library and the console server are always generated, so they have no box here.
struct GenerationOptions {
    // The web-service step (server and client code, service modules, server projects); only
    // quillet-cli generate --no-service turns it off. The service header is written either way.
    bool WebService = true;
    bool CppSample = true;
    bool Delphi = true;
    bool DelphiSample = true;
    bool CGIWebService = true;
    std::array<bool, ServiceClientItem::Count> ServiceClients{true, true, true, true, true, true};
    bool CompileDLL = false;
    bool CompileWebService = false;
    bool CompileHelp = false;
    bool ShowCompiler = false;  // the tools' output also reaches the progress log
};

// One row of the table list: the entry's key (its position in the generator) and its check box.
struct TableListRow {
    int Key = 0;
    bool Checked = false;
};
