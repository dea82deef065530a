#include "ProcessRunner.h"

#include "RunProcess.h"

uint32_t DataModuleProcessRunner::RunProcess(const std::string& commandLine, bool hide, bool wait,
                                             const ToolOutput& output) {
    return m_dataModule.RunProcess(commandLine, hide, wait, output);
}

uint32_t DataModuleProcessRunner::RunTool(const std::string& commandLine, bool hide,
                                          const ToolOutput& output,
                                          const std::atomic<bool>& cancel) {
    // the data module's RunProcess is the same start, without a way to end it early
    return quillet::runProcessUntil(commandLine, hide, output, cancel);
}
