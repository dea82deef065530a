#include "CheckedGenerator.h"

namespace quillet::wizard {

namespace {

// The data module as the generator's source while it loads: every listing is strict, and a
// failure names what was being listed beside the server's text.
class NamedListings : public MetadataSource {
public:
    explicit NamedListings(Tdm1& dataModule) : m_dataModule(dataModule) {}

    void GetTablesAndViews(const std::string& databaseName, ArrayOfTablesViews& items) override {
        list("the tables and views of the database \"" + databaseName + "\"",
             [&] { m_dataModule.GetTablesAndViews(databaseName, items); });
    }
    void GetTableColumns(const std::string& databaseName, const std::string& tableName,
                         ArrayOfTableColumns& columns) override {
        list("the columns of \"" + tableName + "\" in the database \"" + databaseName + "\"",
             [&] { m_dataModule.GetTableColumns(databaseName, tableName, columns); });
    }
    uint8_t serverType() const override { return m_dataModule.serverType(); }

private:
    template <typename Listing>
    void list(const std::string& what, Listing&& listing) {
        StrictListings strict(m_dataModule);
        try {
            listing();
        } catch (const EListingError& error) {
            throw EListingError("The server could not list " + what + ": " + error.what());
        }
    }

    Tdm1& m_dataModule;
};

struct CheckedLoad {
    CheckedLoad(const std::string& databaseName, Tdm1& dataModule)
        : listings(dataModule), generator(databaseName, listings) {}
    NamedListings listings;  // made first: the generator keeps asking it (alias views)
    TWebServiceCodeGen generator;
};

}  // namespace

std::shared_ptr<TWebServiceCodeGen> MakeGenerator(const std::string& databaseName,
                                                  Tdm1& dataModule) {
    auto made = std::make_shared<CheckedLoad>(databaseName, dataModule);
    return std::shared_ptr<TWebServiceCodeGen>(made, &made->generator);
}

}  // namespace quillet::wizard
