/*
 * {{__EXAMPLE_FILENAME__}}: prints every row of {{__TABLE_NAME__}} through {{__CLASS_NAME__}}
 *
 *   {{__EXAMPLE_PROJECT_NAME__}} --server S --address A --user U [--database D]
 *
 * S is sqlite, postgres, mysql, mssql, oracle, db2, sybase or odbc (or a client code); A is the
 * server's address (host[:port]), the database file for SQLite, or an ODBC data source name or
 * connection string; D is the database ({{__DATABASE_NAME__}} by default; the schema for SQLite;
 * not used with ODBC, whose source names its own database). The password comes from the
 * environment variable QUILLET_PASSWORD. The first line names the columns, then every row
 * follows, values separated by tabs. Exit code 1: the table could not be read (the reason is on
 * standard error); 2: the arguments are wrong.
 *
 * Project:   {{__PROJECT_NAME__}}
 * Author:    {{__AUTHOR__}}
 * Version:   {{__VERSION__}}
 * Copyright: {{__COPYRIGHT__}}
 * Generated: {{__DATETIME__}}
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "{{__MODULE_NAME__}}.H"

static int usage(const char* message)
{
    fprintf(stderr, "{{__EXAMPLE_PROJECT_NAME__}}: %s\n"
                    "usage: {{__EXAMPLE_PROJECT_NAME__}} --server S --address A --user U [--database D]\n"
                    "The password comes from the environment variable QUILLET_PASSWORD.\n",
            message);
    return 2;
}

/* The client code of a server name, or -1. */
static int serverCode(const char* name)
{
    static const struct { const char* name; int code; } servers[] = {
        {"sqlite", SA_SQLite_Client},  {"postgres", SA_PostgreSQL_Client},
        {"postgresql", SA_PostgreSQL_Client}, {"mysql", SA_MySQL_Client},
        {"mariadb", SA_MySQL_Client},  {"mssql", SA_SQLServer_Client},
        {"oracle", SA_Oracle_Client},  {"db2", SA_DB2_Client},
        {"sybase", SA_Sybase_Client},  {"odbc", SA_ODBC_Client},
    };
    for (size_t i = 0; i < sizeof servers / sizeof servers[0]; ++i)
        if (strcasecmp(name, servers[i].name) == 0)
            return servers[i].code;
    char* end = NULL;
    long code = strtol(name, &end, 10);
    return *name && end && *end == '\0' && code >= 0 && code <= 11 ? static_cast<int>(code) : -1;
}

/* Copies text into a fixed field of the connection record; false when it does not fit. */
static bool setField(char* field, size_t size, const std::string& text)
{
    if (text.size() >= size)
        return false;
    memset(field, 0, size);
    memcpy(field, text.data(), text.size());
    return true;
}

int main(int argc, char** argv)
{
    const char* server = NULL;
    const char* address = NULL;
    const char* user = "";
    std::string database = "{{__DATABASE_NAME__}}";
    for (int i = 1; i < argc; ++i)
    {
        const char* option = argv[i];
        if (i + 1 >= argc)
            return usage((std::string(option) + " needs a value").c_str());
        const char* value = argv[++i];
        if (strcmp(option, "--server") == 0)
            server = value;
        else if (strcmp(option, "--address") == 0)
            address = value;
        else if (strcmp(option, "--user") == 0)
            user = value;
        else if (strcmp(option, "--database") == 0)
            database = value;
        else
            return usage((std::string("unknown option ") + option).c_str());
    }
    if (!server || !address)
        return usage("--server and --address are needed");
    const int code = serverCode(server);
    if (code < 0)
        return usage((std::string("unknown server ") + server).c_str());
    const char* password = getenv("QUILLET_PASSWORD");

    kt4_connection_t connection;
    memset(&connection, 0, sizeof connection);
    /* an ODBC source (a data source name or a connection string) names its own database */
    const std::string connect_text = database.empty() || code == SA_ODBC_Client
                                         ? std::string(address)
                                         : std::string(address) + "@" + database;
    if (!setField(connection.connect_string, sizeof connection.connect_string, connect_text) ||
        !setField(connection.user_name, sizeof connection.user_name, user) ||
        !setField(connection.password, sizeof connection.password, password ? password : ""))
        return usage("the address, user or password is too long");
    connection.server_type = code;

    {{__CLASS_NAME__}} table(&connection);
    if (table.Connect() != KT4_OK || table.Select() != KT4_OK)
    {
        fprintf(stderr, "{{__EXAMPLE_PROJECT_NAME__}}: %s\n", table.GetError());
        return 1;
    }

    /* the columns the record holds */
    std::string line;
    for (int column = 0; column < {{__CLASS_NAME__}}::ColumnCount(); ++column)
    {
        if (!kt4gen::IsReadableType({{__CLASS_NAME__}}::ColumnType(column)))
            continue;
        if (!line.empty())
            line += '\t';
        line += {{__CLASS_NAME__}}::ColumnName(column);
    }
    printf("%s\n", line.c_str());

    {{__RECORD_STRUCTURE_NAME__}} record;
    long read;
    while ((read = table.FetchNext(&record)) == 1)
    {
        line.clear();
        bool first = true;
        for (int column = 0; column < {{__CLASS_NAME__}}::ColumnCount(); ++column)
        {
            if (!kt4gen::IsReadableType({{__CLASS_NAME__}}::ColumnType(column)))
                continue;
            if (!first)
                line += '\t';
            first = false;
            line += table.ColumnText(column);
        }
        printf("%s\n", line.c_str());
    }
    if (read < 0)
    {
        fprintf(stderr, "{{__EXAMPLE_PROJECT_NAME__}}: %s\n", table.GetError());
        return 1;
    }
    return 0;
}
