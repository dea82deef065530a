// The checks a generation run makes before it writes anything. Names become file names, C and
// Delphi identifiers, string literals, SQL text and script arguments in the generated project,
// and pasted text bypasses the wizard's key filters, so each must be a plain C identifier.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "GenerationSettings.h"
#include "WebServiceCodeGen.h"

namespace quillet::wizard {

// Letters, digits and "_" (ASCII), not starting with a digit, not empty.
bool isCIdentifier(std::string_view name);

// The positions of the entries the run generates: in Modules order, leaving out the entries
// whose names IsSkippedName rejects; an entry takes the check state of its row, an entry without
// a row keeps its Selected flag.
std::vector<int> selectedEntries(const TWebServiceCodeGen& generator,
                                 const std::vector<TableListRow>& rows);

// Why the entry's names must not reach generated code, or "" when they may: generated code names
// tables and columns by identifiers made from their names (CodeName), so only a table or view
// name that cannot stand in a comment (a control character, "*/", a brace) is refused.
std::string EntryNameRefusal(const TableView_record& entry);

// Why the selected entries' module names would give the service two operations of one name
// (ignoring case), or "".
std::string OperationClash(const TWebServiceCodeGen& generator, const std::vector<int>& selected);

// Why the run must not start, or "" when it may: no selected entry; an empty output folder; a
// project name, service name or namespace that is not a C identifier; a database name with other
// characters than letters, digits, blanks and "_-.$"; a selected table or view name that
// EntryNameRefusal refuses; module names of selected entries that are empty, not C identifiers,
// equal when case is ignored, or that give two service operations of one name.
std::string RefusalReason(const TWebServiceCodeGen& generator, const GenerationSettings& settings,
                          const std::vector<int>& selected);

}  // namespace quillet::wizard
