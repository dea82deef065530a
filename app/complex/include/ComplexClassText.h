// The C++ text of the complex types for the generated gSOAP service: one class per type and one
// dynamic array class per type (a pointer __ptr and a count __size), the array classes'
// constructor and destructor bodies, and a code snippet that fills an array result. Every line
// ends with CR LF. NS is the namespace prefix with its separator, such as "ns1_"; the classes are
// named NS + "_" + the type's name, the array classes NS + "_C" + name + "Array".
#pragma once

#include <stdexcept>
#include <string>

#include "ComplexTypeModel.h"

namespace quillet::complex {

// A type a member names that does not exist, or types that hold each other by value.
class EComplexTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The declared C++ type of a member's Type cell, padded with blanks to 16 characters (at least
// one blank follows).
std::string MemberTypeText(const std::string& type, const std::string& nameSpace);

// "C" + name + "Array" with the namespace prefix.
std::string ArrayClassName(const std::string& typeName, const std::string& nameSpace);

// The class definitions. A class that holds another by value comes after it; otherwise the tree
// order stays. Throws EComplexTypeError for a member of an unknown type and for types that hold
// each other by value. Empty when there are no types.
std::string ClassDefs(const ComplexTypeModel& model, const std::string& nameSpace);
// The array classes' constructors and destructors, in tree order; empty when there are no types.
std::string ClassImpl(const ComplexTypeModel& model, const std::string& nameSpace);
// The code snippet for a service function returning an array of each type.
std::string CodeSnippet(const ComplexTypeModel& model, const std::string& nameSpace);

}  // namespace quillet::complex
