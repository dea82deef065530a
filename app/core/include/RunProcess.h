// Starting outside programs (compilers, WSDL tools, batch files of a generation run) without a
// shell, with or without waiting for them.
#pragma once

#include <cstdint>
#include <string>

namespace quillet {

// Runs commandLine, split as splitCommandLine does. A command line that is one ".bat" file runs
// that file with /bin/sh, its carriage returns removed. With wait: the program's exit code
// (128 + the signal for a program that was killed), or errno when it cannot start. Without wait:
// 1 once it is started (or failed to start).
uint32_t runProcess(const std::string& commandLine, bool wait);

}  // namespace quillet
