// What the data module's listings of tables and views share: one database's listing over a
// given connection record, and the record itself.
#pragma once

#include <cstdint>
#include <string>

#include "Kt4Metadata.h"
#include "SharedRecords.h"

namespace quillet::database {

struct TablesAndViewsListing {
    ArrayOfTablesViews items;  // the tables, then the views
    int32_t tableCount = 0;    // the library's record counts: below 0 for a failed query
    int32_t viewCount = 0;
    std::string tableError;
    std::string viewError;

    // The text the listing leaves as the data module's last error: the table query's when it
    // found nothing, the view query's when that one failed with a text.
    std::string errorText() const;
};

// The tables and views of databaseName by the server's scripts (the database's name goes in
// for "{{__DB_NAME__}}"), over connection, or over the library's default connection when it is
// null.
TablesAndViewsListing listTablesAndViews(kt4_connection_t* connection, const std::string& tablesSQL,
                                         const std::string& viewsSQL,
                                         const std::string& databaseName, uint8_t serverType);

// The library's connection record of a login. Throws EConnectionSettingsError, changing nothing,
// for a value longer than its field.
kt4_connection_t connectionRecord(const std::string& connectionText, const std::string& userName,
                                  const std::string& password, uint8_t serverType);

}  // namespace quillet::database
