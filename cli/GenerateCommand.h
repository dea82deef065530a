// quillet-cli generate: the wizard's generation run without a window.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "WebServiceDM.h"

namespace quillet::cli {

bool isGenerateCommand(const std::string& name);

// The exit code of a run that Ctrl+C cancelled, as a shell reports a program ended by SIGINT.
inline constexpr int kCancelledExitCode = 130;

// command: "generate DB [options]". Writes the project of DB with the install folder's
// templates, printing every log line as it comes with the progress count (in colour when
// colour is true). Returns 0 when the run ended without an error line, 1 when it had one (or the
// database could not be listed), 2 for wrong usage or an existing project folder without
// --overwrite, kCancelledExitCode when Ctrl+C cancelled it. userName is what
// "{{__SERVER_UID__}}" shows.
int runGenerateCommand(Tdm1& dataModule, const std::string& userName,
                       const std::vector<std::string>& command, std::ostream& out,
                       std::ostream& err, bool colour);

std::string generateUsageText();

}  // namespace quillet::cli
