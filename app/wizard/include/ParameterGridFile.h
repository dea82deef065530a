// The parameter grid's own text format, which holds a custom function's parameters:
//   "3,<rows>"                       columns and rows, the header row and fixed column included
//   "cw <column>,<width>"            one line per column
//   "<column>,<row>,<text>"          every non-empty cell, row by row, left to right
// In a cell text a carriage return is written as a tab and a line feed as a backspace (8).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "AppErrors.h"

namespace quillet::wizard {

// A parameter file that cannot be opened or whose counts are damaged.
class EGridFileError : public EQuilletError {
public:
    explicit EGridFileError(const std::string& text) : EQuilletError(ErrorCode::FileOpen, text) {}
};

struct ParameterGrid {
    int columns = 3;
    int rows = 1;
    std::vector<int> widths = {10, 120, 120};
    // cells[row][column]; rows × columns
    std::vector<std::vector<std::string>> cells = {{"", "Param Name", "Param Type"}};

    // The grid with the header row and one row per (name, type).
    static ParameterGrid FromParameters(
        const std::vector<std::pair<std::string, std::string>>& parameters);
    // (name, type) of every row after the header.
    std::vector<std::pair<std::string, std::string>> Parameters() const;
};

std::string WriteParameterGrid(const ParameterGrid& grid);
// Throws EGridFileError "File contains no data or corrupt file " + path for a first line that gives
// no columns or rows, or counts beyond what a parameter grid holds. Cells outside the counts
// are left out.
ParameterGrid ReadParameterGrid(std::string_view text, const std::string& path);

// The file; a file that cannot be opened throws EGridFileError "Cannot open file " + path.
ParameterGrid ReadParameterGridFile(const std::string& path);
void WriteParameterGridFile(const std::string& path, const ParameterGrid& grid);

}  // namespace quillet::wizard
