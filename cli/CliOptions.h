// The command line of quillet-cli: a command and its words, with the connection options and the
// fill settings before or after them.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GenerationSettings.h"
#include "SharedRecords.h"

namespace quillet::cli {

struct CliOptions {
    uint8_t serverType = ServerTypes::SQLite;
    std::string address;
    std::string user;
    bool help = false;
    // The command's words in their order, then the fill settings as they were given.
    std::vector<std::string> command;
};

// Server names as the command line accepts them, or a client code in decimal.
std::optional<uint8_t> parseServerType(const std::string& text);

// The options of the commands (fill, fill-project, generate), which may stand anywhere on the
// command line: those that take a value and the flags.
const std::set<std::string>& commandValueOptions();
const std::set<std::string>& commandFlags();

// Parses the whole command line; throws std::invalid_argument with a message for the usage text
// on a bad option.
CliOptions parseOptions(const std::vector<std::string>& arguments);

std::string usageText();

// The arguments of a command after its name.
struct CommandArguments {
    std::vector<std::string> positional;
    std::set<std::string> flags;
    std::vector<std::pair<std::string, std::string>> values;  // option and value, in order
};

// Takes "--name value" and "--name=value" for the value options, "--name" for the flags, and
// every argument not starting with "--" as positional. Returns a usage message for an unknown
// option or a missing value.
std::optional<std::string> parseCommandArguments(const std::vector<std::string>& command,
                                                 const std::set<std::string>& flags,
                                                 const std::set<std::string>& valueOptions,
                                                 CommandArguments& parsed);

// The project settings that fill, fill-project and generate take.
const std::set<std::string>& settingOptions();
// A usage message when value does not suit the setting option (a port that is no whole number
// or lies outside kLowestServicePort..kHighestServicePort), else none.
std::optional<std::string> settingValueProblem(const std::string& option, const std::string& value);
// Puts the value of one of settingOptions() into settings; the copyright file's lines become
// the copyright text (EFOpenError when it cannot be read).
void applySettingOption(const std::string& option, const std::string& value,
                        GenerationSettings& settings);

}  // namespace quillet::cli
