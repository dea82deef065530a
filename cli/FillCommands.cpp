/*
 * Runs the template previews. It parses fill or fill-project with the shared setting options and
 * builds a TWebServiceCodeGen over the metadata source. The command-line settings are handed to
 * the generator, and the module template of one table, or the project template, is filled and
 * written to out byte for byte. All usage problems are found before any metadata is read and
 * return 2. A missing, skipped or refused table, or an exception, returns 1 with a message on err.
 */
#include "FillCommands.h"

#include <exception>
#include <optional>

#include "CliOptions.h"
#include "DatabaseCommands.h"
#include "GenerationSettings.h"
#include "GeneratorText.h"
#include "RunChecks.h"
#include "SqlTypeMap.h"
#include "WebServiceCodeGen.h"

namespace quillet::cli {

namespace {

// The usage text lists both preview commands and every setting option they accept.
int usage(std::ostream& err, const std::string& message) {
    err << "quillet-cli: " << message << "\n"
        << "usage: quillet-cli [connection options] fill DB TABLE TEMPLATE [--delphi] [settings]\n"
        << "       quillet-cli [connection options] fill-project DB TEMPLATE [settings]\n"
        << "settings: --project P --output-folder F --author A --version V --copyright-file FILE\n"
        << "          --namespace N --service S --url U --port N --wsdl-tool PATH\n";
    return 2;
}

// A refusal is a failure rather than wrong usage: it returns 1 and prints only the reason, without
// the usage text.
int refuse(const std::string& reason, std::ostream& err) {
    err << "quillet-cli: " << reason << "\n";
    return 1;
}

}  // namespace

bool isFillCommand(const std::string& name) {
    return name == "fill" || name == "fill-project";
}

int runFillCommand(MetadataSource& source, const std::string& userName,
                   const std::vector<std::string>& command, std::ostream& out, std::ostream& err,
                   const std::function<bool(const std::string&)>& serverListsDatabase) {
    if (command.empty() || !isFillCommand(command[0]))
        return usage(err, "not a fill command");
    const bool project = command[0] == "fill-project";
    CommandArguments arguments;
    // --delphi is the only flag, and every setting option takes a value.
    if (auto problem = parseCommandArguments(command, {"--delphi"}, settingOptions(), arguments))
        return usage(err, *problem);
    // fill-project takes DB TEMPLATE and fill takes DB TABLE TEMPLATE, so 2 or 3 positional words.
    if (arguments.positional.size() != (project ? 2u : 3u))
        return usage(err, "wrong arguments for '" + command[0] + "'");
    const bool delphi = arguments.flags.count("--delphi") > 0;
    // The parser accepts --delphi for both commands, so fill-project rejects it here.
    if (project && delphi)
        return usage(err, "--delphi belongs to 'fill'");
    // Every value is checked before the source is touched; for example a --port value that is not
    // a whole number gives a usage error.
    for (const auto& [option, value] : arguments.values)
        if (auto problem = settingValueProblem(option, value))
            return usage(err, *problem);

    try {
        const std::string& database = arguments.positional[0];
        // a listing the server fails ends the fill with the server's text, never with a fill of
        // an empty or partial model
        StrictListings strict(source);
        TWebServiceCodeGen generator(database, source);
        generator.UserName = userName;
        // Starts from the generator's own settings, so options that are not given keep their
        // values. Options are applied in command-line order, so a repeated option keeps its last
        // value.
        GenerationSettings settings = SettingsOfGenerator(generator);
        for (const auto& [option, value] : arguments.values)
            applySettingOption(option, value, settings);
        // The settings are handed back before filling, so the template sees the command-line
        // values.
        HandSettingsToGenerator(settings, generator);
        std::string text;
        if (project) {
            text = generator.FillProjectTemplate(arguments.positional[1]);
        } else {
            const std::string& table = arguments.positional[1];
            int index = -1;
            // Finds the first entry whose name matches exactly; index stays -1 when none does.
            for (size_t i = 0; i < generator.Modules.size() && index < 0; ++i)
                if (generator.Modules[i].Name == table)
                    index = static_cast<int>(i);
            if (index < 0)
                return reportMissing(database, table, err, serverListsDatabase);
            const TableView_record& entry = generator.Modules[static_cast<size_t>(index)];
            // what a generation run would not write, the preview does not show either
            if (TWebServiceCodeGen::IsSkippedName(entry.Name))
                return refuse("The " + std::string(entry.Kind == 'V' ? "view" : "table") + " \"" +
                                  entry.Name +
                                  "\" is skipped by generation (a name that begins with \"sys\" "
                                  "or holds a blank; Fix Database gives it an alias view).",
                              err);
            // An empty refusal text means the entry's name is acceptable.
            if (std::string refusal = quillet::wizard::EntryNameRefusal(entry); !refusal.empty())
                return refuse(refusal, err);
            text = generator.FillModuleTemplate(index, arguments.positional[2], delphi);
        }
        // The text is written with its exact length, so every byte is output unchanged, and it is
        // flushed before returning 0.
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        return 0;
    } catch (const std::exception& error) {
        err << "quillet-cli: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace quillet::cli
