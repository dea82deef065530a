// Every shipped metadata and fix script: present, readable, and a statement the row counter
// can split once its placeholders are filled in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "DataModuleTestSupport.h"
#include "Kt4SQLParser.h"
#include "ProgramFolder.h"
#include "SqlText.h"

namespace quillet::test {
namespace {

const char* kServerFolders[] = {"Oracle", "MSSQL", "DB2", "Sybase", "MySQL", "Postgres", "SQLite"};

// The five listing scripts every server has, then the other scripts of its folder (the identity
// query of the servers whose tables can have an identity column).
std::vector<std::string> metadataScripts(const char* server) {
    std::vector<std::string> files = {"Databases.sql", "Tables.sql", "Views.sql", "PK.sql",
                                      "Columns.sql"};
    for (const auto& entry :
         std::filesystem::directory_iterator(installFolder() + "/Metadata/" + server)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".sql" &&
            std::find(files.begin(), files.end(), name) == files.end())
            files.push_back(name);
    }
    return files;
}

TEST(ShippedScripts, EveryMetadataScriptIsOneCountableSelect) {
    for (const char* server : kServerFolders) {
        for (const std::string& file : metadataScripts(server)) {
            std::string path = installFolder() + "/Metadata/" + server + "/" + file;
            std::string text = quillet::readTextLines(path);
            ASSERT_FALSE(text.empty()) << path;
            text = quillet::replaceAll(text, "{{__DB_NAME__}}", "shop");
            text = quillet::replaceAll(text, "{{__TABLE_NAME__}}", "customers");
            EXPECT_EQ(text.find("{{__"), std::string::npos) << path;
            kt4_parse_record_t record{};
            ASSERT_LT(text.size(), sizeof record.sql) << path;
            std::memcpy(record.sql, text.data(), text.size());
            EXPECT_EQ(kt4_parse_SQL(&record), 0) << path;
        }
    }
}

TEST(ShippedScripts, EveryServerHasItsFixScripts) {
    for (const char* server : kServerFolders) {
        std::string view =
            quillet::readTextLines(installFolder() + "/FixScripts/" + server + "/CreateView.sql");
        std::string updatable = quillet::readTextLines(installFolder() + "/FixScripts/" + server +
                                                       "/CreateUpdatableView.sql");
        for (const std::string& text : {view, updatable}) {
            EXPECT_NE(text.find("{{__OLD_NAME__}}"), std::string::npos) << server;
            EXPECT_NE(text.find("{{__NEW_NAME__}}"), std::string::npos) << server;
        }
        EXPECT_NE(updatable.find("{{__NEW_NAME__}}_alias"), std::string::npos) << server;
    }
}

}  // namespace
}  // namespace quillet::test
