#include "PostgreSQLSession.h"

#include <array>
#include <cctype>
#include <vector>

namespace kt4client {
namespace {

struct Token {
    enum Kind { Word, QuotedName, Literal, Symbol } kind;
    std::string text;  // a word in lower case, a quoted name as written between its quotes
};

bool wordStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool wordPart(char c) {
    return wordStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '$';
}

std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// PostgreSQL's tokens as far as a statement's effect on the session needs them: words, quoted
// names, literals (of every quoting) and single symbols; comments are left out.
class Lexer {
public:
    explicit Lexer(std::string_view sql) : m_sql(sql) {}

    std::vector<Token> tokens() {
        std::vector<Token> result;
        while (skipBlanksAndComments()) {
            const char c = m_sql[m_at];
            if ((c == 'e' || c == 'E') && peek(1) == '\'') {
                ++m_at;
                skipQuoted('\'', true);
                result.push_back({Token::Literal, ""});
            } else if (c == '\'') {
                skipQuoted('\'', false);
                result.push_back({Token::Literal, ""});
            } else if (c == '"') {
                const size_t start = m_at + 1;
                skipQuoted('"', false);
                result.push_back({Token::QuotedName, unquoted(start)});
            } else if (c == '$' && dollarQuote()) {
                result.push_back({Token::Literal, ""});
            } else if (wordStart(c)) {
                const size_t start = m_at;
                while (m_at < m_sql.size() && wordPart(m_sql[m_at]))
                    ++m_at;
                result.push_back({Token::Word, lower(m_sql.substr(start, m_at - start))});
            } else {
                result.push_back({Token::Symbol, std::string(1, c)});
                ++m_at;
            }
        }
        return result;
    }

private:
    char peek(size_t ahead) const {
        return m_at + ahead < m_sql.size() ? m_sql[m_at + ahead] : '\0';
    }

    // False at the end of the text.
    bool skipBlanksAndComments() {
        while (m_at < m_sql.size()) {
            const char c = m_sql[m_at];
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++m_at;
            } else if (c == '-' && peek(1) == '-') {
                while (m_at < m_sql.size() && m_sql[m_at] != '\n')
                    ++m_at;
            } else if (c == '/' && peek(1) == '*') {
                int depth = 0;  // block comments nest
                do {
                    if (m_sql[m_at] == '/' && peek(1) == '*') {
                        ++depth;
                        m_at += 2;
                    } else if (m_sql[m_at] == '*' && peek(1) == '/') {
                        --depth;
                        m_at += 2;
                    } else {
                        ++m_at;
                    }
                } while (depth > 0 && m_at < m_sql.size());
            } else {
                return true;
            }
        }
        return false;
    }

    // From the opening quote to past the closing one; a doubled quote stands for one, and with
    // backslashes (E'...') a backslash escapes the next character.
    void skipQuoted(char quote, bool backslashes) {
        ++m_at;
        while (m_at < m_sql.size()) {
            const char c = m_sql[m_at++];
            if (backslashes && c == '\\') {
                ++m_at;
            } else if (c == quote) {
                if (m_at < m_sql.size() && m_sql[m_at] == quote)
                    ++m_at;
                else
                    return;
            }
        }
    }

    // The text of a quoted name that started at start, its doubled quotes made single.
    std::string unquoted(size_t start) const {
        std::string text;
        const size_t end = m_at > start ? m_at - 1 : start;
        for (size_t i = start; i < end && i < m_sql.size(); ++i) {
            text += m_sql[i];
            if (m_sql[i] == '"')
                ++i;
        }
        return text;
    }

    // $tag$ ... $tag$ (the tag may be empty); false, and nothing skipped, for a parameter ($1).
    bool dollarQuote() {
        size_t end = m_at + 1;
        if (end < m_sql.size() && m_sql[end] != '$' && !wordStart(m_sql[end]))
            return false;
        while (end < m_sql.size() && m_sql[end] != '$') {
            if (!wordPart(m_sql[end]))
                return false;
            ++end;
        }
        if (end >= m_sql.size())
            return false;
        const std::string_view tag = m_sql.substr(m_at, end - m_at + 1);
        const size_t close = m_sql.find(tag, end + 1);
        m_at = close == std::string_view::npos ? m_sql.size() : close + tag.size();
        return true;
    }

    std::string_view m_sql;
    size_t m_at = 0;
};

// Functions whose effect outlives the statement in the session: settings, sequences' current
// values, session-level advisory locks, connections of dblink. SELECT ... INTO makes a table.
constexpr std::array<std::string_view, 12> kSessionChangingWords = {
    "into",
    "set_config",
    "nextval",
    "setval",
    "pg_advisory_lock",
    "pg_advisory_lock_shared",
    "pg_try_advisory_lock",
    "pg_try_advisory_lock_shared",
    "dblink_connect",
    "dblink_connect_u",
    "dblink_open",
    "lo_open",
};

bool isWord(const std::vector<Token>& tokens, size_t at, std::string_view word) {
    return at < tokens.size() && tokens[at].kind == Token::Word && tokens[at].text == word;
}

bool isName(const std::vector<Token>& tokens, size_t at) {
    return at < tokens.size() &&
           (tokens[at].kind == Token::Word || tokens[at].kind == Token::QuotedName);
}

// A setting's name as SQL text: a word as it is (letters, digits, _ and $ only), a quoted name
// quoted again.
std::string nameText(const Token& token) {
    if (token.kind == Token::Word)
        return token.text;
    std::string quoted = "\"";
    for (char c : token.text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

enum class Effect { None, Setting, Unknown };

// SET: the setting it changes for the session, or none (SET LOCAL, SET TRANSACTION, SET
// CONSTRAINTS last for the transaction only), or unknown (the role, the session authorization
// and characteristics, what cannot be read).
Effect setEffect(const std::vector<Token>& tokens, std::string& setting) {
    size_t at = 1;
    if (isWord(tokens, at, "local") || isWord(tokens, at, "transaction") ||
        isWord(tokens, at, "constraints"))
        return Effect::None;
    if (isWord(tokens, at, "session"))
        ++at;
    for (std::string_view word :
         {"authorization", "characteristics", "role", "session_authorization"})
        if (isWord(tokens, at, word))
            return Effect::Unknown;
    const struct {
        std::string_view first, second, setting;
    } specialForms[] = {{"time", "zone", "timezone"},
                        {"xml", "option", "xmloption"},
                        {"names", "", "client_encoding"},
                        {"schema", "", "search_path"}};
    for (const auto& form : specialForms) {
        if (isWord(tokens, at, form.first) &&
            (form.second.empty() || isWord(tokens, at + 1, form.second))) {
            setting = form.setting;
            return Effect::Setting;
        }
    }
    if (!isName(tokens, at))
        return Effect::Unknown;
    setting = nameText(tokens[at++]);
    while (at + 1 < tokens.size() && tokens[at].kind == Token::Symbol && tokens[at].text == "." &&
           isName(tokens, at + 1)) {
        setting += "." + nameText(tokens[at + 1]);
        at += 2;
    }
    const bool assigned =
        isWord(tokens, at, "to") ||
        (at < tokens.size() && tokens[at].kind == Token::Symbol && tokens[at].text == "=");
    return assigned ? Effect::Setting : Effect::Unknown;
}

Effect effectOf(const std::vector<Token>& tokens, std::string& setting) {
    if (tokens.empty())
        return Effect::None;
    if (tokens[0].kind != Token::Word)
        return Effect::Unknown;
    const std::string& first = tokens[0].text;
    if (first == "select" || first == "with" || first == "values" || first == "table" ||
        first == "show") {
        for (const Token& token : tokens)
            if (token.kind == Token::Word || token.kind == Token::QuotedName)
                for (std::string_view word : kSessionChangingWords)
                    if (token.text == word)
                        return Effect::Unknown;
        return Effect::None;
    }
    for (std::string_view word :
         {"begin", "start", "commit", "end", "rollback", "abort", "savepoint", "release", "reset"})
        if (first == word)
            return Effect::None;
    if (first == "set")
        return setEffect(tokens, setting);
    return Effect::Unknown;
}

}  // namespace

void PostgreSQLSessionChanges::note(std::string_view sql) {
    if (m_unknown)
        return;
    std::string setting;
    switch (effectOf(Lexer(sql).tokens(), setting)) {
        case Effect::None:
            break;
        case Effect::Setting:
            m_settings.insert(setting);
            break;
        case Effect::Unknown:
            m_unknown = true;
            break;
    }
}

}  // namespace kt4client
