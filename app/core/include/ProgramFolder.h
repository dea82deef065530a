// Where the program's data files live: the folder of the running program file.
#pragma once

#include <string>

// readLines and readTextLines, which read the data files, were declared here first
#include "TextFiles.h"

namespace quillet {

// The folder of the running program file, with a trailing '/'. It is the folder of the real
// file, whatever links the program was started through (/usr/bin/quillet-cli leads to
// /usr/lib/quillet/). Tests that run from another folder point it at the install folder with
// setProgramFolder.
const std::string& programFolder();
void setProgramFolder(const std::string& folder);

// The folder of the file that path names once every link on the way is resolved, with a
// trailing '/'; "" when the path cannot be resolved.
std::string realFolderOf(const std::string& path);

// The file that the install rules of the package put beside the program. Its presence makes
// the program folder a system install: read-only for the program, which then keeps the files
// it writes for itself in the user's folders (UserFiles.h).
inline constexpr const char* kSystemInstallMarker = "system-install";

// Whether the program folder holds kSystemInstallMarker.
bool isSystemInstall();

}  // namespace quillet
