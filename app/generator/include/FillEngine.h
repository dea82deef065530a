// Placeholder substitution (docs/fill-engines.md). The list-order engine is the reference: it
// replaces each placeholder of a list, in list order, in the whole text, ignoring case, so a value
// that holds a later placeholder's name (or a join of a value with the text around it that forms
// one) is replaced too; that is what generated files have always held. The one-scan engine
// replaces every occurrence at once and proves afterwards that no value and no join holds a
// placeholder name; only then are the two results the same, and otherwise the fill falls back to
// the list-order engine.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "GeneratorText.h"

namespace quillet::generator {

// Placeholder names have the form "{{__" + body + "}}" where the body holds no brace, so their
// occurrences in any text never overlap and never nest.
class PlaceholderSet {
public:
    template <size_t N>
    explicit PlaceholderSet(const std::array<std::string_view, N>& names)
        : PlaceholderSet(std::vector<std::string_view>(names.begin(), names.end())) {}
    explicit PlaceholderSet(std::vector<std::string_view> names);

    size_t size() const { return m_names.size(); }
    std::string_view name(size_t id) const { return m_names[id]; }
    size_t maxLength() const { return m_maxLength; }

    // The id of the placeholder whose name starts at text[pos], ignoring case, or -1.
    int matchAt(std::string_view text, size_t pos) const;
    // A character that can be part of a placeholder name in some letter case.
    bool isNameChar(char c) const { return m_nameChar[static_cast<unsigned char>(c)]; }

private:
    std::vector<std::string_view> m_names;
    std::unordered_map<std::string, int, CaseInsensitiveHash, CaseInsensitiveEqual> m_ids;
    std::array<bool, 256> m_bodyChar{};
    std::array<bool, 256> m_nameChar{};
    size_t m_maxLength = 0;
};

struct Occurrence {
    size_t position;
    size_t length;
    int id;
};

// Every occurrence of every name of the set, ignoring case, left to right.
std::vector<Occurrence> findOccurrences(std::string_view text, const PlaceholderSet& set);
bool holdsPlaceholder(std::string_view text, const PlaceholderSet& set);

// The list-order engine: for each placeholder in list order, beforeEach(id) (which may still
// change values[id]), then every occurrence of its name replaced, ignoring case, by values[id].
std::string substituteInListOrder(std::string text, const PlaceholderSet& set,
                                  std::vector<std::string>& values,
                                  const std::function<void(size_t)>& beforeEach);

// Whether a placeholder name could span the join at position join of text.
bool placeholderAcross(std::string_view text, size_t join, const PlaceholderSet& set);

// The one-scan engine over the occurrences that findOccurrences gave for text. valueOf(id)
// returns the value of a placeholder (computed when first asked). Returns false when the
// result might differ from the list-order engine's; out is then unspecified.
template <typename ValueOf>
bool substituteInOneScan(std::string_view text, const std::vector<Occurrence>& occurrences,
                         const PlaceholderSet& set, ValueOf&& valueOf, std::string& out) {
    // 0 unchecked, 1 clean, 2 holds a placeholder name
    std::vector<unsigned char> valueState(set.size(), 0);
    size_t size = text.size();
    for (const Occurrence& occurrence : occurrences) {
        const std::string& value = valueOf(occurrence.id);
        unsigned char& state = valueState[static_cast<size_t>(occurrence.id)];
        if (state == 0)
            state = holdsPlaceholder(value, set) ? 2 : 1;
        if (state == 2)
            return false;
        size += value.size() - occurrence.length;
    }
    std::vector<size_t> joins;
    joins.reserve(occurrences.size() * 2);
    out.clear();
    out.reserve(size);
    size_t last = 0;
    for (const Occurrence& occurrence : occurrences) {
        out.append(text.substr(last, occurrence.position - last));
        const std::string& value = valueOf(occurrence.id);
        joins.push_back(out.size());
        out.append(value);
        if (!value.empty())
            joins.push_back(out.size());
        last = occurrence.position + occurrence.length;
    }
    out.append(text.substr(last));
    for (size_t join : joins)
        if (join > 0 && join < out.size() && set.isNameChar(out[join - 1]) &&
            set.isNameChar(out[join]) && placeholderAcross(out, join, set))
            return false;
    return true;
}

}  // namespace quillet::generator
