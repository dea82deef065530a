/*
 * Turns a project's custom functions into C declarations and implementations for the generated
 * service, decides whether a set of them can be generated, and keeps them on disk. FunctionStore
 * reads and writes an INI list under Data/Custom/ named after the project. Its FUNCTIONS section
 * holds COUNT and NAME1..NAMEn, and each function's own section holds RET_TYPE and ARRAY; each
 * function also has one .XTDEF parameter grid file. LoadFunction does not throw for a bad function
 * but records the reason in LoadError, which FunctionsRefusal and the controller's error count
 * then pick up. The text builders strip every double quote, map the basic types to C types and
 * give any other type the namespace prefix.
 */
#include "CustomFunctions.h"

#include <filesystem>
#include <map>
#include <stdexcept>

#include "AsciiText.h"
#include "ComplexTypeModel.h"
#include "IniFile.h"
#include "ParameterGridFile.h"
#include "UserFiles.h"

namespace quillet::wizard {

namespace {

// Relative folder handed to programFileForReading and programFileForWriting; project and function
// names are appended to it as file names, which is why both are checked before use.
constexpr const char* kCustomFolder = "Data/Custom/";

std::string withoutQuotes(const std::string& text) {
    return replaceAll(text, "\"", "");
}

// Parameters joined with a bare comma; the callers later widen every comma to a comma and a blank.
std::string joinedParameters(const CustomFunction& function, const std::string& nameSpace) {
    std::string joined;
    for (const auto& [name, type] : function.Parameters) {
        if (!joined.empty())
            joined += ",";
        joined += ParamDeclaration(type, name, nameSpace);
    }
    return withoutQuotes(joined);
}

// What stands between the opening parenthesis (or "soap *s, ") and the result.
std::string parameterPart(const CustomFunction& function, const std::string& nameSpace) {
    // A trailing ", " is added because the result parameter always follows.
    return function.Parameters.empty() ? "" : joinedParameters(function, nameSpace) + ", ";
}

// Basic wizard types map to C types; any other name is taken as a complex type and gets the
// namespace prefix, e.g. type "Order" with nameSpace "ns" gives "ns__Order". DateTime's text keeps
// a trailing blank.
std::string basicCType(const std::string& type, const std::string& nameSpace) {
    if (type == "String")
        return "char";
    if (type == "Integer")
        return "int";
    if (type == "DateTime")
        return nameSpace + "__date_t ";
    if (type == "Boolean")
        return "bool";
    if (type == "Float")
        return "float";
    return nameSpace + "__" + type;
}

// Statement ends on lines of their own: ";," becomes ";" and every ";" gets a line break.
std::string oneStatementALine(const std::string& text) {
    // Example: "int ns__A(int &result);,int ns__B(int &result);" becomes the two declarations,
    // each followed by CR LF. A ';' elsewhere in the text, as in a body line, also gets a break.
    return replaceAll(replaceAll(withoutQuotes(text), ";,", ";"), ";", ";\r\n");
}

}  // namespace

bool IsBasicFunctionType(const std::string& type) {
    return complex::isBasicType(type);
}

// Every parameter is passed by pointer: ("String", "name", "ns") gives "char *name", and ("Order",
// "o", "ns") gives "ns__Order *o".
std::string ParamDeclaration(const std::string& type, const std::string& name,
                             const std::string& nameSpace) {
    return basicCType(type, nameSpace) + " *" + name;
}

// Only complex types become arrays: ("Order", true, "ns") gives "ns__COrderArray ", the same name
// FunctionsRefusal reserves for each complex type. A String result is "char *", and a basic type
// with array set gets its single type.
std::string ResultType(const std::string& type, bool array, const std::string& nameSpace) {
    if (array && !IsBasicFunctionType(type))
        return nameSpace + "__C" + type + "Array ";
    return type == "String" ? "char *" : basicCType(type, nameSpace);
}

// Example: a function "Get" with no parameters returning Integer in namespace "ns" gives "int
// ns__Get(int &result);". The result is a reference named result, which is why no parameter may be
// called result.
std::string FunctionDeclaration(const CustomFunction& function, const std::string& nameSpace) {
    const std::string text = "int " + nameSpace + "__" + function.FunctionName + "(" +
                             parameterPart(function, nameSpace) +
                             ResultType(function.ReturnType, function.ReturnsArray, nameSpace) +
                             " &result);";
    return replaceAll(withoutQuotes(text), ",", ", ");
}

std::string FunctionDeclarations(const std::vector<CustomFunction>& functions,
                                 const std::string& nameSpace) {
    // Joined with "," so that oneStatementALine turns each ";," seam into a line end.
    std::string joined;
    for (const CustomFunction& function : functions) {
        if (!joined.empty())
            joined += ",";
        joined += FunctionDeclaration(function, nameSpace);
    }
    return oneStatementALine(joined);
}

std::string FunctionImplementation(const CustomFunction& function, const std::string& nameSpace,
                                   const std::vector<std::string>& bodyLines) {
    // The same signature as the declaration, with the soap context s first and no semicolon.
    // bodyLines are copied under every function alike, each ending in CR LF, followed by one blank
    // line; their quotes are removed too, and each ';' in them later starts a new line.
    std::string text = "int " + nameSpace + "__" + function.FunctionName + "(soap *s, " +
                       parameterPart(function, nameSpace) +
                       ResultType(function.ReturnType, function.ReturnsArray, nameSpace) +
                       " &result)";
    for (const std::string& line : bodyLines)
        text += line + "\r\n";
    text += "\r\n";
    return replaceAll(withoutQuotes(text), ",", ", ");
}

std::string FunctionImplementations(const std::vector<CustomFunction>& functions,
                                    const std::string& nameSpace,
                                    const std::vector<std::string>& bodyLines) {
    std::string joined;
    for (const CustomFunction& function : functions)
        joined += FunctionImplementation(function, nameSpace, bodyLines) + "\r\n";
    return oneStatementALine(joined);
}

// A name must be a C identifier, not a C++ keyword, and at most 200 characters, since it becomes
// both a C function and the .XTDEF file name.
bool IsUsableFunctionName(const std::string& name) {
    return complex::isCIdentifier(name) && !complex::isCppKeyword(name) && name.size() <= 200;
}

bool IsUsableParameterName(const std::string& name) {
    // s, result and soap are taken by the generated signature itself (soap *s, ... &result).
    return IsUsableFunctionName(name) && name != "s" && name != "result" && name != "soap";
}

bool IsUsableProjectName(const std::string& name) {
    // The project name becomes a file name in Data/Custom/: it may not be empty, "." or "..",
    // longer than 200 characters, or hold a slash, a backslash or a control character.
    if (name.empty() || name == "." || name == ".." || name.size() > 200)
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32)
            return false;
    return true;
}

// Returns the first problem as a message, or "" when the functions can be generated. Names are
// claimed in a fixed order: declaredNames for the service, then each complex type's name and its
// C<type>Array name, then each function's name and <name>Response, so the later claimant is the
// one reported. Example: with a complex type "GetResponse", a function "Get" is refused because
// that type already declares "GetResponse". Claims compare case-sensitively.
std::string FunctionsRefusal(const std::vector<CustomFunction>& functions,
                             const std::vector<std::string>& typeNames,
                             const std::set<std::string>& declaredNames) {
    const auto inQuotes = [](const std::string& text) { return "\"" + text + "\""; };
    // who declared each name so far: the service itself, a complex type or a function
    std::map<std::string, std::string> owners;
    for (const std::string& name : declaredNames)
        owners.emplace(name, "service itself (for its tables and views)");
    const auto claim = [&](const std::string& name, const std::string& owner) -> std::string {
        // emplace keeps the first owner; added is false exactly when the name was claimed before,
        // and that earlier owner is named in the message.
        auto [known, added] = owners.emplace(name, owner);
        if (added)
            return "";
        return "The " + owner + " would declare " + inQuotes(name) + ", which the " +
               known->second + " already declares; rename one of them.";
    };
    for (const std::string& type : typeNames) {
        const std::string owner = "complex type " + inQuotes(type);
        for (const std::string& name : {type, "C" + type + "Array"})
            if (std::string clash = claim(name, owner); !clash.empty())
                return clash;
    }
    const std::set<std::string> types(typeNames.begin(), typeNames.end());
    const auto knownType = [&](const std::string& type) {
        return IsBasicFunctionType(type) || types.count(type) > 0;
    };
    std::set<std::string> listed;
    // Each function is checked in this order: usable name, not listed twice, read without error,
    // then each parameter's name, uniqueness and type, then the return type, and only then its
    // claims.
    for (const CustomFunction& function : functions) {
        const std::string what = "The custom function " + inQuotes(function.FunctionName);
        if (!IsUsableFunctionName(function.FunctionName))
            return what +
                   " cannot name a C function (letters, digits and \"_\", not starting with a "
                   "digit, no word of C++).";
        if (!listed.insert(function.FunctionName).second)
            return what + " is listed twice.";
        if (!function.LoadError.empty())
            return what + " cannot be read: " + function.LoadError;
        std::set<std::string> parameters;
        for (const auto& [name, type] : function.Parameters) {
            const std::string parameter = "The parameter " + inQuotes(name) + " of " +
                                          "the custom function " + inQuotes(function.FunctionName);
            if (!IsUsableParameterName(name))
                return parameter +
                       " cannot name a C parameter (letters, digits and \"_\", not starting with "
                       "a digit, no word of C++, not s, result or soap).";
            if (!parameters.insert(name).second)
                return parameter + " is there twice.";
            if (!knownType(type))
                return parameter + " has the type " + inQuotes(type) +
                       ", which is neither a basic type nor a complex type.";
        }
        if (!knownType(function.ReturnType))
            return what + " returns the type " + inQuotes(function.ReturnType) +
                   ", which is neither a basic type nor a complex type.";
        for (const std::string& name : {function.FunctionName, function.FunctionName + "Response"})
            if (std::string clash =
                    claim(name, "custom function " + inQuotes(function.FunctionName));
                !clash.empty())
                return clash;
    }
    return "";
}

FunctionStore::FunctionStore(std::string project) : m_project(std::move(project)) {
    // A store is only made with a usable project name, so every store's file names are well
    // formed.
    if (!IsUsableProjectName(m_project))
        throw std::invalid_argument("The project name \"" + m_project +
                                    "\" cannot name the file of its custom functions.");
}

std::string FunctionStore::FunctionsFile() const {
    return programFileForReading(kCustomFolder + m_project + ".inf");
}

std::string FunctionStore::ParameterFile(const std::string& function) const {
    return programFileForReading(kCustomFolder + function + ".XTDEF");
}

std::vector<std::string> FunctionStore::LoadFunctionNames() const {
    std::vector<std::string> names;
    const std::string file = FunctionsFile();
    std::error_code error;
    // An absent list file means no functions.
    if (!std::filesystem::exists(file, error))
        return names;
    TIniFile ini(file);
    // COUNT defaults to 0, so a list without it yields no names.
    const int count = ini.ReadInteger("FUNCTIONS", "COUNT", 0);
    // NAME1 to NAME + COUNT, looked up among the keys the file has (a damaged count costs
    // nothing)
    std::map<int, std::string> numbered;
    // Only keys made of NAME (in any case) and one to ten digits count, which keeps std::stoll in
    // range. The number must lie in 1..COUNT and be written without leading zeros. Example:
    // COUNT=2 with NAME1=A, NAME02=B, NAME2=C and NAME3=D gives A, C.
    for (const std::string& key : ini.ReadSection("FUNCTIONS")) {
        if (key.size() < 5 || !equalsIgnoreCase(key.substr(0, 4), "NAME") ||
            key.find_first_not_of("0123456789", 4) != std::string::npos || key.size() > 14)
            continue;
        const long long k = std::stoll(key.substr(4));
        if (k >= 1 && k <= count && std::to_string(k) == key.substr(4))
            numbered.emplace(static_cast<int>(k), ini.ReadString("FUNCTIONS", key, ""));
    }
    // The map is ordered by number and empty values are skipped, so gaps are tolerated. Keys above
    // COUNT, left over from a longer list that SaveList wrote earlier, are ignored.
    for (auto& entry : numbered)
        if (!entry.second.empty())
            names.push_back(std::move(entry.second));
    return names;
}

// Does not throw for its own checks: an unusable name or an unreadable parameter file ends up in
// LoadError, and the function comes back with what could be read.
CustomFunction FunctionStore::LoadFunction(const std::string& name) const {
    CustomFunction function;
    function.FunctionName = name;
    if (!IsUsableFunctionName(name)) {
        function.LoadError = "\"" + name + "\" cannot name a C function or a file.";
        return function;
    }
    const std::string file = FunctionsFile();
    std::error_code error;
    if (std::filesystem::exists(file, error)) {
        TIniFile ini(file);
        // An absent or empty RET_TYPE means Integer.
        function.ReturnType = ini.ReadString(name, "RET_TYPE", "Integer");
        if (function.ReturnType.empty())
            function.ReturnType = "Integer";
        function.ReturnsArray = ini.ReadBool(name, "ARRAY", false);
    }
    const std::string parameters = ParameterFile(name);
    // Without its .XTDEF file the function reads as an Integer function with no parameters and no
    // array, whatever its section says.
    if (!std::filesystem::exists(parameters, error)) {
        function.ReturnType = "Integer";
        function.ReturnsArray = false;
        return function;
    }
    try {
        function.Parameters = ReadParameterGridFile(parameters).Parameters();
    } catch (const std::exception& failure) {
        function.LoadError = failure.what();
    }
    // An array is only kept for a complex return type, as the editor's updateArrayBox does.
    if (IsBasicFunctionType(function.ReturnType))
        function.ReturnsArray = false;
    return function;
}

// Says why the list file cannot be trusted, or returns "" when the file is absent or sound. COUNT
// must be one to nine digits, which keeps std::stoi within int, and every key from NAME1 to
// NAME<COUNT> must exist, where LoadFunctionNames skips what it cannot use.
std::string FunctionStore::ListDamage() const {
    const std::string file = FunctionsFile();
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return "";
    TIniFile ini(file);
    if (!ini.ValueExists("FUNCTIONS", "COUNT"))
        return "it has no FUNCTIONS/COUNT";
    const std::string count = ini.ReadString("FUNCTIONS", "COUNT", "");
    if (count.empty() || count.size() > 9 ||
        count.find_first_not_of("0123456789") != std::string::npos)
        return "its COUNT \"" + count + "\" is not a whole number";
    for (int k = 1; k <= std::stoi(count); ++k)
        if (!ini.ValueExists("FUNCTIONS", "NAME" + std::to_string(k)))
            return "it lists " + count + " functions but has no NAME" + std::to_string(k);
    return "";
}

std::vector<CustomFunction> FunctionStore::LoadAll() const {
    // A damaged list stops the whole load with a runtime_error; the problems of single functions
    // travel in their LoadError instead.
    if (std::string damage = ListDamage(); !damage.empty())
        throw std::runtime_error("The list of custom functions " + FunctionsFile() +
                                 " is damaged: " + damage +
                                 ". Repair it or delete it (the project then has no functions).");
    std::vector<CustomFunction> functions;
    for (const std::string& name : LoadFunctionNames())
        functions.push_back(LoadFunction(name));
    return functions;
}

void FunctionStore::SaveFunction(const CustomFunction& function,
                                 const std::vector<std::string>& listNames) const {
    // The name is checked first because it becomes both the section name and the parameter file
    // name. Then RET_TYPE and ARRAY ("1" or "0") are written, the list is rewritten from
    // listNames, and the parameter file is replaced.
    if (!IsUsableFunctionName(function.FunctionName))
        throw std::invalid_argument("\"" + function.FunctionName +
                                    "\" cannot name a C function or a file.");
    TIniFile ini(programFileForWriting(kCustomFolder + m_project + ".inf"));
    ini.WriteString(function.FunctionName, "RET_TYPE", function.ReturnType);
    ini.WriteString(function.FunctionName, "ARRAY", function.ReturnsArray ? "1" : "0");
    SaveList(listNames);
    const std::string parameters =
        programFileForWriting(kCustomFolder + function.FunctionName + ".XTDEF");
    std::error_code error;
    // A parameter file that exists but cannot be read is moved aside rather than overwritten: to
    // .bad, or to .bad1, .bad2 and so on when those exist. A failed rename is ignored and the
    // write below goes ahead.
    if (std::filesystem::exists(parameters, error)) {
        try {
            ReadParameterGridFile(parameters);
        } catch (const std::exception&) {
            std::string kept = parameters + ".bad";
            for (int n = 1; std::filesystem::exists(kept, error); ++n)
                kept = parameters + ".bad" + std::to_string(n);
            std::filesystem::rename(parameters, kept, error);
        }
    }
    std::vector<std::pair<std::string, std::string>> rows = function.Parameters;
    WriteParameterGridFile(parameters, ParameterGrid::FromParameters(rows));
}

void FunctionStore::SaveList(const std::vector<std::string>& listNames) const {
    TIniFile ini(programFileForWriting(kCustomFolder + m_project + ".inf"));
    // Writes COUNT and NAME1..NAMEn; keys of a longer earlier list stay in the file but fall
    // beyond COUNT.
    ini.WriteInteger("FUNCTIONS", "COUNT", static_cast<int>(listNames.size()));
    for (size_t k = 0; k < listNames.size(); ++k)
        ini.WriteString("FUNCTIONS", "NAME" + std::to_string(k + 1), listNames[k]);
}

}  // namespace quillet::wizard
