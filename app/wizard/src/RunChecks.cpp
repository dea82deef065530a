/*
 * Checks the wizard's settings and selection before generation and words each refusal for the
 * user. Every refusal function returns the first problem it finds as a sentence, or "" when there
 * is none. selectedEntries turns the table list's check marks into indices into the generator's
 * modules, which RefusalReason and OperationClash then check. ProjectFolderRefusal and
 * ToolPathRefusal test paths only for the options that use them, and DeclaredServiceNames collects
 * the names that the generated service header declares.
 */
#include "RunChecks.h"

#include <filesystem>
#include <optional>
#include <regex>
#include <unordered_map>

#include "AsciiText.h"
#include "CodeNames.h"
#include "ComplexTypeModel.h"
#include "GeneratorText.h"

namespace quillet::wizard {

namespace {

const char* const kIdentifierRule = " (letters, digits and \"_\", not starting with a digit)";

std::string inQuotes(const std::string& text) {
    return "\"" + text + "\"";
}

std::string notAnIdentifier(const std::string& what, const std::string& name) {
    return what + " " + inQuotes(name) + " is not a C identifier" + kIdentifierRule + ".";
}

std::string entryKind(const TableView_record& entry) {
    // Any kind other than 'V' is called a table.
    return entry.Kind == 'V' ? "view" : "table";
}

// The database name comes from the server and stands in comments and string literals of the
// generated C, C++ and Delphi text: a quote, a backslash, a brace, "*" or "/" could end them.
bool isPlainDatabaseName(std::string_view name) {
    // An empty name has nothing to refuse and passes.
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '.' || c == '$' || c == ' '))
            return false;
    return true;
}

// Why the service name cannot name the service, or "": soapcpp2 takes a word of C++ or a "__"
// (its separator of namespace and name) for its own.
std::string serviceNameRefusal(const std::string& name) {
    if (complex::isCppKeyword(name))
        return "The service name " + inQuotes(name) +
               " is a word of C++, which the gSOAP compiler cannot take as a service name.";
    // "Order__Item" is refused even though it is a valid C identifier.
    if (name.find("__") != std::string::npos)
        return "The service name " + inQuotes(name) +
               " holds \"__\", which the gSOAP compiler reads as a namespace prefix.";
    return "";
}

// Why the namespace cannot prefix the service's names, or "".
std::string namespaceRefusal(const std::string& name) {
    // These are compared with case, so "XSD" passes here.
    static const char* const kept[] = {"xsd", "xsi", "SOAP_ENV", "SOAP_ENC"};
    for (const char* word : kept)
        if (name == word)
            return "The code namespace " + inQuotes(name) +
                   " is one the gSOAP compiler keeps for itself (xsd, xsi, SOAP_ENV, SOAP_ENC).";
    // This one is compared without case: "XmlData" is refused.
    if (name.size() >= 3 && equalsIgnoreCase(name.substr(0, 3), "xml"))
        return "The code namespace " + inQuotes(name) +
               " begins with \"xml\", which XML keeps for itself as a prefix.";
    // name.front() needs a non-empty name; RefusalReason calls this only after isCIdentifier has
    // already refused "".
    if (name.front() == '_' || name.back() == '_' || name.find("__") != std::string::npos)
        return "The code namespace " + inQuotes(name) +
               " begins or ends with \"_\" or holds \"__\": the gSOAP compiler could not tell it "
               "from the names it prefixes.";
    return "";
}

// The first character of text among characters, or none.
std::optional<char> firstOf(const std::string& text, std::string_view characters) {
    const size_t at = text.find_first_of(characters);
    return at == std::string::npos ? std::nullopt : std::optional<char>(text[at]);
}

std::string shownCharacter(char c) {
    // Both line ends are shown as words, since quoting them would break the message.
    if (c == '\n' || c == '\r')
        return "a line break";
    return "\"" + std::string(1, c) + "\"";
}

}  // namespace

bool isCIdentifier(std::string_view name) {
    // Only ASCII letters, digits and "_" count: "_1" passes, while "1a", "a-b" and "" fail.
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    return true;
}

std::vector<int> selectedEntries(const TWebServiceCodeGen& generator,
                                 const std::vector<TableListRow>& rows) {
    std::unordered_map<int, bool> checked;
    // A later row with the same Key replaces an earlier one.
    for (const TableListRow& row : rows)
        checked[row.Key] = row.Checked;
    std::vector<int> selected;
    for (size_t i = 0; i < generator.Modules.size(); ++i) {
        const TableView_record& entry = generator.Modules[i];
        if (TWebServiceCodeGen::IsSkippedName(entry.Name))
            continue;
        auto row = checked.find(entry.Key);
        // A module with a row follows that row's check mark, and one without a row keeps its own
        // Selected flag; the result holds indices into Modules, not keys.
        if (row != checked.end() ? row->second : entry.Selected != 0)
            selected.push_back(static_cast<int>(i));
    }
    return selected;
}

std::string EntryNameRefusal(const TableView_record& entry) {
    // generated code names tables and columns by identifiers made from their names and quotes the
    // real names in SQL; only a name that cannot stand in a comment is refused
    if (std::string reason = quillet::generator::commentUnsafeReason(entry.Name); !reason.empty())
        return "The name of the " + entryKind(entry) + " " + inQuotes(entry.Name) +
               " cannot be generated: " + reason + ".";
    return "";
}

std::string OperationClash(const TWebServiceCodeGen& generator, const std::vector<int>& selected) {
    // every entry gives the service Get<Module>List, Get<Module>, Insert<Module>, Update<Module>
    // and Delete<Module>; a module named like another's list ("X" and "XList") would give two
    // operations of one name
    std::unordered_map<std::string, const TableView_record*> operations;
    for (int index : selected) {
        const TableView_record& entry = generator.Modules[static_cast<size_t>(index)];
        // Each entry gives eight names, from four verbs with and without "List", compared in upper
        // case: modules "A" and "AList" both give GETALIST and are refused.
        for (const char* verb : {"Get", "Insert", "Update", "Delete"})
            for (const char* tail : {"", "List"}) {
                const std::string name = std::string(verb) + entry.ModuleName + tail;
                auto [known, added] =
                    operations.emplace(quillet::generator::upperAscii(name), &entry);
                // A name met again from the same entry is not counted as a clash.
                if (!added && known->second != &entry)
                    return "The module names " + inQuotes(known->second->ModuleName) + " and " +
                           inQuotes(entry.ModuleName) +
                           " give the web service two operations named " + inQuotes(name) +
                           "; rename one of them.";
            }
    }
    return "";
}

std::string RefusalReason(const TWebServiceCodeGen& generator, const GenerationSettings& settings,
                          const std::vector<int>& selected) {
    // The checks run in a fixed order and the first refusal is returned, so the settings are
    // checked before any entry.
    if (selected.empty())
        return "No table or view is selected: select at least one to generate.";
    if (settings.OutputFolder.empty())
        return "No output folder is set.";
    if (!isCIdentifier(settings.ProjectName))
        return notAnIdentifier("The project name", settings.ProjectName);
    if (!isCIdentifier(settings.ServiceName))
        return notAnIdentifier("The service name", settings.ServiceName);
    if (std::string refusal = serviceNameRefusal(settings.ServiceName); !refusal.empty())
        return refusal;
    if (!isCIdentifier(settings.Namespace))
        return notAnIdentifier("The code namespace", settings.Namespace);
    if (std::string refusal = namespaceRefusal(settings.Namespace); !refusal.empty())
        return refusal;
    if (!isPlainDatabaseName(generator.DatabaseName))
        return "The database name " + inQuotes(generator.DatabaseName) +
               " holds characters the generated code cannot take (letters, digits, blanks and "
               "\"_-.$\" only).";

    // Keys are upper case, so "Orders" and "ORDERS" count as the same module name.
    std::unordered_map<std::string, const TableView_record*> modules;  // upper case -> entry
    for (int index : selected) {
        const TableView_record& entry = generator.Modules[static_cast<size_t>(index)];
        if (std::string refusal = EntryNameRefusal(entry); !refusal.empty())
            return refusal;
        if (entry.ModuleName.empty())
            return "The module name of the " + entryKind(entry) + " " + inQuotes(entry.Name) +
                   " is empty.";
        if (!isCIdentifier(entry.ModuleName))
            return notAnIdentifier("The module name", entry.ModuleName) + " It belongs to the " +
                   entryKind(entry) + " " + inQuotes(entry.Name) + ".";
        auto [known, added] =
            modules.emplace(quillet::generator::upperAscii(entry.ModuleName), &entry);
        if (!added)
            return "The module names " + inQuotes(known->second->ModuleName) + " (of " +
                   inQuotes(known->second->Name) + ") and " + inQuotes(entry.ModuleName) + " (of " +
                   inQuotes(entry.Name) +
                   ") are equal when case is ignored; their files would overwrite each other.";
    }
    // Reached only when every entry has passed on its own.
    return OperationClash(generator, selected);
}

std::string ProjectFolderRefusal(const std::string& projectFolder,
                                 const GenerationOptions& options) {
    std::error_code error;
    // When the absolute path cannot be made, the folder is checked as it was given.
    std::string folder = std::filesystem::absolute(projectFolder, error).string();
    if (error)
        folder = projectFolder;
    // The CMake characters are checked only when something is compiled, and the quote and line
    // breaks only when help is built.
    if (options.CompileDLL || options.CompileWebService)
        if (std::optional<char> c = firstOf(folder, ";\"\\|,\r\n"))
            return "The project folder " + inQuotes(folder) + " holds " + shownCharacter(*c) +
                   ", which CMake cannot build in: choose another output folder, or generate "
                   "without compiling.";
    if (options.CompileHelp)
        if (std::optional<char> c = firstOf(folder, "\"\r\n"))
            return "The project folder " + inQuotes(folder) + " holds " + shownCharacter(*c) +
                   ", which the Doxygen configuration cannot quote: choose another output "
                   "folder, or generate without the HTML documents.";
    return "";
}

std::string ToolPathRefusal(const GenerationSettings& settings, const GenerationOptions& options,
                            const std::string& installFolder) {
    const auto& clients = options.ServiceClients;
    const auto lineBreak = [](const std::string& path) {
        return path.find_first_of("\r\n") != std::string::npos;
    };
    // The WSDL tool path matters only for the C# and VB.NET clients, and the install folder only
    // for Delphi and C++Builder.
    if ((clients[ServiceClientItem::CSharp] || clients[ServiceClientItem::VBNet]) &&
        lineBreak(settings.MSWSDLPath))
        return "The path of the WSDL tool " + inQuotes(settings.MSWSDLPath) +
               " holds a line break, which the client batches cannot take.";
    if ((clients[ServiceClientItem::Delphi] || clients[ServiceClientItem::CppBuilder]) &&
        lineBreak(installFolder))
        return "The install folder " + inQuotes(installFolder) +
               " holds a line break, which the Delphi and C++Builder client batches cannot take.";
    return "";
}

std::set<std::string> DeclaredServiceNames(TWebServiceCodeGen& generator,
                                           const std::string& nameSpace,
                                           const std::vector<int>& selected) {
    struct RestoredNamespace {
        TWebServiceCodeGen& generator;
        std::string saved;
        // The destructor puts the generator's namespace back even when generation throws.
        ~RestoredNamespace() { generator.Namespace = saved; }
    } restore{generator, generator.Namespace};
    generator.Namespace = nameSpace;
    std::string header;
    for (int index : selected) {
        // The main header is taken once, from the first selected entry, and each entry's module
        // header follows it; an empty selection gives an empty set.
        if (header.empty())
            header = generator.GenerateServiceMainHeader(index);
        header += generator.GenerateServiceModuleHeader(index);
    }
    std::set<std::string> names;
    // Matches "<namespace>__Name" and keeps Name: with namespace "ns", "ns__GetOrders" gives
    // "GetOrders".
    const std::regex declared("\\b" + nameSpace + "__([A-Za-z0-9_]+)");
    for (std::sregex_iterator it(header.begin(), header.end(), declared), end; it != end; ++it)
        names.insert((*it)[1].str());
    return names;
}

}  // namespace quillet::wizard
