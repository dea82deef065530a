#include "RecordDeclarations.h"

#include "GeneratorText.h"
#include "SqlTypeMap.h"

namespace quillet::generator {

int declaredStringSize(int size) {
    constexpr int kUnboundedSize = 4000;
    constexpr int kLargestSize = 65535;
    if (size <= 0)
        return kUnboundedSize;
    return size > kLargestSize ? kLargestSize : size;
}

std::string FieldVarName(std::string_view columnName, int typeCode, bool omitUnsupported) {
    const TypeKind kind = kindOfCode(typeCode);
    if (kind == TypeKind::Unsupported)
        return omitUnsupported ? "" : "// UNSUPPORTED " + std::string(columnName);
    const std::string_view prefix = memberPrefix(kind);
    return prefix.empty() ? "" : std::string(prefix) + std::string(columnName);
}

std::string CFieldDeclaration(std::string_view columnName, int typeCode, bool forService, int size,
                              std::string_view serviceNamespace) {
    std::string name(columnName);
    switch (kindOfCode(typeCode)) {
        case TypeKind::String:
            if (forService)
                return "char            *sz_" + name + ";";
            return "char            sz_" + name + "[" +
                   std::to_string(static_cast<long long>(declaredStringSize(size)) + 1) + "];";
        case TypeKind::Integer:
            return "int             i_" + name + ";";
        case TypeKind::Floating:
            return "float           f_" + name + ";";
        case TypeKind::DateTime:
            if (forService)
                return std::string(serviceNamespace) + "__date_t      d_" + name + ";";
            return "kt4_date_t      d_" + name + ";";
        case TypeKind::Boolean:
            return "bool            b_" + name + ";";
        case TypeKind::Unsupported:
        case TypeKind::Ignored:
            return "";
    }
    return "";
}

namespace {

// CR LF, then two blanks, the line and CR LF for every column with a non-empty line.
template <typename LineOfColumn>
std::string buildMemberLines(const TableView_record& entry, LineOfColumn&& lineOf) {
    std::string text(CRLF);
    for (size_t i = 0; i < entry.Columns.size(); ++i) {
        std::string line = lineOf(entry.Columns[i], i);
        if (line.empty())
            continue;
        text += "  ";
        text += line;
        text += CRLF;
    }
    return text;
}

}  // namespace

std::string buildRecordStructure(const TableView_record& entry, const std::vector<int>& codes) {
    return buildMemberLines(entry, [&](const Field_record& column, size_t i) {
        return CFieldDeclaration(column.ColumnName, codes[i], false, column.ColumnSize, "");
    });
}

std::string buildServiceStructure(const TableView_record& entry, const std::vector<int>& codes,
                                  std::string_view serviceNamespace) {
    return buildMemberLines(entry, [&](const Field_record& column, size_t i) {
        return CFieldDeclaration(column.ColumnName, codes[i], true, column.ColumnSize,
                                 serviceNamespace);
    });
}

std::string DelphiRecordField(std::string_view columnName, int typeCode) {
    std::string name(columnName);
    std::string head, type;
    switch (kindOfCode(typeCode)) {
        case TypeKind::String:
            head = "str_" + name + ":", type = "String;";
            break;
        case TypeKind::Integer:
            head = "i_" + name + ":", type = "Integer;";
            break;
        case TypeKind::Floating:
            head = "f_" + name + ":", type = "Single;";
            break;
        case TypeKind::DateTime:
            head = "d_" + name + ":", type = "kt4_date_delphi;";
            break;
        case TypeKind::Boolean:
            head = "b_" + name + ":", type = "Boolean;";
            break;
        case TypeKind::Unsupported:
        case TypeKind::Ignored:
            return "";
    }
    return head + spaces(36 - static_cast<long long>(head.size())) + type;
}

std::string buildDelphiRecord(const TableView_record& entry, const std::vector<int>& codes) {
    return buildMemberLines(entry, [&](const Field_record& column, size_t i) {
        return DelphiRecordField(column.ColumnName, codes[i]);
    });
}

std::string DelphiStructureField(std::string_view columnName, int typeCode, int size) {
    std::string name(columnName);
    std::string gap = spaces(24 - static_cast<long long>(name.size()));
    switch (kindOfCode(typeCode)) {
        case TypeKind::String:
            return "sz_" + name + ":" + gap + "Array [0.." +
                   std::to_string(declaredStringSize(size)) + "] of Char;";
        case TypeKind::Integer:
            return "i_" + name + ":" + gap + " Integer;";
        case TypeKind::Floating:
            return "f_" + name + ":" + gap + " Single;";
        case TypeKind::DateTime:
            return "d_" + name + ":" + gap + " kt4_date_t;";
        case TypeKind::Boolean:
            return "b_" + name + ":" + gap + " Boolean;";
        case TypeKind::Unsupported:
        case TypeKind::Ignored:
            return "";
    }
    return "";
}

std::string buildDelphiStructure(const TableView_record& entry, const std::vector<int>& codes) {
    return buildMemberLines(entry, [&](const Field_record& column, size_t i) {
        return DelphiStructureField(column.ColumnName, codes[i], column.ColumnSize);
    });
}

}  // namespace quillet::generator
