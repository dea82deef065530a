/*
 * Answers three questions about the file system: whether a folder accepts a new file, which
 * ancestor of a path exists, and where the user's home folder is.
 */
#include "FolderAccess.h"

#include <unistd.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace quillet {

bool isWritableFolder(const std::string& folder) {
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error))
        return false;
    // Tried by creating a file, with mkstemp filling in the X's to make the name unique; the probe
    // is removed at once.
    std::string probe = (fs::path(folder) / ".quillet-write-test-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

std::string nearestExistingFolder(const std::string& path) {
    fs::path folder = path;
    std::error_code error;
    // Walks up through parent folders: for "/a/b/c" where only "/a" exists it returns "/a". An
    // error from exists counts as missing.
    while (!folder.empty() && !fs::exists(folder, error)) {
        if (folder == folder.parent_path())
            return "";
        folder = folder.parent_path();
    }
    return folder.string();
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    std::string folder = home && home[0] == '/' ? home : "/";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

}  // namespace quillet
