/*
 * Answers the listing commands on a connected DataModule. It tells an empty answer apart from a
 * failure by the module's lastError text, which failIfError turns into exit code 1. When columns
 * returns nothing, the database's table list is fetched to check whether the table exists. If it
 * does not, reportMissing asks serverListsDatabase whether the database itself is absent, so the
 * message names what is really missing. reportMissing and reportMissingTable are also used by the
 * fill command.
 */
#include "DatabaseCommands.h"

#include "AsciiText.h"

namespace quillet::cli {

namespace {

// Call this only after a data-module call. An empty lastError counts as success and returns 0;
// otherwise the text goes to err and 1 is returned.
int failIfError(const DataModule& dm, std::ostream& err) {
    if (dm.lastError().empty())
        return 0;
    err << dm.lastError() << "\n";
    return 1;
}

// An empty column list is a table without columns only when the table is there.
int checkTableExists(DataModule& dm, const std::string& database, const std::string& table,
                     std::ostream& err) {
    ArrayOfTablesViews items;
    dm.GetTablesAndViews(database, items);
    for (const TableView_record& item : items)
        if (item.Name == table)
            return 0;
    // A failed listing reports the server's error first, so a failure is not mistaken for a
    // missing table.
    if (int failed = failIfError(dm, err))
        return failed;
    // The lambda binds this data module, so reportMissing can check the server's database list
    // before blaming the table.
    return reportMissing(database, table, err,
                         [&dm](const std::string& name) { return serverListsDatabase(dm, name); });
}

}  // namespace

bool isDatabaseCommand(const std::string& name) {
    return name == "databases" || name == "tables" || name == "columns";
}

int reportMissingTable(const std::string& database, const std::string& table, std::ostream& err) {
    err << "quillet-cli: the database \"" << database << "\" has no table or view named \"" << table
        << "\"\n";
    return 1;
}

bool serverListsDatabase(DataModule& dm, const std::string& database) {
    DatabasesArray databases;
    dm.GetDatabases(databases);
    // An empty list counts as listed, so a server that lists no databases always leads to the
    // missing-table message.
    if (databases.empty())
        return true;
    for (const std::string& listed : databases)
        if (equalsIgnoreCase(listed, database))
            return true;
    return false;
}

int reportMissing(const std::string& database, const std::string& table, std::ostream& err,
                  const std::function<bool(const std::string&)>& serverListsDatabase) {
    // With no function given, the database check is skipped and the table is always the one
    // reported.
    if (serverListsDatabase && !serverListsDatabase(database)) {
        err << "quillet-cli: the server has no database named \"" << database << "\"\n";
        return 1;
    }
    return reportMissingTable(database, table, err);
}

int runDatabaseCommand(DataModule& dm, const std::vector<std::string>& command, std::ostream& out,
                       std::ostream& err) {
    const std::string& name = command.at(0);
    // Each command is matched on its name and word count together; for example "databases x" falls
    // through to wrong usage.
    if (name == "databases" && command.size() == 1) {
        DatabasesArray databases;
        dm.GetDatabases(databases);
        // No databases and no error prints nothing and returns 0.
        if (databases.empty())
            return failIfError(dm, err);
        for (const std::string& database : databases)
            out << database << "\n";
        return 0;
    }
    if (name == "tables" && command.size() == 2) {
        ArrayOfTablesViews items;
        dm.GetTablesAndViews(command[1], items);
        for (const TableView_record& item : items)
            out << item.Kind << '\t' << item.Name << "\n";
        // The error is checked after printing, so any rows already written stay on out ahead of
        // the error text.
        return failIfError(dm, err);
    }
    if (name == "columns" && command.size() == 3) {
        ArrayOfTableColumns columns;
        dm.GetTableColumns(command[1], command[2], columns);
        // Each column is printed as one tab-separated line of name, type, size, identity as 1 or
        // 0, and key position; the cast makes the key position print as a number.
        for (const Field_record& column : columns)
            out << column.ColumnName << '\t' << column.DataType << '\t' << column.ColumnSize << '\t'
                << (column.IsIdentity ? 1 : 0) << '\t' << static_cast<int>(column.KeyPosition)
                << "\n";
        if (int failed = failIfError(dm, err))
            return failed;
        // Only an empty column list leads to the existence check; a table with at least one column
        // returns 0 directly.
        return columns.empty() ? checkTableExists(dm, command[1], command[2], err) : 0;
    }
    err << "wrong arguments for '" << name << "'\n";
    return 2;
}

}  // namespace quillet::cli
