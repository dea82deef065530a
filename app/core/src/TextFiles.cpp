#include "TextFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "AppErrors.h"
#include "TextLines.h"

namespace quillet {

std::string readFileBytes(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EFOpenError(path, std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        throw EFOpenError(path, std::strerror(error));
    }
    std::string raw;
    raw.resize(info.st_size > 0 ? static_cast<size_t>(info.st_size) : 4096);
    size_t used = 0;
    for (;;) {
        if (used == raw.size())
            raw.resize(raw.size() * 2);
        ssize_t got = ::read(fd, raw.data() + used, raw.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            int error = errno;
            ::close(fd);
            throw EFOpenError(path, std::strerror(error));
        }
        if (got == 0)
            break;
        used += static_cast<size_t>(got);
    }
    ::close(fd);
    raw.resize(used);
    return raw;
}

std::vector<std::string> readLines(const std::string& path) {
    return splitLines(readFileBytes(path));
}

std::string readTextLines(const std::string& path) {
    return normalizeLineBreaks(readFileBytes(path));
}

void writeTextFile(const std::string& path, std::string_view text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw EWriteError("Cannot write file \"" + path + "\": " + std::strerror(errno));
    size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0) {
            int error = errno;
            ::close(fd);
            throw EWriteError("Cannot write file \"" + path + "\": " + std::strerror(error));
        }
        done += static_cast<size_t>(wrote);
    }
    if (::close(fd) != 0)
        throw EWriteError("Cannot write file \"" + path + "\": " + std::strerror(errno));
}

}  // namespace quillet
