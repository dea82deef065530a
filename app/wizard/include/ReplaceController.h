// The "Replace" dialog without its window: the texts to find and to put in their place, which
// it keeps from one use to the next, and its OK button's rule.
#pragma once

#include <string>

namespace quillet::wizard {

class ReplaceController {
public:
    // The Find edit changed: OK is enabled exactly when it holds text.
    void edtFindChange(const std::string& text) { m_find = text; }
    void edtReplaceChange(const std::string& text) { m_replace = text; }

    bool OkEnabled() const { return !m_find.empty(); }
    const std::string& FindText() const { return m_find; }
    const std::string& ReplaceText() const { return m_replace; }

private:
    std::string m_find;
    std::string m_replace;
};

}  // namespace quillet::wizard
