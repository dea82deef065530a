/*
 * KT4ClassSupport.H: what every generated data-access class shares: the date member of the
 * records, the column table, quoting of table and column names, the identity column and the
 * value a server gave it.
 */
#ifndef KT4_CLASS_SUPPORT_H
#define KT4_CLASS_SUPPORT_H

#include <stdint.h>
#include <string.h>
#include <time.h>

#include <string>

#include "Kt4Metadata.h"
#include "SAClient.h"

/* The server code the generated texts name ("{{__SQL_SERVER_TYPE__}}"). */
#ifndef KT4_ST_SQLServer
#define KT4_ST_SQLServer SA_SQLServer_Client
#endif

/* A date and time member of a record. date_time holds the full year and the month counted from
   1; valid is 1 for a value, -1 for NULL, and 0 asks the insert and update to store the current
   date and time. */
typedef struct kt4_date_t {
    struct tm date_time;
    int32_t valid;
} kt4_date_t;

/* One column of a generated class: its name and the type code of the type map. */
typedef struct kt4_column_t {
    const char* name;
    int type_code;
} kt4_column_t;

namespace kt4gen {

/* Whether the records hold a member for the type code (string, integer, floating, date and
   boolean kinds). */
inline bool IsReadableType(int type_code) {
    switch (type_code) {
        case 1: case 12: case -8: case -9:          /* string */
        case 2: case 4: case 5: case -5: case -6:   /* integer */
        case 3: case 6: case 7: case 8:             /* floating */
        case 93:                                    /* date and time */
        case -7:                                    /* boolean */
            return true;
        default:
            return false;
    }
}

/* The column of the table (ended by an entry whose name is NULL) that has exactly this name, or
   NULL. */
const kt4_column_t* FindColumn(const kt4_column_t* columns, const char* name);

/* A table or column name as the server's SQL writes it: in back quotes for MySQL and MariaDB,
   in double quotes elsewhere. The generator only accepts plain identifiers, so no quote
   character can occur in the name. */
std::string QuoteIdentifier(SAClient_t client, const char* name);

/* The identity column: the first column of the table that the insert statement leaves out, or ""
   when it lists them all. */
std::string IdentityColumn(const std::string& insert_statement, const kt4_column_t* columns);

/* The update statement with every column that no record member binds (unsupported types) set to
   itself, so that an update keeps its value instead of storing NULL. */
std::string KeepUnboundColumns(const std::string& update_statement, const kt4_column_t* columns,
                               const std::string& identity_column);

/* The value the server gave the identity column of the last insert on this connection (SQLite,
   MySQL and MariaDB, SQL Server and Sybase). */
bool LastIdentityValue(SAConnection& connection, int64_t* value);

/* At most size-1 bytes of text, always terminated. */
void CopyText(char* buffer, size_t size, const char* text);

}  // namespace kt4gen

#endif /* KT4_CLASS_SUPPORT_H */
