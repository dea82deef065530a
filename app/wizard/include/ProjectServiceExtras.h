// The web service's texts from the complex types and the custom functions of a project: the
// class definitions and function declarations for the service header, the array classes'
// bodies and the function skeletons for the user functions source.
#pragma once

#include <string>
#include <vector>

#include "ComplexTypeModel.h"
#include "CustomFunctions.h"
#include "ServiceExtras.h"

namespace quillet::wizard {

class ProjectServiceExtras : public ServiceExtras {
public:
    // nameSpace: the Code namespace ("ns1"); the classes get nameSpace + "_" as the complex
    // types' prefix, so that they and the declarations both say ns1__Type. programFolder holds
    // the skeletons' body template "Data/GNPK_User_Code.CPP".
    ProjectServiceExtras(complex::ComplexTypeModel types, std::vector<CustomFunction> functions,
                         std::string nameSpace, std::string programFolder);

    // The definitions file (by default the program's own, a missing one giving no types) and
    // the functions stored for project. Throws EFOpenError or EDefinitionsError for a
    // definitions file that cannot be read, std::invalid_argument for a project name that
    // cannot name a file.
    static ProjectServiceExtras FromFiles(const std::string& project, const std::string& nameSpace,
                                          const std::string& programFolder,
                                          const std::string& definitionsFile = "");

    // The complex types of a definitions file, by default the program's own (where a missing
    // file gives none). Throws EFOpenError or EDefinitionsError.
    static complex::ComplexTypeModel LoadDefinitions(const std::string& definitionsFile = "");

    std::string ClassDefs() const override;
    std::string FunctionDeclarations() const override;
    std::string ClassImpl() const override;
    std::string FunctionImplementations() const override;
    // FunctionsRefusal of the functions and the complex types' names.
    std::string Refusal(const std::set<std::string>& declaredNames) const override;

    // Builds all four texts once, so that a problem (a member of an unknown type, types that
    // hold each other, a function whose parameters cannot be read, a missing body template)
    // stops a run before it writes anything.
    void Check() const;

    const complex::ComplexTypeModel& Types() const { return m_types; }
    const std::vector<CustomFunction>& Functions() const { return m_functions; }

private:
    void checkFunctionsLoaded() const;

    complex::ComplexTypeModel m_types;
    std::vector<CustomFunction> m_functions;
    std::string m_nameSpace;
    std::string m_programFolder;
};

}  // namespace quillet::wizard
