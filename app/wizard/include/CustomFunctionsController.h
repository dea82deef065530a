// The "Custom Functions" group of the wizard without its widgets: the function list with its
// icons, the parameter grid, the return type with "Array of ", Verify, and the storage of every
// edit in the project's functions file and the functions' parameter files. The Qt panel shows
// it; tests drive it through a recording host.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CustomFunctions.h"

namespace quillet::wizard {

class CustomFunctionsHost {
public:
    virtual ~CustomFunctionsHost() = default;
    // A refused edit, in a message box captioned "Error".
    virtual void showError(const std::string& text) = 0;
    // The standard error box for an exception that ended a handler.
    virtual void showException(const std::string& text) = 0;
    // The list, the grid, the return type or the tool bars changed: show them again.
    virtual void refresh() = 0;
    virtual void endGridEditing() = 0;
    // Sets the complex type editor's namespace and shows it modally.
    virtual void showComplexEditor(const std::string& nameSpacePrefix) = 0;
};

struct FunctionEntry {
    std::string Caption;
    bool HasErrors = false;
};

class CustomFunctionsController {
public:
    // complexTypeNames: the complex type editor's GetTypeNames.
    CustomFunctionsController(CustomFunctionsHost& host,
                              std::function<std::vector<std::string>()> complexTypeNames);

    // The wizard's FormCreate: the return types and the parameter types, "Integer" selected.
    void FormCreate();
    // The Project/DLL name edit (every change) and the Code namespace edit.
    void SetProject(const std::string& project);
    void SetNameSpace(const std::string& nameSpace) { m_nameSpace = nameSpace; }
    const std::string& NameSpace() const { return m_nameSpace; }
    // Every showing reloads the list.
    void FormShow() { LoadFunctionList(); }

    // ---- what the panel shows ----
    const std::vector<FunctionEntry>& Entries() const { return m_entries; }
    std::optional<size_t> SelectedEntry() const { return m_selected; }
    const std::string& CurrentFunction() const { return m_current; }
    // Why the project name cannot hold functions ("" when it can).
    const std::string& ProjectProblem() const { return m_projectProblem; }
    const std::vector<std::string>& ReturnTypes() const { return m_returnTypes; }
    // The stored return type's position in ReturnTypes; none when it is not offered.
    std::optional<size_t> SelectedReturnType() const;
    bool ArrayVisible() const { return m_arrayVisible; }
    bool ArrayChecked() const { return m_function.ReturnsArray; }
    const std::vector<std::string>& ParamTypes() const { return m_paramTypes; }
    const std::vector<std::pair<std::string, std::string>>& Parameters() const {
        return m_function.Parameters;
    }
    std::optional<size_t> CurrentParameterRow() const { return m_currentRow; }
    void SetCurrentParameterRow(std::optional<size_t> row);
    bool ParamToolbarVisible() const { return m_paramToolbarVisible; }
    bool ParamDeleteEnabled() const { return !m_function.Parameters.empty(); }
    // The loaded function's load problem ("" when none).
    const std::string& FunctionProblem() const { return m_function.LoadError; }

    // ---- handlers ----
    void btnFuncNewClick();
    void btnFuncDelClick();
    void btnVerifyClick();
    // A click on an entry of the list (selects it).
    void lvFunxClick(size_t entry);
    // An entry's caption edited in place: a name that is no C identifier, a word of C++, or
    // the name of another entry in any letter case is refused and the old caption stays.
    bool RenameEntry(size_t entry, const std::string& caption);
    void btnParamNewClick();
    void btnParamDelClick();
    void btnParamUpClick();
    void btnParamDownClick();
    void btnSaveClick();
    void cbArrayClick(bool checked);
    void cbRetTypeSelect(size_t index);
    // A committed grid cell (column 1 name, 2 type); a refused text keeps the old one.
    bool CommitParameterCell(size_t row, size_t column, const std::string& text);
    void btnComplexClick();

    // ---- operations ----
    void ReloadReturnTypes();
    void ReloadParamTypes();
    bool IsKnownType(const std::string& type) const;
    void LoadFunctionList();
    // The stored function into the controls.
    void LoadFunction(const std::string& name);
    void SaveFunction();
    int CountFunctionErrors(const CustomFunction& function) const;
    // The generated texts of every listed function, in list order; the last entry stays
    // selected.
    std::string FunctionDeclarations();
    std::string FunctionImplementations(const std::vector<std::string>& bodyLines);
    // Every listed function as stored.
    std::vector<CustomFunction> StoredFunctions() const;

private:
    template <class Handler>
    void guarded(Handler&& handler);
    void select(std::optional<size_t> entry);
    void sortEntries(const std::string& keepSelected);
    void updateArrayBox();
    void resetReturnType();
    bool nameTakenByOtherEntry(const std::string& name, size_t entry) const;
    std::vector<std::string> listNames() const;

    CustomFunctionsHost& m_host;
    std::function<std::vector<std::string>()> m_complexTypeNames;
    std::optional<FunctionStore> m_store;
    std::string m_projectProblem;
    std::string m_nameSpace = "ns1";
    std::vector<FunctionEntry> m_entries;
    std::optional<size_t> m_selected;
    std::string m_current;
    std::vector<std::string> m_complexNames;
    std::vector<std::string> m_returnTypes;
    std::vector<std::string> m_paramTypes;
    CustomFunction m_function;  // the loaded function, as the controls show it
    bool m_arrayVisible = false;
    bool m_paramToolbarVisible = false;
    std::optional<size_t> m_currentRow;
};

}  // namespace quillet::wizard
