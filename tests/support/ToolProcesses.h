// A tool that runs until it is stopped, reporting the process ids of itself and of the child it
// started, and a way to tell that those processes are gone.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace quillet::test {

// A shell script that starts a long sleep as its child and prints "child <pid>" and then
// "tool <pid>" (its own), and waits. ignoreTerm: the script and its child ignore SIGTERM, so
// that only SIGKILL ends them.
inline std::string longRunningTool(bool ignoreTerm = false) {
    return std::string("#!/bin/sh\n") + (ignoreTerm ? "trap '' TERM\n" : "") +
           "sleep 300 &\n"
           "echo \"child $!\"\n"
           "echo \"tool $$\"\n"
           "wait\n";
}

// The process ids a longRunningTool reported, read from its output lines.
struct ToolPids {
    std::vector<pid_t> pids;
    bool toolReported = false;  // the last of its lines has come: it is waiting now
    // A line read twice counts once.
    void read(const std::string& line) {
        for (const char* label : {"child ", "tool "}) {
            const std::string prefix = label;
            if (line.rfind(prefix, 0) == 0) {
                const auto pid = static_cast<pid_t>(std::stol(line.substr(prefix.size())));
                if (std::find(pids.begin(), pids.end(), pid) == pids.end())
                    pids.push_back(pid);
                toolReported = toolReported || prefix == "tool ";
            }
        }
    }
};

// True when the process has ended: it is gone, or a zombie that nobody has reaped yet.
inline bool processGone(pid_t pid) {
    if (::kill(pid, 0) != 0)
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

}  // namespace quillet::test
