// Small helpers of the driver tests: the test servers' settings from the environment, an undo
// step for fixtures, and plain queries through the client layer.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>

#include "SAClient.h"

namespace quillet::test {

// The environment variable's value; empty when it is not set.
inline std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Runs a fixture's undo step at the end of the scope, even when an assertion failed.
struct Undo {
    std::function<void()> step;
    ~Undo() {
        try {
            step();
        } catch (...) {
        }
    }
};

// The first column of the query's first row as text: "<no row>" or "<null>" where there is none.
inline std::string firstValue(SAConnection& connection, const char* sql) {
    SACommand command(&connection, sql);
    command.Execute();
    if (!command.FetchNext())
        return "<no row>";
    return command.Field(1).isNull() ? "<null>" : command.Field(1).asString().str();
}

// text as an SQL string literal, its quotes doubled.
inline std::string quoteLiteral(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace quillet::test
