#include "ProcessRunner.h"

uint32_t DataModuleProcessRunner::RunProcess(const std::string& commandLine, bool hide, bool wait,
                                             const ToolOutput& output) {
    return m_dataModule.RunProcess(commandLine, hide, wait, output);
}
