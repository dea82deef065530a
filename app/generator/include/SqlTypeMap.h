// The SQL type map: server data type names to ODBC type codes, and the kinds the generator
// groups the codes into.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "GeneratorText.h"
#include "SharedRecords.h"

namespace quillet::generator {

enum class TypeKind { String, Integer, Floating, DateTime, Boolean, Unsupported, Ignored };

TypeKind kindOfCode(int code);

// Whether an integer code is held in 64 bits: bigint (-5), which the type map also gives the
// unsigned integers that pass 32 bits.
inline bool isWideInteger(int code) {
    return code == -5;
}

// The C member prefix of a kind: "sz_", "i_", "f_", "d_", "b_"; "" for the kinds without a member.
std::string_view memberPrefix(TypeKind kind);

// A whole number in decimal with an optional sign, nothing else; false when it is not one or
// does not fit 32 bits.
bool parseWholeNumber(std::string_view text, int& value);

// Lines of the form name=code. The name is everything before the first "=", compared ignoring
// case; the first matching line wins; lines without "=" are ignored.
class SqlTypeMap {
public:
    SqlTypeMap();
    SqlTypeMap(std::vector<std::string> lines, std::string path);
    // Throws EFOpenError.
    static SqlTypeMap load(const std::string& path);

    const std::vector<std::string>& lines() const { return m_lines; }
    const std::string& path() const { return m_path; }
    // Equal for copies of one map, different for maps made apart.
    uint64_t serial() const { return m_serial; }

    // SQLite's typing: a declared type the map does not list takes the code of its affinity
    // (SQLite's rules: "INT", then "CHAR", "CLOB" or "TEXT", then "BLOB" or none, then "REAL",
    // "FLOA" or "DOUB", else numeric), and every integer is 64 bits wide.
    void useSQLiteTyping();
    bool sqliteTyping() const { return m_sqliteTyping; }

    // The code text of a type name, walking the lines in order.
    std::optional<std::string_view> findLinear(std::string_view typeName) const;
    // The same answer through a hash of the names.
    std::optional<std::string_view> find(std::string_view typeName) const;

private:
    std::vector<std::string> m_lines;
    std::string m_path;
    uint64_t m_serial;
    bool m_sqliteTyping = false;
    std::unordered_map<std::string, size_t, CaseInsensitiveHash, CaseInsensitiveEqual>
        m_lineOfName;  // name -> index of its first line
};

// How a column's code is looked up: line by line as the file reads, or through the hash.
enum class TypeLookup { Linear, Hashed };

// The code SQLite's affinity rules give a declared type: -5, 12, -4, 8 or 3.
int sqliteAffinityCode(std::string_view declaredType);

// The code of one column. Throws EConvertError naming the table, the column and the type when
// the map has no line for the type (and does not follow SQLite's typing) or its code is not a
// whole number.
int columnTypeCode(const SqlTypeMap& map, const std::string& tableName, const Field_record& column,
                   TypeLookup lookup);
// The codes of all columns of an entry, in column order; the first bad column throws.
std::vector<int> columnTypeCodes(const SqlTypeMap& map, const TableView_record& entry,
                                 TypeLookup lookup);

}  // namespace quillet::generator
