// The wizard shows its controller's state, answers its questions, and carries out the run on a
// worker thread while the log fills.
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QThread>

#include "WizardRunBridge.h"
#include "frmReplace_u.h"
#include "frmWebServiceWizard.h"

namespace quillet::wizard {

namespace {

// Maps a log colour to the text colour of its line; Black and any value outside the listed cases
// fall through to black.
QColor colourOf(LogColour colour) {
    switch (colour) {
        case LogColour::Green:
            return QColor(0, 128, 0);
        case LogColour::Blue:
            return QColor(0, 0, 255);
        case LogColour::Red:
            return QColor(255, 0, 0);
        case LogColour::Gray:
            return QColor(128, 128, 128);
        case LogColour::Black:
            break;
    }
    return QColor(0, 0, 0);
}

// Converts with QString::fromStdString, which reads the bytes as UTF-8.
QString text(const std::string& bytes) {
    return QString::fromStdString(bytes);
}

// Sets the text only when it differs, so an edit whose text already matches is left alone and
// keeps its cursor and selection.
void setTextIfOther(QLineEdit* edit, const std::string& value) {
    const QString shown = text(value);
    if (edit->text() != shown)
        edit->setText(shown);
}

// Icons by kind alone: Qt's own guess reads a file's first bytes, and a kernel file such as
// /proc/kmsg never answers, which would freeze the picker and the program with it.
class PlainIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    // Picks the stock folder or file icon from isDir alone, never opening the file; the using
    // declaration above makes the base class's icon-by-type overload reachable here.
    QIcon icon(const QFileInfo& info) const override {
        return icon(info.isDir() ? QAbstractFileIconProvider::Folder
                                 : QAbstractFileIconProvider::File);
    }
    // The type column comes from the same isDir test, again without reading the file.
    QString type(const QFileInfo& info) const override {
        return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
    }
};

// Shows a file dialog modally with icons that never read a file (icons outlives dialog); the
// chosen path, if any.
std::optional<std::string> runFileDialog(QFileDialog& dialog, PlainIconProvider& icons) {
    // The dialog keeps only a pointer to the provider, so the caller's provider must live until
    // exec returns.
    dialog.setIconProvider(&icons);
    // Cancel, or an accepted dialog with no selection, both give nullopt; otherwise the first
    // selected path comes back as UTF-8.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

// Cells can be selected but not edited; syncTableList adds a check box to the first column's cells
// on top of these flags.
QTableWidgetItem* cell(const std::string& value) {
    auto* item = new QTableWidgetItem(text(value));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

// Only stored on the controller; it takes effect when the next showing's FormShow runs.
void TfrmWSWizard::setDatabaseName(const std::string& databaseName) {
    m_controller->DatabaseName = databaseName;
}

// FormShow runs through the controller's dispatch, whose result tells whether the showing went
// ahead; only then is the namespace listener given the loaded Code namespace.
bool TfrmWSWizard::prepareShowing() {
    const bool shown = m_controller->dispatch([this] { m_controller->FormShow(); });
    if (shown && nameSpaceChanged)
        nameSpaceChanged(m_controller->Values().CodeNamespace);
    // the project name is what a showing asks for first
    edtProject->setFocus();
    // A showing during which terminateApplication ran counts as not shown, even when dispatch
    // succeeded.
    return shown && !m_terminated;
}

void TfrmWSWizard::showModal() {
    // a generator that cannot be made was reported: there is nothing to show
    if (!prepareShowing())
        return;
    // Enters the dialog's modal loop, which ends when closeDialog calls the base reject.
    exec();
}

void TfrmWSWizard::reject() {
    // closeDialog sets m_closing, so the controller's own close reaches QDialog::reject; without
    // this test it would go back into btnCancelClick.
    if (m_closing) {
        QDialog::reject();
        return;
    }
    // Escape and the window's close button take the same way as the close button
    run([this] { m_controller->btnCancelClick(); });
}

// User events reach the controller through dispatch; its result is not used here.
void TfrmWSWizard::run(const std::function<void()>& handler) {
    m_controller->dispatch(handler);
}

// ---- showing the state ----

void TfrmWSWizard::syncFromController() {
    // While m_syncing is set, handlers that test it, such as tableItemChanged, skip the changes
    // this refresh makes to the controls.
    m_syncing = true;
    syncEdits();
    syncOptions();
    syncTableList();
    syncTabs();
    const WizardController& c = *m_controller;
    btnOK->setEnabled(c.OkEnabled());
    btnOK->setToolTip(text(c.OkHint()));
    btnCancel->setText(c.CloseCaption());
    gbCustom->setTitle(text(c.CustomFunctionsTitle()));
    // a running tool does not tell how far it is: the bar shows that work goes on
    if (c.ToolRunning()) {
        // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a fraction.
        ProgressBar->setRange(0, 0);
    } else {
        ProgressBar->setRange(0, c.ProgressMaximum());
        // The position is clamped to the maximum, so a position of 12 with a maximum of 10 shows a
        // full bar.
        ProgressBar->setValue(std::min(c.ProgressPosition(), c.ProgressMaximum()));
    }
    pnlProgress->setText(text(c.ProgressPanelText()));
    m_syncing = false;
}

void TfrmWSWizard::syncEdits() {
    const WizardValues& values = m_controller->Values();
    // Each registered edit reads its own WizardValues member through its pointer to member.
    for (const auto& [edit, value] : m_syncedEdits)
        setTextIfOther(edit, values.*value);
    // The memo is reset only when its text differs, which keeps the user's cursor in place
    // otherwise.
    if (memoCopyright->toPlainText().toStdString() != values.Copyright)
        memoCopyright->setPlainText(text(values.Copyright));
    bool isNumber = false;
    // The port is held as text; text that is not a whole number leaves the spin box unchanged.
    const int port = text(values.ServicePort).toInt(&isNumber);
    if (isNumber && edtServicePort->value() != port)
        edtServicePort->setValue(port);
}

void TfrmWSWizard::syncOptions() {
    const GenerationOptions& o = m_controller->Options();
    cbCPPSample->setChecked(o.CppSample);
    cbDelphi->setChecked(o.Delphi);
    cbDelphiSample->setChecked(o.DelphiSample);
    cbCGIWebService->setChecked(o.CGIWebService);
    // List items match ServiceClients by index; disabled items are skipped, so their check state
    // is never overwritten.
    for (size_t i = 0; i < ServiceClientItem::Count; ++i) {
        QListWidgetItem* item = lbServiceClients->item(static_cast<int>(i));
        if (!(item->flags() & Qt::ItemIsEnabled))
            continue;
        const Qt::CheckState state = o.ServiceClients[i] ? Qt::Checked : Qt::Unchecked;
        if (item->checkState() != state)
            item->setCheckState(state);
    }
    cbCompileDLL->setChecked(o.CompileDLL);
    cbCompileWebService->setChecked(o.CompileWebService);
    cbCompileHelp->setChecked(o.CompileHelp);
    cbShowCompiler->setChecked(o.ShowCompiler);
}

void TfrmWSWizard::syncTabs() {
    // Signals are blocked so that changing tab visibility or the current tab does not report a
    // page change back to the controller.
    const QSignalBlocker quiet(PageControl);
    for (int i = 0; i < kWizardPageCount; ++i)
        PageControl->setTabVisible(i, m_controller->TabVisible(static_cast<WizardPage>(i)));
    const int active = static_cast<int>(m_controller->ActivePage());
    // The active page is made current only when its tab is visible, and the log takes focus only
    // when Progress becomes current.
    if (PageControl->isTabVisible(active) && PageControl->currentIndex() != active) {
        PageControl->setCurrentIndex(active);
        if (m_controller->ActivePage() == WizardPage::Progress)
            reProgress->setFocus();
    }
}

void TfrmWSWizard::syncTableList() {
    // The table is rebuilt only when the controller's rows revision has moved; m_shownRowsRevision
    // starts at ~0u so that the first refresh rebuilds for any other revision.
    if (m_shownRowsRevision == m_controller->RowsRevision())
        return;
    m_shownRowsRevision = m_controller->RowsRevision();
    // Blocked signals and disabled updates keep the fill from firing itemChanged for every cell
    // and from repainting row by row.
    const QSignalBlocker quiet(lvTables);
    lvTables->setUpdatesEnabled(false);
    const std::vector<TableListItem>& rows = m_controller->Rows();
    // setRowCount drops surplus rows and adds empty ones; every row's five cells are then replaced
    // by new items, which the table takes ownership of.
    lvTables->setRowCount(static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i);
        const TableListItem& entry = rows[i];
        // The first column shows the key as text and carries the row's check box.
        QTableWidgetItem* id = cell(std::to_string(entry.Key));
        id->setFlags(id->flags() | Qt::ItemIsUserCheckable);
        id->setCheckState(entry.Checked ? Qt::Checked : Qt::Unchecked);
        // the row keeps its entry's key itself: nothing reads it back from a caption
        id->setData(Qt::UserRole, entry.Key);
        lvTables->setItem(row, 0, id);
        lvTables->setItem(row, 1, cell(entry.Name));
        lvTables->setItem(row, 2, cell(entry.ClassName));
        lvTables->setItem(row, 3, cell(entry.ModuleName));
        lvTables->setItem(row, 4, cell(entry.Type));
    }
    lvTables->setUpdatesEnabled(true);
}

void TfrmWSWizard::tableItemChanged(QTableWidgetItem* item) {
    // Only check box changes in the first column are forwarded, with the row index used as the
    // index into the controller's rows, which the table lists in the same order.
    if (m_syncing || item->column() != 0)
        return;
    const size_t row = static_cast<size_t>(item->row());
    const bool checked = item->checkState() == Qt::Checked;
    run([this, row, checked] { m_controller->lvTablesCheckboxClick(row, checked); });
}

// ---- WizardHost ----

void TfrmWSWizard::showException(const std::string& message) {
    // Exceptions are shown as a critical message box under the application title.
    QMessageBox::critical(this, quillet::ui::kApplicationTitle, text(message));
}

void TfrmWSWizard::showErrorMessage(const std::string& message, const std::string& caption) {
    QMessageBox::critical(this, text(caption), text(message));
}

bool TfrmWSWizard::askYesNo(const std::string& question, const std::string& caption) {
    // A set handler answers instead of the message box.
    if (askYesNoHandler)
        return askYesNoHandler(question, caption);
    // No is the default button, so pressing Enter answers No.
    return QMessageBox::question(this, text(caption), text(question),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

std::optional<std::string> TfrmWSWizard::pickOpenFile(const std::string& filter,
                                                      const std::string& fileName,
                                                      const std::string& initialFolder) {
    // The provider lives in this frame, so it outlasts the dialog that points to it.
    PlainIconProvider icons;
    QFileDialog dialog(this, "Open", text(initialFolder), text(filter));
    dialog.setObjectName("dlgOpenFile");
    dialog.setFileMode(QFileDialog::ExistingFile);
    // An empty file name leaves the dialog's own default selection in place.
    if (!fileName.empty())
        dialog.selectFile(text(fileName));
    return runFileDialog(dialog, icons);
}

std::optional<std::string> TfrmWSWizard::pickFolder(const std::string& initialFolder) {
    PlainIconProvider icons;
    QFileDialog dialog(this, "Select Folder", text(initialFolder));
    dialog.setObjectName("dlgSelectFolder");
    dialog.setFileMode(QFileDialog::Directory);
    // With ShowDirsOnly the dialog lists folders only; the chosen folder is returned as the first
    // selected file.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return runFileDialog(dialog, icons);
}

std::optional<std::string> TfrmWSWizard::inputText(const std::string& caption,
                                                   const std::string& prompt,
                                                   const std::string& defaultText) {
    bool ok = false;
    const QString typed = QInputDialog::getText(this, text(caption), text(prompt),
                                                QLineEdit::Normal, text(defaultText), &ok);
    // Cancelling gives nullopt, while an accepted empty text gives an empty string.
    if (!ok)
        return std::nullopt;
    return typed.toStdString();
}

bool TfrmWSWizard::showReplaceDialog() {
    // With no Replace dialog attached the answer is false, the same as a cancelled dialog.
    return m_replace && m_replace->exec() == QDialog::Accepted;
}

void TfrmWSWizard::showComplexTypeEditor() {
    if (complexTypeEditor) {
        complexTypeEditor();
        return;
    }
    // Without a set editor, a note says the editor is not available.
    QMessageBox::information(this, quillet::ui::kApplicationTitle,
                             "The Complex Type Editor is not available yet.");
}

void TfrmWSWizard::loadFunctionList(const std::string& projectName) {
    // Without a loader nothing happens.
    if (functionListLoader)
        functionListLoader(projectName);
}

void TfrmWSWizard::stateChanged() {
    // Every change the controller reports refreshes all controls at once.
    syncFromController();
}

void TfrmWSWizard::appendLogLine(const std::string& line, LogColour colour) {
    // A separate cursor at the document's end appends without moving the user's cursor or
    // selection.
    QTextCursor cursor(reProgress->document());
    cursor.movePosition(QTextCursor::End);
    // A new block starts only after existing text, so the first line does not begin with an empty
    // line.
    if (!reProgress->document()->isEmpty())
        cursor.insertBlock();
    QTextCharFormat format;
    format.setForeground(colourOf(colour));
    cursor.insertText(text(line), format);
    // Scrolls to the bottom so the newest line stays in view; the status panel shows that line as
    // well.
    reProgress->verticalScrollBar()->setValue(reProgress->verticalScrollBar()->maximum());
    pnlProgress->setText(text(line));
}

void TfrmWSWizard::clearLog() {
    reProgress->clear();
    pnlProgress->clear();
}

void TfrmWSWizard::processMessages() {
    // Lets pending events such as repaints run while the controller works on this thread.
    QApplication::processEvents();
}

RunObserver& TfrmWSWizard::runObserver(RunObserver& interfaceSide) {
    // Each run gets a new observer wrapping the interface-side one, replacing any earlier one; the
    // wizard owns it, so the returned reference holds until the next call or the wizard's
    // destruction.
    m_runObserver = std::make_unique<CrossThreadObserver>(interfaceSide);
    return *m_runObserver;
}

// The work runs on a fresh thread while a local event loop keeps the dialog responsive; started
// calls the worker's run on that thread, and finished, queued back to this thread, quits the loop.
void TfrmWSWizard::executeRun(const std::function<void()>& work) {
    QThread thread;
    thread.setObjectName("GenerationRun");
    GenerationWorker worker(work);
    worker.moveToThread(&thread);
    QEventLoop loop;
    connect(&thread, &QThread::started, &worker, &GenerationWorker::run);
    connect(&worker, &GenerationWorker::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // no second run while this one works
    btnOK->setEnabled(false);
    thread.start();
    loop.exec();
    // The thread's loop is stopped and joined before the thread and worker go out of scope, since
    // a QThread must not be destroyed while it runs.
    thread.quit();
    thread.wait();
    // An exception caught by the worker is rethrown here, so the caller sees it as if the work had
    // run on this thread.
    if (worker.failure())
        std::rethrow_exception(worker.failure());
}

void TfrmWSWizard::closeDialog() {
    // m_closing lets reject go straight to QDialog::reject rather than to btnCancelClick; it is
    // cleared right after, so later Escape presses reach the controller again.
    m_closing = true;
    QDialog::reject();
    m_closing = false;
}

void TfrmWSWizard::terminateApplication() {
    // Set before closing, so prepareShowing reports the showing as not done; exit with code 1 then
    // ends the application's event loop.
    m_terminated = true;
    closeDialog();
    QCoreApplication::exit(1);
}

}  // namespace quillet::wizard
