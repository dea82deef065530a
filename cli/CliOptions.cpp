/*
 * Parses quillet-cli command lines in two stages. parseOptions takes the connection options and
 * --help wherever they stand, refuses --password and unknown "--" words, and moves every
 * recognised command flag or setting, with its value, after the command's words. Each command then
 * runs parseCommandArguments over that list with its own flag and value-option sets.
 * settingValueProblem checks a setting's value and applySettingOption stores it in
 * GenerationSettings. The option sets are function-local statics built once, and
 * commandValueOptions includes every settingOptions entry.
 */
#include "CliOptions.h"

#include <stdexcept>

#include "GeneratorText.h"
#include "SqlTypeMap.h"

namespace quillet::cli {

// Names are tried first, then a bare number; for example "postgres" gives ServerTypes::PostgreSQL,
// "10" gives 10, and "0", "256", "-5" or "pg" give nullopt.
std::optional<uint8_t> parseServerType(const std::string& text) {
    static const std::pair<const char*, uint8_t> names[] = {
        {"mssql", ServerTypes::MSSQL},   {"mysql", ServerTypes::MySQL},
        {"oracle", ServerTypes::Oracle}, {"postgres", ServerTypes::PostgreSQL},
        {"sqlite", ServerTypes::SQLite}, {"db2", ServerTypes::DB2},
        {"sybase", ServerTypes::Sybase}, {"odbc", ServerTypes::ODBC},
    };
    for (const auto& [name, code] : names)
        if (text == name)
            return code;
    // At most three digits and nothing else, so std::stoi can neither throw nor overflow here; the
    // largest value it can see is 999, which the range check then refuses.
    if (!text.empty() && text.size() <= 3 &&
        text.find_first_not_of("0123456789") == std::string::npos) {
        int code = std::stoi(text);
        if (code >= 1 && code <= 255)
            return static_cast<uint8_t>(code);
    }
    return std::nullopt;
}

// Built once by the lambda: the setting options plus the value options that only generate and its
// neighbours take.
const std::set<std::string>& commandValueOptions() {
    static const std::set<std::string> options = [] {
        std::set<std::string> all = settingOptions();
        all.insert(
            {"--tables", "--clients", "--vc", "--doxygen", "--hhc", "--graphviz", "--definitions"});
        return all;
    }();
    return options;
}

const std::set<std::string>& commandFlags() {
    static const std::set<std::string> flags = {
        "--delphi",     "--no-cpp-sample", "--no-delphi",   "--no-delphi-sample",
        "--no-service", "--overwrite",     "--compile-dll", "--compile-service",
        "--docs",       "--show-compiler"};
    return flags;
}

CliOptions parseOptions(const std::vector<std::string>& arguments) {
    CliOptions options;
    std::vector<std::string> settings;
    // The value lambda shares this index and advances it, so the loop's own ++i steps past the
    // value it consumed.
    size_t i = 0;
    auto value = [&](const std::string& option) -> std::string {
        // An option given as the last word has no value to take, so this throws.
        if (i + 1 >= arguments.size())
            throw std::invalid_argument(option + " needs a value");
        return arguments[++i];
    };
    for (; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The part before the first '=', or the whole word when there is none. "--output=x" is
        // therefore found by its name "--output". --server, --address and --user compare the whole
        // word, so "--server=pg" matches neither them nor the sets and ends at the unknown-option
        // branch.
        const std::string option = argument.substr(0, argument.find('='));
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--server") {
            std::string text = value(argument);
            auto code = parseServerType(text);
            if (!code)
                throw std::invalid_argument("unknown server type: " + text);
            options.serverType = *code;
        } else if (argument == "--address") {
            options.address = value(argument);
        } else if (argument == "--user") {
            options.user = value(argument);
        } else if (option == "--password") {
            throw std::invalid_argument(
                "passwords are not taken as arguments (they show in the process list); "
                "set QUILLET_PASSWORD or answer the prompt");
        } else if (commandFlags().count(argument) || commandValueOptions().count(option)) {
            // handed on as given; the command checks them
            settings.push_back(argument);
            // The value is taken from the next word only when there was no '=' and the word is not
            // a flag. "--port 8080" hands on two words, while "--port=8080" hands on one.
            if (option == argument && !commandFlags().count(argument))
                settings.push_back(value(argument));
        } else if (argument.rfind("--", 0) == 0) {
            throw std::invalid_argument("unknown option: " + argument);
        } else {
            // Every word not starting with "--" is a command word and keeps its order.
            options.command.push_back(argument);
        }
    }
    // Handed-on options follow the command's words, so "--project P generate db" becomes "generate
    // db --project P", and the command's parser sees its name first.
    options.command.insert(options.command.end(), settings.begin(), settings.end());
    return options;
}

// Reports a problem as text instead of throwing, and nullopt on success. Index 0 is the command's
// name and is skipped.
std::optional<std::string> parseCommandArguments(const std::vector<std::string>& command,
                                                 const std::set<std::string>& flags,
                                                 const std::set<std::string>& valueOptions,
                                                 CommandArguments& parsed) {
    for (size_t i = 1; i < command.size(); ++i) {
        const std::string& argument = command[i];
        if (argument.rfind("--", 0) != 0) {
            parsed.positional.push_back(argument);
            continue;
        }
        // Flags match only as whole words; "--docs=1" goes on to the value-option lookup and is
        // refused unless that name also takes a value.
        if (flags.count(argument)) {
            parsed.flags.insert(argument);
            continue;
        }
        std::string option = argument, value;
        size_t equals = argument.find('=');
        // Splits at the first '=' only, so "--url=a=b" gives option "--url" and value "a=b".
        // "--port=" gives an empty value, which is accepted here.
        if (equals != std::string::npos) {
            option = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        if (!valueOptions.count(option))
            return "unknown option: " + argument;
        if (equals == std::string::npos) {
            // For example, a trailing "--port" yields "--port needs a value".
            if (i + 1 >= command.size())
                return option + " needs a value";
            value = command[++i];
        }
        // Values are kept in order with repeats, so a command that reads them sees an option given
        // twice both times.
        parsed.values.emplace_back(option, value);
    }
    return std::nullopt;
}

const std::set<std::string>& settingOptions() {
    static const std::set<std::string> options = {
        "--project",   "--output-folder", "--output", "--author", "--version",   "--copyright-file",
        "--namespace", "--service",       "--url",    "--port",   "--wsdl-tool", "--wsdl"};
    return options;
}

std::optional<std::string> settingValueProblem(const std::string& option,
                                               const std::string& value) {
    // Only --port has its value checked; every other option and value passes.
    if (option != "--port")
        return std::nullopt;
    int port = 0;
    // A value that is not a whole number fails here, before the range test.
    if (!quillet::generator::parseWholeNumber(value, port))
        return "--port needs a whole number, not \"" + value + "\"";
    if (port < kLowestServicePort || port > kHighestServicePort)
        return "--port must lie between " + std::to_string(kLowestServicePort) + " and " +
               std::to_string(kHighestServicePort) + ", not " + value;
    return std::nullopt;
}

void applySettingOption(const std::string& option, const std::string& value,
                        GenerationSettings& settings) {
    // Options not named below change nothing. --output is the same as --output-folder, and --wsdl
    // is the same as --wsdl-tool.
    if (option == "--project")
        settings.ProjectName = value;
    else if (option == "--output-folder" || option == "--output")
        settings.OutputFolder = value;
    else if (option == "--author")
        settings.Author = value;
    else if (option == "--version")
        settings.Version = value;
    // the copyright text is the file's lines, each ended by CR LF
    else if (option == "--copyright-file")
        settings.Copyright = quillet::generator::readTemplateText(value);
    else if (option == "--namespace")
        settings.Namespace = value;
    else if (option == "--service")
        settings.ServiceName = value;
    else if (option == "--url")
        settings.ServiceURL = value;
    else if (option == "--port")
        settings.ServicePort = value;
    else if (option == "--wsdl-tool" || option == "--wsdl")
        settings.MSWSDLPath = value;
}

// The options listed here come from the sets above. The short aliases --output and --wsdl are left
// unlisted, and a new option needs adding both there and here.
std::string usageText() {
    return "usage: quillet-cli [--server S] [--address A] [--user U] COMMAND ...\n"
           "\n"
           "Lists what a database server holds, through the same classes as the Quillet program.\n"
           "The options and settings may stand before or after the command's words.\n"
           "\n"
           "Options:\n"
           "  --server S    mssql, mysql, oracle, postgres, sqlite (the default), db2, sybase,\n"
           "                odbc, or a client code (3, 9, 2, 10, 11, 6, 8, 1)\n"
           "  --address A   the server's address as the login dialog takes it: host[:port] for\n"
           "                servers, the database file for SQLite, a data source or ODBC\n"
           "                connection string for ODBC\n"
           "  --user U      the login name\n"
           "  --help        this text\n"
           "\n"
           "The password comes from the environment variable QUILLET_PASSWORD or, when it is\n"
           "not set and standard input is a terminal, from a prompt; never from an argument.\n"
           "\n"
           "Commands:\n"
           "  databases              one database name a line\n"
           "  tables DB              tables and views of DB: 'T<TAB>name' or 'V<TAB>name'\n"
           "  columns DB TABLE       'name<TAB>data type<TAB>size<TAB>1 or 0 for identity'\n"
           "  fill DB TABLE TEMPLATE [--delphi] [settings]\n"
           "                         the module template filled for TABLE, exactly as generated\n"
           "  fill-project DB TEMPLATE [settings]\n"
           "                         the project template filled, exactly as generated\n"
           "    settings: --project P --output-folder F --author A --version V\n"
           "              --copyright-file FILE --namespace N --service S --url U --port N\n"
           "              --wsdl-tool PATH\n"
           "  generate DB --project P [settings] [options]\n"
           "                         the wizard's generation run: writes the project of DB into\n"
           "                         the output folder (the current one by default), printing\n"
           "                         each log line; exit 1 when a line is an error, 2 when the\n"
           "                         project folder exists and --overwrite is not given,\n"
           "                         130 when Ctrl+C cancelled it (the running tool ends too)\n"
           "    options: --tables A,B --no-cpp-sample --no-delphi --no-delphi-sample\n"
           "             --clients cs,vb,cpp,delphi,cppbuilder --compile-dll --compile-service\n"
           "             --docs --show-compiler --overwrite --no-service (no web service)\n"
           "             --vc PATH --wsdl PATH --doxygen PATH --hhc PATH --graphviz DIR\n"
           "             --definitions FILE (the complex types; the program's own by default)\n"
           "  complex-types [--definitions FILE] [--namespace NS] defs|impl|snippet|names\n"
           "                         the class definitions, their implementations, the code\n"
           "                         snippet or the type names of the complex types (NS: the\n"
           "                         code namespace, ns1 by default)\n"
           "  functions --project P [--namespace NS] declarations|implementations\n"
           "                         the declarations or skeletons of P's custom functions\n"
           "\n"
           "Exit status: 0 success, 1 failure (the library's error text on standard error),\n"
           "2 wrong usage.\n";
}

}  // namespace quillet::cli
