// The complex types: user-defined record types of the generated web service, a two-level tree of
// types and their members. Every node carries a name and nine cell texts (one per column of the
// editor); flags are the words "True" and "False".
#pragma once

#include "CppWords.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::complex {

enum Cell : size_t {
    CellName = 0,
    CellType = 1,
    CellLength = 2,
    CellComment = 3,
    CellEditable = 4,
    CellDeletable = 5,
    CellSystem = 6,     // "True" draws the row bold red
    CellError = 7,      // never set here; kept
    CellCorrected = 8,  // "True" when the last committed name was cleaned: bold blue
};
inline constexpr size_t kCellCount = 9;

inline constexpr std::array<const char*, 5> kBasicTypes = {"Integer", "String", "DateTime", "Float",
                                                           "Boolean"};
// Exact comparison, as the Type cells hold them.
bool isBasicType(std::string_view type);

struct ComplexNode {
    std::string Text;                // the name
    std::vector<std::string> Cells;  // at least kCellCount; cell 0 equals Text

    ComplexNode() : Cells(kCellCount) {}
    // "" for a cell beyond the list.
    const std::string& cell(size_t index) const;
    // Writing beyond the end extends the list.
    void setCell(size_t index, std::string value);
    // The node text and cell 0.
    void setName(const std::string& name);
};

struct ComplexType : ComplexNode {
    std::vector<ComplexNode> Members;
};

// A node of the tree: a type, or one of its members.
struct NodeRef {
    int type = -1;
    int member = -1;  // -1: the type itself
    bool isType() const { return member < 0; }
    bool operator==(const NodeRef&) const = default;
};

class ComplexTypeModel {
public:
    std::vector<ComplexType> Types;

    bool contains(NodeRef ref) const;
    // Throws std::out_of_range for a node that is not there.
    const ComplexNode& node(NodeRef ref) const;
    ComplexNode& node(NodeRef ref);

    // The type names, in order.
    std::vector<std::string> GetTypeNames() const;
    // Types (or members of one type) whose name equals name ignoring letter case; the node at
    // position except is not counted.
    int CountTypesNamed(std::string_view name, int except = -1) const;
    int CountMembersNamed(const ComplexType& type, std::string_view name, int except = -1) const;

    // A type "ComplexType" + the smallest free number, holding one String member "Member1".
    NodeRef AddNewType();
    // A member "Member" + the smallest free number of that type, String of length 64, at the end.
    NodeRef AddNewMember(int type);
    // The entries of the Type drop-down for a member: the basic types, then every complex type
    // by name, the member's own type as "*" + its name (a pointer to a value of its own type).
    std::vector<std::string> TypeChoices(int type) const;

    // Renames a type and the Type cells that name it ("Old" and "*Old").
    void RenameType(int type, const std::string& name);
    // Removes a type with its members, then every member of another type whose Type is the
    // removed type's name.
    void DeleteTypeAndUses(int type);
    // Removes every type that has no member left.
    void DeleteEmptyTypes();
};

// Makes a typed name fit for a C++ name: leading digits go, every character a C identifier cannot
// hold becomes "_", leading "_" go; at most 256 characters are kept. May give "".
std::string CleanName(std::string_view name);

// Whether name is a C identifier: a letter or "_", then letters, digits and "_" (ASCII).
bool isCIdentifier(std::string_view name);
// The words of C++ that cannot name a variable or a function.
using quillet::isCppKeyword;

}  // namespace quillet::complex
