/*
 * Reads and edits an INI file by loading all of its lines on every call and finding the section
 * and key with helpers that ignore case. Writes change the line list and save it whole. Apart from
 * the file name nothing is kept between calls, so each call sees the file as it is on disk.
 * Readers treat a missing or unopenable file as empty and return their defaults, while writers let
 * open and write errors propagate. Lines starting with ';' are comments.
 */
#include "IniFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "AppErrors.h"
#include "AsciiText.h"
#include "TextFiles.h"

namespace {

namespace fs = std::filesystem;

// Strips only blanks and tabs at both ends: "  a b\t" gives "a b", and a line holding nothing else
// gives "".
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The trimmed name between '[' and the first ']'. Anything after the ']' is ignored, so "[Main] ;
// x" gives "Main", while "[Main" with no closing bracket is not a header.
std::optional<std::string> sectionHeader(const std::string& line) {
    const std::string text = trimmed(line);
    if (text.empty() || text[0] != '[')
        return std::nullopt;
    const size_t close = text.find(']');
    if (close == std::string::npos)
        return std::nullopt;
    return trimmed(text.substr(1, close - 1));
}

// The trimmed text before the first '=' of a line that is not blank, a comment or a header; a line
// without '=' has no key.
std::optional<std::string> keyOf(const std::string& line) {
    const std::string text = trimmed(line);
    if (text.empty() || text[0] == ';' || text[0] == '[')
        return std::nullopt;
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    return trimmed(text.substr(0, equals));
}

// Everything after the first '=', so "a=b=c" gives "b=c". One pair of matching quotes around the
// value is dropped, so "'x'" gives x.
std::string valueOf(const std::string& line) {
    std::string value = trimmed(line.substr(line.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

// Lines [begin, end) of the first section of that name; begin is the header's line.
struct SectionRange {
    size_t begin = 0;
    size_t end = 0;
};

// Only the first section with a name is found, so a later duplicate is invisible to reads and key
// writes. Its range runs to the next header or to the end of the file.
std::optional<SectionRange> findSection(const std::vector<std::string>& lines,
                                        const std::string& section) {
    for (size_t i = 0; i < lines.size(); ++i) {
        std::optional<std::string> name = sectionHeader(lines[i]);
        if (!name || !quillet::equalsIgnoreCase(*name, section))
            continue;
        size_t end = i + 1;
        while (end < lines.size() && !sectionHeader(lines[end]))
            ++end;
        return SectionRange{i, end};
    }
    return std::nullopt;
}

std::optional<size_t> findKey(const std::vector<std::string>& lines, const SectionRange& range,
                              const std::string& key) {
    // Starts after the header line; only the first matching key counts.
    for (size_t i = range.begin + 1; i < range.end; ++i)
        if (std::optional<std::string> name = keyOf(lines[i]);
            name && quillet::equalsIgnoreCase(*name, key))
            return i;
    return std::nullopt;
}

bool hasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// A ']' would end the header early and a line break would split it, so neither name could be read
// back the same.
void checkSectionName(const std::string& section) {
    if (trimmed(section).empty() || hasLineBreak(section) || section.find(']') != std::string::npos)
        throw std::invalid_argument("Invalid INI section name \"" + section + "\".");
}

// An '=' would split the key when it is read back, and a leading '[' or ';' would turn the line
// into a header or a comment.
void checkKeyName(const std::string& key) {
    const std::string name = trimmed(key);
    if (name.empty() || hasLineBreak(key) || key.find('=') != std::string::npos || name[0] == '[' ||
        name[0] == ';')
        throw std::invalid_argument("Invalid INI key name \"" + key + "\".");
}

// Accepts only a base-10 integer that fills the whole text and fits a 32-bit int. "12abc" stops
// after 2 of 5 characters and fails; text that std::stol rejects or cannot hold throws, and that
// is caught the same way.
std::optional<int> wholeNumber(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    size_t used = 0;
    try {
        const long value = std::stol(text, &used, 10);
        if (used != text.size() || value < INT32_MIN || value > INT32_MAX)
            return std::nullopt;
        return static_cast<int>(value);
    } catch (const std::logic_error&) {
        return std::nullopt;
    }
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : m_fileName(std::move(fileName)) {}

// A missing file reads as no lines; a file that exists but cannot be read throws from readLines.
std::vector<std::string> TIniFile::load() const {
    std::error_code error;
    if (!fs::exists(m_fileName, error))
        return {};
    return quillet::readLines(m_fileName);
}

// Every line is written with a CR LF ending; the temporary name carries the process id.
void TIniFile::save(const std::vector<std::string>& lines) const {
    // written beside the file and renamed over it, so a failed write leaves the old file whole
    const std::string temporary = m_fileName + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines)
            out << line << "\r\n";
        out.flush();
        if (!out) {
            const std::string reason = std::strerror(errno);
            out.close();
            std::error_code ignored;
            fs::remove(temporary, ignored);
            throw EWriteError("Cannot write file \"" + m_fileName + "\". " + reason);
        }
    }
    std::error_code error;
    fs::rename(temporary, m_fileName, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw EWriteError("Cannot write file \"" + m_fileName + "\". " + error.message());
    }
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    std::vector<std::string> lines;
    try {
        lines = load();
    } catch (const EFOpenError&) {
        return defaultValue;
    }
    const std::optional<SectionRange> range = findSection(lines, section);
    if (!range)
        return defaultValue;
    const std::optional<size_t> line = findKey(lines, *range, key);
    return line ? valueOf(lines[*line]) : defaultValue;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key,
                          int defaultValue) const {
    // The empty default makes a missing key and a non-numeric value both fall back to
    // defaultValue.
    return wholeNumber(ReadString(section, key, "")).value_or(defaultValue);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key,
                        bool defaultValue) const {
    // Any nonzero number is true; text such as "true" is not a number and gives defaultValue.
    const std::optional<int> number = wholeNumber(ReadString(section, key, ""));
    return number ? *number != 0 : defaultValue;
}

bool TIniFile::SectionExists(const std::string& section) const {
    try {
        return findSection(load(), section).has_value();
    } catch (const EFOpenError&) {
        return false;
    }
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    try {
        const std::vector<std::string> lines = load();
        const std::optional<SectionRange> range = findSection(lines, section);
        return range && findKey(lines, *range, key).has_value();
    } catch (const EFOpenError&) {
        return false;
    }
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
    std::vector<std::string> keys;
    try {
        const std::vector<std::string> lines = load();
        if (const std::optional<SectionRange> range = findSection(lines, section))
            for (size_t i = range->begin + 1; i < range->end; ++i)
                if (std::optional<std::string> key = keyOf(lines[i]))
                    keys.push_back(*key);
    } catch (const EFOpenError&) {
    }
    return keys;
}

std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> sections;
    try {
        for (const std::string& line : load())
            if (std::optional<std::string> name = sectionHeader(line))
                sections.push_back(*name);
    } catch (const EFOpenError&) {
    }
    return sections;
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    checkSectionName(section);
    checkKeyName(key);
    if (hasLineBreak(value))
        throw std::invalid_argument("An INI value cannot hold a line break (key \"" + key + "\").");

    std::vector<std::string> lines = load();
    const std::optional<SectionRange> range = findSection(lines, section);
    // With no such section, a header and the key are appended at the end, which also creates a
    // missing file.
    if (!range) {
        lines.push_back("[" + trimmed(section) + "]");
        lines.push_back(trimmed(key) + "=" + value);
    } else if (const std::optional<size_t> line = findKey(lines, *range, key)) {
        // the key keeps its spelling in the file
        lines[*line] = *keyOf(lines[*line]) + "=" + value;
    } else {
        size_t after = range->end;
        while (after > range->begin + 1 && trimmed(lines[after - 1]).empty())
            --after;
        lines.insert(lines.begin() + static_cast<long>(after), trimmed(key) + "=" + value);
    }
    save(lines);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
    // Only the first matching key of the first such section is removed, and the file is saved only
    // when a key was removed.
    std::vector<std::string> lines = load();
    const std::optional<SectionRange> range = findSection(lines, section);
    if (!range)
        return;
    const std::optional<size_t> line = findKey(lines, *range, key);
    if (!line)
        return;
    lines.erase(lines.begin() + static_cast<long>(*line));
    save(lines);
}

void TIniFile::EraseSection(const std::string& section) {
    std::vector<std::string> lines = load();
    bool erased = false;
    // every section of that name goes, duplicates included
    while (const std::optional<SectionRange> range = findSection(lines, section)) {
        // Each pass searches again from the top, because erasing shifts the indexes of every later
        // line.
        lines.erase(lines.begin() + static_cast<long>(range->begin),
                    lines.begin() + static_cast<long>(range->end));
        erased = true;
    }
    // A file with no such section is not rewritten.
    if (erased)
        save(lines);
}
