#include "UserFiles.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "ProgramFolder.h"

namespace fs = std::filesystem;

namespace quillet {

namespace {

bool exists(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// Whether a file could be made at path: its nearest existing folder takes new entries.
bool writablePlace(const fs::path& path) {
    fs::path folder = path.parent_path();
    std::error_code error;
    while (!folder.empty() && !fs::exists(folder, error)) {
        if (folder == folder.parent_path())
            return false;
        folder = folder.parent_path();
    }
    return !folder.empty() && fs::is_directory(folder, error) &&
           access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::string userConfigFolder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (configHome && configHome[0] == '/') {
        base = configHome;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : "/tmp") + "/.config";
    }
    if (base.back() != '/')
        base += '/';
    return base + "Quillet/";
}

std::string userFileForReading(const std::string& relative) {
    const std::string personal = userConfigFolder() + relative;
    return exists(personal) ? personal : programFolder() + relative;
}

std::string userFileForWriting(const std::string& relative) {
    const std::string personal = userConfigFolder() + relative;
    const std::string installed = programFolder() + relative;
    if (exists(personal))
        return personal;
    if (exists(installed) ? access(installed.c_str(), W_OK) == 0 && writablePlace(installed)
                          : writablePlace(installed))
        return installed;
    return personal;
}

}  // namespace quillet
