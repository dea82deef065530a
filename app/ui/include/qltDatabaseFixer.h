// The database fixer: finds the tables and views whose names hold a blank and that still lack
// their replacement view (blanks replaced by "_"; "_alias" appended for a table), and builds
// the scripts that create those views from the server's fix scripts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DataModule;

namespace quillet::ui {

struct TableViewScriptRecord {
    std::string OldName;  // as the server lists it
    int Number = 0;       // 1-based position among the entries
    bool IsView = false;
    std::string Script;     // creates the replacement view
    std::string NewName;    // OldName with every blank replaced by "_"
    int ExistingCount = 0;  // tables and views bearing the replacement's name; 0: missing
};

// Entries numbered 1 to Count; slot 0 holds nothing.
using TableViewScriptArray = std::vector<TableViewScriptRecord>;

class TDatabaseFixer {
public:
    // Lists the database's objects at once. Throws EFOpenError for a missing fix script.
    TDatabaseFixer(const std::string& databaseName, DataModule& dm);

    const std::string& DatabaseName() const { return m_databaseName; }
    int Count() const { return m_count; }
    const TableViewScriptArray& Entries() const { return m_entries; }

    bool NeedsFix() const;
    // By entry number; outside 1..Count: 0, false, or the out parameter left unchanged.
    int GetExistingCount(int number) const;
    void GetScript(int number, std::string& script) const;
    void GetOldName(int number, std::string& oldName) const;
    bool GetIsView(int number) const;

private:
    void Scan();
    // The server's fix script for a view or a table. Throws EFOpenError when it is missing.
    std::string ReadScript(bool forView) const;
    std::string BuildScript(const std::string& script, const TableViewScriptRecord& entry) const;
    bool valid(int number) const { return number >= 1 && number <= m_count; }

    std::string m_databaseName;
    DataModule& m_dm;
    TableViewScriptArray m_entries;
    int m_count = 0;
};

// A name as it may stand inside the identifier quoting of the server's fix scripts: the
// closing quote character doubled ("]" for SQL Server and Sybase, "`" for MySQL, '"' for the
// others), so that the name cannot end the quoting early.
std::string quotedIdentifierBody(const std::string& name, uint8_t serverType);

// The fix script with "{{__OLD_NAME__}}" and "{{__NEW_NAME__}}" replaced, in any letter case, in
// one pass: text taken from a name is never searched for placeholders again.
std::string fillFixScript(const std::string& script, const std::string& oldName,
                          const std::string& newName);

}  // namespace quillet::ui
