// Where the program keeps the files it writes for itself (its settings, the window's form state,
// custom data): in the install folder while that is writable, else under the user's configuration
// folder ($XDG_CONFIG_HOME/Quillet/, by default ~/.config/Quillet/) with the same relative name.
#pragma once

#include <string>

namespace quillet {

// The user's folder for the program's own files, with a trailing '/' (not created here).
std::string userConfigFolder();

// The file to read: the user's copy when there is one, else the install folder's.
std::string ownFileToRead(const std::string& relativeName);

// The file to write: the install folder's while a file can be made there, else the user's copy,
// whose folders are then created.
std::string ownFileToWrite(const std::string& relativeName);

}  // namespace quillet
