// quillet-cli complex-types and functions: the complex types' class text and the custom
// functions' texts, for template authors and checks. Neither needs a database.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quillet::cli {

bool isComplexCommand(const std::string& name);

// command: "complex-types [--definitions FILE] [--namespace NS] defs|impl|snippet|names" or
// "functions --project P [--namespace NS] declarations|implementations". Returns 0, 1 when a
// file cannot be read or the texts cannot be made, 2 for wrong usage.
int runComplexCommand(const std::vector<std::string>& command, std::ostream& out,
                      std::ostream& err);

}  // namespace quillet::cli
