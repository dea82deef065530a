// The columns view without its widget: one row per column of a table or view, with the
// server's type, the length, a remark, the type list's code and the C declaration type, and the
// list saved as CSV.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class MetadataSource;

namespace quillet::ui {

// "Data/GNPK_Types.txt": lines "type name=code", read like the generator's type map.
std::string typeListPath();

enum ColumnCell { TypeCell = 0, LengthCell = 1, CommentsCell = 2, CodeCell = 3, CDeclCell = 4 };

struct ColumnRow {
    std::string text;  // the column's name
    int imageIndex = 0;
    bool checked = true;
    std::array<std::string, 5> cells;  // indexed by ColumnCell
};

// Where "Save as CSV" asks for the file; "" when the user cancels.
class SaveFileChooser {
public:
    virtual ~SaveFileChooser() = default;
    virtual std::string chooseSaveFile(const std::string& proposedPath) = 0;
};

class ColumnsViewModel {
public:
    explicit ColumnsViewModel(MetadataSource& metadata) : m_metadata(metadata) {}

    void Clear();
    // Throws EFOpenError for a missing type list; the rows are then as they were.
    void ShowColumns(const std::string& databaseName, const std::string& tableName);
    // The C declaration type of a type list code; "" for codes that have none.
    static std::string CTypeName(int code, int32_t size);

    // The CSV lines without line ends: a header naming the four fields, then per row its name,
    // type, length and comment. Cells holding exactly "0" are written as "4"; the rows keep
    // their text.
    std::vector<std::string> csvLines() const;
    // Writes csvLines with CR LF ends, replacing the file. Throws EWriteError.
    void saveAsCsv(const std::string& path);
    // "Save as CSV": asks for the file, proposing the table's name + ".csv" in the folder of the
    // last file saved, at first in the home folder.
    void SaveasCSV1Click(SaveFileChooser& chooser);
    std::string proposedCsvPath() const;

    const std::vector<ColumnRow>& rows() const { return m_rows; }
    void setChecked(size_t row, bool checked);
    const std::string& tableName() const { return m_tableName; }
    // Changes with every change of the rows, so the widget knows when to mirror them again.
    unsigned revision() const { return m_revision; }

private:
    MetadataSource& m_metadata;
    std::string m_lastCsvFolder;
    std::vector<ColumnRow> m_rows;
    std::string m_tableName;
    unsigned m_revision = 0;
};

}  // namespace quillet::ui
