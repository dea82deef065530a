// How long the main window's connect takes on a big server: the login, the database list and
// every database's tables and views, first through the controller alone (headless), then
// through the real main window on the offscreen platform, tree widget included.
//
//   measure_connect --server postgres --address 127.0.0.1:55442 --user quillet
//
// The password comes from QUILLET_PASSWORD. scripts/measure-connect.sh sets up a server and
// runs this.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <cstdlib>
#include <iostream>

#include "ConsoleHost.h"
#include "LaunchOptions.h"
#include "ProgramFolder.h"
#include "QuilletMainController.h"
#include "Quillet_u.h"
#include "WebServiceDM.h"
#include "frmAbout_u.h"
#include "frmLogin_u.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace quillet::ui;
using quillet::bench::ConsoleHost;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void presetFromOptions(const LaunchOptions& options, LoginValues& login) {
    presetLogin(options, login);
    const char* password = std::getenv("QUILLET_PASSWORD");
    login.password = password ? password : "";
}

size_t tableCount(const ServerTree& tree) {
    size_t count = 0;
    if (const TreeNode* root = tree.root())
        for (const auto& database : root->children)
            count += database->children.size();
    return count;
}

int headless(const LaunchOptions& options) {
    LoginValues login;
    presetFromOptions(options, login);
    Tdm1 dm;
    dm.setAddressSource([&login] { return login.serverIP; });
    ConsoleHost host(login, dm);
    QuilletMainController controller(dm, login, host);
    const Clock::time_point start = Clock::now();
    controller.dispatch(&QuilletMainController::btnConnectClick);
    const double seconds = secondsSince(start);
    const TreeNode* root = controller.tree().root();
    if (!root) {
        std::cerr << "the connect failed\n";
        return 1;
    }
    std::cout << "headless connect: " << root->children.size() << " databases, "
              << tableCount(controller.tree()) << " tables and views listed in " << seconds
              << " s\n";
    return 0;
}

int withWindow(int argc, char* argv[], const LaunchOptions& options) {
    QApplication application(argc, argv);
    TQuilletMain window;
    TfrmLogin login(&window);
    Tdm1 dm;
    dm1 = &dm;
    dm.setAddressSource([&login] { return login.serverAddressText(); });
    TfrmAbout about(&window);
    window.attachForms(dm, login, about);
    presetFromOptions(options, login.values());
    login.loadEdits();

    Clock::time_point start;
    QTimer confirm;
    QObject::connect(&confirm, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() == &login) {
            confirm.stop();
            start = Clock::now();
            login.btnOK->click();
        }
    });
    confirm.start(5);
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (window.tvSQLServer->topLevelItemCount() == 1) {
            const double seconds = secondsSince(start);
            std::cout << "main window connect (offscreen, tree widget filled): "
                      << window.tvSQLServer->topLevelItem(0)->childCount() << " databases in "
                      << seconds << " s\n";
            QApplication::exit(0);  // quit() would close the window and save its place
        }
    });
    done.start(1);
    window.show();
    const int result = QApplication::exec();
    dm1 = nullptr;
    return result;
}

}  // namespace

int main(int argc, char* argv[]) {
    // the metadata scripts of the install folder, not of this program's folder
    quillet::setProgramFolder(QUILLET_BIN_DIR);
    LaunchOptions options;
    try {
        std::vector<std::string> arguments(argv + 1, argv + argc);
        options = parseLaunchOptions(arguments);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n" << launchUsageText();
        return 2;
    }
    if (const int result = headless(options); result != 0)
        return result;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return withWindow(argc, argv, options);
}
