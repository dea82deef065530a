#include "FillCommands.h"

#include <exception>
#include <optional>

#include "CliOptions.h"
#include "DatabaseCommands.h"
#include "GeneratorText.h"
#include "SqlTypeMap.h"
#include "WebServiceCodeGen.h"

namespace quillet::cli {

namespace {

struct FillArguments {
    std::vector<std::string> positional;
    bool delphi = false;
    std::vector<std::pair<std::string, std::string>> settings;  // option, value
};

// Returns a usage message, or nothing when the arguments are well formed.
std::optional<std::string> parseArguments(const std::vector<std::string>& command,
                                          FillArguments& parsed) {
    for (size_t i = 1; i < command.size(); ++i) {
        const std::string& argument = command[i];
        if (argument.rfind("--", 0) != 0) {
            parsed.positional.push_back(argument);
            continue;
        }
        if (argument == "--delphi") {
            parsed.delphi = true;
            continue;
        }
        std::string option = argument, value;
        size_t equals = argument.find('=');
        if (equals != std::string::npos) {
            option = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        if (!isFillSetting(option) || option == "--delphi")
            return "unknown option: " + argument;
        if (equals == std::string::npos) {
            if (i + 1 >= command.size())
                return option + " needs a value";
            value = command[++i];
        }
        parsed.settings.emplace_back(option, value);
    }
    return std::nullopt;
}

void applySetting(TWebServiceCodeGen& generator, const std::string& option,
                  const std::string& value) {
    if (option == "--project")
        generator.ProjectName = value;
    else if (option == "--output-folder")
        generator.OutputFolder = value;
    else if (option == "--author")
        generator.Author = value;
    else if (option == "--version")
        generator.Version = value;
    // the copyright text is the file's lines, each ended by CR LF
    else if (option == "--copyright-file")
        generator.Copyright = quillet::generator::readTemplateText(value);
    else if (option == "--namespace")
        generator.Namespace = value;
    else if (option == "--service")
        generator.ServiceName = value;
    else if (option == "--url")
        generator.ServiceURL = value;
    else if (option == "--port")
        quillet::generator::parseWholeNumber(value, generator.ServicePort);
    else if (option == "--wsdl-tool")
        generator.MSWSDLPath = value;
}

int usage(std::ostream& err, const std::string& message) {
    err << "quillet-cli: " << message << "\n"
        << "usage: quillet-cli [connection options] fill DB TABLE TEMPLATE [--delphi] [settings]\n"
        << "       quillet-cli [connection options] fill-project DB TEMPLATE [settings]\n"
        << "settings: --project P --output-folder F --author A --version V --copyright-file FILE\n"
        << "          --namespace N --service S --url U --port N --wsdl-tool PATH\n";
    return 2;
}

}  // namespace

bool isFillCommand(const std::string& name) {
    return name == "fill" || name == "fill-project";
}

int runFillCommand(MetadataSource& source, const std::string& userName,
                   const std::vector<std::string>& command, std::ostream& out, std::ostream& err) {
    if (command.empty() || !isFillCommand(command[0]))
        return usage(err, "not a fill command");
    const bool project = command[0] == "fill-project";
    FillArguments arguments;
    if (auto problem = parseArguments(command, arguments))
        return usage(err, *problem);
    if (arguments.positional.size() != (project ? 2u : 3u))
        return usage(err, "wrong arguments for '" + command[0] + "'");
    if (project && arguments.delphi)
        return usage(err, "--delphi belongs to 'fill'");
    for (const auto& [option, value] : arguments.settings) {
        int port = 0;
        if (option == "--port" && !quillet::generator::parseWholeNumber(value, port))
            return usage(err, "--port needs a whole number, not \"" + value + "\"");
    }

    try {
        const std::string& database = arguments.positional[0];
        // a listing the server fails ends the fill with the server's text, never with a fill of
        // an empty or partial model
        StrictListings strict(source);
        TWebServiceCodeGen generator(database, source);
        generator.UserName = userName;
        for (const auto& [option, value] : arguments.settings)
            applySetting(generator, option, value);
        std::string text;
        if (project) {
            text = generator.FillProjectTemplate(arguments.positional[1]);
        } else {
            const std::string& table = arguments.positional[1];
            int index = -1;
            for (size_t i = 0; i < generator.Modules.size() && index < 0; ++i)
                if (generator.Modules[i].Name == table)
                    index = static_cast<int>(i);
            if (index < 0)
                return reportMissingTable(database, table, err);
            text = generator.FillModuleTemplate(index, arguments.positional[2], arguments.delphi);
        }
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        return 0;
    } catch (const std::exception& error) {
        err << "quillet-cli: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace quillet::cli
