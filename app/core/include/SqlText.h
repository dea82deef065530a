// Putting outside text into the program's SQL scripts safely.
#pragma once

#include <cstdint>
#include <string>

// replaceAll, which fills the scripts' placeholders, was declared here first
#include "AsciiText.h"

namespace quillet {

// The body of an SQL string literal holding value: every single quote doubled and, for MySQL
// (whose literals treat a backslash as an escape), every backslash doubled too.
std::string sqlLiteralBody(const std::string& value, uint8_t serverType);

// value enclosed in single quotes, escaped as above.
std::string sqlLiteral(const std::string& value, uint8_t serverType);

}  // namespace quillet
