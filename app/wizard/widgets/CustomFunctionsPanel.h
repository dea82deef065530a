// The "Custom Functions" group of the wizard's "Web Service" page: the function list with its
// tool bar, the parameter grid with its tool bar and drop-down type editor, the return type with
// "Array of ", and the button that opens the complex type editor. The handlers live in
// CustomFunctionsController; this group shows its state and forwards the events.
#pragma once

#include <QGroupBox>
#include <QStyledItemDelegate>
#include <functional>
#include <string>
#include <vector>

#include "CustomFunctionsController.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolBar;
class QTreeWidget;
class QWidget;

namespace quillet::wizard {

class CustomFunctionsPanel;

// The grid's in-place editors: a line edit for names, a drop-down list for types.
class ParameterCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ParameterCellDelegate(CustomFunctionsPanel& panel);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    CustomFunctionsPanel& m_panel;
};

class CustomFunctionsPanel : public QGroupBox, private CustomFunctionsHost {
    Q_OBJECT
public:
    // complexTypeNames: the complex type editor's GetTypeNames. openComplexEditor: sets the
    // editor's namespace to the prefix given (the Code namespace + "_") and shows it modally.
    CustomFunctionsPanel(std::function<std::vector<std::string>()> complexTypeNames,
                         std::function<void(const std::string& nameSpacePrefix)> openComplexEditor,
                         QWidget* parent = nullptr);

    // The wizard forwards the Project/DLL name (every change), the Code namespace and showings.
    void setProject(const std::string& project) { m_controller.SetProject(project); }
    void setNameSpace(const std::string& nameSpace) { m_controller.SetNameSpace(nameSpace); }
    void formShow() { m_controller.FormShow(); }

    CustomFunctionsController& controller() { return m_controller; }
    QTreeWidget* functionList() const { return m_list; }
    QTableWidget* parameterGrid() const { return m_grid; }
    QComboBox* returnTypeBox() const { return m_returnType; }
    QCheckBox* arrayBox() const { return m_array; }
    QPushButton* complexButton() const { return m_complex; }
    QWidget* parameterPanel() const { return m_paramPanel; }
    QAction* action(const QString& objectName) const;
    // Shows the controller's state again.
    void rebuild();

private:
    friend class ParameterCellDelegate;

    // CustomFunctionsHost
    void showError(const std::string& text) override;
    void showException(const std::string& text) override;
    void refresh() override;
    void endGridEditing() override;
    void showComplexEditor(const std::string& nameSpacePrefix) override;

    void buildForm();

    CustomFunctionsController m_controller;
    std::function<void(const std::string&)> m_openComplexEditor;
    QTreeWidget* m_list = nullptr;
    QWidget* m_paramPanel = nullptr;
    QTableWidget* m_grid = nullptr;
    ParameterCellDelegate* m_delegate = nullptr;
    QComboBox* m_returnType = nullptr;
    QCheckBox* m_array = nullptr;
    QPushButton* m_complex = nullptr;
    QAction* m_paramDelete = nullptr;
    bool m_rebuilding = false;
    bool m_rebuildScheduled = false;
    bool m_committing = false;
};

}  // namespace quillet::wizard
