/*
 * Picks the folder a picker opens in and words the problem with an output folder. A remembered
 * folder is kept only if it is a directory outside /proc, /sys and /dev, and writable when asked;
 * otherwise the home folder is used. The output check tests the nearest existing folder, so a path
 * not made yet can pass.
 */
#include "FolderChoice.h"

#include <filesystem>

#include "FolderAccess.h"

namespace quillet::wizard {

namespace {

// A folder of the kernel's own file systems, whose files may block whoever reads them.
bool isKernelFolder(const std::string& folder) {
    for (const char* root : {"/proc", "/sys", "/dev"}) {
        const std::string prefix = root;
        // Matches the root itself or anything under it; "/process" does not match, since the
        // prefix carries the slash.
        if (folder == prefix || folder.rfind(prefix + "/", 0) == 0)
            return true;
    }
    return false;
}

}  // namespace

std::string PickerStartFolder(const std::string& remembered, bool mustBeWritable) {
    std::error_code error;
    const std::string folder =
        std::filesystem::path(remembered).lexically_normal().generic_string();
    const bool usable = !remembered.empty() && !isKernelFolder(folder) &&
                        std::filesystem::is_directory(remembered, error) &&
                        (!mustBeWritable || isWritableFolder(remembered));
    return usable ? remembered : homeFolder();
}

std::string OutputFolderProblem(const std::string& outputFolder) {
    if (isWritableFolder(nearestExistingFolder(outputFolder)))
        return "";
    return "The output folder \"" + outputFolder +
           "\" cannot be written: the project cannot be created there. Choose a folder of your "
           "own with the \"...\" button on the Project page.";
}

}  // namespace quillet::wizard
