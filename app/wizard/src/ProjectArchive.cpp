/*
 * Unpacks a zip archive into a project folder through libzip. ExtractProjectArchive opens the
 * archive read-only, and readEntries lists every entry, with a path made relative by relativePath
 * and with symbolic links refused. refuseLinkOnTheWay then checks each of those paths against
 * links already in the target folder. Only after every entry has passed are folders made and files
 * written, each file's bytes read by readEntry and its stored Unix permissions set.
 */
#include "ProjectArchive.h"

#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "AppErrors.h"
#include "GeneratorText.h"

namespace fs = std::filesystem;

namespace quillet::wizard {

namespace {

struct ArchiveCloser {
    // zip_discard closes the archive without writing anything back to it.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryFile = std::unique_ptr<zip_file_t, EntryCloser>;

// Turns a libzip error code, as zip_open reports it, into its message text.
std::string errorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

[[noreturn]] void damaged(const std::string& archivePath, const std::string& reason) {
    throw EArchiveError("The archive \"" + archivePath + "\" is damaged: " + reason);
}

struct Entry {
    zip_uint64_t index = 0;
    std::string path;  // relative to the target folder, '/'-separated
    bool folder = false;
    mode_t permissions = 0;  // 0: none stored
    zip_uint64_t size = 0;
};

// The entry's path below the target folder; refuses one that would leave it.
std::string relativePath(const std::string& archivePath, const std::string& name) {
    const auto refuse = [&] {
        throw EArchiveError("The archive \"" + archivePath + "\" holds the entry \"" + name +
                            "\", whose path leads outside the project folder; nothing was "
                            "unpacked.");
    };
    // archives made on Windows may separate with backslashes
    std::string path = quillet::generator::replaceAll(name, "\\", "/");
    // An absolute path, or one with an embedded NUL, is refused before it is split.
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos)
        refuse();
    std::string result;
    size_t start = 0;
    // The loop runs up to start == size, so a last part is seen even when it is empty:
    // "a\\.\\b//c" becomes "a/./b//c" and then "a/b/c", with the empty and "." parts dropped.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..")
            refuse();
        if (!part.empty() && part != ".")
            result += (result.empty() ? "" : "/") + part;
        start = end + 1;
    }
    // A name made only of "." and "/" parts, such as "./", leaves nothing and is refused.
    if (result.empty())
        refuse();
    return result;
}

std::vector<Entry> readEntries(zip_t* archive, const std::string& archivePath) {
    zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        damaged(archivePath, "its entries cannot be listed");
    std::vector<Entry> entries;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t info;
        zip_stat_init(&info);
        if (zip_stat_index(archive, i, 0, &info) != 0 || !(info.valid & ZIP_STAT_NAME))
            damaged(archivePath, zip_strerror(archive));
        Entry entry;
        entry.index = i;
        const std::string name = info.name;
        // relativePath runs first and refuses an empty name, so name.back() below always has a
        // character to read.
        entry.path = relativePath(archivePath, name);
        entry.folder = name.back() == '/' || name.back() == '\\';
        entry.size = info.valid & ZIP_STAT_SIZE ? info.size : 0;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // For entries made on Unix, the high 16 bits of the external attributes hold the file
        // mode, and its low nine bits are kept as permissions.
        if (zip_file_get_external_attributes(archive, i, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            const mode_t mode = static_cast<mode_t>(attributes >> 16);
            if (S_ISLNK(mode))
                throw EArchiveError("The archive \"" + archivePath + "\" holds the entry \"" +
                                    name +
                                    "\", a symbolic link, which could lead outside the "
                                    "project folder; nothing was unpacked.");
            entry.folder = entry.folder || S_ISDIR(mode);
            entry.permissions = mode & 0777;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string readEntry(zip_t* archive, const Entry& entry, const std::string& archivePath) {
    EntryFile file(zip_fopen_index(archive, entry.index, 0));
    if (!file)
        damaged(archivePath, zip_strerror(archive));
    std::string bytes;
    // The reserve uses the stated size, which is 0 when the archive gave none.
    bytes.reserve(static_cast<size_t>(entry.size));
    char buffer[65536];
    for (;;) {
        zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
        if (got < 0)
            damaged(archivePath, "\"" + entry.path + "\": " + zip_file_strerror(file.get()));
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    // Any byte count that differs from the stated size, larger or smaller, is reported as damage.
    if (bytes.size() != entry.size)
        damaged(archivePath, "\"" + entry.path + "\" is shorter than the archive says");
    return bytes;
}

// A folder of the project that is a symbolic link would take the archive's files to wherever it
// points: refused, and every entry is checked before anything is written. A link where the
// archive has a file is no danger: the file replaces the link, not what it points to.
void refuseLinkOnTheWay(const fs::path& target, const std::string& relative, bool folder) {
    fs::path path = target;
    const fs::path parts(relative);
    for (auto part = parts.begin(); part != parts.end(); ++part) {
        path /= *part;
        struct stat info {};
        // lstat looks at a link itself, not at what it points to.
        if (::lstat(path.c_str(), &info) != 0)
            return;  // not there yet: made by the unpacking itself
        // A link is refused on any part before the last, and on the last part only when the entry
        // is itself a folder.
        if (S_ISLNK(info.st_mode) && (folder || std::next(part) != parts.end()))
            throw EArchiveError("The project folder holds \"" +
                                path.lexically_relative(target).generic_string() +
                                "\", a symbolic link, where the archive unpacks a folder; it is "
                                "not followed and nothing was unpacked. Remove the link or choose "
                                "another project folder.");
    }
}

}  // namespace

void ExtractProjectArchive(const std::string& archivePath, const std::string& folder) {
    struct stat info {};
    // Calling stat first gives a missing archive the system's own error text as an open error.
    if (::stat(archivePath.c_str(), &info) != 0)
        throw EFOpenError(archivePath, std::strerror(errno));
    int code = 0;
    Archive archive(zip_open(archivePath.c_str(), ZIP_RDONLY, &code));
    if (!archive) {
        // Failures to open or read the file are open errors; every other code means a damaged
        // archive.
        if (code == ZIP_ER_OPEN || code == ZIP_ER_READ)
            throw EFOpenError(archivePath, errorText(code));
        damaged(archivePath, errorText(code));
    }
    const std::vector<Entry> entries = readEntries(archive.get(), archivePath);
    const fs::path target(folder);
    // All paths are checked before the second loop writes anything, so a refused link leaves the
    // folder untouched.
    for (const Entry& entry : entries)
        refuseLinkOnTheWay(target, entry.path, entry.folder);
    for (const Entry& entry : entries) {
        const fs::path path = target / entry.path;
        if (entry.folder) {
            fs::create_directories(path);
            continue;
        }
        fs::create_directories(path.parent_path());
        quillet::generator::writeTextFile(path.string(),
                                          readEntry(archive.get(), entry, archivePath));
        // Permissions are set only when the archive stored them; 0 keeps whatever the write gave
        // the file.
        if (entry.permissions != 0 && ::chmod(path.c_str(), entry.permissions) != 0)
            throw EWriteError("Cannot set the permissions of \"" + path.string() +
                              "\": " + std::strerror(errno));
    }
}

}  // namespace quillet::wizard
