/*
 * Reads and writes a parameter grid as CRLF text: a "columns,rows" header line, one "cw
 * column,width" line per column, then one "column,row,text" line per non-empty cell.
 * WriteParameterGrid and ReadParameterGrid convert between the text and a ParameterGrid, and the
 * File functions add the disk step around them. FromParameters and Parameters map a list of name
 * and type pairs to and from the grid's columns 1 and 2. Line breaks in a cell are swapped for tab
 * and backspace, so each cell stays on one line.
 */
#include "ParameterGridFile.h"

#include <charconv>

#include "AppErrors.h"
#include "TextFiles.h"
#include "TextLines.h"

namespace quillet::wizard {

namespace {

// far beyond a parameter list, and small enough that a damaged count allocates little
constexpr int kMaxColumns = 16;
constexpr int kMaxRows = 10000;

// The decimal number text holds; false when it holds anything else.
bool number(std::string_view text, int& value) {
    // An empty field, as in ",5", is not a number.
    if (text.empty())
        return false;
    // The whole text must be read: "12a" fails the end check, and a value beyond int fails through
    // the error code.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// CR becomes tab and LF becomes backspace, so "a\r\nb" is written as "a\t\bb" and never breaks the
// line it stands on.
std::string encodeCell(const std::string& text) {
    std::string encoded = text;
    for (char& c : encoded) {
        if (c == '\r')
            c = '\t';
        else if (c == '\n')
            c = '\b';
    }
    return encoded;
}

std::string decodeCell(std::string_view text) {
    std::string decoded(text);
    // Text without a backspace is returned as read, tabs included; only when one is present is
    // every tab turned back into CR.
    if (decoded.find('\b') == std::string::npos)
        return decoded;
    for (char& c : decoded) {
        if (c == '\t')
            c = '\r';
        else if (c == '\b')
            c = '\n';
    }
    return decoded;
}

}  // namespace

ParameterGrid ParameterGrid::FromParameters(
    const std::vector<std::pair<std::string, std::string>>& parameters) {
    ParameterGrid grid;
    // rows counts one more than the parameters, while cells gets one row per parameter: an empty
    // first column, then the name and the type.
    grid.rows = static_cast<int>(parameters.size()) + 1;
    for (const auto& [name, type] : parameters)
        grid.cells.push_back({"", name, type});
    return grid;
}

std::vector<std::pair<std::string, std::string>> ParameterGrid::Parameters() const {
    std::vector<std::pair<std::string, std::string>> parameters;
    // Row 0 is passed over; each later row gives its column 1 as name and column 2 as type, or ""
    // where the row is too short.
    for (size_t row = 1; row < cells.size(); ++row) {
        const auto& cellsOfRow = cells[row];
        parameters.emplace_back(cellsOfRow.size() > 1 ? cellsOfRow[1] : "",
                                cellsOfRow.size() > 2 ? cellsOfRow[2] : "");
    }
    return parameters;
}

std::string WriteParameterGrid(const ParameterGrid& grid) {
    std::string text = std::to_string(grid.columns) + "," + std::to_string(grid.rows) + "\r\n";
    for (int column = 0; column < grid.columns; ++column) {
        // A column without a stored width is written as 64, the same width ReadParameterGrid
        // assumes.
        const int width =
            static_cast<size_t>(column) < grid.widths.size() ? grid.widths[column] : 64;
        text += "cw " + std::to_string(column) + "," + std::to_string(width) + "\r\n";
    }
    // Empty cells are left out, and the column comes before the row: "int" at row 2, column 1 is
    // written as "1,2,int".
    for (size_t row = 0; row < grid.cells.size(); ++row)
        for (size_t column = 0; column < grid.cells[row].size(); ++column)
            if (!grid.cells[row][column].empty())
                text += std::to_string(column) + "," + std::to_string(row) + "," +
                        encodeCell(grid.cells[row][column]) + "\r\n";
    return text;
}

ParameterGrid ReadParameterGrid(std::string_view text, const std::string& path) {
    std::vector<std::string> lines = splitLines(text);
    const auto corrupt = [&path]() {
        return EGridFileError("File contains no data or corrupt file " + path);
    };
    if (lines.empty())
        throw corrupt();
    const size_t comma = lines[0].find(',');
    ParameterGrid grid;
    // The header must be two whole numbers, each from 1 up to its limit; "3,0", "x,4" and "17,4"
    // are all corrupt.
    if (comma == std::string::npos ||
        !number(std::string_view(lines[0]).substr(0, comma), grid.columns) ||
        !number(std::string_view(lines[0]).substr(comma + 1), grid.rows) || grid.columns <= 0 ||
        grid.rows <= 0 || grid.columns > kMaxColumns || grid.rows > kMaxRows)
        throw corrupt();
    grid.widths.assign(static_cast<size_t>(grid.columns), 64);
    // Every cell starts empty, so cells the file does not name stay "".
    grid.cells.assign(static_cast<size_t>(grid.rows),
                      std::vector<std::string>(static_cast<size_t>(grid.columns)));
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (line.substr(0, 3) == "cw ") {
            const size_t at = line.find(',');
            int column = 0;
            int width = 0;
            // A width line that does not parse, or that names a column outside the grid, is
            // skipped without error.
            if (at != std::string_view::npos && number(line.substr(3, at - 3), column) &&
                number(line.substr(at + 1), width) && column >= 0 && column < grid.columns)
                grid.widths[static_cast<size_t>(column)] = width;
            continue;
        }
        const size_t first = line.find(',');
        const size_t second = first == std::string_view::npos ? first : line.find(',', first + 1);
        int column = 0;
        int row = 0;
        // Only the first two commas split the line, so the cell text may itself hold commas; lines
        // that do not parse are skipped.
        if (second == std::string_view::npos || !number(line.substr(0, first), column) ||
            !number(line.substr(first + 1, second - first - 1), row))
            continue;
        // Cells outside the size given by the header are dropped.
        if (column >= 0 && column < grid.columns && row >= 0 && row < grid.rows)
            grid.cells[static_cast<size_t>(row)][static_cast<size_t>(column)] =
                decodeCell(line.substr(second + 1));
    }
    return grid;
}

ParameterGrid ReadParameterGridFile(const std::string& path) {
    std::string bytes;
    try {
        // Only the open failure is renamed; other errors from reading pass through unchanged.
        bytes = readFileBytes(path);
    } catch (const EFOpenError&) {
        throw EGridFileError("Cannot open file " + path);
    }
    return ReadParameterGrid(bytes, path);
}

void WriteParameterGridFile(const std::string& path, const ParameterGrid& grid) {
    writeTextFile(path, WriteParameterGrid(grid));
}

}  // namespace quillet::wizard
