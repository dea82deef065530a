// The template preview commands of quillet-cli: "fill" and "fill-project".
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "MetadataSource.h"

namespace quillet::cli {

bool isFillCommand(const std::string& name);

// command: "fill DB TABLE TEMPLATE [--delphi]" or "fill-project DB TEMPLATE", each with the
// settings options. Prints the exact bytes of the fill to out and returns 0; prints the error to
// err and returns 1 when the fill fails (a listing the server fails included); returns 2 for wrong
// usage. userName is what
// "{{__SERVER_UID__}}" shows.
// serverListsDatabase, when given, tells a table that is missing from a database that is.
int runFillCommand(MetadataSource& source, const std::string& userName,
                   const std::vector<std::string>& command, std::ostream& out, std::ostream& err,
                   const std::function<bool(const std::string&)>& serverListsDatabase = {});

}  // namespace quillet::cli
