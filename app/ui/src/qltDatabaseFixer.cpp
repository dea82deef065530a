#include "qltDatabaseFixer.h"

#include <algorithm>

#include "AsciiText.h"
#include "MetadataSource.h"
#include "ProgramFolder.h"

namespace quillet::ui {

namespace {

constexpr std::string_view kOldName = "{{__OLD_NAME__}}";
constexpr std::string_view kNewName = "{{__NEW_NAME__}}";

std::string withUnderscores(std::string name) {
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

}  // namespace

std::string quotedIdentifierBody(const std::string& name, uint8_t serverType) {
    char closing = '"';
    if (serverType == ServerTypes::MSSQL || serverType == ServerTypes::Sybase)
        closing = ']';
    else if (serverType == ServerTypes::MySQL)
        closing = '`';
    std::string body;
    body.reserve(name.size() + 2);
    for (char c : name) {
        body += c;
        if (c == closing)
            body += c;
    }
    return body;
}

std::string fillFixScript(const std::string& script, const std::string& oldName,
                          const std::string& newName) {
    std::string filled;
    filled.reserve(script.size() + oldName.size() + newName.size());
    for (size_t i = 0; i < script.size();) {
        if (startsWithIgnoreCase(std::string_view(script).substr(i), kOldName)) {
            filled += oldName;
            i += kOldName.size();
        } else if (startsWithIgnoreCase(std::string_view(script).substr(i), kNewName)) {
            filled += newName;
            i += kNewName.size();
        } else {
            filled += script[i++];
        }
    }
    return filled;
}

TDatabaseFixer::TDatabaseFixer(const std::string& databaseName, DataModule& dm)
    : m_databaseName(databaseName), m_dm(dm), m_entries(1) {
    Scan();
}

void TDatabaseFixer::Scan() {
    ArrayOfTablesViews items;
    m_dm.GetTablesAndViews(m_databaseName, items);
    for (const TableView_record& item : items) {
        if (item.Name.find(' ') == std::string::npos)
            continue;
        TableViewScriptRecord entry;
        entry.OldName = item.Name;
        entry.Number = ++m_count;
        entry.NewName = withUnderscores(item.Name);
        entry.IsView = item.Kind == 'V';
        entry.Script = BuildScript(entry);
        entry.ExistingCount = CountNamed(entry.IsView ? entry.NewName : entry.NewName + "_alias");
        m_entries.push_back(std::move(entry));
    }
}

std::string TDatabaseFixer::BuildScript(const TableViewScriptRecord& entry) const {
    std::string folder;
    m_dm.GetFixScriptsFolder(folder);
    const std::string script =
        readTextLines(folder + (entry.IsView ? "CreateView.sql" : "CreateUpdatableView.sql"));
    return fillFixScript(script, quotedIdentifierBody(entry.OldName, m_dm.serverType()),
                         quotedIdentifierBody(entry.NewName, m_dm.serverType()));
}

int TDatabaseFixer::CountNamed(const std::string& name) {
    ArrayOfTablesViews items;
    m_dm.GetTablesAndViews(m_databaseName, items);
    return static_cast<int>(
        std::count_if(items.begin(), items.end(),
                      [&](const TableView_record& item) { return item.Name == name; }));
}

bool TDatabaseFixer::NeedsFix() const {
    for (int number = 1; number <= m_count; ++number)
        if (m_entries[static_cast<size_t>(number)].ExistingCount == 0)
            return true;
    return false;
}

int TDatabaseFixer::GetExistingCount(int number) const {
    return valid(number) ? m_entries[static_cast<size_t>(number)].ExistingCount : 0;
}

void TDatabaseFixer::GetScript(int number, std::string& script) const {
    if (valid(number))
        script = m_entries[static_cast<size_t>(number)].Script;
}

void TDatabaseFixer::GetOldName(int number, std::string& oldName) const {
    if (valid(number))
        oldName = m_entries[static_cast<size_t>(number)].OldName;
}

bool TDatabaseFixer::GetIsView(int number) const {
    return valid(number) && m_entries[static_cast<size_t>(number)].IsView;
}

}  // namespace quillet::ui
