// Text helpers of the generator: ASCII case changes, blanks, replacement, lines with CR LF. The
// general ones come from the core (AsciiText.h, TextLines.h, TextFiles.h) under the names the
// generator has always used.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "AsciiText.h"
#include "SqlText.h"
#include "TextFiles.h"
#include "TextLines.h"

namespace quillet::generator {

using quillet::CaseInsensitiveEqual;
using quillet::CaseInsensitiveHash;
using quillet::CRLF;
using quillet::findIgnoreCase;
using quillet::joinLines;
using quillet::lowerAscii;
using quillet::normalizeLineBreaks;
using quillet::readFileBytes;
using quillet::replaceAll;
using quillet::replaceAllIgnoreCase;
using quillet::splitLines;
using quillet::upperAscii;
using quillet::writeTextFile;

// Appends every part (anything a std::string_view can be made from) to text.
template <typename... Parts>
void appendAll(std::string& text, const Parts&... parts) {
    (text.append(std::string_view(parts)), ...);
}

// n blanks; nothing when n <= 0.
std::string spaces(long long n);

// Puts prefix before every line but the first and ends every line with CR LF; an empty prefix
// returns the text unchanged.
std::string IndentContinuationLines(std::string_view text, std::string_view prefix);

// A template file as the fills read it: its text with every line ended by CR LF, or its lines.
// Throws EFOpenError.
inline std::string readTemplateText(const std::string& path) {
    return quillet::readTextLines(path);
}
inline std::vector<std::string> readTemplateLines(const std::string& path) {
    return quillet::readLines(path);
}

}  // namespace quillet::generator
