// CKt4Blobs, kt4_read_blob and kt4_write_blob: one BLOB value between a table row and a file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "Kt4Classes.h"
#include "LibraryState.h"

namespace {

constexpr size_t kPieceSize = 32768;

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

CKt4Blobs::CKt4Blobs(char* table) : CKt4Blobs(nullptr, table) {}

CKt4Blobs::CKt4Blobs(kt4_connection_t* conn, char* table) : CKt4Object(conn) {
    kt4::copyTerminated(m_table, sizeof m_table, table ? table : "");
    Connect();
}

long CKt4Blobs::Connect() {
    return openConnection({});
}

long CKt4Blobs::SetConnection(kt4_connection_t* conn) {
    if (conn)
        m_record = *conn;
    return Connect();
}

long CKt4Blobs::ReadBlob(char* column, char* where, char* file) {
    try {
        std::string sql = std::string("SELECT ") + (column ? column : "") + " FROM " + m_table +
                          " where " + (where ? where : "");
        m_command.setConnection(&m_connection);
        m_command.setCommandText(sql.c_str());
        m_command.Execute();
        if (!m_command.FetchNext())
            return KT4_OK;
        SAString value = m_command.Field(1).asBLob();
        int fd = ::open(file ? file : "", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return KT4_BLOB_FILE_UNOPENED;
        bool written = writeAll(fd, value.data(), value.GetLength());
        if (::close(fd) != 0)
            written = false;
        return written ? KT4_OK : KT4_BLOB_FILE_FAILED;
    } catch (const SAException& error) {
        storeError(error.ErrText());
    } catch (...) {
        storeError("unexpected failure");
    }
    return KT4_FAILED;
}

int CKt4Blobs::ReadBlobFile(const char* file, SAString& content) {
    int fd = ::open(file ? file : "", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        storeError(SAString(std::string("cannot open ") + (file ? file : "") + ": " +
                            std::strerror(errno)));
        return KT4_BLOB_FILE_UNOPENED;
    }
    std::string bytes;
    char piece[kPieceSize];
    for (;;) {
        ssize_t got = ::read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            storeError(SAString(std::string("cannot read ") + file + ": " + std::strerror(errno)));
            ::close(fd);
            return KT4_BLOB_FILE_FAILED;
        }
        if (got == 0)
            break;
        bytes.append(piece, static_cast<size_t>(got));
    }
    ::close(fd);
    content = SAString(std::move(bytes));
    return KT4_OK;
}

long CKt4Blobs::WriteBlob(char* column, char* where, char* file) {
    // A file that cannot be read must not replace the stored value with an empty one.
    SAString content;
    if (int failure = ReadBlobFile(file, content); failure != KT4_OK)
        return failure;
    try {
        std::string sql = std::string("UPDATE ") + m_table + " SET " + (column ? column : "") +
                          " = :kt4blob " + " where " + (where ? where : "");
        m_command.setConnection(&m_connection);
        m_command.setCommandText(sql.c_str());
        m_command.Param("kt4blob").setAsBLob() = content;
        m_command.Execute();
        m_connection.Commit();
        return KT4_OK;
    } catch (const SAException& error) {
        try {
            m_connection.Rollback();
        } catch (...) {
        }
        storeError(error.ErrText());
    } catch (...) {
        storeError("unexpected failure");
    }
    return KT4_FAILED;
}

extern "C" {

KT4_API int32_t kt4_read_blob(char* table, char* column, char* where, char* file) {
    try {
        CKt4Blobs* blobs = new (std::nothrow) CKt4Blobs(table);
        if (!blobs)
            return KT4_FAILED;
        long result = blobs->ReadBlob(column, where, file);
        delete blobs;
        return static_cast<int32_t>(result);
    } catch (...) {
        return KT4_FAILED;
    }
}

KT4_API int32_t kt4_write_blob(char* table, char* column, char* where, char* file) {
    try {
        CKt4Blobs* blobs = new (std::nothrow) CKt4Blobs(table);
        if (!blobs)
            return KT4_FAILED;
        long result = blobs->WriteBlob(column, where, file);
        delete blobs;
        return static_cast<int32_t>(result);
    } catch (...) {
        return KT4_FAILED;
    }
}

}  // extern "C"
