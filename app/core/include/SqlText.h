// Putting outside text into the program's SQL scripts safely.
#pragma once

#include <cstdint>
#include <string>

// replaceAll, which fills the scripts' placeholders, was declared here first
#include "AsciiText.h"

namespace quillet {

// The body of an SQL string literal holding value: every single quote doubled; for MySQL
// (whose literals treat a backslash as an escape) every backslash doubled too; for PostgreSQL
// every backslash written as "' || pg_catalog.chr(92) || '", which closes the literal, appends
// the backslash and opens the literal again, so that the text means the same whatever the
// session's standard_conforming_strings (the body then belongs where an expression may stand).
std::string sqlLiteralBody(const std::string& value, uint8_t serverType);

// value enclosed in single quotes, escaped as above.
std::string sqlLiteral(const std::string& value, uint8_t serverType);

}  // namespace quillet
