// The column-dependent parts of a table class: column constants, reading a row and a row set,
// column positions, the insert and update statements with their parameters, the binding of a
// primary key, and the table of columns. codes holds the type code of every column, in column
// order.
//
// Generated code names a column by its code name; the SQL texts name it by its constant, which
// holds the real name, and quote it for the server at run time. Reads and binds go through the
// support functions of KT4ClassSupport.H, which carry NULL both ways and refuse a value that
// does not fit its member (naming table and column) instead of cutting it.
#pragma once

#include <string>
#include <vector>

#include "SharedRecords.h"

namespace quillet::generator {

// The name of a column's constant: upper case of the entry's code name, "_" and the column's.
std::string columnConstantName(const TableView_record& entry, const Field_record& column);

// The positions of the primary key's columns, in key order; empty when the entry has no key the
// generated code can bind (no key, or a key column of a kind the records do not hold).
std::vector<size_t> primaryKeyColumns(const TableView_record& entry, const std::vector<int>& codes);

std::string buildFieldDefines(const TableView_record& entry);
std::string buildFillRecord(const TableView_record& entry, const std::vector<int>& codes);
std::string buildGetColumnPositions(const TableView_record& entry, const std::vector<int>& codes);
std::string buildFillRecordSet(const TableView_record& entry, const std::vector<int>& codes);
std::string buildInsertStatement(const TableView_record& entry);
std::string buildUpdateStatement(const TableView_record& entry, const std::vector<int>& codes);
std::string buildStatementParams(const TableView_record& entry, const std::vector<int>& codes);
// Binds ":key_1", ":key_2", ... from the record key_ptr, one per primary key column.
std::string buildPrimaryKeyParams(const TableView_record& entry, const std::vector<int>& codes);
// One line per column: its constant, type code, identity flag and place in the primary key.
std::string buildColumnNameTypeTable(const TableView_record& entry, const std::vector<int>& codes);

}  // namespace quillet::generator
