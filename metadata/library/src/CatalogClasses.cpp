// The five catalogue classes and their C entries: record layouts over the shared reader.
#include <new>

#include "Kt4Classes.h"

namespace {

// Marks a text field. Its size is the record's whole char array, terminator included, and
// fillField uses it both to bound the copy and to decide whether a name fits.
#define KT4_TEXT(Record, field, column)                        \
    Kt4RecordField {                                           \
        column, offsetof(Record, field), sizeof(Record::field) \
    }
// A size of 0 marks a 32-bit integer field. fillField checks the value's range before storing it
// at the offset.
#define KT4_INTEGER(Record, field, column) \
    Kt4RecordField {                       \
        column, offsetof(Record, field), 0 \
    }

// Each entry ties a result column to the record offset where its value goes. The column is found
// by name, not position, so the order here need not match the query's. A column the result lacks
// leaves its field zero, and a NULL value does the same.
const Kt4RecordField kColumnFields[] = {
    KT4_INTEGER(tag_md_columns_t, character_maximum_length, "CHARACTER_MAXIMUM_LENGTH"),
    KT4_TEXT(tag_md_columns_t, column_name, "COLUMN_NAME"),
    KT4_TEXT(tag_md_columns_t, data_type, "DATA_TYPE"),
    KT4_TEXT(tag_md_columns_t, database_name, "DATABASE_NAME"),
    KT4_INTEGER(tag_md_columns_t, ordinal_position, "ORDINAL_POSITION"),
    KT4_TEXT(tag_md_columns_t, owner, "OWNER"),
    KT4_TEXT(tag_md_columns_t, table_name, "TABLE_NAME"),
};
// Both texts are copied with a terminator. A database name too long for its array makes the read
// fail, while an owner that is too long is stored shortened.
const Kt4RecordField kDatabaseFields[] = {
    KT4_TEXT(tag_md_databases_t, database_name, "DATABASE_NAME"),
    KT4_TEXT(tag_md_databases_t, owner, "OWNER"),
};
// KEY_NAME and OWNER are not among the names fillField refuses to cut, so longer values are stored
// shortened. COLUMN_NAME, DATABASE_NAME and TABLE_NAME throw instead.
const Kt4RecordField kPKeyFields[] = {
    KT4_TEXT(tag_md_pkeys_t, column_name, "COLUMN_NAME"),
    KT4_TEXT(tag_md_pkeys_t, database_name, "DATABASE_NAME"),
    KT4_TEXT(tag_md_pkeys_t, key_name, "KEY_NAME"),
    KT4_TEXT(tag_md_pkeys_t, owner, "OWNER"),
    KT4_TEXT(tag_md_pkeys_t, table_name, "TABLE_NAME"),
};
// Only two fields. TABLE_NAME counts as a name and must fit whole; TABLE_TYPE is shortened if too
// long.
const Kt4RecordField kTableFields[] = {
    KT4_TEXT(tag_md_tables_t, table_name, "TABLE_NAME"),
    KT4_TEXT(tag_md_tables_t, table_type, "TABLE_TYPE"),
};
// CHECK_OPTION and IS_UPDATABLE are flag texts that fillField shortens silently when too long,
// whereas DATABASE_NAME and TABLE_NAME throw instead.
const Kt4RecordField kViewFields[] = {
    KT4_TEXT(tag_md_views_t, check_option, "CHECK_OPTION"),
    KT4_TEXT(tag_md_views_t, database_name, "DATABASE_NAME"),
    KT4_TEXT(tag_md_views_t, is_updatable, "IS_UPDATABLE"),
    KT4_TEXT(tag_md_views_t, owner, "OWNER"),
    KT4_TEXT(tag_md_views_t, table_name, "TABLE_NAME"),
};

// #Class turns the class name into text, so log entries read like CMDViews::GetRecord. The
// statement given here is the one a reader runs when constructed with a null statement. The field
// count comes from the array's own length, so adding an entry to a field table needs no other
// change.
#define KT4_LAYOUT(name, Class, Record, fields, sql) \
    const Kt4RecordLayout name{#Class, sql, sizeof(Record), fields, std::size(fields)};

// Each default statement selects every column of its catalogue view. Columns beyond the record's
// fields are ignored, because fillRecord walks only the layout's fields.
KT4_LAYOUT(kColumnsLayout, CMDColumns, tag_md_columns_t, kColumnFields, "SELECT * FROM MD_Columns")
KT4_LAYOUT(kDatabasesLayout, CMDDatabases, tag_md_databases_t, kDatabaseFields,
           "SELECT * FROM MD_Databases")
KT4_LAYOUT(kPKeysLayout, CMDPKeys, tag_md_pkeys_t, kPKeyFields, "SELECT * FROM MD_PKeys")
KT4_LAYOUT(kTablesLayout, CMDTables, tag_md_tables_t, kTableFields, "SELECT * FROM MD_Tables")
KT4_LAYOUT(kViewsLayout, CMDViews, tag_md_views_t, kViewFields, "SELECT * FROM MD_Views")

}  // namespace

// Each catalogue class is a thin typed face on CMDReader: record pointers pass straight through as
// untyped memory described by the layout. Create returns the new object's address as a long, or 0
// when the connection or statement is null or allocation fails. It calls Connect again after the
// constructor's own attempt. Free hands that long back to the reader's freeObject, which deletes
// it as a CMDReader.
#define KT4_DEFINE_CATALOG_CLASS(Class, Record, layout)                                         \
    Class::Class(kt4_connection_t* conn, char* sql) : CMDReader(layout, conn, sql) {}           \
    long Class::GetRecord(Record* rec, char* error_text, int error_size) {                      \
        return readRecord(rec, error_text, error_size);                                         \
    }                                                                                           \
    long Class::GetRecordSet(Record** out, unsigned start_row, unsigned max_records,            \
                             char* error_text, int error_size) {                                \
        return readRecordSet(reinterpret_cast<void**>(out), start_row, max_records, error_text, \
                             error_size);                                                       \
    }                                                                                           \
    long Class::FreeRecordSet(Record* records) {                                                \
        return freeRecordSet(records);                                                          \
    }                                                                                           \
    long Class::Create(kt4_connection_t* conn, char* sql) {                                     \
        if (!conn || !sql)                                                                      \
            return 0;                                                                           \
        Class* object = new (std::nothrow) Class(conn, sql);                                    \
        if (object)                                                                             \
            object->Connect();                                                                  \
        return reinterpret_cast<long>(object);                                                  \
    }                                                                                           \
    long Class::Free(long object) {                                                             \
        return freeObject(object);                                                              \
    }

// The class, its record type and its layout must describe the same struct, because sizeof and
// offsetof in the layout decide how many bytes each record gets and where each value is written.
KT4_DEFINE_CATALOG_CLASS(CMDColumns, tag_md_columns_t, kColumnsLayout)
KT4_DEFINE_CATALOG_CLASS(CMDDatabases, tag_md_databases_t, kDatabasesLayout)
KT4_DEFINE_CATALOG_CLASS(CMDPKeys, tag_md_pkeys_t, kPKeysLayout)
KT4_DEFINE_CATALOG_CLASS(CMDTables, tag_md_tables_t, kTablesLayout)
KT4_DEFINE_CATALOG_CLASS(CMDViews, tag_md_views_t, kViewsLayout)

// Every entry catches whatever its member might let through; a null object is a failure.
#define KT4_GUARDED(expression) \
    try {                       \
        return (expression);    \
    } catch (...) {             \
        return KT4_FAILED;      \
    }

#define KT4_DEFINE_CATALOG_ENTRIES(Name, name, Type, Record)                                     \
    KT4_API void* CreateMD##Name##Class(kt4_connection_t* conn, char* sql) {                     \
        try {                                                                                    \
            return new (std::nothrow) Type(conn, sql);                                           \
        } catch (...) {                                                                          \
            return nullptr;                                                                      \
        }                                                                                        \
    }                                                                                            \
    KT4_API int32_t FreeMD##Name##Class(void* object) {                                          \
        try {                                                                                    \
            delete static_cast<Type*>(object);                                                   \
            return KT4_OK;                                                                       \
        } catch (...) {                                                                          \
            return KT4_FAILED;                                                                   \
        }                                                                                        \
    }                                                                                            \
    KT4_API int32_t ExecuteMD##Name##Call(void* object, kt4_lib_call_t* call) {                  \
        if (!object || !call)                                                                    \
            return KT4_FAILED;                                                                   \
        auto* reader = static_cast<Type*>(object);                                               \
        try {                                                                                    \
            reader->SetSQL(call->sql);                                                           \
            return static_cast<int32_t>(reader->ExecuteLibCall(call));                           \
        } catch (...) {                                                                          \
            return KT4_FAILED;                                                                   \
        }                                                                                        \
    }                                                                                            \
    KT4_API int32_t get_md##name##_record(void* object, Record* record, char* sql,               \
                                          char* error_text, int32_t error_size) {                \
        if (!object)                                                                             \
            return KT4_FAILED;                                                                   \
        auto* reader = static_cast<Type*>(object);                                               \
        try {                                                                                    \
            reader->SetSQL(sql);                                                                 \
            return static_cast<int32_t>(reader->GetRecord(record, error_text, error_size));      \
        } catch (...) {                                                                          \
            return KT4_FAILED;                                                                   \
        }                                                                                        \
    }                                                                                            \
    KT4_API int32_t get_md##name##_row_count(void* object, char* sql, char* error_text,          \
                                             int32_t error_size) {                               \
        if (!object)                                                                             \
            return KT4_FAILED;                                                                   \
        KT4_GUARDED(static_cast<int32_t>(                                                        \
            static_cast<Type*>(object)->GetRowCount(sql, error_text, error_size)))               \
    }                                                                                            \
    KT4_API int32_t get_md##name##_record_set(void* object, Record** out, void*,                 \
                                              uint32_t start_row, uint32_t max_records,          \
                                              char* error_text, int32_t error_size) {            \
        if (!object)                                                                             \
            return KT4_FAILED;                                                                   \
        KT4_GUARDED(static_cast<int32_t>(static_cast<Type*>(object)->GetRecordSet(               \
            out, start_row, max_records, error_text, error_size)))                               \
    }                                                                                            \
    KT4_API int32_t free_md##name##_record_set(void* object, Record* records) {                  \
        if (!object)                                                                             \
            return KT4_FAILED;                                                                   \
        KT4_GUARDED(static_cast<int32_t>(static_cast<Type*>(object)->FreeRecordSet(records)))    \
    }                                                                                            \
    KT4_API int32_t get_md##name##_metadata(void* object, kt4_field_metadata_t** out,            \
                                            char* error_text, int32_t error_size) {              \
        if (!object)                                                                             \
            return KT4_FAILED;                                                                   \
        KT4_GUARDED(static_cast<int32_t>(                                                        \
            static_cast<Type*>(object)->GetMetaData(out, error_text, error_size)))               \
    }                                                                                            \
    KT4_API int32_t free_md##name##_metadata(void* object, kt4_field_metadata_t* description) {  \
        if (!object)                                                                             \
            return KT4_FAILED;                                                                   \
        KT4_GUARDED(static_cast<int32_t>(static_cast<Type*>(object)->FreeMetaData(description))) \
    }                                                                                            \
    KT4_API int32_t set_md##name##_autocommit(void* object, bool on) {                           \
        if (!object)                                                                             \
            return KT4_FAILED;                                                                   \
        KT4_GUARDED(static_cast<int32_t>(static_cast<Type*>(object)->SetAutoCommit(on)))         \
    }                                                                                            \
    KT4_API int32_t commit_md##name(void* object) {                                              \
        if (!object)                                                                             \
            return KT4_FAILED;                                                                   \
        KT4_GUARDED(static_cast<int32_t>(static_cast<Type*>(object)->Commit()))                  \
    }                                                                                            \
    KT4_API int32_t rollback_md##name(void* object) {                                            \
        if (!object)                                                                             \
            return KT4_FAILED;                                                                   \
        KT4_GUARDED(static_cast<int32_t>(static_cast<Type*>(object)->Rollback()))                \
    }

extern "C" {
// Each line makes the C entry set for one class by pasting names: Columns and columns give
// CreateMDColumnsClass, get_mdcolumns_record, commit_mdcolumns and so on. Creation uses a
// non-throwing new and returns null on failure. Every other entry returns KT4_FAILED for a null
// object or a thrown exception. The record and call entries first replace the object's stored
// statement. The row-count entry uses its text only for counting, and the record-set entry ignores
// its third argument.
KT4_DEFINE_CATALOG_ENTRIES(Columns, columns, CMDColumns, tag_md_columns_t)
KT4_DEFINE_CATALOG_ENTRIES(Databases, databases, CMDDatabases, tag_md_databases_t)
KT4_DEFINE_CATALOG_ENTRIES(PKeys, pkeys, CMDPKeys, tag_md_pkeys_t)
KT4_DEFINE_CATALOG_ENTRIES(Tables, tables, CMDTables, tag_md_tables_t)
KT4_DEFINE_CATALOG_ENTRIES(Views, views, CMDViews, tag_md_views_t)
}
