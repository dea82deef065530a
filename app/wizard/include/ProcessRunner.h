// How the generation run starts the tools: through the data module's RunProcess, behind an
// interface so that a caller can watch or count the starts.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "WebServiceDM.h"

// Receives a tool's output, one line at a time.
using ToolOutput = std::function<void(const std::string& line)>;

class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // The contract of Tdm1::RunProcess: the exit code (0 = success), or the errno value when
    // the program cannot be started (2 for a missing file).
    virtual uint32_t RunProcess(const std::string& commandLine, bool hide, bool wait,
                                const ToolOutput& output) = 0;
    // A tool of a run, waited for as RunProcess does; when cancel becomes true while it runs,
    // the tool and everything it started end (quillet::runProcessUntil). This default waits
    // the tool out.
    virtual uint32_t RunTool(const std::string& commandLine, bool hide, const ToolOutput& output,
                             const std::atomic<bool>& /*cancel*/) {
        return RunProcess(commandLine, hide, true, output);
    }
};

// The data module's RunProcess.
class DataModuleProcessRunner : public ProcessRunner {
public:
    explicit DataModuleProcessRunner(Tdm1& dataModule) : m_dataModule(dataModule) {}
    uint32_t RunProcess(const std::string& commandLine, bool hide, bool wait,
                        const ToolOutput& output) override;
    uint32_t RunTool(const std::string& commandLine, bool hide, const ToolOutput& output,
                     const std::atomic<bool>& cancel) override;

private:
    Tdm1& m_dataModule;
};
