// The C++ classes of the Kt4Metadata library: five catalogue readers, statement execution and
// BLOB transfer. Every member catches its own failures; no exception leaves the library.
#pragma once

#include <functional>
#include <vector>

#include "Kt4Metadata.h"
#include "SAClient.h"

namespace kt4 {
struct SplitStatement;
}

// What every library object shares: its own copy of a connection record, the outcome of its last
// connect and an error text of at most 255 characters.
class KT4_API CKt4Object {
public:
    int IsConnected() const { return m_connected; }
    // Bounded copy of the error text into buf (NUL-padded, unterminated when it fills buf).
    void GetError(char* buf, int size) const;

protected:
    explicit CKt4Object(const kt4_connection_t* conn);
    virtual ~CKt4Object();
    CKt4Object(const CKt4Object&) = delete;
    CKt4Object& operator=(const CKt4Object&) = delete;

    void storeError(const SAString& text);
    // Opens m_connection with the object's record and runs prepare on it. The outcome is kept in
    // m_connected, m_nativeError and the error text: KT4_OK, or KT4_FAILED after failed has seen
    // the client's text. Nothing is thrown.
    long openConnection(const std::function<void()>& prepare,
                        const std::function<void(const SAString&)>& failed = {});
    // Commits (commit true) or rolls back m_connection's transaction: KT4_OK or KT4_FAILED.
    long endTransaction(bool commit);

    kt4_connection_t m_record;
    int32_t m_nativeError = 0;
    char m_errorText[256] = {};
    int32_t m_connected = 0;
    SAConnection m_connection;  // declared before m_command: released after it
    SACommand m_command;
};

// Column descriptions of a record type, so that one reader serves all five record types.
struct Kt4RecordField {
    const char* column;
    size_t offset;
    size_t size;  // bytes of a text field; 0 for a 32-bit integer
};

struct Kt4RecordLayout {
    const char* className;
    const char* defaultSql;
    size_t recordSize;
    const Kt4RecordField* fields;
    size_t fieldCount;
};

// A catalogue reader: one statement turned into fixed-size records.
class KT4_API CMDReader : public CKt4Object {
public:
    long SetConnection(kt4_connection_t* conn);
    void SetSQL(const char* sql);
    long SetAutoCommit(bool autoCommit);
    long Commit();
    long Rollback();
    long GetRowCount(char* sql, char* error_text, int error_size);
    long GetMetaData(kt4_field_metadata_t** out, char* error_text, int error_size);
    long FreeMetaData(kt4_field_metadata_t* description);
    long ExecuteLibCall(kt4_lib_call_t* call);

protected:
    CMDReader(const Kt4RecordLayout& layout, const kt4_connection_t* conn, const char* sql);

    long Connect();
    long readRecord(void* record, char* error_text, int error_size);
    long readRecordSet(void** out, unsigned start_row, unsigned max_records, char* error_text,
                       int error_size);
    long freeRecordSet(void* records);
    long freeObject(long object);

private:
    bool gate(const char* method, char* error_text, int error_size);
    void logError(const char* method, const char* message, const SAString& detail) const;
    long countRows(const kt4::SplitStatement& split, SAString* error);
    std::vector<int> fieldPositions();
    void fillRecord(void* record, const std::vector<int>& positions);
    long readCounted(void** out, unsigned start_row, unsigned max_records, long count);
    long readGrowing(void** out, unsigned start_row, unsigned max_records);

    const Kt4RecordLayout& m_layout;
    char m_sql[4096] = {};
    bool m_autoCommit = true;
};

#define KT4_DECLARE_CATALOG_CLASS(Class, Record)                                          \
    class KT4_API Class : public CMDReader {                                              \
    public:                                                                               \
        explicit Class(kt4_connection_t* conn = nullptr, char* sql = nullptr);            \
        long GetRecord(Record* rec, char* error_text, int error_size);                    \
        long GetRecordSet(Record** out, unsigned start_row, unsigned max_records,         \
                          char* error_text, int error_size);                              \
        long FreeRecordSet(Record* records);                                              \
        /* builds a new object (both arguments required) and returns its address, or 0 */ \
        long Create(kt4_connection_t* conn, char* sql);                                   \
        long Free(long object);                                                           \
    };

KT4_DECLARE_CATALOG_CLASS(CMDColumns, tag_md_columns_t)
KT4_DECLARE_CATALOG_CLASS(CMDDatabases, tag_md_databases_t)
KT4_DECLARE_CATALOG_CLASS(CMDPKeys, tag_md_pkeys_t)
KT4_DECLARE_CATALOG_CLASS(CMDTables, tag_md_tables_t)
KT4_DECLARE_CATALOG_CLASS(CMDViews, tag_md_views_t)

// Runs single statements on a connection whose auto-commit is off.
class KT4_API CKT4SQL : public CKt4Object {
public:
    CKT4SQL();
    explicit CKT4SQL(kt4_connection_t* conn);
    explicit CKT4SQL(char* sql);
    CKT4SQL(kt4_connection_t* conn, char* sql);

    long SetConnection(kt4_connection_t* conn);
    void SetSQL(char* sql);
    // Rows affected (0 or more), or KT4_FAILED with the error text in error_text.
    long ExecuteSQL(char* sql, char* error_text, int error_size, int commit);
    long GetRowCount(char* sql, char* error_text, int error_size);
    long Commit();
    long Rollback();

private:
    long Connect();

    char m_sql[4096] = {};
};

// Moves the value of one BLOB column between a table row and a file.
class KT4_API CKt4Blobs : public CKt4Object {
public:
    explicit CKt4Blobs(char* table);
    CKt4Blobs(kt4_connection_t* conn, char* table);

    long SetConnection(kt4_connection_t* conn);
    // KT4_OK (also when no row is selected: no file then), KT4_FAILED, KT4_BLOB_FILE_UNOPENED or
    // KT4_BLOB_FILE_FAILED (the file cannot be written).
    long ReadBlob(char* column, char* where, char* file);
    // KT4_OK, KT4_FAILED, KT4_BLOB_FILE_UNOPENED or KT4_BLOB_FILE_FAILED (the file cannot be
    // read).
    long WriteBlob(char* column, char* where, char* file);

private:
    long Connect();
    // The file's whole content: KT4_OK, KT4_BLOB_FILE_UNOPENED or KT4_BLOB_FILE_FAILED.
    int ReadBlobFile(const char* file, SAString& content);
    // PostgreSQL: the file goes to the server piece by piece.
    long WriteBlobInPieces(const char* column, const char* where, const char* file);

    char m_table[65] = {};
};
