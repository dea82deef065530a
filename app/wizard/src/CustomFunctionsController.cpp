/*
 * Drives the custom-functions editor: a sorted list of function entries, the function being edited
 * with its parameter grid and return type, and the type lists offered to both. Entries come from a
 * FunctionStore made for the current project. Every edit to the grid or return type changes
 * m_function and is written straight back through SaveFunction, which writes only when m_current
 * is one of the listed captions. Handlers run inside guarded, which shows a std::exception through
 * the host and then asks the host to refresh. Selecting an entry reloads its function from disk,
 * so the editor holds the stored state of the selected entry.
 */
#include "CustomFunctionsController.h"

#include <algorithm>
#include <stdexcept>

#include "AsciiText.h"
#include "ComplexTypeModel.h"

namespace quillet::wizard {

namespace {

// Case-insensitive order with a case-sensitive tie-break, so "ABC" comes before "abc", and
// "Func10" before "Func2" (text order, not numeric).
bool captionBefore(const FunctionEntry& a, const FunctionEntry& b) {
    const std::string left = lowerAscii(a.Caption);
    const std::string right = lowerAscii(b.Caption);
    return left != right ? left < right : a.Caption < b.Caption;
}

}  // namespace

// complexTypeNames may be empty; ReloadReturnTypes then offers the basic types alone.
CustomFunctionsController::CustomFunctionsController(
    CustomFunctionsHost& host, std::function<std::vector<std::string>()> complexTypeNames)
    : m_host(host), m_complexTypeNames(std::move(complexTypeNames)) {}

// Exceptions other than std::exception pass through without the refresh.
template <class Handler>
void CustomFunctionsController::guarded(Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        m_host.showException(error.what());
    }
    m_host.refresh();
}

void CustomFunctionsController::FormCreate() {
    // ReloadReturnTypes must run first: it fetches the complex type names that ReloadParamTypes
    // reuses.
    ReloadReturnTypes();
    resetReturnType();
    ReloadParamTypes();
    m_host.refresh();
}

void CustomFunctionsController::SetProject(const std::string& project) {
    // An unusable project name leaves no store; the list then stays empty and the reason is kept
    // for btnFuncNewClick to show.
    try {
        m_store.emplace(project);
        m_projectProblem.clear();
    } catch (const std::invalid_argument& error) {
        m_store.reset();
        m_projectProblem = error.what();
    }
    guarded([this] { LoadFunctionList(); });
}

// nullopt when the return type is not in the offered list, e.g. a complex type that no longer
// exists.
std::optional<size_t> CustomFunctionsController::SelectedReturnType() const {
    auto found = std::find(m_returnTypes.begin(), m_returnTypes.end(), m_function.ReturnType);
    if (found == m_returnTypes.end())
        return std::nullopt;
    return static_cast<size_t>(found - m_returnTypes.begin());
}

void CustomFunctionsController::SetCurrentParameterRow(std::optional<size_t> row) {
    m_currentRow = row && *row < m_function.Parameters.size() ? row : std::nullopt;
}

// ---- operations ----------------------------------------------------------------------------

void CustomFunctionsController::ReloadReturnTypes() {
    // The callback is asked only here; m_complexNames keeps its answer for ReloadParamTypes and
    // IsKnownType until the next reload.
    m_complexNames = m_complexTypeNames ? m_complexTypeNames() : std::vector<std::string>{};
    m_returnTypes.assign(complex::kBasicTypes.begin(), complex::kBasicTypes.end());
    m_returnTypes.insert(m_returnTypes.end(), m_complexNames.begin(), m_complexNames.end());
}

void CustomFunctionsController::ReloadParamTypes() {
    m_paramTypes.assign(complex::kBasicTypes.begin(), complex::kBasicTypes.end());
    m_paramTypes.insert(m_paramTypes.end(), m_complexNames.begin(), m_complexNames.end());
}

bool CustomFunctionsController::IsKnownType(const std::string& type) const {
    return IsBasicFunctionType(type) ||
           std::find(m_complexNames.begin(), m_complexNames.end(), type) != m_complexNames.end();
}

void CustomFunctionsController::updateArrayBox() {
    // The array box appears only for complex return types; a basic one also clears ReturnsArray.
    m_arrayVisible = true;
    if (IsBasicFunctionType(m_function.ReturnType)) {
        m_function.ReturnsArray = false;
        m_arrayVisible = false;
    }
}

void CustomFunctionsController::resetReturnType() {
    m_function.ReturnType = "Integer";
    m_function.ReturnsArray = false;
    updateArrayBox();
}

// Clears the selection and the editor before reading, so nothing of the previous project survives.
// Each function is loaded once here just to flag its errors.
void CustomFunctionsController::LoadFunctionList() {
    m_entries.clear();
    m_selected.reset();
    m_current.clear();
    m_function = CustomFunction{};
    m_currentRow.reset();
    m_paramToolbarVisible = false;
    updateArrayBox();
    if (!m_store)
        return;
    for (const std::string& name : m_store->LoadFunctionNames())
        m_entries.push_back({name, CountFunctionErrors(m_store->LoadFunction(name)) > 0});
    sortEntries("");
}

void CustomFunctionsController::LoadFunction(const std::string& name) {
    if (name.empty() || !m_store)
        return;
    m_function = m_store->LoadFunction(name);
    // The first parameter row becomes current when there is one.
    m_currentRow = m_function.Parameters.empty() ? std::nullopt : std::optional<size_t>(0);
    updateArrayBox();
}

std::vector<std::string> CustomFunctionsController::listNames() const {
    std::vector<std::string> names;
    for (const FunctionEntry& entry : m_entries)
        names.push_back(entry.Caption);
    return names;
}

void CustomFunctionsController::SaveFunction() {
    // Does nothing without a current function, without a store, or when no entry carries the
    // caption m_current.
    if (m_current.empty() || !m_store)
        return;
    const auto names = listNames();
    if (std::find(names.begin(), names.end(), m_current) == names.end())
        return;
    m_host.endGridEditing();
    m_function.FunctionName = m_current;
    m_store->SaveFunction(m_function, names);
    // What was written is what the editor holds, so an earlier read error no longer applies.
    m_function.LoadError.clear();
}

// Counts problems rather than stopping at the first: a read error counts one, each parameter with
// an unknown type one, each parameter whose name is unusable or shared one more, and an unknown
// return type one. Example: rows (a, String) and (a, Foo), with Foo unknown, count 1 + 2 = 3, the
// shared name counting once per row.
int CustomFunctionsController::CountFunctionErrors(const CustomFunction& function) const {
    if (function.FunctionName.empty())
        return 0;
    int errors = function.LoadError.empty() ? 0 : 1;
    for (const auto& [name, type] : function.Parameters) {
        if (!IsKnownType(type))
            ++errors;
        // captured through a name of its own: clang before 16 cannot capture a structured binding
        const auto same =
            std::count_if(function.Parameters.begin(), function.Parameters.end(),
                          [&name = name](const auto& row) { return row.first == name; });
        if (same > 1 || !IsUsableParameterName(name))
            ++errors;
    }
    if (!IsKnownType(function.ReturnType))
        ++errors;
    return errors;
}

// Reads each listed function from disk in list order, so the text reflects what is stored, not
// unsaved edits.
std::vector<CustomFunction> CustomFunctionsController::StoredFunctions() const {
    std::vector<CustomFunction> functions;
    if (m_store)
        for (const FunctionEntry& entry : m_entries)
            functions.push_back(m_store->LoadFunction(entry.Caption));
    return functions;
}

std::string CustomFunctionsController::FunctionDeclarations() {
    const std::string text = wizard::FunctionDeclarations(StoredFunctions(), m_nameSpace);
    // After the text is built the last entry is selected, which loads that function into the
    // editor; m_current is left as it was.
    if (!m_entries.empty())
        select(m_entries.size() - 1);
    return text;
}

std::string CustomFunctionsController::FunctionImplementations(
    const std::vector<std::string>& bodyLines) {
    const std::string text =
        wizard::FunctionImplementations(StoredFunctions(), m_nameSpace, bodyLines);
    if (!m_entries.empty())
        select(m_entries.size() - 1);
    return text;
}

// ---- the list ------------------------------------------------------------------------------

void CustomFunctionsController::select(std::optional<size_t> entry) {
    // An index out of range clears the selection; a valid one loads that entry's function from
    // disk.
    m_selected = entry && *entry < m_entries.size() ? entry : std::nullopt;
    if (m_selected)
        LoadFunction(m_entries[*m_selected].Caption);
}

void CustomFunctionsController::sortEntries(const std::string& keepSelected) {
    // Stable, so equal captions keep their order. When keepSelected names an entry, m_selected
    // moves to its new index; otherwise the selection index is left as it was even if the entries
    // moved.
    std::stable_sort(m_entries.begin(), m_entries.end(), captionBefore);
    if (keepSelected.empty())
        return;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].Caption == keepSelected)
            m_selected = i;
}

bool CustomFunctionsController::nameTakenByOtherEntry(const std::string& name, size_t entry) const {
    // Case-insensitive, so "func1" counts as taken by "Func1". Passing an index past the end, as
    // btnFuncNewClick does, checks every entry.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (i != entry && equalsIgnoreCase(m_entries[i].Caption, name))
            return true;
    return false;
}

void CustomFunctionsController::btnFuncNewClick() {
    guarded([this] {
        // Without a store, the project's problem is thrown and shown by guarded.
        if (!m_store)
            throw std::invalid_argument(m_projectProblem);
        resetReturnType();
        // The name starts at Func<count+1> and counts up until no entry has it in any case; e.g.
        // entries Func1 and func3 give Func4.
        size_t number = m_entries.size() + 1;
        while (nameTakenByOtherEntry("Func" + std::to_string(number), m_entries.size()))
            ++number;
        const std::string name = "Func" + std::to_string(number);
        // The new entry is only listed in memory; it reaches the list file with the next
        // SaveFunction or SaveList.
        m_entries.push_back({name, false});
        sortEntries(name);
        m_current = name;
        m_paramToolbarVisible = true;
        select(m_selected);
    });
}

void CustomFunctionsController::btnFuncDelClick() {
    if (!m_selected)
        return;
    guarded([this] {
        // Only the entry and the list go; the function's section and parameter file are not
        // removed here.
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(*m_selected));
        m_selected.reset();
        m_current.clear();
        m_function = CustomFunction{};
        m_currentRow.reset();
        m_paramToolbarVisible = false;
        updateArrayBox();
        // the list on disk follows at once, so the function does not come back
        if (m_store)
            m_store->SaveList(listNames());
    });
}

void CustomFunctionsController::btnVerifyClick() {
    guarded([this] {
        // Selecting each entry in turn loads it from disk to count its errors, so the last entry
        // ends up selected and in the editor.
        for (size_t i = 0; i < m_entries.size(); ++i) {
            select(i);
            m_entries[i].HasErrors = CountFunctionErrors(m_function) > 0;
        }
    });
}

void CustomFunctionsController::lvFunxClick(size_t entry) {
    guarded([this, entry] {
        select(entry);
        // An index out of range leaves nothing selected and changes nothing else.
        if (!m_selected)
            return;
        m_current = m_entries[*m_selected].Caption;
        m_entries[*m_selected].HasErrors = CountFunctionErrors(m_function) > 0;
        m_paramToolbarVisible = true;
    });
}

// Returns false for a bad index or a refused caption, which is shown through the host; true when
// the caption stands. Only the entry's caption changes: no file is renamed, the list file is not
// written here, and afterwards the editor shows whatever is stored under the new name.
bool CustomFunctionsController::RenameEntry(size_t entry, const std::string& caption) {
    if (entry >= m_entries.size())
        return false;
    const std::string old = m_entries[entry].Caption;
    if (caption == old)
        return true;
    std::string problem;
    if (!IsUsableFunctionName(caption))
        problem = "\"" + caption +
                  "\" cannot name a function: a function name is a C name (letters, digits and "
                  "\"_\", not starting with a digit) and no word of C++.";
    else if (nameTakenByOtherEntry(caption, entry))
        problem = "A function named \"" + caption + "\" exists already.";
    if (!problem.empty()) {
        m_host.showError(problem);
        m_host.refresh();
        return false;
    }
    guarded([&] {
        m_entries[entry].Caption = caption;
        if (old == m_current)
            m_current = caption;
        // The caption to keep selected is worked out before sorting: the new caption when the
        // renamed entry was selected, otherwise the selected entry's own caption.
        sortEntries(m_selected == entry ? caption
                    : m_selected        ? m_entries[*m_selected].Caption
                                        : "");
        LoadFunction(caption);
    });
    return true;
}

// ---- the grid and the return type ----------------------------------------------------------

void CustomFunctionsController::btnParamNewClick() {
    guarded([this] {
        if (m_current.empty())
            return;
        auto& rows = m_function.Parameters;
        // Takes the lowest free Param<k>, compared case-insensitively: rows Param1 and param2 give
        // Param3. The new row is a String and becomes current.
        int k = 1;
        while (std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
            return equalsIgnoreCase(row.first, "Param" + std::to_string(k));
        }))
            ++k;
        rows.emplace_back("Param" + std::to_string(k), "String");
        m_currentRow = rows.size() - 1;
        SaveFunction();
    });
}

void CustomFunctionsController::btnParamDelClick() {
    guarded([this] {
        auto& rows = m_function.Parameters;
        if (!m_currentRow || *m_currentRow >= rows.size())
            return;
        // The current row moves to the row that took its place, or to the new last row: deleting
        // row 2 of three leaves row 1 current.
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*m_currentRow));
        if (rows.empty())
            m_currentRow.reset();
        else if (*m_currentRow >= rows.size())
            m_currentRow = rows.size() - 1;
        SaveFunction();
    });
}

void CustomFunctionsController::btnParamUpClick() {
    guarded([this] {
        auto& rows = m_function.Parameters;
        if (!m_currentRow || *m_currentRow == 0 || *m_currentRow >= rows.size())
            return;
        std::swap(rows[*m_currentRow], rows[*m_currentRow - 1]);
        m_currentRow = *m_currentRow - 1;
        SaveFunction();
    });
}

void CustomFunctionsController::btnParamDownClick() {
    guarded([this] {
        auto& rows = m_function.Parameters;
        // This check also covers the last row and an empty grid.
        if (!m_currentRow || *m_currentRow + 1 >= rows.size())
            return;
        std::swap(rows[*m_currentRow], rows[*m_currentRow + 1]);
        m_currentRow = *m_currentRow + 1;
        SaveFunction();
    });
}

void CustomFunctionsController::btnSaveClick() {
    guarded([this] { SaveFunction(); });
}

void CustomFunctionsController::cbArrayClick(bool checked) {
    guarded([this, checked] {
        // A basic return type cannot be an array, whatever the box says.
        m_function.ReturnsArray = checked && !IsBasicFunctionType(m_function.ReturnType);
        SaveFunction();
    });
}

void CustomFunctionsController::cbRetTypeSelect(size_t index) {
    guarded([this, index] {
        // An index past the offered types is ignored.
        if (index >= m_returnTypes.size())
            return;
        m_function.ReturnType = m_returnTypes[index];
        updateArrayBox();
        SaveFunction();
    });
}

// Column 1 holds the name and column 2 the type; other columns and rows outside the grid are
// refused. A refused text is reported through the host and leaves the row as it was, and the false
// return tells the caller so. Duplicate names are found case-sensitively here, while
// btnParamNewClick compares case-insensitively.
bool CustomFunctionsController::CommitParameterCell(size_t row, size_t column,
                                                    const std::string& text) {
    auto& rows = m_function.Parameters;
    if (row >= rows.size() || (column != 1 && column != 2))
        return false;
    std::string problem;
    if (text.empty()) {
        problem = "A parameter needs a name and a type.";
    } else if (column == 1) {
        if (!IsUsableParameterName(text))
            problem = "\"" + text +
                      "\" cannot name a parameter: a parameter name is a C name (letters, digits "
                      "and \"_\", not starting with a digit), no word of C++, and not s, result "
                      "or soap, which the function uses itself.";
        for (size_t i = 0; i < rows.size() && problem.empty(); ++i)
            if (i != row && rows[i].first == text)
                problem = "The function has a parameter named \"" + text + "\" already.";
    } else if (!IsKnownType(text)) {
        problem = "\"" + text + "\" is not a type a parameter can have.";
    }
    if (!problem.empty()) {
        m_host.showError(problem);
        m_host.refresh();
        return false;
    }
    (column == 1 ? rows[row].first : rows[row].second) = text;
    // true is returned even when the save fails; guarded shows that failure.
    guarded([this] { SaveFunction(); });
    return true;
}

void CustomFunctionsController::btnComplexClick() {
    guarded([this] {
        // The editor gets the namespace with "_" appended; types may change there, so both type
        // lists are rebuilt afterwards.
        m_host.showComplexEditor(m_nameSpace + "_");
        ReloadReturnTypes();
        ReloadParamTypes();
        // the current function's stored return type is selected again
        if (!m_current.empty())
            LoadFunction(m_current);
        else
            resetReturnType();
    });
}

}  // namespace quillet::wizard
