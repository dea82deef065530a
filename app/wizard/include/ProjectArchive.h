// Unpacking the project template archive into a project folder.
#pragma once

#include <stdexcept>
#include <string>

namespace quillet::wizard {

// A damaged archive, or an entry that may not be unpacked.
class EArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Unpacks every entry of the zip archive into folder: the stored paths are restored with their
// folders, files already there are replaced, and the permission bits stored for an entry made
// on a Unix system (the archive carries shell scripts) are given to its file. Every entry is
// checked before anything is written: an absolute path, a ".." part or a symbolic link would put
// a file outside the folder and is refused. Throws EFOpenError when the archive cannot be read,
// EArchiveError when it is damaged or holds a refused entry, EWriteError when a file cannot be
// written, and std::filesystem::filesystem_error when a folder cannot be made.
void ExtractProjectArchive(const std::string& archivePath, const std::string& folder);

}  // namespace quillet::wizard
