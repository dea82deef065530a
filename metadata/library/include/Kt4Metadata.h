/* The flat C interface of the Kt4Metadata library. */
#ifndef KT4_METADATA_H
#define KT4_METADATA_H

#ifndef __cplusplus
#include <stdbool.h>
#endif

#include "Kt4Records.h"
#include "Kt4SQLParser.h"

#define KT4_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes of the entries and of the library's classes. A catalogue fetch returns its record
   count (0 or more) or KT4_FAILED; every other entry returns KT4_OK or one of the failures. */
enum {
    KT4_OK = 0,
    KT4_FAILED = -1, /* the client or the server failed (the error text says why), or an argument
                        was missing */
    /* kt4_read_blob and kt4_write_blob */
    KT4_BLOB_FILE_UNOPENED = -2, /* the file cannot be opened */
    KT4_BLOB_FILE_FAILED = -3,   /* the file cannot be written (read_blob) or read (write_blob) */
    /* kt4_write_debug_string */
    KT4_DEBUG_LEVEL_OFF = -2,     /* the level is not enabled */
    KT4_DEBUG_NO_FILE = -3,       /* no log file is configured */
    KT4_DEBUG_FILE_UNOPENED = -4, /* the log file cannot be opened */
};

/* Process-wide configuration, connection test and debug log. All return KT4_OK on success. */
KT4_API int32_t kt4_init_lib(const kt4_lib_init_t* init);
KT4_API int32_t kt4_get_connection_param(kt4_connection_t* out);
KT4_API int32_t kt4_set_connection_param(const kt4_connection_t* in);
KT4_API int32_t kt4_exit_lib(void);
KT4_API int32_t kt4_connect_sql_server(const kt4_connection_t* conn, char* error_text,
                                       int32_t error_size);
/* Appends one line to the debug log: KT4_OK written (or log off), KT4_DEBUG_LEVEL_OFF,
   KT4_DEBUG_NO_FILE or KT4_DEBUG_FILE_UNOPENED. */
KT4_API int32_t kt4_write_debug_string(const char* function, const char* message,
                                       const char* detail, int32_t flags);
/* kt4_parse_SQL of Kt4SQLParser is handed on under its own name (see Kt4SQLParser.h). */

/* Statements and BLOBs on the default connection record. */
KT4_API int32_t kt4_execute_sql(char* sql, char* error_text, int32_t error_size);
KT4_API int32_t kt4_read_blob(char* table, char* column, char* where, char* file);
KT4_API int32_t kt4_write_blob(char* table, char* column, char* where, char* file);

/* Twelve entries per catalogue class; the object is an opaque pointer. For Columns:
   CreateMDColumnsClass, FreeMDColumnsClass, ExecuteMDColumnsCall, get_mdcolumns_record,
   get_mdcolumns_row_count, get_mdcolumns_record_set, free_mdcolumns_record_set,
   get_mdcolumns_metadata, free_mdcolumns_metadata, set_mdcolumns_autocommit, commit_mdcolumns,
   rollback_mdcolumns; likewise for Databases, PKeys, Tables and Views. */
#define KT4_DECLARE_CATALOG_ENTRIES(Name, name, Record)                                        \
    KT4_API void* CreateMD##Name##Class(kt4_connection_t* conn, char* sql);                    \
    KT4_API int32_t FreeMD##Name##Class(void* object);                                         \
    KT4_API int32_t ExecuteMD##Name##Call(void* object, kt4_lib_call_t* call);                 \
    KT4_API int32_t get_md##name##_record(void* object, Record* record, char* sql,             \
                                          char* error_text, int32_t error_size);               \
    KT4_API int32_t get_md##name##_row_count(void* object, char* sql, char* error_text,        \
                                             int32_t error_size);                              \
    KT4_API int32_t get_md##name##_record_set(void* object, Record** out, void* reserved,      \
                                              uint32_t start_row, uint32_t max_records,        \
                                              char* error_text, int32_t error_size);           \
    KT4_API int32_t free_md##name##_record_set(void* object, Record* records);                 \
    KT4_API int32_t get_md##name##_metadata(void* object, kt4_field_metadata_t** out,          \
                                            char* error_text, int32_t error_size);             \
    KT4_API int32_t free_md##name##_metadata(void* object, kt4_field_metadata_t* description); \
    KT4_API int32_t set_md##name##_autocommit(void* object, bool on);                          \
    KT4_API int32_t commit_md##name(void* object);                                             \
    KT4_API int32_t rollback_md##name(void* object);

KT4_DECLARE_CATALOG_ENTRIES(Columns, columns, tag_md_columns_t)
KT4_DECLARE_CATALOG_ENTRIES(Databases, databases, tag_md_databases_t)
KT4_DECLARE_CATALOG_ENTRIES(PKeys, pkeys, tag_md_pkeys_t)
KT4_DECLARE_CATALOG_ENTRIES(Tables, tables, tag_md_tables_t)
KT4_DECLARE_CATALOG_ENTRIES(Views, views, tag_md_views_t)

#ifdef __cplusplus
}
#endif

#endif /* KT4_METADATA_H */
