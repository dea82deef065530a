// What the main window's controller asks of the window that shows it: dialogs, message boxes,
// the cursor and the desktop. The Qt main window implements it; tests record the calls.
#pragma once

#include <string>

#include "HandlerGuard.h"

namespace quillet::ui {

class MainWindowHost : public ErrorReporter {
public:
    // Shows the login dialog modally; true when it closed with OK (its OK step has then run).
    virtual bool showLoginDialog() = 0;
    // A message box on the main window with the error icon.
    virtual void showErrorMessage(const std::string& text, const std::string& caption) = 0;
    virtual void showInformation(const std::string& text, const std::string& caption) = 0;
    virtual void setBusyCursor(bool busy) = 0;
    // Creates the Fix Database dialog for the database, shows it modally and frees it.
    virtual void showFixDatabaseDialog(const std::string& databaseName) = 0;
    virtual void showAboutBox() = 0;
    // Hands a file to the desktop to open; false when the file is missing or the desktop has
    // no program to start for it.
    virtual bool openDocument(const std::string& path) = 0;
    virtual void closeMainWindow() = 0;
};

// A modal form of a later part of the program (the complex type editor).
class ModalForm {
public:
    virtual ~ModalForm() = default;
    virtual void showModal() = 0;
};

// The generation wizard, shown for one database.
class GenerationWizard : public ModalForm {
public:
    virtual void setDatabaseName(const std::string& databaseName) = 0;
};

}  // namespace quillet::ui
