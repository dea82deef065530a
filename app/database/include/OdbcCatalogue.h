// The catalogue of an ODBC data source read through the driver's catalogue functions (SQLTables,
// SQLColumns, SQLPrimaryKeys): what the data module lists for a source that has no metadata
// scripts. One connection of its own, opened with the same text, user and password the library
// gets.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quillet::database {

// A catalogue call the driver failed: the text names the call and holds the driver's text.
class ECatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One column as SQLColumns gives it.
struct CatalogueColumn {
    std::string name;
    std::string typeName;  // the driver's TYPE_NAME
    int typeCode = 0;      // the ODBC SQL data type (DATA_TYPE)
    int32_t size = 0;      // COLUMN_SIZE; 0 when the driver gives none
    bool identity = false;
};

struct CatalogueEntry {
    std::string name;
    char kind = 'T';  // 'T' table, 'V' view
};

class OdbcCatalogue {
public:
    // source: a text holding '=' is a connection string, completed with UID and PWD unless it
    // names its own; anything else is a data source name. Throws ECatalogueError.
    OdbcCatalogue(const std::string& source, const std::string& user, const std::string& password);
    ~OdbcCatalogue();
    OdbcCatalogue(const OdbcCatalogue&) = delete;
    OdbcCatalogue& operator=(const OdbcCatalogue&) = delete;

    // Whether the driver names catalogues (databases); SQLite's does not.
    bool hasCatalogues() const { return m_hasCatalogues; }
    // The catalogue the connection is in ("" when the driver cannot tell); for a driver without
    // catalogues "main", the one database such a source has.
    std::string currentDatabase();
    // The catalogues, or the one database of a driver without them.
    std::vector<std::string> databases();
    // The tables, then the views, of a database (ignored by a driver without catalogues).
    std::vector<CatalogueEntry> tablesAndViews(const std::string& database);
    std::vector<CatalogueColumn> columns(const std::string& database, const std::string& table);
    // The columns of the table's primary key with their 1-based place in it.
    std::vector<std::pair<std::string, int32_t>> primaryKey(const std::string& database,
                                                            const std::string& table);

private:
    // SQLColumns' rows; identityListed tells whether the driver's listing says which columns
    // the data source numbers itself.
    std::vector<CatalogueColumn> listColumns(const std::string& database, const std::string& table,
                                             bool& identityListed);
    // Marks the columns a query of the table describes as SQL_DESC_AUTO_UNIQUE_VALUE.
    void markAutoUniqueColumns(const std::string& table, std::vector<CatalogueColumn>& columns);

    struct Handles;
    std::unique_ptr<Handles> m_handles;
    bool m_hasCatalogues = false;
    std::string m_searchEscape;  // the driver's escape for '_' and '%' in pattern arguments
    std::string m_identifierQuote;
    bool m_sqlite = false;  // SQLite's driver lists SQLite's own tables as tables
};

}  // namespace quillet::database
