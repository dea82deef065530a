// Member names and the four record declarations.
#include <gtest/gtest.h>

#include "GeneratorTestSupport.h"

using namespace quillet::test;

namespace {

// ID (int, identity), Name (varchar 50), Created (datetime), Active (bit), Photo (image, -4).
class RecordDeclarationsTest : public ::testing::Test {
protected:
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
    for (const Case& c : cases)
        EXPECT_EQ(generator.FieldVarName("Name", c.code, c.omitUnsupported), c.expected)
            << "code " << c.code;
}

TEST_F(RecordDeclarationsTest, CFieldDeclarations) {
    TWebServiceCodeGen generator("shop", model);
    EXPECT_EQ(generator.CFieldDeclaration("Name", 12, false, 50), "char            sz_Name[51];");
    EXPECT_EQ(generator.CFieldDeclaration("Name", 12, true, 50), "char            *sz_Name;");
    EXPECT_EQ(generator.CFieldDeclaration("ID", 4, true, 0), "int             i_ID;");
    EXPECT_EQ(generator.CFieldDeclaration("Rate", 6, false, 0), "float           f_Rate;");
    EXPECT_EQ(generator.CFieldDeclaration("Created", 93, false, 0), "kt4_date_t      d_Created;");
    EXPECT_EQ(generator.CFieldDeclaration("Created", 93, true, 0), "ns1__date_t      d_Created;");
    EXPECT_EQ(generator.CFieldDeclaration("Active", -7, true, 0), "bool            b_Active;");
    EXPECT_EQ(generator.CFieldDeclaration("Photo", -4, false, 0), "");
    EXPECT_EQ(generator.CFieldDeclaration("Day", 91, false, 0), "");
    // unbounded strings get 4000 characters, none more than 65535
    EXPECT_EQ(generator.CFieldDeclaration("Memo", 12, false, -1), "char            sz_Memo[4001];");
    EXPECT_EQ(generator.CFieldDeclaration("Memo", 12, false, 0), "char            sz_Memo[4001];");
    EXPECT_EQ(generator.CFieldDeclaration("Memo", 12, false, 65535),
              "char            sz_Memo[65536];");
    EXPECT_EQ(generator.CFieldDeclaration("Memo", 12, false, 70000),
              "char            sz_Memo[65536];");
    EXPECT_EQ(generator.CFieldDeclaration("Memo", 12, true, 0), "char            *sz_Memo;");
    EXPECT_EQ(generator.DelphiStructureField("Memo", 12, 0),
              "sz_Memo:" + sp(20) + "Array [0..4000] of Char;");
    EXPECT_EQ(generator.DelphiStructureField("Memo", 12, 100000),
              "sz_Memo:" + sp(20) + "Array [0..65535] of Char;");
}

TEST_F(RecordDeclarationsTest, CustomerRecords) {
    TWebServiceCodeGen generator("shop", model);
    EXPECT_EQ(generator.BuildRecordStructure(0),
              "\r\n"
              "  int             i_ID;\r\n"
              "  char            sz_Name[51];\r\n"
              "  kt4_date_t      d_Created;\r\n"
              "  bool            b_Active;\r\n");
    EXPECT_EQ(generator.BuildServiceStructure(0),
              "\r\n"
              "  int             i_ID;\r\n"
              "  char            *sz_Name;\r\n"
              "  ns1__date_t      d_Created;\r\n"
              "  bool            b_Active;\r\n");
    generator.Namespace = "abc";
    EXPECT_NE(generator.BuildServiceStructure(0).find("\r\n  abc__date_t      d_Created;\r\n"),
              std::string::npos);
}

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
                  "  b_Active:" +
                  sp(27) + "Boolean;\r\n");
    EXPECT_EQ(generator.BuildDelphiStructure(0),
              "\r\n"
              "  i_ID:" +
                  sp(22) +
                  " Integer;\r\n"
                  "  sz_Name:" +
                  sp(20) +
                  "Array [0..50] of Char;\r\n"
                  "  d_Created:" +
                  sp(17) +
                  " kt4_date_t;\r\n"
                  "  b_Active:" +
                  sp(18) + " Boolean;\r\n");
    EXPECT_EQ(generator.DelphiRecordField("Rate", 8), "f_Rate:" + sp(29) + "Single;");
    EXPECT_EQ(generator.DelphiStructureField("Rate", 8, 0), "f_Rate:" + sp(20) + " Single;");
    // names of 24 characters and more leave no gap
    std::string longName(30, 'x');
    EXPECT_EQ(generator.DelphiStructureField(longName, 4, 0), "i_" + longName + ": Integer;");
}

TEST_F(RecordDeclarationsTest, UnsupportedAndIgnoredColumnsLeaveNoMember) {
    TWebServiceCodeGen generator("shop", model);
    for (auto build :
         {&TWebServiceCodeGen::BuildRecordStructure, &TWebServiceCodeGen::BuildServiceStructure,
          &TWebServiceCodeGen::BuildDelphiRecord, &TWebServiceCodeGen::BuildDelphiStructure}) {
        EXPECT_EQ((generator.*build)(1), "\r\n");
        std::string diary = (generator.*build)(2);
        EXPECT_EQ(diary.find("Day"), std::string::npos) << diary;
        EXPECT_NE(diary.find("Note"), std::string::npos) << diary;
    }
}

}  // namespace
