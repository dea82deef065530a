// The Complex Type Editor without its widgets: the tree of types and members, the commands of
// its tool bar, the checks of every committed cell, the row styles, the status panel's text and
// the definitions file. The Qt dialog shows it; tests drive it through a recording host.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ComplexTypeModel.h"

namespace quillet::complex {

enum class MessageIcon { Information, Error };
enum class RowStyle { Normal, BoldRed, BoldBlue };

class ComplexEditorHost {
public:
    virtual ~ComplexEditorHost() = default;
    virtual void showMessage(const std::string& text, const std::string& caption,
                             MessageIcon icon) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& caption) = 0;
    // The standard error box for an exception that ended a command.
    virtual void showException(const std::string& text) = 0;
    virtual void setClipboardText(const std::string& text) = 0;
    // Ends in-place editing in the tree.
    virtual void endEditing() = 0;
    // The tree, the selection or the status changed: show them again.
    virtual void refresh() = 0;
    virtual void closeDialog() = 0;
};

class ComplexEditorController {
public:
    explicit ComplexEditorController(ComplexEditorHost& host);

    // Start-up: namespace "ns1_", the definitions read from definitionsFile, by default the
    // program's own "Data/Complex.XTDEF" (the user's copy first). A missing file gives no types;
    // a file that cannot be read is renamed to its name + ".bad" so that no save writes over
    // it, the editor starts empty and the status panel says so.
    void FormCreate(const std::string& definitionsFile = "");

    // The namespace prefix of the generated classes, such as "ns1_"; setting it also sets the
    // status panel's text.
    const std::string& NameSpace() const { return m_nameSpace; }
    void SetNameSpace(const std::string& nameSpace);
    // The status panel: the namespace line, after what went wrong at start-up if anything did.
    std::string StatusText() const;

    std::vector<std::string> GetTypeNames() const { return m_model.GetTypeNames(); }
    std::string ClassDefs() const;
    std::string ClassImpl() const;
    const ComplexTypeModel& Model() const { return m_model; }
    // The file OK writes to (where the definitions were read from, or where they are kept).
    std::string DefinitionsFile() const;

    // The selection: a node, or none. Enables Delete when it is a node.
    void SelectNode(std::optional<NodeRef> node);
    const std::optional<NodeRef>& Selected() const { return m_selected; }
    bool DeleteEnabled() const { return m_selected.has_value(); }
    // The entries of the Type drop-down for the selected member (empty for a type or none).
    std::vector<std::string> TypeChoices() const;

    // Whether a cell may be edited: not Type or Length of a type, Length only for "String".
    bool CanEdit(NodeRef node, size_t column) const;
    // A committed cell value: checked, cleaned and stored. A refused value is explained in a
    // message box and the cell keeps its old value; returns whether the value was taken.
    bool CommitCell(NodeRef node, size_t column, const std::string& value);
    RowStyle StyleOf(NodeRef node) const;

    // The tool bar.
    void btnNewComplexClick();
    void btnNewMemberClick();
    void btnDeleteClick();
    void btnSnippetClick();
    // Writes the definitions through a temporary file; a failed write keeps the old file, is
    // shown in the error box and leaves the dialog open.
    void btnOKClick();
    void btnCancelClick();

private:
    bool refuse(const std::string& message);
    bool commitName(NodeRef node, const std::string& value);
    bool commitType(NodeRef node, const std::string& value);
    bool commitLength(NodeRef node, const std::string& value);
    void deleteType(int type);

    ComplexEditorHost& m_host;
    ComplexTypeModel m_model;
    std::string m_nameSpace = "ns1_";
    std::optional<NodeRef> m_selected;
    std::string m_givenFile;  // a definitions file named by the caller; else the program's own
    std::string m_readFrom;
    std::string m_loadProblem;
    bool m_damagedFileInPlace = false;  // a damaged file that could not be renamed
};

}  // namespace quillet::complex
