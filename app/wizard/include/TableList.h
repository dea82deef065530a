// The "Database" page's table list: one row per entry the generator turns into a module, and the
// naming operations of its "Classes && Modules" menu.
#pragma once

#include <string>
#include <vector>

#include "GenerationSettings.h"
#include "WebServiceCodeGen.h"

namespace quillet::wizard {

// One row of the list. Its cells only show the generator's entry; the entry is found again by
// Key, never by reading a cell back.
struct TableListItem {
    int Key = 0;  // the entry's position in the generator, shown as the "ID" column
    std::string Name;
    std::string ClassName;
    std::string ModuleName;
    std::string Type;  // "T" or "V"
    bool Checked = false;

    bool operator==(const TableListItem&) const = default;
};

// The columns of the list, with their widths.
struct TableListColumn {
    const char* caption;
    int width;
};
inline constexpr TableListColumn kTableListColumns[] = {
    {"ID", 40}, {"Name", 152}, {"Class", 152}, {"Module", 152}, {"Type", 44}};

// The rows for the generator's entries, in its order, leaving out the names IsSkippedName
// rejects; each row checked as the entry is selected.
std::vector<TableListItem> TableListRows(const TWebServiceCodeGen& generator);

// The rows as the run takes them.
std::vector<TableListRow> RunRowsOf(const std::vector<TableListItem>& rows);

// The items of the "Classes && Modules" menu, in menu order.
enum class NamingOperation {
    CapitalizeAndRemove,  // "Capitalize and Remove _"
    UppercaseAll,
    LowercaseAll,
    CapitalizeFirstLetter,
    CapitalizeAfterUnderscore,
    RemoveUnderscores,
    RemoveString,   // asks for the text
    ReplaceString,  // asks through the Replace dialog
    ResetNames,
};

struct NamingMenuItem {
    NamingOperation operation;
    const char* objectName;  // the handler's name without "Click"
    const char* caption;
    bool separatorBefore;
};
inline constexpr NamingMenuItem kNamingMenu[] = {
    {NamingOperation::CapitalizeAndRemove, "CapRemove", "Capitalize and Remove _", false},
    {NamingOperation::UppercaseAll, "CapitalizeAll", "Uppercase All", true},
    {NamingOperation::LowercaseAll, "LowercaseAll", "Lowercase All", false},
    {NamingOperation::CapitalizeFirstLetter, "CapitalizeFirst", "Capitalize First Letter", false},
    {NamingOperation::CapitalizeAfterUnderscore, "CapitalizeAfter", "Capitalize After _", false},
    {NamingOperation::RemoveUnderscores, "Remove", "Remove _", false},
    {NamingOperation::RemoveString, "RemoveString1", "Remove String ...", false},
    {NamingOperation::ReplaceString, "ReplaceString1", "Replace String ...", false},
    {NamingOperation::ResetNames, "ResetNames", "Reset Names", true},
};

// The generator operations of a menu item that needs no further text, in their order.
void ApplyNamingOperation(TWebServiceCodeGen& generator, NamingOperation operation);

}  // namespace quillet::wizard
