// A data module connected to a test backend holding the sample shop database.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ProgramFolder.h"
#include "TestBackends.h"
#include "WebServiceDM.h"

namespace quillet::test {

inline std::string sourceFile(const std::string& relative) {
    std::ifstream in(std::string(QUILLET_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string sampleScript(BackendKind kind) {
    switch (kind) {
        case BackendKind::SQLite:
            return sourceFile("examples/shop-sqlite.sql");
        case BackendKind::PostgreSQL:
            return sourceFile("examples/shop-postgres.sql");
        case BackendKind::MariaDB:
            return sourceFile("examples/shop-mariadb.sql");
    }
    return "";
}

inline std::string installFolder() {
    return QUILLET_BIN_DIR;
}

// A data module logged in to the backend's server as the login dialog does it, with the
// backend's address in the address box.
class ConnectedDataModule {
public:
    explicit ConnectedDataModule(Backend& backend,
                                 const std::string& programFolder = installFolder()) {
        quillet::setProgramFolder(programFolder);
        dm.setAddressSource([this] { return address; });
        address = backend.address();
        dm.SetConnection(backend.user(), backend.password(), address + "@",
                         static_cast<uint8_t>(backend.clientCode()));
    }
    ~ConnectedDataModule() { quillet::setProgramFolder(installFolder()); }

    Tdm1 dm;
    std::string address;
};

}  // namespace quillet::test
