#include "WizardSettings.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "IniFile.h"
#include "SqlTypeMap.h"
#include "TextFiles.h"
#include "TextLines.h"
#include "UserFiles.h"

namespace quillet::wizard {

namespace {

constexpr const char* kGeneral = "General";
constexpr const char* kEnvironments = "Environments";

// One key of the settings file and the edit it keeps; the "General" keys read "" when absent,
// the others keep the edit's current text.
struct SettingKey {
    const char* section;
    const char* key;
    std::string WizardValues::*value;
};

// In the order in which they are written.
constexpr SettingKey kKeys[] = {
    {kGeneral, "Author", &WizardValues::Author},
    {kGeneral, "Version", &WizardValues::Version},
    {kGeneral, "CopyrightPath", &WizardValues::CopyrightFile},
    {kGeneral, "ProjectName", &WizardValues::Project},
    {kGeneral, "ProjectPath", &WizardValues::ProjectPath},
    {kEnvironments, "GraphViz", &WizardValues::GraphViz},
    {kEnvironments, "HHCompiler", &WizardValues::HHCompiler},
    {kEnvironments, "Doxygen", &WizardValues::Doxygen},
    {kEnvironments, "MSDEV", &WizardValues::MSDEV},
    {kEnvironments, "MSWSDL", &WizardValues::MSWSDL},
    {kEnvironments, "ServiceName", &WizardValues::ServiceName},
    {kEnvironments, "ServiceURL", &WizardValues::ServiceURL},
    {kEnvironments, "ServicePort", &WizardValues::ServicePort},
    {kEnvironments, "ServiceNamespace", &WizardValues::CodeNamespace},
};

// A key found in this set is dropped from a typed project name. kURLDropped differs only in
// allowing ':' and '/', which a URL needs.
constexpr std::string_view kProjectDropped = "\t \"'*/:<>?\\|";
constexpr std::string_view kURLDropped = "\t \"'*<>?\\|";

}  // namespace

WizardValues DesignedWizardValues(const std::string& programFolder) {
    const GenerationSettings tools = DefaultGenerationSettings(programFolder);
    WizardValues values;
    values.ServiceName = tools.ServiceName;
    values.ServiceURL = tools.ServiceURL;
    values.ServicePort = tools.ServicePort;
    values.CodeNamespace = tools.Namespace;
    values.MSDEV = tools.VisualCppPath;
    values.MSWSDL = tools.MSWSDLPath;
    values.Doxygen = tools.DoxygenPath;
    values.HHCompiler = tools.HelpCompilerPath;
    values.GraphViz = tools.GraphVizFolder;
    return values;
}

GenerationSettings RunSettingsOf(const WizardValues& values) {
    GenerationSettings settings;
    settings.OutputFolder = values.ProjectPath;
    settings.ProjectName = values.Project;
    settings.Author = values.Author;
    settings.Version = values.Version;
    settings.Copyright = normalizeLineBreaks(values.Copyright);
    settings.ServiceName = values.ServiceName;
    settings.ServiceURL = values.ServiceURL;
    settings.ServicePort = values.ServicePort;
    settings.Namespace = values.CodeNamespace;
    settings.VisualCppPath = values.MSDEV;
    settings.MSWSDLPath = values.MSWSDL;
    settings.DoxygenPath = values.Doxygen;
    settings.HelpCompilerPath = values.HHCompiler;
    settings.GraphVizFolder = values.GraphViz;
    return settings;
}

std::string settingsFileForReading() {
    return programFileForReading(kSettingsFileName);
}

std::string settingsFileForWriting() {
    return programFileForWriting(kSettingsFileName);
}

void SaveUserOptions(const WizardValues& values, const std::string& fileName) {
    // The settings folder is made first, so writing into a new program folder can succeed.
    std::filesystem::create_directories(std::filesystem::path(fileName).parent_path());
    TIniFile ini(fileName);
    for (const SettingKey& setting : kKeys)
        ini.WriteString(setting.section, setting.key, values.*setting.value);
}

std::string LoadUserOptions(WizardValues& values, const std::string& fileName) {
    const TIniFile ini(fileName);
    for (const SettingKey& setting : kKeys) {
        std::string& value = values.*setting.value;
        // Compares pointers; this works because every General entry uses the same kGeneral
        // constant.
        const std::string current = setting.section == kGeneral ? std::string() : value;
        value = ini.ReadString(setting.section, setting.key, current);
    }
    // A stored port such as "8,080" becomes "8080"; see PortTextFromSetting.
    values.ServicePort = PortTextFromSetting(values.ServicePort);
    if (values.CopyrightFile.empty())
        return "";
    // a file that is gone or cannot be read leaves the memo as it was, and says so
    std::string reason;
    std::error_code error;
    // The error_code overload reports an unreadable path as "no file" instead of throwing.
    if (!std::filesystem::is_regular_file(values.CopyrightFile, error)) {
        reason = "\"" + values.CopyrightFile + "\" is gone or is no file.";
    } else {
        try {
            values.Copyright = CopyrightTextFromFile(values.CopyrightFile);
            return "";
        } catch (const std::exception& readError) {
            reason = readError.what();
        }
    }
    return "The copyright file was not loaded: " + reason +
           "\nThe copyright text stays as it was; Load picks another file.";
}

std::string PortTextFromSetting(const std::string& stored) {
    std::string digits = stored;
    // Commas are removed before parsing; text that is not a whole number, or lies outside
    // kLowestPort..kHighestPort, gives "80".
    digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
    int port = 0;
    if (!quillet::generator::parseWholeNumber(digits, port) || port < kLowestPort ||
        port > kHighestPort)
        return "80";
    return std::to_string(port);
}

std::string CopyrightTextFromFile(const std::string& path) {
    std::string text;
    for (const std::string& line : readLines(path))
        text += line + "\n";
    return text;
}

bool ProjectKeyDropped(char key) {
    return kProjectDropped.find(key) != std::string_view::npos;
}

bool ServiceURLKeyDropped(char key) {
    return kURLDropped.find(key) != std::string_view::npos;
}

}  // namespace quillet::wizard
