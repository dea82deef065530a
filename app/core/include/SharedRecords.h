// The records of the database listings and of the generator's entries, shared by the data
// module, the generator, the wizard and the windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SAClientCodes.h"

// One column of a table or view.
struct Field_record {
    std::string ColumnName;   // as the server gives it
    std::string DataType;     // the server's type name: the key into the SQL type map
    int32_t ColumnSize = 0;   // character maximum length (64 for uniqueidentifier, 8 for timestamp)
    uint8_t IsIdentity = 0;   // 1 for a column the server numbers itself, left out of inserts and
                              // updates
    uint8_t KeyPosition = 0;  // 1-based place in the table's primary key; 0: not part of it
    // The column's name in generated code: a C identifier made from ColumnName, unique in its
    // entry ignoring case (set when the generator loads its entries; empty: ColumnName cleaned)
    std::string CodeName;
};
using ArrayOfTableColumns = std::vector<Field_record>;

// One table or view: one generated code module.
struct TableView_record {
    uint8_t Selected = 0;    // 1 when the entry is to be generated
    std::string Name;        // as the server gives it
    std::string ModuleName;  // stem of the module's generated file names
    std::string ClassName;   // "C" followed by the rest of the class name
    int32_t Key = 0;         // the entry's position when the generator loaded it
    char Kind = 0;           // 'T' table, 'V' view
    ArrayOfTableColumns Columns;
    // The entry's name in generated code: a C identifier made from Name, unique among the
    // entries ignoring case (set when the generator loads its entries; empty: Name cleaned)
    std::string CodeName;
};
using ArrayOfTablesViews = std::vector<TableView_record>;

using DatabasesArray = std::vector<std::string>;

// Server type codes: the client codes of the client layer, under the names the program uses.
namespace ServerTypes {
constexpr uint8_t ODBC = SA_ODBC_Client;
constexpr uint8_t Oracle = SA_Oracle_Client;
constexpr uint8_t MSSQL = SA_SQLServer_Client;
constexpr uint8_t DB2 = SA_DB2_Client;
constexpr uint8_t Sybase = SA_Sybase_Client;
constexpr uint8_t MySQL = SA_MySQL_Client;
constexpr uint8_t PostgreSQL = SA_PostgreSQL_Client;
constexpr uint8_t SQLite = SA_SQLite_Client;
}  // namespace ServerTypes
