// The connection text the data module hands the library for a server address and a database.
// The native clients and SQL Server's "host[:port]" take "address@database". The ODBC sources
// (a data source name or a connection string) take the database inside a connection string,
// as their drivers read it, never after an at sign, which a driver would read as part of a name.
#pragma once

#include <cstdint>
#include <string>

namespace quillet::database {

// Whether serverType reaches its server through ODBC with address as given (a data source name
// or a connection string), rather than in the "address@database" form.
bool takesOdbcSource(uint8_t serverType, const std::string& address);

// The text for address and database (empty: the server's or the source's default database).
// ODBC sources: SQL Server, Sybase and plain ODBC select the database with DATABASE= (a data
// source name becomes "DSN=name;DATABASE=db;", a DATABASE entry of a connection string is
// replaced); on Oracle and DB2 a "database" is a schema the scripts select, so the source is
// handed on as it is.
std::string connectionText(uint8_t serverType, const std::string& address,
                           const std::string& database);

// A value as it may stand in a connection string: in braces with '}' doubled where it holds
// a character a connection-string parser reads as syntax (or blanks at an end), else as given.
std::string connectionValue(const std::string& value);

// A connection string with the login added as UID and PWD, unless it names its own user or
// password (the way the client layer completes one).
std::string withLogin(const std::string& connectionString, const std::string& user,
                      const std::string& password);

}  // namespace quillet::database
