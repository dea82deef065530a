/*
 * Splits text into lines and puts lines back together with CR LF after every line, the last one
 * included.
 */
#include "TextLines.h"

#include <algorithm>

namespace quillet {

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    forEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    size_t size = 0;
    // Two extra bytes per line for the CR LF, so the text is allocated once.
    for (const std::string& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += CRLF;
    }
    return text;
}

namespace {

// Whether every line of text already ends with CR LF and nothing else ends one.
bool endsEveryLineWithCrLf(std::string_view text) {
    if (text.empty())
        return true;
    // Besides a final CR LF, every LF must follow a CR, and the number of CRs must equal the
    // number of LFs so that no lone CR is left. "a\r\nb\r\n" passes; "a\rb\r\n" has two CRs to one
    // LF and fails.
    if (text.size() < 2 || text.substr(text.size() - 2) != CRLF)
        return false;
    size_t lineFeeds = 0;
    for (const char* lf = static_cast<const char*>(std::memchr(text.data(), '\n', text.size())); lf;
         lf = static_cast<const char*>(
             std::memchr(lf + 1, '\n', static_cast<size_t>(text.data() + text.size() - lf - 1)))) {
        if (lf == text.data() || lf[-1] != '\r')
            return false;
        ++lineFeeds;
    }
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\r')) == lineFeeds;
}

}  // namespace

std::string normalizeLineBreaks(std::string_view text) {
    // Text already in this form is copied unchanged. Otherwise every line is rebuilt with CR LF,
    // so text that lacks a final line end gains one.
    if (endsEveryLineWithCrLf(text))
        return std::string(text);
    std::string result;
    result.reserve(text.size() + 2);
    forEachLine(text, [&](std::string_view line) {
        result += line;
        result += CRLF;
    });
    return result;
}

}  // namespace quillet
