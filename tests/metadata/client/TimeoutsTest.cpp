// The limits of SAConnection::setTimeouts: a statement past its limit fails and leaves a
// connection that works; a server that stops answering is given up, and its connection is not
// handed out again; a connect to it fails at the connect limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ClientTargets.h"
#include "SAClient.h"
#include "TcpForwarder.h"

namespace quillet::test {
namespace {

// The limits for one test; none again afterwards.
class Limits {
public:
    Limits(int connectSeconds, int statementSeconds) {
        SAConnection::setTimeouts(connectSeconds, statementSeconds);
    }
    ~Limits() { SAConnection::setTimeouts(0, 0); }
    Limits(const Limits&) = delete;
    Limits& operator=(const Limits&) = delete;
};

// A statement that runs far longer than a second on the backend.
std::string slowStatement(BackendKind kind) {
    switch (kind) {
        case BackendKind::SQLite:
            return "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                   "WHERE x < 10000000000) SELECT count(*) FROM c";
        case BackendKind::PostgreSQL:
            return "SELECT pg_sleep(60)";
        case BackendKind::MariaDB:
            return "SELECT SLEEP(60)";
    }
    return "";
}

long one(SAConnection& connection) {
    SACommand command(&connection, "SELECT 1");
    command.Execute();
    EXPECT_TRUE(command.FetchNext());
    return command.Field(1).asLong();
}

class StatementLimit : public ::testing::TestWithParam<ClientTarget> {
protected:
    void SetUp() override {
        QUILLET_REQUIRE_BACKEND(backend, backendOf(GetParam()));
        login = clientLogin(GetParam(), *backend);
    }
    std::unique_ptr<Backend> backend;
    ClientLogin login;
};

TEST_P(StatementLimit, AStatementPastItFailsAndTheConnectionStillWorks) {
    Limits limits(10, 1);
    SAConnection connection;
    connection.Connect(login.dbString.c_str(), login.user.c_str(), login.password.c_str(),
                       login.client);
    SACommand slow(&connection, slowStatement(backend->kind()).c_str());
    try {
        slow.Execute();
        while (slow.FetchNext()) {
        }
        FAIL() << "the statement ran to its end";
    } catch (const SAException& error) {
        EXPECT_NE(error.ErrText().str(), "");
    }
    EXPECT_EQ(one(connection), 1);
}

INSTANTIATE_TEST_SUITE_P(Drivers, StatementLimit, ::testing::ValuesIn(allClientTargets()),
                         [](const auto& paramInfo) { return clientTargetName(paramInfo.param); });

// A server behind a relay that stops relaying: it neither answers nor goes away.
class UnansweredServer : public ::testing::TestWithParam<ClientTarget> {
protected:
    void SetUp() override {
        QUILLET_REQUIRE_BACKEND(backend, backendOf(GetParam()));
        const bool postgres = backend->kind() == BackendKind::PostgreSQL;
        const char* host = std::getenv(postgres ? "QUILLET_PG_HOST" : "QUILLET_MY_HOST");
        const char* port = std::getenv(postgres ? "QUILLET_PG_PORT" : "QUILLET_MY_PORT");
        forwarder = std::make_unique<TcpForwarder>(host, std::atoi(port));
        dbString = "127.0.0.1:" + std::to_string(forwarder->port()) + "@" + backend->databaseName();
    }
    void connect(SAConnection& connection) {
        connection.Connect(dbString.c_str(), backend->user().c_str(), backend->password().c_str(),
                           static_cast<SAClient_t>(backend->clientCode()));
    }
    std::unique_ptr<Backend> backend;
    std::unique_ptr<TcpForwarder> forwarder;
    std::string dbString;
};

TEST_P(UnansweredServer, IsGivenUpAndItsConnectionIsNotHandedOutAgain) {
    Limits limits(2, 1);
    {
        SAConnection connection;
        connect(connection);
        EXPECT_EQ(one(connection), 1);
        forwarder->freeze();
        EXPECT_THROW(one(connection), SAException);
    }
    // the given-up connection was not kept: this connect meets the frozen server, and its limit
    SAConnection again;
    try {
        connect(again);
        FAIL() << "connected to a server that does not answer";
    } catch (const SAException& error) {
        EXPECT_NE(error.ErrNativeCode(), 0) << error.ErrText().str();
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, UnansweredServer,
                         ::testing::Values(ClientTarget::PostgreSQL, ClientTarget::MySQL),
                         [](const auto& paramInfo) { return clientTargetName(paramInfo.param); });

}  // namespace
}  // namespace quillet::test
