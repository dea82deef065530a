// The words C++ keeps for itself, which no generated identifier may be.
#pragma once

#include <string_view>

namespace quillet {

// A keyword or alternative token of C++ (and "NULL" and "main"), compared with case.
bool isCppKeyword(std::string_view name);

}  // namespace quillet
