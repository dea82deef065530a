// What the desktop program's tests share: a program folder of their own, the sample database on a
// backend, a data module logged in through the login values, and a main window host that
// records what the controller asks of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FixDatabaseController.h"
#include "LoginValues.h"
#include "MainWindowHost.h"
#include "ProgramFolder.h"
#include "TestBackends.h"
#include "WebServiceDM.h"

namespace quillet::test {

namespace fs = std::filesystem;

inline std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The type list the tests' program folders carry: a few codes of every kind, and one that is
// not a number.
inline const char* const kTestTypeList =
    "integer=4\n"
    "int=4\n"
    "smallint=5\n"
    "bigint=-5\n"
    "tinyint=-6\n"
    "varchar=12\n"
    "character varying=12\n"
    "char=1\n"
    "character=1\n"
    "uniqueidentifier=1\n"
    "DECIMAL=3\n"
    "numeric=3\n"
    "real=7\n"
    "double=8\n"
    "boolean=-7\n"
    "timestamp=93\n"
    "datetime=93\n"
    "text=-1\n"
    "blob=-4\n"
    "bytea=-4\n"
    "longblob=-4\n"
    "point=-99\n"
    "date=ninety-three\n"
    "integer=12\n";  // a later line for the same type does not count

// A program folder of the test's own: the install folder's metadata and fix scripts, the test
// type list, and room for the log and form-state files. The program looks there while it lives.
class ProgramFolderCopy {
public:
    ProgramFolderCopy() {
        for (const char* folder : {"Metadata", "FixScripts"})
            fs::copy(fs::path(QUILLET_BIN_DIR) / folder, m_dir.path() / folder,
                     fs::copy_options::recursive);
        writeFile(m_dir.path() / "Data" / "GNPK_Types.txt", kTestTypeList);
        quillet::setProgramFolder(m_dir.path().string());
        // the per-user folder of the program's own files, out of the tester's home
        const char* config = std::getenv("XDG_CONFIG_HOME");
        m_hadConfig = config != nullptr;
        m_config = config ? config : "";
        setenv("XDG_CONFIG_HOME", m_userConfig.path().c_str(), 1);
    }
    ~ProgramFolderCopy() {
        quillet::setProgramFolder(QUILLET_BIN_DIR);
        if (m_hadConfig)
            setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    fs::path path() const { return m_dir.path(); }
    // $XDG_CONFIG_HOME while the copy lives
    fs::path userConfig() const { return m_userConfig.path(); }
    fs::path operator/(const std::string& relative) const { return m_dir.path() / relative; }

private:
    TempDir m_dir;
    TempDir m_userConfig;
    std::string m_config;
    bool m_hadConfig = false;
};

inline std::string sampleScript(BackendKind kind) {
    const char* file = kind == BackendKind::SQLite       ? "examples/shop-sqlite.sql"
                       : kind == BackendKind::PostgreSQL ? "examples/shop-postgres.sql"
                                                         : "examples/shop-mariadb.sql";
    return fileText(fs::path(QUILLET_SOURCE_DIR) / file);
}

inline uint8_t clientCode(const Backend& backend) {
    return static_cast<uint8_t>(backend.clientCode());
}

// The name the login dialog shows for the backend's server type.
inline std::string serverTypeName(BackendKind kind) {
    return kind == BackendKind::SQLite       ? "SQLite"
           : kind == BackendKind::PostgreSQL ? "PostgreSQL"
                                             : "MySQL";
}

// The login dialog's edits filled for the backend, and a data module that reads the address
// box at every reconnect, as the program binds them.
struct LoginSession {
    explicit LoginSession(const Backend& backend) {
        login.serverTypeIndex = ui::serverChoiceIndex(clientCode(backend));
        login.serverIP = backend.address();
        login.userID = backend.user();
        login.password = backend.password();
        dm.setAddressSource([this] { return login.serverIP; });
    }
    ui::LoginValues login;
    Tdm1 dm;
};

// Logs the data module in as the login dialog's OK does and returns any error text.
inline std::string logIn(LoginSession& session) {
    return session.login.confirm(session.dm);
}

// A fix dialog without a window: records the clipboard and the closing.
class RecordingFixHost : public ui::FixDialogHost {
public:
    void showException(const std::string& text) override { exceptions.push_back(text); }
    void setClipboardText(const std::string& text) override { clipboard = text; }
    void logChanged() override { ++logChanges; }
    void closeDialog() override { ++closed; }

    std::vector<std::string> exceptions;
    std::string clipboard;
    int logChanges = 0;
    int closed = 0;
};

// The main window as the controller sees it, recording every request.
class RecordingHost : public ui::MainWindowHost {
public:
    explicit RecordingHost(LoginSession& session) : m_session(session) {}

    // What the login dialog does when shown; by default the user presses OK.
    std::function<bool(LoginSession&)> onLogin = [](LoginSession& session) {
        const std::string error = logIn(session);
        EXPECT_EQ(error, "");
        return true;
    };
    // What happens while the Fix Database dialog is shown; by default it is only closed.
    std::function<void(const std::string&)> onFixDialog;

    bool showLoginDialog() override {
        ++loginShown;
        return onLogin(m_session);
    }
    void showErrorMessage(const std::string& text, const std::string& caption) override {
        errorMessages.push_back(caption + ": " + text);
    }
    void showInformation(const std::string& text, const std::string& caption) override {
        information.push_back(caption + ": " + text);
    }
    void showException(const std::string& text) override { exceptions.push_back(text); }
    void setBusyCursor(bool busy) override { busyChanges.push_back(busy); }
    void showFixDatabaseDialog(const std::string& databaseName) override {
        fixDialogs.push_back(databaseName);
        if (onFixDialog)
            onFixDialog(databaseName);
    }
    void showAboutBox() override { ++aboutShown; }
    bool openDocument(const std::string& path) override {
        openedDocuments.push_back(path);
        return documentsOpen;
    }
    void closeMainWindow() override { ++closeRequests; }
    // Runs the work at once; with cancelWork the user cancels at once instead: the work sees
    // its flag set and the call answers false.
    bool runWhileWaiting(const std::string& text,
                         const std::function<void(const std::atomic<bool>&)>& work) override {
        waitTexts.push_back(text);
        std::atomic<bool> cancelled{cancelWork};
        work(cancelled);
        return !cancelWork;
    }
    void waitForBackgroundWork() override { ++backgroundWaits; }
    bool cancelWork = false;
    std::vector<std::string> waitTexts;
    int backgroundWaits = 0;

    bool documentsOpen = true;  // what the desktop answers
    int loginShown = 0;
    int aboutShown = 0;
    int closeRequests = 0;
    std::vector<std::string> errorMessages;
    std::vector<std::string> information;
    std::vector<std::string> exceptions;
    std::vector<bool> busyChanges;
    std::vector<std::string> fixDialogs;
    std::vector<std::string> openedDocuments;

private:
    LoginSession& m_session;
};

// Whether a table or view of that name exists, asked through the backend's own driver.
inline bool objectExists(Backend& backend, const std::string& name) {
    std::string literal = "'";
    for (char c : name)
        literal += c == '\'' ? std::string("''") : std::string(1, c);
    literal += "'";
    switch (backend.kind()) {
        case BackendKind::SQLite:
            return backend.queryValue("SELECT count(*) FROM sqlite_master WHERE name = " +
                                      literal) == "1";
        case BackendKind::PostgreSQL:
            return backend.queryValue("SELECT count(*) FROM pg_class WHERE relname = " + literal) ==
                   "1";
        case BackendKind::MariaDB:
            return backend.queryValue(
                       "SELECT count(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                       "DATABASE() AND TABLE_NAME = " +
                       literal) == "1";
    }
    return false;
}

}  // namespace quillet::test
