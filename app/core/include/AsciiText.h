// Text helpers for names, scripts and templates: ASCII letter case, comparison and search that
// ignore it, and replacement. Names pass through as bytes; only the ASCII letters change case.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quillet {

inline char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
inline char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
std::string upperAscii(std::string_view text);
std::string lowerAscii(std::string_view text);

// Whether a and b are the same text but for the case of ASCII letters.
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// Whether text starts with prefix, ignoring ASCII case.
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);
// The first position from `from` on where find stands in text, ignoring ASCII case, or npos (also
// for an empty find).
size_t findIgnoreCase(std::string_view text, std::string_view find, size_t from = 0);

// Hash and equality of texts that ignore ASCII case, for lookups by a std::string_view.
struct CaseInsensitiveHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const {
        size_t hash = 14695981039346656037ull;
        for (char c : text)
            hash = (hash ^ static_cast<unsigned char>(upperAscii(c))) * 1099511628211ull;
        return hash;
    }
};
struct CaseInsensitiveEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return equalsIgnoreCase(a, b); }
};

// Every occurrence of what in text replaced by with (exact case), left to right, without
// rescanning what was inserted. An empty what leaves the text unchanged.
std::string replaceAll(std::string_view text, std::string_view what, std::string_view with);
// The same, finding what in any ASCII letter case.
std::string replaceAllIgnoreCase(std::string_view text, std::string_view what,
                                 std::string_view with);

// Several placeholders replaced in one pass, left to right: a value inserted for one is never
// searched for another. Where two start at the same place, the longer one is taken.
struct Replacement {
    std::string_view what;
    std::string_view with;
};
std::string replaceEach(std::string_view text, std::initializer_list<Replacement> replacements);

}  // namespace quillet
