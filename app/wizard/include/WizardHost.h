// What the wizard's controller asks of the dialog that shows it: message boxes, file and folder
// pickers, the input box, the Replace dialog, the progress log and how a run is carried out. The
// Qt dialog implements it; tests answer it themselves.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "HandlerGuard.h"
#include "RunObserver.h"

namespace quillet::wizard {

class WizardHost : public quillet::ui::ErrorReporter {
public:
    // A message box with the error icon.
    virtual void showErrorMessage(const std::string& text, const std::string& caption) = 0;
    // A question with Yes and No, No the default: true for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& caption) = 0;
    // An open-file dialog; nothing when the user cancels. filter in Qt's form ("Name (*.x);;...").
    virtual std::optional<std::string> pickOpenFile(const std::string& filter,
                                                    const std::string& fileName,
                                                    const std::string& initialFolder) = 0;
    virtual std::optional<std::string> pickFolder(const std::string& initialFolder) = 0;
    // An input box; nothing when the user cancels.
    virtual std::optional<std::string> inputText(const std::string& caption,
                                                 const std::string& prompt,
                                                 const std::string& defaultText) = 0;
    // Shows the Replace dialog modally (its controller keeps the texts): true for OK.
    virtual bool showReplaceDialog() = 0;
    // The "Complex Type Editor" button.
    virtual void showComplexTypeEditor() = 0;
    // The project name changed: the custom functions of that project are to be listed.
    virtual void loadFunctionList(const std::string& projectName) = 0;

    // The controller's state changed: tabs, buttons, edits, list, bar.
    virtual void stateChanged() = 0;
    // One coloured line at the end of the progress log, shown as it comes.
    virtual void appendLogLine(const std::string& text, LogColour colour) = 0;
    virtual void clearLog() = 0;
    // Lets the window handle its pending messages (a run on the interface thread calls this).
    virtual void processMessages() = 0;

    // The observer a run reports to: the controller's own (interfaceSide), or one that carries
    // every call over to the interface thread when the run works on a thread of its own.
    virtual RunObserver& runObserver(RunObserver& interfaceSide) = 0;
    // Carries out work, the whole run, and returns when it is done; the window keeps working
    // meanwhile. An exception of work reaches the caller.
    virtual void executeRun(const std::function<void()>& work) = 0;

    // Closes the dialog with the Cancel result.
    virtual void closeDialog() = 0;
    // Ends the program (the dialog was shown without a database).
    virtual void terminateApplication() = 0;
};

}  // namespace quillet::wizard
