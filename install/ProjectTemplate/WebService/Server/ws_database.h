/*
 * ws_database.h: what the web service's operations (the ws_<Module>.CPP files) share: the
 * database they serve and the copy of strings that a client sends.
 *
 * The database comes from the environment of the server process, so that the console and the
 * CGI server are set up the same way and no password is stored in a file:
 *   QUILLET_SERVER    sqlite (the default), postgres, mysql (MariaDB too), mssql, oracle, db2,
 *                     sybase, odbc, or a client code of the database client layer
 *   QUILLET_ADDRESS   the database file for SQLite; host[:port] for the servers; an ODBC data
 *                     source or connection string for ODBC
 *   QUILLET_DATABASE  the database; the one the service was generated from by default
 *   QUILLET_USER      the login name
 *   QUILLET_PASSWORD  the password
 */
#ifndef WS_DATABASE_H
#define WS_DATABASE_H

#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <stdexcept>
#include <string>

#include "Kt4Metadata.h"
#include "SAClient.h"

/* A string from a client that does not fit the record's buffer. The operation that meets it
   answers with a SOAP fault and writes nothing. */
class ws_value_too_long : public std::length_error
{
public:
    ws_value_too_long(size_t length, size_t room)
        : std::length_error("a text value of " + std::to_string(length) +
                            " bytes is longer than its column allows (" + std::to_string(room) +
                            " bytes)")
    {
    }
};

/* Copies src into the buffer dst of size bytes, terminated, or throws ws_value_too_long when it
   does not fit: a value is never stored cut and nothing is written past the buffer. */
inline void copy_ws_string(char *dst, const char *src, size_t size)
{
    size_t length = strlen(src);
    if (size == 0 || length >= size)
        throw ws_value_too_long(length, size > 0 ? size - 1 : 0);
    memcpy(dst, src, length + 1);
}

/* The client code of a server name or number; -1 when it names none. */
inline int ws_server_code(const char *name)
{
    static const struct { const char *name; int code; } servers[] = {
        {"sqlite", SA_SQLite_Client},  {"postgres", SA_PostgreSQL_Client},
        {"postgresql", SA_PostgreSQL_Client}, {"mysql", SA_MySQL_Client},
        {"mariadb", SA_MySQL_Client},  {"mssql", SA_SQLServer_Client},
        {"oracle", SA_Oracle_Client},  {"db2", SA_DB2_Client},
        {"sybase", SA_Sybase_Client},  {"odbc", SA_ODBC_Client},
    };
    for (size_t i = 0; i < sizeof(servers) / sizeof(servers[0]); i++)
        if (strcasecmp(name, servers[i].name) == 0)
            return servers[i].code;
    char *end = NULL;
    errno = 0;
    long code = strtol(name, &end, 10);
    if (errno != 0 || end == name || *end != '\0' || code < 0 || code > 100)
        return -1;
    return (int)code;
}

/* Copies text into a fixed field of the connection record; false when it does not fit. */
inline bool ws_set_field(char *field, size_t size, const std::string &text)
{
    if (text.size() >= size)
        return false;
    memcpy(field, text.c_str(), text.size() + 1);
    return true;
}

inline std::string ws_environment(const char *name, const char *fallback)
{
    const char *value = getenv(name);
    return value ? value : fallback;
}

/* The connection record of the database the service serves, from the environment;
   default_database is the database the service was generated from. false, with the reason in
   error, when the settings are unusable. */
inline bool ws_connection(const char *default_database, kt4_connection_t *connection,
                          std::string *error)
{
    memset(connection, 0, sizeof(*connection));
    const std::string server = ws_environment("QUILLET_SERVER", "sqlite");
    const int code = ws_server_code(server.c_str());
    if (code < 0)
    {
        *error = "QUILLET_SERVER names no database server: " + server;
        return false;
    }
    const std::string address = ws_environment("QUILLET_ADDRESS", "");
    const std::string database = ws_environment("QUILLET_DATABASE", default_database);
    std::string target = address;
    if (code == SA_SQLite_Client)
    {
        /* the database of SQLite is the attached schema of the file */
        if (!database.empty() && database != "main")
            target += "@" + database;
    }
    else if (code != SA_ODBC_Client && !database.empty())
        target += "@" + database;
    connection->server_type = code;
    connection->spare = 10;
    if (!ws_set_field(connection->connect_string, sizeof(connection->connect_string), target) ||
        !ws_set_field(connection->user_name, sizeof(connection->user_name),
                      ws_environment("QUILLET_USER", "")) ||
        !ws_set_field(connection->password, sizeof(connection->password),
                      ws_environment("QUILLET_PASSWORD", "")))
    {
        *error = "a database setting of the environment is too long";
        return false;
    }
    return true;
}

#endif /* WS_DATABASE_H */
