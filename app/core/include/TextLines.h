// The lines of a text: they end at CR LF, a lone CR or a lone LF; a final unterminated line
// counts; an empty text has no lines. The program writes every line with CR LF.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

inline constexpr std::string_view CRLF = "\r\n";

// Calls line(text) for every line of text, without its line end.
template <typename LineFunction>
void forEachLine(std::string_view text, LineFunction&& line) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* lf =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* stop = lf ? lf : end;
        // lone CRs before the LF end lines of their own
        for (const char* cr =
                 static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(stop - p)));
             cr && !(lf && cr + 1 == lf);
             cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(stop - p)))) {
            line(std::string_view(p, static_cast<size_t>(cr - p)));
            p = cr + 1;
        }
        if (!lf) {
            if (p < end)
                line(std::string_view(p, static_cast<size_t>(end - p)));
            break;
        }
        const char* lineEnd = lf > p && lf[-1] == '\r' ? lf - 1 : lf;
        line(std::string_view(p, static_cast<size_t>(lineEnd - p)));
        p = lf + 1;
    }
}

std::vector<std::string> splitLines(std::string_view text);
// Every line followed by CR LF.
std::string joinLines(const std::vector<std::string>& lines);
// The same as joinLines(splitLines(text)), without the intermediate lines.
std::string normalizeLineBreaks(std::string_view text);

}  // namespace quillet
