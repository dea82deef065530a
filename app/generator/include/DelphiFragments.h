// The Delphi wrapper's fragments: column constants and the two conversions between the Delphi
// record (Delphi_DataRecord) and the mirror of the C record (pC_DataRecord).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "SharedRecords.h"

namespace quillet::generator {

std::string buildDelphiFieldConstants(const TableView_record& entry);

std::string CToDelphiAssignment(std::string_view columnName, int size, int typeCode);
std::string buildCToDelphi(const TableView_record& entry, const std::vector<int>& codes);

std::string DelphiToCAssignment(std::string_view columnName, int size, int typeCode);
// The string copies go last, after an empty line; every other column puts one blank at the
// very start of the text.
std::string buildDelphiToC(const TableView_record& entry, const std::vector<int>& codes);

}  // namespace quillet::generator
