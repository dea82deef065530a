#include "RunProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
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

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The program's arguments. A command line that is one batch file's path runs that file with
// the shell, its carriage returns removed; the path may hold blanks or quotes without being
// quoted, as the generation run passes it. Returns an errno value, or 0.
int programArguments(const std::string& commandLine, std::vector<std::string>& arguments) {
    arguments = quillet::splitCommandLine(commandLine);
    if (isBatchFile(commandLine) && isRegularFile(commandLine))
        arguments = {commandLine};
    if (arguments.empty())
        return ENOENT;
    if (arguments.size() == 1 && isBatchFile(arguments[0])) {
        std::ifstream in(arguments[0], std::ios::binary);
        if (!in)
            return errno ? errno : ENOENT;
        std::ostringstream text;
        text << in.rdbuf();
        std::string script;
        for (char c : text.str())
            if (c != '\r')
                script += c;
        arguments = {"/bin/sh", "-c", script, arguments[0]};
    }
    return 0;
}

// Hands every line read from fd to output; a last line without a line end counts too.
void forwardLines(int fd, const quillet::ProcessOutput& output) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        pending.append(buffer, static_cast<size_t>(got));
        size_t start = 0;
        for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
            size_t stop = end > start && pending[end - 1] == '\r' ? end - 1 : end;
            output(pending.substr(start, stop - start));
        }
        pending.erase(0, start);
    }
    if (!pending.empty())
        output(pending);
}

// File actions and the pipe of one start; released at the end of the start.
class ChildStreams {
public:
    ChildStreams() { posix_spawn_file_actions_init(&m_actions); }
    ~ChildStreams() {
        posix_spawn_file_actions_destroy(&m_actions);
        closeRead();
        closeWrite();
    }
    ChildStreams(const ChildStreams&) = delete;
    ChildStreams& operator=(const ChildStreams&) = delete;

    // Standard input, output and error of the child on /dev/null.
    void silence() {
        for (int fd : {0, 1, 2})
            posix_spawn_file_actions_addopen(&m_actions, fd, "/dev/null",
                                             fd == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    // Standard output and error into a pipe, standard input from /dev/null.
    int capture() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return errno;
        m_read = fds[0];
        m_write = fds[1];
        posix_spawn_file_actions_addopen(&m_actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&m_actions, m_write, 1);
        posix_spawn_file_actions_adddup2(&m_actions, m_write, 2);
        return 0;
    }
    const posix_spawn_file_actions_t* actions() const { return &m_actions; }
    int readEnd() const { return m_read; }
    void closeWrite() {
        if (m_write >= 0)
            ::close(m_write);
        m_write = -1;
    }

private:
    void closeRead() {
        if (m_read >= 0)
            ::close(m_read);
        m_read = -1;
    }

    posix_spawn_file_actions_t m_actions;
    int m_read = -1;
    int m_write = -1;
};

}  // namespace

namespace quillet {

uint32_t runProcess(const std::string& commandLine, bool hide, bool wait,
                    const ProcessOutput& output) {
    std::vector<std::string> arguments;
    if (int error = programArguments(commandLine, arguments); error != 0)
        return wait ? static_cast<uint32_t>(error) : 1;
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    ChildStreams streams;
    const bool captured = wait && output;
    if (captured) {
        if (int error = streams.capture(); error != 0)
            return static_cast<uint32_t>(error);
    } else if (hide) {
        streams.silence();
    }
    pid_t pid = 0;
    int error = posix_spawnp(&pid, argv[0], streams.actions(), nullptr, argv.data(), environ);
    if (!wait)
        return 1;
    if (error != 0)
        return static_cast<uint32_t>(error);
    if (captured) {
        streams.closeWrite();
        forwardLines(streams.readEnd(), output);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return static_cast<uint32_t>(errno);
    if (WIFEXITED(status))
        return static_cast<uint32_t>(WEXITSTATUS(status));
    return static_cast<uint32_t>(128 + WTERMSIG(status));
}

}  // namespace quillet
