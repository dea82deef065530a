#include "SqlText.h"

#include "SharedRecords.h"

namespace quillet {

std::string sqlLiteralBody(const std::string& value, uint8_t serverType) {
    std::string body;
    body.reserve(value.size() + 2);
    for (char c : value) {
        if (c == '\\' && serverType == ServerTypes::PostgreSQL) {
            // No backslash in the literal at all: it then means the same whether the session
            // has standard_conforming_strings on or off.
            body += "' || pg_catalog.chr(92) || '";
            continue;
        }
        if (c == '\'')
            body += '\'';
        if (c == '\\' && serverType == ServerTypes::MySQL)
            body += '\\';
        body += c;
    }
    return body;
}

std::string sqlLiteral(const std::string& value, uint8_t serverType) {
    return "'" + sqlLiteralBody(value, serverType) + "'";
}

}  // namespace quillet
