// Splitting a command line into arguments as Windows programs do, so that command lines written
// for the generated batch files and tools keep their meaning.
#pragma once

#include <string>
#include <vector>

namespace quillet {

// Blanks and tabs separate arguments outside double quotes; "" inside quotes is one quote;
// backslashes are literal unless they precede a double quote (2n backslashes + quote: n
// backslashes and a quote that opens or closes; 2n+1: n backslashes and a literal quote).
std::vector<std::string> splitCommandLine(const std::string& commandLine);

// argument in double quotes, written so that splitCommandLine gives it back unchanged whatever
// it holds (quotes and backslashes before them are escaped); a plain path just gains its quotes.
std::string quoteArgument(const std::string& argument);

}  // namespace quillet
