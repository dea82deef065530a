// The listing commands of quillet-cli: databases, tables, columns.
#pragma once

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

}  // namespace quillet::cli
