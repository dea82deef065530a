// The checks a generation run makes before it writes anything. Names become file names, C and
// Delphi identifiers, string literals, SQL text and script arguments in the generated project,
// and pasted text bypasses the wizard's key filters, so each must be a plain C identifier.
#pragma once

#include <set>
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
// project name, service name or namespace that is not a C identifier; a service name that is a
// word of C++ or holds "__"; a namespace that the gSOAP compiler or XML keeps for itself (xsd,
// xsi, SOAP_ENV, SOAP_ENC, one beginning with "xml"), or that begins or ends with "_" or holds
// "__"; a database name with other characters than letters, digits, blanks and "_-.$"; a
// selected table or view name that EntryNameRefusal refuses; module names of selected entries
// that are empty, not C identifiers, equal when case is ignored, or that give two service
// operations of one name.
std::string RefusalReason(const TWebServiceCodeGen& generator, const GenerationSettings& settings,
                          const std::vector<int>& selected);

// Why the project folder cannot take what the options ask for, or "": the compiles run CMake,
// which cannot build in a folder whose path holds ";", a double quote, a backslash, "|", "," or
// a line break; the HTML documents run Doxygen, whose configuration cannot quote a double quote
// or a line break. projectFolder may be relative (to the current folder).
std::string ProjectFolderRefusal(const std::string& projectFolder,
                                 const GenerationOptions& options);

// Why a tool path cannot reach the client batches that the options select, or "": the batches
// quote the WSDL tool (C#, VB.NET) and the install folder's WSDL importer (Delphi, C++Builder)
// so that no character ends the quoting, but for a line break.
std::string ToolPathRefusal(const GenerationSettings& settings, const GenerationOptions& options,
                            const std::string& installFolder);

// Every name that the service header declares for the selected entries, without the namespace
// prefix: "GetcustomersList", "customers_t", "date_t", ... (the texts of the service headers
// are made with nameSpace, then the generator's namespace is put back).
std::set<std::string> DeclaredServiceNames(TWebServiceCodeGen& generator,
                                           const std::string& nameSpace,
                                           const std::vector<int>& selected);

}  // namespace quillet::wizard
