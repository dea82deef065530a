// The catalogue reader behind CMDColumns, CMDDatabases, CMDPKeys, CMDTables and CMDViews.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Kt4Classes.h"
#include "LibraryState.h"
#include "RowCounter.h"

namespace {

// The largest int32_t value. It is the limit when a fetch call asks for no maximum, so the
// returned count still fits the call's 32-bit record_count.
constexpr unsigned kAllRecords = 2147483647u;

// The fields whose text names something: cut, they would name another database, table, column
// or type.
bool holdsAName(const Kt4RecordField& field) {
    // Only these four columns are treated as names; every other text field is shortened to fit.
    for (const char* name : {"DATABASE_NAME", "TABLE_NAME", "COLUMN_NAME", "DATA_TYPE"})
        if (std::strcmp(field.column, name) == 0)
            return true;
    return false;
}

// One field of a record. A name the field cannot hold whole, or a number outside 32 bits, throws
// SAException naming the field; other texts (flags such as IS_UPDATABLE) keep what fits.
void fillField(void* record, const Kt4RecordField& field, const SAField& value) {
    // The record is raw bytes, and the layout's offset says where this field starts.
    char* target = static_cast<char*>(record) + field.offset;
    if (field.size == 0) {
        const int64_t wide = value.asInt64();
        // Values arrive as 64 bits and are checked before narrowing. For example, 3000000000 for
        // CHARACTER_MAXIMUM_LENGTH throws an error naming that column and value.
        if (wide < INT32_MIN || wide > INT32_MAX)
            throw SAException(SAString(std::string(field.column) + " " + std::to_string(wide) +
                                       " does not fit the catalogue record's 32 bits"));
        int32_t number = static_cast<int32_t>(wide);
        // memcpy stores the number without assuming the offset is aligned for int32_t.
        std::memcpy(target, &number, sizeof number);
    } else {
        const std::string_view text = value.asStringView();
        // One byte is kept for the terminator. For a 64-byte field, a 64-byte name already throws,
        // and the message gives 63 as the limit.
        if (text.size() >= field.size && holdsAName(field))
            throw SAException(SAString(std::string(field.column) + " \"" + std::string(text) +
                                       "\" is " + std::to_string(text.size()) +
                                       " bytes long; the catalogue record holds at most " +
                                       std::to_string(field.size - 1)));
        kt4::copyTerminated(target, field.size, text);
    }
}

}  // namespace

CMDReader::CMDReader(const Kt4RecordLayout& layout, const kt4_connection_t* conn, const char* sql)
    : CKt4Object(conn), m_layout(layout) {
    // A null statement falls back to the layout's default, such as SELECT * FROM MD_Tables.
    kt4::copyTerminated(m_sql, sizeof m_sql, sql ? sql : layout.defaultSql);
    // the readers' sessions serve each other without a reset as long as their statements
    // leave them as they found them
    m_connection.setSessionOwner("Kt4Metadata catalogue readers");
    // The reader connects as soon as it is built, so its first read needs no separate call.
    Connect();
}

void CMDReader::logError(const char* method, const char* message, const SAString& detail) const {
    // Prefixes the method with the layout's class name, which gives entries like
    // CMDPKeys::GetRowCount in the debug output.
    std::string function = std::string(m_layout.className) + "::" + method;
    kt4_write_debug_string(function.c_str(), message, detail, KT4_DEBUG_ERROR);
}

long CMDReader::Connect() {
    // Passes one step that loads the stored statement into the command and another that logs a
    // connection error under Connect.
    return openConnection([this] { m_command.setCommandText(m_sql); },
                          [this](const SAString& text) { logError("Connect", "Error =", text); });
}

long CMDReader::SetConnection(kt4_connection_t* conn) {
    if (conn)
        m_record = *conn;
    return Connect();
}

void CMDReader::SetSQL(const char* sql) {
    kt4::copyTerminated(m_sql, sizeof m_sql,
                        std::string_view(sql ? sql : "", kt4::boundedLength(sql, sizeof m_sql)));
    // m_sql keeps its own copy of the text, and each read sets it on the command again before
    // executing. That is why a failure to set it here can be ignored.
    try {
        m_command.setCommandText(m_sql);
    } catch (...) {
    }
}

long CMDReader::SetAutoCommit(bool autoCommit) {
    // Only records the flag. Nothing in this file reads it, and the call always reports KT4_OK.
    m_autoCommit = autoCommit;
    return KT4_OK;
}

long CMDReader::Commit() {
    // Without a connection there is no transaction to end, so the call reports success.
    if (!m_connected)
        return KT4_OK;
    return endTransaction(true);
}

long CMDReader::Rollback() {
    if (!m_connected)
        return KT4_OK;
    return endTransaction(false);
}

bool CMDReader::gate(const char* method, char* error_text, int error_size) {
    // A zero native error lets the call proceed. Otherwise the stored error is copied to the
    // caller's buffer and the call is logged as not connected.
    if (m_nativeError == 0)
        return true;
    GetError(error_text, error_size);
    logError(method, "Not Connected", "");
    return false;
}

long CMDReader::countRows(const kt4::SplitStatement& split, SAString* error) {
    // A count of -1 means counting failed, with *error holding the reason.
    long count = -1;
    try {
        count = kt4::countRows(m_command, split, "KT4RECORDCOUNT");
    } catch (const SAException& failure) {
        *error = failure.ErrText();
    } catch (...) {
        *error = "unexpected failure while counting rows";
    }
    try {
        // Counting replaced the command's text, so the stored statement is put back on it whether
        // or not counting succeeded.
        m_command.setCommandText(m_sql);
    } catch (...) {
    }
    return count;
}

long CMDReader::GetRowCount(char* sql, char* error_text, int error_size) {
    if (!gate("GetRowCount", error_text, error_size))
        return KT4_FAILED;
    SAString error;
    kt4::SplitStatement split;
    // The caller's text is split and counted. The stored statement stays as it was and is only
    // restored on the command afterwards.
    kt4::splitStatement(sql, split);
    long count = countRows(split, &error);
    if (count < 0) {
        logError("GetRowCount", "Error =", error);
        storeError(error);
        kt4::boundedCopy(error_text, error_size, error.view());
    }
    return count;
}

long CMDReader::readRecord(void* record, char* error_text, int error_size) {
    if (!gate("GetRecord", error_text, error_size))
        return KT4_FAILED;
    if (!record)
        return KT4_FAILED;
    try {
        m_command.setCommandText(m_sql);
        m_command.Execute();
        // A statement that yields no result set fails rather than fill a record.
        if (!m_command.isResultSet())
            return KT4_FAILED;
        m_command.FetchNext();
        // Only the first row is read, and fields are located by name on every call.
        fillRecord(record, fieldPositions());
        return KT4_OK;
    } catch (const SAException& error) {
        logError("GetRecord", "Error =", error.ErrText());
        storeError(error.ErrText());
        kt4::boundedCopy(error_text, error_size, error.ErrText().view());
    } catch (...) {
        storeError("unexpected failure");
        kt4::boundedCopy(error_text, error_size, "unexpected failure");
    }
    return KT4_FAILED;
}

std::vector<int> CMDReader::fieldPositions() {
    std::vector<int> positions(m_layout.fieldCount, 0);  // 0: the result has no such column
    for (size_t i = 0; i < m_layout.fieldCount; ++i)
        if (SAField* field = m_command.FindField(m_layout.fields[i].column))
            positions[i] = field->Pos();
    return positions;
}

void CMDReader::fillRecord(void* record, const std::vector<int>& positions) {
    // Zeroing first leaves every missing or NULL column as 0 or an empty string.
    std::memset(record, 0, m_layout.recordSize);
    for (size_t i = 0; i < m_layout.fieldCount; ++i)
        if (positions[i] && !m_command.Field(positions[i]).isNull())
            fillField(record, m_layout.fields[i], m_command.Field(positions[i]));
}

// Rows start_row .. count of the executed statement, at most max_records of them, into an array
// allocated once. Rows that appear after the count are not returned.
long CMDReader::readCounted(void** out, unsigned start_row, unsigned max_records, long count) {
    // Covers rows start_row through count. Count 10 with start 4 gives 7, which is cut to
    // max_records if that is smaller, for example 5. readRecordSet has already returned 0 when
    // start_row exceeds count.
    unsigned long wanted = static_cast<unsigned long>(count) - start_row + 1;
    if (wanted > max_records)
        wanted = max_records;
    const size_t recordSize = m_layout.recordSize;
    char* array = static_cast<char*>(std::malloc(wanted * recordSize));
    if (!array)
        throw SAException("out of memory for the record set");
    try {
        std::vector<int> positions = fieldPositions();
        unsigned long filled = 0, row = 0;
        // Rows before start_row are fetched and dropped. The loop also stops early if the result
        // has fewer rows than the count said.
        while (filled < wanted && m_command.FetchNext()) {
            if (++row < start_row)
                continue;
            fillRecord(array + filled * recordSize, positions);
            ++filled;
        }
        *out = array;
        return static_cast<long>(filled);
    } catch (...) {
        // The partly filled array is freed, and the error goes on to readRecordSet, which reports
        // it.
        std::free(array);
        throw;
    }
}

// Rows of an executed statement that could not be counted ahead, into an array that grows.
long CMDReader::readGrowing(void** out, unsigned start_row, unsigned max_records) {
    const size_t recordSize = m_layout.recordSize;
    std::vector<int> positions = fieldPositions();
    char* array = nullptr;
    size_t capacity = 0, filled = 0;
    unsigned long row = 0;
    try {
        while (filled < max_records && m_command.FetchNext()) {
            if (++row < start_row)
                continue;
            if (filled == capacity) {
                // Capacity doubles from 64: 64, 128, then 256 records, so 1000 rows take five
                // allocations.
                size_t grown = capacity ? capacity * 2 : 64;
                char* bigger = static_cast<char*>(std::realloc(array, grown * recordSize));
                if (!bigger)
                    throw SAException("out of memory for the record set");
                array = bigger;
                capacity = grown;
            }
            fillRecord(array + filled * recordSize, positions);
            ++filled;
        }
    } catch (...) {
        std::free(array);
        throw;
    }
    // With no rows, nothing is handed out and *out stays as the caller set it.
    if (filled == 0) {
        std::free(array);
        return 0;
    }
    *out = array;
    return static_cast<long>(filled);
}

long CMDReader::readRecordSet(void** out, unsigned start_row, unsigned max_records,
                              char* error_text, int error_size) {
    if (!gate("GetRecordSet", error_text, error_size))
        return KT4_FAILED;
    if (!out)
        return KT4_FAILED;
    // Row numbers are 1-based, so 0 is read as the first row.
    if (start_row == 0)
        start_row = 1;
    // Where the client holds a whole result in memory after executing it, the result itself
    // gives the count. Elsewhere a count statement runs first; a statement the splitter refuses,
    // or whose count fails, goes into an array that grows instead, so that the caller gets every
    // row or the statement's own error, never a silent nothing.
    long count = -1;
    if (!m_connection.ResultsBuffered()) {
        kt4::SplitStatement split;
        kt4::splitStatement(m_sql, split);
        if (split.countable) {
            SAString error;
            count = countRows(split, &error);
            if (count < 0) {
                logError("GetRowCount", "Error =", error);
                storeError(error);
            } else if (start_row > static_cast<unsigned long>(count)) {
                // A start past the last counted row returns 0 without running the statement
                // itself.
                return 0;
            }
        }
    }
    try {
        m_command.setCommandText(m_sql);
        m_command.Execute();
        // Only tried when no count was made before: a buffered result reports its size here. A
        // negative size sends the rows to the growing array.
        if (count < 0 && (count = m_command.ResultRowCount()) >= 0 &&
            start_row > static_cast<unsigned long>(count))
            return 0;
        return count >= 0 ? readCounted(out, start_row, max_records, count)
                          : readGrowing(out, start_row, max_records);
    } catch (const SAException& error) {
        logError("GetRecordSet", "Error =", error.ErrText());
        storeError(error.ErrText());
        kt4::boundedCopy(error_text, error_size, error.ErrText().view());
    } catch (...) {
        storeError("unexpected failure");
        kt4::boundedCopy(error_text, error_size, "unexpected failure");
    }
    return KT4_FAILED;
}

long CMDReader::freeRecordSet(void* records) {
    // Record sets come from malloc or realloc above, so free releases them, and null is allowed.
    std::free(records);
    return KT4_OK;
}

long CMDReader::GetMetaData(kt4_field_metadata_t** out, char* error_text, int error_size) {
    if (!gate("GetMetaData", error_text, error_size))
        return KT4_FAILED;
    if (!out)
        return KT4_FAILED;
    // Records whether the statement ran and fetched, so that only failures past that point are
    // logged.
    bool fetched = false;
    kt4_field_metadata_t* array = nullptr;
    try {
        m_command.setCommandText(m_sql);
        m_command.Execute();
        if (!m_command.isResultSet())
            return KT4_FAILED;
        m_command.FetchNext();
        fetched = true;
        long count = m_command.FieldCount();
        // At least one element is requested, so a result with no columns still gets a non-null
        // array for the caller to free.
        array = static_cast<kt4_field_metadata_t*>(
            std::calloc(static_cast<size_t>(count ? count : 1), sizeof(kt4_field_metadata_t)));
        if (!array)
            throw SAException("out of memory for the description");
        // Field positions run from 1, while array slots run from 0.
        for (int pos = 1; pos <= count; ++pos) {
            SAField& field = m_command.Field(pos);
            kt4_field_metadata_t& description = array[pos - 1];
            kt4::copyTerminated(description.field_name, sizeof description.field_name,
                                field.Name().view());
            description.field_type = field.FieldType();
            description.native_type = field.FieldNativeType();
            description.required = field.isFieldRequired() ? 1 : 0;
            description.size = static_cast<int32_t>(field.FieldSize());
            description.precision = field.FieldPrecision();
            description.scale = field.FieldScale();
        }
        *out = array;
        // The return value is the number of columns described.
        return count;
    } catch (const SAException& error) {
        if (fetched)
            logError("GetMetaData", "Error =", error.ErrText());
        std::free(array);
        storeError(error.ErrText());
        kt4::boundedCopy(error_text, error_size, error.ErrText().view());
    } catch (...) {
        std::free(array);
        storeError("unexpected failure");
        kt4::boundedCopy(error_text, error_size, "unexpected failure");
    }
    return KT4_FAILED;
}

long CMDReader::FreeMetaData(kt4_field_metadata_t* description) {
    std::free(description);
    return KT4_OK;
}

long CMDReader::ExecuteLibCall(kt4_lib_call_t* call) {
    if (!call)
        return KT4_FAILED;
    switch (call->operation) {
        case KT4_CALL_FETCH: {
            // A 0 in either field means starting from the first row and reading with no limit.
            unsigned start = call->start_row ? call->start_row : 1;
            unsigned most = call->max_records ? call->max_records : kAllRecords;
            void* records = nullptr;
            long result = readRecordSet(&records, start, most, call->error_text,
                                        static_cast<int>(sizeof call->error_text));
            call->record_set = records;
            // record_count carries either the number of rows or the failure code, and status is
            // reset either way.
            call->record_count = static_cast<int32_t>(result);
            call->status = 0;
            return result;
        }
        case KT4_CALL_RELEASE:
            // Frees whichever arrays the call holds and nulls them, so a second release frees
            // nothing.
            std::free(call->record_set);
            std::free(call->metadata);
            call->record_set = nullptr;
            call->metadata = nullptr;
            return KT4_OK;
        default: {
            // a caller that asks for something this library does not do must not read success
            const std::string text = "unknown call operation " + std::to_string(call->operation) +
                                     " (" + std::to_string(KT4_CALL_FETCH) + " fetches, " +
                                     std::to_string(KT4_CALL_RELEASE) + " releases)";
            logError("ExecuteLibCall", "Error =", SAString(text));
            storeError(SAString(text));
            kt4::boundedCopy(call->error_text, static_cast<int>(sizeof call->error_text), text);
            return KT4_FAILED;
        }
    }
}

long CMDReader::freeObject(long object) {
    try {
        // The long from Create is turned back into a pointer, and 0 deletes nothing.
        delete reinterpret_cast<CMDReader*>(object);
        return KT4_OK;
    } catch (...) {
        return KT4_FAILED;
    }
}
