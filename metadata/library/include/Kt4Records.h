/* Records exchanged with the Kt4Metadata library. Their sizes and field offsets are part of the
   library's binary interface: callers copy records by these sizes and read fields at these
   offsets. Texts are fixed-size, NUL-terminated 8-bit fields. */
#ifndef KT4_RECORDS_H
#define KT4_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#include "SAClientCodes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One connection's settings; copied byte for byte, so it holds no pointers. */
typedef struct kt4_connection_t {
    char connect_string[256];
    char user_name[64];
    char password[64];
    int32_t server_type; /* an SAClient_t client code (SAClientCodes.h) */
    int32_t spare;       /* written as 10 by the program, never read */
} kt4_connection_t;

/* The process-wide configuration handed to kt4_init_lib. */
typedef struct kt4_lib_init_t {
    kt4_connection_t connection; /* the default connection record */
    char reserved[712];
    char debug_file[260]; /* debug log path; empty = no log */
    int32_t debug_mask;   /* levels written: 2 warnings, 4 errors; 0 = log off */
    int32_t reserved2[2];
} kt4_lib_init_t;

enum { KT4_DEBUG_WARNING = 2, KT4_DEBUG_ERROR = 4 };

typedef struct tag_md_columns_t {
    int32_t character_maximum_length;
    char column_name[129];
    char data_type[129];
    char database_name[129];
    int32_t ordinal_position;
    char owner[129];
    char table_name[129];
} tag_md_columns_t;

typedef struct tag_md_databases_t {
    char database_name[129];
    char owner[129];
} tag_md_databases_t;

typedef struct tag_md_tables_t {
    char table_name[129];
    char table_type[11];
} tag_md_tables_t;

typedef struct tag_md_views_t {
    char check_option[8];
    char database_name[129];
    char is_updatable[3];
    char owner[129];
    char table_name[129];
} tag_md_views_t;

typedef struct tag_md_pkeys_t {
    char column_name[129];
    char database_name[129];
    char key_name[129];
    char owner[129];
    char table_name[129];
} tag_md_pkeys_t;

/* The description of one result column. */
typedef struct kt4_field_metadata_t {
    char reserved[88];
    char field_name[64];
    int32_t field_type;  /* SADataType_t of the client layer */
    int32_t native_type; /* the server's own type code */
    uint8_t required;    /* 1 when the column admits no NULL */
    int32_t size;
    int32_t precision;
    int32_t scale;
} kt4_field_metadata_t;

/* Operations of the call record; any other fails (KT4_FAILED, error_text says so). */
enum { KT4_CALL_FETCH = 0, KT4_CALL_RELEASE = 5 };

/* The call record of ExecuteMD...Call: one whole fetch in one call. Owned and cleared by the
   caller; the library fills record_set, record_count, status and error_text. */
typedef struct kt4_lib_call_t {
    int32_t reserved;
    char sql[4096];
    int32_t operation;
    uint32_t start_row;   /* 1-based number of the first row wanted; 0 means 1 */
    uint32_t max_records; /* most records wanted; 0 means 2147483647 */
    void* record_set;     /* the record array of the last fetch, null when there is none */
    void* metadata;       /* a description array; released by operation 5 */
    int32_t record_count;
    int32_t status;
    char error_text[512];
    char reserved2[4];
} kt4_lib_call_t;

#ifdef __cplusplus
}

static_assert(sizeof(kt4_connection_t) == 392);
static_assert(offsetof(kt4_connection_t, user_name) == 256);
static_assert(offsetof(kt4_connection_t, password) == 320);
static_assert(offsetof(kt4_connection_t, server_type) == 384);
static_assert(offsetof(kt4_connection_t, spare) == 388);

static_assert(sizeof(kt4_lib_init_t) == 1376);
static_assert(offsetof(kt4_lib_init_t, reserved) == 392);
static_assert(offsetof(kt4_lib_init_t, debug_file) == 1104);
static_assert(offsetof(kt4_lib_init_t, debug_mask) == 1364);
static_assert(offsetof(kt4_lib_init_t, reserved2) == 1368);

static_assert(sizeof(tag_md_columns_t) == 656);
static_assert(offsetof(tag_md_columns_t, column_name) == 4);
static_assert(offsetof(tag_md_columns_t, data_type) == 133);
static_assert(offsetof(tag_md_columns_t, database_name) == 262);
static_assert(offsetof(tag_md_columns_t, ordinal_position) == 392);
static_assert(offsetof(tag_md_columns_t, owner) == 396);
static_assert(offsetof(tag_md_columns_t, table_name) == 525);

static_assert(sizeof(tag_md_databases_t) == 258);
static_assert(offsetof(tag_md_databases_t, owner) == 129);

static_assert(sizeof(tag_md_tables_t) == 140);
static_assert(offsetof(tag_md_tables_t, table_type) == 129);

static_assert(sizeof(tag_md_views_t) == 398);
static_assert(offsetof(tag_md_views_t, database_name) == 8);
static_assert(offsetof(tag_md_views_t, is_updatable) == 137);
static_assert(offsetof(tag_md_views_t, owner) == 140);
static_assert(offsetof(tag_md_views_t, table_name) == 269);

static_assert(sizeof(tag_md_pkeys_t) == 645);
static_assert(offsetof(tag_md_pkeys_t, database_name) == 129);
static_assert(offsetof(tag_md_pkeys_t, key_name) == 258);
static_assert(offsetof(tag_md_pkeys_t, owner) == 387);
static_assert(offsetof(tag_md_pkeys_t, table_name) == 516);

static_assert(sizeof(kt4_field_metadata_t) == 176);
static_assert(offsetof(kt4_field_metadata_t, field_name) == 88);
static_assert(offsetof(kt4_field_metadata_t, field_type) == 152);
static_assert(offsetof(kt4_field_metadata_t, native_type) == 156);
static_assert(offsetof(kt4_field_metadata_t, required) == 160);
static_assert(offsetof(kt4_field_metadata_t, size) == 164);
static_assert(offsetof(kt4_field_metadata_t, precision) == 168);
static_assert(offsetof(kt4_field_metadata_t, scale) == 172);

static_assert(offsetof(kt4_lib_call_t, sql) == 4);
static_assert(offsetof(kt4_lib_call_t, operation) == 4100);
static_assert(offsetof(kt4_lib_call_t, start_row) == 4104);
static_assert(offsetof(kt4_lib_call_t, max_records) == 4108);
static_assert(offsetof(kt4_lib_call_t, record_set) == 4112);
#if UINTPTR_MAX == 0xffffffffu
static_assert(offsetof(kt4_lib_call_t, metadata) == 4116);
static_assert(offsetof(kt4_lib_call_t, record_count) == 4120);
static_assert(offsetof(kt4_lib_call_t, status) == 4124);
static_assert(offsetof(kt4_lib_call_t, error_text) == 4128);
static_assert(offsetof(kt4_lib_call_t, reserved2) == 4640);
static_assert(sizeof(kt4_lib_call_t) == 4644);
#else
/* pointers are 8 bytes wide: every field after record_set moves, the record grows to 4656 */
static_assert(offsetof(kt4_lib_call_t, metadata) == 4120);
static_assert(offsetof(kt4_lib_call_t, record_count) == 4128);
static_assert(offsetof(kt4_lib_call_t, status) == 4132);
static_assert(offsetof(kt4_lib_call_t, error_text) == 4136);
static_assert(offsetof(kt4_lib_call_t, reserved2) == 4648);
static_assert(sizeof(kt4_lib_call_t) == 4656);
#endif
#endif /* __cplusplus */

#endif /* KT4_RECORDS_H */
