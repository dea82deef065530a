// The web-service copy fragments, alone and as the module fill indents them.
#include <gtest/gtest.h>

#include "GeneratorTestSupport.h"

using namespace quillet::test;

namespace {

class ServiceFragmentsTest : public ::testing::Test {
protected:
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

TEST_F(ServiceFragmentsTest, CustomerCopiedIntoTheServiceWithTheTemplatesIndentTwice) {
    TWebServiceCodeGen generator("shop", model);
    std::string path = install.writeTemplate("copy.h", "    {{__WS_COPY_STRUCT_MEMBERS__}}\r\n");
    for (auto engine : {FillEngineKind::ListOrder, FillEngineKind::OneScan}) {
        generator.Engine = engine;
        EXPECT_EQ(generator.FillModuleTemplate(0, path, false),
                  "    \r\n"
                  "        result->__ptr[j].i_ID" +
                      sp(7) +
                      " = rec_ptr[j].i_ID;\r\n"
                      "        result->__ptr[j].sz_Name" +
                      sp(4) +
                      " = rec_ptr[j].sz_Name;\r\n"
                      "        copy_dsx_date(result->__ptr[j].d_Created, rec_ptr[j].d_Created);\r\n"
                      "\r\n");
    }
}

TEST_F(ServiceFragmentsTest, CopyFromServiceAtTheStartOfALineIsNotIndented) {
    TWebServiceCodeGen generator("shop", model);
    std::string path = install.writeTemplate("copy.cpp", "{{__WS_COPY_STRUCT_MEMBERS2__}}\r\n");
    for (auto engine : {FillEngineKind::ListOrder, FillEngineKind::OneScan}) {
        generator.Engine = engine;
        EXPECT_EQ(generator.FillModuleTemplate(0, path, false),
                  "\r\n"
                  "rec_ptr.i_ID" +
                      sp(7) +
                      " = m_RecPtr->i_ID;\r\n"
                      "if (m_RecPtr->sz_Name!=NULL) copy_ws_string(rec_ptr.sz_Name, "
                      "m_RecPtr->sz_Name, sizeof(rec_ptr.sz_Name));\r\n"
                      "copy_ns_date(rec_ptr.d_Created, m_RecPtr->d_Created);\r\n"
                      "\r\n");
    }
}

TEST_F(ServiceFragmentsTest, UnsupportedColumnWidensTheAlignmentButIsNotCopied) {
    TWebServiceCodeGen generator("shop", model);
    // the widest name is "// UNSUPPORTED Photo", 20 characters
    EXPECT_EQ(generator.BuildCopyToService(1),
              "\r\n"
              "result->__ptr[j].i_Id" +
                  sp(18) +
                  " = rec_ptr[j].i_Id;\r\n"
                  "result->__ptr[j].f_Rate" +
                  sp(16) +
                  " = rec_ptr[j].f_Rate;\r\n"
                  "result->__ptr[j].b_Ok" +
                  sp(18) + " = rec_ptr[j].b_Ok;\r\n");
    EXPECT_EQ(generator.BuildCopyFromService(1),
              "\r\n"
              "rec_ptr.i_Id" +
                  sp(18) +
                  " = m_RecPtr->i_Id;\r\n"
                  "rec_ptr.f_Rate" +
                  sp(16) +
                  " = m_RecPtr->f_Rate;\r\n"
                  "rec_ptr.b_Ok" +
                  sp(18) + " = m_RecPtr->b_Ok;\r\n");
    EXPECT_EQ(generator.BuildCopyToService(2), "\r\n");
    EXPECT_EQ(generator.BuildCopyFromService(2), "\r\n");
}

TEST_F(ServiceFragmentsTest, TextBeforeThePlaceholderPrefixesEveryMemberLineTwice) {
    TWebServiceCodeGen generator("shop", model);
    std::string path =
        install.writeTemplate("copy.cpp", "x = {{__WS_COPY_STRUCT_MEMBERS2__}};\r\n");
    EXPECT_EQ(generator.FillModuleTemplate(0, path, false),
              "x = \r\n"
              "x = x = rec_ptr.i_ID" +
                  sp(7) +
                  " = m_RecPtr->i_ID;\r\n"
                  "x = x = if (m_RecPtr->sz_Name!=NULL) copy_ws_string(rec_ptr.sz_Name, "
                  "m_RecPtr->sz_Name, sizeof(rec_ptr.sz_Name));\r\n"
                  "x = x = copy_ns_date(rec_ptr.d_Created, m_RecPtr->d_Created);\r\n"
                  ";\r\n");
    // the prefix stays recorded for a later template that does not hold the placeholder
    EXPECT_EQ(generator.BuildCopyFromService(2), "\r\n");
    EXPECT_EQ(generator.BuildCopyFromService(0).substr(0, 10), "\r\nx = rec_");
}

}  // namespace
