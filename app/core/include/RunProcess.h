// Starting outside programs (compilers, WSDL tools, batch files of a generation run) without a
// shell, with or without waiting for them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace quillet {

// Receives a started program's output one line at a time, without its line end.
using ProcessOutput = std::function<void(const std::string& line)>;

// Runs commandLine, split as splitCommandLine does. A command line that is one ".bat" file runs
// that file with /bin/sh, its carriage returns removed; the path may hold blanks without quotes.
// A hidden program's standard input and output are /dev/null. With wait and an output sink,
// everything the program writes to its standard output and error goes to the sink, on the
// calling thread. With wait: the program's exit code (128 + the signal for a program that was
// killed), or errno when it cannot start. Without wait: 1 once it is started (or failed to
// start).
uint32_t runProcess(const std::string& commandLine, bool hide, bool wait,
                    const ProcessOutput& output = {});

// How long a stopped program's process group has to end after SIGTERM before SIGKILL follows.
inline constexpr int kStopGraceMilliseconds = 3000;

// runProcess with wait, for a program that may have to be stopped: it leads a process group of
// its own, so that what it starts in turn (a build's compilers, a batch's tools) belongs to it.
// Once stop becomes true (from any thread or a signal handler), the whole group gets SIGTERM,
// and SIGKILL when any of it is left graceMilliseconds later; the call returns when the program
// has ended (128 + the signal that ended it). With an output sink everything the program writes
// goes there, as with runProcess, and a program that cannot start adds one line saying why.
uint32_t runProcessUntil(const std::string& commandLine, bool hide, const ProcessOutput& output,
                         const std::atomic<bool>& stop,
                         int graceMilliseconds = kStopGraceMilliseconds);

}  // namespace quillet
