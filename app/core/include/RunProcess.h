// Starting outside programs (compilers, WSDL tools, batch files of a generation run) without a
// shell, with or without waiting for them.
#pragma once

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

}  // namespace quillet
