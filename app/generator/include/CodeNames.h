// The names that tables, views and columns get in generated code. A server's names may hold
// any character (blanks, quotes, dashes, letters beyond ASCII) and may differ only in case;
// generated C, C++, Pascal and gSOAP identifiers may not. Every SQL text keeps the real name.
#pragma once

#include <string>
#include <string_view>

#include "SharedRecords.h"

namespace quillet::generator {

// A C identifier made from a name: every character other than an ASCII letter, digit or "_"
// becomes "_" (a UTF-8 character counts as one), runs of "_" become one (gSOAP reads "__" as a
// namespace separator), "_" at either end goes (gSOAP drops a trailing one in XML); nothing left
// gives "unnamed".
std::string cleanIdentifier(std::string_view name);

// True for the words C++ or Pascal reserve (Pascal ignoring case).
bool isReservedWord(std::string_view word);

// The code name of an entry standing alone: the clean identifier, with a "_" in front when it
// starts with a digit or is a reserved word.
std::string entryIdentifier(std::string_view name);

// Sets the CodeName of every entry and of each of its columns: entries apart from each other,
// columns apart within their entry, both ignoring case; a name met again gets "_2", "_3", ...
// The entries also keep apart from the service's own date type.
void assignCodeNames(ArrayOfTablesViews& entries);
void assignColumnCodeNames(TableView_record& entry);

// CodeName, or the name cleaned where it was never assigned.
std::string codeNameOf(const Field_record& column);
std::string codeNameOf(const TableView_record& entry);

// The stem of the entry's record and service structure names ("<stem>_t"): the lower-case code
// name, with "t" before a leading "_".
std::string structureStem(const TableView_record& entry);

// The body of a C string literal that holds text exactly: backslash, double quote and control
// characters escaped.
std::string cStringLiteralBody(std::string_view text);

// Why a name cannot stand in the comments of generated C, C++ and Pascal text (it holds a control
// character, "*/", "{" or "}"), or "".
std::string commentUnsafeReason(std::string_view name);

}  // namespace quillet::generator
