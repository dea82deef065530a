// Settings files with Windows INI semantics: sections and keys match ignoring letter case, a
// value is read with the blanks around it and one pair of enclosing quotes removed, and every
// write goes straight to the file, keeping all other sections, keys, comments and their order.
// Lines are written with CR LF ends; files with LF ends are read as well.
#pragma once

#include <string>
#include <vector>

class TIniFile {
public:
    explicit TIniFile(std::string fileName);

    const std::string& FileName() const { return m_fileName; }

    // Reads see the file as it is at the time of the call; a missing file reads as empty.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // The default also when the value is not a whole number.
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
    // "0" is false, any other whole number true; anything else gives the default.
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    // Key names of a section, in file order, as spelt in the file.
    std::vector<std::string> ReadSection(const std::string& section) const;
    // Section names, in file order, as spelt in the file.
    std::vector<std::string> ReadSections() const;

    // Writes throw std::invalid_argument for a name or value that cannot be stored on one INI
    // line (a line break, a section name holding ']', a key holding '=' or starting with '[' or
    // ';', an empty name) and EWriteError when the file cannot be written; the file is then
    // left as it was.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void DeleteKey(const std::string& section, const std::string& key);
    void EraseSection(const std::string& section);

private:
    std::vector<std::string> load() const;
    void save(const std::vector<std::string>& lines) const;

    std::string m_fileName;
};
