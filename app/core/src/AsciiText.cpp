/*
 * Implements the case helpers and replacement functions declared in AsciiText.h. Case-insensitive
 * comparison compares upperAscii of each byte, so non-ASCII bytes must match exactly. replaceAll
 * and replaceAllIgnoreCase share replaceFound, which copies the gaps between matches that a search
 * callback reports. replaceEach instead chooses, at each step, the earliest placeholder among
 * several.
 */
#include "AsciiText.h"

namespace quillet {

namespace {

// text with every occurrence that find(from) reports, of whatSize bytes, replaced by with.
template <typename Find>
std::string replaceFound(std::string_view text, size_t whatSize, std::string_view with,
                         Find&& find) {
    std::string result;
    size_t start = 0;
    // Each search restarts after the previous match, so inserted text is never rescanned:
    // replacing "a" by "aa" in "aa" gives "aaaa".
    for (size_t pos = find(start); pos != std::string_view::npos; pos = find(start)) {
        result.append(text.substr(start, pos - start));
        result.append(with);
        start = pos + whatSize;
    }
    result.append(text.substr(start));
    return result;
}

}  // namespace

std::string upperAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = upperAscii(c);
    return result;
}

std::string lowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = lowerAscii(c);
    return result;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    // Checking the sizes first turns the prefix test into a full comparison, because a prefix of
    // equal size covers all of a.
    return a.size() == b.size() && startsWithIgnoreCase(a, b);
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (upperAscii(text[i]) != upperAscii(prefix[i]))
            return false;
    return true;
}

size_t findIgnoreCase(std::string_view text, std::string_view find, size_t from) {
    if (find.empty() || find.size() > text.size())
        return std::string_view::npos;
    // A from beyond text.size() - find.size() never enters the loop and gives npos.
    for (size_t pos = from; pos + find.size() <= text.size(); ++pos)
        if (startsWithIgnoreCase(text.substr(pos), find))
            return pos;
    return std::string_view::npos;
}

std::string replaceAll(std::string_view text, std::string_view what, std::string_view with) {
    if (what.empty())
        return std::string(text);
    return replaceFound(text, what.size(), with,
                        [&](size_t from) { return text.find(what, from); });
}

std::string replaceAllIgnoreCase(std::string_view text, std::string_view what,
                                 std::string_view with) {
    if (what.empty())
        return std::string(text);
    // search in an upper-case copy, copy from the original: the lengths are the same
    const std::string upperText = upperAscii(text);
    const std::string upperWhat = upperAscii(what);
    return replaceFound(text, what.size(), with,
                        [&](size_t from) { return upperText.find(upperWhat, from); });
}

std::string replaceEach(std::string_view text, std::initializer_list<Replacement> replacements) {
    std::string result;
    result.reserve(text.size());
    size_t from = 0;
    for (;;) {
        size_t found = std::string_view::npos;
        const Replacement* chosen = nullptr;
        for (const Replacement& replacement : replacements) {
            if (replacement.what.empty())
                continue;
            size_t at = text.find(replacement.what, from);
            // Ties go to the longer placeholder. For "%NAME", "%N" and "%NAME" are both found at
            // 0, and "%NAME" is taken. chosen is non-null here because found leaves npos only when
            // chosen is set.
            if (at < found || (at == found && at != std::string_view::npos &&
                               replacement.what.size() > chosen->what.size())) {
                found = at;
                chosen = &replacement;
            }
        }
        if (!chosen) {
            result.append(text.substr(from));
            return result;
        }
        result.append(text.substr(from, found - from));
        result.append(chosen->with);
        // The next search resumes in the original text after the placeholder, so inserted values
        // are never searched.
        from = found + chosen->what.size();
    }
}

}  // namespace quillet
