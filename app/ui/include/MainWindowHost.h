// What the main window's controller asks of the window that shows it: dialogs, message boxes,
// the cursor and the desktop. The Qt main window implements it; tests record the calls.
#pragma once

#include <atomic>
#include <functional>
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

    // Runs work away from the window's thread while showing what is under way (text) with a way
    // to cancel it; returns true when work ended, false when the user cancelled. Cancelling sets
    // the flag work is handed; work that cannot stop at once (a server that does not answer) ends
    // on its own later, and waitForBackgroundWork waits for it. An exception of work is thrown
    // here.
    virtual bool runWhileWaiting(
        const std::string& /*text*/,
        const std::function<void(const std::atomic<bool>& cancelled)>& work) {
        std::atomic<bool> cancelled{false};
        work(cancelled);
        return true;
    }
    // Waits until work left running by a cancel has ended (before the data module is used again).
    virtual void waitForBackgroundWork() {}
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
