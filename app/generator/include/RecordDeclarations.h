// Member names and the four record declarations of an entry: the C record, the web-service
// structure, the Delphi record and the Delphi mirror of the C record.
//
// A record holds one member per column of a supported kind, named by the column's code name;
// a date member is followed by its fraction of a second ("ns_" + name, nanoseconds); after the
// members, "is_null" holds one flag per column (every column, in column order), 1 for NULL.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "SharedRecords.h"

namespace quillet::generator {

// The largest text column that the C record holds in an array of its own; longer and unbounded
// columns (size 0 or less, such as text or varchar(max)) are held as a pointer to text that
// the class keeps.
inline constexpr int kLargestArrayText = 4000;

// The bytes of a text column's array: four for each character of UTF-8 and the terminator;
// 0 for a column held through a pointer.
int textArrayBytes(int size);

// The flags' array length: the column count, at least 1.
size_t nullFlagCount(const TableView_record& entry);

// Whether the column keeps a date without a time (its server type is "date").
bool isDateOnly(const Field_record& column);

// Kind prefix + name; for the unsupported kind "" or the comment "// UNSUPPORTED " + name;
// "" for ignored codes.
std::string FieldVarName(std::string_view columnName, int typeCode, bool omitUnsupported);

// One C member declaration, or "" for unsupported and ignored codes. The service form declares
// every member as a pointer (a NULL value is an absent element) and dates in the namespace's date
// type.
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
