/*
 * Holds the editor's state between the dialog and the model: the model, the namespace, the
 * selection, the file the definitions came from, and what went wrong when loading them. Every
 * command edits the model through ComplexTypeModel and calls host.refresh so the widgets redraw,
 * while questions, messages and the clipboard also go through the host. A cell edit passes CanEdit
 * and then a check for its column that refuses with a message box. FormCreate must run first to
 * load the definitions, and btnOKClick writes them back without writing over a file that failed to
 * load.
 */
#include "ComplexEditorController.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "AppErrors.h"
#include "AsciiText.h"
#include "ComplexClassText.h"
#include "DefinitionsFile.h"
#include "UserFiles.h"

namespace quillet::complex {

namespace {

constexpr const char* kErrorCaption = "Error";
constexpr size_t kMaxCommentLength = 256;

// Carriage returns and line feeds each become one blank, so the text keeps its length.
std::string withoutLineBreaks(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

// The first free name path + ".bad", path + ".bad1", ...
std::string badFileName(const std::string& path) {
    std::error_code error;
    std::string name = path + ".bad";
    // An error from exists counts as no file, so that name is taken.
    for (int n = 1; std::filesystem::exists(name, error); ++n)
        name = path + ".bad" + std::to_string(n);
    return name;
}

}  // namespace

ComplexEditorController::ComplexEditorController(ComplexEditorHost& host) : m_host(host) {}

void ComplexEditorController::FormCreate(const std::string& definitionsFile) {
    // Every field is reset, so the controller can be started again with another file.
    SetNameSpace("ns1_");
    m_model = {};
    m_selected.reset();
    m_loadProblem.clear();
    m_damagedFileInPlace = false;
    m_givenFile = definitionsFile;
    m_readFrom =
        definitionsFile.empty() ? programFileForReading(kDefinitionsFile) : definitionsFile;
    std::error_code missing;
    // A path that does not exist, or whose existence cannot be checked, leaves the model empty
    // with no load problem.
    if (!std::filesystem::exists(m_readFrom, missing))
        return;
    try {
        m_model = ReadDefinitionsFile(m_readFrom);
    } catch (const std::exception& error) {
        m_model = {};
        // The unreadable file is moved aside, so a later OK writes a fresh file rather than
        // writing over the damaged one.
        const std::string kept = badFileName(m_readFrom);
        if (std::rename(m_readFrom.c_str(), kept.c_str()) == 0) {
            m_loadProblem = "  The definitions file could not be read and was kept as " + kept +
                            " (" + error.what() + ").";
        } else {
            // The rename failed; the flag makes btnOKClick try the rename again before it writes
            // to this path.
            m_damagedFileInPlace = true;
            m_loadProblem = "  The definitions file " + m_readFrom +
                            " could not be read, nor kept under another name; OK will not write "
                            "over it (" +
                            error.what() + ").";
        }
    }
    m_host.refresh();
}

void ComplexEditorController::SetNameSpace(const std::string& nameSpace) {
    m_nameSpace = nameSpace;
    m_host.refresh();
}

std::string ComplexEditorController::StatusText() const {
    const std::string line =
        "  All complex types will be prefixed with the namespace " + m_nameSpace;
    // When there is a load problem, it stands on the first line.
    return m_loadProblem.empty() ? line : m_loadProblem + "\n" + line;
}

std::string ComplexEditorController::ClassDefs() const {
    return complex::ClassDefs(m_model, m_nameSpace);
}

std::string ComplexEditorController::ClassImpl() const {
    return complex::ClassImpl(m_model, m_nameSpace);
}

std::string ComplexEditorController::DefinitionsFile() const {
    // The caller's file wins; otherwise the file the definitions were read from, which btnOKClick
    // also sets after a successful write.
    if (!m_givenFile.empty())
        return m_givenFile;
    return m_readFrom.empty() ? programFileForReading(kDefinitionsFile) : m_readFrom;
}

void ComplexEditorController::SelectNode(std::optional<NodeRef> node) {
    // A reference outside the tree becomes no selection, so Delete and New Member see only
    // existing nodes.
    m_selected = node && m_model.contains(*node) ? node : std::nullopt;
}

std::vector<std::string> ComplexEditorController::TypeChoices() const {
    if (!m_selected || m_selected->isType())
        return {};
    return m_model.TypeChoices(m_selected->type);
}

bool ComplexEditorController::CanEdit(NodeRef node, size_t column) const {
    if (!m_model.contains(node))
        return false;
    if (node.isType())
        return column != CellType && column != CellLength;
    return column != CellLength || m_model.node(node).cell(CellType) == "String";
}

bool ComplexEditorController::refuse(const std::string& message) {
    m_host.showMessage(message, kErrorCaption, MessageIcon::Error);
    return false;
}

bool ComplexEditorController::CommitCell(NodeRef node, size_t column, const std::string& value) {
    // A node that is gone, or a cell that CanEdit forbids, is refused silently, with no message
    // box.
    if (!m_model.contains(node) || !CanEdit(node, column))
        return false;
    bool taken = true;
    if (column == CellName)
        taken = commitName(node, value);
    else if (column == CellType)
        taken = commitType(node, value);
    else if (column == CellLength)
        taken = commitLength(node, value);
    else
        // a cell never holds a line break: the file separates the cells with them
        m_model.node(node).setCell(column, withoutLineBreaks(value).substr(0, 4096));
    // Refreshes whether or not the value was taken, so a refused cell shows its stored value
    // again.
    m_host.refresh();
    return taken;
}

bool ComplexEditorController::commitName(NodeRef ref, const std::string& value) {
    // Cleaning comes before every check, so the checks see the name that will be stored; for
    // example "2nd value" is stored as "nd_value".
    const std::string cleaned = CleanName(value);
    if (cleaned.empty())
        return refuse(
            "A name needs a letter; digits and underscores alone cannot name a type "
            "or a member.");
    if (isCppKeyword(cleaned))
        return refuse("\"" + cleaned + "\" is a word of C++ and cannot name a type or a member.");
    if (ref.isType()) {
        // ref.type is left out of the count, so entering a type's own name in other letter case is
        // accepted.
        if (m_model.CountTypesNamed(cleaned, ref.type) > 0)
            return refuse("Complex type already exists.");
        for (const char* basic : kBasicTypes)
            if (equalsIgnoreCase(basic, cleaned))
                return refuse("A complex type cannot be named like the basic type " +
                              std::string(basic) + ".");
        // the classes of the generated code: the date type and every type's array class
        if (cleaned == "date_t")
            return refuse("\"date_t\" names the date type of the generated code.");
        for (size_t i = 0; i < m_model.Types.size(); ++i) {
            const std::string& other = m_model.Types[i].Text;
            // Example: while a type Foo exists, the name CFooArray is refused, and so is Foo while
            // a type CFooArray exists.
            if (static_cast<int>(i) != ref.type &&
                (cleaned == "C" + other + "Array" || other == "C" + cleaned + "Array"))
                return refuse("\"" + cleaned + "\" and \"" + other +
                              "\" would give two classes of one name: every type also has an "
                              "array class named C + its name + Array.");
        }
    } else {
        // There is no exception index here, so a member may not even share the name of its own
        // type.
        if (m_model.CountTypesNamed(cleaned) > 0)
            return refuse("Member name cannot be the same as any of the complex types.");
        const ComplexType& type = m_model.Types[static_cast<size_t>(ref.type)];
        if (m_model.CountMembersNamed(type, cleaned, ref.member) > 0)
            return refuse("Member already exists.");
        // a String member also declares the buffer "ba" + its name
        const bool isString = m_model.node(ref).cell(CellType) == "String";
        for (size_t i = 0; i < type.Members.size(); ++i) {
            const ComplexNode& other = type.Members[i];
            // Example: beside a String member Name, a member cannot be named baName; and a String
            // member cannot be named Name beside a member baName.
            if (static_cast<int>(i) != ref.member &&
                ((other.cell(CellType) == "String" && cleaned == "ba" + other.Text) ||
                 (isString && other.Text == "ba" + cleaned)))
                return refuse("\"" + cleaned +
                              "\" clashes with the buffer ba + name of a String "
                              "member.");
        }
    }
    // RenameType also rewrites every Type cell naming the old name, so the members keep pointing
    // at the renamed type.
    if (ref.isType())
        m_model.RenameType(ref.type, cleaned);
    ComplexNode& node = m_model.node(ref);
    node.setName(cleaned);
    node.setCell(CellSystem, "False");
    // Bold blue marks a name that cleaning changed from what was typed.
    node.setCell(CellCorrected, cleaned != value ? "True" : "False");
    return true;
}

bool ComplexEditorController::commitType(NodeRef ref, const std::string& value) {
    // Being in the choice list also means value is not empty, which the value[0] test below relies
    // on.
    const std::vector<std::string> choices = m_model.TypeChoices(ref.type);
    if (std::find(choices.begin(), choices.end(), value) == choices.end())
        return refuse("\"" + value + "\" is not a type a member can have.");
    ComplexNode& node = m_model.node(ref);
    if (value == "String") {
        const ComplexType& type = m_model.Types[static_cast<size_t>(ref.type)];
        for (const ComplexNode& other : type.Members)
            if (other.Text == "ba" + node.Text)
                return refuse("A String member " + node.Text + " would declare the buffer ba" +
                              node.Text + ", which is the name of another member.");
    }
    node.setCell(CellType, value);
    // Length belongs only to String: it is cleared for other types and set to 64 when a member
    // turns String with no length.
    if (value != "String")
        node.setCell(CellLength, "");
    else if (node.cell(CellLength).empty())
        node.setCell(CellLength, "64");
    // An existing comment is kept; the generated one is cut to kMaxCommentLength.
    if (value[0] == '*' && node.cell(CellComment).empty())
        node.setCell(CellComment, ("Pointer to " + value.substr(1)).substr(0, kMaxCommentLength));
    return true;
}

bool ComplexEditorController::commitLength(NodeRef ref, const std::string& value) {
    long long length = 0;
    // At most ten digits keep std::stoll well below overflow; signs, blanks and empty text fail
    // this test.
    bool digits = !value.empty() && value.size() <= 10 &&
                  value.find_first_not_of("0123456789") == std::string::npos;
    if (digits)
        length = std::stoll(value);
    if (!digits || length < 1 || length > 2147483647)
        return refuse(
            "The length of a String member must be a whole number from 1 to "
            "2147483647.");
    // The value is stored from the number, so leading zeros go: "007" becomes "7".
    m_model.node(ref).setCell(CellLength, std::to_string(length));
    return true;
}

RowStyle ComplexEditorController::StyleOf(NodeRef node) const {
    if (!m_model.contains(node))
        return RowStyle::Normal;
    const ComplexNode& n = m_model.node(node);
    // A system row stays red even when its name was also corrected.
    if (n.cell(CellSystem) == "True")
        return RowStyle::BoldRed;
    if (n.cell(CellCorrected) == "True")
        return RowStyle::BoldBlue;
    return RowStyle::Normal;
}

void ComplexEditorController::btnNewComplexClick() {
    m_host.endEditing();
    m_selected = m_model.AddNewType();
    m_host.refresh();
}

void ComplexEditorController::btnNewMemberClick() {
    if (!m_selected)
        return;
    m_host.endEditing();
    // With a member selected, the new member goes to that member's type; the new member becomes
    // the selection.
    m_selected = m_model.AddNewMember(m_selected->type);
    m_host.refresh();
}

void ComplexEditorController::btnDeleteClick() {
    if (!m_selected)
        return;
    m_host.endEditing();
    const NodeRef node = *m_selected;
    const ComplexType& type = m_model.Types[static_cast<size_t>(node.type)];
    // Removing a type's last member would leave the type empty, so that case deletes the whole
    // type after the same question.
    if (node.isType() || type.Members.size() == 1) {
        deleteType(node.type);
    } else {
        auto& members = m_model.Types[static_cast<size_t>(node.type)].Members;
        members.erase(members.begin() + node.member);
        // The selection moves to the member's type, since the member's index may now name another
        // member or none.
        m_selected = NodeRef{node.type, -1};
    }
    m_host.refresh();
}

void ComplexEditorController::deleteType(int type) {
    m_selected = NodeRef{type, -1};
    // The type is selected and shown before the question, so the user sees which type it is about.
    m_host.refresh();
    if (m_host.askYesNo("This delete operation will remove the definition and all members of "
                        "this type from other structures.\r\nDo you want to continue?",
                        "Confirmation"))
        m_model.DeleteTypeAndUses(type);
    // Runs on both answers; after Yes it also removes types whose every member had the deleted
    // type as its Type.
    m_model.DeleteEmptyTypes();
    m_selected.reset();
}

void ComplexEditorController::btnSnippetClick() {
    m_host.setClipboardText(CodeSnippet(m_model, m_nameSpace));
    m_host.showMessage("Code Snippet was copied to the clipboard.", "Code Snippet",
                       MessageIcon::Information);
}

void ComplexEditorController::btnOKClick() {
    m_host.endEditing();
    try {
        std::string path =
            m_givenFile.empty() ? programFileForWriting(kDefinitionsFile) : m_givenFile;
        // A damaged file still in place is renamed away first; if that fails, EWriteError is shown
        // and the file stays untouched.
        if (m_damagedFileInPlace && path == m_readFrom) {
            const std::string kept = badFileName(m_readFrom);
            if (std::rename(m_readFrom.c_str(), kept.c_str()) != 0)
                throw EWriteError("The damaged definitions file " + m_readFrom +
                                  " cannot be kept as " + kept + "; it is not written over.");
            m_damagedFileInPlace = false;
            m_loadProblem =
                "  The definitions file could not be read and was kept as " + kept + ".";
        }
        WriteDefinitionsFile(path, m_model);
        // Later saves and DefinitionsFile() now name the file just written.
        m_readFrom = path;
    } catch (const std::exception& error) {
        // Any failure keeps the dialog open, so the user can try again or cancel.
        m_host.showException(error.what());
        return;
    }
    m_host.closeDialog();
}

void ComplexEditorController::btnCancelClick() {
    m_host.closeDialog();
}

}  // namespace quillet::complex
