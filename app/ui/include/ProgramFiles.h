// Files of the install folder that the windows open, and the program's version text.
#pragma once

#include <string>

namespace quillet::ui {

std::string helpFilePath();       // the HTML help
std::string userGuidePath();      // the manual as PDF
std::string homePagePath();       // the project's home page, part of the help
std::string skinFilePath();       // the style sheet that skins the windows
std::string formStateFilePath();  // the main window's position and size, to read
// The same file to write: in the per-user folder when the install folder is not writable.
std::string formStateFileToWrite();

// What a message box says when the file at path is not there to open.
std::string openFailureText(const std::string& path);
// What a message box says when no program of the desktop opened the file at path; detail is
// what the desktop's opener (xdg-open) said, if anything.
std::string noProgramOpenedText(const std::string& path, const std::string& detail);

// "Version " and the program's four-part version.
std::string aboutVersionText();

}  // namespace quillet::ui
