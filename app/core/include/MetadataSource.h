// What the program asks of the data module. The generator reads a database's tables, views and
// columns through MetadataSource (tests hand it a fixed model instead); the windows' handlers
// reach the rest of the data module through DataModule. Only the data module itself (Tdm1,
// WebServiceDM.h) binds the metadata library.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "SharedRecords.h"

class MetadataSource {
public:
    virtual ~MetadataSource() = default;
    virtual void GetTablesAndViews(const std::string& databaseName, ArrayOfTablesViews& items) = 0;
    virtual void GetTableColumns(const std::string& databaseName, const std::string& tableName,
                                 ArrayOfTableColumns& columns) = 0;
    // The client code of the server the names come from (ServerTypes); 0 when unknown.
    virtual uint8_t serverType() const { return 0; }

    // What a listing the server fails does. Off (the default): the listing gives what it could
    // read, possibly nothing, and the source keeps the server's text for its caller to show (the
    // main window's tree lists what there is and shows the text). On: the listing throws
    // EListingError with the server's text instead, so that a caller that builds on the lists (a
    // generation run) never works on an empty or partial model. A fixed model never fails.
    void setStrictListings(bool strict) { m_strictListings = strict; }
    bool strictListings() const { return m_strictListings; }

private:
    bool m_strictListings = false;
};

// Strict listings for the lifetime of a scope; the setting before is restored at its end, so a
// source shared with the main window keeps its lenient listings.
class StrictListings {
public:
    explicit StrictListings(MetadataSource& source)
        : m_source(source), m_before(source.strictListings()) {
        m_source.setStrictListings(true);
    }
    ~StrictListings() { m_source.setStrictListings(m_before); }
    StrictListings(const StrictListings&) = delete;
    StrictListings& operator=(const StrictListings&) = delete;

private:
    MetadataSource& m_source;
    bool m_before;
};

// The data module as the windows' handlers use it: the login, the server's databases, the text of
// the last listing's failure, single statements and the server's fix scripts.
class DataModule : public MetadataSource {
public:
    // Hands the login to the library and loads the server's metadata scripts. Throws
    // EConnectionSettingsError for values the library cannot hold, EFOpenError for a missing
    // script.
    virtual void SetConnection(const std::string& userName, const std::string& password,
                               const std::string& connectionString, uint8_t serverType) = 0;
    virtual void GetDatabases(DatabasesArray& databases) = 0;
    // GetTablesAndViews of each database, items[i] for databases[i], leaving lastError as the last
    // one does. A set cancelled stops it between databases, with fewer items than databases. The
    // data module lists several databases at a time; this default one after the other.
    virtual void GetTablesAndViewsOfEach(const DatabasesArray& databases,
                                         std::vector<ArrayOfTablesViews>& items,
                                         const std::atomic<bool>& cancelled) {
        items.clear();
        for (const std::string& name : databases) {
            if (cancelled)
                return;
            items.emplace_back();
            GetTablesAndViews(name, items.back());
        }
    }
    // The library's text for the last listing; empty: no error.
    virtual const std::string& lastError() const = 0;
    // The client code of the login.
    uint8_t serverType() const override = 0;
    // The folder of the server's fix scripts, with a trailing separator.
    virtual void GetFixScriptsFolder(std::string& folder) const = 0;
    // Runs one statement and commits it; errorText is the server's text, empty on success.
    virtual void ExecuteSQL(const std::string& sql, std::string& errorText) = 0;
};
