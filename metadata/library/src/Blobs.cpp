// CKt4Blobs, kt4_read_blob and kt4_write_blob: one BLOB value between a table row and a file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "Kt4Classes.h"
#include "LibraryState.h"

namespace {

// Size of the stack buffer that ReadBlobFile reads into once the file has outgrown the size fstat
// reported. Each such read appends at most this many bytes.
constexpr size_t kPieceSize = 32768;
// The pieces a large BLOB goes to PostgreSQL in.
constexpr size_t kLargePieceSize = 4 << 20;

// Keeps writing until every byte is out, because write may accept fewer bytes than asked. A call
// cut short by a signal is retried; any other error returns false with errno left set. A size of
// zero writes nothing and succeeds.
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

// Delegates with a null connection record, so this form also copies the table name and connects
// before returning.
CKt4Blobs::CKt4Blobs(char* table) : CKt4Blobs(nullptr, table) {}

CKt4Blobs::CKt4Blobs(kt4_connection_t* conn, char* table) : CKt4Object(conn) {
    // The table name is pasted as is into the SELECT and UPDATE texts built below.
    kt4::copyTerminated(m_table, sizeof m_table, table ? table : "");
    // The connection is opened here and its status is not kept. WriteBlob checks m_connected to
    // choose its path.
    Connect();
}

long CKt4Blobs::Connect() {
    // Passes an empty argument where the catalogue reader passes the step that loads its
    // statement; this class keeps no standing statement.
    return openConnection({});
}

long CKt4Blobs::SetConnection(kt4_connection_t* conn) {
    // A null record keeps the current settings, so the call then simply reconnects with them.
    if (conn)
        m_record = *conn;
    return Connect();
}

// Column and where clause go verbatim into the text: column "img", where "id = 3" and table "pics"
// give SELECT img FROM pics where id = 3. Only the first field of the first row is written out.
long CKt4Blobs::ReadBlob(char* column, char* where, char* file) {
    try {
        std::string sql = std::string("SELECT ") + (column ? column : "") + " FROM " + m_table +
                          " where " + (where ? where : "");
        m_command.setConnection(&m_connection);
        m_command.setCommandText(sql.c_str());
        m_command.Execute();
        // No matching row counts as success and leaves the file untouched, neither created nor
        // truncated.
        if (!m_command.FetchNext())
            return KT4_OK;
        SAString value = m_command.Field(1).asBLob();
        // An existing file is truncated and overwritten. A new one is created readable and
        // writable only by its owner.
        int fd = ::open(file ? file : "", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return KT4_BLOB_FILE_UNOPENED;
        bool written = writeAll(fd, value.data(), value.GetLength());
        // A failing close also marks the copy as failed, so OK is never returned for a file that
        // may be incomplete.
        if (::close(fd) != 0)
            written = false;
        return written ? KT4_OK : KT4_BLOB_FILE_FAILED;
    } catch (const SAException& error) {
        // The database's error text is kept for the caller to fetch, and the call ends in
        // KT4_FAILED below.
        storeError(error.ErrText());
    } catch (...) {
        storeError("unexpected failure");
    }
    return KT4_FAILED;
}

namespace {

// Reads up to size bytes at a time; false on a read error (errno set).
bool readSome(int fd, char* data, size_t size, size_t& got) {
    // Retries reads cut short by a signal. With a nonzero size, got becomes 0 only at end of file,
    // which is where callers stop.
    for (;;) {
        ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        got = static_cast<size_t>(n);
        return true;
    }
}

// A descriptor that is closed at the end of the scope.
struct OpenFile {
    int fd;
    // fd is -1 when open fails. Every user checks fd < 0 before reading, and the destructor closes
    // only a real descriptor.
    explicit OpenFile(const char* path) : fd(::open(path, O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile() {
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

// Loads the whole file into content, or fails before content changes. Example: fstat says 100
// bytes; the first read fills all 100, the next goes into more and returns 0, so filled ends at
// 100. Had the file shrunk to 60, the first read would return 60, the next would return 0, and the
// resize would trim the zeroed tail.
int CKt4Blobs::ReadBlobFile(const char* file, SAString& content) {
    const char* path = file ? file : "";
    OpenFile in(path);
    struct stat status {};
    // errno here comes from whichever of open or fstat failed.
    if (in.fd < 0 || ::fstat(in.fd, &status) != 0) {
        storeError(SAString(std::string("cannot open ") + path + ": " + std::strerror(errno)));
        return KT4_BLOB_FILE_UNOPENED;
    }
    // one buffer of the file's size, filled in place: no growth, no second copy
    std::string bytes(static_cast<size_t>(status.st_size), '\0');
    size_t filled = 0;
    char more[kPieceSize];
    for (;;) {
        size_t got = 0;
        // past the size: a file that grew since is read on, piece by piece
        const bool full = filled == bytes.size();
        if (!readSome(in.fd, full ? more : bytes.data() + filled,
                      full ? sizeof more : bytes.size() - filled, got)) {
            storeError(SAString(std::string("cannot read ") + path + ": " + std::strerror(errno)));
            return KT4_BLOB_FILE_FAILED;
        }
        if (got == 0)
            break;
        // Only overflow reads land in more and need appending; the others were written straight
        // into bytes.
        if (full)
            bytes.append(more, got);
        filled += got;
    }
    bytes.resize(filled);
    content = SAString(std::move(bytes));
    return KT4_OK;
}

long CKt4Blobs::WriteBlobInPieces(const char* column, const char* where, const char* file) {
    const char* path = file ? file : "";
    OpenFile in(path);
    if (in.fd < 0) {
        storeError(SAString(std::string("cannot open ") + path + ": " + std::strerror(errno)));
        return KT4_BLOB_FILE_UNOPENED;
    }
    // A large object takes the pieces and the statement takes the value from it, all in one
    // transaction: a failure leaves neither the row changed nor the object behind.
    try {
        m_connection.setAutoCommit(SA_AutoCommitOff);
        // Passing 0 lets the server choose the new object's oid, which is read back through the
        // kt4oid alias.
        SACommand create(&m_connection, "SELECT pg_catalog.lo_create(0) AS kt4oid");
        create.Execute();
        create.FetchNext();
        const int64_t object = create.Field("kt4oid").asInt64();
        SACommand put(&m_connection, "SELECT pg_catalog.lo_put(:oid, :offset, :piece)");
        // One buffer is reused for every piece, and a short final read sends only the bytes it
        // got.
        std::string piece(kLargePieceSize, '\0');
        int64_t offset = 0;
        for (;;) {
            size_t got = 0;
            if (!readSome(in.fd, piece.data(), piece.size(), got)) {
                storeError(
                    SAString(std::string("cannot read ") + path + ": " + std::strerror(errno)));
                m_connection.Rollback();
                m_connection.setAutoCommit(SA_AutoCommitOn);
                return KT4_BLOB_FILE_FAILED;
            }
            if (got == 0)
                break;
            // The offset advances by each piece's length. A 10 MiB file goes out as pieces at 0,
            // 4194304 and 8388608, and the last piece is 2 MiB long.
            put.Param("oid").setAsInt64() = object;
            put.Param("offset").setAsInt64() = offset;
            put.Param("piece").setAsBLob() = SAString(std::string_view(piece.data(), got));
            put.Execute();
            offset += static_cast<int64_t>(got);
        }
        // lo_get copies the object's bytes into the column. Column and where are pasted verbatim,
        // as in ReadBlob.
        std::string sql = std::string("UPDATE ") + m_table + " SET " + (column ? column : "") +
                          " = pg_catalog.lo_get(:kt4oid) " + " where " + (where ? where : "");
        SACommand update(&m_connection, sql.c_str());
        update.Param("kt4oid").setAsInt64() = object;
        update.Execute();
        // Removing the object before the commit stops it from outliving the statement that used
        // it.
        SACommand unlink(&m_connection, "SELECT pg_catalog.lo_unlink(:oid)");
        unlink.Param("oid").setAsInt64() = object;
        unlink.Execute();
        m_connection.Commit();
        m_connection.setAutoCommit(SA_AutoCommitOn);
        return KT4_OK;
    } catch (const SAException& error) {
        // The rollback gets its own guard because a failed connection may refuse it. This way the
        // original error text is the one that gets stored.
        try {
            m_connection.Rollback();
            m_connection.setAutoCommit(SA_AutoCommitOn);
        } catch (...) {
        }
        storeError(error.ErrText());
    } catch (...) {
        storeError("unexpected failure");
    }
    return KT4_FAILED;
}

long CKt4Blobs::WriteBlob(char* column, char* where, char* file) {
    // PostgreSQL goes piece by piece only over a live connection. Without one, every server type
    // falls through to the whole-file path.
    if (m_record.server_type == SA_PostgreSQL_Client && m_connected)
        return WriteBlobInPieces(column, where, file);
    if (m_record.server_type == SA_SQLite_Client && m_connected) {
        // SQLite fills the value in place; where it cannot, the whole file is bound as below
        OpenFile in(file ? file : "");
        if (in.fd < 0) {
            storeError(SAString(std::string("cannot open ") + (file ? file : "") + ": " +
                                std::strerror(errno)));
            return KT4_BLOB_FILE_UNOPENED;
        }
        struct stat status {};
        // The connection's own piecewise writer takes the descriptor. If it returns false, or the
        // descriptor is not a regular file, control falls through to the whole-file path, and the
        // descriptor is closed at the end of this block.
        try {
            // not a plain file (a folder, say): the reading below reports it
            if (::fstat(in.fd, &status) == 0 && S_ISREG(status.st_mode) &&
                m_connection.WriteBlobInPieces(m_table, column ? column : "", where ? where : "",
                                               in.fd)) {
                m_connection.Commit();
                return KT4_OK;
            }
        } catch (const SAException& error) {
            storeError(error.ErrText());
            return KT4_FAILED;
        }
    }
    // A file that cannot be read must not replace the stored value with an empty one.
    SAString content;
    // The file is read whole before any statement runs, so a read error returns without touching
    // the row.
    if (int failure = ReadBlobFile(file, content); failure != KT4_OK)
        return failure;
    try {
        std::string sql = std::string("UPDATE ") + m_table + " SET " + (column ? column : "") +
                          " = :kt4blob " + " where " + (where ? where : "");
        m_command.setConnection(&m_connection);
        m_command.setCommandText(sql.c_str());
        m_command.Param("kt4blob").setAsBLob() = std::move(content);  // the one copy of the file
        m_command.Execute();
        // Rebinding an empty value keeps the command from holding the file's contents after the
        // UPDATE has run.
        m_command.Param("kt4blob").setAsBLob() = SAString();
        m_connection.Commit();
        return KT4_OK;
    } catch (const SAException& error) {
        try {
            // A rollback failure is swallowed so that the UPDATE's error is the one stored.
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

// Each call builds its own object, whose constructor connects, runs one read and then deletes it.
// A failed allocation or a constructor exception returns KT4_FAILED.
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

// Same lifetime as kt4_read_blob, for the write direction. WriteBlob's result is narrowed to 32
// bits and returned.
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
