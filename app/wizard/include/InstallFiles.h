// Files of the install folder, found whatever the letter case of their names.
#pragma once

#include <string>

namespace quillet::wizard {

// programFolder (with its final separator) + relative ('/'-separated). When no such file
// exists, each part of the path is looked up ignoring ASCII letter case, so "data/x.CFG" finds
// "Data/x.cfg"; when that finds nothing either, the exact path is returned (and reading it gives
// the usual file-open error).
std::string installFile(const std::string& programFolder, const std::string& relative);

// The folder with one final '/' added when it has none ("" stays "").
std::string withSeparator(const std::string& folder);

}  // namespace quillet::wizard
