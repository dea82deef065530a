// What the statements run on a PostgreSQL session may have left behind in it, so that a pooled
// session handed back to the user it served can be given back with only that undone instead of
// a DISCARD ALL (PostgreSQLDriver.cpp).
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "SAClient.h"

namespace kt4client {

// Exported for the tests of the layer only.
class KT4CLIENT_API PostgreSQLSessionChanges {
public:
    // Notes what one statement, as the client sends it, may change in the session. Reads
    // (SELECT, WITH, VALUES, TABLE, SHOW without a function known to change the session or an
    // INTO), transaction control and RESET change nothing; SET of a named setting changes that
    // setting; anything else may change anything.
    void note(std::string_view sql);

    // Whether a statement may have changed what only a whole reset undoes (temporary tables,
    // prepared statements, sequences' values, locks, the role, ...).
    bool unknown() const { return m_unknown; }
    // The settings SET changed, each as SQL text for RESET (an identifier, quoted where it was).
    const std::set<std::string>& settings() const { return m_settings; }
    bool none() const { return !m_unknown && m_settings.empty(); }
    void clear() {
        m_unknown = false;
        m_settings.clear();
    }

private:
    bool m_unknown = false;
    std::set<std::string> m_settings;
};

}  // namespace kt4client
