// The command line of quillet-cli: a command and its words, with the connection options and the
// fill settings before or after them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// Whether option (without an "=value") is one of the settings of the fill commands, which take a
// value, or their flag "--delphi".
bool isFillSetting(const std::string& option);

// Parses the whole command line; throws std::invalid_argument with a message for the usage text
// on a bad option.
CliOptions parseOptions(const std::vector<std::string>& arguments);

std::string usageText();

}  // namespace quillet::cli
