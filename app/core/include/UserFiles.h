// Files the program writes for itself (its settings, its custom functions, its complex types):
// they live in the install folder when the program may write there, else under
// $XDG_CONFIG_HOME/Quillet/ (~/.config/Quillet/ when the variable is not set), with the same
// relative names.
#pragma once

#include <string>

namespace quillet {

// The per-user folder, with its final '/'.
std::string userConfigFolder();

// Where to read relative ('/'-separated): the per-user copy when it exists, else the install
// folder's.
std::string userFileForReading(const std::string& relative);

// Where to write relative: where reads look first when a file is already there (the per-user
// copy, then the install folder's), else the install folder when its nearest existing folder on
// the way is writable, else the per-user folder. The folders on the way are not created.
std::string userFileForWriting(const std::string& relative);

}  // namespace quillet
