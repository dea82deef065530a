#include "WebServiceDM.h"

#include <cstring>
#include <filesystem>

#include "AppErrors.h"
#include "AsciiText.h"
#include "ConnectionText.h"
#include "DatabaseListing.h"
#include "Kt4Metadata.h"
#include "MDColumns.h"
#include "MDDatabases.h"
#include "MDTables.h"
#include "MDViews.h"
#include "ProgramFolder.h"
#include "RunProcess.h"
#include "SqlText.h"
#include "UserFiles.h"

Tdm1* dm1 = nullptr;

namespace {

// What the data module last handed to the library's default connection. The library keeps one
// per process, so this is one per process too, whichever data module set it.
struct LibraryConnection {
    std::string text, user, password;
    uint8_t serverType = 0;
    bool operator==(const LibraryConnection&) const = default;
};

LibraryConnection& lastHandedToLibrary() {
    static LibraryConnection last;
    return last;
}

constexpr int32_t kAllRecords = 2147483647;

const char* scriptFolderName(uint8_t serverType) {
    switch (serverType) {
        case ServerTypes::Oracle:
            return "Oracle";
        case ServerTypes::MSSQL:
            return "MSSQL";
        case ServerTypes::DB2:
            return "DB2";
        case ServerTypes::Sybase:
            return "Sybase";
        case ServerTypes::MySQL:
            return "MySQL";
        case ServerTypes::PostgreSQL:
            return "Postgres";
        case ServerTypes::SQLite:
            return "SQLite";
        default:
            return nullptr;
    }
}

// A script with the names of a database and a table put in as SQL literal bodies.
std::string filledScript(const std::string& script, const std::string& databaseName,
                         const std::string& tableName, uint8_t serverType) {
    // in one pass, so that a name holding placeholder text stays as it is
    const std::string database = quillet::sqlLiteralBody(databaseName, serverType);
    const std::string table = quillet::sqlLiteralBody(tableName, serverType);
    return quillet::replaceEach(script,
                                {{"{{__DB_NAME__}}", database}, {"{{__TABLE_NAME__}}", table}});
}

}  // namespace

void Tdm1::setAddressSource(std::function<std::string()> source) {
    m_addressSource = std::move(source);
}

void Tdm1::SetConnection(const std::string& userName, const std::string& password,
                         const std::string& connectionString, uint8_t serverType) {
    // The login's "address@" (no database yet): an ODBC source takes no at sign.
    std::string handedOn = connectionString;
    if (!handedOn.empty() && handedOn.back() == '@') {
        const std::string address = handedOn.substr(0, handedOn.size() - 1);
        if (quillet::database::takesOdbcSource(serverType, address))
            handedOn = quillet::database::connectionText(serverType, address, "");
    }
    applyConnection(userName, password, handedOn, serverType);
    MetadataFolder.clear();
    if (const char* folder = scriptFolderName(serverType))
        MetadataFolder = quillet::programFolder() + "Metadata/" + folder + "/";
    LoadMetadataScripts();
    m_keysDatabase.clear();
    m_keys.clear();
}

void Tdm1::applyConnection(const std::string& userName, const std::string& password,
                           const std::string& handedOn, uint8_t serverType) {
    kt4_lib_init_t init;
    std::memset(&init, 0, sizeof init);
    // values that do not fit are refused before anything changes
    init.connection = quillet::database::connectionRecord(handedOn, userName, password, serverType);

    ServerType = serverType;
    UserName = userName;
    Password = password;
    lastHandedToLibrary() = {handedOn, userName, password, serverType};
    // a path that does not fit leaves the log off
    const std::string debugLog = quillet::debugLogFile();
    if (debugLog.size() < sizeof init.debug_file)
        std::memcpy(init.debug_file, debugLog.c_str(), debugLog.size() + 1);
    init.debug_mask = KT4_DEBUG_ERROR;
    kt4_init_lib(&init);
    std::memset(&init, 0, sizeof init);  // no copy of the password stays on the stack
}

void Tdm1::LoadMetadataScripts() {
    if (MetadataFolder.empty())
        return;
    DatabasesSQL = quillet::readTextLines(MetadataFolder + "Databases.sql");
    TablesSQL = quillet::readTextLines(MetadataFolder + "Tables.sql");
    ViewsSQL = quillet::readTextLines(MetadataFolder + "Views.sql");
    PKSQL = quillet::readTextLines(MetadataFolder + "PK.sql");
    ColumnsSQL = quillet::readTextLines(MetadataFolder + "Columns.sql");
    // only the servers whose tables can have identity columns and whose keys are listed have
    // these scripts
    auto optional = [&](const char* name) {
        const std::string path = MetadataFolder + name;
        std::error_code ignored;
        return std::filesystem::exists(path, ignored) ? quillet::readTextLines(path) : "";
    };
    IdentitySQL = optional("Identity.sql");
    KeysSQL = optional("Keys.sql");
}

void Tdm1::checkListing(int32_t recordCount, const std::string& errorText) {
    if (recordCount >= 0 || !strictListings())
        return;
    LastError = errorText;
    throw EListingError(errorText.empty() ? "The server failed a listing." : errorText);
}

void Tdm1::reconnect(const std::string& databaseName) {
    std::string address = m_addressSource ? m_addressSource() : "";
    std::string text = quillet::database::connectionText(ServerType, address, databaseName);
    const LibraryConnection wanted{text, UserName, Password, ServerType};
    const bool same = wanted == lastHandedToLibrary();
    if (!same)
        applyConnection(UserName, Password, text, ServerType);
}

void Tdm1::GetDatabases(DatabasesArray& databases) {
    LastError.clear();
    TMDDatabases wrapper;
    wrapper.Fetch(DatabasesSQL.c_str(), 1, kAllRecords);
    databases.clear();
    checkListing(wrapper.RecordCount(), wrapper.ErrorText());
    for (int32_t i = 0; i < wrapper.RecordCount(); ++i)
        databases.push_back(wrapper.GetRecord(i)->database_name);
    LastError = wrapper.ErrorText();
}

void Tdm1::GetTablesAndViews(const std::string& databaseName, ArrayOfTablesViews& items) {
    LastError.clear();
    reconnect(databaseName);
    // the tables may have changed: their keys are listed again when asked for
    m_keysDatabase.clear();
    m_keys.clear();
    quillet::database::TablesAndViewsListing listing = quillet::database::listTablesAndViews(
        nullptr, TablesSQL, ViewsSQL, databaseName, ServerType);
    items.clear();
    checkListing(listing.tableCount, listing.tableError);
    checkListing(listing.viewCount, listing.viewError);
    items = std::move(listing.items);
    LastError = listing.errorText();
}

void Tdm1::GetTableColumns(const std::string& databaseName, const std::string& tableName,
                           ArrayOfTableColumns& columns) {
    reconnect(databaseName);
    LastError.clear();
    const std::string query = filledScript(ColumnsSQL, databaseName, tableName, ServerType);
    TMDColumns wrapper;
    wrapper.Fetch(query.c_str(), 1, kAllRecords);
    columns.clear();
    checkListing(wrapper.RecordCount(), wrapper.ErrorText());

    const std::string columnsError = wrapper.ErrorText();
    const TableKeys* keys = wrapper.RecordCount() > 0 ? keysOf(databaseName, tableName) : nullptr;
    for (int32_t i = 0; i < wrapper.RecordCount(); ++i) {
        const TMDColumns_Record& record = *wrapper.GetRecord(i);
        Field_record field;
        field.ColumnName = record.column_name;
        field.DataType = record.data_type;
        field.ColumnSize = record.character_maximum_length;
        if (field.DataType == "uniqueidentifier")
            field.ColumnSize = 64;
        if (field.DataType == "timestamp")
            field.ColumnSize = 8;
        if (keys) {
            for (const std::string& identity : keys->identities)
                field.IsIdentity |= identity == field.ColumnName ? 1 : 0;
            for (const auto& [name, place] : keys->keyColumns)
                if (name == field.ColumnName)
                    field.KeyPosition = static_cast<uint8_t>(place);
        }
        columns.push_back(std::move(field));
    }
    if (LastError.empty())
        LastError = columnsError;
}

const Tdm1::TableKeys* Tdm1::keysOf(const std::string& databaseName, const std::string& tableName) {
    if (m_keysDatabase != databaseName || databaseName.empty())
        listKeys(databaseName);
    auto found = m_keys.find(tableName);
    return found == m_keys.end() ? nullptr : &found->second;
}

void Tdm1::listKeys(const std::string& databaseName) {
    m_keys.clear();
    m_keysDatabase.clear();
    // each script lists the whole database at once; a failure counts as the listing's
    auto eachRecord = [&](const std::string& script, auto&& take) {
        if (script.empty())
            return;
        const std::string query = filledScript(script, databaseName, "", ServerType);
        TMDColumns listing;
        listing.Fetch(query.c_str(), 1, kAllRecords);
        checkListing(listing.RecordCount(), listing.ErrorText());
        if (listing.RecordCount() < 0)
            LastError = listing.ErrorText();
        for (int32_t i = 0; i < listing.RecordCount(); ++i)
            take(*listing.GetRecord(i));
    };
    eachRecord(IdentitySQL, [&](const TMDColumns_Record& record) {
        m_keys[record.table_name].identities.push_back(record.column_name);
    });
    eachRecord(KeysSQL, [&](const TMDColumns_Record& record) {
        // a key past 255 columns is no key the generated code could bind anyway
        if (record.ordinal_position > 0 && record.ordinal_position < 256)
            m_keys[record.table_name].keyColumns.emplace_back(record.column_name,
                                                              record.ordinal_position);
    });
    m_keysDatabase = databaseName;
}

void Tdm1::GetFixScriptsFolder(std::string& folder) const {
    std::string path = MetadataFolder;
    std::string result;
    size_t at = 0;
    while ((at = quillet::findIgnoreCase(path, "Metadata")) != std::string::npos) {
        result += path.substr(0, at) + "FixScripts";
        path = path.substr(at + 8);
    }
    folder = result + path;
}

void Tdm1::ExecuteSQL(const std::string& sql, std::string& errorText) {
    char buffer[513];
    std::memset(buffer, 0, sizeof buffer);
    std::string statement = sql;
    kt4_execute_sql(statement.data(), buffer, sizeof buffer);
    errorText.assign(buffer, strnlen(buffer, sizeof buffer));
}

uint32_t Tdm1::RunProcess(const std::string& commandLine, bool hide, bool wait,
                          const quillet::ProcessOutput& output) {
    return quillet::runProcess(commandLine, hide, wait, output);
}
