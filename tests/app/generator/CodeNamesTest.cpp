// The identifiers generated code gives the server's names, and the literals that keep the real
// names.
#include <gtest/gtest.h>

#include "CodeNames.h"
#include "GeneratorTestSupport.h"

using namespace quillet::test;
namespace gen = quillet::generator;

namespace {

TEST(CodeNames, CleanIdentifiers) {
    struct Case {
        const char* name;
        const char* clean;
        const char* entry;  // standing alone: a leading digit or a reserved word gets a "_"
    } cases[] = {
        {"customers", "customers", "customers"},
        {"zip code", "zip_code", "zip_code"},
        {"Order-Lines", "Order_Lines", "Order_Lines"},
        {"x__y", "x_y", "x_y"},                 // "__" is gSOAP's namespace separator
        {"_id_", "id", "id"},                   // gSOAP drops a trailing "_" in XML
        {"pr\xc3\xa9nom", "pr_nom", "pr_nom"},  // one "_" for a character of two bytes
        {"2nd", "2nd", "_2nd"},
        {"class", "class", "_class"},
        {"End", "End", "_End"},  // Pascal's words ignore case
        {"O'Brien \"x\"", "O_Brien_x", "O_Brien_x"},
        {"???", "unnamed", "unnamed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gen::cleanIdentifier(c.name), c.clean) << c.name;
        EXPECT_EQ(gen::entryIdentifier(c.name), c.entry) << c.name;
    }
}

TEST(CodeNames, NamesThatWouldClashAreNumberedApart) {
    ArrayOfTablesViews entries(6);
    const char* names[] = {"Foo", "foo", "date", "a b", "a_b", "_2"};
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].Name = names[i];
    entries[0].Columns = {column("id", "int"), column("ID", "int"), column("ID_2", "int"),
                          column("x__y", "int"), column("x_y", "int")};
    gen::assignCodeNames(entries);
    // apart ignoring case; "date" would give the service's own date type its name
    const char* expected[] = {"Foo", "foo_2", "date_2", "a_b", "a_b_2", "_2"};
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].CodeName, expected[i]) << names[i];
    EXPECT_EQ(gen::structureStem(entries[2]), "date_2");
    EXPECT_EQ(gen::structureStem(entries[5]), "t_2");  // no structure name starts with "_"
    const char* columns[] = {"id", "ID_3", "ID_2", "x_y", "x_y_2"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(entries[0].Columns[i].CodeName, columns[i]) << entries[0].Columns[i].ColumnName;
}

TEST(CodeNames, LiteralsKeepTheRealName) {
    EXPECT_EQ(gen::cStringLiteralBody("a\"b\\c"), "a\\\"b\\\\c");
    EXPECT_EQ(gen::cStringLiteralBody(std::string("t\x01"
                                                  "1\n",
                                                  4)),
              "t\\0011\\012");
    EXPECT_EQ(gen::cStringLiteralBody("pr\xc3\xa9nom"), "pr\xc3\xa9nom");
    for (const char* unsafe : {"a*/b", "a{b}", "a\nb"})
        EXPECT_NE(gen::commentUnsafeReason(unsafe), "") << unsafe;
    EXPECT_EQ(gen::commentUnsafeReason("Order Details (2024)"), "");
}

}  // namespace
