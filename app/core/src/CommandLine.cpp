/*
 * Implements Windows-style argument splitting and its inverse. splitCommandLine scans byte by byte
 * and tracks whether a quoted part is open and whether an argument has begun. quoteArgument
 * escapes so that splitting returns the argument unchanged.
 */
#include "CommandLine.h"

namespace quillet {

std::vector<std::string> splitCommandLine(const std::string& commandLine) {
    std::vector<std::string> arguments;
    std::string current;
    // Any non-blank byte, a quote included, starts an argument, so "" yields an empty argument
    // while runs of blanks yield none.
    bool inArgument = false, quoted = false;
    for (size_t i = 0; i < commandLine.size();) {
        char c = commandLine[i];
        if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        inArgument = true;
        if (c == '\\') {
            size_t count = 0;
            while (i < commandLine.size() && commandLine[i] == '\\')
                ++count, ++i;
            // Three backslashes and a quote give count 3: one backslash (3/2) and, since 3 is odd,
            // a literal quote that does not toggle quoting.
            if (i < commandLine.size() && commandLine[i] == '"') {
                current.append(count / 2, '\\');
                if (count % 2 == 1) {
                    current += '"';
                    ++i;
                }
            } else {
                current.append(count, '\\');
            }
        } else if (c == '"') {
            // A doubled quote inside quotes becomes one literal quote, and the quoted part stays
            // open.
            if (quoted && i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
                current += '"';
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
        } else {
            current += c;
            ++i;
        }
    }
    if (inArgument)
        arguments.push_back(current);
    return arguments;
}

std::string quoteArgument(const std::string& argument) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // backslashes before a quote are doubled and the quote escaped; others stay as they are
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        quoted += c;
        backslashes = 0;
    }
    // backslashes before the closing quote are doubled
    quoted.append(2 * backslashes, '\\');
    return quoted + "\"";
}

}  // namespace quillet
