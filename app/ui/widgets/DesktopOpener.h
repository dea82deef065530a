// Files of the install folder handed to the desktop (the help, the User's Guide, the home page)
// with xdg-open, and a message box when no program opened one.
#pragma once

#include <string>

namespace quillet::ui {

// Hands the file at path to the desktop's program for it. False when the file is missing (the
// caller says so). xdg-open answers later: when it finds no program for the file (no web
// browser, no PDF viewer) or is not installed, a message box naming the file says so then.
bool openWithDesktop(const std::string& path);

}  // namespace quillet::ui
