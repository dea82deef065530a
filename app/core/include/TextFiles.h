// Reading and writing the program's text files: scripts, templates, type lists, settings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// The bytes of a file. Throws EFOpenError when it cannot be opened or read (a folder included).
std::string readFileBytes(const std::string& path);

// The lines of a file, as splitLines gives them. Throws EFOpenError.
std::vector<std::string> readLines(const std::string& path);

// The whole text of a file, its lines joined with CR LF and a CR LF after the last line (an
// empty file gives an empty text), as normalizeLineBreaks gives it. Throws EFOpenError.
std::string readTextLines(const std::string& path);

// Writes text to path. An existing file is replaced: the text goes to a new file in the same
// folder, which is then renamed over path, so a failed write leaves the old file as it was; the
// replacement keeps the old file's permissions. A failed write of a new file leaves no file.
// Throws EWriteError.
void writeTextFile(const std::string& path, std::string_view text);

}  // namespace quillet
