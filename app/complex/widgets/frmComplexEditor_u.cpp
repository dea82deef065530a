/*
 * Presents the controller's complex types as a Qt tree with one top-level row per type and one
 * child row per member, and each row carries its type and member indexes in item data.
 * ComplexItemDelegate opens an editor only where the controller allows it and sends committed text
 * to CommitCell, while each tool bar button calls a controller handler and then rebuilds. The
 * controller calls back through the ComplexEditorHost methods. It can do so while a tree editor is
 * still committing, so refresh and messages are then postponed with zero-delay timers. Every
 * rebuild recreates all items from the controller's model, and m_rebuilding keeps the resulting
 * selection signals from feeding back.
 */
#include "frmComplexEditor_u.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <set>

namespace quillet::complex {

namespace {

// Item data roles on column 0 that hold the type index and the member index; type rows store -1 as
// their member.
constexpr int kTypeRole = Qt::UserRole;
constexpr int kMemberRole = Qt::UserRole + 1;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// ---- the in-place editors ------------------------------------------------------------------

ComplexItemDelegate::ComplexItemDelegate(TfrmComplexEditor& form)
    : QStyledItemDelegate(&form), m_form(form) {}

QWidget* ComplexItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const {
    const QTreeWidgetItem* item = m_form.m_tree->itemFromIndex(index);
    const std::optional<NodeRef> node = TfrmComplexEditor::nodeOf(item);
    const auto column = static_cast<size_t>(index.column());
    if (!node)
        return nullptr;
    // The node is selected before CanEdit is asked, so the controller's selection follows the row
    // even when editing starts without a current-item change. Returning nullptr leaves the cell
    // read-only.
    m_form.m_controller.SelectNode(node);
    if (!m_form.m_controller.CanEdit(*node, column))
        return nullptr;
    if (column == CellType) {
        auto* box = new QComboBox(parent);
        for (const std::string& choice : m_form.m_controller.TypeChoices())
            box->addItem(qs(choice));
        return box;
    }
    if (column == CellLength) {
        auto* spin = new QSpinBox(parent);
        // Covers every int value except the minimum.
        spin->setRange(-2147483647, 2147483647);
        return spin;
    }
    return new QLineEdit(parent);
}

void ComplexItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // A type the drop-down doesn't list selects its first entry, because findText returns -1 and
    // max turns that into 0. Text that is not a number shows 0 in the spin box.
    const QString text = index.data(Qt::DisplayRole).toString();
    if (auto* box = qobject_cast<QComboBox*>(editor))
        box->setCurrentIndex(std::max(0, box->findText(text)));
    else if (auto* spin = qobject_cast<QSpinBox*>(editor))
        spin->setValue(text.toInt());
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(text);
}

void ComplexItemDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                       const QModelIndex& index) const {
    // Qt's item model is never written here; only the controller stores the value, and the rows
    // are recreated from it afterwards.
    const std::optional<NodeRef> node =
        TfrmComplexEditor::nodeOf(m_form.m_tree->itemFromIndex(index));
    if (!node)
        return;
    QString text;
    if (auto* box = qobject_cast<QComboBox*>(editor))
        text = box->currentText();
    else if (auto* spin = qobject_cast<QSpinBox*>(editor))
        text = QString::number(spin->value());
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        text = line->text();
    // the controller checks and stores the value; the tree shows what it kept
    m_form.m_committing = true;
    // While m_committing is set, host callbacks made from CommitCell happen with the editor still
    // open, and showMessage defers its message past this call.
    m_form.m_controller.CommitCell(*node, static_cast<size_t>(index.column()), text.toStdString());
    m_form.m_committing = false;
}

// ---- the dialog ----------------------------------------------------------------------------

TfrmComplexEditor::TfrmComplexEditor(QWidget* parent, const std::string& definitionsFile)
    : QDialog(parent) {
    // rebuild reads m_tree, m_status and m_delete, so buildForm must have created them first.
    buildForm();
    m_controller.FormCreate(definitionsFile);
    rebuild();
}

TfrmComplexEditor::~TfrmComplexEditor() = default;

void TfrmComplexEditor::buildForm() {
    setObjectName("frmComplexEditor");
    setWindowTitle("Complex Type Editor");
    setFixedSize(738, 424);
    setModal(true);

    m_pages = new QTabWidget(this);
    auto* typesPage = new QWidget;
    m_tree = new QTreeWidget(typesPage);
    m_tree->setObjectName("TV1");
    m_tree->setColumnCount(4);
    m_tree->setHeaderLabels({"Name", "Type", "Length", "Comment"});
    const int widths[] = {200, 132, 75, 200};
    for (int column = 0; column < 4; ++column)
        m_tree->setColumnWidth(column, widths[column]);
    m_tree->header()->setStretchLastSection(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setSortingEnabled(false);
    m_tree->setUniformRowHeights(true);
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::SelectedClicked);
    // grid lines; a style sheet for the items takes over the selection's colours too
    m_tree->setStyleSheet(
        "QTreeWidget::item { border-right: 1px solid #d8d8d8; border-bottom: 1px solid "
        "#d8d8d8; }"
        "QTreeWidget::item:selected { background: #cce4f7; color: black; }");
    m_delegate = new ComplexItemDelegate(*this);
    m_tree->setItemDelegate(m_delegate);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* popup = new QMenu(this);
    QAction* expand = popup->addAction("Expand");
    expand->setObjectName("Expand1");
    QAction* collapse = popup->addAction("Collapse");
    collapse->setObjectName("Collapse1");
    addAction(expand);
    addAction(collapse);
    connect(expand, &QAction::triggered, this, [this] {
        endEditing();
        m_tree->expandAll();
    });
    connect(collapse, &QAction::triggered, this, [this] {
        endEditing();
        m_tree->collapseAll();
    });
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(m_tree->viewport()->mapToGlobal(at)); });
    // clear and setCurrentItem during rebuild fire this signal, including a null item after clear.
    // m_rebuilding keeps those calls from resetting the controller's selection.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (m_rebuilding)
            return;
        m_controller.SelectNode(nodeOf(item));
        m_delete->setEnabled(m_controller.DeleteEnabled());
    });

    m_status = new QLabel(typesPage);
    m_status->setObjectName("pnlMessage");
    m_status->setStyleSheet("color: #00008B;");
    m_status->setWordWrap(true);
    auto* pageLayout = new QVBoxLayout(typesPage);
    pageLayout->setContentsMargins(4, 4, 4, 4);
    pageLayout->addWidget(m_tree, 1);
    pageLayout->addWidget(m_status);
    m_pages->addTab(typesPage, "Complex Types");
    // The Code page is created but kept hidden.
    m_pages->addTab(new QWidget, "Code");
    m_pages->setTabVisible(1, false);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // handler is a pointer to a controller member function. Each button calls it and then rebuilds
    // the tree from the changed model; the & in each text marks the mnemonic key.
    auto add = [&](const QString& text, const QString& name, auto handler) {
        QAction* a = bar->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, handler] {
            (m_controller.*handler)();
            rebuild();
        });
        return a;
    };
    add("&New Type", "btnNewComplex", &ComplexEditorController::btnNewComplexClick);
    add("New &Member", "btnNewMember", &ComplexEditorController::btnNewMemberClick);
    m_delete = add("&Delete", "btnDelete", &ComplexEditorController::btnDeleteClick);
    // Delete stays disabled until a selection makes DeleteEnabled true.
    m_delete->setEnabled(false);
    bar->addSeparator();
    add("Code Snippet", "btnSnippet", &ComplexEditorController::btnSnippetClick);
    // The expanding spacer pushes OK and Cancel to the far end of the bar.
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    add("&OK", "btnOK", &ComplexEditorController::btnOKClick);
    add("&Cancel", "btnCancel", &ComplexEditorController::btnCancelClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages, 1);
    layout->addWidget(bar);
}

// Linear search by object name over all actions below the dialog, returning nullptr when none
// matches. The popup menu is a child of the dialog, so Expand1 and Collapse1 are found as well.
QAction* TfrmComplexEditor::action(const QString& objectName) const {
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == objectName)
            return a;
    return nullptr;
}

std::optional<NodeRef> TfrmComplexEditor::nodeOf(const QTreeWidgetItem* item) {
    if (!item)
        return std::nullopt;
    // A type row yields member -1; an item without these roles yields 0 for both values.
    return NodeRef{item->data(0, kTypeRole).toInt(), item->data(0, kMemberRole).toInt()};
}

QTreeWidgetItem* TfrmComplexEditor::itemOf(NodeRef node) const {
    // topLevelItem and child return null for indexes out of range, so a stale NodeRef gives null
    // rather than a wrong row.
    QTreeWidgetItem* type = m_tree->topLevelItem(node.type);
    if (!type || node.isType())
        return type;
    return type->child(node.member);
}

void TfrmComplexEditor::rebuild() {
    // Clearing this flag first makes an already pending scheduleRebuild timer do nothing.
    m_rebuildScheduled = false;
    m_rebuilding = true;
    // the types keep their expanded state by name; new types show their members
    std::set<QString> collapsed;
    // Only collapsed names are remembered, so an added or renamed type starts expanded: a
    // collapsed "Point" renamed to "Pt" opens again.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (!m_tree->topLevelItem(i)->isExpanded())
            collapsed.insert(m_tree->topLevelItem(i)->text(0));
    m_tree->clear();
    const ComplexTypeModel& model = m_controller.Model();
    auto fill = [this](QTreeWidgetItem* item, const ComplexNode& node, NodeRef ref) {
        for (int column = 0; column < 4; ++column)
            item->setText(column, qs(node.cell(static_cast<size_t>(column))));
        // Column 0 shows Text rather than the name cell, matching reading, where Text overrides
        // that cell.
        item->setText(0, qs(node.Text));
        item->setData(0, kTypeRole, ref.type);
        item->setData(0, kMemberRole, ref.member);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        // Every style but Normal is bold; BoldRed is red, BoldBlue is blue, and any other style is
        // black.
        const RowStyle style = m_controller.StyleOf(ref);
        for (int column = 0; column < 4; ++column) {
            QFont font = item->font(column);
            font.setBold(style != RowStyle::Normal);
            item->setFont(column, font);
            item->setForeground(column, style == RowStyle::BoldRed    ? QBrush(Qt::red)
                                        : style == RowStyle::BoldBlue ? QBrush(Qt::blue)
                                                                      : QBrush(Qt::black));
        }
    };
    for (size_t t = 0; t < model.Types.size(); ++t) {
        auto* typeItem = new QTreeWidgetItem(m_tree);
        fill(typeItem, model.Types[t], NodeRef{static_cast<int>(t), -1});
        for (size_t m = 0; m < model.Types[t].Members.size(); ++m)
            fill(new QTreeWidgetItem(typeItem), model.Types[t].Members[m],
                 NodeRef{static_cast<int>(t), static_cast<int>(m)});
        typeItem->setExpanded(!collapsed.count(typeItem->text(0)));
    }
    // The controller's selection is restored on the new items. m_rebuilding is still set here, so
    // this does not call SelectNode again.
    if (const auto& selected = m_controller.Selected())
        if (QTreeWidgetItem* item = itemOf(*selected))
            m_tree->setCurrentItem(item);
    m_rebuilding = false;
    m_status->setText(qs(m_controller.StatusText()));
    m_delete->setEnabled(m_controller.DeleteEnabled());
}

void TfrmComplexEditor::scheduleRebuild() {
    // a commit arrives from inside the tree's editor: the items may not be replaced there
    if (m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    // The zero-delay timer fires once control is back in the event loop, after the editor's commit
    // has finished. Repeated calls before then share one timer.
    QTimer::singleShot(0, this, [this] {
        if (m_rebuildScheduled)
            rebuild();
    });
}

void TfrmComplexEditor::showModal() {
    // Rebuilds first so the tree shows whatever the controller changed while the dialog was
    // hidden; exec blocks until done is called.
    rebuild();
    exec();
}

void TfrmComplexEditor::showMessage(const std::string& text, const std::string& caption,
                                    MessageIcon icon) {
    // a refusal found while the tree commits an editor is shown once the editor is gone
    if (m_committing) {
        QTimer::singleShot(0, this,
                           [this, text, caption, icon] { showMessage(text, caption, icon); });
        return;
    }
    if (icon == MessageIcon::Error)
        QMessageBox::critical(this, qs(caption), qs(text));
    else
        QMessageBox::information(this, qs(caption), qs(text));
}

bool TfrmComplexEditor::askYesNo(const std::string& text, const std::string& caption) {
    // No is the default button, so Enter declines.
    return QMessageBox::question(this, qs(caption), qs(text), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void TfrmComplexEditor::showException(const std::string& text) {
    QMessageBox::critical(this, "Quillet", qs(text));
}

void TfrmComplexEditor::setClipboardText(const std::string& text) {
    QApplication::clipboard()->setText(qs(text));
}

void TfrmComplexEditor::endEditing() {
    QWidget* focus = QApplication::focusWidget();
    // A focused widget inside the tree, other than the tree itself, is taken as the open in-place
    // editor. Committing it and then closing it sends its value through setModelData.
    if (focus && focus != m_tree && m_tree->isAncestorOf(focus)) {
        emit m_delegate->commitData(focus);
        emit m_delegate->closeEditor(focus, QAbstractItemDelegate::NoHint);
    }
}

void TfrmComplexEditor::refresh() {
    // The null checks cover calls made before buildForm has created the widgets. The status text
    // updates at once, while the tree waits for the deferred rebuild.
    if (m_status)
        m_status->setText(qs(m_controller.StatusText()));
    if (m_tree)
        scheduleRebuild();
}

void TfrmComplexEditor::closeDialog() {
    // done ends exec with Accepted; hide keeps the same dialog for the next showModal.
    done(QDialog::Accepted);
    hide();
}

}  // namespace quillet::complex
