/*
 * Turns the generator's module list into rows for the table list and then into the pairs a run
 * needs. It also maps each naming menu choice onto generator calls. TableListRows skips the names
 * the generator marks as skipped and copies the generator's current selection into each row's
 * Checked. RunRowsOf keeps only the key and the checked state of each row, in the same order.
 */
#include "TableList.h"

namespace quillet::wizard {

std::vector<TableListItem> TableListRows(const TWebServiceCodeGen& generator) {
    std::vector<TableListItem> rows;
    for (const TableView_record& entry : generator.Modules) {
        if (TWebServiceCodeGen::IsSkippedName(entry.Name))
            continue;
        // Kind is one character; it becomes a one-letter string for display.
        rows.push_back({entry.Key, entry.Name, entry.ClassName, entry.ModuleName,
                        std::string(1, entry.Kind), generator.IsSelected(entry.Key)});
    }
    return rows;
}

std::vector<TableListRow> RunRowsOf(const std::vector<TableListItem>& rows) {
    std::vector<TableListRow> runRows;
    // One run row per table row, so the size is known in advance.
    runRows.reserve(rows.size());
    for (const TableListItem& row : rows)
        runRows.push_back({row.Key, row.Checked});
    return runRows;
}

void ApplyNamingOperation(TWebServiceCodeGen& generator, NamingOperation operation) {
    switch (operation) {
        // Lowercasing runs first so the capitalizing steps start from one case. The underscores go
        // last, after the letters behind them have been handled.
        case NamingOperation::CapitalizeAndRemove:
            generator.LowercaseAllNames();
            generator.CapitalizeFirstLetters();
            generator.CapitalizeAfterUnderscores();
            generator.RemoveUnderscores();
            break;
        case NamingOperation::UppercaseAll:
            generator.CapitalizeAllNames();
            break;
        case NamingOperation::LowercaseAll:
            generator.LowercaseAllNames();
            break;
        case NamingOperation::CapitalizeFirstLetter:
            generator.CapitalizeFirstLetters();
            break;
        case NamingOperation::CapitalizeAfterUnderscore:
            generator.CapitalizeAfterUnderscores();
            break;
        case NamingOperation::RemoveUnderscores:
            generator.RemoveUnderscores();
            break;
        case NamingOperation::ResetNames:
            generator.ResetNames();
            break;
        case NamingOperation::RemoveString:
        case NamingOperation::ReplaceString:
            break;  // they need their texts: the controller asks for them
    }
}

}  // namespace quillet::wizard
