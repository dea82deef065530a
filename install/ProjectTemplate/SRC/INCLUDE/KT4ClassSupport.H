/*
 * KT4ClassSupport.H: what every generated data-access class shares: the date member of the
 * records, the column table, quoting of table and column names, the identity column and the
 * value a server gave it, the primary key's condition, and the reading and binding of values.
 *
 * A value travels whole or not at all: NULL is carried both ways by the records' is_null flags,
 * and a value that does not fit its member (a text longer than its array, a number wider than
 * its integer) is an error naming the table and the column, never a cut.
 */
#ifndef KT4_CLASS_SUPPORT_H
#define KT4_CLASS_SUPPORT_H

#include <stdint.h>
#include <string.h>
#include <time.h>

#include <deque>
#include <string>
#include <string_view>

#include "Kt4Metadata.h"
#include "SAClient.h"

/* The server code the generated texts name ("{{__SQL_SERVER_TYPE__}}"). */
#ifndef KT4_ST_SQLServer
#define KT4_ST_SQLServer SA_SQLServer_Client
#endif

/* A date and time member of a record. date_time holds the full year and the month counted from
   1; valid is 1 for a value and -1 for NULL; a write refuses any other value. The record keeps
   the fraction of a second beside it (ns_<name>, nanoseconds). */
typedef struct kt4_date_t {
    struct tm date_time;
    int32_t valid;
} kt4_date_t;

/* One column of a generated class: its name, the type code of the type map, whether the server
   numbers it itself (left out of inserts and updates) and its place in the primary key (1, 2,
   ...; 0 when it is not part of it). */
typedef struct kt4_column_t {
    const char* name;
    int type_code;
    int identity;
    int key_position;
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
   in double quotes elsewhere, a quote character inside the name doubled. */
std::string QuoteIdentifier(SAClient_t client, const char* name);

/* The first column the server numbers itself, or "" when the table has none. */
std::string IdentityColumn(const kt4_column_t* columns);

/* "k1"=:key_1 and "k2"=:key_2 ... over the primary key's columns in key order; "" without a
   key. */
std::string PrimaryKeyCondition(SAClient_t client, const kt4_column_t* columns);

/* The value the server gave the identity column of the last insert on this connection (SQLite,
   MySQL and MariaDB, SQL Server and Sybase). */
bool LastIdentityValue(SAConnection& connection, int64_t* value);

/* Characters of UTF-8 text: the bytes that do not continue a character. (Inline: the web
   service uses it too, and the library exports only its classes.) */
inline size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

/* At most size-1 bytes of text, always terminated. */
void CopyText(char* buffer, size_t size, const char* text);

/* The texts that a class keeps for the pointer members of its records (columns without a size
   limit); valid until the store is cleared. */
class TextStore {
public:
    const char* Keep(std::string_view text);
    void Clear();
    /* Trades texts with another store (the texts stay where they are). */
    void Swap(TextStore& other);

private:
    std::deque<std::string> m_texts;
};

/* Reading a field into a member. Each sets *is_null; a NULL leaves the member empty, 0, false or
   a date with valid -1. They throw SAException, naming the table and the column, for a value that
   does not fit. */
void ReadText(const SAField& field, const char* table, char* buffer, size_t size,
              unsigned char* is_null);
const char* KeepText(const SAField& field, TextStore& store, unsigned char* is_null);
int ReadInt32(const SAField& field, const char* table, unsigned char* is_null);
int64_t ReadInt64(const SAField& field, const char* table, unsigned char* is_null);
double ReadDouble(const SAField& field, const char* table, unsigned char* is_null);
bool ReadBool(const SAField& field, const char* table, unsigned char* is_null);
void ReadDate(const SAField& field, const char* table, kt4_date_t* date, int32_t* nanosecond,
              unsigned char* is_null);

/* Binding a member to a parameter: NULL when is_null is set. A text array is read up to its
   terminator or its end. A date binds NULL for valid -1, its value for valid 1 and throws
   SAException for anything else; date_only binds the date without the time. */
void BindText(SAParam& param, const char* buffer, size_t size, unsigned char is_null);
void BindText(SAParam& param, const char* text, unsigned char is_null);
void BindInteger(SAParam& param, int value, unsigned char is_null);
void BindInteger(SAParam& param, int64_t value, unsigned char is_null);
void BindDouble(SAParam& param, double value, unsigned char is_null);
void BindBool(SAParam& param, bool value, unsigned char is_null);
void BindDate(SAParam& param, const kt4_date_t& date, int32_t nanosecond, unsigned char is_null,
              const char* table, const char* column, bool date_only);

}  // namespace kt4gen

#endif /* KT4_CLASS_SUPPORT_H */
