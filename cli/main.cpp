// quillet-cli: the data module and the generator without a window.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "CliOptions.h"
#include "ComplexCommands.h"
#include "DatabaseCommands.h"
#include "FillCommands.h"
#include "GenerateCommand.h"
#include "WebServiceDM.h"

namespace {

// Reads a line from the terminal without echoing it.
std::string promptPassword() {
    // Opens the controlling terminal itself rather than standard input, so the prompt and the
    // answer bypass redirected streams. Without a terminal the password is empty.
    FILE* tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        return "";
    std::fputs("Password: ", tty);
    std::fflush(tty);
    termios saved{};
    // restore records whether the terminal settings could be read. Echo is turned off, and later
    // put back, only in that case, so a failed tcgetattr leaves the terminal as it was.
    bool restore = tcgetattr(fileno(tty), &saved) == 0;
    if (restore) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(fileno(tty), TCSAFLUSH, &quiet);
    }
    // fgets keeps at most 255 bytes of the line. Anything longer stays unread on the terminal.
    char line[256] = {};
    std::string password;
    if (std::fgets(line, sizeof line, tty))
        password = line;
    if (restore)
        tcsetattr(fileno(tty), TCSAFLUSH, &saved);
    // Echo was off, so the user's Enter was not shown. This ends the prompt's line.
    std::fputs("\n", tty);
    std::fclose(tty);
    std::memset(line, 0, sizeof line);
    // Strips the line ending, so "secret\r\n" becomes "secret".
    while (!password.empty() && (password.back() == '\n' || password.back() == '\r'))
        password.pop_back();
    return password;
}

// QUILLET_PASSWORD wins even when it is set but empty. Otherwise the user is asked only for a
// server that is not SQLite and only when standard input is a terminal, so scripts never block on
// a prompt.
std::string password(uint8_t serverType) {
    if (const char* fromEnvironment = std::getenv("QUILLET_PASSWORD"))
        return fromEnvironment;
    if (serverType != ServerTypes::SQLite && isatty(STDIN_FILENO))
        return promptPassword();
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillet::cli;
    CliOptions options;
    try {
        options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& error) {
        std::cerr << "quillet-cli: " << error.what() << "\n\n" << usageText();
        return 2;
    }
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
    // A command is known only if its first word belongs to one of the four families. An empty
    // command also prints the usage and exits with 2.
    const bool known =
        !options.command.empty() &&
        (isDatabaseCommand(options.command[0]) || isFillCommand(options.command[0]) ||
         isGenerateCommand(options.command[0]) || isComplexCommand(options.command[0]));
    if (!known) {
        if (!options.command.empty())
            std::cerr << "quillet-cli: unknown command: " << options.command[0] << "\n\n";
        std::cerr << usageText();
        return 2;
    }

    // the complex types and custom functions need no database
    if (isComplexCommand(options.command[0]))
        return runComplexCommand(options.command, std::cout, std::cerr);

    Tdm1 dataModule;
    // dm1 points at this local module, which lives until main returns. The address lambda holds
    // options by reference, which outlives it too.
    dm1 = &dataModule;
    dataModule.setAddressSource([&options] { return options.address; });
    try {
        // A given address gets a trailing "@", for example "host:5432" becomes "host:5432@". No
        // address gives an empty string.
        std::string connection = options.address.empty() ? "" : options.address + "@";
        dataModule.SetConnection(options.user, password(options.serverType), connection,
                                 options.serverType);
        if (isGenerateCommand(options.command[0]))
            return runGenerateCommand(dataModule, options.user, options.command, std::cout,
                                      std::cerr, isatty(STDOUT_FILENO) != 0);
        if (isFillCommand(options.command[0]))
            return runFillCommand(
                dataModule, options.user, options.command, std::cout, std::cerr,
                [&](const std::string& name) { return serverListsDatabase(dataModule, name); });
        return runDatabaseCommand(dataModule, options.command, std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "quillet-cli: " << error.what() << "\n";
        return 1;
    }
}
