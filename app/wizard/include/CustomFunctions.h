// Custom service functions: functions the user names and types for the generated web service,
// stored per project, and their declarations and implementation skeletons.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quillet::wizard {

struct CustomFunction {
    std::string FunctionName;
    std::string ReturnType = "Integer";  // a basic type or a complex type name
    bool ReturnsArray = false;           // only for a complex return type
    std::vector<std::pair<std::string, std::string>> Parameters;  // (name, type), in order
    // Why the stored function could not be read (its parameter file is damaged, or its name
    // cannot name a file); empty when it was read.
    std::string LoadError;
};

bool IsBasicFunctionType(const std::string& type);

// The C declaration of a parameter: its type's C text, a blank, "*" and the name.
std::string ParamDeclaration(const std::string& type, const std::string& name,
                             const std::string& nameSpace);
// The C type of the result; an array of a complex type is its array class
// nameSpace + "__C" + type + "Array ".
std::string ResultType(const std::string& type, bool array, const std::string& nameSpace);

// One line of the service header: "int ns1__Name(params,  result &result);"; a function
// without parameters takes the result alone.
std::string FunctionDeclaration(const CustomFunction& function, const std::string& nameSpace);
// Every function's declaration, one a line, each ending in ";" and CR LF.
std::string FunctionDeclarations(const std::vector<CustomFunction>& functions,
                                 const std::string& nameSpace);
// A skeleton: "int ns1__Name(soap *s, params,  result &result)" followed by the body template's
// lines.
std::string FunctionImplementation(const CustomFunction& function, const std::string& nameSpace,
                                   const std::vector<std::string>& bodyLines);
std::string FunctionImplementations(const std::vector<CustomFunction>& functions,
                                    const std::string& nameSpace,
                                    const std::vector<std::string>& bodyLines);

// Names: a function or parameter name becomes a C name, a file name and an INI section, so it
// must be a C identifier that is no word of C++; a parameter may not take the names the
// skeleton gives its own parameters (s, result, soap). A project name names the functions file.
bool IsUsableFunctionName(const std::string& name);
bool IsUsableParameterName(const std::string& name);
bool IsUsableProjectName(const std::string& name);

// Why the functions and the complex types typeNames cannot go into a service whose header
// declares declaredNames (without the namespace prefix), naming the entry and the reason; "" when
// they can. Refused: a function or parameter name that IsUsableFunctionName or
// IsUsableParameterName does not take; a function listed twice; two parameters of one name; a
// parameter or return type that is neither basic nor a complex type; a function or complex type
// named like something the service declares, or like the request or answer of another (a
// function F declares F and FResponse, a complex type T declares T and CTArray).
std::string FunctionsRefusal(const std::vector<CustomFunction>& functions,
                             const std::vector<std::string>& typeNames,
                             const std::set<std::string>& declaredNames);

// The stored functions of one project: the functions file "Data/Custom/" + project + ".inf"
// (INI: FUNCTIONS/COUNT and NAME1.., and per function RET_TYPE and ARRAY) and one parameter file
// per function, "Data/Custom/" + function + ".XTDEF", under the program's own files.
class FunctionStore {
public:
    // Throws std::invalid_argument for a project name that cannot name a file.
    explicit FunctionStore(std::string project);

    const std::string& Project() const { return m_project; }
    std::string FunctionsFile() const;
    std::string ParameterFile(const std::string& function) const;

    // The names NAME1 to NAME + COUNT that are not empty; none without a functions file.
    std::vector<std::string> LoadFunctionNames() const;
    // The stored function (defaults where nothing is stored). A damaged parameter file or a name
    // that cannot name one sets LoadError instead of throwing.
    CustomFunction LoadFunction(const std::string& name) const;
    // Why the functions file is damaged, or "" (also when there is none): it has no
    // FUNCTIONS/COUNT, COUNT is not a whole number from 0 up, or a NAME1 to NAME + COUNT is
    // missing.
    std::string ListDamage() const;
    // Every listed function, in list order. Throws std::runtime_error for a damaged list.
    std::vector<CustomFunction> LoadAll() const;
    // Writes the function's RET_TYPE and ARRAY, the list (COUNT and NAME1..), then its parameter
    // file. A damaged parameter file that would be written over is kept as its name + ".bad".
    // Throws std::invalid_argument for a name that cannot name a file, EWriteError.
    void SaveFunction(const CustomFunction& function,
                      const std::vector<std::string>& listNames) const;
    // Writes the list alone (COUNT and NAME1..); the functions' sections and files stay.
    void SaveList(const std::vector<std::string>& listNames) const;

private:
    std::string m_project;
};

}  // namespace quillet::wizard
