#include "DatabaseListing.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "AppErrors.h"
#include "ConnectionText.h"
#include "MDTables.h"
#include "MDViews.h"
#include "SqlText.h"
#include "WebServiceDM.h"

namespace quillet::database {

namespace {

constexpr int32_t kAllRecords = 2147483647;

void copyField(char* field, size_t size, const std::string& value, const char* what) {
    if (value.size() > size - 1)
        throw EConnectionSettingsError("The " + std::string(what) + " is longer than " +
                                       std::to_string(size - 1) + " characters.");
    std::memset(field, 0, size);
    std::memcpy(field, value.data(), value.size());
}

template <typename Wrapper>
void appendNames(Wrapper& wrapper, char kind, ArrayOfTablesViews& items) {
    for (int32_t i = 0; i < wrapper.RecordCount(); ++i) {
        TableView_record item;
        item.Name = wrapper.GetRecord(i)->table_name;
        item.Kind = kind;
        items.push_back(std::move(item));
    }
}

}  // namespace

std::string TablesAndViewsListing::errorText() const {
    std::string text;
    if (tableCount <= 0)
        text = tableError;
    if (viewCount <= 0 && !viewError.empty())
        text = viewError;
    return text;
}

TablesAndViewsListing listTablesAndViews(kt4_connection_t* connection, const std::string& tablesSQL,
                                         const std::string& viewsSQL,
                                         const std::string& databaseName, uint8_t serverType) {
    const std::string name = quillet::sqlLiteralBody(databaseName, serverType);
    const std::string tableQuery = quillet::replaceAll(tablesSQL, "{{__DB_NAME__}}", name);
    const std::string viewQuery = quillet::replaceAll(viewsSQL, "{{__DB_NAME__}}", name);
    TMDTables tables(connection);
    tables.Fetch(tableQuery.c_str(), 1, kAllRecords);
    TMDViews views(connection);
    views.Fetch(viewQuery.c_str(), 1, kAllRecords);

    TablesAndViewsListing listing;
    listing.tableCount = tables.RecordCount();
    listing.viewCount = views.RecordCount();
    listing.tableError = tables.ErrorText();
    listing.viewError = views.ErrorText();
    listing.items.reserve(
        static_cast<size_t>(std::max(listing.tableCount, 0) + std::max(listing.viewCount, 0)));
    appendNames(tables, 'T', listing.items);
    appendNames(views, 'V', listing.items);
    return listing;
}

kt4_connection_t connectionRecord(const std::string& connectionText, const std::string& userName,
                                  const std::string& password, uint8_t serverType) {
    kt4_connection_t record;
    std::memset(&record, 0, sizeof record);
    copyField(record.connect_string, sizeof record.connect_string, connectionText,
              "connection text");
    copyField(record.user_name, sizeof record.user_name, userName, "user name");
    copyField(record.password, sizeof record.password, password, "password");
    record.server_type = serverType;
    record.spare = 10;
    return record;
}

}  // namespace quillet::database

namespace {

// The connections a connect opens at a time to list a server's databases: enough to hide the
// round trips to the server, few enough not to crowd it.
constexpr size_t kListingConnections = 4;

}  // namespace

void Tdm1::GetTablesAndViewsOfEach(const DatabasesArray& databases,
                                   std::vector<ArrayOfTablesViews>& items,
                                   const std::atomic<bool>& cancelled) {
    using namespace quillet::database;
    // strict listings throw at the first failure, which only one after the other can tell; the
    // catalogue listings and a missing script take the ordinary way, one database at a time
    if (strictListings() || databases.size() < 2 || m_catalogueListings || TablesSQL.empty() ||
        ViewsSQL.empty()) {
        DataModule::GetTablesAndViewsOfEach(databases, items, cancelled);
        return;
    }
    // Each database over a connection record of its own: the library's default connection is
    // process-wide, so the listings in flight cannot share it.
    const std::string address = m_addressSource ? m_addressSource() : "";
    std::vector<kt4_connection_t> records;
    records.reserve(databases.size());
    for (const std::string& name : databases)
        records.push_back(connectionRecord(connectionText(ServerType, address, name), UserName,
                                           Password, ServerType));

    std::vector<TablesAndViewsListing> listings(databases.size());
    std::vector<char> listed(databases.size(), 0);
    std::atomic<size_t> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    auto listSome = [&] {
        for (size_t i = next++; i < databases.size() && !cancelled; i = next++) {
            try {
                listings[i] =
                    listTablesAndViews(&records[i], TablesSQL, ViewsSQL, databases[i], ServerType);
                listed[i] = 1;
            } catch (...) {
                std::lock_guard<std::mutex> lock(failureLock);
                if (!failure)
                    failure = std::current_exception();
                next = databases.size();
            }
        }
    };
    std::vector<std::thread> helpers;
    for (size_t n = 1; n < std::min(kListingConnections, databases.size()); ++n) {
        try {
            helpers.emplace_back(listSome);
        } catch (const std::system_error&) {
            break;  // fewer at a time, then
        }
    }
    listSome();
    for (std::thread& helper : helpers)
        helper.join();
    for (kt4_connection_t& record : records)
        std::memset(&record, 0, sizeof record);  // no copy of the password stays behind
    if (failure)
        std::rethrow_exception(failure);

    // the databases in order, up to the first one a cancel left unlisted
    items.clear();
    for (size_t i = 0; i < databases.size() && listed[i]; ++i) {
        items.push_back(std::move(listings[i].items));
        LastError = listings[i].errorText();
    }
    // the library's default connection as the listings one after the other leave it
    if (!items.empty())
        reconnect(databases[items.size() - 1]);
}
