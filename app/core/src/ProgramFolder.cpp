#include "ProgramFolder.h"

#include <stdlib.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace quillet {

namespace {

std::string withoutFileName(const std::string& path) {
    return path.substr(0, path.rfind('/') + 1);
}

std::string runningProgramFolder() {
    // the kernel's link names the program file itself, whatever links it was started through
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0)
        return withoutFileName(std::string(path, static_cast<size_t>(length)));
    // without /proc (a chroot that has not mounted it): the path the program was started by
    const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    return started ? realFolderOf(started) : "";
}

std::string& folderSetting() {
    static std::string folder = runningProgramFolder();
    return folder;
}

}  // namespace

const std::string& programFolder() {
    return folderSetting();
}

void setProgramFolder(const std::string& folder) {
    folderSetting() = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string realFolderOf(const std::string& path) {
    const std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
    return resolved ? withoutFileName(resolved.get()) : "";
}

bool isSystemInstall() {
    std::error_code error;
    return !programFolder().empty() &&
           std::filesystem::exists(programFolder() + kSystemInstallMarker, error);
}

}  // namespace quillet
