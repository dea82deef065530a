/*
 * ws_{{__MODULE_NAME__}}.CPP: the operations of the web service {{__WS_SERVICENAME__}} on
 * {{__TABLE_NAME__}}, through the class {{__CLASS_NAME__}} of the library {{__PROJECT_NAME__}}.
 *
 * Project:   {{__PROJECT_NAME__}}
 * Database:  {{__DATABASE_NAME__}}
 * Author:    {{__AUTHOR__}}
 * Version:   {{__VERSION__}}
 * Generated: {{__DATETIME__}}
 *
 * Values from clients reach the database only as bound parameters of the library's statements.
 */
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "soapH.h"
#include "ws_database.h"
#include "{{__MODULE_NAME__}}.H"

namespace {

/* What every table's operations share. A unity build compiles several modules as one unit, which
   keeps the first copy. */
#ifndef WS_SHARED_OPERATION_HELPERS
#define WS_SHARED_OPERATION_HELPERS

/* A value from a client that the row cannot take (a text longer than its column, a date with a
   wrong valid, a missing key element). The operation that meets it answers with a Client fault
   and writes nothing. */
class ws_bad_value : public std::runtime_error
{
public:
    explicit ws_bad_value(const std::string &what) : std::runtime_error(what) {}
};

/* A number or truth value of the service (NULL: an absent element) into a record member. */
template <typename T>
void copy_ws_value(T &dst, unsigned char &is_null, const T *src)
{
    is_null = src == NULL ? 1 : 0;
    dst = src != NULL ? *src : T();
}

/* A text into a record's array of size bytes. Never cut: a text that does not fit throws. */
inline void copy_ws_text(char *dst, size_t size, unsigned char &is_null, const char *src, const char *column)
{
    dst[0] = '\0';
    is_null = src == NULL ? 1 : 0;
    if (src == NULL)
        return;
    // the column holds (size - 1) / 4 characters of UTF-8, whatever the server enforces
    size_t length = strlen(src);
    if (length >= size || kt4gen::CharacterCount(src) > (size - 1) / 4)
        throw ws_bad_value("the text for column \"" + std::string(column) + "\" is " +
                           std::to_string(kt4gen::CharacterCount(src)) + " characters (" +
                           std::to_string(length) + " bytes) long; the column holds at most " +
                           std::to_string((size - 1) / 4) + " characters");
    memcpy(dst, src, length + 1);
}

/* A text into a record's pointer member: the request's own text, which lives as long as the
   request. */
inline void copy_ws_text(const char *&dst, unsigned char &is_null, const char *src)
{
    is_null = src == NULL ? 1 : 0;
    dst = src;
}

/* The library's date into the service's: NULL for NULL. */
inline {{__WS_NAMESPACE__}}__date_t *copy_dsx_date(struct soap *soap, const kt4_date_t &src, int32_t nanosecond, unsigned char is_null)
{
    if (is_null || src.valid != 1)
        return NULL;
    {{__WS_NAMESPACE__}}__date_t *dst = soap_new_{{__WS_NAMESPACE__}}__date_t(soap);
    dst->year = src.date_time.tm_year;
    dst->month = src.date_time.tm_mon;
    dst->day = src.date_time.tm_mday;
    dst->hour = src.date_time.tm_hour;
    dst->minute = src.date_time.tm_min;
    dst->second = src.date_time.tm_sec;
    dst->nanosecond = nanosecond;
    dst->valid = 1;
    return dst;
}

/* The service's date into the library's: an absent date or valid -1 is NULL, valid 1 a value;
   anything else throws. */
inline void copy_ns_date(kt4_date_t &dst, int32_t &nanosecond, unsigned char &is_null, const {{__WS_NAMESPACE__}}__date_t *src, const char *column)
{
    memset(&dst, 0, sizeof(dst));
    nanosecond = 0;
    is_null = 0;
    if (src == NULL || src->valid == -1)
    {
        is_null = 1;
        dst.valid = -1;
        return;
    }
    if (src->valid != 1)
        throw ws_bad_value("the date for column \"" + std::string(column) + "\" has valid " +
                           std::to_string(src->valid) + ": 1 for a value, -1 for NULL");
    if (src->nanosecond < 0 || src->nanosecond > 999999999)
        throw ws_bad_value("the date for column \"" + std::string(column) +
                           "\" has a nanosecond outside 0 to 999999999");
    dst.date_time.tm_year = src->year;
    dst.date_time.tm_mon = src->month;
    dst.date_time.tm_mday = src->day;
    dst.date_time.tm_hour = src->hour;
    dst.date_time.tm_min = src->minute;
    dst.date_time.tm_sec = src->second;
    dst.valid = 1;
    nanosecond = src->nanosecond;
}

/* A by-key operation needs every element of the primary key. */
inline void require_ws_key(const void *element, const char *name)
{
    if (element == NULL)
        throw ws_bad_value(std::string("the key element ") + name + " is missing");
}

/* A fault for a value of the request. */
inline int value_fault(struct soap *soap, const char *what, const ws_bad_value &error)
{
    return soap_sender_fault(soap, what, error.what());
}

/* The table of an operation, on its own connection record. */
template <typename Table>
struct service_table
{
    kt4_connection_t connection;
    std::unique_ptr<Table> table;
};

/* Opens the table for an operation: false after a fault. */
template <typename Table>
bool open_table(struct soap *soap, service_table<Table> &opened)
{
    if (!ws_service_connection(soap, "{{__DATABASE_NAME__}}", &opened.connection))
        return false;
    opened.table.reset(new Table(&opened.connection));
    if (opened.table->Connect() == 0)
        return true;
    ws_database_fault(soap, "The service cannot reach its database", opened.table->GetError());
    return false;
}

#endif

}  // namespace
