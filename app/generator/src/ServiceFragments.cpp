/*
 * Generates the text fragments of the web service layer: statements that copy each record member
 * to and from the service's structures, the key parameter list, the key name list, and the
 * statements that copy key parameters into a key record. Every builder walks entry.Columns
 * together with the codes vector, which holds one type code per column at the same index. Each
 * builder derives member names with FieldVarName and skips a column whose name comes back empty.
 * Null state travels through the record's is_null array, indexed by the column's position in
 * entry.Columns. The key builders follow primaryKeyColumns, so they list key columns in
 * KeyPosition order and emit nothing when the table has no usable key.
 */
#include "ServiceFragments.h"

#include <algorithm>

#include "CodeNames.h"
#include "GeneratorText.h"
#include "RecordDeclarations.h"
#include "SqlTypeMap.h"
#include "TableFragments.h"

namespace quillet::generator {

namespace {

// The alignment width: the longest member name, an unsupported column's comment included.
long long alignmentWidth(const TableView_record& entry, const std::vector<int>& codes) {
    // Measures every column, including those the builders later skip, with FieldVarName's third
    // argument false, so one table's emitted lines share the same padding.
    size_t width = 0;
    for (size_t i = 0; i < entry.Columns.size(); ++i)
        width = std::max(width, FieldVarName(codeNameOf(entry.Columns[i]), codes[i], false).size());
    return static_cast<long long>(width);
}

std::string flagOf(std::string_view record, size_t i) {
    // Example: flagOf("rec_ptr[j].", 3) gives rec_ptr[j].is_null[3]; i is the position in
    // entry.Columns, not a count of emitted members.
    return std::string(record) + "is_null[" + std::to_string(i) + "]";
}

// The copy of the service's value source (a pointer, NULL for an absent element) into the
// record's member of column i.
std::string copyIntoRecord(const Field_record& column, size_t i, int code, const std::string& vn,
                           std::string_view record, std::string_view source, long long width) {
    const std::string member = std::string(record) + vn;
    const std::string flag = flagOf(record, i);
    const std::string column_name = "\"" + cStringLiteralBody(column.ColumnName) + "\"";
    // A string column gets the sized copy, which also carries the quoted column name, when
    // textArrayBytes reports an array member; a pointer member gets the unsized call. Dates also
    // pass the record's ns_ member of the column.
    switch (kindOfCode(code)) {
        case TypeKind::String:
            if (textArrayBytes(column.ColumnSize))
                return "copy_ws_text(" + member + ", sizeof(" + member + "), " + flag + ", " +
                       std::string(source) + ", " + column_name + ");";
            return "copy_ws_text(" + member + ", " + flag + ", " + std::string(source) + ");";
        case TypeKind::DateTime:
            return "copy_ns_date(" + member + ", " + std::string(record) + "ns_" +
                   codeNameOf(column) + ", " + flag + ", " + std::string(source) + ", " +
                   column_name + ");";
        default:
            // Every other kind pads after the comma so the flags line up: with width 10 and a
            // four-character name this gives 10 - 4 + 1 = 7 spaces, and the key builder's width of
            // 0 is raised to one space by the max.
            return "copy_ws_value(" + member + "," +
                   spaces(std::max(1LL, width - static_cast<long long>(vn.size()) + 1)) + flag +
                   ", " + std::string(source) + ");";
    }
}

}  // namespace

std::string xmlNameOf(std::string_view member) {
    std::string name(member);
    // Example: sz_first_name becomes sz-first-name.
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

std::string buildCopyToService(const TableView_record& entry, const std::vector<int>& codes,
                               std::string_view prefix) {
    long long width = alignmentWidth(entry, codes);
    // The leading line break puts the first copy on a line of its own.
    std::string text(CRLF);
    for (size_t i = 0; i < entry.Columns.size(); ++i) {
        const Field_record& column = entry.Columns[i];
        std::string vn = FieldVarName(codeNameOf(column), codes[i], true);
        if (vn.empty())
            continue;
        const std::string flag = flagOf("rec_ptr[j].", i);
        // Only code 93 maps to DateTime in kindOfCode, so this branch takes every date column and
        // converts it through copy_dsx_date with its ns_ member and null flag.
        if (codes[i] == 93) {
            text += "result->__ptr[j]." + vn + " = copy_dsx_date(soap, rec_ptr[j]." + vn +
                    ", rec_ptr[j].ns_" + codeNameOf(column) + ", " + flag + ");";
        } else {
            // Non-string members are handed over by address, so the answer points into rec_ptr[j].
            std::string value = "&rec_ptr[j]." + vn;
            if (kindOfCode(codes[i]) == TypeKind::String)
                // an array lives in the answer's copy of the records; the text behind a pointer
                // lives in the table object, so the answer gets its own copy
                value = textArrayBytes(column.ColumnSize)
                            ? "rec_ptr[j]." + vn
                            : "soap_strdup(soap, rec_ptr[j]." + vn + ")";
            // Each line reads result->__ptr[j].<name> = <flag> ? NULL : <value>; the name is
            // padded by width minus its length plus 2.
            text += "result->__ptr[j]." + vn +
                    spaces(width - static_cast<long long>(vn.size()) + 2) + " = " + flag +
                    " ? NULL : " + value + ";";
        }
        text += CRLF;
    }
    return IndentContinuationLines(text, prefix);
}

std::string buildCopyFromService(const TableView_record& entry, const std::vector<int>& codes,
                                 std::string_view prefix) {
    long long width = alignmentWidth(entry, codes);
    std::string text(CRLF);
    for (size_t i = 0; i < entry.Columns.size(); ++i) {
        std::string vn = FieldVarName(codeNameOf(entry.Columns[i]), codes[i], true);
        if (vn.empty())
            continue;
        // Copies from the service object's m_RecPtr into the local record rec_ptr, using the same
        // column-index flag as the copy in the other direction.
        text +=
            copyIntoRecord(entry.Columns[i], i, codes[i], vn, "rec_ptr.", "m_RecPtr->" + vn, width);
        text += CRLF;
    }
    return IndentContinuationLines(text, prefix);
}

std::string buildServiceKeyParameters(const TableView_record& entry, const std::vector<int>& codes,
                                      std::string_view serviceNamespace, bool forHeader) {
    std::string text;
    for (size_t i : primaryKeyColumns(entry, codes)) {
        const std::string vn = FieldVarName(codeNameOf(entry.Columns[i]), codes[i], true);
        std::string type;
        // primaryKeyColumns yields no columns when any key column is unsupported, so every key
        // column here reaches one of the five named cases.
        switch (kindOfCode(codes[i])) {
            case TypeKind::String:
                type = "char";
                break;
            case TypeKind::Integer:
                type = isWideInteger(codes[i]) ? "int64_t" : "int";
                break;
            case TypeKind::Floating:
                type = "double";
                break;
            case TypeKind::Boolean:
                type = "bool";
                break;
            case TypeKind::DateTime:
                type = std::string(serviceNamespace) + "__date_t";
                break;
            default:
                break;
        }
        // Entries are joined by ", " in KeyPosition order, each as "<type> *<name>", with " 1"
        // after the name when forHeader is set.
        appendAll(text, text.empty() ? "" : ", ", type, " *", vn, forHeader ? " 1" : "");
    }
    return text;
}

std::string buildServiceKeyNames(const TableView_record& entry, const std::vector<int>& codes) {
    std::string text;
    // Gives the same names, in the same order, as buildServiceKeyParameters, so a call built from
    // this list matches that parameter list.
    for (size_t i : primaryKeyColumns(entry, codes))
        appendAll(text, text.empty() ? "" : ", ",
                  FieldVarName(codeNameOf(entry.Columns[i]), codes[i], true));
    return text;
}

std::string buildServiceKeyToRecord(const TableView_record& entry, const std::vector<int>& codes,
                                    std::string_view prefix) {
    std::string text(CRLF);
    for (size_t i : primaryKeyColumns(entry, codes)) {
        const std::string vn = FieldVarName(codeNameOf(entry.Columns[i]), codes[i], true);
        // For each key column this emits a require_ws_key check on the parameter under its XML
        // name, then copies the parameter into the key record; width 0 gives one space of padding.
        appendAll(text, "require_ws_key(", vn, ", \"", xmlNameOf(vn), "\");", CRLF,
                  copyIntoRecord(entry.Columns[i], i, codes[i], vn, "key.", vn, 0), CRLF);
    }
    return IndentContinuationLines(text, prefix);
}

}  // namespace quillet::generator
