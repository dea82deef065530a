#include "TextFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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

namespace {

[[noreturn]] void throwWriteError(const std::string& path, int error) {
    throw EWriteError("Cannot write file \"" + path + "\": " + std::strerror(error));
}

// A new file beside path, created exclusively; its name is returned in temporary.
int createBeside(const std::string& path, std::string& temporary) {
    static std::atomic<unsigned> counter{0};
    for (;;) {
        temporary = path + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
}

}  // namespace

void writeTextFile(const std::string& path, std::string_view text) {
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    // a new file is written in place: there is nothing to lose, and on failure it goes again
    std::string written = path;
    int fd = replacing ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && !replacing && errno != EEXIST)
        throwWriteError(path, errno);
    // an existing file is replaced by a new one written beside it and renamed over it, so a
    // failed write leaves the old file whole
    if (fd < 0) {
        fd = createBeside(path, written);
        if (fd < 0)
            throwWriteError(path, errno);
    }
    auto fail = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(written.c_str());
        throwWriteError(path, error);
    };
    size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            fail(errno);
        done += static_cast<size_t>(wrote);
    }
    // the replacement keeps the permissions of the file it replaces
    if (written != path && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0)
        fail(errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        fail(errno);
    if (written != path && ::rename(written.c_str(), path.c_str()) != 0)
        fail(errno);
}

}  // namespace quillet
