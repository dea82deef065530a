// The catalogue classes on real databases: windows of rows, record fields, the call record,
// the gate after a failed connect, descriptions and failures.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "LibraryTestSupport.h"
#include "TcpForwarder.h"

namespace quillet::test {
namespace {

// Each test gets a fresh backend holding a table items of ten rows, a connection record for it and
// a debug log in a temporary folder. SetUp hands the record and log path to initLibrary before the
// body runs, and TearDown calls initLibrary again with a value-initialised record.
class CatalogReader : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override {
        QUILLET_REQUIRE_BACKEND(backend, GetParam());
        backend->exec("CREATE TABLE items (n INTEGER, label VARCHAR(250), size_text VARCHAR(10))");
        // Row n gets label "row n" and size_text n*10 stored as text; for example, n = 3 inserts
        // (3, 'row 3', '30'). The tests below count on exactly these ten rows and labels.
        for (int n = 1; n <= 10; ++n)
            backend->exec("INSERT INTO items VALUES (" + std::to_string(n) + ", 'row " +
                          std::to_string(n) + "', '" + std::to_string(n * 10) + "')");
        record = connectionRecord(*backend);
        log = (logDir / "Kt4Metadata.dbg").string();
        initLibrary(record, log);
    }

    void TearDown() override { initLibrary(kt4_connection_t{}); }

    // The labels of a record set of CMDTables, whose TABLE_NAME is the label.
    std::vector<std::string> tableWindow(unsigned start, unsigned most, long* result) {
        // The statement is a writable char array because the constructor takes it that way.
        // Aliasing label as TABLE_NAME puts "row n" into each row's table_name, and ORDER BY n
        // fixes the order the window cases compare against.
        char sql[] = "SELECT label AS TABLE_NAME, 'BASE TABLE' AS TABLE_TYPE FROM items ORDER BY n";
        CMDTables tables(&record, sql);
        tag_md_tables_t* rows = nullptr;
        *result = tables.GetRecordSet(&rows, start, most, nullptr, 0);
        std::vector<std::string> names;
        for (long i = 0; i < *result; ++i)
            names.push_back(rows[i].table_name);
        // A set is freed only if one was handed out; on an empty result rows keeps the nullptr it
        // started with.
        if (rows)
            tables.FreeRecordSet(rows);
        return names;
    }

    std::unique_ptr<Backend> backend;
    kt4_connection_t record{};
    TempDir logDir;
    std::string log;
};

// start counts rows from 1 and most caps how many are returned. For example, {8, 5} begins at row
// 8 but finds only 8, 9 and 10, so the result is 3, not 5. {11, 5} starts past the end and gives
// an empty set with result 0. 2147483647 puts no cap below ten.
TEST_P(CatalogReader, WindowsOfRows) {
    struct Case {
        unsigned start, most;
        std::vector<int> rows;
    } cases[] = {
        {1, 2147483647u, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {3, 5, {3, 4, 5, 6, 7}},
        {5, 3, {5, 6, 7}},  // a start beyond the most records wanted still counts from the start
        {8, 5, {8, 9, 10}},
        {10, 1, {10}},
        {11, 5, {}},
        {0, 2, {1, 2}},  // 0 is taken as the first row
    };
    for (const Case& c : cases) {
        long result = 0;
        std::vector<std::string> names = tableWindow(c.start, c.most, &result);
        std::vector<std::string> expected;
        for (int n : c.rows)
            expected.push_back("row " + std::to_string(n));
        EXPECT_EQ(names, expected) << c.start << "/" << c.most;
        // The returned count must equal the rows actually delivered, so a window cut short by the
        // end of the table reports its real size.
        EXPECT_EQ(result, static_cast<long>(c.rows.size()));
    }
}

TEST_P(CatalogReader, EmptyResultLeavesTheOutputUntouched) {
    char sql[] = "SELECT label AS TABLE_NAME FROM items WHERE n < 0";
    CMDTables tables(&record, sql);
    // The marker is a non-null pointer that is never dereferenced. If an empty result wrote
    // nullptr or a fresh set into rows, the following check would fail.
    auto* marker = reinterpret_cast<tag_md_tables_t*>(0x1);
    tag_md_tables_t* rows = marker;
    EXPECT_EQ(tables.GetRecordSet(&rows, 1, 10, nullptr, 0), 0);
    EXPECT_EQ(rows, marker);

    // The same empty query goes through the call-record entry. The object is created with no
    // record and no statement, so the connection comes from the record initLibrary got in SetUp
    // and the statement from call.sql.
    kt4_lib_call_t call{};
    std::strcpy(call.sql, sql);
    void* object = CreateMDTablesClass(nullptr, nullptr);
    EXPECT_EQ(ExecuteMDTablesCall(object, &call), 0);
    EXPECT_EQ(call.record_set, nullptr);
    EXPECT_EQ(call.record_count, 0);
    EXPECT_EQ(call.status, 0);
    EXPECT_EQ(call.error_text[0], '\0');
    EXPECT_EQ(FreeMDTablesClass(object), 0);
}

TEST_P(CatalogReader, CallRecordFetchesAndReleases) {
    void* object = CreateMDColumnsClass(nullptr, nullptr);
    kt4_lib_call_t call{};
    std::strcpy(call.sql,
                "SELECT label AS COLUMN_NAME, n AS ORDINAL_POSITION, size_text AS "
                "CHARACTER_MAXIMUM_LENGTH, 'varchar' AS data_type FROM items ORDER BY n");
    // status is preset to a non-zero value so that the check below shows a successful fetch resets
    // it to 0.
    call.status = 77;
    // The zeroed call record leaves operation at 0, which is the fetch operation according to the
    // refusal text checked further down.
    ASSERT_EQ(ExecuteMDColumnsCall(object, &call), 10);  // start 0 and max 0: every row
    ASSERT_NE(call.record_set, nullptr);
    EXPECT_EQ(call.record_count, 10);
    EXPECT_EQ(call.status, 0);
    // rows[9] is the tenth row in ORDER BY n, so it carries label "row 10", n = 10 and size_text
    // '100'.
    auto* rows = static_cast<tag_md_columns_t*>(call.record_set);
    EXPECT_STREQ(rows[9].column_name, "row 10");
    EXPECT_EQ(rows[9].ordinal_position, 10);
    EXPECT_EQ(rows[9].character_maximum_length, 100);  // a text column read as an integer
    EXPECT_STREQ(rows[0].data_type, "varchar");        // names match ignoring case
    EXPECT_EQ(rows[0].table_name[0], '\0');            // absent columns stay zero

    // A release through the entry clears both record_set and metadata in the call record.
    call.operation = KT4_CALL_RELEASE;
    EXPECT_EQ(ExecuteMDColumnsCall(object, &call), 0);
    EXPECT_EQ(call.record_set, nullptr);
    EXPECT_EQ(call.metadata, nullptr);

    // released through the entry and nulled by the caller: operation 5 has nothing left to do
    call.operation = KT4_CALL_FETCH;
    // Starting at row 2 with at most 3 records selects rows 2, 3 and 4, so the entry returns 3 and
    // the first name is "row 2".
    call.start_row = 2;
    call.max_records = 3;
    ASSERT_EQ(ExecuteMDColumnsCall(object, &call), 3);
    EXPECT_STREQ(static_cast<tag_md_columns_t*>(call.record_set)[0].column_name, "row 2");
    EXPECT_EQ(free_mdcolumns_record_set(object, static_cast<tag_md_columns_t*>(call.record_set)),
              0);
    call.record_set = nullptr;
    call.operation = KT4_CALL_RELEASE;
    EXPECT_EQ(ExecuteMDColumnsCall(object, &call), 0);
    // an unknown operation is refused with the library's error and says why
    for (int32_t unknown : {1, 3, 4, 6, -1}) {
        call.operation = unknown;
        // error_text is cleared on each round so the comparison sees only the text from this call.
        std::memset(call.error_text, 0, sizeof call.error_text);
        EXPECT_EQ(ExecuteMDColumnsCall(object, &call), KT4_FAILED) << unknown;
        EXPECT_EQ(std::string(call.error_text),
                  "unknown call operation " + std::to_string(unknown) + " (0 fetches, 5 releases)");
        EXPECT_EQ(call.record_set, nullptr);
    }

    EXPECT_EQ(FreeMDColumnsClass(object), 0);
    // A null object is accepted and still returns 0.
    EXPECT_EQ(FreeMDColumnsClass(nullptr), 0);
}

// The 200-byte name cannot fit the column_name field. GetRecord returns KT4_FAILED, and the error
// names both the field and the length.
TEST_P(CatalogReader, NamesTooLongForTheirFieldsFailOtherTextsAreCut) {
    backend->exec("CREATE TABLE long_texts (name VARCHAR(250), kind VARCHAR(20))");
    backend->exec("INSERT INTO long_texts VALUES ('" + std::string(200, 'a') + "', '0123456789X')");
    // a cut name would name another column: the read fails and names the field
    char sql[] = "SELECT name AS COLUMN_NAME, kind AS TABLE_NAME FROM long_texts";
    CMDColumns columns(&record, sql);
    tag_md_columns_t row;
    char error[512] = {};
    EXPECT_EQ(columns.GetRecord(&row, error, sizeof error), KT4_FAILED);
    EXPECT_NE(std::string(error).find("COLUMN_NAME"), std::string::npos) << error;
    EXPECT_NE(std::string(error).find("200 bytes"), std::string::npos) << error;

    char fitting[] = "SELECT kind AS COLUMN_NAME FROM long_texts";
    CMDColumns fits(&record, fitting);
    // Filling the record with 0x55 makes the ordinal check meaningful. ORDINAL_POSITION is not
    // selected, so it can only read 0 if GetRecord cleared the whole record before filling it.
    std::memset(&row, 0x55, sizeof row);
    // A null error buffer of size 0 is accepted on a successful read.
    ASSERT_EQ(fits.GetRecord(&row, nullptr, 0), 0);
    EXPECT_STREQ(row.column_name, "0123456789X");
    EXPECT_EQ(row.ordinal_position, 0);  // the record was cleared first

    // a flag such as the table type keeps what fits
    char tableSql[] = "SELECT kind AS TABLE_TYPE, kind AS TABLE_NAME FROM long_texts";
    CMDTables tables(&record, tableSql);
    tag_md_tables_t table{};
    ASSERT_EQ(tables.GetRecord(&table, nullptr, 0), 0);
    // The same eleven-character value is cut to ten in table_type but kept whole in table_name, so
    // only the flag field is shortened here.
    EXPECT_STREQ(table.table_type, "0123456789");  // ten characters fill the field
    EXPECT_STREQ(table.table_name, "0123456789X");
}

// DISTINCT, UNION ALL and GROUP BY each still yield the ten labels. The count, a full window and
// the window starting at row 4 with three rows must all come back whole.
TEST_P(CatalogReader, StatementsTheSplitterRefusesStillReturnEveryRow) {
    const char* statements[] = {
        "SELECT DISTINCT label AS TABLE_NAME FROM items",
        ("SELECT label AS TABLE_NAME FROM items WHERE n <= 5 UNION ALL "
         "SELECT label FROM items WHERE n > 5"),
        "SELECT MAX(label) AS TABLE_NAME FROM items GROUP BY n",
    };
    for (const char* text : statements) {
        char sql[4096];
        std::strcpy(sql, text);
        CMDTables tables(&record, sql);
        tag_md_tables_t* rows = nullptr;
        char error[256] = {};
        EXPECT_EQ(tables.GetRowCount(sql, error, sizeof error), 10) << text << error;
        EXPECT_EQ(tables.GetRecordSet(&rows, 1, 2147483647u, error, sizeof error), 10) << text;
        tables.FreeRecordSet(rows);
        EXPECT_EQ(tables.GetRecordSet(&rows, 4, 3, error, sizeof error), 3) << text;
        tables.FreeRecordSet(rows);
    }
}

TEST_P(CatalogReader, RowCountsAndDescriptions) {
    char sql[] = "SELECT n, label FROM items";
    CMDPKeys keys(&record, sql);
    char count[] = "SELECT * FROM items WHERE n > 4";
    // The count uses the statement passed to GetRowCount, not the object's own. n > 4 matches rows
    // 5 through 10, which is six rows.
    EXPECT_EQ(keys.GetRowCount(count, nullptr, 0), 6);
    kt4_field_metadata_t* description = nullptr;
    // The object's statement selects n and label, so two field descriptions come back. label is
    // VARCHAR(250), hence SA_dtString with size 250.
    ASSERT_EQ(keys.GetMetaData(&description, nullptr, 0), 2);
    EXPECT_STREQ(description[0].field_name, "n");
    EXPECT_STREQ(description[1].field_name, "label");
    EXPECT_EQ(description[1].field_type, SA_dtString);
    EXPECT_EQ(description[1].size, 250);
    EXPECT_EQ(keys.FreeMetaData(description), 0);
    EXPECT_EQ(keys.IsConnected(), 1);
    EXPECT_EQ(keys.SetAutoCommit(false), 0);
    EXPECT_EQ(keys.Commit(), 0);
    EXPECT_EQ(keys.Rollback(), 0);
}

TEST_P(CatalogReader, FailedConnectClosesTheGate) {
    // bad is a copy of the working record with one part broken: a path in a folder that does not
    // exist for SQLite, or a wrong password for a server.
    kt4_connection_t bad = record;
    if (GetParam() == BackendKind::SQLite)
        std::strcpy(bad.connect_string, "/no/such/folder/file.db");
    else
        std::strcpy(bad.password, "wrong password");
    void* object = CreateMDViewsClass(&bad, nullptr);
    // Creation still yields an object even though the connect failed; it reports itself not
    // connected and keeps the connect error.
    ASSERT_NE(object, nullptr);
    auto* views = static_cast<CMDViews*>(object);
    EXPECT_EQ(views->IsConnected(), 0);
    char connectError[256] = {};
    views->GetError(connectError, sizeof connectError);
    ASSERT_NE(connectError[0], '\0');

    tag_md_views_t* rows = nullptr;
    char error[512] = {};
    // Each later call returns -1, and the record-set call copies the stored connect error, so
    // error ends up equal to connectError.
    EXPECT_EQ(get_mdviews_record_set(object, &rows, nullptr, 1, 10, error, sizeof error), -1);
    EXPECT_STREQ(error, connectError);
    EXPECT_EQ(get_mdviews_row_count(object, error, error, sizeof error), -1);
    tag_md_views_t row{};
    EXPECT_EQ(get_mdviews_record(object, &row, error, nullptr, 0), -1);
    EXPECT_EQ(FreeMDViewsClass(object), 0);

    // Function names in the log are padded to 22 characters. "CMDViews::Connect" has 17, so five
    // blanks follow it; "CMDViews::GetRowCount" has 21 and gets one; "CMDViews::GetRecordSet" has
    // 22 and gets none.
    std::string text = readFile(log);
    EXPECT_NE(text.find(":CMDViews::Connect     ]<E> Error = " + std::string(connectError)),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(":CMDViews::GetRecordSet]<E> Not Connected \n"), std::string::npos) << text;
    EXPECT_NE(text.find(":CMDViews::GetRowCount ]<E> Not Connected \n"), std::string::npos) << text;

    // connecting anew opens the gate again
    CMDViews retry(&bad, nullptr);
    // The retry object starts from the bad record. Once SetConnection succeeds with the good
    // record it reads all ten rows, so a failed connect does not stay with the object.
    EXPECT_EQ(retry.SetConnection(&record), 0);
    char sql[] = "SELECT label AS TABLE_NAME FROM items";
    retry.SetSQL(sql);
    EXPECT_EQ(retry.GetRecordSet(&rows, 1, 100, nullptr, 0), 10);
    retry.FreeRecordSet(rows);
}

TEST_P(CatalogReader, BadStatementsFailWithTheServersText) {
    // a statement on a missing table: -1 with the server's text, kept in the object, never an
    // empty listing that passes for success
    char sql[] = "SELECT label AS TABLE_NAME FROM no_such_table";
    CMDTables tables(&record, sql);
    tag_md_tables_t* rows = nullptr;
    char error[512] = {};
    // The fetch returns -1 with the server's text naming the table, and GetError afterwards
    // returns that same text from the object.
    EXPECT_EQ(tables.GetRecordSet(&rows, 1, 10, error, sizeof error), -1);
    EXPECT_NE(std::string(error).find("no_such_table"), std::string::npos) << error;
    char kept[256] = {};
    tables.GetError(kept, sizeof kept);
    EXPECT_NE(std::string(kept).find("no_such_table"), std::string::npos) << kept;
    // streamed results are counted ahead; buffered ones are counted by the fetch itself
    const char* failedStep = GetParam() == BackendKind::SQLite
                                 ? "CMDTables::GetRowCount]<E> Error = "
                                 : "CMDTables::GetRecordSet]<E> Error = ";
    EXPECT_NE(readFile(log).find(failedStep), std::string::npos) << readFile(log);

    // the count works, the fetch fails
    char badColumn[] = "SELECT no_such_column AS TABLE_NAME FROM items";
    tables.SetSQL(badColumn);
    EXPECT_EQ(tables.GetRecordSet(&rows, 1, 10, error, sizeof error), -1);
    EXPECT_NE(std::string(error).find("no_such_column"), std::string::npos) << error;
    EXPECT_NE(readFile(log).find("CMDTables::GetRecordSet]<E> Error = "), std::string::npos);

    // The DISTINCT form of the bad column fails the same way, with the server's text.
    char refused[] = "SELECT DISTINCT no_such_column AS TABLE_NAME FROM items";
    tables.SetSQL(refused);
    std::memset(error, 0, sizeof error);
    EXPECT_EQ(tables.GetRecordSet(&rows, 1, 10, error, sizeof error), -1);
    EXPECT_NE(std::string(error).find("no_such_column"), std::string::npos) << error;

    kt4_field_metadata_t* description = nullptr;
    // With the failing statement still set, the description and single-record calls return -1 as
    // well.
    EXPECT_EQ(tables.GetMetaData(&description, error, sizeof error), -1);
    tag_md_tables_t row{};
    EXPECT_EQ(tables.GetRecord(&row, error, sizeof error), -1);
}

TEST_P(CatalogReader, ServerGoneBetweenTwoCallsGivesTheDriversText) {
    if (GetParam() == BackendKind::SQLite)
        GTEST_SKIP() << "no server";
    std::string address = backend->address();
    // The relay is pointed at the port after the last ':' of the backend address; for example,
    // "host:5432" yields 5432. The record's connect string is then redirected to the relay's local
    // port.
    TcpForwarder forwarder("127.0.0.1", std::atoi(address.substr(address.rfind(':') + 1).c_str()));
    kt4_connection_t relayed = record;
    std::string text =
        "127.0.0.1:" + std::to_string(forwarder.port()) + "@" + backend->databaseName();
    std::strcpy(relayed.connect_string, text.c_str());
    void* object = CreateMDTablesClass(&relayed, nullptr);
    kt4_lib_call_t call{};
    std::strcpy(call.sql, "SELECT label AS TABLE_NAME FROM items");
    // One full fetch through the relay returns ten rows, then the set is released, while the relay
    // still passes traffic.
    ASSERT_EQ(ExecuteMDTablesCall(object, &call), 10) << call.error_text;
    call.operation = KT4_CALL_RELEASE;
    ExecuteMDTablesCall(object, &call);

    // Closing the relay cuts the open connection. Both a count and a fresh fetch of a different
    // statement must then return -1 with non-empty driver text.
    forwarder.close();
    call.operation = KT4_CALL_FETCH;
    std::memset(call.error_text, 0, sizeof call.error_text);
    char error[512] = {};
    EXPECT_EQ(get_mdtables_row_count(object, call.sql, error, sizeof error), -1);
    EXPECT_NE(error[0], '\0');
    char refused[] = "SELECT DISTINCT label AS TABLE_NAME FROM items";
    std::strcpy(call.sql, refused);
    EXPECT_EQ(ExecuteMDTablesCall(object, &call), -1);
    EXPECT_NE(call.error_text[0], '\0');
    EXPECT_EQ(FreeMDTablesClass(object), 0);
}

// A caller's statement buffer that fills the record's field without a terminator, right before
// a page that cannot be read: the entries read no further than the field holds.
TEST_P(CatalogReader, UnterminatedStatementBuffersAreReadOnlyToTheirBound) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // length is one page of statement plus 64 bytes. With 4096-byte pages, mapped = (1 + 2) * 4096
    // = 12288 and the unreadable guard starts at 8192. sql then starts at 8192 - 4160 = 4032, so
    // the blank-padded statement ends exactly where the guard begins, with no terminator; any read
    // past it faults.
    const size_t length = 4096 + 64, mapped = (length / page + 2) * page;
    void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(area, MAP_FAILED);
    char* guard = static_cast<char*>(area) + mapped - page;
    ASSERT_EQ(mprotect(guard, page, PROT_NONE), 0);
    char* sql = guard - length;
    const std::string statement = "SELECT label AS TABLE_NAME FROM items";
    std::memset(sql, ' ', length);
    std::memcpy(sql, statement.data(), statement.size());

    void* object = CreateMDTablesClass(&record, sql);
    ASSERT_NE(object, nullptr);
    char error[256] = {};
    EXPECT_EQ(get_mdtables_row_count(object, sql, error, sizeof error), 10) << error;
    FreeMDTablesClass(object);
    munmap(area, mapped);
}

TEST_P(CatalogReader, FactoryBuildsConnectedObjects) {
    CMDDatabases databases(&record, nullptr);
    char sql[] = "SELECT label AS DATABASE_NAME FROM items ORDER BY n";
    // Create builds a second, connected object from the record and statement and returns its
    // address as a long. Free releases it, Free(0) returns 0, and Create with a null record
    // returns 0.
    long address = databases.Create(&record, sql);
    ASSERT_NE(address, 0);
    auto* made = reinterpret_cast<CMDDatabases*>(address);
    EXPECT_EQ(made->IsConnected(), 1);
    tag_md_databases_t row{};
    ASSERT_EQ(made->GetRecord(&row, nullptr, 0), 0);
    EXPECT_STREQ(row.database_name, "row 1");
    EXPECT_EQ(databases.Free(address), 0);
    EXPECT_EQ(databases.Free(0), 0);
    EXPECT_EQ(databases.Create(nullptr, sql), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, CatalogReader, ::testing::ValuesIn(allBackends()),
                         [](const auto& paramInfo) { return backendName(paramInfo.param); });

}  // namespace
}  // namespace quillet::test
