// The Delphi wrapper's constants and conversions.
#include <gtest/gtest.h>

#include "GeneratorTestSupport.h"

using namespace quillet::test;

namespace {

class DelphiFragmentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        model.table("Customer", customerColumns());
        model.table("Codes", {column("A", "char", 1), column("B", "varchar", 50),
                              column("C", "varchar", 0)});
        model.table("Mixed", {column("X", "int"), column("S", "varchar", 5), column("Y", "int"),
                              column("Z", "smallint")});
        model.table("Misc", {column("O'Brien", "int"), column("Photo", "image"),
                             column("Rate", "float"), column("Ok", "bit")});
    }
    InstallFolder install;
    FixtureModel model;
};

TEST_F(DelphiFragmentsTest, FieldConstants) {
    TWebServiceCodeGen generator("shop", model);
    EXPECT_EQ(generator.BuildDelphiFieldConstants(0),
              "\r\n"
              "CUSTOMER_ID=" +
                  sp(37) +
                  "'ID';\r\n"
                  "CUSTOMER_NAME=" +
                  sp(35) +
                  "'Name';\r\n"
                  "CUSTOMER_CREATED=" +
                  sp(32) + "'Created';\r\n");
    // a quote in the name is doubled; every kind gets its constant
    EXPECT_EQ(generator.BuildDelphiFieldConstants(3),
              "\r\n"
              "MISC_O'BRIEN=" +
                  sp(36) +
                  "'O''Brien';\r\n"
                  "MISC_PHOTO=" +
                  sp(38) +
                  "'Photo';\r\n"
                  "MISC_RATE=" +
                  sp(39) +
                  "'Rate';\r\n"
                  "MISC_OK=" +
                  sp(41) + "'Ok';\r\n");
}

TEST_F(DelphiFragmentsTest, CustomerCToDelphi) {
    TWebServiceCodeGen generator("shop", model);
    EXPECT_EQ(
        generator.BuildCToDelphi(0),
        "\r\n"
        " Delphi_DataRecord.i_ID" +
            sp(14) +
            ":=pC_DataRecord.i_ID;\r\n"
            " Delphi_DataRecord.str_Name" +
            sp(10) +
            ":=Trim(pC_DataRecord.sz_Name);\r\n"
            " if pC_DataRecord.d_Created.valid=1 then\r\n"
            "  begin\r\n"
            "   with pC_DataRecord.d_Created.date_time do\r\n"
            "    dt__:=EncodeDateTime(tm_year, tm_mon, tm_mday, tm_hour,tm_min, tm_sec, ms);\r\n"
            "   Delphi_DataRecord.d_Created.date_time" +
            sp(4) +
            ":= dt__;\r\n"
            "   Delphi_DataRecord.d_Created.valid" +
            sp(8) +
            ":=pC_DataRecord.d_Created.valid;\r\n"
            "  end;\r\n");
    EXPECT_EQ(generator.BuildCToDelphi(3),
              "\r\n"
              " Delphi_DataRecord.i_O'Brien" +
                  sp(9) +
                  ":=pC_DataRecord.i_O'Brien;\r\n"
                  " Delphi_DataRecord.f_Rate" +
                  sp(12) +
                  ":=pC_DataRecord.f_Rate;\r\n"
                  " Delphi_DataRecord.b_Ok" +
                  sp(14) + ":=pC_DataRecord.b_Ok;\r\n");
}

TEST_F(DelphiFragmentsTest, CustomerDelphiToC) {
    TWebServiceCodeGen generator("shop", model);
    // two columns that are not strings: two blanks before the first line break
    EXPECT_EQ(
        generator.BuildDelphiToC(0),
        "  \r\n"
        " pC_DataRecord.i_ID" +
            sp(13) +
            ":=Delphi_DataRecord.i_ID;\r\n"
            " if Delphi_DataRecord.d_Created.valid=1 then\r\n"
            "  begin\r\n"
            "   DecodeDateTime(Delphi_DataRecord.d_Created.date_time, y, mo, d, h, m, s, ms);\r\n"
            "   pC_DataRecord.d_Created.date_time.tm_year" +
            sp(4) +
            ":=y;\r\n"
            "   pC_DataRecord.d_Created.date_time.tm_mon" +
            sp(5) +
            ":=mo;\r\n"
            "   pC_DataRecord.d_Created.date_time.tm_mday" +
            sp(4) +
            ":=d;\r\n"
            "   pC_DataRecord.d_Created.date_time.tm_hour" +
            sp(4) +
            ":=h;\r\n"
            "   pC_DataRecord.d_Created.date_time.tm_min" +
            sp(5) +
            ":=m;\r\n"
            "   pC_DataRecord.d_Created.date_time.tm_sec" +
            sp(5) +
            ":=s;\r\n"
            "   pC_DataRecord.d_Created.valid" +
            sp(16) +
            ":= Delphi_DataRecord.d_Created.valid;\r\n"
            "  end;\r\n"
            "\r\n"
            " StrPLCopy(pC_DataRecord.sz_Name" +
            sp(13) + ", Delphi_DataRecord.str_Name" + sp(16) + ", 49);\r\n");
}

TEST_F(DelphiFragmentsTest, StringCopyLengths) {
    TWebServiceCodeGen generator("shop", model);
    struct Case {
        int size;
        const char* length;
    } cases[] = {{1, "1"},     {50, "49"},       {2, "1"},         {0, "3999"},
                 {-1, "3999"}, {65535, "65534"}, {65536, "65534"}, {2147483647, "65534"}};
    for (const Case& c : cases) {
        std::string copy = generator.DelphiToCAssignment("N", c.size, 12);
        EXPECT_EQ(copy, "StrPLCopy(pC_DataRecord.sz_N" + sp(16) + ", Delphi_DataRecord.str_N" +
                            sp(19) + ", " + c.length + ");")
            << c.size;
    }
}

TEST_F(DelphiFragmentsTest, StringColumnsOnly) {
    TWebServiceCodeGen generator("shop", model);
    EXPECT_EQ(generator.BuildDelphiToC(1),
              "\r\n\r\n"
              " StrPLCopy(pC_DataRecord.sz_A" +
                  sp(16) + ", Delphi_DataRecord.str_A" + sp(19) +
                  ", 1);\r\n"
                  " StrPLCopy(pC_DataRecord.sz_B" +
                  sp(16) + ", Delphi_DataRecord.str_B" + sp(19) +
                  ", 49);\r\n"
                  " StrPLCopy(pC_DataRecord.sz_C" +
                  sp(16) + ", Delphi_DataRecord.str_C" + sp(19) + ", 3999);\r\n");
}

TEST_F(DelphiFragmentsTest, BlanksGatherAtTheStart) {
    TWebServiceCodeGen generator("shop", model);
    // three integer columns and one string column
    EXPECT_EQ(generator.BuildDelphiToC(2),
              "   \r\n"
              " pC_DataRecord.i_X" +
                  sp(14) +
                  ":=Delphi_DataRecord.i_X;\r\n"
                  " pC_DataRecord.i_Y" +
                  sp(14) +
                  ":=Delphi_DataRecord.i_Y;\r\n"
                  " pC_DataRecord.i_Z" +
                  sp(14) +
                  ":=Delphi_DataRecord.i_Z;\r\n"
                  "\r\n"
                  " StrPLCopy(pC_DataRecord.sz_S" +
                  sp(16) + ", Delphi_DataRecord.str_S" + sp(19) + ", 4);\r\n");
    // an unsupported column adds a blank but no line
    EXPECT_EQ(generator.BuildDelphiToC(3),
              "    \r\n"
              " pC_DataRecord.i_O'Brien" +
                  sp(8) +
                  ":=Delphi_DataRecord.i_O'Brien;\r\n"
                  " pC_DataRecord.f_Rate" +
                  sp(11) +
                  ":=Delphi_DataRecord.f_Rate;\r\n"
                  " pC_DataRecord.b_Ok" +
                  sp(13) +
                  ":=Delphi_DataRecord.b_Ok;\r\n"
                  "\r\n");
}

}  // namespace
