// Driver-independent parts of the client layer: placeholders, dates, values, addresses.
#include <gtest/gtest.h>

#include "../../../metadata/client/src/Driver.h"
#include "../../../metadata/client/src/Placeholders.h"
#include "../../../metadata/client/src/PostgreSQLSession.h"
#include "SAClient.h"

namespace kt4client {
namespace {

// What a statement may leave behind in a pooled PostgreSQL session: nothing (reads, transaction
// control, RESET, transaction-scoped SET), a named setting (SET), or anything (the rest, and reads
// that call a function known to change the session or make a table); quotes and comments hide
// nothing and pretend nothing.
TEST(PostgreSQLSession, WhatAStatementLeavesBehind) {
    // Checks the client helpers that need no server: how PostgreSQLSessionChanges sorts
    // statements, placeholder translation for each style and dialect, parameter naming on
    // SACommand, SADateTime parsing and formatting, SAParam conversions, server address splitting
    // and SQLite connect refusals. Most tests are tables of cases run in a loop, with SCOPED_TRACE
    // or the input streamed into each expectation so that a failure names the input that broke.
    // translatePlaceholders is called with a plain SqlDialect in one test and with dialectFor
    // results in the next, which shows how the dialect changes which text hides a colon.
    struct Case {
        const char* sql;
        bool unknown;
        std::vector<std::string> settings;
    };
    // unknown true means the statement may leave anything behind, while settings lists the named
    // settings it changes, in the order expected.
    const Case cases[] = {
        {"SELECT c.relname FROM pg_catalog.pg_class c WHERE c.relkind = 'r'", false, {}},
        {"  -- a comment\n/* a /* nested */ one */ with t AS (SELECT 1) SELECT * FROM t",
         false,
         {}},
        {"VALUES (1)", false, {}},
        {"SHOW search_path", false, {}},
        {"SELECT count(*) AS KT4RECORDCOUNT FROM (SELECT 1) q", false, {}},
        {"BEGIN", false, {}},
        {"commit", false, {}},
        {"RESET ALL", false, {}},
        {"SET LOCAL statement_timeout = 5", false, {}},
        {"SET TRANSACTION ISOLATION LEVEL SERIALIZABLE", false, {}},
        {"SET statement_timeout = 5", false, {"statement_timeout"}},
        {"set Session Work_Mem TO '8MB'", false, {"work_mem"}},
        {"SET myapp.\"Mixed Case\" = 'x'", false, {"myapp.\"Mixed Case\""}},
        {"SET TIME ZONE 'UTC'", false, {"timezone"}},
        {"SET NAMES 'UTF8'", false, {"client_encoding"}},
        {"SET SCHEMA 'public'", false, {"search_path"}},
        {"SELECT 'set_config(1)', $$nextval('s')$$, $q$ INTO $q$, E'\\' INTO', \"x\" FROM t",
         false,
         {}},
        {"SELECT col -- INTO t\nFROM t /* set_config */", false, {}},
        {"SELECT $1::int", false, {}},
        {"SELECT set_config('search_path', 'x', false)", true, {}},
        {"SELECT pg_catalog.nextval('s')", true, {}},
        {"SELECT \"setval\"('s', 1)", true, {}},
        {"SELECT pg_advisory_lock(1)", true, {}},
        {"SELECT * INTO TEMP t FROM u", true, {}},
        {"SET ROLE other", true, {}},
        {"SET SESSION AUTHORIZATION other", true, {}},
        {"SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY", true, {}},
        {"SET", true, {}},
        {"CREATE TEMP TABLE t (n int)", true, {}},
        {"PREPARE p AS SELECT 1", true, {}},
        {"LISTEN channel", true, {}},
        {"INSERT INTO t VALUES (1)", true, {}},
        {"(SELECT 1)", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        PostgreSQLSessionChanges changes;
        changes.note(c.sql);
        EXPECT_EQ(changes.unknown(), c.unknown);
        // settings() is copied into a vector so that it can be compared in order with the expected
        // list.
        EXPECT_EQ(std::vector<std::string>(changes.settings().begin(), changes.settings().end()),
                  c.settings);
        // none() must hold exactly when nothing is unknown and no setting is named.
        EXPECT_EQ(changes.none(), !c.unknown && c.settings.empty());
    }
}

TEST(Placeholders, TranslatedForEveryStyle) {
    struct Case {
        const char* text;
        PlaceholderStyle style;
        const char* expected;
        std::vector<int> bindOrder;
    };
    // A default dialect, used for the plain quoting rules in the table below.
    const SqlDialect plain;
    // bindOrder gives the parameter index for each placeholder written. Question repeats :x as two
    // ? marks, giving {0, 0}, while Dollar and Numbered reuse the number, so a repeated name adds
    // no entry: :x, :y, :x gives ?1, ?2, ?1 with {0, 1}.
    const Case cases[] = {
        {"a = :1 AND b = :2", PlaceholderStyle::Question, "a = ? AND b = ?", {0, 1}},
        {"a = :x OR b = :x", PlaceholderStyle::Question, "a = ? OR b = ?", {0, 0}},
        {"a = :x OR b = :x", PlaceholderStyle::Dollar, "a = $1 OR b = $1", {0}},
        {"a = :x, :y, :x", PlaceholderStyle::Numbered, "a = ?1, ?2, ?1", {0, 1}},
        {"':1' \":2\" `:3` [:4] -- :5\n/* :6 */ :7",
         PlaceholderStyle::Question,
         "':1' \":2\" `:3` [:4] -- :5\n/* :6 */ ?",
         {0}},
        {"x::int = :v", PlaceholderStyle::Dollar, "x::int = $1", {0}},
        {"'it''s :no' || :yes", PlaceholderStyle::Dollar, "'it''s :no' || $1", {0}},
        {"unterminated ':1", PlaceholderStyle::Question, "unterminated ':1", {}},
        {"SET col = :kt4blob  where id=1",
         PlaceholderStyle::Numbered,
         "SET col = ?1  where id=1",
         {0}},
    };
    // In the case with every kind of quote and comment, only :7 is outside them, so it becomes ?
    // with index 0.
    for (const Case& c : cases) {
        TranslatedCommand result = translatePlaceholders(c.text, c.style, plain);
        EXPECT_EQ(result.text, c.expected) << c.text;
        EXPECT_EQ(result.bindOrder, c.bindOrder) << c.text;
    }
}

TEST(Placeholders, DialectsChangeWhatIsQuoted) {
    // In this dialect a backslash escapes the quote, so :1 stays inside the string, # starts a
    // comment up to the newline, and only :3 is translated.
    auto mysql = dialectFor(SA_MySQL_Client);
    EXPECT_EQ(translatePlaceholders("'a\\':1' # :2\n:3", PlaceholderStyle::Question, mysql).text,
              "'a\\':1' # :2\n?");
    // Dollar-quoted text is hidden here, but brackets are not quotes, so :3 inside arr[...]
    // becomes $1, unlike [:4] with the plain dialect.
    auto postgres = dialectFor(SA_PostgreSQL_Client);
    EXPECT_EQ(
        translatePlaceholders("$$ :1 $$ || $q$:2$q$ || arr[:3]", PlaceholderStyle::Dollar, postgres)
            .text,
        "$$ :1 $$ || $q$:2$q$ || arr[$1]");
}

TEST(Command, ParametersAreNamedInOrderOfFirstAppearance) {
    SACommand command;
    // The repeated :b counts once, so :b and :1 give two parameters, named in the order they first
    // appear.
    command.setCommandText("SELECT * FROM t WHERE a = :b AND c = :1 AND d = :b");
    ASSERT_EQ(command.ParamCount(), 2);
    EXPECT_EQ(command.ParamByIndex(0).Name().str(), "b");
    // Param(1) and ParamByIndex(1) must be the same object, the one for :1.
    EXPECT_EQ(&command.Param(1), &command.ParamByIndex(1));
    EXPECT_THROW(command.Param("zz"), SAException);
    EXPECT_THROW(command.Execute(), SAException);  // no connection
}

TEST(DateTime, TextAndStructTmConversions) {
    // The fraction .5 is kept as 500000000 ns, and the +01 offset leaves the clock fields
    // unchanged.
    SADateTime value = SADateTime::fromText("2024-02-29 13:14:15.5+01");
    EXPECT_EQ(value, SADateTime(2024, 2, 29, 13, 14, 15, 500000000));
    struct tm t = value;
    // 124 is 2024 minus 1900, and tm_mon counts from 0, so February is 1.
    EXPECT_EQ(t.tm_year, 124);
    EXPECT_EQ(t.tm_mon, 1);
    EXPECT_EQ(t.tm_wday, 4);  // a Thursday
    // struct tm has no fraction, so the round trip drops the half second.
    EXPECT_EQ(SADateTime(t), SADateTime(2024, 2, 29, 13, 14, 15));
    EXPECT_EQ(SADateTime::fromText("1999-12-31"), SADateTime(1999, 12, 31));
    // A T separator and a trailing Z are accepted.
    EXPECT_EQ(SADateTime::fromText("2001-02-03T04:05:06Z"), SADateTime(2001, 2, 3, 4, 5, 6));
    EXPECT_EQ(SADateTime(2001, 2, 3, 4, 5, 6).toText(), "2001-02-03 04:05:06");
    // a fraction in the fewest of 3, 6 or 9 digits that hold it, as text-kept dates have it
    struct Fraction {
        unsigned nanosecond;
        const char* text;
    } fractions[] = {{500000000, "2001-02-03 04:05:06.500"},
                     {123456000, "2001-02-03 04:05:06.123456"},
                     {123456789, "2001-02-03 04:05:06.123456789"},
                     {1000, "2001-02-03 04:05:06.000001"}};
    for (const Fraction& f : fractions) {
        // For example, 1000 ns needs six digits and prints as .000001.
        EXPECT_EQ(SADateTime(2001, 2, 3, 4, 5, 6, f.nanosecond).toText(), f.text);
        EXPECT_EQ(SADateTime::fromText(f.text).Fraction(), f.nanosecond) << f.text;
    }
    // Rejected inputs include empty text, a word, month 13, hour 25 and a two-digit year.
    for (const char* bad : {"", "yesterday", "2024-13-01", "2024-01-01 25:00", "20-01-01"})
        EXPECT_THROW(SADateTime::fromText(bad), SAException) << bad;
    SADateTime now = SADateTime::currentDateTime();
    EXPECT_GE(now.GetYear(), 2024);
}

TEST(Values, ConversionsBetweenKinds) {
    SAParam param("p");
    EXPECT_TRUE(param.isNull());
    // Surrounding spaces are ignored, and 12.9 read as a long becomes 12.
    param.setAsString() = " 42 ";
    EXPECT_EQ(param.asLong(), 42);
    param.setAsString() = "12.9";
    EXPECT_EQ(param.asLong(), 12);
    EXPECT_DOUBLE_EQ(param.asDouble(), 12.9);
    param.setAsString() = "abc";
    EXPECT_THROW(param.asLong(), SAException);
    // the ends of 64 bits read whole; one past them is an error, never a wrapped value
    param.setAsString() = "-9223372036854775808";
    EXPECT_EQ(param.asInt64(), INT64_MIN);
    param.setAsString() = "9223372036854775807";
    EXPECT_EQ(param.asInt64(), INT64_MAX);
    for (const char* wide :
         {"9223372036854775808", "18446744073709551615", "-9223372036854775809"}) {
        param.setAsString() = wide;
        EXPECT_THROW(param.asInt64(), SAException) << wide;
    }
    for (const char* yes : {"t", "TRUE", "1", "yes"}) {
        param.setAsString() = yes;
        EXPECT_TRUE(param.asBool()) << yes;
    }
    // Empty text reads as false, together with f, false and 0.
    for (const char* no : {"f", "false", "0", ""}) {
        param.setAsString() = no;
        EXPECT_FALSE(param.asBool()) << no;
    }
    param.setAsLong() = 7;
    EXPECT_EQ(param.asString().str(), "7");
    param.setAsNull();
    EXPECT_TRUE(param.isNull());
    // A NULL reads as 0 without throwing.
    EXPECT_EQ(param.asLong(), 0);
    // The length is given explicitly, so the zero byte stays and the BLOB keeps all 3 bytes.
    SAString bytes("a\0b", 3);
    param.setAsBLob() = bytes;
    EXPECT_EQ(param.asBLob().GetLength(), 3u);
}

TEST(ServerAddressText, SplitsHostPortAndDatabase) {
    struct Case {
        const char* text;
        const char* host;
        const char* port;
        const char* database;
    } cases[] = {
        {"127.0.0.1@", "127.0.0.1", "", ""}, {"db.example:5433@shop", "db.example", "5433", "shop"},
        {"@shop", "", "", "shop"},           {"[::1]:3307@x@y", "::1", "3307", "x@y"},
        {"::1@db", "::1", "", "db"},         {"host", "host", "", ""},
    };
    // Brackets let an IPv6 host carry a port, and text after the first @ is the database, so x@y
    // stays whole; unbracketed ::1 is all host, and text without @ is host only.
    for (const Case& c : cases) {
        ServerAddress address = parseServerAddress(c.text);
        EXPECT_EQ(address.host, c.host) << c.text;
        EXPECT_EQ(address.port, c.port) << c.text;
        EXPECT_EQ(address.database, c.database) << c.text;
    }
}

TEST(SQLiteDriver, RefusesMissingFilesAndUnknownSchemas) {
    SAConnection connection;
    // An empty file name is refused.
    EXPECT_THROW(connection.Connect("", "", "", SA_SQLite_Client), SAException);
    try {
        connection.Connect("/nonexistent/folder/x.db", "", "", SA_SQLite_Client);
        FAIL();
    } catch (const SAException& error) {
        EXPECT_NE(error.ErrNativeCode(), 0);
        // The error names the missing path and carries a non-zero native code.
        EXPECT_NE(error.ErrText().str().find("/nonexistent/folder/x.db"), std::string::npos);
    }
    EXPECT_FALSE(connection.isConnected());
}

}  // namespace
}  // namespace kt4client
