// The files the program writes for itself (the complex type definitions, the custom functions,
// the settings): they live in the install folder when it can be written, else under the user's
// configuration folder with the same relative names. Reads look in the user's folder first, so
// a copy written there while the install folder was read-only keeps being used.
#pragma once

#include <string>

namespace quillet {

// $XDG_CONFIG_HOME/Quillet/, or ~/.config/Quillet/ when the variable is unset or not absolute;
// with its final '/'.
std::string userConfigFolder();

// The file to read for relative (such as "Data/Complex.XTDEF"): the user's copy when it exists,
// else the install folder's path (which need not exist).
std::string programFileForReading(const std::string& relative);

// The file to write for relative: the user's copy when it exists; else the install folder's path
// when the nearest existing folder on the way to it can be written; else the user's copy. The
// folders on the way to the returned path are created (EWriteError when that fails).
std::string programFileForWriting(const std::string& relative);

}  // namespace quillet
