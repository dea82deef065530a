// The Complex Type Editor: a tree-grid of the complex types and their members with in-place
// editors (text, a drop-down of the member types, a whole number for the length), the status
// panel, the tool bar and the pop-up menu. Created once at start-up; every showing works on the
// same definitions, which OK writes to the definitions file.
#pragma once

#include <QDialog>
#include <QStyledItemDelegate>
#include <memory>
#include <optional>

#include "ComplexEditorController.h"

class QAction;
class QLabel;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace quillet::complex {

class TfrmComplexEditor;

// The in-place editors of the tree: a line edit for names and comments, a drop-down list for
// the member type, a spin box for the length. Committed values go through the controller.
class ComplexItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ComplexItemDelegate(TfrmComplexEditor& form);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    TfrmComplexEditor& m_form;
};

class TfrmComplexEditor : public QDialog, private ComplexEditorHost {
    Q_OBJECT
public:
    // definitionsFile: by default the program's own "Data/Complex.XTDEF".
    explicit TfrmComplexEditor(QWidget* parent = nullptr, const std::string& definitionsFile = "");
    ~TfrmComplexEditor() override;

    // What the wizard and the main window use.
    void SetNameSpace(const std::string& nameSpace) { m_controller.SetNameSpace(nameSpace); }
    const std::string& NameSpace() const { return m_controller.NameSpace(); }
    std::vector<std::string> GetTypeNames() const { return m_controller.GetTypeNames(); }
    std::string ClassDefs() const { return m_controller.ClassDefs(); }
    std::string ClassImpl() const { return m_controller.ClassImpl(); }
    const ComplexTypeModel& Model() const { return m_controller.Model(); }
    // Shows the dialog modally; closing only hides it.
    void showModal();

    ComplexEditorController& controller() { return m_controller; }
    QTreeWidget* tree() const { return m_tree; }
    QLabel* statusPanel() const { return m_status; }
    QAction* action(const QString& objectName) const;
    // The node a row stands for; none for no item.
    static std::optional<NodeRef> nodeOf(const QTreeWidgetItem* item);
    // Shows the tree, the status and the buttons again from the controller.
    void rebuild();

private:
    friend class ComplexItemDelegate;

    // ComplexEditorHost
    void showMessage(const std::string& text, const std::string& caption,
                     MessageIcon icon) override;
    bool askYesNo(const std::string& text, const std::string& caption) override;
    void showException(const std::string& text) override;
    void setClipboardText(const std::string& text) override;
    void endEditing() override;
    void refresh() override;
    void closeDialog() override;

    void buildForm();
    void scheduleRebuild();
    QTreeWidgetItem* itemOf(NodeRef node) const;

    ComplexEditorController m_controller{*this};
    QTabWidget* m_pages = nullptr;
    QTreeWidget* m_tree = nullptr;
    QLabel* m_status = nullptr;
    ComplexItemDelegate* m_delegate = nullptr;
    QAction* m_delete = nullptr;
    bool m_rebuildScheduled = false;
    bool m_rebuilding = false;
    bool m_committing = false;
};

}  // namespace quillet::complex
