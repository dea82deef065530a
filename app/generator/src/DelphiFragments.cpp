#include "DelphiFragments.h"

#include "GeneratorText.h"
#include "RecordDeclarations.h"
#include "SqlTypeMap.h"
#include "TableFragments.h"

namespace quillet::generator {

namespace {

// Blanks after what was appended since start, up to width characters (none when longer).
void padTo(std::string& text, size_t start, size_t width) {
    size_t length = text.size() - start;
    if (length < width)
        text.append(width - length, ' ');
}

void appendDelphiQuoted(std::string& text, std::string_view value) {
    text += '\'';
    for (char c : value) {
        if (c == '\'')
            text += '\'';
        text += c;
    }
    text += '\'';
}

void appendCToDelphi(std::string& text, std::string_view name, int typeCode) {
    size_t start = text.size();
    switch (kindOfCode(typeCode)) {
        case TypeKind::String:
            appendAll(text, "Delphi_DataRecord.str_", name);
            padTo(text, start, 36);
            appendAll(text, ":=Trim(pC_DataRecord.sz_", name, ");");
            break;
        case TypeKind::Integer:
        case TypeKind::Floating:
        case TypeKind::Boolean: {
            const std::string_view prefix = memberPrefix(kindOfCode(typeCode));
            appendAll(text, "Delphi_DataRecord.", prefix, name);
            padTo(text, start, 36);
            appendAll(text, ":=pC_DataRecord.", prefix, name, ";");
            break;
        }
        case TypeKind::DateTime: {
            appendAll(text, "if pC_DataRecord.d_", name, ".valid=1 then\r\n", "  begin\r\n",
                      "   with pC_DataRecord.d_", name, ".date_time do\r\n",
                      "    dt__:=EncodeDateTime(tm_year, tm_mon, tm_mday, tm_hour,tm_min, tm_sec, "
                      "ms);\r\n");
            size_t line = text.size();
            appendAll(text, "   Delphi_DataRecord.d_", name, ".date_time");
            padTo(text, line, 44);
            appendAll(text, ":= dt__;\r\n");
            line = text.size();
            appendAll(text, "   Delphi_DataRecord.d_", name, ".valid");
            padTo(text, line, 44);
            appendAll(text, ":=pC_DataRecord.d_", name, ".valid;\r\n", "  end;");
            break;
        }
        case TypeKind::Unsupported:
        case TypeKind::Ignored:
            break;
    }
}

void appendDelphiToC(std::string& text, std::string_view name, int size, int typeCode) {
    size_t start = text.size();
    switch (kindOfCode(typeCode)) {
        case TypeKind::String: {
            const int declared = declaredStringSize(size);
            long long length = declared == 1 ? 1 : static_cast<long long>(declared) - 1;
            appendAll(text, "StrPLCopy(pC_DataRecord.sz_", name);
            padTo(text, start, 44);
            size_t second = text.size();
            appendAll(text, ", Delphi_DataRecord.str_", name);
            padTo(text, second, 44);
            appendAll(text, ", ", std::to_string(length), ");");
            break;
        }
        case TypeKind::Integer:
        case TypeKind::Floating:
        case TypeKind::Boolean: {
            const std::string_view prefix = memberPrefix(kindOfCode(typeCode));
            appendAll(text, " pC_DataRecord.", prefix, name);
            padTo(text, start, 32);
            appendAll(text, ":=Delphi_DataRecord.", prefix, name, ";");
            break;
        }
        case TypeKind::DateTime: {
            appendAll(text, " if Delphi_DataRecord.d_", name, ".valid=1 then\r\n", "  begin\r\n",
                      "   DecodeDateTime(Delphi_DataRecord.d_", name,
                      ".date_time, y, mo, d, h, m, s, ms);\r\n");
            static const std::pair<const char*, const char*> parts[] = {
                {".date_time.tm_year", "y"}, {".date_time.tm_mon", "mo"},
                {".date_time.tm_mday", "d"}, {".date_time.tm_hour", "h"},
                {".date_time.tm_min", "m"},  {".date_time.tm_sec", "s"},
            };
            for (const auto& [field, variable] : parts) {
                size_t line = text.size();
                appendAll(text, "   pC_DataRecord.d_", name, field);
                padTo(text, line, 48);
                appendAll(text, ":=", variable, ";\r\n");
            }
            size_t line = text.size();
            appendAll(text, "   pC_DataRecord.d_", name, ".valid");
            padTo(text, line, 48);
            appendAll(text, ":= Delphi_DataRecord.d_", name, ".valid;\r\n", "  end;");
            break;
        }
        case TypeKind::Unsupported:
        case TypeKind::Ignored:
            break;
    }
}

}  // namespace

std::string buildDelphiFieldConstants(const TableView_record& entry) {
    std::string text(CRLF);
    for (const Field_record& column : entry.Columns) {
        size_t start = text.size();
        appendAll(text, columnConstantName(entry, column), "=");
        // the blanks stand between the equals sign and the quoted name
        padTo(text, start, 49);
        appendDelphiQuoted(text, column.ColumnName);
        appendAll(text, ";\r\n");
    }
    return text;
}

std::string CToDelphiAssignment(std::string_view columnName, int typeCode) {
    std::string text;
    appendCToDelphi(text, columnName, typeCode);
    return text;
}

std::string buildCToDelphi(const TableView_record& entry, const std::vector<int>& codes) {
    std::string text(CRLF);
    for (size_t i = 0; i < entry.Columns.size(); ++i) {
        size_t start = text.size();
        text += ' ';
        appendCToDelphi(text, entry.Columns[i].ColumnName, codes[i]);
        if (text.size() == start + 1)
            text.resize(start);
        else
            text += CRLF;
    }
    return text;
}

std::string DelphiToCAssignment(std::string_view columnName, int size, int typeCode) {
    std::string text;
    appendDelphiToC(text, columnName, size, typeCode);
    return text;
}

std::string buildDelphiToC(const TableView_record& entry, const std::vector<int>& codes) {
    std::string text(CRLF);
    std::string stringLines;
    std::string assignment;
    size_t leadingBlanks = 0;
    for (size_t i = 0; i < entry.Columns.size(); ++i) {
        const Field_record& column = entry.Columns[i];
        assignment.clear();
        appendDelphiToC(assignment, column.ColumnName, column.ColumnSize, codes[i]);
        if (assignment.find("StrPLCopy(pC_DataRecord.sz_") != std::string::npos) {
            appendAll(stringLines, " ", assignment, CRLF);
            continue;
        }
        ++leadingBlanks;
        text += assignment;
        if (!assignment.empty())
            text += CRLF;
    }
    text.insert(0, leadingBlanks, ' ');
    text += CRLF;
    text += stringLines;
    return text;
}

}  // namespace quillet::generator
