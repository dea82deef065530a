// The same behaviour on every driver: parameters, NULLs, BLOBs, transactions, descriptions, errors.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ClientTargets.h"
#include "SAClient.h"

namespace quillet::test {
namespace {

// Runs the same behaviour checks on every client target: typed and NULL parameters, BLOBs with
// zero bytes, commit and rollback, column descriptions, server errors, pooled session reuse and
// threads. itemsTable gives each backend its own DDL for one items table, which SetUp creates
// before it takes the login for the target. Each test opens SAConnection objects through connect,
// runs SACommand statements on them, and checks the rows through count, often on a second
// connection so that only committed rows are seen. The suite is instantiated once per entry of
// allClientTargets, and the separate SQLitePool test uses its own temporary file.
std::string itemsTable(BackendKind kind) {
    switch (kind) {
        case BackendKind::SQLite:
            return "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL, qty "
                   "INTEGER,"
                   " price DOUBLE PRECISION, amount DECIMAL(10,2), active BOOLEAN, created "
                   "TIMESTAMP,"
                   " data BLOB)";
        case BackendKind::PostgreSQL:
            return "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL, qty "
                   "INTEGER,"
                   " price DOUBLE PRECISION, amount NUMERIC(10,2), active BOOLEAN, created "
                   "TIMESTAMP,"
                   " data BYTEA)";
        case BackendKind::MariaDB:
            return "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL, qty "
                   "INTEGER,"
                   " price DOUBLE, amount DECIMAL(10,2), active BOOLEAN, created DATETIME,"
                   " data LONGBLOB) ENGINE=InnoDB";
    }
    // This is reached only for a kind outside the three cases, and the empty text is then passed
    // to exec.
    return "";
}

class ClientConformance : public ::testing::TestWithParam<ClientTarget> {
protected:
    void SetUp() override {
        // The table is created through backend before login is built from that same backend, so
        // backend must be set first.
        QUILLET_REQUIRE_BACKEND(backend, backendOf(GetParam()));
        backend->exec(itemsTable(backend->kind()));
        login = clientLogin(GetParam(), *backend);
    }

    void connect(SAConnection& connection) {
        connection.Connect(login.dbString.c_str(), login.user.c_str(), login.password.c_str(),
                           login.client);
    }

    // where is pasted into the SQL text, and every caller passes fixed text; the default 1=1
    // counts every row. A missing row fails the expectation, but the field is still read.
    long count(SAConnection& connection, const std::string& where = "1=1") {
        SACommand command(&connection, ("SELECT COUNT(*) AS n FROM items WHERE " + where).c_str());
        command.Execute();
        EXPECT_TRUE(command.FetchNext());
        return command.Field("n").asLong();
    }

    std::unique_ptr<Backend> backend;
    ClientLogin login;
};

TEST_P(ClientConformance, ParametersRoundTripEveryTypeAndNull) {
    SAConnection connection;
    connect(connection);
    SACommand insert(&connection,
                     "INSERT INTO items (id, name, qty, price, amount, active, created) "
                     "VALUES (:1, :2, :3, :4, :5, :6, :7)");
    ASSERT_EQ(insert.ParamCount(), 7);
    // The value mixes a single quote, a double quote, a semicolon, a comment marker, a colon-name
    // and a non-ASCII letter. It must come back byte for byte, which shows it was bound and that
    // the :not_a_param inside it was not taken as a placeholder.
    const std::string tricky = "O'Brien \"x\" ; -- :not_a_param Zoë";
    insert.Param(1).setAsLong() = 1;
    insert.Param(2).setAsString() = tricky.c_str();
    insert.Param(3).setAsLong() = -42;
    insert.Param(4).setAsDouble() = 2.5;
    // 1234.25 has two decimals, so it fits DECIMAL(10,2) exactly and the double comparison below
    // can be exact.
    insert.Param(5).setAsDouble() = 1234.25;
    insert.Param(6).setAsBool() = true;
    // SADateTime takes the month as 2, while the struct tm read back holds tm_mon 1 and tm_year
    // 124; hence the +1 and +1900 below. The leap day checks that the date is not normalised.
    insert.Param(7).setAsDateTime() = SADateTime(2024, 2, 29, 13, 14, 15);
    insert.Execute();
    EXPECT_EQ(insert.RowsAffected(), 1);

    // The command is executed again with new values bound to the same placeholders.
    insert.Param(1).setAsLong() = 2;
    insert.Param(2).setAsString() = "nulls";
    // Positions 3 to 7 become NULL; data is not named in the insert, so it stays NULL too.
    for (int n = 3; n <= 7; ++n)
        insert.Param(n).setAsNull();
    insert.Execute();

    SACommand select(&connection,
                     "SELECT id, name, qty, price, amount, active, created FROM items "
                     "WHERE id = :id OR name = :name ORDER BY id");
    select.Param("id").setAsLong() = 1;
    select.Param("name").setAsString() = "nulls";
    select.Execute();
    ASSERT_TRUE(select.isResultSet());
    ASSERT_TRUE(select.FetchNext());
    EXPECT_EQ(select.Field("NAME").asString().str(), tricky);  // names match ignoring case
    EXPECT_EQ(select.Field("qty").asLong(), -42);
    EXPECT_DOUBLE_EQ(select.Field("price").asDouble(), 2.5);
    EXPECT_DOUBLE_EQ(select.Field("amount").asDouble(), 1234.25);
    EXPECT_TRUE(select.Field("active").asBool());
    struct tm created = select.Field("created").asDateTime();
    EXPECT_EQ(created.tm_year + 1900, 2024);
    EXPECT_EQ(created.tm_mon + 1, 2);
    EXPECT_EQ(created.tm_mday, 29);
    EXPECT_EQ(created.tm_hour, 13);
    EXPECT_EQ(created.tm_sec, 15);
    // Field positions start at 1, so 3 is qty.
    EXPECT_FALSE(select.Field(3).isNull());

    ASSERT_TRUE(select.FetchNext());
    EXPECT_EQ(select.Field(2).asString().str(), "nulls");
    // A NULL field reads as 0 and as empty text rather than throwing, and isNull is the only way
    // to tell it apart from a real 0.
    for (int pos = 3; pos <= 7; ++pos) {
        EXPECT_TRUE(select.Field(pos).isNull()) << pos;
        EXPECT_EQ(select.Field(pos).asLong(), 0) << pos;
        EXPECT_EQ(select.Field(pos).asString().str(), "") << pos;
    }
    EXPECT_FALSE(select.FetchNext());
}

TEST_P(ClientConformance, BlobWithEmbeddedZerosRoundTrips) {
    // Byte i is i*7919 mod 256; because 7919 is odd, a zero byte comes every 256 bytes starting at
    // i = 0, and byte 1 is 239.
    std::string blob(100000, '\0');
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<char>((i * 7919) % 256);
    SAConnection connection;
    connect(connection);
    SACommand insert(&connection, "INSERT INTO items (id, name, data) VALUES (:1, :2, :3)");
    insert.Param(1).setAsLong() = 1;
    insert.Param(2).setAsString() = "big";
    insert.Param(3).setAsBLob() = SAString(blob.data(), blob.size());
    insert.Execute();
    insert.Param(1).setAsLong() = 2;
    insert.Param(2).setAsString() = "empty";
    // An empty BLOB value, which must come back as a zero-length value and not as NULL.
    insert.Param(3).setAsBLob() = SAString();
    insert.Execute();

    SACommand select(&connection, "SELECT data FROM items ORDER BY id");
    select.Execute();
    ASSERT_TRUE(select.FetchNext());
    SAString value = select.Field("data").asBLob();
    // The lengths are checked first, so a BLOB cut short at a zero byte fails here with both sizes
    // shown.
    ASSERT_EQ(value.GetLength(), blob.size());
    EXPECT_TRUE(value.str() == blob);
    ASSERT_TRUE(select.FetchNext());
    EXPECT_FALSE(select.Field("data").isNull());  // an empty BLOB is a value, not NULL
    EXPECT_EQ(select.Field("data").asBLob().GetLength(), 0u);
}

TEST_P(ClientConformance, RollbackAndCommitWithAutoCommitOff) {
    // reader is a separate connection, so it sees only what writer has committed.
    SAConnection writer, reader;
    connect(writer);
    connect(reader);
    writer.setAutoCommit(SA_AutoCommitOff);
    SACommand insert(&writer, "INSERT INTO items (id, name) VALUES (:1, 'x')");
    insert.Param(1).setAsLong() = 1;
    insert.Execute();
    // Row 1 is discarded, so reader counts 0.
    writer.Rollback();
    EXPECT_EQ(count(reader), 0);

    insert.Param(1).setAsLong() = 2;
    insert.Execute();
    // Only row 2 was committed, hence a count of exactly 1.
    writer.Commit();
    EXPECT_EQ(count(reader), 1);
}

TEST_P(ClientConformance, AutoCommitOnIsTheDefault) {
    SAConnection writer, reader;
    connect(writer);
    connect(reader);
    EXPECT_EQ(writer.AutoCommit(), SA_AutoCommitOn);
    SACommand(&writer, "INSERT INTO items (id, name) VALUES (7, 'seven')").Execute();
    EXPECT_EQ(count(reader), 1);
    // The row was committed when the insert ran, so disconnecting the writer leaves it in place.
    writer.Disconnect();
    EXPECT_EQ(count(reader), 1);
}

TEST_P(ClientConformance, RowsAffectedAndResultSets) {
    // Three rows have qty 1 and one has qty 2, so the update below must report exactly 3.
    backend->exec("INSERT INTO items (id, name, qty) VALUES (1, 'a', 1)");
    backend->exec("INSERT INTO items (id, name, qty) VALUES (2, 'b', 1)");
    backend->exec("INSERT INTO items (id, name, qty) VALUES (3, 'c', 1)");
    backend->exec("INSERT INTO items (id, name, qty) VALUES (4, 'd', 2)");
    SAConnection connection;
    connect(connection);
    SACommand update(&connection, "UPDATE items SET qty = qty + 10 WHERE qty = :q");
    update.Param("q").setAsLong() = 1;
    update.Execute();
    EXPECT_FALSE(update.isResultSet());
    EXPECT_EQ(update.RowsAffected(), 3);

    SACommand empty(&connection, "SELECT id, name FROM items WHERE id < 0");
    empty.Execute();
    EXPECT_TRUE(empty.isResultSet());
    EXPECT_EQ(empty.FieldCount(), 2);
    EXPECT_FALSE(empty.FetchNext());
    // After FetchNext returns false there is no current row, so reading a field throws even though
    // the column exists.
    EXPECT_THROW(empty.Field("id").asLong(), SAException);  // no current row
}

TEST_P(ClientConformance, ColonsInsideQuotesAreNotParameters) {
    SAConnection connection;
    connect(connection);
    // Both colons sit inside string literals, and the doubled quote in 'x'':two' keeps the second
    // one inside the literal, so no parameter is found.
    SACommand command(&connection, "SELECT ':one' AS a, 'x'':two' AS b");
    EXPECT_EQ(command.ParamCount(), 0);
    command.Execute();
    ASSERT_TRUE(command.FetchNext());
    EXPECT_EQ(command.Field("a").asString().str(), ":one");
    EXPECT_EQ(command.Field("b").asString().str(), "x':two");
}

TEST_P(ClientConformance, DescribesColumns) {
    SAConnection connection;
    connect(connection);
    SACommand command(&connection, "SELECT id, name, price, amount, created FROM items");
    command.Execute();
    ASSERT_EQ(command.FieldCount(), 5);
    EXPECT_EQ(command.Field(1).Name().str(), "id");
    EXPECT_EQ(command.Field(2).Pos(), 2);
    // The loop covers position 1 only; the id column may be described as any of the three integer
    // types.
    for (int pos : {1}) {
        SADataType_t type = command.Field(pos).FieldType();
        EXPECT_TRUE(type == SA_dtLong || type == SA_dtInt64 || type == SA_dtShort) << type;
    }
    EXPECT_EQ(command.Field("name").FieldType(), SA_dtString);
    // The size comes from VARCHAR(40), and NOT NULL makes name required while price is not.
    EXPECT_EQ(command.Field("name").FieldSize(), 40);
    EXPECT_TRUE(command.Field("name").isFieldRequired());
    EXPECT_FALSE(command.Field("price").isFieldRequired());
    EXPECT_EQ(command.Field("price").FieldType(), SA_dtDouble);
    EXPECT_EQ(command.Field("amount").FieldPrecision(), 10);
    EXPECT_EQ(command.Field("amount").FieldScale(), 2);
    EXPECT_EQ(command.Field("created").FieldType(), SA_dtDateTime);
    EXPECT_THROW(command.Field("missing"), SAException);
    // Only five columns were selected, so position 6 throws just as an unknown name does.
    EXPECT_THROW(command.Field(6), SAException);
}

TEST_P(ClientConformance, ServerErrorsArriveAsExceptions) {
    SAConnection connection;
    connect(connection);
    SACommand command(&connection, "SELECT no_such_column FROM items");
    try {
        command.Execute();
        FAIL() << "no exception";
    } catch (const SAException& error) {
        EXPECT_NE(error.ErrText().str().find("no_such_column"), std::string::npos)
            << error.ErrText().str();
    }
    // the connection stays usable after a failed statement
    EXPECT_EQ(count(connection), 0);
}

TEST_P(ClientConformance, WrongPasswordGivesTheServersMessage) {
    if (GetParam() == ClientTarget::SQLite)
        GTEST_SKIP() << "SQLite has no login";
    SAConnection connection;
    try {
        connection.Connect(login.dbString.c_str(), login.user.c_str(), "wrong-password",
                           login.client);
        FAIL() << "connected with a wrong password";
    } catch (const SAException& error) {
        std::string text = error.ErrText().str();
        // Either wording is accepted, and the driver's native error code must be non-zero.
        EXPECT_TRUE(text.find("password") != std::string::npos ||
                    text.find("Access denied") != std::string::npos)
            << text;
        EXPECT_NE(error.ErrNativeCode(), 0);
    }
    // A failed Connect leaves the object not connected.
    EXPECT_FALSE(connection.isConnected());
}

// A kept connection that the server ended while it sat idle is not handed out again: the next
// connect gets a new session that works.
TEST_P(ClientConformance, IdleConnectionEndedByTheServerIsReplaced) {
    if (GetParam() == ClientTarget::SQLite)
        GTEST_SKIP() << "SQLite has no server session";
    const bool postgres = backend->kind() == BackendKind::PostgreSQL;
    // The query reads the id of the server session behind the connection, with one form for
    // PostgreSQL and one for MariaDB.
    const char* sessionQuery =
        postgres ? "SELECT pg_backend_pid() AS id" : "SELECT CONNECTION_ID() AS id";
    auto sessionOf = [&](SAConnection& connection) {
        SACommand command(&connection, sessionQuery);
        command.Execute();
        EXPECT_TRUE(command.FetchNext());
        return command.Field("id").asLong();
    };

    SAConnection first;
    // With reuse on, Disconnect may keep the session open for a later connect, and that kept
    // session is the one this test ends.
    first.setReuseIdle(true);
    connect(first);
    const long ended = sessionOf(first);
    first.Disconnect();

    SAConnection admin;
    // admin turns reuse off so that it does not take the session it is about to end.
    admin.setReuseIdle(false);
    connect(admin);
    std::string alive =
        postgres ? "SELECT COUNT(*) AS n FROM pg_stat_activity WHERE pid = " + std::to_string(ended)
                 : "SELECT COUNT(*) AS n FROM information_schema.processlist WHERE id = " +
                       std::to_string(ended);
    auto sessionLives = [&] {
        SACommand check(&admin, alive.c_str());
        check.Execute();
        check.FetchNext();
        return check.Field("n").asLong() != 0;
    };
    if (sessionLives()) {  // drivers that keep no idle connection closed it already
        std::string end = postgres ? "SELECT pg_terminate_backend(" + std::to_string(ended) + ")"
                                   : "KILL " + std::to_string(ended);
        SACommand(&admin, end.c_str()).Execute();
        // The loop polls every 20 ms, up to 100 times, so it waits about two seconds at most for
        // the server to drop the session.
        for (int wait = 0; wait < 100 && sessionLives(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    SAConnection second;
    second.setReuseIdle(true);
    connect(second);
    // A different session id shows that the dead session was not handed out; the count shows the
    // new one works.
    EXPECT_NE(sessionOf(second), ended);
    EXPECT_EQ(count(second), 0);
}

// A connection kept by the pool starts the next user's session afresh: the database selected,
// the settings and the variables of its last user do not carry over.
TEST_P(ClientConformance, PooledConnectionStartsAFreshSession) {
    if (GetParam() == ClientTarget::SQLite)
        GTEST_SKIP() << "SQLite has no server session (its file check has a test of its own)";
    const bool postgres = backend->kind() == BackendKind::PostgreSQL;
    struct Change {
        // Each entry holds a statement that changes the session, a query that reads the effect
        // back, and the value a fresh session gives.
        std::string change, probe, fresh;
    };
    std::vector<Change> changes;
    if (postgres) {
        changes.push_back(
            {"SET search_path = pg_catalog", "SHOW search_path", "\"$user\", public"});
        changes.push_back({"SET statement_timeout = 4321", "SHOW statement_timeout", "0"});
    } else {
        changes.push_back({"USE mysql", "SELECT DATABASE()", backend->databaseName()});
        changes.push_back({"SET @left_behind = 5", "SELECT @left_behind", "<null>"});
        // The probe returns 1 only while the session sql_mode equals the global one, so a leftover
        // ANSI_QUOTES shows as 0.
        changes.push_back({"SET SESSION sql_mode = 'ANSI_QUOTES'",
                           "SELECT @@SESSION.sql_mode = @@GLOBAL.sql_mode", "1"});
    }
    // The markers let a missing row or a NULL be told apart from empty text in the comparison.
    auto value = [](SAConnection& connection, const std::string& sql) {
        SACommand command(&connection, sql.c_str());
        command.Execute();
        if (!command.FetchNext())
            return std::string("<no row>");
        return command.Field(1).isNull() ? std::string("<null>")
                                         : command.Field(1).asString().str();
    };
    {
        // first lives only in this block, so its destructor gives the changed session back before
        // second connects.
        SAConnection first;
        first.setReuseIdle(true);
        connect(first);
        for (const Change& change : changes)
            SACommand(&first, change.change.c_str()).Execute();
    }
    SAConnection second;
    second.setReuseIdle(true);
    connect(second);
    for (const Change& change : changes)
        EXPECT_EQ(value(second, change.probe), change.fresh) << change.change;
    EXPECT_EQ(count(second), 0);  // the scratch database's table, reached without a schema name
}

// The servers' threads connect, read and disconnect at the same time, each on a connection of
// its own: the kept connections pass between threads, and every thread reads what it wrote.
TEST_P(ClientConformance, ThreadsShareTheKeptConnections) {
    {
        // Setup runs in its own block, so this connection is closed before the threads start.
        SAConnection connection;
        connect(connection);
        SACommand insert(&connection, "INSERT INTO items (id, name, qty) VALUES (:1, :2, :3)");
        // Rows 0 to 7 are written with qty equal to ten times the id; for example, id 3 holds 30.
        for (int i = 0; i < 8; ++i) {
            insert.Param(1).setAsLong() = i;
            insert.Param(2).setAsString() = "thread";
            insert.Param(3).setAsLong() = i * 10;
            insert.Execute();
        }
    }
    // Eight threads increment the counter at once, so it must be atomic.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            // 8 threads times 25 rounds gives 200 connects, each followed by a disconnect when
            // connection goes out of scope.
            for (int round = 0; round < 25; ++round) {
                try {
                    SAConnection connection;
                    connect(connection);
                    SACommand read(&connection, "SELECT qty FROM items WHERE id = :1");
                    read.Param(1).setAsLong() = i;
                    read.Execute();
                    // A missing row, a wrong value and an exception are all counted alike.
                    if (!read.FetchNext() || read.Field(1).asLong() != i * 10)
                        ++wrong;
                } catch (const SAException&) {
                    ++wrong;
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

// A SQLite file deleted and made anew under the same name is opened anew, not read (and
// refused writes) through the connection the pool kept for the old one.
TEST(SQLitePool, AFileMadeAnewUnderTheSameNameIsOpenedAnew) {
    TempDir dir;
    const std::string path = (dir / "pooled.db").string();
    // The file is removed and rebuilt through the raw sqlite3 API, so the client layer never sees
    // it change; an ASSERT failure here leaves only the lambda.
    auto make = [&](const char* table) {
        std::filesystem::remove(path);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, (std::string("CREATE TABLE ") + table + " (n INTEGER)").c_str(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    };
    auto tables = [&](SAConnection& connection) {
        // With one table in the file, group_concat returns just that table's name.
        SACommand command(&connection, "SELECT group_concat(name) FROM sqlite_master");
        command.Execute();
        command.FetchNext();
        return command.Field(1).asString().str();
    };
    make("old_one");
    {
        SAConnection first;
        first.Connect(path.c_str(), "", "", SA_SQLite_Client);
        EXPECT_EQ(tables(first), "old_one");
    }
    make("new_one");
    SAConnection second;
    second.Connect(path.c_str(), "", "", SA_SQLite_Client);
    EXPECT_EQ(tables(second), "new_one");
    // The insert must succeed on the new file, not be refused through a session left over from the
    // old one.
    EXPECT_NO_THROW(SACommand(&second, "INSERT INTO new_one VALUES (1)").Execute());
}

// Each instance is named by clientTargetName so failures show which driver ran.
INSTANTIATE_TEST_SUITE_P(Drivers, ClientConformance, ::testing::ValuesIn(allClientTargets()),
                         [](const auto& paramInfo) { return clientTargetName(paramInfo.param); });

}  // namespace
}  // namespace quillet::test
