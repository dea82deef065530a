// Quillet: the desktop program. Creates the long-lived forms in their fixed order and runs the
// event loop until the main window closes.
#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "CheckedGenerator.h"
#include "CustomFunctionsPanel.h"
#include "LaunchOptions.h"
#include "ProcessRunner.h"
#include "ProgramFolder.h"
#include "ProjectServiceExtras.h"
#include "Quillet_u.h"
#include "WebServiceDM.h"
#include "frmAbout_u.h"
#include "frmComplexEditor_u.h"
#include "frmLogin_u.h"
#include "frmReplace_u.h"
#include "frmWebServiceWizard.h"

namespace {

// The options of ours among the command line's arguments: those starting with "--" and the
// values of the ones that take one. Qt's own options start with a single "-".
std::vector<std::string> longOptions(int argc, char* argv[]) {
    std::vector<std::string> options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--", 0) != 0)
            continue;
        options.push_back(argument);
        if ((argument == "--server" || argument == "--address" || argument == "--user") &&
            i + 1 < argc)
            options.push_back(argv[++i]);
    }
    return options;
}

// Exits for --help and for wrong options; returns the options otherwise.
quillet::ui::LaunchOptions parseOrExit(const std::vector<std::string>& arguments) {
    quillet::ui::LaunchOptions options;
    try {
        options = quillet::ui::parseLaunchOptions(arguments);
    } catch (const std::invalid_argument& error) {
        std::cerr << "Quillet: " << error.what() << "\n\n" << quillet::ui::launchUsageText();
        std::exit(2);
    }
    if (options.help) {
        std::cout << quillet::ui::launchUsageText();
        std::exit(0);
    }
    return options;
}

// The complex type editor as the main window's File menu opens it.
class ComplexEditorForm : public quillet::ui::ModalForm {
public:
    explicit ComplexEditorForm(quillet::complex::TfrmComplexEditor& editor) : m_editor(editor) {}
    void showModal() override { m_editor.showModal(); }

private:
    quillet::complex::TfrmComplexEditor& m_editor;
};

}  // namespace

int main(int argc, char* argv[]) {
    // help and wrong options are answered before Qt, which needs a display, starts
    parseOrExit(longOptions(argc, argv));
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quillet");
    QApplication::setApplicationDisplayName("Quillet");
    QApplication::setApplicationVersion(QUILLET_VERSION);
    // what is left once Qt has taken its own options
    const QStringList arguments = QApplication::arguments();
    std::vector<std::string> rest;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        rest.push_back(arguments[i].toStdString());
    const quillet::ui::LaunchOptions options = parseOrExit(rest);

    // 1: the main window
    quillet::ui::TQuilletMain quilletMain;
    // 2: the complex type editor, with the definitions of the last OK
    quillet::complex::TfrmComplexEditor frmComplexEditor(&quilletMain);
    ComplexEditorForm complexEditorForm(frmComplexEditor);
    // 3: the login dialog
    quillet::ui::TfrmLogin frmLogin(&quilletMain);
    // 4: the data module; reconnects read the login dialog's live address box
    Tdm1 dataModule;
    dm1 = &dataModule;
    dm1->setAddressSource([&frmLogin] { return frmLogin.serverAddressText(); });
    // 5: the about box
    quillet::ui::TfrmAbout frmAbout(&quilletMain);
    // 6: the generation wizard; its generators list through the data module, its tools start
    // through it
    DataModuleProcessRunner wizardTools(dataModule);
    quillet::wizard::TfrmWSWizard frmWSWizard(
        &quilletMain, wizardTools, [&dataModule, &frmLogin](const std::string& databaseName) {
            std::shared_ptr<TWebServiceCodeGen> generator =
                quillet::wizard::MakeGenerator(databaseName, dataModule);
            generator->UserName = frmLogin.values().UserName;
            return generator;
        });
    // the complex type editor from the Web Service page; the run's extra service texts from the
    // complex types and the project's custom functions, checked before anything is written
    frmWSWizard.complexTypeEditor = [&frmComplexEditor] { frmComplexEditor.showModal(); };
    frmWSWizard.controller().setServiceExtrasFactory(
        [](const quillet::wizard::WizardValues& values) -> std::unique_ptr<ServiceExtras> {
            auto extras = std::make_unique<quillet::wizard::ProjectServiceExtras>(
                quillet::wizard::ProjectServiceExtras::FromFiles(
                    values.Project, values.CodeNamespace, quillet::programFolder()));
            extras->Check();
            return extras;
        });
    // the "Custom Functions" group: the project's functions and their parameter files
    auto* customFunctions = new quillet::wizard::CustomFunctionsPanel(
        [&frmComplexEditor] { return frmComplexEditor.GetTypeNames(); },
        [&frmComplexEditor](const std::string& nameSpacePrefix) {
            frmComplexEditor.SetNameSpace(nameSpacePrefix);
            frmComplexEditor.showModal();
        });
    frmWSWizard.embedCustomFunctionsPanel(customFunctions);
    frmWSWizard.functionListLoader = [customFunctions](const std::string& projectName) {
        customFunctions->setProject(projectName);
    };
    frmWSWizard.nameSpaceChanged = [customFunctions](const std::string& nameSpace) {
        customFunctions->setNameSpace(nameSpace);
    };
    // 7: the Replace dialog of the wizard's naming menu
    quillet::wizard::TfrmReplace frmReplace(&frmWSWizard);
    frmWSWizard.attachReplaceDialog(frmReplace);

    quilletMain.attachForms(dataModule, frmLogin, frmAbout);
    quilletMain.controller().setComplexTypeEditor(&complexEditorForm);
    quilletMain.controller().setGenerationWizard(&frmWSWizard);
    quillet::ui::presetLogin(options, frmLogin.values());
    frmLogin.loadEdits();

    quilletMain.show();
    const int result = QApplication::exec();
    dm1 = nullptr;
    return result;
}
