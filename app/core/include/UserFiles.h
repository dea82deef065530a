// The files the program writes for itself (the complex type definitions, the custom functions,
// the settings, the form state): they live in the install folder when it can be written, else
// under the user's configuration folder with the same relative names. Reads look in the user's
// folder first, so a copy written there while the install folder was read-only keeps being used.
// A system install (isSystemInstall) is never written: its program's files go to the user's
// folders, and its logs to the user's state folder.
#pragma once

#include <string>

namespace quillet {

// $XDG_CONFIG_HOME/Quillet/, or ~/.config/Quillet/ when the variable is unset or not absolute;
// with its final '/'.
std::string userConfigFolder();

// $XDG_STATE_HOME/Quillet/, or ~/.local/state/Quillet/ when the variable is unset or not
// absolute; with its final '/'.
std::string userStateFolder();

// The file to read for relative (such as "Data/Complex.XTDEF"): the user's copy when it exists,
// else the install folder's path (which need not exist).
std::string programFileForReading(const std::string& relative);

// The file to write for relative: the user's copy when it exists or the program folder is a
// system install; else the install folder's path when the nearest existing folder on the way
// to it can be written; else the user's copy. The folders on the way to the returned path are
// created (EWriteError when that fails).
std::string programFileForWriting(const std::string& relative);

// The folder for the program's logs named relative (such as "FixScripts/Log/"): in the install
// folder, or in the user's state folder for a system install. It is not created here.
std::string programLogFolder(const std::string& relative);

// The debug log that the metadata library appends to: "Kt4Metadata.dbg" in the current folder,
// or for a system install in the user's state folder, which is created here. "" (no log) when
// that folder cannot be created.
std::string debugLogFile();

// The folder new projects go to while the user has chosen none: the program folder (without its
// final '/'), or for a system install the user's home folder.
std::string defaultProjectFolder();

}  // namespace quillet
