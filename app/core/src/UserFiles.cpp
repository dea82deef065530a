#include "UserFiles.h"

#include <unistd.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "AppErrors.h"
#include "FolderAccess.h"
#include "ProgramFolder.h"

namespace fs = std::filesystem;

namespace quillet {

namespace {

bool exists(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// Whether a file could be created at path: the nearest folder on the way that exists is writable.
bool canCreate(const std::string& path) {
    const std::string folder = nearestExistingFolder(fs::path(path).parent_path().string());
    std::error_code error;
    return isWritableFolder(folder) &&
           (!fs::exists(path, error) || ::access(path.c_str(), W_OK) == 0);
}

void createParents(const std::string& path) {
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    if (error)
        throw EWriteError("Cannot create the folder \"" + fs::path(path).parent_path().string() +
                          "\": " + error.message());
}

}  // namespace

std::string userConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] == '/' ? home : "/tmp") + "/.config";
    }
    if (base.back() != '/')
        base += '/';
    return base + "Quillet/";
}

std::string programFileForReading(const std::string& relative) {
    const std::string user = userConfigFolder() + relative;
    return exists(user) ? user : programFolder() + relative;
}

std::string programFileForWriting(const std::string& relative) {
    const std::string user = userConfigFolder() + relative;
    const std::string installed = programFolder() + relative;
    const std::string chosen = !exists(user) && canCreate(installed) ? installed : user;
    createParents(chosen);
    return chosen;
}

}  // namespace quillet
