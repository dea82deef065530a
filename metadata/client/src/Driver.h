// What each database driver of the client layer implements. The public classes of SAClient.h
// translate command texts and keep parameters; a driver only talks to its server.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SAClient.h"

namespace kt4client {

// How a driver writes the placeholders of a statement.
enum class PlaceholderStyle {
    Question,  // "?" per occurrence (MySQL, ODBC); a name used twice is bound twice
    Dollar,    // "$1", "$2" per distinct parameter (PostgreSQL)
    Numbered,  // "?1", "?2" per distinct parameter (SQLite)
};

struct ColumnDescription {
    SAString name;
    SADataType_t type = SA_dtUnknown;
    int nativeType = 0;
    long size = 0;
    int precision = 0;
    int scale = 0;
    bool required = false;
};

class DriverStatement {
public:
    virtual ~DriverStatement() = default;

    // Runs sql, whose placeholders are already in the driver's style. params[i] is the value
    // of placeholder i+1 (Question style: of the i-th occurrence).
    virtual void execute(const std::string& sql, const std::vector<const SAValue*>& params) = 0;
    virtual bool hasResultSet() const = 0;
    virtual const std::vector<ColumnDescription>& columns() const = 0;
    // Whether a column admits no NULL; drivers that must ask the catalogue do it only here.
    virtual bool columnRequired(int column) const {
        return columns()[static_cast<size_t>(column)].required;
    }
    virtual bool fetchNext() = 0;
    virtual long rowsAffected() const = 0;
    // Rows of the result when the driver holds all of them after execute(), else -1.
    virtual long bufferedRowCount() const { return -1; }
    // Releases the result; the statement may be executed again.
    virtual void close() = 0;

    // Values of the current row, by 0-based column.
    virtual bool isNull(int column) const = 0;
    // Text form of the value, or its raw bytes for binary columns.
    virtual std::string_view text(int column) const = 0;
    // Defaults parse text(); drivers with typed values override them.
    virtual int64_t int64Value(int column) const;
    virtual double doubleValue(int column) const;
    virtual SADateTime dateTimeValue(int column) const;
};

class DriverConnection {
public:
    virtual ~DriverConnection() = default;

    virtual PlaceholderStyle placeholderStyle() const = 0;
    virtual std::unique_ptr<DriverStatement> createStatement() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // Auto-commit is on after connecting. With it off, the first statement opens a
    // transaction that lasts until commit() or rollback().
    virtual void setAutoCommit(bool on) = 0;
    // Whether the server still holds the connection; cheap, at most one round trip.
    virtual bool isAlive() = 0;
    // Whether the connection may serve another user unchanged: auto-commit on, no transaction
    // open, no result pending. Drivers that cannot tell say no.
    virtual bool isReusable() { return false; }
    // Before a kept connection serves another user: returns it to the state of a fresh
    // connect made with the same parameters (session settings, current database, the file
    // behind it). False when it cannot; the connection is then closed instead.
    virtual bool resetSession() { return false; }
    // Before a kept connection serves the owner it served last (SAConnection::setSessionOwner):
    // undoes only what that owner's statements may have changed, which is often nothing. Drivers
    // that do not keep track reset the whole session.
    virtual bool resumeSession() { return resetSession(); }
    // Whether execute() reads the whole result into memory, so that its row count is known.
    virtual bool buffersResults() const { return false; }
    // See SAConnection::WriteBlobInPieces; drivers without such a way say no.
    virtual bool writeBlobInPieces(const std::string& /*table*/, const std::string& /*column*/,
                                   const std::string& /*where*/, int /*fd*/) {
        return false;
    }
};

// The limits of SAConnection::setTimeouts: the seconds a connect may take (driverDefault when
// none is set) and the seconds a statement may run (0: no limit).
int connectTimeoutSeconds(int driverDefault);
int statementTimeoutSeconds();
// How much longer than the statement limit the client waits for a server that does not answer
// at all (one that answers stops the statement itself at the limit).
constexpr int kUnansweredGraceSeconds = 5;

// Connection parameters as given to SAConnection::Connect.
struct ConnectParams {
    std::string dbString;
    std::string user;
    std::string password;
    SAClient_t client = SA_Client_NotSpecified;
    // the statement limit when the connection was opened, which its session may carry: a kept
    // connection serves only connects under the same limit
    int statementLimit = 0;
};

std::unique_ptr<DriverConnection> connectSQLite(const ConnectParams& params);
std::unique_ptr<DriverConnection> connectPostgreSQL(const ConnectParams& params);
std::unique_ptr<DriverConnection> connectMySQL(const ConnectParams& params);
std::unique_ptr<DriverConnection> connectODBC(const ConnectParams& params);

// "host[:port]@database" split into its parts; IPv6 hosts may be written in brackets.
struct ServerAddress {
    std::string host;
    std::string port;  // empty: the driver's default
    std::string database;
};
KT4CLIENT_API ServerAddress parseServerAddress(std::string_view dbString);

// Exported for the tests of the layer only.

// Shared value conversions (used by the default accessors and by drivers).
int64_t parseInt64(std::string_view text);  // throws SAException when text is no number
double parseDouble(std::string_view text);

}  // namespace kt4client
