// A main window for the benchmarks of the connect: it confirms the login dialog at once (the
// values preset in LoginValues) and prints any message on the console.
#pragma once

#include <iostream>
#include <string>

#include "LoginValues.h"
#include "MainWindowHost.h"
#include "WebServiceDM.h"

namespace quillet::bench {

class ConsoleHost : public quillet::ui::MainWindowHost {
public:
    ConsoleHost(quillet::ui::LoginValues& login, Tdm1& dm) : m_login(login), m_dm(dm) {}
    bool showLoginDialog() override {
        const std::string error = m_login.confirm(m_dm);
        if (!error.empty())
            std::cerr << "login: " << error << "\n";
        return true;
    }
    void showErrorMessage(const std::string& text, const std::string&) override {
        std::cerr << "error: " << text << "\n";
    }
    void showInformation(const std::string& text, const std::string&) override {
        std::cerr << text << "\n";
    }
    void showException(const std::string& text) override { std::cerr << "error: " << text << "\n"; }
    void setBusyCursor(bool) override {}
    void showFixDatabaseDialog(const std::string&) override {}
    void showAboutBox() override {}
    bool openDocument(const std::string&) override { return true; }
    void closeMainWindow() override {}

private:
    quillet::ui::LoginValues& m_login;
    Tdm1& m_dm;
};

}  // namespace quillet::bench
