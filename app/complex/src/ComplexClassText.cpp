/*
 * Turns the model into C++ source text for the gSOAP service. ClassDefs first checks that every
 * member's Type names a basic type, its own type as a pointer, or an existing complex type. It
 * then orders the types so that a type held by value is defined before the types that hold it, and
 * writes a record class and an array class for each. ClassImpl and CodeSnippet walk the types in
 * tree order without those checks, and every generated line goes through joinWithLineEnds.
 */
#include "ComplexClassText.h"

#include <unordered_map>
#include <vector>

namespace quillet::complex {

namespace {

constexpr const char* kCRLF = "\r\n";

// Each entry gets CR LF after it, so an entry that is itself kCRLF yields an empty line, and an
// entry holding an inner kCRLF yields two lines.
std::string joinWithLineEnds(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + kCRLF;
    return text;
}

// The position of every type by name (the first of equal names).
std::unordered_map<std::string, size_t> typeIndexes(const ComplexTypeModel& model) {
    std::unordered_map<std::string, size_t> indexes;
    for (size_t i = 0; i < model.Types.size(); ++i)
        indexes.emplace(model.Types[i].Text, i);
    return indexes;
}

void checkMemberTypes(const ComplexTypeModel& model) {
    const auto indexes = typeIndexes(model);
    for (const ComplexType& type : model.Types)
        for (const ComplexNode& member : type.Members) {
            const std::string& memberType = member.cell(CellType);
            // A pointer to the member's own type is accepted here; a pointer to any other type,
            // such as "*Other", is not among the names below and is refused.
            if (isBasicType(memberType) || memberType == "*" + type.Text)
                continue;
            // An empty Type cell is refused even if some type carried an empty name.
            if (memberType.empty() || !indexes.count(memberType))
                throw EComplexTypeError("The member " + member.Text + " of the complex type " +
                                        type.Text + " has the unknown type \"" + memberType +
                                        "\".");
        }
}

// Types in tree order, except that a type held by value is moved up before the first type that
// holds it. Walks with its own stack, so a long chain of types cannot exhaust the call stack.
std::vector<size_t> dependencyOrder(const ComplexTypeModel& model) {
    const size_t count = model.Types.size();
    const auto indexes = typeIndexes(model);
    // held[i] lists the types that type i holds by value, one entry per member; pointer Type cells
    // start with "*" and match no type name, so they add no entry.
    std::vector<std::vector<size_t>> held(count);
    for (size_t i = 0; i < count; ++i)
        for (const ComplexNode& member : model.Types[i].Members) {
            auto used = indexes.find(member.cell(CellType));
            if (used != indexes.end())
                held[i].push_back(used->second);
        }
    // Visiting marks a type on the current path, so meeting it again means a cycle; Placed types
    // are already in order and are passed over.
    enum class Mark { None, Visiting, Placed };
    std::vector<Mark> marks(count, Mark::None);
    std::vector<size_t> order;
    for (size_t start = 0; start < count; ++start) {
        if (marks[start] != Mark::None)
            continue;
        // (type, next held type to look at)
        std::vector<std::pair<size_t, size_t>> stack = {{start, 0}};
        marks[start] = Mark::Visiting;
        while (!stack.empty()) {
            // The bindings point into the stack and are taken again on each pass, because
            // emplace_back below may move its storage; next is advanced before that push.
            auto& [index, next] = stack.back();
            // All types this one holds are placed, so it goes after them. Example: A holds B and B
            // holds nothing: A is visited, B is pushed and placed, then A is placed, giving B, A.
            if (next == held[index].size()) {
                marks[index] = Mark::Placed;
                order.push_back(index);
                stack.pop_back();
                continue;
            }
            const size_t used = held[index][next++];
            // This also catches a member whose Type is its own type's name, since that type is
            // still Visiting.
            if (marks[used] == Mark::Visiting)
                throw EComplexTypeError("The complex type " + model.Types[used].Text +
                                        " holds itself by value through its members; a pointer "
                                        "(\"*\" + its name) can stand for it.");
            if (marks[used] == Mark::None) {
                marks[used] = Mark::Visiting;
                stack.emplace_back(used, 0);
            }
        }
    }
    return order;
}

}  // namespace

std::string MemberTypeText(const std::string& type, const std::string& nameSpace) {
    std::string text;
    if (type == "String")
        text = "char ";
    else if (type == "Integer")
        text = "int ";
    else if (type == "DateTime")
        text = nameSpace + "_date_t ";
    else if (type == "Boolean")
        text = "bool ";
    else if (type == "Float")
        text = "float ";
    else if (!type.empty() && type[0] == '*')
        text = nameSpace + "_" + type.substr(1) + " *";
    else
        text = nameSpace + "_" + type;
    // Pads to a 16-character column: "int " becomes "int" and 13 blanks; "ns1__Node *" (11
    // characters) gets 5 blanks; a text of 16 or more gets one blank only when it does not already
    // end in one.
    if (text.size() < 16)
        text.append(16 - text.size(), ' ');
    else if (text.back() != ' ')
        text += ' ';
    return text;
}

std::string ArrayClassName(const std::string& typeName, const std::string& nameSpace) {
    return nameSpace + "_C" + typeName + "Array";
}

std::string ClassDefs(const ComplexTypeModel& model, const std::string& nameSpace) {
    checkMemberTypes(model);
    std::vector<std::string> lines;
    // The checks run before any text is made, so an EComplexTypeError leaves no partial output.
    for (size_t index : dependencyOrder(model)) {
        const ComplexType& type = model.Types[index];
        const std::string element = nameSpace + "_" + type.Text;
        const std::string array = ArrayClassName(type.Text, nameSpace);
        lines.push_back("class " + element);
        lines.push_back("{");
        lines.push_back(" public:");
        for (const ComplexNode& member : type.Members) {
            const std::string typeText = MemberTypeText(member.cell(CellType), nameSpace);
            // A String member becomes a char buffer "ba" + name, sized by the member's Length,
            // plus a char pointer with the member's name; the inner kCRLF puts the pointer on its
            // own line.
            if (member.cell(CellType) == "String") {
                lines.push_back("  " + typeText + "ba" + member.Text + "[" +
                                member.cell(CellLength) + "];" + kCRLF + typeText + "*" +
                                member.Text + ";");
            } else {
                lines.push_back("  " + typeText + member.Text + ";");
            }
        }
        lines.push_back("};");
        // Together with its own line end, this entry leaves blank lines between the classes.
        lines.push_back(kCRLF);
        lines.push_back("class " + array);
        lines.push_back("{");
        lines.push_back(" public:");
        lines.push_back("  " + element + " *__ptr; // points to array elements");
        lines.push_back("  int __size; // number of elements pointed to");
        lines.push_back("  " + array + "();");
        lines.push_back("  ~" + array + "();");
        lines.push_back("};");
        lines.push_back(kCRLF);
    }
    return joinWithLineEnds(lines);
}

std::string ClassImpl(const ComplexTypeModel& model, const std::string& nameSpace) {
    std::vector<std::string> lines;
    // There is no check and no reordering here: each type gives an empty constructor body and an
    // empty destructor body for its array class.
    for (const ComplexType& type : model.Types) {
        const std::string array = ArrayClassName(type.Text, nameSpace);
        lines.insert(lines.end(), {array + "::" + array + "()", "{", "}", kCRLF,
                                   array + "::~" + array + "()", "{", "}", kCRLF});
    }
    return joinWithLineEnds(lines);
}

std::string CodeSnippet(const ComplexTypeModel& model, const std::string& nameSpace) {
    std::vector<std::string> lines;
    for (const ComplexType& type : model.Types) {
        lines.push_back("// " + type.Text);
        lines.push_back("// " + std::string(75, '-'));
        lines.push_back("result.__ptr = soap_new_" + nameSpace + "_" + type.Text +
                        "(s, number_of_objects_here);");
        lines.push_back("result.__size= number_of_objects_here;");
        lines.push_back("for(int i=0; i < number_of_objects_here>; i++)");
        lines.push_back(" {");
        for (const ComplexNode& member : type.Members) {
            // A non-String member gets a statement that only names the field, for the user to
            // complete; a String member first points its pointer at the start of its own buffer.
            if (member.cell(CellType) != "String") {
                lines.push_back("  result.__ptr[i]." + member.Text + ";");
            } else {
                lines.push_back("  result.__ptr[i]." + member.Text + " = &result.__ptr[i].ba" +
                                member.Text + "[0];");
                lines.push_back("  result.__ptr[i].ba" + member.Text + ";");
            }
        }
        lines.push_back(" }");
        lines.push_back("");
    }
    return joinWithLineEnds(lines);
}

}  // namespace quillet::complex
