#include "ServiceFragments.h"

#include <algorithm>

#include "GeneratorText.h"
#include "RecordDeclarations.h"
#include "SqlTypeMap.h"

namespace quillet::generator {

namespace {

// The alignment width: the longest member name, an unsupported column's comment included.
long long alignmentWidth(const TableView_record& entry, const std::vector<int>& codes) {
    size_t width = 0;
    for (size_t i = 0; i < entry.Columns.size(); ++i)
        width = std::max(width, FieldVarName(entry.Columns[i].ColumnName, codes[i], false).size());
    return static_cast<long long>(width);
}

}  // namespace

std::string buildCopyToService(const TableView_record& entry, const std::vector<int>& codes,
                               std::string_view prefix) {
    long long width = alignmentWidth(entry, codes);
    std::string text(CRLF);
    for (size_t i = 0; i < entry.Columns.size(); ++i) {
        std::string vn = FieldVarName(entry.Columns[i].ColumnName, codes[i], true);
        if (vn.empty())
            continue;
        if (codes[i] == 93)
            text += "copy_dsx_date(result->__ptr[j]." + vn + ", rec_ptr[j]." + vn + ");";
        else
            text += "result->__ptr[j]." + vn +
                    spaces(width - static_cast<long long>(vn.size()) + 2) + " = rec_ptr[j]." + vn +
                    ";";
        text += CRLF;
    }
    return IndentContinuationLines(text, prefix);
}

std::string buildCopyFromService(const TableView_record& entry, const std::vector<int>& codes,
                                 std::string_view prefix) {
    long long width = alignmentWidth(entry, codes);
    std::string text(CRLF);
    for (size_t i = 0; i < entry.Columns.size(); ++i) {
        std::string vn = FieldVarName(entry.Columns[i].ColumnName, codes[i], true);
        if (vn.empty())
            continue;
        if (kindOfCode(codes[i]) == TypeKind::String)
            // copy_ws_string (from the templates) fails the operation with a SOAP fault when the
            // value does not fit the record's buffer, instead of writing past it
            text += "if (m_RecPtr->" + vn + "!=NULL) copy_ws_string(rec_ptr." + vn +
                    ", m_RecPtr->" + vn + ", sizeof(rec_ptr." + vn + "));";
        else if (codes[i] == 93)
            text += "copy_ns_date(rec_ptr." + vn + ", m_RecPtr->" + vn + ");";
        else
            text += "rec_ptr." + vn + spaces(width - static_cast<long long>(vn.size()) + 2) +
                    " = m_RecPtr->" + vn + ";";
        text += CRLF;
    }
    return IndentContinuationLines(text, prefix);
}

}  // namespace quillet::generator
