// The wrapper classes over the library's record sets.
#include <gtest/gtest.h>

#include "DataModuleTestSupport.h"
#include "Kt4Metadata.h"
#include "MDColumns.h"
#include "MDTables.h"
#include "MDViews.h"

namespace quillet::test {
namespace {

// Each test gets a SQLite table t with three rows, the first holding a 128-character name. The kt4
// library is initialised with this backend's connect string before any wrapper fetches.
class Wrappers : public ::testing::Test {
protected:
    void SetUp() override {
        QUILLET_REQUIRE_BACKEND(backend, BackendKind::SQLite);
        backend->exec("CREATE TABLE t (name VARCHAR(200), n INTEGER)");
        // The 128-character value fills the field completely, so the check on it shows that a full
        // field converts whole.
        backend->exec("INSERT INTO t VALUES ('" + std::string(128, 'x') +
                      "', 1), ('b', 2), ('c', 3)");
        kt4_lib_init_t init{};
        std::strcpy(init.connection.connect_string, backend->connectString().c_str());
        init.connection.server_type = 11;
        kt4_init_lib(&init);
    }
    std::unique_ptr<Backend> backend;
};

// Fetch returns the number of rows and stores them as records. GetRecord gives a record only for
// indices 0 to RecordCount()-1 and null outside, so index 3 and index -1 both give null for three
// rows.
TEST_F(Wrappers, FetchAndHandOutRecords) {
    TMDColumns columns;
    // The AS aliases map the selected columns onto the record fields column_name and
    // ordinal_position.
    EXPECT_EQ(columns.Fetch("SELECT name AS COLUMN_NAME, n AS ORDINAL_POSITION FROM t ORDER BY n",
                            1, 2147483647),
              3);
    EXPECT_EQ(columns.RecordCount(), 3);
    const TMDColumns_Record* first = columns.GetRecord(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->column_name, std::string(128, 'x'));  // a full field converts whole
    EXPECT_EQ(first->ordinal_position, 1);
    EXPECT_EQ(columns.GetRecord(2)->column_name, "c");
    EXPECT_EQ(columns.GetRecord(3), nullptr);
    EXPECT_EQ(columns.GetRecord(-1), nullptr);
    EXPECT_EQ(columns.ErrorText(), "");

    // a second fetch replaces the first record array
    EXPECT_EQ(columns.Fetch("SELECT name AS COLUMN_NAME FROM t WHERE n > 1", 1, 2147483647), 2);
    EXPECT_EQ(columns.GetRecord(0)->column_name, "b");
}

// A fetch with no rows returns 0 with an empty ErrorText. A failing fetch returns -1,
// RecordCount() then also reports -1, and the server's message lands in ErrorText.
TEST_F(Wrappers, EmptyUncountableAndFailedFetches) {
    TMDTables tables;
    EXPECT_EQ(tables.Fetch("SELECT name AS TABLE_NAME FROM t WHERE n < 0", 1, 2147483647), 0);
    EXPECT_EQ(tables.RecordCount(), 0);
    EXPECT_EQ(tables.GetRecord(0), nullptr);
    EXPECT_EQ(tables.ErrorText(), "");

    // a statement the splitter refuses still lists its rows
    EXPECT_EQ(tables.Fetch("SELECT DISTINCT name AS TABLE_NAME FROM t", 1, 2147483647), 3);

    TMDViews views;
    // The unknown column "missing" makes the statement fail, and the error text must name it.
    EXPECT_EQ(views.Fetch("SELECT DISTINCT missing FROM t", 1, 2147483647), -1);
    EXPECT_EQ(views.RecordCount(), -1);
    EXPECT_EQ(views.GetRecord(0), nullptr);
    EXPECT_NE(views.ErrorText().find("missing"), std::string::npos) << views.ErrorText();
}  // freeing a wrapper whose fetch failed releases only the library object

}  // namespace
}  // namespace quillet::test
