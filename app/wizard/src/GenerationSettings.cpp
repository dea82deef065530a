/*
 * Makes the wizard's default settings and copies settings between GenerationSettings and the
 * generator. A table of member-pointer pairs names the text settings both sides share, so both
 * directions copy the same nine fields; the service port, text in the settings and a number in the
 * generator, is checked and converted on its own. Handing over throws EConvertError before any
 * generator field changes when the port is bad.
 */
#include "GenerationSettings.h"

#include "AppErrors.h"
#include "SqlTypeMap.h"
#include "WebServiceCodeGen.h"

// E.g. "/opt/q" gives VisualCppPath "/opt/q/Tools/quillet-make" and OutputFolder "/opt/q"; "/"
// keeps OutputFolder "/", and "" gives "Tools/quillet-make" and an empty OutputFolder.
GenerationSettings DefaultGenerationSettings(const std::string& programFolder) {
    GenerationSettings settings;
    std::string folder = programFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    settings.VisualCppPath = folder + "Tools/quillet-make";
    settings.OutputFolder = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
    return settings;
}

namespace {

// The settings that are texts on both sides.
struct TextSetting {
    std::string GenerationSettings::*setting;
    std::string TWebServiceCodeGen::*field;
};

constexpr TextSetting kTextSettings[] = {
    {&GenerationSettings::Author, &TWebServiceCodeGen::Author},
    {&GenerationSettings::Version, &TWebServiceCodeGen::Version},
    {&GenerationSettings::Copyright, &TWebServiceCodeGen::Copyright},
    {&GenerationSettings::ProjectName, &TWebServiceCodeGen::ProjectName},
    {&GenerationSettings::OutputFolder, &TWebServiceCodeGen::OutputFolder},
    {&GenerationSettings::MSWSDLPath, &TWebServiceCodeGen::MSWSDLPath},
    {&GenerationSettings::Namespace, &TWebServiceCodeGen::Namespace},
    {&GenerationSettings::ServiceName, &TWebServiceCodeGen::ServiceName},
    {&GenerationSettings::ServiceURL, &TWebServiceCodeGen::ServiceURL},
};

}  // namespace

void HandSettingsToGenerator(const GenerationSettings& settings, TWebServiceCodeGen& generator) {
    int port = 0;
    if (!quillet::generator::parseWholeNumber(settings.ServicePort, port))
        throw EConvertError("The service port \"" + settings.ServicePort +
                            "\" is not a whole number.");
    // Both limits are allowed; a port equal to either passes.
    if (port < kLowestServicePort || port > kHighestServicePort)
        throw EConvertError("The service port " + settings.ServicePort + " lies outside " +
                            std::to_string(kLowestServicePort) + " to " +
                            std::to_string(kHighestServicePort) + ".");
    for (const TextSetting& text : kTextSettings)
        generator.*text.field = settings.*text.setting;
    // JavaHome is emptied on every hand-over rather than copied.
    generator.JavaHome.clear();
    generator.ServicePort = port;
}

// Settings outside the table keep their defaults; the port comes back as decimal text.
GenerationSettings SettingsOfGenerator(const TWebServiceCodeGen& generator) {
    GenerationSettings settings;
    for (const TextSetting& text : kTextSettings)
        settings.*text.setting = generator.*text.field;
    settings.ServicePort = std::to_string(generator.ServicePort);
    return settings;
}
