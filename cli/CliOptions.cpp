#include "CliOptions.h"

#include <stdexcept>

namespace quillet::cli {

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
    if (!text.empty() && text.size() <= 3 &&
        text.find_first_not_of("0123456789") == std::string::npos) {
        int code = std::stoi(text);
        if (code >= 1 && code <= 255)
            return static_cast<uint8_t>(code);
    }
    return std::nullopt;
}

bool isFillSetting(const std::string& option) {
    static const char* const settings[] = {
        "--project",        "--output-folder", "--author",  "--version",
        "--copyright-file", "--namespace",     "--service", "--url",
        "--port",           "--wsdl-tool",     "--delphi"};
    for (const char* setting : settings)
        if (option == setting)
            return true;
    return false;
}

CliOptions parseOptions(const std::vector<std::string>& arguments) {
    CliOptions options;
    std::vector<std::string> settings;
    size_t i = 0;
    auto value = [&](const std::string& option) -> std::string {
        if (i + 1 >= arguments.size())
            throw std::invalid_argument(option + " needs a value");
        return arguments[++i];
    };
    for (; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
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
        } else if (isFillSetting(option)) {
            // handed on as given; the fill command checks them
            settings.push_back(argument);
            if (option == argument && argument != "--delphi")
                settings.push_back(value(argument));
        } else if (argument.rfind("--", 0) == 0) {
            throw std::invalid_argument("unknown option: " + argument);
        } else {
            options.command.push_back(argument);
        }
    }
    options.command.insert(options.command.end(), settings.begin(), settings.end());
    return options;
}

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
           "\n"
           "Exit status: 0 success, 1 failure (the library's error text on standard error),\n"
           "2 wrong usage.\n";
}

}  // namespace quillet::cli
