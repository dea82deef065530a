// The wizard's controls: the six pages, OK and Close, and how the user's events reach the
// controller.
#include "frmWebServiceWizard.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "WizardRunBridge.h"
#include "frmReplace_u.h"

namespace quillet::wizard {

namespace {

// One caption per ServiceClientItem index, in that order. The list rows are created in the same
// order, so a row number is also the index into ServiceClients.
constexpr const char* kClientCaptions[ServiceClientItem::Count] = {
    "C#", "VB (.NET)", "C++(.NET)", "Borland Delphi", "Borland C++ Builder", "Java"};

// The port box: Page Up and Page Down step by 100.
class PortSpinBox : public QSpinBox {
public:
    PortSpinBox() {
        setRange(kLowestPort, kHighestPort);
        setSingleStep(1);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
            // The step goes through stepBy, so it stays inside the kLowestPort to kHighestPort
            // range just as the arrows do; every other key keeps the spin box's own handling.
            stepBy(event->key() == Qt::Key_PageUp ? 100 : -100);
            event->accept();
            return;
        }
        QSpinBox::keyPressEvent(event);
    }
};

// A read-only path edit shows grey, as the pickers alone fill it.
void makePathEdit(QLineEdit* edit) {
    edit->setReadOnly(true);
    // its own style sheet, so that the skin's white edits leave it grey
    edit->setStyleSheet("QLineEdit { background: #e4e4e4; }");
}

}  // namespace

TfrmWSWizard::TfrmWSWizard(QWidget* owner, ProcessRunner& tools,
                           WizardController::GeneratorFactory makeGenerator)
    : QDialog(owner) {
    setObjectName("frmWSWizard");
    setWindowTitle("Web Service Parameters");
    // The controller sees this dialog only through its WizardHost side, and it also gets the tool
    // runner and the generator factory.
    WizardHost& host = *this;
    m_controller = std::make_unique<WizardController>(host, tools, std::move(makeGenerator));

    PageControl = new QTabWidget;
    PageControl->setObjectName("PageControl");
    // Pages are stored by WizardPage value and added as tabs in array order, so a tab's index
    // equals its WizardPage value; the currentChanged handler relies on this when it casts the
    // index back.
    m_pages[static_cast<int>(WizardPage::Project)] = buildProjectPage();
    m_pages[static_cast<int>(WizardPage::Database)] = buildDatabasePage();
    m_pages[static_cast<int>(WizardPage::WebService)] = buildWebServicePage();
    m_pages[static_cast<int>(WizardPage::CodeGeneration)] = buildCodeGenerationPage();
    m_pages[static_cast<int>(WizardPage::Compilers)] = buildCompilersPage();
    m_pages[static_cast<int>(WizardPage::Progress)] = buildProgressPage();
    const char* captions[kWizardPageCount] = {"Project",         "Database",  "Web Service",
                                              "Code Generation", "Compilers", "Progress"};
    const char* names[kWizardPageCount] = {"tsProject",        "tsDatabase",  "tsWebService",
                                           "tsCodeGeneration", "tsCompilers", "tsProgress"};
    for (int i = 0; i < kWizardPageCount; ++i) {
        m_pages[i]->setObjectName(names[i]);
        PageControl->addTab(m_pages[i], captions[i]);
    }
    // Hiding the Progress tab keeps its index, so the match between tab index and WizardPage still
    // holds.
    PageControl->setTabVisible(static_cast<int>(WizardPage::Progress), false);

    btnOK = new QPushButton("&OK");
    btnOK->setObjectName("btnOK");
    // Enter in any box (the service name, the function list) presses OK, nothing else
    btnOK->setAutoDefault(false);
    btnOK->setDefault(true);
    btnCancel = new QPushButton("&Close");
    btnCancel->setObjectName("btnCancel");
    btnCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);
    resize(640, 520);

    // FormCreate runs only after every widget exists and its signals are connected, and the
    // widgets are then filled from the controller's state.
    connectEvents();
    // FormCreate
    m_controller->FormCreate();
    syncFromController();
}

// FormDestroy runs in the destructor body, while the controller and every child widget still
// exist.
TfrmWSWizard::~TfrmWSWizard() {
    // FormDestroy
    m_controller->FormDestroy();
}

// ---- pages ----

QLineEdit* TfrmWSWizard::valueEdit(const char* name, std::string WizardValues::*value) {
    // Makes an edit bound through a pointer to member to one string field of WizardValues: the
    // user's edits write the text straight into that field, and the pair of edit and field is
    // listed in m_syncedEdits.
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    // typed and pasted text alike reaches the controller
    connect(edit, &QLineEdit::textEdited, this, [this, value](const QString& text) {
        // setText from code does not emit textEdited, so filling the edit from the controller
        // never writes back into Values.
        m_controller->Values().*value = text.toStdString();
    });
    m_syncedEdits.push_back({edit, value});
    return edit;
}

QWidget* TfrmWSWizard::buildProjectPage() {
    edtProject = new QLineEdit;
    edtProject->setObjectName("edtProject");
    edtProjectPath = new QLineEdit;
    edtProjectPath->setObjectName("edtProjectPath");
    makePathEdit(edtProjectPath);
    // The project name and the output folder are listed for syncing but not bound through
    // valueEdit. Edits to the project name go to edtProjectChange instead, and the read-only
    // folder has no edit handler at all.
    m_syncedEdits.push_back({edtProject, &WizardValues::Project});
    m_syncedEdits.push_back({edtProjectPath, &WizardValues::ProjectPath});
    // The picker button calls btnOutPathClick through run.
    btnOutPath = pickerButton("btnOutPath", &WizardController::btnOutPathClick);
    edtAuthor = valueEdit("edtAuthor", &WizardValues::Author);
    edtVersion = valueEdit("edtVersion", &WizardValues::Version);
    memoCopyright = new QPlainTextEdit;
    memoCopyright->setObjectName("memoCopyright");
    memoCopyright->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnLoad = new QPushButton("&Load ...");
    btnLoad->setObjectName("btnLoad");
    // Like the other buttons here, Load is not auto-default, so Enter keeps pressing OK.
    btnLoad->setAutoDefault(false);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(edtProjectPath, 1);
    pathRow->addWidget(btnOutPath);
    auto* fields = new QFormLayout;
    fields->addRow("Project/DLL name", edtProject);
    fields->addRow("Output folder", pathRow);

    auto* copyright = new QGroupBox("Copyright");
    copyright->setObjectName("gbCopyright");
    auto* copyrightFields = new QFormLayout;
    copyrightFields->addRow("Author", edtAuthor);
    copyrightFields->addRow("Version", edtVersion);
    auto* loadRow = new QHBoxLayout;
    loadRow->addStretch(1);
    loadRow->addWidget(btnLoad);
    auto* copyrightLayout = new QVBoxLayout(copyright);
    copyrightLayout->addLayout(copyrightFields);
    copyrightLayout->addWidget(memoCopyright, 1);
    copyrightLayout->addLayout(loadRow);

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    layout->addWidget(copyright, 1);
    return page;
}

QWidget* TfrmWSWizard::buildDatabasePage() {
    pnlDatabase = new QLabel("Tables and Views");
    pnlDatabase->setObjectName("pnlDatabase");
    pnlDatabase->setStyleSheet(
        "QLabel { color: white; font-weight: bold; padding: 4px; background: "
        "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1c3f94, stop:1 #a8bde8); }");

    // The column count, captions and widths all come from kTableListColumns, with one entry per
    // column.
    lvTables = new QTableWidget(0, static_cast<int>(std::size(kTableListColumns)));
    lvTables->setObjectName("lvTables");
    QStringList headers;
    for (const TableListColumn& column : kTableListColumns)
        headers << column.caption;
    lvTables->setHorizontalHeaderLabels(headers);
    for (int i = 0; i < static_cast<int>(std::size(kTableListColumns)); ++i)
        lvTables->setColumnWidth(i, kTableListColumns[i].width);
    lvTables->verticalHeader()->hide();
    lvTables->verticalHeader()->setDefaultSectionSize(20);
    lvTables->setShowGrid(true);
    lvTables->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvTables->setSelectionMode(QAbstractItemView::SingleSelection);
    // the cells only show the generator's names
    lvTables->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting and clickable headers are off, so the rows stay in the order in which they were
    // filled.
    lvTables->setSortingEnabled(false);
    lvTables->horizontalHeader()->setSectionsClickable(false);
    lvTables->horizontalHeader()->setHighlightSections(false);
    lvTables->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    mnuSelect = new QMenu(this);
    mnuSelect->setObjectName("mnuSelect");
    QAction* all = mnuSelect->addAction("All Tables and Views");
    all->setObjectName("All1");
    // Menu actions reach the controller through run, like the buttons do.
    connect(all, &QAction::triggered, this, [this] { run([this] { m_controller->All1Click(); }); });
    QAction* none = mnuSelect->addAction("None");
    none->setObjectName("None1");
    connect(none, &QAction::triggered, this,
            [this] { run([this] { m_controller->None1Click(); }); });
    btnSelect = new QToolButton;
    btnSelect->setObjectName("btnSelect");
    btnSelect->setText("&Select");
    btnSelect->setMenu(mnuSelect);
    // With InstantPopup, a click opens the menu at once, and the button has no action of its own.
    btnSelect->setPopupMode(QToolButton::InstantPopup);
    btnSelect->setMinimumSize(110, 26);

    mnuEdit = new QMenu(this);
    mnuEdit->setObjectName("mnuEdit");
    for (const NamingMenuItem& item : kNamingMenu) {
        if (item.separatorBefore)
            mnuEdit->addSeparator();
        QAction* action = mnuEdit->addAction(item.caption);
        action->setObjectName(item.objectName);
        // The operation is copied into a local variable so that each action's lambda captures its
        // own value.
        const NamingOperation operation = item.operation;
        connect(action, &QAction::triggered, this, [this, operation] {
            run([this, operation] { m_controller->NamingMenuClick(operation); });
        });
    }
    btnEdit = new QToolButton;
    btnEdit->setObjectName("btnEdit");
    // "&&" shows one ampersand
    btnEdit->setText("Classes && Modules");
    btnEdit->setMenu(mnuEdit);
    btnEdit->setPopupMode(QToolButton::InstantPopup);
    btnEdit->setMinimumSize(150, 26);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnEdit);
    buttons->addStretch(1);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pnlDatabase);
    layout->addWidget(lvTables, 1);
    layout->addLayout(buttons);
    // itemChanged fires for changes made from code as well as by the user, and every one of them
    // goes to tableItemChanged.
    connect(lvTables, &QTableWidget::itemChanged, this, &TfrmWSWizard::tableItemChanged);
    return page;
}

QWidget* TfrmWSWizard::buildWebServicePage() {
    edtServiceName = valueEdit("edtServiceName", &WizardValues::ServiceName);
    edtServiceURL = valueEdit("edtServiceURL", &WizardValues::ServiceURL);
    edtServicePort = new PortSpinBox;
    edtServicePort->setObjectName("edtServicePort");
    // valueChanged also fires when the value is set from code, so the write is skipped while
    // m_syncing is set. The port is stored as the box's text, a string, not as a number.
    connect(edtServicePort, &QSpinBox::valueChanged, this, [this] {
        if (!m_syncing)
            m_controller->Values().ServicePort = edtServicePort->text().toStdString();
    });
    edtCodeNamespace = valueEdit("edtCodeNamespace", &WizardValues::CodeNamespace);
    // This is a second connection on textEdited. Qt calls slots in the order they were connected,
    // so valueEdit's slot has already stored the new namespace when nameSpaceChanged runs. The
    // callback is optional and is skipped while unset.
    connect(edtCodeNamespace, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (nameSpaceChanged)
            nameSpaceChanged(text.toStdString());
    });

    auto* service = new QGroupBox("Service");
    service->setObjectName("gbService");
    auto* fields = new QFormLayout(service);
    fields->addRow("Service name", edtServiceName);
    fields->addRow("Service URL", edtServiceURL);
    fields->addRow("Service port", edtServicePort);
    fields->addRow("Code namespace", edtCodeNamespace);

    gbCustom = new QGroupBox("Custom Functions");
    gbCustom->setObjectName("gbCustom");
    // Starts empty; embedCustomFunctionsPanel later puts the panel into this layout.
    m_customFunctionsLayout = new QVBoxLayout;
    m_customFunctionsLayout->setObjectName("customFunctionsLayout");
    btnComplex = new QPushButton("Complex Type Editor");
    btnComplex->setObjectName("btnComplex");
    btnComplex->setAutoDefault(false);
    auto* complexRow = new QHBoxLayout;
    complexRow->addStretch(1);
    complexRow->addWidget(btnComplex);
    // the button stays at the group's foot until a panel takes the space above it
    auto* customLayout = new QVBoxLayout(gbCustom);
    customLayout->addLayout(m_customFunctionsLayout, 0);
    customLayout->addStretch(1);
    customLayout->addLayout(complexRow);

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(service);
    layout->addWidget(gbCustom, 1);
    return page;
}

QCheckBox* TfrmWSWizard::optionBox(const char* name, const char* caption,
                                   bool GenerationOptions::*option) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    // clicked comes from the user only, not from setChecked, so checking a box from code writes
    // nothing. With a null option, the box gets no handler here, and the caller connects its own
    // or none.
    if (option)
        connect(box, &QCheckBox::clicked, this,
                [this, option](bool checked) { m_controller->Options().*option = checked; });
    return box;
}

QWidget* TfrmWSWizard::buildCodeGenerationPage() {
    cbCPP = optionBox("cbCPP", "Generate C/C++ database access code (DLL)", nullptr);
    // The C/C++ DLL box is fixed on: it is checked, disabled and tied to no option.
    cbCPP->setChecked(true);
    cbCPP->setEnabled(false);
    cbCPPSample =
        optionBox("cbCPPSample", "Generate C/C++ sample code", &GenerationOptions::CppSample);
    cbDelphi = optionBox(
        "cbDelphi", "Generate Delphi database access code (wrapper for the C/C++ DLL)", nullptr);
    // Both Delphi boxes go to controller handlers through run instead of being bound to an option.
    connect(cbDelphi, &QCheckBox::clicked, this, [this](bool checked) {
        run([this, checked] { m_controller->cbDelphiClick(checked); });
    });
    cbDelphiSample = optionBox("cbDelphiSample", "Generate Delphi sample code", nullptr);
    connect(cbDelphiSample, &QCheckBox::clicked, this, [this](bool checked) {
        run([this, checked] { m_controller->cbDelphiSampleClick(checked); });
    });
    // the console server is always generated: the box has no effect
    cbConsoleWebService =
        optionBox("cbConsoleWebService",
                  "Generate Web Service server  (stand-alone console application)", nullptr);
    cbConsoleWebService->setChecked(true);
    cbCGIWebService =
        optionBox("cbCGIWebService", "Generate Web Service CGI (CGI for IIS or Apache)",
                  &GenerationOptions::CGIWebService);
    // The CGI box is bound to CGIWebService but disabled, so the user cannot change it on this
    // page.
    cbCGIWebService->setEnabled(false);

    lbServiceClients = new QListWidget;
    lbServiceClients->setObjectName("lbServiceClients");
    // Every client row starts checked, enabled and user-checkable.
    for (const char* caption : kClientCaptions) {
        auto* item = new QListWidgetItem(caption, lbServiceClients);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
    }
    for (size_t borland : {ServiceClientItem::Delphi, ServiceClientItem::CppBuilder})
        lbServiceClients->item(static_cast<int>(borland))
            ->setToolTip(
                "Made by a WSDL importer installed as Tools/WSDLImp in the program's "
                "folder; without one the run's log says so.");
    // nothing makes a Java client here: the box stays off and says why
    QListWidgetItem* java = lbServiceClients->item(static_cast<int>(ServiceClientItem::Java));
    // Without ItemIsEnabled, the Java row cannot be toggled. Its unchecked state is set before the
    // itemChanged connection below exists, so that change reaches no handler.
    java->setFlags(Qt::ItemIsUserCheckable);
    java->setCheckState(Qt::Unchecked);
    java->setToolTip("No Java client is generated on this platform.");
    // Runs for any change of a list item, including its check state; it is skipped while m_syncing
    // is set, so filling the list from code writes nothing back.
    connect(lbServiceClients, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_syncing)
            return;
        // row returns -1 for an item that is not in this list, and any row outside 0 to Count-1 is
        // ignored; otherwise the row number indexes ServiceClients directly.
        const int row = lbServiceClients->row(item);
        if (row >= 0 && row < static_cast<int>(ServiceClientItem::Count))
            m_controller->Options().ServiceClients[static_cast<size_t>(row)] =
                item->checkState() == Qt::Checked;
    });

    auto* clients = new QGroupBox("Web Service Clients");
    clients->setObjectName("gbClients");
    auto* clientsLayout = new QVBoxLayout(clients);
    clientsLayout->addWidget(lbServiceClients);

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    for (QCheckBox* box :
         {cbCPP, cbCPPSample, cbDelphi, cbDelphiSample, cbConsoleWebService, cbCGIWebService})
        layout->addWidget(box);
    layout->addWidget(clients, 1);
    return page;
}

// Each picker button calls one WizardController member function, passed as a member pointer,
// through run.
QToolButton* TfrmWSWizard::pickerButton(const char* name, void (WizardController::*handler)()) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText("...");
    connect(button, &QToolButton::clicked, this,
            [this, handler] { run([this, handler] { (m_controller.get()->*handler)(); }); });
    return button;
}

QWidget* TfrmWSWizard::buildCompilersPage() {
    struct PathRow {
        // This is a reference to the dialog's member pointer, so assigning row.edit below sets
        // edtMSDEV and the others even though the rows are const.
        QLineEdit*& edit;
        const char* name;
        const char* label;
        std::string WizardValues::*value;
        const char* button;
        void (WizardController::*handler)();
    };
    const PathRow compilers[] = {
        {edtMSDEV, "edtMSDEV", "Visual C++ compiler", &WizardValues::MSDEV, "btnMSDEV",
         &WizardController::btnMSDEVClick},
        {edtMSWSDL, "edtMSWSDL", "Microsoft WSDL", &WizardValues::MSWSDL, "btnMSWSDL",
         &WizardController::btnMSWSDLClick},
    };
    const PathRow helpCompilers[] = {
        {edtDoxygen, "edtDoxygen", "Doxygen", &WizardValues::Doxygen, "btnDoxygen",
         &WizardController::btnDoxygenClick},
        {edtHHCompiler, "edtHHCompiler", "Help compiler", &WizardValues::HHCompiler,
         "btnHHCompiler", &WizardController::btnHHCompilerClick},
        {edtGraphViz, "edtGraphViz", "GraphViz folder", &WizardValues::GraphViz, "btnGraphviz",
         &WizardController::btnGraphvizClick},
    };
    // Builds one group box with a form row per entry: the edit made by valueEdit, greyed and
    // read-only, followed by its picker button.
    auto group = [this](const char* name, const char* caption, const auto& rows) {
        auto* box = new QGroupBox(caption);
        box->setObjectName(name);
        auto* fields = new QFormLayout(box);
        for (const PathRow& row : rows) {
            row.edit = valueEdit(row.name, row.value);
            makePathEdit(row.edit);
            auto* line = new QHBoxLayout;
            line->addWidget(row.edit, 1);
            line->addWidget(pickerButton(row.button, row.handler));
            fields->addRow(row.label, line);
        }
        return box;
    };
    cbCompileDLL =
        optionBox("cbCompileDLL", "Compile C/C++ DLL code", &GenerationOptions::CompileDLL);
    cbCompileWebService =
        optionBox("cbCompileWebService", "Compile Web Service console application",
                  &GenerationOptions::CompileWebService);
    cbCompileHelp =
        optionBox("cbCompileHelp",
                  "Compile HTML documents ( Generate CHM file for the DLL functions and classes )",
                  &GenerationOptions::CompileHelp);
    cbShowCompiler = optionBox("cbShowCompiler", "Show compiler output window",
                               &GenerationOptions::ShowCompiler);

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group("gbCompilers", "Compilers", compilers));
    layout->addWidget(group("gbHelpCompilers", "Help Compilers (Optional)", helpCompilers));
    for (QCheckBox* box : {cbCompileDLL, cbCompileWebService, cbCompileHelp, cbShowCompiler})
        layout->addWidget(box);
    // The stretch keeps the groups and boxes at the top of the page.
    layout->addStretch(1);
    return page;
}

QWidget* TfrmWSWizard::buildProgressPage() {
    // With plain text format, status text that looks like markup is shown exactly as given.
    pnlProgress = new QLabel;
    pnlProgress->setObjectName("pnlProgress");
    pnlProgress->setFrameShape(QFrame::Panel);
    pnlProgress->setFrameShadow(QFrame::Sunken);
    pnlProgress->setTextFormat(Qt::PlainText);
    pnlProgress->setMinimumHeight(24);
    // An ignored horizontal size policy keeps a long status text from widening the dialog.
    pnlProgress->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    ProgressBar = new QProgressBar;
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setTextVisible(false);
    reProgress = new QTextEdit;
    reProgress->setObjectName("reProgress");
    reProgress->setReadOnly(true);
    reProgress->setAcceptRichText(false);
    reProgress->setLineWrapMode(QTextEdit::NoWrap);
    reProgress->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reProgress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pnlProgress);
    layout->addWidget(ProgressBar);
    layout->addWidget(reProgress, 1);
    return page;
}

void TfrmWSWizard::connectEvents() {
    // Project name edits go through edtProjectChange via run instead of a direct write, unlike the
    // valueEdit fields.
    connect(edtProject, &QLineEdit::textEdited, this, [this](const QString& text) {
        run([this, text] { m_controller->edtProjectChange(text.toStdString()); });
    });
    // textChanged also fires for text set from code, which is why it is guarded by m_syncing.
    connect(memoCopyright, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_syncing)
            m_controller->Values().Copyright = memoCopyright->toPlainText().toStdString();
    });
    connect(btnLoad, &QPushButton::clicked, this,
            [this] { run([this] { m_controller->btnLoadClick(); }); });
    connect(btnComplex, &QPushButton::clicked, this,
            [this] { run([this] { m_controller->btnComplexClick(); }); });
    connect(btnOK, &QPushButton::clicked, this,
            [this] { run([this] { m_controller->btnOKClick(); }); });
    // Close rejects the dialog directly, without asking the controller.
    connect(btnCancel, &QPushButton::clicked, this, &TfrmWSWizard::reject);
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        // index is -1 when no tab is current. Otherwise it is cast to WizardPage, which relies on
        // the tab order set in the constructor.
        if (!m_syncing && index >= 0)
            m_controller->setActivePage(static_cast<WizardPage>(index));
    });
    // the key filters see typed characters only; pasted text passes
    for (QLineEdit* edit : {edtProject, edtServiceName, edtCodeNamespace, edtServiceURL})
        edit->installEventFilter(this);
}

bool TfrmWSWizard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only keys whose text is a single ASCII character are checked; other keys, and non-ASCII
        // characters such as 'é', reach the edit unchecked.
        const QString text = key->text();
        // Tab still moves the focus
        if (text.size() == 1 && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab &&
            text[0].unicode() < 0x80) {
            const char typed = static_cast<char>(text[0].unicode());
            // The URL edit has its own rule, while the project, service name and namespace edits
            // share ProjectKeyDropped. Returning true swallows the key, so a dropped character
            // never reaches the edit.
            const bool dropped =
                watched == edtServiceURL ? ServiceURLKeyDropped(typed) : ProjectKeyDropped(typed);
            if (dropped)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmWSWizard::attachReplaceDialog(TfrmReplace& replace) {
    m_replace = &replace;
    // The wizard keeps a pointer to the dialog and hands only the dialog's controller to
    // WizardController.
    m_controller->setReplaceController(&replace.controller());
}

void TfrmWSWizard::embedCustomFunctionsPanel(QWidget* panel) {
    // the panel brings its own Complex Type Editor button, which also reloads its type lists
    // when the editor closes; a group box inside this group needs no second frame and title
    if (auto* box = qobject_cast<QGroupBox*>(panel)) {
        box->setTitle(QString());
        box->setFlat(true);
    }
    btnComplex->hide();
    // OK stays the one button that Enter presses
    for (QPushButton* button : panel->findChildren<QPushButton*>())
        button->setAutoDefault(false);
    m_customFunctionsLayout->addWidget(panel);
    auto* groupLayout = static_cast<QVBoxLayout*>(gbCustom->layout());
    // Stretch slot 0 is the panel's layout and slot 1 is the spacer above the Complex Type Editor
    // row. Swapping their factors gives the panel the spare height.
    groupLayout->setStretch(0, 1);
    groupLayout->setStretch(1, 0);
}

}  // namespace quillet::wizard
