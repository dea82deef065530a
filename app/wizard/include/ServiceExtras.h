// Texts of the web service that come from other parts of the wizard: the complex types' class
// definitions and implementations, and the custom service functions.
#pragma once

#include <set>
#include <string>

class ServiceExtras {
public:
    virtual ~ServiceExtras() = default;
    // Appended to the service header, after the entries' sections.
    virtual std::string ClassDefs() const { return ""; }
    virtual std::string FunctionDeclarations() const { return ""; }
    // Appended to the user functions source.
    virtual std::string ClassImpl() const { return ""; }
    virtual std::string FunctionImplementations() const { return ""; }
    // Why these types and functions cannot join a service whose header declares declaredNames
    // (without the namespace prefix), naming the entry and the reason; "" when they can.
    virtual std::string Refusal(const std::set<std::string>& /*declaredNames*/) const { return ""; }
};
