// Member names and the four record declarations of an entry: the C record, the web-service
// structure, the Delphi record and the Delphi mirror of the C record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "SharedRecords.h"

namespace quillet::generator {

// The size a string column is declared and copied with: an unbounded column (size 0 or less,
// such as text or varchar(max)) gets 4000, and no column more than 65535.
int declaredStringSize(int size);

// Kind prefix + name; for the unsupported kind "" or the comment "// UNSUPPORTED " + name;
// "" for ignored codes.
std::string FieldVarName(std::string_view columnName, int typeCode, bool omitUnsupported);

// One C member declaration, or "" for unsupported and ignored codes. The service form declares
// strings as pointers and dates in the namespace's date type.
std::string CFieldDeclaration(std::string_view columnName, int typeCode, bool forService, int size,
                              std::string_view serviceNamespace);

// codes: the type code of every column of the entry, in column order.
std::string buildRecordStructure(const TableView_record& entry, const std::vector<int>& codes);
std::string buildServiceStructure(const TableView_record& entry, const std::vector<int>& codes,
                                  std::string_view serviceNamespace);

std::string DelphiRecordField(std::string_view columnName, int typeCode);
std::string buildDelphiRecord(const TableView_record& entry, const std::vector<int>& codes);

std::string DelphiStructureField(std::string_view columnName, int typeCode, int size);
std::string buildDelphiStructure(const TableView_record& entry, const std::vector<int>& codes);

}  // namespace quillet::generator
