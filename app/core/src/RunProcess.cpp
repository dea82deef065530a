#include "RunProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "AsciiText.h"
#include "CommandLine.h"

extern char** environ;

namespace {

bool isBatchFile(const std::string& path) {
    return path.size() >= 4 && quillet::equalsIgnoreCase(path.substr(path.size() - 4), ".bat");
}

}  // namespace

namespace quillet {

uint32_t runProcess(const std::string& commandLine, bool wait) {
    std::vector<std::string> arguments = splitCommandLine(commandLine);
    if (arguments.empty())
        return wait ? ENOENT : 1;
    if (arguments.size() == 1 && isBatchFile(arguments[0])) {
        // a batch file runs with the shell, its carriage returns removed
        std::ifstream in(arguments[0], std::ios::binary);
        if (!in)
            return wait ? static_cast<uint32_t>(errno ? errno : ENOENT) : 1;
        std::ostringstream text;
        text << in.rdbuf();
        std::string script;
        for (char c : text.str())
            if (c != '\r')
                script += c;
        arguments = {"/bin/sh", "-c", script, arguments[0]};
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (!wait)
        return 1;
    if (error != 0)
        return static_cast<uint32_t>(error);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return static_cast<uint32_t>(errno);
    if (WIFEXITED(status))
        return static_cast<uint32_t>(WEXITSTATUS(status));
    return static_cast<uint32_t>(128 + WTERMSIG(status));
}

}  // namespace quillet
