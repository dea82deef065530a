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
#include <string>

#include "soapH.h"
#include "ws_database.h"
#include "{{__MODULE_NAME__}}.H"

namespace {

/* The library's date into the service's. */
void copy_dsx_date({{__WS_NAMESPACE__}}__date_t &dst, const kt4_date_t &src)
{
    dst.year = src.date_time.tm_year;
    dst.month = src.date_time.tm_mon;
    dst.day = src.date_time.tm_mday;
    dst.hour = src.date_time.tm_hour;
    dst.minute = src.date_time.tm_min;
    dst.second = src.date_time.tm_sec;
    dst.valid = src.valid;
}

/* The service's date into the library's (valid -1 stores NULL, 0 the current date and time). */
void copy_ns_date(kt4_date_t &dst, const {{__WS_NAMESPACE__}}__date_t &src)
{
    memset(&dst, 0, sizeof(dst));
    dst.date_time.tm_year = src.year;
    dst.date_time.tm_mon = src.month;
    dst.date_time.tm_mday = src.day;
    dst.date_time.tm_hour = src.hour;
    dst.date_time.tm_min = src.minute;
    dst.date_time.tm_sec = src.second;
    dst.valid = src.valid == 1 || src.valid == -1 ? src.valid : 0;
}

/* A fault that the database or its settings caused. */
int database_fault(struct soap *soap, const char *what, const std::string &reason)
{
    return soap_receiver_fault(soap, what, reason.c_str());
}

/* Connects table to the database the service serves; SOAP_OK or the fault. */
int connect_table({{__CLASS_NAME__}} &table, struct soap *soap)
{
    if (table.Connect() != 0)
        return database_fault(soap, "The service cannot reach its database", table.GetError());
    return SOAP_OK;
}

/* The connection record of the service's database; false after a fault. */
bool service_connection(struct soap *soap, kt4_connection_t *connection)
{
    std::string error;
    if (ws_connection("{{__DATABASE_NAME__}}", connection, &error))
        return true;
    database_fault(soap, "The service's database settings are wrong", error);
    return false;
}

}  // namespace
