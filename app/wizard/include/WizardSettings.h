// The wizard's settings: what its edits hold, the settings file that keeps them from one program
// run to the next (the program's name with ".ini"), and the key filters of its edits.
#pragma once

#include <string>

#include "GenerationSettings.h"

namespace quillet::wizard {

// The texts of the wizard's edits and of its copyright memo.
struct WizardValues {
    // "Project" page
    std::string Project;      // Project/DLL name
    std::string ProjectPath;  // Output folder
    std::string Author;
    std::string Version;
    std::string Copyright;  // the memo's text, lines ending in "\n"
    // "Web Service" page
    std::string ServiceName;
    std::string ServiceURL;
    std::string ServicePort;  // the port box's text
    std::string CodeNamespace;
    // "Compilers" page
    std::string MSDEV;  // "Visual C++ compiler": the builder of generated trees
    std::string MSWSDL;
    std::string Doxygen;
    std::string HHCompiler;
    std::string GraphViz;
    // the text file the memo was last loaded from
    std::string CopyrightFile;

    bool operator==(const WizardValues&) const = default;
};

// The edits as the dialog is designed, for the install folder programFolder: empty project
// texts, the service defaults and this platform's tool paths.
WizardValues DesignedWizardValues(const std::string& programFolder);

// The settings a run is given: the edits, with the memo's lines ending in CR LF.
GenerationSettings RunSettingsOf(const WizardValues& values);

// The settings file's relative name: the program's name with ".ini".
inline constexpr const char* kSettingsFileName = "Quillet.ini";
// Where the settings file is read and where it is written (the install folder when it is
// writable, else the per-user configuration folder; reads look in the latter first).
std::string settingsFileForReading();
std::string settingsFileForWriting();

// Writes the fourteen keys in their order (EWriteError when the file cannot be written; every
// key goes through a temporary file and a rename).
void SaveUserOptions(const WizardValues& values, const std::string& fileName);
// Reads the keys into values: the "General" ones give "" when absent, the "Environments" ones
// keep the current text; the port loses its commas and falls back to "80" when it is then not a
// port the port box takes; the memo is loaded from CopyrightFile. Returns why that file was not
// read when it is set but gone or unreadable (the memo then stays as it was); empty otherwise.
std::string LoadUserOptions(WizardValues& values, const std::string& fileName);

// The port box's range.
inline constexpr int kLowestPort = 32;
inline constexpr int kHighestPort = 32767;
// A stored port text as the port box takes it: commas removed, "80" when the rest is not a whole
// number in the box's range.
std::string PortTextFromSetting(const std::string& stored);

// The memo's text from a file's lines (EFOpenError when it cannot be read).
std::string CopyrightTextFromFile(const std::string& path);

// Key filters of the edits: whether a typed character is dropped. Pasted text is not filtered.
// Project/DLL name, Service name and Code namespace: tab, blank, " ' * / : < > ? \ |.
bool ProjectKeyDropped(char key);
// Service URL: the same, but slash and colon are allowed.
bool ServiceURLKeyDropped(char key);

}  // namespace quillet::wizard
