// The folders the wizard asks for: where a folder picker starts, and whether the output folder
// can take the project before a run starts.
#pragma once

#include <string>

namespace quillet::wizard {

// The folder a picker opens in for a remembered folder: that folder when it is a directory (one
// the program can write in when mustBeWritable) outside the kernel's /proc, /sys and /dev, else
// the home folder. A picker opened in /proc can hang reading its files, and a remembered folder
// may be gone.
std::string PickerStartFolder(const std::string& remembered, bool mustBeWritable);

// Why a run cannot write its project into outputFolder, or "" when it can: the folder (or the
// nearest folder on the way to it that exists) is not a directory the program can write in.
std::string OutputFolderProblem(const std::string& outputFolder);

}  // namespace quillet::wizard
