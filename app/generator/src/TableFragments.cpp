/*
 * Generates the fragments of a table class: column name constants, statements that read result
 * fields into a record or a record set, INSERT and UPDATE column lists, parameter bindings and the
 * column description table. Each builder takes the table entry and, where types matter, the codes
 * vector aligned with entry.Columns. A column whose code is Unsupported or Ignored is never read
 * or bound. Identity columns are left out of the INSERT and UPDATE lists, whose :1, :2 numbering
 * matches the order in which buildStatementParams binds m_Command.Param. Key fragments follow
 * primaryKeyColumns, which yields either all key columns in KeyPosition order or none.
 */
#include "TableFragments.h"

#include <algorithm>

#include "CodeNames.h"
#include "GeneratorText.h"
#include "RecordDeclarations.h"
#include "SqlTypeMap.h"

namespace quillet::generator {

namespace {

bool isSupported(TypeKind kind) {
    return kind != TypeKind::Unsupported && kind != TypeKind::Ignored;
}

// Positions of the columns that the statements name: all but the identity columns.
std::vector<size_t> statementColumns(const TableView_record& entry) {
    // Example: with an identity column at position 0 of three columns the result is {1, 2}; these
    // positions set the statement parameter numbers.
    std::vector<size_t> positions;
    for (size_t i = 0; i < entry.Columns.size(); ++i)
        if (entry.Columns[i].IsIdentity != 1)
            positions.push_back(i);
    return positions;
}

std::string memberOf(const Field_record& column, int code) {
    return FieldVarName(codeNameOf(column), code, false);
}

// The statement that reads the value of field into the record's member of column i.
std::string readStatement(const Field_record& column, size_t i, int code, std::string_view field) {
    const std::string vn = memberOf(column, code);
    const std::string member = "rec_ptr->" + vn;
    // The flag index is the column's position in entry.Columns, the same is_null index the service
    // fragments use.
    const std::string flag = "&rec_ptr->is_null[" + std::to_string(i) + "]";
    std::string text;
    switch (kindOfCode(code)) {
        case TypeKind::String:
            // An array member is filled with its size as the bound; a pointer member receives text
            // kept in text_store.
            if (textArrayBytes(column.ColumnSize))
                appendAll(text, "kt4gen::ReadText(", field, ", TableName(), ", member, ", sizeof(",
                          member, "), ", flag, ");");
            else
                appendAll(text, member, " = kt4gen::KeepText(", field, ", text_store, ", flag,
                          ");");
            break;
        case TypeKind::Integer:
            appendAll(text, member,
                      isWideInteger(code) ? " = kt4gen::ReadInt64(" : " = kt4gen::ReadInt32(",
                      field, ", TableName(), ", flag, ");");
            break;
        case TypeKind::Floating:
            appendAll(text, member, " = kt4gen::ReadDouble(", field, ", TableName(), ", flag, ");");
            break;
        case TypeKind::Boolean:
            appendAll(text, member, " = kt4gen::ReadBool(", field, ", TableName(), ", flag, ");");
            break;
        case TypeKind::DateTime:
            appendAll(text, "kt4gen::ReadDate(", field, ", TableName(), &", member,
                      ", &rec_ptr->ns_", codeNameOf(column), ", ", flag, ");");
            break;
        // No statement for these kinds; the fill builders skip such columns before calling.
        case TypeKind::Unsupported:
        case TypeKind::Ignored:
            break;
    }
    return text;
}

// The statement that binds parameter param to the member of column i of record.
std::string bindStatement(const TableView_record& entry, const Field_record& column, size_t i,
                          int code, std::string_view param, std::string_view record) {
    // record names a pointer: buildStatementParams passes rec_ptr and buildPrimaryKeyParams passes
    // key_ptr.
    const std::string member = std::string(record) + "->" + memberOf(column, code);
    const std::string flag = std::string(record) + "->is_null[" + std::to_string(i) + "]";
    std::string text;
    switch (kindOfCode(code)) {
        case TypeKind::String:
            if (textArrayBytes(column.ColumnSize))
                appendAll(text, "kt4gen::BindText(", param, ", ", member, ", sizeof(", member,
                          "), ", flag, ");");
            else
                appendAll(text, "kt4gen::BindText(", param, ", ", member, ", ", flag, ");");
            break;
        case TypeKind::Integer:
            appendAll(text, "kt4gen::BindInteger(", param, ", ", member, ", ", flag, ");");
            break;
        case TypeKind::Floating:
            appendAll(text, "kt4gen::BindDouble(", param, ", ", member, ", ", flag, ");");
            break;
        case TypeKind::Boolean:
            appendAll(text, "kt4gen::BindBool(", param, ", ", member, ", ", flag, ");");
            break;
        case TypeKind::DateTime:
            // Dates also pass the ns_ member, the table name, the column's constant and whether
            // isDateOnly holds for the column.
            appendAll(text, "kt4gen::BindDate(", param, ", ", member, ", ", record, "->ns_",
                      codeNameOf(column), ", ", flag, ", TableName(), ",
                      columnConstantName(entry, column),
                      isDateOnly(column) ? ", true);" : ", false);");
            break;
        case TypeKind::Unsupported:
        case TypeKind::Ignored:
            break;
    }
    return text;
}

}  // namespace

std::string columnConstantName(const TableView_record& entry, const Field_record& column) {
    // Example: code names orders and order_id give ORDERS_ORDER_ID, which buildFieldDefines
    // defines as the column's quoted name.
    return upperAscii(codeNameOf(entry)) + "_" + upperAscii(codeNameOf(column));
}

std::vector<size_t> primaryKeyColumns(const TableView_record& entry,
                                      const std::vector<int>& codes) {
    std::vector<size_t> key;
    for (size_t i = 0; i < entry.Columns.size(); ++i)
        if (entry.Columns[i].KeyPosition > 0) {
            // A single unsupported key column discards the whole key, so callers treat the table
            // as having no key.
            if (!isSupported(kindOfCode(codes[i])))
                return {};
            key.push_back(i);
        }
    // stable_sort orders by KeyPosition and keeps column order on ties: KeyPositions 2, 0, 1 at
    // columns 0, 1, 2 give {2, 0}.
    std::stable_sort(key.begin(), key.end(), [&](size_t a, size_t b) {
        return entry.Columns[a].KeyPosition < entry.Columns[b].KeyPosition;
    });
    return key;
}

std::string buildFieldDefines(const TableView_record& entry) {
    std::string text(CRLF);
    for (const Field_record& column : entry.Columns) {
        std::string defname = columnConstantName(entry, column);
        // The padding puts the quoted name at the same column for every constant shorter than 48
        // characters.
        appendAll(text, "  #define ", defname, spaces(48 - static_cast<long long>(defname.size())),
                  "\"", cStringLiteralBody(column.ColumnName), "\"", CRLF);
    }
    return text;
}

std::string buildFillRecord(const TableView_record& entry, const std::vector<int>& codes) {
    std::string text;
    for (size_t i = 0; i < entry.Columns.size(); ++i) {
        if (!isSupported(kindOfCode(codes[i])))
            continue;
        const Field_record& column = entry.Columns[i];
        // Each block looks the field up by its constant name and keeps its position in field_pos
        // before reading it.
        appendAll(text, "\r\n\r\n// ", memberOf(column, codes[i]), CRLF,
                  "field_pos = m_Command.Field(", columnConstantName(entry, column), ").Pos();\r\n",
                  readStatement(column, i, codes[i], "m_Command.Field(field_pos)"));
    }
    return text;
}

std::string buildGetColumnPositions(const TableView_record& entry, const std::vector<int>& codes) {
    std::string text(CRLF);
    // Every column gets a slot, supported or not, so fp_counter equals the column index and
    // buildFillRecordSet can read field_pos[i]; a field the command lacks is recorded as -1
    // instead of failing.
    for (size_t i = 0; i < entry.Columns.size(); ++i) {
        const Field_record& column = entry.Columns[i];
        appendAll(text, "\r\n\r\n// ", memberOf(column, codes[i]),
                  "\r\ntry\r\n {\r\n  field_pos[fp_counter] = m_Command.Field(",
                  columnConstantName(entry, column),
                  ").Pos();\r\n }\r\ncatch( SAException & )\r\n {\r\n"
                  "  field_pos[fp_counter]=-1;\r\n }\r\nfp_counter++;");
    }
    return text;
}

std::string buildFillRecordSet(const TableView_record& entry, const std::vector<int>& codes) {
    std::string text(CRLF);
    for (size_t i = 0; i < entry.Columns.size(); ++i) {
        if (!isSupported(kindOfCode(codes[i])))
            continue;
        // position is the index into entry.Columns, the slot buildGetColumnPositions filled; a -1
        // slot skips the read.
        const std::string position = std::to_string(i);
        appendAll(text, "\r\n// ", memberOf(entry.Columns[i], codes[i]), "\r\nif (field_pos[",
                  position, "]!=-1){\r\n",
                  readStatement(entry.Columns[i], i, codes[i],
                                "m_Command.Field(field_pos[" + position + "])"),
                  "\r\n}");
    }
    // the record set fragment addresses the array element instead of the single record
    return replaceAll(text, "rec_ptr->", "m_RecordSet[counter-start].");
}

std::string buildInsertStatement(const TableView_record& entry) {
    std::string text(CRLF);
    std::vector<size_t> named = statementColumns(entry);
    // A table whose columns are all identity columns gets only the line break.
    if (named.empty())
        return text;
    // Example with named columns A, B and C: two lines append quoted(A) and quoted(B), each
    // followed by ", ", and the last appends quoted(C) + ") values(:1, :2, :3)".
    for (size_t k = 0; k + 1 < named.size(); ++k)
        appendAll(text, "sql_stmt += quoted(", columnConstantName(entry, entry.Columns[named[k]]),
                  ") + \", \";\r\n");
    appendAll(text, "sql_stmt += quoted(", columnConstantName(entry, entry.Columns[named.back()]),
              ") + \") values(");
    for (size_t k = 0; k + 1 < named.size(); ++k)
        appendAll(text, ":", std::to_string(k + 1), ", ");
    appendAll(text, ":", std::to_string(named.size()), ")\";\r\n");
    return text;
}

std::string buildUpdateStatement(const TableView_record& entry, const std::vector<int>& codes) {
    std::string text(CRLF);
    std::vector<size_t> named = statementColumns(entry);
    for (size_t k = 0; k < named.size(); ++k) {
        const std::string constant = columnConstantName(entry, entry.Columns[named[k]]);
        // Parameter number k + 1 counts named columns, the same count buildStatementParams uses
        // for m_Command.Param.
        appendAll(text, "sql_stmt += quoted(", constant, ") + \"=");
        // a column the record holds no member for keeps its value
        if (isSupported(kindOfCode(codes[named[k]])))
            appendAll(text, ":", std::to_string(k + 1));
        else
            appendAll(text, "\" + quoted(", constant, ") + \"");
        // Every assignment except the last ends with a comma and a line break; the last closes the
        // string after a space.
        text += k + 1 < named.size() ? ", \";\r\n" : " \";";
    }
    return text;
}

std::string buildStatementParams(const TableView_record& entry, const std::vector<int>& codes) {
    std::string text(CRLF);
    int n = 0;
    for (size_t i = 0; i < entry.Columns.size(); ++i) {
        // Identity columns are skipped before numbering, as in statementColumns, so parameter n
        // matches :n in the statements.
        if (entry.Columns[i].IsIdentity == 1)
            continue;
        // every kind takes a number; only the supported ones are bound
        const std::string param = "m_Command.Param(" + std::to_string(++n) + ")";
        // A line break is written even for a column that is not bound.
        text += CRLF;
        if (!isSupported(kindOfCode(codes[i])))
            continue;
        appendAll(text, "\r\n// ", memberOf(entry.Columns[i], codes[i]), CRLF,
                  bindStatement(entry, entry.Columns[i], i, codes[i], param, "rec_ptr"));
    }
    return text;
}

std::string buildPrimaryKeyParams(const TableView_record& entry, const std::vector<int>& codes) {
    std::string text(CRLF);
    const std::vector<size_t> key = primaryKeyColumns(entry, codes);
    for (size_t k = 0; k < key.size(); ++k) {
        const size_t i = key[k];
        // Key parameters are named key_1, key_2 and so on in KeyPosition order, and are bound from
        // key_ptr rather than rec_ptr.
        const std::string param = "m_Command.Param(\"key_" + std::to_string(k + 1) + "\")";
        appendAll(text, "// ", memberOf(entry.Columns[i], codes[i]), CRLF,
                  bindStatement(entry, entry.Columns[i], i, codes[i], param, "key_ptr"), CRLF);
    }
    return text;
}

std::string buildColumnNameTypeTable(const TableView_record& entry, const std::vector<int>& codes) {
    std::string text(CRLF);
    // a key the generated code cannot bind is no key to it
    const bool keyed = !primaryKeyColumns(entry, codes).empty();
    for (size_t i = 0; i < entry.Columns.size(); ++i) {
        const Field_record& column = entry.Columns[i];
        // Each row reads {constant,code,identity flag,key position}; with no usable key every key
        // position is 0.
        appendAll(text, "{", columnConstantName(entry, column), ",", std::to_string(codes[i]), ",",
                  column.IsIdentity == 1 ? "1" : "0", ",",
                  std::to_string(keyed ? column.KeyPosition : 0), "},\r\n");
    }
    return text;
}

}  // namespace quillet::generator
