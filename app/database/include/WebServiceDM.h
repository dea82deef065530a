// The data module: the program's one door to the metadata library. It keeps the login, sets the
// library's default connection, holds the server's metadata scripts and turns the library's
// record sets into databases, tables and views, and columns. It also runs single statements for
// the database fixer and starts outside programs for the generation run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MetadataSource.h"
#include "RunProcess.h"
#include "SharedRecords.h"

namespace quillet::database {
class OdbcCatalogue;
struct CatalogueColumn;
}  // namespace quillet::database

class Tdm1 : public DataModule {
public:
    std::string UserName;
    std::string Password;
    uint8_t ServerType = 0;
    std::string MetadataFolder;  // with a trailing separator; empty when the server has none
    std::string DatabasesSQL;
    std::string TablesSQL;
    std::string ViewsSQL;
    std::string PKSQL;
    std::string ColumnsSQL;
    // The database's columns that the server numbers itself (TABLE_NAME, COLUMN_NAME), and the
    // columns of its primary keys (TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION: the place in the
    // key); empty where the server has no such script.
    std::string IdentitySQL;
    std::string KeysSQL;
    std::string LastError;  // the library's text for the last listing; empty: no error

    Tdm1();
    ~Tdm1() override;

    // Whether the listings go through the ODBC driver's catalogue functions: a source reached
    // through ODBC whose server type has no metadata scripts (the generic ODBC type, or a type
    // whose script folder is missing). Set by SetConnection.
    bool listsThroughCatalogue() const { return m_catalogueListings; }

    // Where a reconnect reads the server address: the login dialog's address box in the
    // program, the address option in quillet-cli.
    void setAddressSource(std::function<std::string()> source);

    void SetConnection(const std::string& userName, const std::string& password,
                       const std::string& connectionString, uint8_t serverType) override;
    void LoadMetadataScripts();
    // The listings: LastError holds the library's text of a failure; with strict listings (see
    // MetadataSource) a failure throws EListingError instead.
    void GetDatabases(DatabasesArray& databases) override;
    void GetTablesAndViews(const std::string& databaseName, ArrayOfTablesViews& items) override;
    // Lists several databases at a time, each over a connection of its own (DatabaseListing.cpp);
    // with strict listings one after the other.
    void GetTablesAndViewsOfEach(const DatabasesArray& databases,
                                 std::vector<ArrayOfTablesViews>& items,
                                 const std::atomic<bool>& cancelled) override;
    void GetTableColumns(const std::string& databaseName, const std::string& tableName,
                         ArrayOfTableColumns& columns) override;
    const std::string& lastError() const override { return LastError; }
    uint8_t serverType() const override { return ServerType; }
    void GetFixScriptsFolder(std::string& folder) const override;
    void ExecuteSQL(const std::string& sql, std::string& errorText) override;
    // Exit code of the program (Wait true), 1 (Wait false), or errno when it cannot start; see
    // quillet::runProcess (hidden programs read and write nothing; output goes to the sink).
    uint32_t RunProcess(const std::string& commandLine, bool hide, bool wait,
                        const quillet::ProcessOutput& output = {});

private:
    // The login's body: the library's default connection gets handedOn as its text.
    void applyConnection(const std::string& userName, const std::string& password,
                         const std::string& handedOn, uint8_t serverType);
    // The address with the database, in the form the server type takes (ConnectionText.h); the
    // library is told only when that differs from its default connection.
    void reconnect(const std::string& databaseName);
    // The identity columns and primary keys of a database's tables, listed once for all of them
    // and kept until the database's tables are listed again.
    struct TableKeys {
        std::vector<std::string> identities;
        std::vector<std::pair<std::string, int32_t>> keyColumns;  // name, place in the key
    };
    const TableKeys* keysOf(const std::string& databaseName, const std::string& tableName);
    void listKeys(const std::string& databaseName);
    // With strict listings, a listing that failed (a record count below 0) keeps its text in
    // LastError and throws it as EListingError.
    void checkListing(int32_t recordCount, const std::string& errorText);

    // The catalogue listings (listsThroughCatalogue).
    void catalogueDatabases(DatabasesArray& databases);
    void catalogueTablesAndViews(const std::string& databaseName, ArrayOfTablesViews& items);
    void catalogueColumns(const std::string& databaseName, const std::string& tableName,
                          ArrayOfTableColumns& columns);
    // The catalogue connection for the text the library was last handed (kept while it stays).
    quillet::database::OdbcCatalogue& catalogue();
    // The database the source itself is in: selecting it keeps the source's text as it is.
    const std::string& sourceDatabase(const std::string& address);
    // A listing that failed with text: LastError, and EListingError with strict listings.
    void failListing(const std::string& text);
    // Whether a script is there to run; an empty one fails the listing instead of reaching
    // the server as an empty statement.
    bool haveScript(const std::string& script, const char* file);

    std::function<std::string()> m_addressSource;
    bool m_catalogueListings = false;
    std::unique_ptr<quillet::database::OdbcCatalogue> m_catalogue;
    std::string m_catalogueText;  // the connection text m_catalogue was opened with
    std::string m_catalogueUser, m_cataloguePassword;
    std::string m_sourceAddress, m_sourceDatabase;  // sourceDatabase's answer and its address
    bool m_sourceKnown = false;
    std::string m_keysDatabase;  // the database m_keys belongs to; empty: none listed
    std::map<std::string, TableKeys> m_keys;
};

// The one instance, created at start-up and kept for the whole run.
extern Tdm1* dm1;
