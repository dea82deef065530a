/*
 * {{__MODULE_NAME__}}.CPP: the class {{__CLASS_NAME__}} reads and writes {{__TABLE_NAME__}}
 *
 * Project:   {{__PROJECT_NAME__}}
 * Database:  {{__DATABASE_NAME__}}
 * Author:    {{__AUTHOR__}}
 * Version:   {{__VERSION__}}
 * Copyright: {{__COPYRIGHT__}}
 * Generated: {{__DATETIME__}}
 */
#include "{{__MODULE_NAME__}}.H"

#include <string.h>

/* Every column with the type code of the type map, whether the server numbers it and its place
   in the primary key, in the table's order. (Named after the module, so that the modules can be
   compiled as one unit.) */
static const kt4_column_t s_{{__MODULE_NAME__}}_Columns[] = {{{__COL_NAME_TYPE_STRUCT__}}  {NULL, 0, 0, 0}};

{{__CLASS_NAME__}}::{{__CLASS_NAME__}}(const kt4_connection_t* conn)
    : m_NativeError(0)
{
    if (conn)
        m_ConnectionRecord = *conn;
    else
        kt4_get_connection_param(&m_ConnectionRecord);
}

{{__CLASS_NAME__}}::~{{__CLASS_NAME__}}()
{
    Disconnect();
}

long {{__CLASS_NAME__}}::failed(const SAException& error)
{
    m_Error = error.ErrText().str();
    m_NativeError = error.ErrNativeCode();
    return KT4_FAILED;
}

long {{__CLASS_NAME__}}::failed(const char* text)
{
    m_Error = text;
    m_NativeError = 0;
    return KT4_FAILED;
}

long {{__CLASS_NAME__}}::Connect()
{
    const kt4_connection_t& c = m_ConnectionRecord;
    try
    {
        m_Connection.Connect(SAString(c.connect_string, strnlen(c.connect_string, sizeof c.connect_string)),
                             SAString(c.user_name, strnlen(c.user_name, sizeof c.user_name)),
                             SAString(c.password, strnlen(c.password, sizeof c.password)),
                             static_cast<SAClient_t>(c.server_type));
        m_Command.setConnection(&m_Connection);
        return KT4_OK;
    }
    catch (SAException& error)
    {
        return failed(error);
    }
}

void {{__CLASS_NAME__}}::Disconnect()
{
    try
    {
        m_Command.Close();
        if (m_Connection.isConnected())
            m_Connection.Disconnect();
    }
    catch (SAException&)
    {
    }
}

bool {{__CLASS_NAME__}}::IsConnected() const
{
    return m_Connection.isConnected();
}

long {{__CLASS_NAME__}}::ensureConnected()
{
    if (m_Connection.isConnected())
        return KT4_OK;
    return Connect();
}

std::string {{__CLASS_NAME__}}::quoted(const char* name) const
{
    return kt4gen::QuoteIdentifier(m_Connection.Client(), name);
}

const char* {{__CLASS_NAME__}}::TableName()
{
    return "{{__TABLE_NAME_LITERAL__}}";
}

int {{__CLASS_NAME__}}::ColumnCount()
{
    return {{__COL_COUNT__}} + 1;
}

const char* {{__CLASS_NAME__}}::ColumnName(int column)
{
    return column >= 0 && column < ColumnCount() ? s_{{__MODULE_NAME__}}_Columns[column].name : NULL;
}

int {{__CLASS_NAME__}}::ColumnType(int column)
{
    return column >= 0 && column < ColumnCount() ? s_{{__MODULE_NAME__}}_Columns[column].type_code : 0;
}

int {{__CLASS_NAME__}}::KeyPosition(int column)
{
    return column >= 0 && column < ColumnCount() ? s_{{__MODULE_NAME__}}_Columns[column].key_position : 0;
}

const char* {{__CLASS_NAME__}}::GetError() const
{
    return m_Error.c_str();
}

int {{__CLASS_NAME__}}::GetNativeError() const
{
    return m_NativeError;
}

long {{__CLASS_NAME__}}::Select()
{
    return selectWhere(NULL, NULL, NULL);
}

long {{__CLASS_NAME__}}::SelectByKey(const char* key_column, int64_t key)
{
    return selectWhere(key_column, NULL, &key);
}

long {{__CLASS_NAME__}}::SelectByKey(const char* key_column, const char* key)
{
    const SAString text(key);
    return selectWhere(key_column, &text, NULL);
}

long {{__CLASS_NAME__}}::selectWhere(const char* key_column, const SAString* text_key,
                                     const int64_t* number_key)
{
    if (key_column && !kt4gen::FindColumn(s_{{__MODULE_NAME__}}_Columns, key_column))
        return failed("no such column in {{__TABLE_NAME_LITERAL__}}");
    if (ensureConnected() != KT4_OK)
        return KT4_FAILED;
    try
    {
        std::string sql_stmt = "select * from " + quoted(TableName());
        if (key_column)
            sql_stmt += " where " + quoted(key_column) + "=:key_value";
        m_Command.setCommandText(SAString(sql_stmt));
        if (text_key)
            m_Command.Param("key_value").setAsString() = *text_key;
        else if (number_key)
            m_Command.Param("key_value").setAsInt64() = *number_key;
        m_Command.Execute();
        return KT4_OK;
    }
    catch (SAException& error)
    {
        return failed(error);
    }
}

<KEY_ONLY>
long {{__CLASS_NAME__}}::SelectByPrimaryKey(const {{__RECORD_STRUCTURE_NAME__}}* key)
{
    const long selected = byPrimaryKey("select * from " + quoted(TableName()), key);
    return selected < 0 ? KT4_FAILED : KT4_OK;
}

/* Runs head + " where " + the primary key's condition, bound to the key members of *key: the
   rows it changed, or KT4_FAILED. */
long {{__CLASS_NAME__}}::byPrimaryKey(const std::string& head, const {{__RECORD_STRUCTURE_NAME__}}* key)
{
    if (!key)
        return failed("no key record");
    if (ensureConnected() != KT4_OK)
        return KT4_FAILED;
    try
    {
        m_Command.setCommandText(SAString(head + " where " +
                                          kt4gen::PrimaryKeyCondition(m_Connection.Client(), s_{{__MODULE_NAME__}}_Columns)));
        bindPrimaryKey(key);
        m_Command.Execute();
        return m_Command.isResultSet() ? 0 : m_Command.RowsAffected();
    }
    catch (SAException& error)
    {
        return failed(error);
    }
}

void {{__CLASS_NAME__}}::bindPrimaryKey(const {{__RECORD_STRUCTURE_NAME__}}* key_ptr)
{
    {{__BIND_PRIMARY_KEY__}}
}
</KEY_ONLY>
/* The current row into *rec_ptr; throws SAException, naming the column, for a value that does not
   fit its member. */
void {{__CLASS_NAME__}}::fillRecord({{__RECORD_STRUCTURE_NAME__}}* rec_ptr)
{
    int field_pos = 0;
    kt4gen::TextStore& text_store = m_RowTexts;
    text_store.Clear();
    memset(rec_ptr, 0, sizeof *rec_ptr);
    {{__FILL_GET_RECORD_STRUCTURE__}}
    (void)field_pos;
    (void)text_store;
}

long {{__CLASS_NAME__}}::FetchNext({{__RECORD_STRUCTURE_NAME__}}* rec_ptr)
{
    if (!rec_ptr)
        return failed("no record to read into");
    try
    {
        if (!m_Command.isResultSet() || !m_Command.FetchNext())
            return 0;
        fillRecord(rec_ptr);
        return 1;
    }
    catch (SAException& error)
    {
        return failed(error);
    }
}

bool {{__CLASS_NAME__}}::IsNull(int column)
{
    const char* name = ColumnName(column);
    SAField* field = name ? m_Command.FindField(name) : NULL;
    try
    {
        return !field || field->isNull();
    }
    catch (SAException&)
    {
        return true;
    }
}

std::string {{__CLASS_NAME__}}::ColumnText(int column)
{
    const char* name = ColumnName(column);
    SAField* field = name ? m_Command.FindField(name) : NULL;
    try
    {
        return field && !field->isNull() ? std::string(field->asStringView()) : std::string();
    }
    catch (SAException&)
    {
        return std::string();
    }
}

long {{__CLASS_NAME__}}::GetRecordSet(long start, long max_records)
{
    int field_pos[{{__COL_COUNT__}} + 2];
    int fp_counter = 0;
    long counter = 0;
    kt4gen::TextStore& text_store = m_SetTexts;
    m_RecordSet.clear();
    text_store.Clear();
    if (Select() != KT4_OK)
        return KT4_FAILED;
    try
    {
        {{__GET_COL_POSITION__}}
        for (; m_Command.FetchNext(); counter++)
        {
            if (counter < start)
                continue;
            if (max_records >= 0 && counter - start >= max_records)
                break;
            m_RecordSet.resize(static_cast<size_t>(counter - start + 1));
            memset(&m_RecordSet[counter-start], 0, sizeof m_RecordSet[0]);
            {{__FILL_GET_RECORD_SET_STRUCTURE__}}
        }
        (void)field_pos;
        (void)fp_counter;
        (void)text_store;
        return static_cast<long>(m_RecordSet.size());
    }
    catch (SAException& error)
    {
        m_RecordSet.clear();
        text_store.Clear();
        return failed(error);
    }
}

const {{__RECORD_STRUCTURE_NAME__}}* {{__CLASS_NAME__}}::RecordSet() const
{
    return m_RecordSet.empty() ? NULL : &m_RecordSet[0];
}

long {{__CLASS_NAME__}}::RecordSetSize() const
{
    return static_cast<long>(m_RecordSet.size());
}
<TABLE_ONLY>
std::string {{__CLASS_NAME__}}::insertStatement() const
{
    std::string sql_stmt = "insert into " + quoted(TableName()) + " (";
    {{__CONSTRUCT_INSERT_STATEMENT__}}
    return sql_stmt;
}

std::string {{__CLASS_NAME__}}::IdentityColumn() const
{
    return kt4gen::IdentityColumn(s_{{__MODULE_NAME__}}_Columns);
}

/* Throws SAException for a date whose valid flag is neither 1 nor -1. */
void {{__CLASS_NAME__}}::bindRecord(const {{__RECORD_STRUCTURE_NAME__}}* rec_ptr)
{
    {{__CONSTRUCT_INSERT_PARAM__}}
    (void)rec_ptr;
}

long {{__CLASS_NAME__}}::Insert({{__RECORD_STRUCTURE_NAME__}}* rec_ptr)
{
    if (!rec_ptr)
        return failed("no record to insert");
    if (ensureConnected() != KT4_OK)
        return KT4_FAILED;
    try
    {
        std::string sql_stmt = insertStatement();
        const std::string head = "insert into " + quoted(TableName()) + " (";
        if (sql_stmt == head)  // only an identity column: every value comes from the server
            sql_stmt = m_Connection.Client() == SA_MySQL_Client
                           ? "insert into " + quoted(TableName()) + " () values ()"
                           : "insert into " + quoted(TableName()) + " default values";
        // PostgreSQL hands the identity value back with the row; the others are asked after it
        const std::string identity = IdentityColumn();
        const bool returning = !identity.empty() && m_Connection.Client() == SA_PostgreSQL_Client;
        if (returning)
            sql_stmt += " returning " + quoted(identity.c_str());
        m_Command.setCommandText(SAString(sql_stmt));
        bindRecord(rec_ptr);
        m_Command.Execute();
        const long inserted = m_Command.RowsAffected();
        // the identity value the server gave the row, and the row as it was stored
        int64_t value = 0;
        bool known = false;
        if (returning && m_Command.isResultSet() && m_Command.FetchNext())
        {
            value = m_Command.Field(1).asInt64();
            known = true;
        }
        else if (!returning && !identity.empty())
        {
            known = kt4gen::LastIdentityValue(m_Connection, &value);
        }
        // read back by the identity value, else by the row's own primary key
        long selected = KT4_FAILED;
        if (known)
            selected = SelectByKey(identity.c_str(), value);
<KEY_ONLY>
        else if (identity.empty())
            selected = SelectByPrimaryKey(rec_ptr);
</KEY_ONLY>
        if (selected == KT4_OK)
        {
            {{__RECORD_STRUCTURE_NAME__}} stored;
            if (FetchNext(&stored) == 1)
            {
                // the stored row's texts stay valid through later reads
                m_RowTexts.Swap(m_InsertTexts);
                *rec_ptr = stored;
            }
            m_Command.Close();
        }
        return inserted;
    }
    catch (SAException& error)
    {
        return failed(error);
    }
}

long {{__CLASS_NAME__}}::Update(const {{__RECORD_STRUCTURE_NAME__}}* rec_ptr, const char* key_column, int64_t key)
{
    return updateWhere(rec_ptr, key_column, NULL, &key);
}

long {{__CLASS_NAME__}}::Update(const {{__RECORD_STRUCTURE_NAME__}}* rec_ptr, const char* key_column, const char* key)
{
    const SAString text(key);
    return updateWhere(rec_ptr, key_column, &text, NULL);
}

/* "update <table> set <column>=:<parameter>, ..." over the columns an update writes; empty when
   there is none. */
std::string {{__CLASS_NAME__}}::updateStatement() const
{
    std::string sql_stmt = "update " + quoted(TableName()) + " set ";
    const std::string head = sql_stmt;
    {{__CONSTRUCT_UPDATE_STATEMENT__}}
    return sql_stmt == head ? std::string() : sql_stmt;
}

long {{__CLASS_NAME__}}::updateWhere(const {{__RECORD_STRUCTURE_NAME__}}* rec_ptr, const char* key_column,
                                     const SAString* text_key, const int64_t* number_key)
{
    if (!rec_ptr)
        return failed("no record to update from");
    if (!kt4gen::FindColumn(s_{{__MODULE_NAME__}}_Columns, key_column))
        return failed("no such column in {{__TABLE_NAME_LITERAL__}}");
    if (ensureConnected() != KT4_OK)
        return KT4_FAILED;
    try
    {
        std::string sql_stmt = updateStatement();
        if (sql_stmt.empty())
            return failed("{{__TABLE_NAME_LITERAL__}} has no column to update");
        sql_stmt += " where " + quoted(key_column) + "=:key_value";
        m_Command.setCommandText(SAString(sql_stmt));
        bindRecord(rec_ptr);
        if (text_key)
            m_Command.Param("key_value").setAsString() = *text_key;
        else
            m_Command.Param("key_value").setAsInt64() = *number_key;
        m_Command.Execute();
        return m_Command.RowsAffected();
    }
    catch (SAException& error)
    {
        return failed(error);
    }
}

long {{__CLASS_NAME__}}::Delete(const char* key_column, int64_t key)
{
    return deleteWhere(key_column, NULL, &key);
}

long {{__CLASS_NAME__}}::Delete(const char* key_column, const char* key)
{
    const SAString text(key);
    return deleteWhere(key_column, &text, NULL);
}

long {{__CLASS_NAME__}}::deleteWhere(const char* key_column, const SAString* text_key,
                                     const int64_t* number_key)
{
    if (!kt4gen::FindColumn(s_{{__MODULE_NAME__}}_Columns, key_column))
        return failed("no such column in {{__TABLE_NAME_LITERAL__}}");
    if (ensureConnected() != KT4_OK)
        return KT4_FAILED;
    try
    {
        m_Command.setCommandText(SAString("delete from " + quoted(TableName()) + " where " +
                                          quoted(key_column) + "=:key_value"));
        if (text_key)
            m_Command.Param("key_value").setAsString() = *text_key;
        else
            m_Command.Param("key_value").setAsInt64() = *number_key;
        m_Command.Execute();
        return m_Command.RowsAffected();
    }
    catch (SAException& error)
    {
        return failed(error);
    }
}
<KEY_ONLY>
long {{__CLASS_NAME__}}::UpdateByPrimaryKey(const {{__RECORD_STRUCTURE_NAME__}}* rec_ptr, const {{__RECORD_STRUCTURE_NAME__}}* key)
{
    if (!rec_ptr)
        return failed("no record to update from");
    if (ensureConnected() != KT4_OK)
        return KT4_FAILED;
    try
    {
        std::string sql_stmt = updateStatement();
        if (sql_stmt.empty())
            return failed("{{__TABLE_NAME_LITERAL__}} has no column to update");
        // a primary key matches one row at most
        sql_stmt += " where " + kt4gen::PrimaryKeyCondition(m_Connection.Client(), s_{{__MODULE_NAME__}}_Columns);
        m_Command.setCommandText(SAString(sql_stmt));
        bindRecord(rec_ptr);
        bindPrimaryKey(key ? key : rec_ptr);
        m_Command.Execute();
        return m_Command.RowsAffected();
    }
    catch (SAException& error)
    {
        return failed(error);
    }
}

long {{__CLASS_NAME__}}::DeleteByPrimaryKey(const {{__RECORD_STRUCTURE_NAME__}}* key)
{
    return byPrimaryKey("delete from " + quoted(TableName()), key);
}
</KEY_ONLY>
</TABLE_ONLY>
void {{__CLASS_NAME__}}::SetAutoCommit(bool on)
{
    try
    {
        m_Connection.setAutoCommit(on ? SA_AutoCommitOn : SA_AutoCommitOff);
    }
    catch (SAException& error)
    {
        failed(error);
    }
}

long {{__CLASS_NAME__}}::Commit()
{
    try
    {
        m_Connection.Commit();
        return KT4_OK;
    }
    catch (SAException& error)
    {
        return failed(error);
    }
}

long {{__CLASS_NAME__}}::Rollback()
{
    try
    {
        m_Connection.Rollback();
        return KT4_OK;
    }
    catch (SAException& error)
    {
        return failed(error);
    }
}

/* The plain C functions (see {{__MODULE_NAME__}}.H). */

static {{__CLASS_NAME__}}* {{__LOWERCASE_MODULE_NAME__}}_object(void* handle)
{
    return static_cast<{{__CLASS_NAME__}}*>(handle);
}

extern "C" {

void* {{__MODULE_NAME__}}_Create(const kt4_connection_t* conn)
{
    try
    {
        return new {{__CLASS_NAME__}}(conn);
    }
    catch (...)
    {
        return NULL;
    }
}

int32_t {{__MODULE_NAME__}}_Free(void* handle)
{
    delete {{__LOWERCASE_MODULE_NAME__}}_object(handle);
    return KT4_OK;
}

int32_t {{__MODULE_NAME__}}_Connect(void* handle)
{
    return handle ? static_cast<int32_t>({{__LOWERCASE_MODULE_NAME__}}_object(handle)->Connect()) : KT4_FAILED;
}

int32_t {{__MODULE_NAME__}}_Select(void* handle)
{
    return handle ? static_cast<int32_t>({{__LOWERCASE_MODULE_NAME__}}_object(handle)->Select()) : KT4_FAILED;
}

int32_t {{__MODULE_NAME__}}_SelectByKey(void* handle, const char* key_column, const char* key)
{
    return handle ? static_cast<int32_t>({{__LOWERCASE_MODULE_NAME__}}_object(handle)->SelectByKey(key_column, key)) : KT4_FAILED;
}

<KEY_ONLY>
int32_t {{__MODULE_NAME__}}_SelectByPrimaryKey(void* handle, const {{__RECORD_STRUCTURE_NAME__}}* key)
{
    return handle ? static_cast<int32_t>({{__LOWERCASE_MODULE_NAME__}}_object(handle)->SelectByPrimaryKey(key)) : KT4_FAILED;
}
</KEY_ONLY>
int32_t {{__MODULE_NAME__}}_FetchNext(void* handle, {{__RECORD_STRUCTURE_NAME__}}* rec_ptr)
{
    return handle ? static_cast<int32_t>({{__LOWERCASE_MODULE_NAME__}}_object(handle)->FetchNext(rec_ptr)) : KT4_FAILED;
}

int32_t {{__MODULE_NAME__}}_ColumnCount(void)
{
    return {{__CLASS_NAME__}}::ColumnCount();
}

const char* {{__MODULE_NAME__}}_ColumnName(int32_t column)
{
    return {{__CLASS_NAME__}}::ColumnName(column);
}

int32_t {{__MODULE_NAME__}}_ColumnText(void* handle, int32_t column, char* buffer, int32_t size)
{
    if (!handle || !buffer || size <= 0 || !{{__CLASS_NAME__}}::ColumnName(column))
        return KT4_FAILED;
    const std::string text = {{__LOWERCASE_MODULE_NAME__}}_object(handle)->ColumnText(column);
    if (text.size() >= static_cast<size_t>(size))
    {
        buffer[0] = '\0';
        return KT4_FAILED;
    }
    memcpy(buffer, text.c_str(), text.size() + 1);
    return KT4_OK;
}
<TABLE_ONLY>
int32_t {{__MODULE_NAME__}}_Insert(void* handle, {{__RECORD_STRUCTURE_NAME__}}* rec_ptr)
{
    return handle ? static_cast<int32_t>({{__LOWERCASE_MODULE_NAME__}}_object(handle)->Insert(rec_ptr)) : KT4_FAILED;
}

int32_t {{__MODULE_NAME__}}_Update(void* handle, const {{__RECORD_STRUCTURE_NAME__}}* rec_ptr, const char* key_column, const char* key)
{
    return handle ? static_cast<int32_t>({{__LOWERCASE_MODULE_NAME__}}_object(handle)->Update(rec_ptr, key_column, key)) : KT4_FAILED;
}

int32_t {{__MODULE_NAME__}}_Delete(void* handle, const char* key_column, const char* key)
{
    return handle ? static_cast<int32_t>({{__LOWERCASE_MODULE_NAME__}}_object(handle)->Delete(key_column, key)) : KT4_FAILED;
}
<KEY_ONLY>
int32_t {{__MODULE_NAME__}}_UpdateByPrimaryKey(void* handle, const {{__RECORD_STRUCTURE_NAME__}}* rec_ptr, const {{__RECORD_STRUCTURE_NAME__}}* key)
{
    return handle ? static_cast<int32_t>({{__LOWERCASE_MODULE_NAME__}}_object(handle)->UpdateByPrimaryKey(rec_ptr, key)) : KT4_FAILED;
}

int32_t {{__MODULE_NAME__}}_DeleteByPrimaryKey(void* handle, const {{__RECORD_STRUCTURE_NAME__}}* key)
{
    return handle ? static_cast<int32_t>({{__LOWERCASE_MODULE_NAME__}}_object(handle)->DeleteByPrimaryKey(key)) : KT4_FAILED;
}
</KEY_ONLY>
</TABLE_ONLY>
int32_t {{__MODULE_NAME__}}_Commit(void* handle)
{
    return handle ? static_cast<int32_t>({{__LOWERCASE_MODULE_NAME__}}_object(handle)->Commit()) : KT4_FAILED;
}

int32_t {{__MODULE_NAME__}}_Rollback(void* handle)
{
    return handle ? static_cast<int32_t>({{__LOWERCASE_MODULE_NAME__}}_object(handle)->Rollback()) : KT4_FAILED;
}

int32_t {{__MODULE_NAME__}}_GetError(void* handle, char* buffer, int32_t size)
{
    if (!handle || !buffer || size <= 0)
        return KT4_FAILED;
    kt4gen::CopyText(buffer, static_cast<size_t>(size), {{__LOWERCASE_MODULE_NAME__}}_object(handle)->GetError());
    return KT4_OK;
}

}  /* extern "C" */
