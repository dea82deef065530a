// Whether a folder can be written, found by trying: permission bits do not tell (a read-only
// mount, a kernel folder such as /proc, or root, for whom they do not count).
#pragma once

#include <string>

namespace quillet {

// True when folder is a directory in which a file can be created (a file is made and removed).
bool isWritableFolder(const std::string& folder);

// The nearest folder on the way to path that exists (path itself when it exists); "" when none.
std::string nearestExistingFolder(const std::string& path);

// The user's home folder without a final '/' ("/" when HOME is unset or not absolute).
std::string homeFolder();

}  // namespace quillet
