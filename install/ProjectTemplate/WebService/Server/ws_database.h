/*
 * ws_database.h: what the web service's operations (the ws_<Module>.CPP files) share: the
 * database they serve, the copy of strings that a client sends, the faults that keep what the
 * database said out of the answer, and the row cap of lists.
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
 *   QUILLET_ROW_CAP   the most rows a list answers (no cap when unset or 0)
 * The servers' own settings (address, authentication, TLS, limits) are in ws_server.h.
 */
#ifndef WS_DATABASE_H
#define WS_DATABASE_H

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <random>
#include <stdexcept>
#include <string>

#include <stdsoap2.h>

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

/* text as a whole number from low to high; false for anything else. */
inline bool ws_whole_number(const char *text, long low, long high, long *value)
{
    char *end = NULL;
    errno = 0;
    long number = strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || number < low || number > high)
        return false;
    *value = number;
    return true;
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

/* ---- Request numbers and the server's log ----------------------------------------------------
   Every request a server serves gets a number. A fault that the database or the server caused
   answers a short text with that number; what really happened (the database's message, which
   may name users, files, keys and statements) goes only to the server's log, standard error,
   with the same number. */

/* The first number of this process: random, so that the CGI server's processes, which serve one
   request each, do not all count from 1. */
inline unsigned long long ws_first_request_number()
{
    unsigned long long seed;
    try
    {
        std::random_device device;
        seed = ((unsigned long long)device() << 20) ^ device();
    }
    catch (...)
    {
        seed = ((unsigned long long)time(NULL) << 20) ^ (unsigned long long)getpid();
    }
    return seed % 9000000000ULL + 1000000000ULL;
}

inline std::atomic<unsigned long long> &ws_request_counter()
{
    static std::atomic<unsigned long long> counter(ws_first_request_number());
    return counter;
}

/* The request the calling thread serves, and whether its fault is already in the log. */
inline thread_local unsigned long long ws_current_request = 0;
inline thread_local bool ws_current_fault_logged = false;

/* Starts a new request on the calling thread; returns its number. */
inline unsigned long long ws_begin_request()
{
    ws_current_request = ws_request_counter()++;
    ws_current_fault_logged = false;
    return ws_current_request;
}

/* The number of the request the calling thread serves. */
inline unsigned long long ws_request_number()
{
    return ws_current_request != 0 ? ws_current_request : ws_begin_request();
}

/* One entry of the server's log: "request N: text", on one line. */
inline void ws_log(unsigned long long request, const std::string &text)
{
    std::string line = text;
    for (size_t i = 0; i < line.size(); i++)
        if (line[i] == '\n' || line[i] == '\r')
            line[i] = ' ';
    fprintf(stderr, "request %llu: %s\n", request, line.c_str());
    fflush(stderr);
}

/* Answers a fault that the database caused: the caller gets public_text and the request's
   number, the log gets detail (the database's message) with the same number. Returns the
   fault's code, as soap_receiver_fault does. */
inline int ws_database_fault(struct soap *soap, const char *public_text, const std::string &detail)
{
    const unsigned long long request = ws_request_number();
    ws_log(request, std::string(public_text) + ": " + detail);
    ws_current_fault_logged = true;
    const std::string text =
        std::string(public_text) + " (request " + std::to_string(request) + ")";
    return soap_receiver_fault(soap, soap_strdup(soap, text.c_str()), NULL);
}

/* The connection record of the service's database (see ws_connection); false after answering
   the fault, whose reason goes to the log only. */
inline bool ws_service_connection(struct soap *soap, const char *default_database,
                                  kt4_connection_t *connection)
{
    std::string error;
    if (ws_connection(default_database, connection, &error))
        return true;
    ws_database_fault(soap, "The service's database settings are wrong", error);
    return false;
}

/* ---- Limits ---------------------------------------------------------------------------------*/

/* QUILLET_ROW_CAP as a number; false when it is set but not a whole number from 0 up. */
inline bool ws_read_row_cap(long *cap)
{
    const char *text = getenv("QUILLET_ROW_CAP");
    *cap = 0;
    return text == NULL || *text == '\0' || ws_whole_number(text, 0, 2147483647L, cap);
}

/* The most rows a list operation answers, from QUILLET_ROW_CAP; 0 for no cap. The servers refuse
   to start with a value that is not a whole number, so a running server always has a usable
   one. */
inline long ws_row_cap()
{
    static const long cap = [] {
        long value = 0;
        return ws_read_row_cap(&value) ? value : 0L;
    }();
    return cap;
}

#endif /* WS_DATABASE_H */
