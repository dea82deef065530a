// The wrapper classes over the library's catalogue objects: each owns one library object and one
// call record, fetches every row of a statement in one call and hands the rows out one at a time.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "Kt4Metadata.h"

// The four library entries a wrapper needs, and how its raw record becomes its own record.
// Traits provide: RawRecord, Record, create(), execute(), freeRecordSet(), freeObject(),
// convert(const RawRecord&, Record&).
template <typename Traits>
class TMDWrapper {
public:
    using RawRecord = typename Traits::RawRecord;
    using Record = typename Traits::Record;

    // connection: the record the library object connects with (it keeps a copy); the library's
    // default connection when null.
    explicit TMDWrapper(kt4_connection_t* connection = nullptr) {
        std::memset(&m_call, 0, sizeof m_call);
        m_call.start_row = 1;
        m_call.max_records = 2147483647u;
        m_handle = Traits::create(connection, nullptr);
    }

    ~TMDWrapper() {
        if (m_handle) {
            FreeRecordSet();
            Traits::freeObject(m_handle);
        }
    }

    TMDWrapper(const TMDWrapper&) = delete;
    TMDWrapper& operator=(const TMDWrapper&) = delete;

    // Runs sql and keeps its records: the number of records, or KT4_FAILED. A statement longer
    // than the call record holds fails with that reason instead of running cut.
    int32_t Fetch(const char* sql, int32_t startRow, int32_t maxRecords) {
        FreeRecordSet();
        if (sql && std::strlen(sql) >= sizeof m_call.sql) {
            const std::string reason = "The statement is " + std::to_string(std::strlen(sql)) +
                                       " bytes long; the library takes at most " +
                                       std::to_string(sizeof m_call.sql - 1) + ".";
            std::memset(m_call.error_text, 0, sizeof m_call.error_text);
            std::strncpy(m_call.error_text, reason.c_str(), sizeof m_call.error_text - 1);
            m_call.record_count = KT4_FAILED;
            return KT4_FAILED;
        }
        SetSQL(sql);
        SetStartRow(startRow);
        SetMaxRecords(maxRecords);
        m_call.operation = KT4_CALL_FETCH;
        FreeRecordSet();
        return ExecuteCall();
    }

    int32_t RecordCount() const { return m_call.record_count; }

    // The index-th record (from 0), valid until the next GetRecord, Fetch or destruction.
    const Record* GetRecord(int32_t index) {
        if (m_call.record_count < 0 ||
            static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_call.record_count) ||
            !m_call.record_set)
            return nullptr;
        std::memcpy(&m_raw,
                    static_cast<const char*>(m_call.record_set) +
                        static_cast<size_t>(index) * sizeof(RawRecord),
                    sizeof(RawRecord));
        ConvertRecord();
        return &m_record;
    }

    std::string ErrorText() const { return fieldText(m_call.error_text, sizeof m_call.error_text); }

    int32_t FreeRecordSet() {
        if (m_handle && m_call.record_set) {
            Traits::freeRecordSet(m_handle, static_cast<RawRecord*>(m_call.record_set));
            m_call.record_set = nullptr;
        }
        return 0;
    }

    // A text field up to its first NUL, never past the field.
    static std::string fieldText(const char* field, size_t size) {
        return std::string(field, strnlen(field, size));
    }

private:
    void SetSQL(const char* sql) {
        std::memset(m_call.sql, 0, sizeof m_call.sql);
        if (sql)
            std::strncpy(m_call.sql, sql, sizeof m_call.sql - 1);
    }
    void SetStartRow(int32_t startRow) {
        if (startRow != 0)
            m_call.start_row = static_cast<uint32_t>(startRow);
    }
    void SetMaxRecords(int32_t maxRecords) {
        if (maxRecords != 0)
            m_call.max_records = static_cast<uint32_t>(maxRecords);
    }
    int32_t ExecuteCall() { return Traits::execute(m_handle, &m_call); }
    void ConvertRecord() { Traits::convert(m_raw, m_record); }

    kt4_lib_call_t m_call;
    void* m_handle = nullptr;
    RawRecord m_raw{};
    Record m_record{};
};
