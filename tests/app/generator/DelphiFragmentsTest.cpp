// The Delphi wrapper's constants and conversions.
#include <gtest/gtest.h>

#include "GeneratorTestSupport.h"

using namespace quillet::test;

namespace {

// text and the blanks that bring it to width characters
std::string padded(const std::string& text, size_t width) {
    return text + sp(static_cast<int>(width) - static_cast<int>(text.size()));
}

// The copy of a text column into the C record's array: never cut.
std::string textCopy(const std::string& name, const std::string& literal) {
    // The call is padded to 44 characters. For name "N", "KT4CopyText(@pC_DataRecord.sz_N[0]" is
    // 34 characters, so 10 blanks follow it. The SizeOf part is then padded to 44 as well.
    return padded("KT4CopyText(@pC_DataRecord.sz_" + name + "[0]", 44) +
           padded(", SizeOf(pC_DataRecord.sz_" + name + ")", 44) + ", Delphi_DataRecord.str_" +
           name + ", " + literal + ");";
}

// Tests pick tables by index. 0 is Customer. 1 is Codes, holding only strings of sizes 1, 50 and
// 0. 2 is Mixed, with three integers and one string. 3 is Misc, with an apostrophe in a name, an
// image, a float and a bit.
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

// Each constant is named TABLE_COLUMN in capitals and holds the column's quoted name. Blanks pad
// the text before the value to 49 characters: "CUSTOMER_ID=" is 12 characters plus 37 blanks, and
// "CUSTOMER_CREATED=" is 17 plus 32.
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
    // a quote in the name is doubled and kept out of the constant's name; every kind gets its
    // constant
    EXPECT_EQ(generator.BuildDelphiFieldConstants(3),
              "\r\n"
              "MISC_O_BRIEN=" +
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

// The ":=" is aligned at column 38: " Delphi_DataRecord.i_ID" is 23 characters plus 14 blanks. A
// bounded text is read from its array's first character. A date is copied through EncodeDateTime
// into dt__ only when its valid flag is 1, and then its valid flag and its ns_ field are copied
// too.
TEST_F(DelphiFragmentsTest, CustomerCToDelphi) {
    TWebServiceCodeGen generator("shop", model);
    EXPECT_EQ(
        generator.BuildCToDelphi(0),
        "\r\n"
        " Delphi_DataRecord.i_ID" +
            sp(14) +
            ":=pC_DataRecord.i_ID;\r\n"
            // the text as it is: no blanks trimmed
            " Delphi_DataRecord.str_Name" +
            sp(10) +
            ":=AnsiString(PAnsiChar(@pC_DataRecord.sz_Name[0]));\r\n"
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
            "   Delphi_DataRecord.ns_Created" +
            sp(13) +
            ":=pC_DataRecord.ns_Created;\r\n"
            "  end;\r\n");
    // The image column Photo produces no line here; only the integer, float and bit columns of
    // Misc are assigned. A column of size 0 is read through its pointer rather than its array.
    EXPECT_EQ(generator.BuildCToDelphi(3),
              "\r\n"
              " Delphi_DataRecord.i_O_Brien" +
                  sp(9) +
                  ":=pC_DataRecord.i_O_Brien;\r\n"
                  " Delphi_DataRecord.f_Rate" +
                  sp(12) +
                  ":=pC_DataRecord.f_Rate;\r\n"
                  " Delphi_DataRecord.b_Ok" +
                  sp(14) + ":=pC_DataRecord.b_Ok;\r\n");
    // an unbounded text comes through its pointer
    EXPECT_EQ(generator.CToDelphiAssignment("C", 12, 0),
              "Delphi_DataRecord.str_C" + sp(13) + ":=AnsiString(pC_DataRecord.sz_C);");
}

// One blank is written per non-string column, then non-string assignments with ":=" at column 33,
// since " pC_DataRecord.i_ID" is 19 characters plus 13 blanks. A blank line follows, then the text
// copies. A date is decoded into y to ms and written to the tm fields only when its valid flag is
// 1.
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
            "   pC_DataRecord.ns_Created" +
            sp(21) +
            ":= Delphi_DataRecord.ns_Created;\r\n"
            "  end;\r\n"
            "\r\n"
            " " +
            textCopy("Name", "'Name'") + "\r\n");
}

// Sizes from 1 to 4000 get a bounded KT4CopyText with SizeOf and the column's quoted name. The
// cases 0, -1, 4001 and 2147483647 get the pointer form, so the change of form lies between 4000
// and 4001.
TEST_F(DelphiFragmentsTest, TextCopies) {
    TWebServiceCodeGen generator("shop", model);
    // into an array of any size: a text that does not fit raises, naming the column
    for (int size : {1, 50, 4000})
        EXPECT_EQ(generator.DelphiToCAssignment("N", size, 12), textCopy("N", "'N'")) << size;
    // an unbounded text is handed over as a pointer to the Delphi string
    for (int size : {0, -1, 4001, 2147483647})
        EXPECT_EQ(generator.DelphiToCAssignment("N", size, 12),
                  padded("pC_DataRecord.sz_N", 44) + ":=PAnsiChar(Delphi_DataRecord.str_N);")
            << size;
    // the column's real name, quoted for Pascal
    EXPECT_EQ(generator.DelphiToCAssignment("it's", 10, 12), textCopy("it_s", "'it''s'"));
}

// Codes has no non-string column, so the first line is empty. Column C, of size 0, gets the
// pointer form.
TEST_F(DelphiFragmentsTest, StringColumnsOnly) {
    TWebServiceCodeGen generator("shop", model);
    EXPECT_EQ(generator.BuildDelphiToC(1),
              "\r\n\r\n " + textCopy("A", "'A'") + "\r\n " + textCopy("B", "'B'") + "\r\n " +
                  padded("pC_DataRecord.sz_C", 44) + ":=PAnsiChar(Delphi_DataRecord.str_C);\r\n");
}

// Mixed writes three blanks for its three integers. Misc writes four blanks for four columns but
// only three lines, because the image gets none. With no string column, only the final "\r\n" of
// its text section remains.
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
                  "\r\n " +
                  textCopy("S", "'S'") + "\r\n");
    // an unsupported column adds a blank but no line
    EXPECT_EQ(generator.BuildDelphiToC(3),
              "    \r\n"
              " pC_DataRecord.i_O_Brien" +
                  sp(8) +
                  ":=Delphi_DataRecord.i_O_Brien;\r\n"
                  " pC_DataRecord.f_Rate" +
                  sp(11) +
                  ":=Delphi_DataRecord.f_Rate;\r\n"
                  " pC_DataRecord.b_Ok" +
                  sp(13) +
                  ":=Delphi_DataRecord.b_Ok;\r\n"
                  "\r\n");
}

}  // namespace
