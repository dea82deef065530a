// Strict listings: a listing the server fails throws the library's text as EListingError, so that
// a generator is never made from an empty or partial model; without them the listings keep their
// lenient behaviour (empty lists, the text in LastError), as the main window's tree wants it.
#include <gtest/gtest.h>

#include <functional>

#include "AppErrors.h"
#include "DataModuleTestSupport.h"
#include "WebServiceCodeGen.h"

namespace quillet::test {
namespace {

// Runs listing and returns the EListingError it throws ("" and a failure when it throws none).
std::string listingError(const std::function<void()>& listing) {
    try {
        listing();
    } catch (const EListingError& error) {
        EXPECT_EQ(error.code(), ErrorCode::Listing);
        return error.what();
    }
    ADD_FAILURE() << "the listing did not throw";
    return "";
}

TEST(StrictListings, ADeadServerFailsEveryListingWithTheLibrarysText) {
    quillet::setProgramFolder(installFolder());
    Tdm1 dm;
    const std::string address = "127.0.0.1:1";  // a closed port: every connect fails at once
    dm.setAddressSource([&] { return address; });
    dm.SetConnection("user", "secret", address + "@", ServerTypes::PostgreSQL);

    ArrayOfTablesViews items(1);
    dm.GetTablesAndViews("shop", items);  // lenient: an empty list and the text
    EXPECT_TRUE(items.empty());
    ASSERT_FALSE(dm.LastError.empty());

    {
        StrictListings strict(dm);
        const std::function<void()> listings[] = {
            [&] {
                DatabasesArray databases;
                dm.GetDatabases(databases);
            },
            [&] { dm.GetTablesAndViews("shop", items); },
            [&] {
                ArrayOfTableColumns columns;
                dm.GetTableColumns("shop", "customers", columns);
            },
            [&] { TWebServiceCodeGen generator("shop", dm); },
        };
        for (const auto& listing : listings) {
            dm.LastError.clear();
            const std::string text = listingError(listing);
            EXPECT_NE(text.find("127.0.0.1"), std::string::npos) << text;
            EXPECT_EQ(dm.LastError, text);
        }
    }
    EXPECT_FALSE(dm.strictListings());
    EXPECT_NO_THROW(dm.GetTablesAndViews("shop", items));
}

class StrictListingsOnABackend : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override {
        QUILLET_REQUIRE_BACKEND(backend, GetParam());
        backend->exec(sampleScript(GetParam()));
    }
    std::unique_ptr<Backend> backend;
};

TEST_P(StrictListingsOnABackend, AFailedScriptNeverGivesAPartialModel) {
    struct Case {
        const char* script;
        const char* text;
        const char* failing;  // in the server's error text
    } cases[] = {
        {"Tables.sql", "SELECT missing AS TABLE_NAME FROM no_such_table", "no_such_table"},
        {"Views.sql", "SELECT missing AS TABLE_NAME FROM no_such_view", "no_such_view"},
        {"Columns.sql", "SELECT missing AS COLUMN_NAME FROM no_such_column_table",
         "no_such_column_table"},
        {"Identity.sql", "SELECT missing AS COLUMN_NAME FROM no_such_identity_table",
         "no_such_identity_table"},
    };
    for (const Case& c : cases) {
        ScriptFolder scripts;
        scripts.write(serverFolder(GetParam()), c.script, c.text);
        ConnectedDataModule connected(*backend, scripts.path());
        StrictListings strict(connected.dm);
        const std::string text = listingError(
            [&] { TWebServiceCodeGen generator(backend->databaseName(), connected.dm); });
        EXPECT_NE(text.find(c.failing), std::string::npos) << c.script << ": " << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, StrictListingsOnABackend, ::testing::ValuesIn(allBackends()),
                         [](const auto& info) { return backendName(info.param); });

}  // namespace
}  // namespace quillet::test
