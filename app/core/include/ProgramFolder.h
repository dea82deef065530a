// Where the program's data files live: the folder of the running program file.
#pragma once

#include <string>

// readLines and readTextLines, which read the data files, were declared here first
#include "TextFiles.h"

namespace quillet {

// The folder of the running program file, with a trailing '/'. Tests that run from another
// folder point it at the install folder with setProgramFolder.
const std::string& programFolder();
void setProgramFolder(const std::string& folder);

}  // namespace quillet
