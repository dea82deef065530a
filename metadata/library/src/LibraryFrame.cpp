// kt4_init_lib and friends: the default connection record, the connection test, the debug log.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "Kt4Metadata.h"
#include "LibraryState.h"
#include "SAClient.h"

namespace kt4 {

kt4_lib_init_t& libraryState() {
    static kt4_lib_init_t state{};
    return state;
}

void boundedCopy(char* buffer, int size, std::string_view text) {
    if (!buffer || size <= 0)
        return;
    size_t capacity = static_cast<size_t>(size);
    size_t length = std::min(text.size(), capacity);
    std::memcpy(buffer, text.data(), length);
    std::memset(buffer + length, 0, capacity - length);
}

void copyTerminated(char* field, size_t size, std::string_view text) {
    if (!field || size == 0)
        return;
    size_t length = std::min({text.size(), size - 1, text.find('\0')});
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

void copyTerminated(char* field, size_t size, const char* text) {
    if (size == 0)
        return;
    copyTerminated(field, size, std::string_view(text ? text : "", boundedLength(text, size - 1)));
}

size_t boundedLength(const char* text, size_t size) {
    return text ? strnlen(text, size) : 0;
}

}  // namespace kt4

using kt4::libraryState;

namespace {

// A text of the log with its line breaks written as the visible escapes \r and \n, so that a
// name holding them cannot add lines of its own.
std::string oneLine(const char* text) {
    std::string line;
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == '\r')
            line += "\\r";
        else if (*c == '\n')
            line += "\\n";
        else
            line += *c;
    }
    return line;
}

// The log file for appending; a symbolic link in its place is refused, so that a link planted
// in a shared folder cannot send the log into another file.
FILE* openLog(const char* path) {
    int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    FILE* file = ::fdopen(fd, "a");
    if (!file)
        ::close(fd);
    return file;
}

}  // namespace

extern "C" {

KT4_API int32_t kt4_init_lib(const kt4_lib_init_t* init) {
    if (init)
        libraryState() = *init;
    return KT4_OK;
}

KT4_API int32_t kt4_get_connection_param(kt4_connection_t* out) {
    if (out)
        *out = libraryState().connection;
    return KT4_OK;
}

KT4_API int32_t kt4_set_connection_param(const kt4_connection_t* in) {
    if (in)
        libraryState().connection = *in;
    return KT4_OK;
}

KT4_API int32_t kt4_exit_lib(void) {
    return KT4_OK;
}

KT4_API int32_t kt4_connect_sql_server(const kt4_connection_t* conn, char* error_text,
                                       int32_t error_size) {
    if (!conn) {
        kt4::boundedCopy(error_text, error_size, "no connection record");
        return KT4_FAILED;
    }
    try {
        auto text = [](const char* field, size_t size) {
            return SAString(field, kt4::boundedLength(field, size));
        };
        SAConnection connection;
        connection.setReuseIdle(false);  // a connection test makes a real handshake
        connection.Connect(text(conn->connect_string, sizeof conn->connect_string),
                           text(conn->user_name, sizeof conn->user_name),
                           text(conn->password, sizeof conn->password),
                           static_cast<SAClient_t>(conn->server_type));
        connection.Disconnect();
        return KT4_OK;
    } catch (const SAException& error) {
        kt4::boundedCopy(error_text, error_size, error.ErrText().view());
    } catch (...) {
        kt4::boundedCopy(error_text, error_size, "unexpected failure");
    }
    return KT4_FAILED;
}

KT4_API int32_t kt4_write_debug_string(const char* function, const char* message,
                                       const char* detail, int32_t flags) {
    const kt4_lib_init_t& state = libraryState();
    if (state.debug_mask == 0)
        return KT4_OK;
    if ((flags & state.debug_mask) == 0)
        return KT4_DEBUG_LEVEL_OFF;
    char path[sizeof state.debug_file + 1] = {};
    std::memcpy(path, state.debug_file, sizeof state.debug_file);
    if (path[0] == '\0')
        return KT4_DEBUG_NO_FILE;
    FILE* file = openLog(path);
    if (!file)
        return KT4_DEBUG_FILE_UNOPENED;
    time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char timeText[32] = {};
    asctime_r(&local, timeText);
    timeText[24] = '\0';  // asctime's line end
    const char* format = (flags & KT4_DEBUG_ERROR)     ? "[%-26s:%-22s]<E> %s %s\n"
                         : (flags & KT4_DEBUG_WARNING) ? "[%-26s:%-22s]<W> %s %s\n"
                                                       : "[%-26s:%-22s] %s %s\n";
    std::fprintf(file, format, timeText, oneLine(function).c_str(), oneLine(message).c_str(),
                 oneLine(detail).c_str());
    std::fclose(file);
    return KT4_OK;
}

// The parser's entry under the same name. A plain call would bind to this very function, so the
// parser library (already loaded as a dependency) is asked for its own definition.
KT4_API int kt4_parse_SQL(kt4_parse_record_t* record) {
    using ParseFunction = int (*)(kt4_parse_record_t*);
    static ParseFunction parse = [] {
        void* library = dlopen("libKt4SQLParser.so", RTLD_LAZY | RTLD_NOLOAD);
        void* symbol = library ? dlsym(library, "kt4_parse_SQL") : nullptr;
        if (library)
            dlclose(library);
        return reinterpret_cast<ParseFunction>(symbol);
    }();
    if (!parse || parse == &kt4_parse_SQL)
        return KT4_PARSE_NULL_RECORD;
    return parse(record);
}

}  // extern "C"
