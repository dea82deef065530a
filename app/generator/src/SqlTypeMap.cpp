/*
 * Maps a column's declared data type to a numeric type code and groups codes into the kinds that
 * the fragment builders switch on. A SqlTypeMap holds the lines of a type map of NAME=code
 * entries, with an exact-match index built once in the constructor and a case-insensitive linear
 * search as the alternative. columnTypeCode picks one lookup and parses the code text. Under
 * SQLite typing it falls back to an affinity guess for unlisted types and collapses integer codes.
 * Any other unlisted or unparsable type throws EConvertError naming the table, column and map
 * path.
 */
#include "SqlTypeMap.h"

#include "AppErrors.h"
#include "GeneratorText.h"

namespace quillet::generator {

TypeKind kindOfCode(int code) {
    // Any code not listed, 0 included, is Ignored; the builders treat Unsupported and Ignored
    // alike.
    switch (code) {
        case 1:
        case 12:
        case -8:
        case -9:
            return TypeKind::String;
        case 2:
        case 4:
        case 5:
        case -5:
        case -6:
            return TypeKind::Integer;
        case 3:
        case 6:
        case 7:
        case 8:
            return TypeKind::Floating;
        case 93:
            return TypeKind::DateTime;
        case -7:
            return TypeKind::Boolean;
        case -10:
        case -4:
        case -3:
        case -2:
        case -1:
            return TypeKind::Unsupported;
        default:
            return TypeKind::Ignored;
    }
}

std::string_view memberPrefix(TypeKind kind) {
    switch (kind) {
        case TypeKind::String:
            return "sz_";
        case TypeKind::Integer:
            return "i_";
        case TypeKind::Floating:
            return "f_";
        case TypeKind::DateTime:
            return "d_";
        case TypeKind::Boolean:
            return "b_";
        case TypeKind::Unsupported:
        case TypeKind::Ignored:
            break;
    }
    // Unsupported and Ignored kinds get no prefix.
    return "";
}

// Accepts an optional sign followed by one or more ASCII digits and nothing else; value is left
// untouched on failure.
bool parseWholeNumber(std::string_view text, int& value) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return false;
    long long magnitude = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
        // Stopping once the magnitude passes 2147483648 keeps the long long from overflowing on
        // long inputs; the bound still admits "-2147483648", while "2147483648" fails the check
        // below.
        if (magnitude > 2147483648LL)
            return false;
    }
    long long result = negative ? -magnitude : magnitude;
    if (result > 2147483647LL)
        return false;
    value = static_cast<int>(result);
    return true;
}

namespace {

uint64_t nextSerial() {
    // One counter shared by all maps, starting at 1; each call returns a new number.
    static uint64_t last = 0;
    return ++last;
}

}  // namespace

SqlTypeMap::SqlTypeMap() : m_serial(nextSerial()) {}

SqlTypeMap::SqlTypeMap(std::vector<std::string> lines, std::string path)
    : m_lines(std::move(lines)), m_path(std::move(path)), m_serial(nextSerial()) {
    for (size_t i = 0; i < m_lines.size(); ++i) {
        size_t equals = m_lines[i].find('=');
        if (equals == std::string::npos)
            continue;
        // try_emplace keeps the first line for a repeated name; the key is the exact text before
        // the first '=', and lines without '=' stay out of the index.
        m_lineOfName.try_emplace(m_lines[i].substr(0, equals), i);
    }
}

void SqlTypeMap::useSQLiteTyping() {
    if (m_sqliteTyping)
        return;
    m_sqliteTyping = true;
    // A switch to SQLite typing takes a fresh serial, marking that codes derived from this map may
    // differ; repeated calls keep the serial.
    m_serial = nextSerial();
}

int sqliteAffinityCode(std::string_view declaredType) {
    const std::string type = upperAscii(std::string(declaredType));
    auto holds = [&](const char* part) { return type.find(part) != std::string::npos; };
    // Tests run in this order and the first hit wins: "BIGINT" gives -5, "VARCHAR(20)" gives 12,
    // an empty or all-space type gives -4, "DOUBLE" gives 8, and "DECIMAL" falls through to 3.
    // Because INT is tested first, "POINT" also counts as integer.
    if (holds("INT"))
        return -5;
    if (holds("CHAR") || holds("CLOB") || holds("TEXT"))
        return 12;
    if (holds("BLOB") || type.find_first_not_of(' ') == std::string::npos)
        return -4;
    if (holds("REAL") || holds("FLOA") || holds("DOUB"))
        return 8;
    return 3;
}

SqlTypeMap SqlTypeMap::load(const std::string& path) {
    return SqlTypeMap(readTemplateLines(path), path);
}

std::optional<std::string_view> SqlTypeMap::findLinear(std::string_view typeName) const {
    for (const std::string& line : m_lines) {
        size_t equals = line.find('=');
        // A line is compared only when its name has exactly typeName's length, then letter by
        // letter ignoring ASCII case; the first such line in file order wins.
        if (equals == std::string::npos || equals != typeName.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < equals && same; ++i)
            same = upperAscii(line[i]) == upperAscii(typeName[i]);
        if (same)
            return std::string_view(line).substr(equals + 1);
    }
    return std::nullopt;
}

// Exact, case-sensitive match through the index; the returned view points into m_lines and is
// valid only while the map lives.
std::optional<std::string_view> SqlTypeMap::find(std::string_view typeName) const {
    auto found = m_lineOfName.find(typeName);
    if (found == m_lineOfName.end())
        return std::nullopt;
    const std::string& line = m_lines[found->second];
    return std::string_view(line).substr(line.find('=') + 1);
}

int columnTypeCode(const SqlTypeMap& map, const std::string& tableName, const Field_record& column,
                   TypeLookup lookup) {
    auto codeText =
        lookup == TypeLookup::Linear ? map.findLinear(column.DataType) : map.find(column.DataType);
    int code = 0;
    // With SQLite typing an unlisted type gets its affinity code instead of an error, and a listed
    // integer code such as 4 comes back as -5. A listed code that does not parse falls through to
    // the error below.
    if (map.sqliteTyping()) {
        if (!codeText)
            return sqliteAffinityCode(column.DataType);
        // SQLite stores every integer in up to 64 bits, whatever the declared type says
        if (parseWholeNumber(*codeText, code))
            return kindOfCode(code) == TypeKind::Integer ? -5 : code;
    }
    if (codeText && parseWholeNumber(*codeText, code))
        return code;
    std::string where = "The column \"" + column.ColumnName + "\" of table \"" + tableName +
                        "\" has the data type \"" + column.DataType + "\"";
    // An unlisted type throws here; a listed but non-numeric code throws at the next statement.
    if (!codeText)
        throw EConvertError(where + ", which the type map \"" + map.path() +
                            "\" does not list; add a line \"" + column.DataType +
                            "=<ODBC type code>\" to it.");
    throw EConvertError(where + ", whose code \"" + std::string(*codeText) +
                        "\" in the type map \"" + map.path() + "\" is not a whole number.");
}

std::vector<int> columnTypeCodes(const SqlTypeMap& map, const TableView_record& entry,
                                 TypeLookup lookup) {
    std::vector<int> codes;
    codes.reserve(entry.Columns.size());
    // Codes come out in column order, so codes[i] belongs to entry.Columns[i] as every builder
    // expects; the first bad column throws and no codes are returned.
    for (const Field_record& column : entry.Columns)
        codes.push_back(columnTypeCode(map, entry.Name, column, lookup));
    return codes;
}

}  // namespace quillet::generator
