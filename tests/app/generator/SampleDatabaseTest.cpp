// Generators built through the data module from the sample database on SQLite, PostgreSQL and
// MariaDB: every entry fills, and entries whose columns agree on every server give one text.
#include <gtest/gtest.h>

#include <map>

#include "../database/DataModuleTestSupport.h"
#include "GeneratorTestSupport.h"
#include "GeneratorText.h"
#include "Placeholders.h"
#include "SqlTypeMap.h"

using namespace quillet::test;
namespace gen = quillet::generator;

namespace {

struct FilledEntry {
    std::string signature;  // column names, codes, string sizes and identity flags
    std::string text;
};

// Every module placeholder on a line of its own, with the text before it that records prefixes.
std::string everyPlaceholderTemplate() {
    std::string text = "<TABLE_ONLY>table only\r\n</TABLE_ONLY>\r\n";
    for (std::string_view name : gen::kModulePlaceholderNames)
        text += "  " + std::string(name) + "\r\n";
    return text;
}

// Nothing, with missingReason set, when the server is not configured (a failure in CI).
std::map<std::string, FilledEntry> fillSample(BackendKind kind, const std::string& templatePath,
                                              std::string& missingReason) {
    std::map<std::string, FilledEntry> filled;
    std::unique_ptr<Backend> backend = Backend::create(kind, &missingReason);
    if (!backend) {
        if (runningInCI())
            ADD_FAILURE() << missingReason;
        return filled;
    }
    backend->exec(sampleScript(kind));
    ConnectedDataModule connected(*backend);
    TWebServiceCodeGen generator(backend->databaseName(), connected.dm);
    generator.UserName = "sa";
    generator.Clock = fixedTime;
    generator.ProjectGuid1 = generator.ProjectGuid2 = "{00000000-0000-4000-8000-000000000001}";
    generator.ProjectGuid3 = generator.ProjectGuid4 = "{00000000-0000-4000-8000-000000000002}";
    for (size_t i = 0; i < generator.Modules.size(); ++i) {
        const TableView_record& entry = generator.Modules[i];
        FilledEntry result;
        for (const Field_record& column : entry.Columns) {
            int code =
                gen::columnTypeCode(generator.TypeMap, entry.Name, column, gen::TypeLookup::Hashed);
            // the size counts for strings only
            bool string = gen::kindOfCode(code) == gen::TypeKind::String;
            result.signature += column.ColumnName + ":" + std::to_string(code) + ":" +
                                (string ? std::to_string(column.ColumnSize) : "") + ":" +
                                std::to_string(column.IsIdentity) + ":" +
                                std::to_string(column.KeyPosition) + " ";
        }
        std::string text = generator.FillModuleTemplate(static_cast<int>(i), templatePath, false);
        result.text = gen::replaceAll(text, backend->databaseName(), "shop");
        filled[entry.Name] = result;
    }
    return filled;
}

TEST(SampleDatabase, EntriesThatAgreeOnEveryServerGiveTheSameText) {
    TempDir folder;
    std::string templatePath = (folder.path() / "every.txt").string();
    writeFile(templatePath, everyPlaceholderTemplate());
    std::map<BackendKind, std::map<std::string, FilledEntry>> byServer;
    std::string missingServers;
    for (BackendKind kind : allBackends()) {
        std::string missingReason;
        byServer[kind] = fillSample(kind, templatePath, missingReason);
        if (HasFailure())
            return;
        if (!missingReason.empty())
            missingServers += (missingServers.empty() ? "" : "; ") + missingReason;
    }
    for (auto& [kind, entries] : byServer) {
        if (entries.empty())
            continue;
        // the sample's tables and views, blanks kept; the alias view keeps its table-only code
        for (const char* name : {"customers", "products", "orders", "Order Details",
                                 "Order_Details_alias", "Customer Orders", "product_list"})
            EXPECT_TRUE(entries.count(name)) << backendName(kind) << ": " << name;
        EXPECT_NE(entries["Order_Details_alias"].text.find("table only"), std::string::npos);
        EXPECT_EQ(entries["product_list"].text.find("table only"), std::string::npos);
        EXPECT_NE(entries["customers"].text.find("table only"), std::string::npos);
    }
    // SQLite's integers are 64 bits wide, so its entries agree with the others' only where they
    // hold no integer: the servers are compared with PostgreSQL where it ran
    const bool allServers =
        !byServer[BackendKind::PostgreSQL].empty() && !byServer[BackendKind::MariaDB].empty();
    const auto& references = byServer[allServers ? BackendKind::PostgreSQL : BackendKind::SQLite];
    int compared = 0;
    for (const auto& [name, reference] : references) {
        bool agree = true;
        for (auto& [kind, entries] : byServer) {
            if (allServers && kind == BackendKind::SQLite)
                continue;
            auto found = entries.find(name);
            agree = agree && (entries.empty() || (found != entries.end() &&
                                                  found->second.signature == reference.signature));
        }
        if (!agree)
            continue;
        ++compared;
        for (auto& [kind, entries] : byServer) {
            if (!entries.empty() && !(allServers && kind == BackendKind::SQLite)) {
                EXPECT_EQ(entries[name].text, reference.text)
                    << name << " on " << backendName(kind);
            }
        }
    }
    // product_list and "Customer Orders" agree on PostgreSQL and MariaDB
    if (allServers) {
        EXPECT_GE(compared, 2);
    }
    // what ran has been checked, but a comparison without every server is no pass
    if (!missingServers.empty())
        GTEST_SKIP() << "not every server could be compared: " << missingServers;
}

}  // namespace
