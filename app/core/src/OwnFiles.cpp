/*
 * Decides where the application's own files live. Reads prefer a copy in the user's configuration
 * folder over the one in the program folder. Writes go to the program folder when the file can be
 * written there, and otherwise to the user's configuration folder.
 */
#include "OwnFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "ProgramFolder.h"

namespace quillet {

namespace {

namespace fs = std::filesystem;

// Whether a file can be made in folder: tried, since permission bits do not tell (a read-only
// mount, or a user for whom they do not count).
bool canMakeFileIn(const fs::path& folder) {
    std::string probe = (folder / ".quillet-write-test-XXXXXX").string();
    int fd = mkstemp(probe.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool writableInPlace(const fs::path& file) {
    std::error_code ignored;
    if (!canMakeFileIn(file.parent_path()))
        return false;
    // An existing file must also be writable by this process; a missing one only needs its folder
    // to accept a new file.
    return !fs::exists(file, ignored) || ::access(file.c_str(), W_OK) == 0;
}

}  // namespace

std::string userConfigFolder() {
    // XDG_CONFIG_HOME counts only when it is absolute. The result ends in '/', so a relative name
    // can be appended directly.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/')
        return std::string(config) + "/Quillet/";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.config/Quillet/";
}

std::string ownFileToRead(const std::string& relativeName) {
    const std::string user = userConfigFolder() + relativeName;
    std::error_code ignored;
    if (fs::is_regular_file(user, ignored))
        return user;
    return programFolder() + relativeName;
}

std::string ownFileToWrite(const std::string& relativeName) {
    const std::string installed = programFolder() + relativeName;
    if (writableInPlace(installed))
        return installed;
    const std::string user = userConfigFolder() + relativeName;
    std::error_code ignored;
    // Missing folders are created so the path can be opened; a failure to create them is ignored
    // and the path is still returned.
    fs::create_directories(fs::path(user).parent_path(), ignored);
    return user;
}

}  // namespace quillet
