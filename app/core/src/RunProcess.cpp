#include "RunProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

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

// Cuts what a program writes into lines for an output sink; a last line without a line end
// counts too.
class LineSplitter {
public:
    explicit LineSplitter(const quillet::ProcessOutput& output) : m_output(output) {}
    void feed(const char* bytes, size_t count) {
        m_pending.append(bytes, count);
        size_t start = 0;
        for (size_t end; (end = m_pending.find('\n', start)) != std::string::npos;
             start = end + 1) {
            size_t stop = end > start && m_pending[end - 1] == '\r' ? end - 1 : end;
            m_output(m_pending.substr(start, stop - start));
        }
        m_pending.erase(0, start);
    }
    void finish() {
        if (!m_pending.empty())
            m_output(m_pending);
        m_pending.clear();
    }

private:
    const quillet::ProcessOutput& m_output;
    std::string m_pending;
};

// Reads from fd once; false at the end of the stream (or on an error other than EINTR).
bool readInto(int fd, LineSplitter& lines) {
    char buffer[4096];
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0)
        return errno == EINTR || errno == EAGAIN;
    if (got == 0)
        return false;
    lines.feed(buffer, static_cast<size_t>(got));
    return true;
}

// Hands every line read from fd to output.
void forwardLines(int fd, const quillet::ProcessOutput& output) {
    LineSplitter lines(output);
    while (readInto(fd, lines)) {
    }
    lines.finish();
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

std::vector<char*> argumentPointers(std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

// The exit code of a wait status: the program's own, or 128 + the signal that ended it.
uint32_t exitCodeOf(int status) {
    if (WIFEXITED(status))
        return static_cast<uint32_t>(WEXITSTATUS(status));
    return static_cast<uint32_t>(128 + WTERMSIG(status));
}

// Attributes that start a program as the leader of a new process group.
class OwnProcessGroup {
public:
    OwnProcessGroup() {
        posix_spawnattr_init(&m_attributes);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&m_attributes, 0);
    }
    ~OwnProcessGroup() { posix_spawnattr_destroy(&m_attributes); }
    OwnProcessGroup(const OwnProcessGroup&) = delete;
    OwnProcessGroup& operator=(const OwnProcessGroup&) = delete;
    const posix_spawnattr_t* attributes() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

// Whether any process of the group is left; a group whose members are all zombies (reaped by
// nobody yet) counts as ended.
bool groupAlive(pid_t group) {
    return ::kill(-group, 0) == 0;
}

// Waits for a started group leader, reading its output, and stops its group once stop is set.
class StoppableWait {
public:
    StoppableWait(pid_t pid, int outputFd, const quillet::ProcessOutput& output,
                  const std::atomic<bool>& stop, int graceMilliseconds)
        : m_pid(pid),
          m_fd(outputFd),
          m_lines(output),
          m_stop(stop),
          m_grace(std::chrono::milliseconds(graceMilliseconds)) {}

    // The exit code, or errno when the wait itself fails.
    uint32_t run() {
        for (;;) {
            if (!m_status) {
                int status = 0;
                const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
                if (done == m_pid)
                    m_status = status;
                else if (done < 0 && errno != EINTR)
                    return static_cast<uint32_t>(errno);
            }
            stopWhenAsked();
            if (finished())
                break;
            waitForOutput();
        }
        m_lines.finish();
        return exitCodeOf(*m_status);
    }

private:
    void stopWhenAsked() {
        using Clock = std::chrono::steady_clock;
        if (m_stop && !m_stoppedAt) {
            ::kill(-m_pid, SIGTERM);
            m_stoppedAt = Clock::now();
        }
        if (m_stoppedAt && !m_killed && Clock::now() - *m_stoppedAt >= m_grace) {
            // what is left of the group did not end on SIGTERM
            if (!m_status || groupAlive(m_pid))
                ::kill(-m_pid, SIGKILL);
            m_killed = true;
            m_killedAt = Clock::now();
        }
    }

    bool finished() const {
        if (!m_status)
            return false;
        if (!m_stoppedAt)
            return m_fd < 0;
        // a stopped group: done once none of it is left, or a moment after it has been killed
        // (SIGKILL takes effect when the process is next scheduled; a process that left the
        // group may hold the output open for as long as it likes)
        if (m_killed)
            return !groupAlive(m_pid) ||
                   std::chrono::steady_clock::now() - *m_killedAt >= std::chrono::seconds(2);
        return m_fd < 0 && !groupAlive(m_pid);
    }

    // Reads what the program wrote, waiting at most a moment so that a stop is seen in time.
    void waitForOutput() {
        constexpr int kTickMilliseconds = 50;
        if (m_fd < 0) {
            ::poll(nullptr, 0, kTickMilliseconds);
            return;
        }
        pollfd watched{m_fd, POLLIN, 0};
        if (::poll(&watched, 1, kTickMilliseconds) > 0 && !readInto(m_fd, m_lines))
            m_fd = -1;  // the end of the output: the stream is closed with its ChildStreams
    }

    pid_t m_pid;
    int m_fd;
    LineSplitter m_lines;
    const std::atomic<bool>& m_stop;
    std::chrono::steady_clock::duration m_grace;
    std::optional<int> m_status;
    std::optional<std::chrono::steady_clock::time_point> m_stoppedAt;
    bool m_killed = false;
    std::optional<std::chrono::steady_clock::time_point> m_killedAt;
};

}  // namespace

namespace quillet {

uint32_t runProcess(const std::string& commandLine, bool hide, bool wait,
                    const ProcessOutput& output) {
    std::vector<std::string> arguments;
    if (int error = programArguments(commandLine, arguments); error != 0)
        return wait ? static_cast<uint32_t>(error) : 1;
    std::vector<char*> argv = argumentPointers(arguments);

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
    return exitCodeOf(status);
}

uint32_t runProcessUntil(const std::string& commandLine, bool hide, const ProcessOutput& output,
                         const std::atomic<bool>& stop, int graceMilliseconds) {
    std::vector<std::string> arguments;
    auto cannotStart = [&](int error) {
        if (output)
            output("cannot start " + (arguments.empty() ? commandLine : arguments.front()) + ": " +
                   std::strerror(error));
        return static_cast<uint32_t>(error);
    };
    if (int error = programArguments(commandLine, arguments); error != 0)
        return cannotStart(error);
    std::vector<char*> argv = argumentPointers(arguments);

    ChildStreams streams;
    if (output) {
        if (int error = streams.capture(); error != 0)
            return static_cast<uint32_t>(error);
    } else if (hide) {
        streams.silence();
    }
    const OwnProcessGroup group;
    pid_t pid = 0;
    if (int error = posix_spawnp(&pid, argv[0], streams.actions(), group.attributes(), argv.data(),
                                 environ);
        error != 0)
        return cannotStart(error);
    streams.closeWrite();
    return StoppableWait(pid, output ? streams.readEnd() : -1, output, stop, graceMilliseconds)
        .run();
}

}  // namespace quillet
