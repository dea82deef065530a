/*
 * Holds what a project adds to the generated service beyond its tables: the complex types read
 * from a definitions file and the custom functions from the project's function store, together
 * with the namespace that prefixes their names. The text methods render class definitions, class
 * implementations, function declarations and function implementations from this data. Check calls
 * all four, so that a failure in any of them is reported before generation starts.
 */
#include "ProjectServiceExtras.h"

#include <filesystem>
#include <stdexcept>

#include "ComplexClassText.h"
#include "DefinitionsFile.h"
#include "InstallFiles.h"
#include "TextFiles.h"
#include "UserFiles.h"

namespace quillet::wizard {

ProjectServiceExtras::ProjectServiceExtras(complex::ComplexTypeModel types,
                                           std::vector<CustomFunction> functions,
                                           std::string nameSpace, std::string programFolder)
    : m_types(std::move(types)),
      m_functions(std::move(functions)),
      m_nameSpace(std::move(nameSpace)),
      m_programFolder(withSeparator(programFolder)) {}

ProjectServiceExtras ProjectServiceExtras::FromFiles(const std::string& project,
                                                     const std::string& nameSpace,
                                                     const std::string& programFolder,
                                                     const std::string& definitionsFile) {
    return ProjectServiceExtras(LoadDefinitions(definitionsFile), FunctionStore(project).LoadAll(),
                                nameSpace, programFolder);
}

complex::ComplexTypeModel ProjectServiceExtras::LoadDefinitions(
    const std::string& definitionsFile) {
    // With no path given, the program's own definitions file is used and its absence gives an
    // empty type model; a given path is read as it is.
    const std::string definitions = definitionsFile.empty()
                                        ? programFileForReading(complex::kDefinitionsFile)
                                        : definitionsFile;
    std::error_code missing;
    if (definitionsFile.empty() && !std::filesystem::exists(definitions, missing))
        return {};
    return complex::ReadDefinitionsFile(definitions);
}

std::string ProjectServiceExtras::ClassDefs() const {
    // Class names take the namespace followed by "_" as their prefix.
    return complex::ClassDefs(m_types, m_nameSpace + "_");
}

std::string ProjectServiceExtras::ClassImpl() const {
    return complex::ClassImpl(m_types, m_nameSpace + "_");
}

void ProjectServiceExtras::checkFunctionsLoaded() const {
    // The first function that failed to load stops generation with its load error.
    for (const CustomFunction& function : m_functions)
        if (!function.LoadError.empty())
            throw std::runtime_error("The custom function " + function.FunctionName +
                                     " cannot be generated: " + function.LoadError);
}

std::string ProjectServiceExtras::FunctionDeclarations() const {
    checkFunctionsLoaded();
    return wizard::FunctionDeclarations(m_functions, m_nameSpace);
}

std::string ProjectServiceExtras::FunctionImplementations() const {
    checkFunctionsLoaded();
    // Without functions no text is made, and the user code template is not read.
    if (m_functions.empty())
        return "";
    return wizard::FunctionImplementations(
        m_functions, m_nameSpace,
        readLines(installFile(m_programFolder, "Data/GNPK_User_Code.CPP")));
}

std::string ProjectServiceExtras::Refusal(const std::set<std::string>& declaredNames) const {
    return FunctionsRefusal(m_functions, m_types.GetTypeNames(), declaredNames);
}

void ProjectServiceExtras::Check() const {
    // The results are discarded; only the exceptions matter here.
    ClassDefs();
    ClassImpl();
    FunctionDeclarations();
    FunctionImplementations();
}

}  // namespace quillet::wizard
