// Member names and the four record declarations.
#include <gtest/gtest.h>

#include "GeneratorTestSupport.h"

using namespace quillet::test;

namespace {

// ID (int, identity), Name (varchar 50), Created (datetime), Active (bit), Photo (image, -4).
class RecordDeclarationsTest : public ::testing::Test {
protected:
    // Entries 0, 1 and 2 are Customer, Pictures and Diary, the indices the Build* calls below
    // take. Pictures holds only image columns, and Diary pairs a date with a varchar of 10.
    void SetUp() override {
        model.table("Customer", {column("ID", "int", 0, true), column("Name", "varchar", 50),
                                 column("Created", "datetime"), column("Active", "bit"),
                                 column("Photo", "image")});
        model.table("Pictures", {column("Photo", "image"), column("Scan", "image")});
        model.table("Diary", {column("Day", "date"), column("Note", "varchar", 10)});
    }
    InstallFolder install;
    FixtureModel model;
};

// Each type code maps to a member prefix: 12, 1, -8 and -9 give sz_; 4, 2, 5, -5 and -6 give i_;
// 3, 6, 7 and 8 give f_; 93 gives d_; -7 gives b_. Codes -4, -1, -10, -2 and -3 give a "//
// UNSUPPORTED" line, or nothing when omitUnsupported is set. Codes 91, 92, 0, -11 and 9 give
// nothing either way.
TEST_F(RecordDeclarationsTest, FieldVarNameByKind) {
    TWebServiceCodeGen generator("shop", model);
    struct Case {
        int code;
        bool omitUnsupported;
        const char* expected;
    } cases[] = {
        {12, false, "sz_Name"},
        {1, false, "sz_Name"},
        {-8, false, "sz_Name"},
        {-9, false, "sz_Name"},
        {4, false, "i_Name"},
        {2, false, "i_Name"},
        {5, false, "i_Name"},
        {-5, false, "i_Name"},
        {-6, false, "i_Name"},
        {3, false, "f_Name"},
        {6, false, "f_Name"},
        {7, false, "f_Name"},
        {8, false, "f_Name"},
        {93, false, "d_Name"},
        {-7, false, "b_Name"},
        {-4, false, "// UNSUPPORTED Name"},
        {-1, false, "// UNSUPPORTED Name"},
        {-10, false, "// UNSUPPORTED Name"},
        {-2, false, "// UNSUPPORTED Name"},
        {-3, false, "// UNSUPPORTED Name"},
        {-4, true, ""},
        {91, false, ""},
        {92, false, ""},
        {0, false, ""},
        {-11, false, ""},
        {9, false, ""},
    };
    // The streamed code names the failing case, since every case uses the same column name.
    for (const Case& c : cases)
        EXPECT_EQ(generator.FieldVarName("Name", c.code, c.omitUnsupported), c.expected)
            << "code " << c.code;
}

// A sized text of n characters gets n*4+1 bytes, so 50 gives 201 and 4000 gives 16001; above 4000,
// at 0 or below, it becomes a const char*. With forService set, every member becomes a pointer,
// and the date type takes the Namespace prefix instead of kt4_. An unsupported code (-4) or an
// ignored one (91) gives an empty string.
TEST_F(RecordDeclarationsTest, CFieldDeclarations) {
    TWebServiceCodeGen generator("shop", model);
    struct Case {
        const char* name;
        int code;
        bool forService;
        int size;
        const char* expected;
    } cases[] = {
        // a sized text holds its characters of UTF-8: four bytes each and the terminator
        {"Name", 12, false, 50, "char            sz_Name[201];"},
        {"Name", 12, false, 1, "char            sz_Name[5];"},
        {"Memo", 12, false, 4000, "char            sz_Memo[16001];"},
        // unbounded and larger texts are held whole, behind a pointer
        {"Memo", 12, false, 4001, "const char*     sz_Memo;"},
        {"Memo", 12, false, 0, "const char*     sz_Memo;"},
        {"Memo", 12, false, -1, "const char*     sz_Memo;"},
        {"Name", 12, true, 50, "char            *sz_Name;"},
        {"ID", 4, false, 0, "int             i_ID;"},
        {"ID", 4, true, 0, "int             *i_ID;"},
        {"Big", -5, false, 0, "int64_t         i_Big;"},
        {"Big", -5, true, 0, "int64_t         *i_Big;"},
        {"Rate", 6, false, 0, "double          f_Rate;"},
        {"Rate", 3, true, 0, "double          *f_Rate;"},
        {"Created", 93, false, 0, "kt4_date_t      d_Created;"},
        {"Created", 93, true, 0, "ns1__date_t      *d_Created;"},
        {"Active", -7, false, 0, "bool            b_Active;"},
        {"Active", -7, true, 0, "bool            *b_Active;"},
        {"Photo", -4, false, 0, ""},
        {"Day", 91, true, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(generator.CFieldDeclaration(c.name, c.code, c.forService, c.size), c.expected)
            << c.name << " " << c.code << " " << c.size;
    // The Delphi structure uses the same byte count: 10 characters give Array [0..40], which is 41
    // bytes. The names are padded so that the type starts at column 28, "sz_Memo:" plus 20 spaces.
    // Non-text types take one extra space before the type name. Record fields start their type at
    // column 36 instead.
    EXPECT_EQ(generator.DelphiStructureField("Memo", 12, 10),
              "sz_Memo:" + sp(20) + "Array [0..40] of AnsiChar;");
    EXPECT_EQ(generator.DelphiStructureField("Memo", 12, 0), "sz_Memo:" + sp(20) + "PAnsiChar;");
    EXPECT_EQ(generator.DelphiStructureField("Big", -5, 0), "i_Big:" + sp(21) + " Int64;");
    EXPECT_EQ(generator.DelphiRecordField("Big", -5), "i_Big:" + sp(30) + "Int64;");
}

// Photo (image) gets no member, yet all five columns count in is_null[5]. The date's ns_ companion
// is an int32_t that follows it directly.
TEST_F(RecordDeclarationsTest, CustomerRecords) {
    TWebServiceCodeGen generator("shop", model);
    // members, a date's fraction beside it, then one NULL flag per column (Photo's too)
    EXPECT_EQ(generator.BuildRecordStructure(0),
              "\r\n"
              "  int             i_ID;\r\n"
              "  char            sz_Name[201];\r\n"
              "  kt4_date_t      d_Created;\r\n"
              "  int32_t         ns_Created;\r\n"
              "  bool            b_Active;\r\n"
              "  unsigned char   is_null[5];\r\n");
    // The service form has only pointer members, with no ns_ companion and no is_null array, and
    // text becomes a bare char*.
    EXPECT_EQ(generator.BuildServiceStructure(0),
              "\r\n"
              "  int             *i_ID;\r\n"
              "  char            *sz_Name;\r\n"
              "  ns1__date_t      *d_Created;\r\n"
              "  bool            *b_Active;\r\n");
    // Changing Namespace after construction changes the next build, so the date type name is read
    // at build time.
    generator.Namespace = "abc";
    EXPECT_NE(generator.BuildServiceStructure(0).find("\r\n  abc__date_t      *d_Created;\r\n"),
              std::string::npos);
}

// In the Delphi record, text becomes str_ … String rather than a byte array, the date becomes
// kt4_date_delphi, and the five null flags become array [0..4] of Boolean. The structure form
// mirrors the C record: 50 characters give Array [0..200] of AnsiChar, and the flags become Byte.
TEST_F(RecordDeclarationsTest, CustomerDelphiRecords) {
    TWebServiceCodeGen generator("shop", model);
    EXPECT_EQ(generator.BuildDelphiRecord(0),
              "\r\n"
              "  i_ID:" +
                  sp(31) +
                  "Integer;\r\n"
                  "  str_Name:" +
                  sp(27) +
                  "String;\r\n"
                  "  d_Created:" +
                  sp(26) +
                  "kt4_date_delphi;\r\n"
                  "  ns_Created:" +
                  sp(25) +
                  "Integer;\r\n"
                  "  b_Active:" +
                  sp(27) +
                  "Boolean;\r\n"
                  "  is_null:" +
                  sp(28) + "array [0..4] of Boolean;\r\n");
    EXPECT_EQ(generator.BuildDelphiStructure(0),
              "\r\n"
              "  i_ID:" +
                  sp(22) +
                  " Integer;\r\n"
                  "  sz_Name:" +
                  sp(20) +
                  "Array [0..200] of AnsiChar;\r\n"
                  "  d_Created:" +
                  sp(17) +
                  " kt4_date_t;\r\n"
                  "  ns_Created:" +
                  sp(17) +
                  " Integer;\r\n"
                  "  b_Active:" +
                  sp(18) +
                  " Boolean;\r\n"
                  "  is_null:" +
                  sp(20) + "Array [0..4] of Byte;\r\n");
    EXPECT_EQ(generator.DelphiRecordField("Rate", 8), "f_Rate:" + sp(29) + "Double;");
    EXPECT_EQ(generator.DelphiStructureField("Rate", 8, 0), "f_Rate:" + sp(20) + " Double;");
    // names of 24 characters and more leave no gap
    std::string longName(30, 'x');
    // The 30-character name passes column 28, so only the single space before the type remains.
    EXPECT_EQ(generator.DelphiStructureField(longName, 4, 0), "i_" + longName + ": Integer;");
}

TEST_F(RecordDeclarationsTest, UnsupportedAndIgnoredColumnsLeaveNoMember) {
    TWebServiceCodeGen generator("shop", model);
    // Each builder is called through a member-function pointer, so all four forms face the same
    // entries.
    for (auto build :
         {&TWebServiceCodeGen::BuildRecordStructure, &TWebServiceCodeGen::BuildServiceStructure,
          &TWebServiceCodeGen::BuildDelphiRecord, &TWebServiceCodeGen::BuildDelphiStructure}) {
        // nothing but the NULL flags, in the records that have them
        const std::string pictures = (generator.*build)(1);
        EXPECT_EQ(pictures.find("Photo"), std::string::npos) << pictures;
        EXPECT_EQ(pictures.find("Scan"), std::string::npos) << pictures;
        // In Diary, Day's date column is left out while the varchar Note still gets a member.
        std::string diary = (generator.*build)(2);
        EXPECT_EQ(diary.find("Day"), std::string::npos) << diary;
        EXPECT_NE(diary.find("Note"), std::string::npos) << diary;
    }
}

}  // namespace
