// The web-service copy fragments, alone and as the module fill indents them.
#include <gtest/gtest.h>

#include "GeneratorTestSupport.h"
#include "ServiceFragments.h"

using namespace quillet::test;

namespace {

class ServiceFragmentsTest : public ::testing::Test {
protected:
    // Entries 0 to 2 are Customer, Misc and Empty. Misc's image column sits at position 1, and
    // Empty has no columns at all. Tests that add a table reach it as entry 3, and the next one as
    // entry 4.
    void SetUp() override {
        model.table("Customer", {column("ID", "int"), column("Name", "varchar", 50),
                                 column("Created", "datetime")});
        model.table("Misc", {column("Id", "int"), column("Photo", "image"), column("Rate", "float"),
                             column("Ok", "bit")});
        model.table("Empty");
    }
    InstallFolder install;
    FixtureModel model;
};

// The placeholder follows four spaces. The fill writes that prefix alone on the first line,
// because the fragment begins with "\r\n", and then prefixes each member line with it twice. Names
// are padded to two past the widest, d_Created at 9, giving 11, so i_ID gets 7 spaces. Values are
// copied by address, a sized text by its array, and a date through copy_dsx_date with its ns_ part
// and null flag.
TEST_F(ServiceFragmentsTest, CustomerCopiedIntoTheServiceWithTheTemplatesIndentTwice) {
    TWebServiceCodeGen generator("shop", model);
    std::string path = install.writeTemplate("copy.h", "    {{__WS_COPY_STRUCT_MEMBERS__}}\r\n");
    for (auto engine : {FillEngineKind::ListOrder, FillEngineKind::OneScan}) {
        generator.Engine = engine;
        // a NULL is an absent element: a null pointer
        EXPECT_EQ(generator.FillModuleTemplate(0, path, false),
                  "    \r\n"
                  "        result->__ptr[j].i_ID" +
                      sp(7) +
                      " = rec_ptr[j].is_null[0] ? NULL : &rec_ptr[j].i_ID;\r\n"
                      "        result->__ptr[j].sz_Name" +
                      sp(4) +
                      " = rec_ptr[j].is_null[1] ? NULL : rec_ptr[j].sz_Name;\r\n"
                      "        result->__ptr[j].d_Created = copy_dsx_date(soap, "
                      "rec_ptr[j].d_Created, rec_ptr[j].ns_Created, rec_ptr[j].is_null[2]);\r\n"
                      "\r\n");
    }
}

// With nothing before the placeholder, lines stay at column 0. Texts are copied with their sizeof
// bound and column name, and dates through copy_ns_date. The "i_ID," argument is padded to 11 in
// the same way.
TEST_F(ServiceFragmentsTest, CopyFromServiceAtTheStartOfALineIsNotIndented) {
    TWebServiceCodeGen generator("shop", model);
    std::string path = install.writeTemplate("copy.cpp", "{{__WS_COPY_STRUCT_MEMBERS2__}}\r\n");
    for (auto engine : {FillEngineKind::ListOrder, FillEngineKind::OneScan}) {
        generator.Engine = engine;
        // an absent element stores NULL; a text that does not fit fails naming its column
        EXPECT_EQ(generator.FillModuleTemplate(0, path, false),
                  "\r\n"
                  "copy_ws_value(rec_ptr.i_ID," +
                      sp(6) +
                      "rec_ptr.is_null[0], m_RecPtr->i_ID);\r\n"
                      "copy_ws_text(rec_ptr.sz_Name, sizeof(rec_ptr.sz_Name), rec_ptr.is_null[1], "
                      "m_RecPtr->sz_Name, \"Name\");\r\n"
                      "copy_ns_date(rec_ptr.d_Created, rec_ptr.ns_Created, rec_ptr.is_null[2], "
                      "m_RecPtr->d_Created, \"Created\");\r\n"
                      "\r\n");
    }
}

// Photo is skipped, but the null-flag indices follow column positions, so the copied lines use 0,
// 2 and 3. The width is 20 + 2 = 22, which gives i_Id its 18 spaces.
TEST_F(ServiceFragmentsTest, UnsupportedColumnWidensTheAlignmentButIsNotCopied) {
    TWebServiceCodeGen generator("shop", model);
    // the widest name is "// UNSUPPORTED Photo", 20 characters
    EXPECT_EQ(generator.BuildCopyToService(1),
              "\r\n"
              "result->__ptr[j].i_Id" +
                  sp(18) +
                  " = rec_ptr[j].is_null[0] ? NULL : &rec_ptr[j].i_Id;\r\n"
                  "result->__ptr[j].f_Rate" +
                  sp(16) +
                  " = rec_ptr[j].is_null[2] ? NULL : &rec_ptr[j].f_Rate;\r\n"
                  "result->__ptr[j].b_Ok" +
                  sp(18) + " = rec_ptr[j].is_null[3] ? NULL : &rec_ptr[j].b_Ok;\r\n");
    EXPECT_EQ(generator.BuildCopyFromService(1),
              "\r\n"
              "copy_ws_value(rec_ptr.i_Id," +
                  sp(17) +
                  "rec_ptr.is_null[0], m_RecPtr->i_Id);\r\n"
                  "copy_ws_value(rec_ptr.f_Rate," +
                  sp(15) +
                  "rec_ptr.is_null[2], m_RecPtr->f_Rate);\r\n"
                  "copy_ws_value(rec_ptr.b_Ok," +
                  sp(17) + "rec_ptr.is_null[3], m_RecPtr->b_Ok);\r\n");
    // A table without columns yields only the leading line break.
    EXPECT_EQ(generator.BuildCopyToService(2), "\r\n");
    EXPECT_EQ(generator.BuildCopyFromService(2), "\r\n");
}

// The fill keeps "x = " before the first line break, and member lines carry the prefix twice, once
// from the builder and once from the fill. Later builds still add it once.
TEST_F(ServiceFragmentsTest, TextBeforeThePlaceholderPrefixesEveryMemberLineTwice) {
    TWebServiceCodeGen generator("shop", model);
    std::string path =
        install.writeTemplate("copy.cpp", "x = {{__WS_COPY_STRUCT_MEMBERS2__}};\r\n");
    const std::string filled = generator.FillModuleTemplate(0, path, false);
    EXPECT_EQ(filled.substr(0, 6), "x = \r\n");
    EXPECT_NE(filled.find("\r\nx = x = copy_ws_value(rec_ptr.i_ID,"), std::string::npos) << filled;
    EXPECT_NE(filled.find("\r\nx = x = copy_ns_date("), std::string::npos) << filled;
    // the prefix stays recorded for a later template that does not hold the placeholder
    EXPECT_EQ(generator.BuildCopyFromService(2), "\r\n");
    EXPECT_EQ(generator.BuildCopyFromService(0).substr(0, 10), "\r\nx = copy");
}

// A varchar of size 0 is held behind a pointer, so the copy into the service duplicates it with
// soap_strdup, and the copy back has no sizeof bound or column name. The width is "sz_Body" at 7
// plus 2.
TEST_F(ServiceFragmentsTest, UnboundedTextIsCopiedForTheAnswer) {
    model.table("Notes", {column("Body", "varchar", 0)});
    TWebServiceCodeGen generator("shop", model);
    // the object keeps the text only while the operation runs: the answer gets its own copy
    EXPECT_EQ(generator.BuildCopyToService(3),
              "\r\nresult->__ptr[j].sz_Body" + sp(2) +
                  " = rec_ptr[j].is_null[0] ? NULL : soap_strdup(soap, rec_ptr[j].sz_Body);\r\n");
    EXPECT_EQ(generator.BuildCopyFromService(3),
              "\r\ncopy_ws_text(rec_ptr.sz_Body, rec_ptr.is_null[0], m_RecPtr->sz_Body);\r\n");
}

// buildServiceKeyParameters lists the key columns in KeyPosition order: Code (1), film id (2),
// then Day (3). A space in a column name becomes an underscore in the variable. In the quoted
// element names, underscores become hyphens. The null-flag indices still follow column positions,
// so Code uses is_null[1].
TEST_F(ServiceFragmentsTest, PrimaryKeyElements) {
    using namespace quillet::generator;
    // a composite key, second column first in the key; Photo is no key column
    ArrayOfTableColumns columns = {column("film id", "bigint"), column("Code", "varchar", 8),
                                   column("Day", "datetime"), column("Photo", "image")};
    columns[0].KeyPosition = 2;
    columns[1].KeyPosition = 1;
    columns[2].KeyPosition = 3;
    model.table("Rentals", columns);
    TWebServiceCodeGen generator("shop", model);
    // Three fixture tables precede Rentals, so it is entry 3.
    const TableView_record& entry = generator.Modules[3];
    // The codes run parallel to the columns: bigint, varchar, datetime, image.
    const std::vector<int> codes = {-5, 12, 93, -4};
    // With the flag set, each parameter gets a trailing " 1"; without it, the list is plain.
    EXPECT_EQ(buildServiceKeyParameters(entry, codes, "ns1", true),
              "char *sz_Code 1, int64_t *i_film_id 1, ns1__date_t *d_Day 1");
    EXPECT_EQ(buildServiceKeyParameters(entry, codes, "ns1", false),
              "char *sz_Code, int64_t *i_film_id, ns1__date_t *d_Day");
    EXPECT_EQ(buildServiceKeyNames(entry, codes), "sz_Code, i_film_id, d_Day");
    EXPECT_EQ(buildServiceKeyToRecord(entry, codes, ""),
              "\r\n"
              "require_ws_key(sz_Code, \"sz-Code\");\r\n"
              "copy_ws_text(key.sz_Code, sizeof(key.sz_Code), key.is_null[1], sz_Code, "
              "\"Code\");\r\n"
              "require_ws_key(i_film_id, \"i-film-id\");\r\n"
              "copy_ws_value(key.i_film_id, key.is_null[0], i_film_id);\r\n"
              "require_ws_key(d_Day, \"d-Day\");\r\n"
              "copy_ns_date(key.d_Day, key.ns_Day, key.is_null[2], d_Day, \"Day\");\r\n");
    // a key column the records cannot hold leaves the entry without a key
    ArrayOfTableColumns blobKey = {column("Hash", "image")};
    blobKey[0].KeyPosition = 1;
    model.table("Blobs", blobKey);
    TWebServiceCodeGen withBlobs("shop", model);
    // An image key column cannot be held in the records, so the entry gets no key parameters at
    // all.
    EXPECT_EQ(buildServiceKeyParameters(withBlobs.Modules[4], {-4}, "ns1", true), "");
}

}  // namespace
