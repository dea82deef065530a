/*
 * Keeps the two-level tree of types and members as plain vectors addressed by NodeRef index pairs,
 * with each node's name mirrored in Text and in cell 0. New types and members get the smallest
 * free numbered name, compared ignoring case. Renaming or deleting a type also updates or drops
 * the members whose Type cell names it exactly. CleanName and isCIdentifier judge names in ASCII
 * only, and because NodeRef holds positions, any insert or erase shifts the later indexes.
 */
#include "ComplexTypeModel.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

#include "AsciiText.h"

namespace quillet::complex {

namespace {

// Returned by reference for cells past the end, so it must outlive every caller.
const std::string kEmpty;
constexpr size_t kMaxNameLength = 256;

bool isIdentifierCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void setNewNodeFlags(ComplexNode& node) {
    node.setCell(CellEditable, "True");
    node.setCell(CellDeletable, "True");
    node.setCell(CellSystem, "False");
}

}  // namespace

bool isBasicType(std::string_view type) {
    return std::any_of(kBasicTypes.begin(), kBasicTypes.end(),
                       [&](const char* basic) { return type == basic; });
}

const std::string& ComplexNode::cell(size_t index) const {
    return index < Cells.size() ? Cells[index] : kEmpty;
}

// Writing cell 0 also sets Text, which keeps the name and cell 0 equal.
void ComplexNode::setCell(size_t index, std::string value) {
    if (index >= Cells.size())
        Cells.resize(index + 1);
    Cells[index] = std::move(value);
    if (index == CellName)
        Text = Cells[index];
}

void ComplexNode::setName(const std::string& name) {
    setCell(CellName, name);
}

bool ComplexTypeModel::contains(NodeRef ref) const {
    if (ref.type < 0 || static_cast<size_t>(ref.type) >= Types.size())
        return false;
    // A negative member means the type itself, so only the type index has to be valid then.
    return ref.member < 0 ||
           static_cast<size_t>(ref.member) < Types[static_cast<size_t>(ref.type)].Members.size();
}

const ComplexNode& ComplexTypeModel::node(NodeRef ref) const {
    if (!contains(ref))
        throw std::out_of_range("no such complex type node");
    const ComplexType& type = Types[static_cast<size_t>(ref.type)];
    return ref.isType() ? static_cast<const ComplexNode&>(type)
                        : type.Members[static_cast<size_t>(ref.member)];
}

ComplexNode& ComplexTypeModel::node(NodeRef ref) {
    // The non-const node shares the const version's checks; the cast removes a const that this
    // object itself does not have.
    return const_cast<ComplexNode&>(std::as_const(*this).node(ref));
}

std::vector<std::string> ComplexTypeModel::GetTypeNames() const {
    std::vector<std::string> names;
    for (const ComplexType& type : Types)
        names.push_back(type.Text);
    return names;
}

int ComplexTypeModel::CountTypesNamed(std::string_view name, int except) const {
    int count = 0;
    for (size_t i = 0; i < Types.size(); ++i)
        if (static_cast<int>(i) != except && equalsIgnoreCase(Types[i].Text, name))
            ++count;
    return count;
}

int ComplexTypeModel::CountMembersNamed(const ComplexType& type, std::string_view name,
                                        int except) const {
    int count = 0;
    for (size_t i = 0; i < type.Members.size(); ++i)
        if (static_cast<int>(i) != except && equalsIgnoreCase(type.Members[i].Text, name))
            ++count;
    return count;
}

NodeRef ComplexTypeModel::AddNewType() {
    int number = 1;
    // Example: with ComplexType1 and ComplexType3 present, the new type is ComplexType2; the count
    // ignores case.
    while (CountTypesNamed("ComplexType" + std::to_string(number)) > 0)
        ++number;
    ComplexType type;
    type.setName("ComplexType" + std::to_string(number));
    setNewNodeFlags(type);
    Types.push_back(type);
    // The member is added after push_back, so that the type exists at this index.
    const int index = static_cast<int>(Types.size()) - 1;
    AddNewMember(index);
    return {index, -1};
}

NodeRef ComplexTypeModel::AddNewMember(int typeIndex) {
    // at throws std::out_of_range for a bad index.
    ComplexType& type = Types.at(static_cast<size_t>(typeIndex));
    int number = 1;
    while (CountMembersNamed(type, "Member" + std::to_string(number)) > 0)
        ++number;
    ComplexNode member;
    member.setName("Member" + std::to_string(number));
    member.setCell(CellType, "String");
    member.setCell(CellLength, "64");
    setNewNodeFlags(member);
    type.Members.push_back(member);
    return {typeIndex, static_cast<int>(type.Members.size()) - 1};
}

std::vector<std::string> ComplexTypeModel::TypeChoices(int typeIndex) const {
    std::vector<std::string> choices(kBasicTypes.begin(), kBasicTypes.end());
    // Only the member's own type is offered as a pointer, and it is offered only that way.
    for (size_t i = 0; i < Types.size(); ++i)
        choices.push_back(static_cast<int>(i) == typeIndex ? "*" + Types[i].Text : Types[i].Text);
    return choices;
}

void ComplexTypeModel::RenameType(int typeIndex, const std::string& name) {
    ComplexType& renamed = Types.at(static_cast<size_t>(typeIndex));
    const std::string old = renamed.Text;
    renamed.setName(name);
    // The name is set even when unchanged; only a real change rewrites Type cells.
    if (old == name)
        return;
    for (ComplexType& type : Types)
        for (ComplexNode& member : type.Members) {
            if (member.cell(CellType) == old)
                member.setCell(CellType, name);
            else if (member.cell(CellType) == "*" + old)
                member.setCell(CellType, "*" + name);
        }
}

void ComplexTypeModel::DeleteTypeAndUses(int typeIndex) {
    const std::string name = Types.at(static_cast<size_t>(typeIndex)).Text;
    // Erasing shifts every later type down by one, so any NodeRef past typeIndex is stale
    // afterwards.
    Types.erase(Types.begin() + typeIndex);
    // Only exact Type matches are removed; a pointer member "*" + name is not matched here.
    for (ComplexType& type : Types)
        std::erase_if(type.Members,
                      [&](const ComplexNode& member) { return member.cell(CellType) == name; });
}

void ComplexTypeModel::DeleteEmptyTypes() {
    std::erase_if(Types, [](const ComplexType& type) { return type.Members.empty(); });
}

std::string CleanName(std::string_view name) {
    size_t start = 0;
    // Example: "12 b-c" loses "12", becomes "_b_c", then "b_c".
    while (start < name.size() && name[start] >= '0' && name[start] <= '9')
        ++start;
    std::string cleaned;
    // Each byte outside ASCII letters, digits and "_" becomes one "_", so a multi-byte character
    // gives several.
    for (size_t i = start; i < name.size(); ++i)
        cleaned += isIdentifierCharacter(name[i]) ? name[i] : '_';
    const size_t firstKept = cleaned.find_first_not_of('_');
    if (firstKept == std::string::npos)
        return "";
    cleaned.erase(0, firstKept);
    // leading digits may stand again where underscores were taken away ("_1a")
    const size_t firstLetter = cleaned.find_first_not_of("0123456789_");
    if (firstLetter == std::string::npos)
        return "";
    cleaned.erase(0, firstLetter);
    // The limit applies after cleaning, to the result.
    if (cleaned.size() > kMaxNameLength)
        cleaned.resize(kMaxNameLength);
    return cleaned;
}

bool isCIdentifier(std::string_view name) {
    // Nothing is changed here, unlike CleanName, and a leading underscore is allowed.
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    return std::all_of(name.begin(), name.end(), isIdentifierCharacter);
}

}  // namespace quillet::complex
