#include "ProgramFolder.h"

#include <unistd.h>

namespace quillet {

namespace {

std::string& folderSetting() {
    static std::string folder = [] {
        char path[4096] = {};
        ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        std::string exe = length > 0 ? std::string(path, static_cast<size_t>(length)) : "";
        return exe.substr(0, exe.rfind('/') + 1);
    }();
    return folder;
}

}  // namespace

const std::string& programFolder() {
    return folderSetting();
}

void setProgramFolder(const std::string& folder) {
    folderSetting() = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

}  // namespace quillet
