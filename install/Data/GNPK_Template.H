/*
 * {{__MODULE_NAME__}}.H: the class {{__CLASS_NAME__}} reads and writes {{__TABLE_NAME__}}
 *
 * Project:   {{__PROJECT_NAME__}}
 * Database:  {{__DATABASE_NAME__}}
 * Author:    {{__AUTHOR__}}
 * Version:   {{__VERSION__}}
 * Copyright: {{__COPYRIGHT__}}
 * Generated: {{__DATETIME__}}
 */
#ifndef {{__UPPER_PROJECT_NAME__}}_{{__UPPERCASE_MODULE_NAME__}}_H
#define {{__UPPER_PROJECT_NAME__}}_{{__UPPERCASE_MODULE_NAME__}}_H

#include <stdint.h>

#include <string>
#include <vector>

#include "KT4ClassSupport.H"
#include "Kt4Metadata.h"
#include "SAClient.h"
// <STRIP_ARCHITECTURE_CLASS>
/* What the project's library exports. */
#ifndef {{__UPPER_PROJECT_NAME__}}_DLLAPI
#define {{__UPPER_PROJECT_NAME__}}_DLLAPI __attribute__((visibility("default")))
#endif
// </STRIP_ARCHITECTURE_CLASS>

/* The columns of {{__TABLE_NAME__}} */
{{__DEFINE_FIELDS__}}
/*
 * One row of {{__TABLE_NAME__}}. A column of a type the record cannot hold has no member; the others
 * are named by the column's name with the kind in front (sz_ text, i_ integer, f_ number, d_ date,
 * b_ truth value). is_null holds one flag per column, in the order of the column table (every
 * column): 1 for NULL. A read sets the flags; a write stores NULL for every flagged column.
 * Text is UTF-8. A text member that is an array holds its column's size in characters (four
 * bytes a character and the terminator); a const char* member points to text the object keeps
 * until its next read of the same kind (FetchNext or GetRecordSet) or until it goes. A date's
 * fraction of a second is in ns_<name> (nanoseconds).
 */
typedef struct {{__RECORD_STRUCTURE_NAME__}}
{{{__DEFINE_STRUCTURE__}}} {{__RECORD_STRUCTURE_NAME__}};

/*
 * {{__CLASS_NAME__}}: one connection and one command on {{__TABLE_NAME__}}. Values travel as
 * bound parameters; names of tables and columns come only from the generated column table.
 * Every member catches the client layer's exceptions and answers KT4_OK (0), a count, or
 * KT4_FAILED (-1) with the reason in GetError.
 */
class {{__UPPER_PROJECT_NAME__}}_DLLAPI {{__CLASS_NAME__}}
{
public:
    /* conn: the connection record; NULL takes the library's default (kt4_init_lib). */
    explicit {{__CLASS_NAME__}}(const kt4_connection_t* conn = NULL);
    virtual ~{{__CLASS_NAME__}}();

    long Connect();
    void Disconnect();
    bool IsConnected() const;

    /* Reading: Select, SelectByKey or SelectByPrimaryKey, then FetchNext until it answers 0.
       SelectByKey selects the rows whose key_column equals key. */
    long Select();
    long SelectByKey(const char* key_column, int64_t key);
    long SelectByKey(const char* key_column, const char* key);
<KEY_ONLY>
    /* The row whose primary key equals the key members of *key (the other members are not
       read). */
    long SelectByPrimaryKey(const {{__RECORD_STRUCTURE_NAME__}}* key);
</KEY_ONLY>
    /* 1: the next row is in *rec_ptr; 0: no more rows; KT4_FAILED. */
    long FetchNext({{__RECORD_STRUCTURE_NAME__}}* rec_ptr);
    /* The current row's value of a column (0 to ColumnCount()-1) as the server gives it. */
    bool IsNull(int column);
    std::string ColumnText(int column);
    /* Reads up to max_records rows (all when negative) from row start on (0-based) into
       RecordSet(); answers the number read or KT4_FAILED. */
    long GetRecordSet(long start, long max_records);
    const {{__RECORD_STRUCTURE_NAME__}}* RecordSet() const;
    long RecordSetSize() const;
<TABLE_ONLY>
    /* Writing. Insert leaves the columns the server numbers to the server and reads the stored
       row back into *rec_ptr (its const char* texts then live until the next Insert); Update and
       Delete touch every row whose key_column equals key. They answer the number of rows
       changed or KT4_FAILED. */
    long Insert({{__RECORD_STRUCTURE_NAME__}}* rec_ptr);
    long Update(const {{__RECORD_STRUCTURE_NAME__}}* rec_ptr, const char* key_column, int64_t key);
    long Update(const {{__RECORD_STRUCTURE_NAME__}}* rec_ptr, const char* key_column, const char* key);
    long Delete(const char* key_column, int64_t key);
    long Delete(const char* key_column, const char* key);
<KEY_ONLY>
    /* Writing by the primary key: the row whose primary key equals the key members of *key
       (of *rec_ptr itself when key is NULL), at most one row. They answer 1, 0 when no row has
       that key, or KT4_FAILED. */
    long UpdateByPrimaryKey(const {{__RECORD_STRUCTURE_NAME__}}* rec_ptr, const {{__RECORD_STRUCTURE_NAME__}}* key = NULL);
    long DeleteByPrimaryKey(const {{__RECORD_STRUCTURE_NAME__}}* key);
</KEY_ONLY>
    /* The first column the server numbers by itself, or "" when the table has none. */
    std::string IdentityColumn() const;
</TABLE_ONLY>
    void SetAutoCommit(bool on);
    long Commit();
    long Rollback();

    static const char* TableName();
    static int ColumnCount();
    static const char* ColumnName(int column);
    static int ColumnType(int column);
    /* The column's place in the primary key (1, 2, ...), 0 when it is not part of it. */
    static int KeyPosition(int column);
    const char* GetError() const;
    int GetNativeError() const;

private:
    {{__CLASS_NAME__}}(const {{__CLASS_NAME__}}&);
    {{__CLASS_NAME__}}& operator=(const {{__CLASS_NAME__}}&);

    long failed(const SAException& error);
    long failed(const char* text);
    long ensureConnected();
    long selectWhere(const char* key_column, const SAString* text_key, const int64_t* number_key);
    void fillRecord({{__RECORD_STRUCTURE_NAME__}}* rec_ptr);
<KEY_ONLY>
    void bindPrimaryKey(const {{__RECORD_STRUCTURE_NAME__}}* key_ptr);
    long byPrimaryKey(const std::string& head, const {{__RECORD_STRUCTURE_NAME__}}* key);
</KEY_ONLY>
<TABLE_ONLY>
    std::string insertStatement() const;
    std::string updateStatement() const;
    long updateWhere(const {{__RECORD_STRUCTURE_NAME__}}* rec_ptr, const char* key_column,
                     const SAString* text_key, const int64_t* number_key);
    long deleteWhere(const char* key_column, const SAString* text_key, const int64_t* number_key);
    void bindRecord(const {{__RECORD_STRUCTURE_NAME__}}* rec_ptr);
</TABLE_ONLY>
    std::string quoted(const char* name) const;

    kt4_connection_t m_ConnectionRecord;
    SAConnection m_Connection;
    SACommand m_Command;
    std::string m_Error;
    int m_NativeError;
    std::vector<{{__RECORD_STRUCTURE_NAME__}}> m_RecordSet;
    kt4gen::TextStore m_RowTexts;  /* texts of the row FetchNext read */
    kt4gen::TextStore m_SetTexts;  /* texts of RecordSet() */
    kt4gen::TextStore m_InsertTexts;  /* texts of the row Insert read back */
};
// <STRIP_ARCHITECTURE_CLASS>
/*
 * The same operations as plain C functions, for callers in other languages (the Delphi unit
 * {{__MODULE_NAME__}}.PAS). The handle comes from {{__MODULE_NAME__}}_Create and goes back to
 * {{__MODULE_NAME__}}_Free.
 */
extern "C" {
{{__UPPER_PROJECT_NAME__}}_DLLAPI void* {{__MODULE_NAME__}}_Create(const kt4_connection_t* conn);
{{__UPPER_PROJECT_NAME__}}_DLLAPI int32_t {{__MODULE_NAME__}}_Free(void* handle);
{{__UPPER_PROJECT_NAME__}}_DLLAPI int32_t {{__MODULE_NAME__}}_Connect(void* handle);
{{__UPPER_PROJECT_NAME__}}_DLLAPI int32_t {{__MODULE_NAME__}}_Select(void* handle);
{{__UPPER_PROJECT_NAME__}}_DLLAPI int32_t {{__MODULE_NAME__}}_SelectByKey(void* handle, const char* key_column, const char* key);
<KEY_ONLY>
{{__UPPER_PROJECT_NAME__}}_DLLAPI int32_t {{__MODULE_NAME__}}_SelectByPrimaryKey(void* handle, const {{__RECORD_STRUCTURE_NAME__}}* key);
</KEY_ONLY>
{{__UPPER_PROJECT_NAME__}}_DLLAPI int32_t {{__MODULE_NAME__}}_FetchNext(void* handle, {{__RECORD_STRUCTURE_NAME__}}* rec_ptr);
/* The columns (0 to ColumnCount-1) and the current row's value of one as text ("" for NULL):
   KT4_OK, or KT4_FAILED for an unknown column or a value that does not fit the buffer. */
{{__UPPER_PROJECT_NAME__}}_DLLAPI int32_t {{__MODULE_NAME__}}_ColumnCount(void);
{{__UPPER_PROJECT_NAME__}}_DLLAPI const char* {{__MODULE_NAME__}}_ColumnName(int32_t column);
{{__UPPER_PROJECT_NAME__}}_DLLAPI int32_t {{__MODULE_NAME__}}_ColumnText(void* handle, int32_t column, char* buffer, int32_t size);
<TABLE_ONLY>
{{__UPPER_PROJECT_NAME__}}_DLLAPI int32_t {{__MODULE_NAME__}}_Insert(void* handle, {{__RECORD_STRUCTURE_NAME__}}* rec_ptr);
{{__UPPER_PROJECT_NAME__}}_DLLAPI int32_t {{__MODULE_NAME__}}_Update(void* handle, const {{__RECORD_STRUCTURE_NAME__}}* rec_ptr, const char* key_column, const char* key);
{{__UPPER_PROJECT_NAME__}}_DLLAPI int32_t {{__MODULE_NAME__}}_Delete(void* handle, const char* key_column, const char* key);
<KEY_ONLY>
{{__UPPER_PROJECT_NAME__}}_DLLAPI int32_t {{__MODULE_NAME__}}_UpdateByPrimaryKey(void* handle, const {{__RECORD_STRUCTURE_NAME__}}* rec_ptr, const {{__RECORD_STRUCTURE_NAME__}}* key);
{{__UPPER_PROJECT_NAME__}}_DLLAPI int32_t {{__MODULE_NAME__}}_DeleteByPrimaryKey(void* handle, const {{__RECORD_STRUCTURE_NAME__}}* key);
</KEY_ONLY>
</TABLE_ONLY>
{{__UPPER_PROJECT_NAME__}}_DLLAPI int32_t {{__MODULE_NAME__}}_Commit(void* handle);
{{__UPPER_PROJECT_NAME__}}_DLLAPI int32_t {{__MODULE_NAME__}}_Rollback(void* handle);
{{__UPPER_PROJECT_NAME__}}_DLLAPI int32_t {{__MODULE_NAME__}}_GetError(void* handle, char* buffer, int32_t size);
}
// </STRIP_ARCHITECTURE_CLASS>

#endif
