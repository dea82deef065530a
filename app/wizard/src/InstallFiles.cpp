/*
 * Builds paths inside the program folder, finding a file even when the case of its path differs
 * from the one asked for.
 */
#include "InstallFiles.h"

#include <filesystem>
#include <system_error>

#include "GeneratorText.h"

namespace fs = std::filesystem;

namespace quillet::wizard {

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return quillet::generator::CaseInsensitiveEqual()(a, b);
}

}  // namespace

// E.g. "a" gives "a/"; "" and "a/" come back unchanged.
std::string withSeparator(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

// Returns the exact path if it exists; otherwise walks the relative path part by part, keeping a
// part that exists or taking the first directory entry equal to it ignoring case, and gives the
// exact path back when a part matches nothing.
std::string installFile(const std::string& programFolder, const std::string& relative) {
    const std::string exact = withSeparator(programFolder) + relative;
    std::error_code error;
    if (fs::exists(exact, error))
        return exact;
    fs::path found = withSeparator(programFolder);
    for (const fs::path& part : fs::path(relative)) {
        if (fs::exists(found / part, error)) {
            found /= part;
            continue;
        }
        bool matched = false;
        for (fs::directory_iterator it(found, error), end; !error && it != end;
             it.increment(error)) {
            if (sameIgnoringCase(it->path().filename().string(), part.string())) {
                found = it->path();
                matched = true;
                break;
            }
        }
        if (!matched)
            return exact;
    }
    return found.string();
}

}  // namespace quillet::wizard
