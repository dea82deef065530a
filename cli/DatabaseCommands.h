// The listing commands of quillet-cli: databases, tables, columns.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "MetadataSource.h"

namespace quillet::cli {

// Runs "databases", "tables DB" or "columns DB TABLE" on a connected data module.
// Returns 0, 1 (failure, text on err; also for a table or view that does not exist) or 2 (wrong
// usage).
int runDatabaseCommand(DataModule& dm, const std::vector<std::string>& command, std::ostream& out,
                       std::ostream& err);

bool isDatabaseCommand(const std::string& name);

// Says on err that the database has no table or view of that name; returns 1.
int reportMissingTable(const std::string& database, const std::string& table, std::ostream& err);

// Whether the server lists a database of that name (letter case aside, as some servers ignore
// it); true also when the server lists none at all, where nothing can be told.
bool serverListsDatabase(DataModule& dm, const std::string& database);

// What is missing when a table was not found: the database, when the server does not list it,
// else the table; says so on err and returns 1. serverListsDatabase, when given, answers for
// the server (a fixed model has none).
int reportMissing(const std::string& database, const std::string& table, std::ostream& err,
                  const std::function<bool(const std::string&)>& serverListsDatabase);

}  // namespace quillet::cli
