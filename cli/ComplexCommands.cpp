/*
 * Runs the two commands that print text without a database: complex-types builds a
 * ProjectServiceExtras from a definitions file alone and prints its class definitions, class
 * implementation, a code snippet or the type names, and functions builds one from a project's
 * stored functions alone and prints their declarations or implementations. Both parse with
 * parseCommandArguments and need exactly one word saying what to print. Wrong usage prints the
 * message with both usage lines and returns 2, and an exception while loading or making the texts
 * returns 1.
 */
#include "ComplexCommands.h"

#include <exception>

#include "CliOptions.h"
#include "ComplexClassText.h"
#include "ProgramFolder.h"
#include "ProjectServiceExtras.h"

namespace quillet::cli {

namespace {

constexpr const char* kComplexUsage =
    "usage: quillet-cli complex-types [--definitions FILE] [--namespace NS] "
    "defs|impl|snippet|names\n"
    "       quillet-cli functions --project P [--namespace NS] declarations|implementations\n";

// Shared by every usage error of both commands, so each message is followed by both commands'
// usage lines.
int usage(std::ostream& err, const std::string& message) {
    err << "quillet-cli: " << message << "\n" << kComplexUsage;
    return 2;
}

}  // namespace

bool isComplexCommand(const std::string& name) {
    return name == "complex-types" || name == "functions";
}

int runComplexCommand(const std::vector<std::string>& command, std::ostream& out,
                      std::ostream& err) {
    CommandArguments arguments;
    // Any name other than complex-types is handled as functions; the caller is expected to pass
    // only names isComplexCommand accepts.
    const bool types = command.at(0) == "complex-types";
    // Neither command takes flags, so the flag set is empty; an option that belongs to the other
    // command is an unknown option here.
    const std::set<std::string> values = types
                                             ? std::set<std::string>{"--definitions", "--namespace"}
                                             : std::set<std::string>{"--project", "--namespace"};
    if (auto problem = parseCommandArguments(command, {}, values, arguments))
        return usage(err, *problem);
    // For example "complex-types defs" passes, while a bare "complex-types" or "complex-types defs
    // impl" is wrong usage.
    if (arguments.positional.size() != 1)
        return usage(err, command[0] + " takes one word");
    std::string definitions;
    std::string project;
    // ns1 is used when --namespace is absent; when an option is repeated, the loop below keeps the
    // last value.
    std::string nameSpace = "ns1";
    for (const auto& [option, value] : arguments.values) {
        if (option == "--definitions")
            definitions = value;
        else if (option == "--project")
            project = value;
        else
            nameSpace = value;
    }
    // Safe to index because exactly one positional word was checked above.
    const std::string& what = arguments.positional[0];
    try {
        if (types) {
            // The word is checked before the definitions are loaded, so a misspelt word never
            // reads a file.
            if (what != "defs" && what != "impl" && what != "snippet" && what != "names")
                return usage(err, "complex-types prints defs, impl, snippet or names");
            // the types alone: no project's functions
            const wizard::ProjectServiceExtras extras(
                wizard::ProjectServiceExtras::LoadDefinitions(definitions), {}, nameSpace,
                programFolder());
            if (what == "defs")
                out << extras.ClassDefs();
            else if (what == "impl")
                out << extras.ClassImpl();
            else if (what == "snippet")
                out << complex::CodeSnippet(extras.Types(), nameSpace + "_");
            else
                for (const std::string& name : extras.Types().GetTypeNames())
                    out << name << "\n";
            return 0;
        }
        // Parsing treats --project as optional, so it is required here; its absence is reported
        // before a wrong word.
        if (project.empty())
            return usage(err, "functions needs --project");
        if (what != "declarations" && what != "implementations")
            return usage(err, "functions prints declarations or implementations");
        // The mirror of the types-only call above: no definitions, only the project's loaded
        // functions.
        const wizard::ProjectServiceExtras extras({}, wizard::FunctionStore(project).LoadAll(),
                                                  nameSpace, programFolder());
        out << (what == "declarations" ? extras.FunctionDeclarations()
                                       : extras.FunctionImplementations());
        return 0;
    } catch (const std::exception& error) {
        err << "quillet-cli: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace quillet::cli
