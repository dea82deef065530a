#include "RunChecks.h"

#include <unordered_map>

#include "CodeNames.h"
#include "GeneratorText.h"

namespace quillet::wizard {

namespace {

const char* const kIdentifierRule = " (letters, digits and \"_\", not starting with a digit)";

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string notAnIdentifier(const std::string& what, const std::string& name) {
    return what + " " + quoted(name) + " is not a C identifier" + kIdentifierRule + ".";
}

std::string entryKind(const TableView_record& entry) {
    return entry.Kind == 'V' ? "view" : "table";
}

// The database name comes from the server and stands in comments and string literals of the
// generated C, C++ and Delphi text: a quote, a backslash, a brace, "*" or "/" could end them.
bool isPlainDatabaseName(std::string_view name) {
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '.' || c == '$' || c == ' '))
            return false;
    return true;
}

}  // namespace

bool isCIdentifier(std::string_view name) {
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
    for (const TableListRow& row : rows)
        checked[row.Key] = row.Checked;
    std::vector<int> selected;
    for (size_t i = 0; i < generator.Modules.size(); ++i) {
        const TableView_record& entry = generator.Modules[i];
        if (TWebServiceCodeGen::IsSkippedName(entry.Name))
            continue;
        auto row = checked.find(entry.Key);
        if (row != checked.end() ? row->second : entry.Selected != 0)
            selected.push_back(static_cast<int>(i));
    }
    return selected;
}

std::string EntryNameRefusal(const TableView_record& entry) {
    // generated code names tables and columns by identifiers made from their names and quotes the
    // real names in SQL; only a name that cannot stand in a comment is refused
    if (std::string reason = quillet::generator::commentUnsafeReason(entry.Name); !reason.empty())
        return "The name of the " + entryKind(entry) + " " + quoted(entry.Name) +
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
        for (const char* verb : {"Get", "Insert", "Update", "Delete"})
            for (const char* tail : {"", "List"}) {
                const std::string name = std::string(verb) + entry.ModuleName + tail;
                auto [known, added] =
                    operations.emplace(quillet::generator::upperAscii(name), &entry);
                if (!added && known->second != &entry)
                    return "The module names " + quoted(known->second->ModuleName) + " and " +
                           quoted(entry.ModuleName) +
                           " give the web service two operations named " + quoted(name) +
                           "; rename one of them.";
            }
    }
    return "";
}

std::string RefusalReason(const TWebServiceCodeGen& generator, const GenerationSettings& settings,
                          const std::vector<int>& selected) {
    if (selected.empty())
        return "No table or view is selected: select at least one to generate.";
    if (settings.OutputFolder.empty())
        return "No output folder is set.";
    if (!isCIdentifier(settings.ProjectName))
        return notAnIdentifier("The project name", settings.ProjectName);
    if (!isCIdentifier(settings.ServiceName))
        return notAnIdentifier("The service name", settings.ServiceName);
    if (!isCIdentifier(settings.Namespace))
        return notAnIdentifier("The code namespace", settings.Namespace);
    if (!isPlainDatabaseName(generator.DatabaseName))
        return "The database name " + quoted(generator.DatabaseName) +
               " holds characters the generated code cannot take (letters, digits, blanks and "
               "\"_-.$\" only).";

    std::unordered_map<std::string, const TableView_record*> modules;  // upper case -> entry
    for (int index : selected) {
        const TableView_record& entry = generator.Modules[static_cast<size_t>(index)];
        if (std::string refusal = EntryNameRefusal(entry); !refusal.empty())
            return refusal;
        if (entry.ModuleName.empty())
            return "The module name of the " + entryKind(entry) + " " + quoted(entry.Name) +
                   " is empty.";
        if (!isCIdentifier(entry.ModuleName))
            return notAnIdentifier("The module name", entry.ModuleName) + " It belongs to the " +
                   entryKind(entry) + " " + quoted(entry.Name) + ".";
        auto [known, added] =
            modules.emplace(quillet::generator::upperAscii(entry.ModuleName), &entry);
        if (!added)
            return "The module names " + quoted(known->second->ModuleName) + " (of " +
                   quoted(known->second->Name) + ") and " + quoted(entry.ModuleName) + " (of " +
                   quoted(entry.Name) +
                   ") are equal when case is ignored; their files would overwrite each other.";
    }
    return OperationClash(generator, selected);
}

}  // namespace quillet::wizard
