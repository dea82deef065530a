// Real databases for tests: a SQLite file in a temporary folder, or a scratch database on the
// PostgreSQL or MariaDB test server that scripts/test-servers.sh started. Fixtures are set up
// through the raw drivers, never through the code under test.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quillet::test {

enum class BackendKind { SQLite, PostgreSQL, MariaDB };

std::string backendName(BackendKind kind);
std::vector<BackendKind> allBackends();

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Where a server test should stop: in CI a missing server is a failure, locally a skip.
// Returns an empty text when the server is configured.
std::string missingServerReason(BackendKind kind);
bool runningInCI();

// One scratch database, dropped again at destruction.
class Backend {
public:
    virtual ~Backend() = default;

    // Creates a fresh database; null (with reason set) when the server is not configured.
    // nameTail, when given, ends the database's name (PostgreSQL only; for hostile names).
    static std::unique_ptr<Backend> create(BackendKind kind, std::string* reason = nullptr,
                                           const std::string& nameTail = "");

    BackendKind kind() const { return m_kind; }
    // Client code of the client layer (11 SQLite, 10 PostgreSQL, 9 MySQL).
    virtual int clientCode() const = 0;
    // The connection text for this scratch database ("path", "host:port@db").
    virtual std::string connectString() const = 0;
    // The server address without a database ("host:port"; the file path for SQLite).
    virtual std::string address() const = 0;
    virtual std::string databaseName() const = 0;
    virtual std::string user() const = 0;
    virtual std::string password() const = 0;

    // Runs statements through the raw driver (several separated by ';' are allowed).
    virtual void exec(const std::string& sql) = 0;
    // First column of the first row as text ("" for NULL or no row).
    virtual std::string queryValue(const std::string& sql) = 0;

    // Dialect helpers for portable fixtures.
    virtual std::string blobType() const = 0;
    virtual std::string quoteIdentifier(const std::string& name) const = 0;

protected:
    explicit Backend(BackendKind kind) : m_kind(kind) {}

private:
    BackendKind m_kind;
};

}  // namespace quillet::test

// Inside a test or SetUp(): sets `target` (a std::unique_ptr<Backend>) to a fresh scratch
// database, or stops the test: a skip locally, a failure in CI.
#define QUILLET_REQUIRE_BACKEND(target, kind) QUILLET_REQUIRE_NAMED_BACKEND(target, kind, "")

// The same, with the scratch database's name ending in nameTail.
#define QUILLET_REQUIRE_NAMED_BACKEND(target, kind, nameTail)                        \
    do {                                                                             \
        std::string quillet_reason_;                                                 \
        target = ::quillet::test::Backend::create(kind, &quillet_reason_, nameTail); \
        if (!target) {                                                               \
            if (::quillet::test::runningInCI())                                      \
                FAIL() << quillet_reason_;                                           \
            GTEST_SKIP() << quillet_reason_;                                         \
        }                                                                            \
    } while (0)
