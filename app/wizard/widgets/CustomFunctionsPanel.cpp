/*
 * Qt view for the custom functions editor: a function list, a parameter grid, a return type row
 * and buttons, all driven by a CustomFunctionsController that holds the data. User actions call
 * the controller, and rebuild redraws every widget from the controller's state. It runs right
 * after a toolbar action, or through refresh on a zero-delay timer. m_rebuilding and signal
 * blockers keep rebuild's own widget changes from coming back as edits. m_committing marks the
 * time when an edit is being handed to the controller, so error boxes wait until it returns.
 * ParameterCellDelegate supplies the grid's editors and passes each commit to the controller.
 */
#include "CustomFunctionsPanel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quillet::wizard {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

ParameterCellDelegate::ParameterCellDelegate(CustomFunctionsPanel& panel)
    : QStyledItemDelegate(&panel), m_panel(panel) {}

QWidget* ParameterCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                             const QModelIndex& index) const {
    // Column 2 edits through a combo of ParamTypes and column 1 through a line edit; column 0 gets
    // no editor.
    if (index.column() == 2) {
        auto* box = new QComboBox(parent);
        for (const std::string& type : m_panel.m_controller.ParamTypes())
            box->addItem(qs(type));
        return box;
    }
    return index.column() == 1 ? new QLineEdit(parent) : nullptr;
}

void ParameterCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    if (auto* box = qobject_cast<QComboBox*>(editor))
        box->setCurrentIndex(std::max(0, box->findText(text)));
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(text);
}

void ParameterCellDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                         const QModelIndex& index) const {
    QString text;
    if (auto* box = qobject_cast<QComboBox*>(editor))
        text = box->currentText();
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        text = line->text();
    // The flag lets showError, if called during the commit, wait for the event loop instead of
    // opening a box inside the editor's commit.
    m_panel.m_committing = true;
    m_panel.m_controller.CommitParameterCell(
        static_cast<size_t>(index.row()), static_cast<size_t>(index.column()), text.toStdString());
    m_panel.m_committing = false;
}

CustomFunctionsPanel::CustomFunctionsPanel(
    std::function<std::vector<std::string>()> complexTypeNames,
    std::function<void(const std::string&)> openComplexEditor, QWidget* parent)
    : QGroupBox("Custom Functions", parent),
      m_controller(*this, std::move(complexTypeNames)),
      m_openComplexEditor(std::move(openComplexEditor)) {
    // The widgets exist before the controller's FormCreate, and rebuild then shows its first
    // state.
    buildForm();
    m_controller.FormCreate();
    rebuild();
}

void CustomFunctionsPanel::buildForm() {
    setObjectName("gbCustom");
    // handler is a pointer to a controller member; each toolbar action calls it and then rebuilds
    // at once.
    auto tool = [this](QToolBar* bar, const QString& text, const QString& name,
                       QStyle::StandardPixmap icon, auto handler) {
        QAction* a = bar->addAction(style()->standardIcon(icon), text);
        a->setObjectName(name);
        a->setToolTip(text);
        connect(a, &QAction::triggered, this, [this, handler] {
            (m_controller.*handler)();
            rebuild();
        });
        return a;
    };

    // the functions
    auto* funcPanel = new QWidget(this);
    funcPanel->setObjectName("pnlFunc");
    auto* funcLayout = new QVBoxLayout(funcPanel);
    funcLayout->setContentsMargins(0, 0, 0, 0);
    funcLayout->addWidget(new QLabel("Functions"));
    auto* funcBar = new QToolBar(funcPanel);
    funcBar->setObjectName("tbFunx");
    funcBar->setIconSize(QSize(16, 16));
    tool(funcBar, "New function", "btnFuncNew", QStyle::SP_FileIcon,
         &CustomFunctionsController::btnFuncNewClick);
    tool(funcBar, "Delete function", "btnFuncDel", QStyle::SP_TrashIcon,
         &CustomFunctionsController::btnFuncDelClick);
    funcBar->addSeparator();
    tool(funcBar, "Verify", "btnVerify", QStyle::SP_DialogApplyButton,
         &CustomFunctionsController::btnVerifyClick);
    funcLayout->addWidget(funcBar);
    m_list = new QTreeWidget(funcPanel);
    m_list->setObjectName("lvFunx");
    m_list->setHeaderLabels({"Function Name"});
    m_list->setColumnWidth(0, 137);
    m_list->setRootIsDecorated(false);
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::SelectedClicked);
    funcLayout->addWidget(m_list, 1);
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // The list is rebuilt in the controller's entry order, so an item's position is its entry
        // index.
        m_controller.lvFunxClick(static_cast<size_t>(m_list->indexOfTopLevelItem(item)));
    });
    connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        // Item changes made by rebuild itself are not renames.
        if (m_rebuilding)
            return;
        m_committing = true;
        m_controller.RenameEntry(static_cast<size_t>(m_list->indexOfTopLevelItem(item)),
                                 item->text(0).toStdString());
        m_committing = false;
    });

    // the parameters
    m_paramPanel = new QWidget(this);
    m_paramPanel->setObjectName("pnlParam");
    auto* paramLayout = new QVBoxLayout(m_paramPanel);
    paramLayout->setContentsMargins(0, 0, 0, 0);
    paramLayout->addWidget(new QLabel("Parameters"));
    auto* paramBar = new QToolBar(m_paramPanel);
    paramBar->setObjectName("tbParam");
    paramBar->setIconSize(QSize(16, 16));
    tool(paramBar, "New parameter", "btnParamNew", QStyle::SP_FileIcon,
         &CustomFunctionsController::btnParamNewClick);
    m_paramDelete = tool(paramBar, "Delete parameter", "btnParamDel", QStyle::SP_TrashIcon,
                         &CustomFunctionsController::btnParamDelClick);
    tool(paramBar, "Move up", "btnParamUp", QStyle::SP_ArrowUp,
         &CustomFunctionsController::btnParamUpClick);
    tool(paramBar, "Move down", "btnParamDown", QStyle::SP_ArrowDown,
         &CustomFunctionsController::btnParamDownClick);
    paramBar->addSeparator();
    tool(paramBar, "Save", "btnSave", QStyle::SP_DialogSaveButton,
         &CustomFunctionsController::btnSaveClick);
    paramLayout->addWidget(paramBar);

    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName("gridParams");
    m_grid->setHorizontalHeaderLabels({"", "Param Name", "Param Type"});
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(0, 10);
    m_grid->setColumnWidth(1, 120);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_delegate = new ParameterCellDelegate(*this);
    m_grid->setItemDelegate(m_delegate);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        // A row of -1 means no current cell and is passed on as no row.
        if (!m_rebuilding)
            m_controller.SetCurrentParameterRow(
                row >= 0 ? std::optional<size_t>(static_cast<size_t>(row)) : std::nullopt);
    });

    auto* returnRow = new QHBoxLayout;
    auto* returns = new QLabel("Returns");
    returns->setObjectName("lblRetType");
    m_returnType = new QComboBox(this);
    m_returnType->setObjectName("cbRetType");
    m_array = new QCheckBox("Array of ", this);
    m_array->setObjectName("cbArray");
    returnRow->addWidget(returns);
    returnRow->addWidget(m_array);
    returnRow->addWidget(m_returnType, 1);
    // activated fires only on a user's choice, not on rebuild's setCurrentIndex.
    connect(m_returnType, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            m_controller.cbRetTypeSelect(static_cast<size_t>(index));
    });
    connect(m_array, &QCheckBox::clicked, this,
            [this](bool checked) { m_controller.cbArrayClick(checked); });

    m_complex = new QPushButton("Complex Type Editor", this);
    m_complex->setObjectName("btnComplex");
    connect(m_complex, &QPushButton::clicked, this, [this] { m_controller.btnComplexClick(); });

    auto* right = new QVBoxLayout;
    right->addWidget(m_paramPanel);
    right->addWidget(m_grid, 1);
    right->addLayout(returnRow);
    right->addWidget(m_complex);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(funcPanel, 2);
    layout->addLayout(right, 3);
}

QAction* CustomFunctionsPanel::action(const QString& objectName) const {
    // Finds a toolbar action by its object name; gives nullptr when none matches.
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == objectName)
            return a;
    return nullptr;
}

void CustomFunctionsPanel::rebuild() {
    // Clearing the flag first makes any pending timer from refresh do nothing.
    m_rebuildScheduled = false;
    m_rebuilding = true;
    const QIcon fine = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon faulty = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    {
        // The blocker keeps clear and the new items from emitting itemChanged or itemClicked back
        // to the controller.
        QSignalBlocker blockList(m_list);
        m_list->clear();
        const auto& entries = m_controller.Entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            auto* item = new QTreeWidgetItem(m_list, {qs(entries[i].Caption)});
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            item->setIcon(0, entries[i].HasErrors ? faulty : fine);
            // The error flag is also kept as item data, besides the icon.
            item->setData(0, Qt::UserRole, entries[i].HasErrors);
            if (m_controller.SelectedEntry() == i)
                m_list->setCurrentItem(item);
        }
    }
    {
        QSignalBlocker blockGrid(m_grid);
        const auto& parameters = m_controller.Parameters();
        // Every row's items are created anew, so old cell contents never linger.
        m_grid->setRowCount(static_cast<int>(parameters.size()));
        for (size_t row = 0; row < parameters.size(); ++row) {
            auto* fixed = new QTableWidgetItem;
            // The first column can be enabled but never selected or edited.
            fixed->setFlags(Qt::ItemIsEnabled);
            m_grid->setItem(static_cast<int>(row), 0, fixed);
            m_grid->setItem(static_cast<int>(row), 1,
                            new QTableWidgetItem(qs(parameters[row].first)));
            m_grid->setItem(static_cast<int>(row), 2,
                            new QTableWidgetItem(qs(parameters[row].second)));
        }
        if (const auto row = m_controller.CurrentParameterRow())
            m_grid->setCurrentCell(static_cast<int>(*row), 1);
    }
    {
        QSignalBlocker blockTypes(m_returnType);
        m_returnType->clear();
        for (const std::string& type : m_controller.ReturnTypes())
            m_returnType->addItem(qs(type));
        const auto selected = m_controller.SelectedReturnType();
        // -1 leaves the combo with no selection when the controller has none.
        m_returnType->setCurrentIndex(selected ? static_cast<int>(*selected) : -1);
    }
    m_array->setVisible(m_controller.ArrayVisible());
    m_array->setChecked(m_controller.ArrayChecked());
    m_paramPanel->setVisible(m_controller.ParamToolbarVisible());
    m_paramDelete->setEnabled(m_controller.ParamDeleteEnabled());
    m_rebuilding = false;
}

void CustomFunctionsPanel::showError(const std::string& text) {
    // During a commit the box is retried from the event loop, after the commit has returned.
    if (m_committing) {
        QTimer::singleShot(0, this, [this, text] { showError(text); });
        return;
    }
    QMessageBox::critical(this, "Error", qs(text));
}

void CustomFunctionsPanel::showException(const std::string& text) {
    QMessageBox::critical(this, "Quillet", qs(text));
}

void CustomFunctionsPanel::refresh() {
    // a commit arrives from inside an editor of the list or the grid: rebuild afterwards
    if (m_rebuildScheduled)
        return;
    // Several refresh calls before the timer fires collapse into one rebuild.
    m_rebuildScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // A direct rebuild in the meantime clears the flag, and then the timer has nothing to do.
        if (m_rebuildScheduled)
            rebuild();
    });
}

void CustomFunctionsPanel::endGridEditing() {
    QWidget* focus = QApplication::focusWidget();
    // Only an editor inside the grid is committed and closed; during a commit nothing is done.
    if (focus && focus != m_grid && m_grid->isAncestorOf(focus) && !m_committing) {
        emit m_delegate->commitData(focus);
        emit m_delegate->closeEditor(focus, QAbstractItemDelegate::NoHint);
    }
}

void CustomFunctionsPanel::showComplexEditor(const std::string& nameSpacePrefix) {
    // Does nothing when no opener was given.
    if (m_openComplexEditor)
        m_openComplexEditor(nameSpacePrefix);
}

}  // namespace quillet::wizard
