// The process-wide configuration, the connection test and the debug log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "LibraryTestSupport.h"

namespace quillet::test {
namespace {

// Each kt4_init_lib call replaces the whole configuration. With the mask empty a write returns 0;
// with ERROR set and no file it returns -3; with a file in a missing folder it returns -4; and a
// warning the mask leaves out returns -2.
TEST(DebugLog, LevelsFilesAndReturnCodes) {
    TempDir dir;
    std::string log = (dir / "Kt4Metadata.dbg").string();
    kt4_lib_init_t init{};
    kt4_init_lib(&init);  // the state at load: log off
    EXPECT_EQ(kt4_write_debug_string("F::g", "message", "", KT4_DEBUG_ERROR), 0);

    init.debug_mask = KT4_DEBUG_ERROR;
    kt4_init_lib(&init);
    EXPECT_EQ(kt4_write_debug_string("F::g", "message", "", KT4_DEBUG_ERROR), -3);  // no file

    std::strcpy(init.debug_file, (dir / "missing-folder" / "x.dbg").c_str());
    kt4_init_lib(&init);
    EXPECT_EQ(kt4_write_debug_string("F::g", "message", "", KT4_DEBUG_ERROR), -4);

    std::strcpy(init.debug_file, log.c_str());
    kt4_init_lib(&init);
    EXPECT_EQ(kt4_write_debug_string("F::g", "warning", "", KT4_DEBUG_WARNING), -2);
    // A write filtered out by the mask does not create the file.
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_EQ(kt4_write_debug_string("CMDColumns::GetRecord", "Not Connected", "", KT4_DEBUG_ERROR),
              0);
    EXPECT_EQ(
        kt4_write_debug_string("CMDColumns::GetRowCount", "Error =", "the detail", KT4_DEBUG_ERROR),
        0);

    init.debug_mask = KT4_DEBUG_WARNING | KT4_DEBUG_ERROR;
    kt4_init_lib(&init);
    EXPECT_EQ(
        kt4_write_debug_string("A::Really_Long_Function_Name_Here", "w", "d", KT4_DEBUG_WARNING),
        0);
    // A level holding the WARNING bit together with another bit is still written with the <W> tag.
    EXPECT_EQ(kt4_write_debug_string("A::b", "plain", "d", 1 | KT4_DEBUG_WARNING), 0);
    kt4_lib_init_t off{};
    // The log is read only after a zeroed configuration has switched it off.
    kt4_init_lib(&off);

    std::string text = readFile(log);
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    // Four lines means two errors and two warnings; the filtered warning and the failed writes
    // added nothing.
    ASSERT_EQ(lines.size(), 4u);
    // "[" time(24) + 2 blanks ":" function padded to 22 "]<E> " message " " detail
    const std::string time = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}";
    EXPECT_TRUE(std::regex_match(
        lines[0], std::regex("\\[" + time + "  :CMDColumns::GetRecord ]<E> Not Connected ")))
        << lines[0];
    EXPECT_TRUE(std::regex_match(
        lines[1], std::regex("\\[" + time + "  :CMDColumns::GetRowCount]<E> Error = the detail")))
        << lines[1];
    // widths are minimums: longer texts are not cut
    EXPECT_TRUE(std::regex_match(
        lines[2], std::regex("\\[" + time + "  :A::Really_Long_Function_Name_Here]<W> w d")))
        << lines[2];
    // "A::b" has 4 characters, so 18 blanks pad it out to the 22-character width.
    EXPECT_TRUE(std::regex_match(lines[3], std::regex("\\[" + time + "  :A::b {18}]<W> plain d")))
        << lines[3];
}

// A link planted where the log goes is not followed, and line breaks in the texts (a table
// name may hold them) are written as visible escapes on the entry's own line.
TEST(DebugLog, RefusesALinkAndKeepsOneLinePerEntry) {
    TempDir dir;
    // The log path is a symbolic link to victim. The write must return -4 and leave victim's text
    // as it was.
    const std::filesystem::path victim = dir / "victim.txt", log = dir / "Kt4Metadata.dbg";
    std::ofstream(victim) << "kept\n";
    std::filesystem::create_symlink(victim, log);
    kt4_lib_init_t init{};
    init.debug_mask = KT4_DEBUG_ERROR;
    std::strcpy(init.debug_file, log.c_str());
    kt4_init_lib(&init);
    EXPECT_EQ(kt4_write_debug_string("F::g", "message", "", KT4_DEBUG_ERROR), -4);
    EXPECT_EQ(readFile(victim.string()), "kept\n");

    std::filesystem::remove(log);
    // Once the link is removed, a carriage return in the function name and line breaks in the
    // detail are written as backslash escapes, so the file holds exactly one newline, at the end
    // of the entry.
    EXPECT_EQ(kt4_write_debug_string("CMDColumns::Get\rRecord",
                                     "Error =", "t\r\n[Forged line]<E> x\ny", KT4_DEBUG_ERROR),
              0);
    kt4_lib_init_t off{};
    kt4_init_lib(&off);
    const std::string text = readFile(log.string());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos) << text;
    EXPECT_NE(text.find(":CMDColumns::Get\\rRecord]<E> Error = t\\r\\n[Forged line]<E> x\\ny\n"),
              std::string::npos)
        << text;
}

// Two SQLite databases each hold table t with one name. before is created while initLibrary holds
// the first record, and after once kt4_set_connection_param has set the second; each object must
// read its own database.
TEST(DefaultConnection, ObjectsKeepTheRecordTheyWereCreatedWith) {
    std::unique_ptr<Backend> first, second;
    QUILLET_REQUIRE_BACKEND(first, BackendKind::SQLite);
    QUILLET_REQUIRE_BACKEND(second, BackendKind::SQLite);
    first->exec("CREATE TABLE t (TABLE_NAME TEXT); INSERT INTO t VALUES ('first')");
    second->exec("CREATE TABLE t (TABLE_NAME TEXT); INSERT INTO t VALUES ('second')");
    initLibrary(connectionRecord(*first));
    char sql[] = "SELECT TABLE_NAME FROM t";
    CMDTables before(nullptr, sql);

    kt4_connection_t record = connectionRecord(*second);
    kt4_set_connection_param(&record);
    kt4_connection_t readBack{};
    kt4_get_connection_param(&readBack);
    // The record read back is byte for byte the one that was set.
    EXPECT_EQ(std::memcmp(&readBack, &record, sizeof record), 0);
    CMDTables after(nullptr, sql);

    tag_md_tables_t row{};
    ASSERT_EQ(before.GetRecord(&row, nullptr, 0), 0);
    EXPECT_STREQ(row.table_name, "first");
    ASSERT_EQ(after.GetRecord(&row, nullptr, 0), 0);
    EXPECT_STREQ(row.table_name, "second");
    EXPECT_EQ(kt4_exit_lib(), 0);
}

class ConnectionTest : public ::testing::TestWithParam<BackendKind> {};

TEST_P(ConnectionTest, SucceedsOrReportsTheServersText) {
    std::unique_ptr<Backend> backend;
    QUILLET_REQUIRE_BACKEND(backend, GetParam());
    kt4_connection_t good = connectionRecord(*backend);
    char error[64];
    // The buffer is pre-filled with 'x' before a connect that must succeed and return 0.
    std::memset(error, 'x', sizeof error);
    EXPECT_EQ(kt4_connect_sql_server(&good, error, sizeof error), 0);

    kt4_connection_t bad = good;
    if (GetParam() == BackendKind::SQLite)
        std::strcpy(bad.connect_string, "/no/such/folder/file.db");
    else
        std::strcpy(bad.password, "wrong password");
    char message[512] = {};
    EXPECT_EQ(kt4_connect_sql_server(&bad, message, sizeof message), -1);
    std::string text = message;
    // Each backend words the failure differently, so any one of three known phrases passes.
    EXPECT_TRUE(text.find("password") != std::string::npos ||
                text.find("Access denied") != std::string::npos ||
                text.find("unable to open") != std::string::npos)
        << text;

    // a short buffer gets a bounded copy without a terminator
    char small[8];
    EXPECT_EQ(kt4_connect_sql_server(&bad, small, sizeof small), -1);
    // The comparison takes exactly eight bytes, so it needs no terminator; they must match the
    // first eight characters of the full message.
    EXPECT_EQ(std::string(small, sizeof small), text.substr(0, sizeof small));
}

INSTANTIATE_TEST_SUITE_P(Backends, ConnectionTest, ::testing::ValuesIn(allBackends()),
                         [](const auto& paramInfo) { return backendName(paramInfo.param); });

}  // namespace
}  // namespace quillet::test
