// What the program takes at start: its command line, the login's values and the form-state file.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "FormState.h"
#include "LaunchOptions.h"
#include "ProgramFiles.h"
#include "UiTestSupport.h"

namespace quillet::test {
namespace {

using ui::LaunchOptions;
using ui::LoginValues;

// Each case parses its arguments and presets a fresh LoginValues, then checks the index, address
// and user it sets. "mysql" and "mariadb" both give index 1, and "mssql" gives 0, the same as no
// arguments. An empty "--user" value is taken and leaves the user empty.
TEST(LaunchOptions, PresetTheLoginDialog) {
    struct Case {
        std::vector<std::string> arguments;
        int serverTypeIndex;
        const char* address;
        const char* user;
    } cases[] = {
        {{}, 0, "127.0.0.1", ""},  // the dialog's defaults
        {{"--server", "sqlite", "--address", "build/bin/shop.db"}, 4, "build/bin/shop.db", ""},
        {{"--server", "postgres", "--address", "db.local:5432", "--user", "ann"},
         3,
         "db.local:5432",
         "ann"},
        {{"--server", "mysql"}, 1, "127.0.0.1", ""},
        {{"--server", "mariadb"}, 1, "127.0.0.1", ""},
        {{"--server", "oracle"}, 2, "127.0.0.1", ""},
        {{"--server", "mssql", "--user", ""}, 0, "127.0.0.1", ""},
        {{"--server", "odbc", "--address", "DSN=shop;"}, 5, "DSN=shop;", ""},
    };
    for (const Case& c : cases) {
        LoginValues login;
        ui::presetLogin(ui::parseLaunchOptions(c.arguments), login);
        // The failure note names only the argument count, so the two-argument cases (mysql,
        // mariadb, oracle) are told apart only by their expected values.
        EXPECT_EQ(login.serverTypeIndex, c.serverTypeIndex) << c.arguments.size();
        EXPECT_EQ(login.serverIP, c.address);
        EXPECT_EQ(login.userID, c.user);
        // No argument ever fills the password, and the Oracle SID keeps "XE" in every case.
        EXPECT_EQ(login.password, "");
        EXPECT_EQ(login.oracleSID, "XE");
    }
    // "--help" is checked on the parsed options alone, without presetting a login.
    EXPECT_TRUE(ui::parseLaunchOptions({"--help"}).help);
}

// Every list must throw std::invalid_argument with the expected phrase in its message. A bare word
// such as "shop.db" counts as an unknown option. Both the spaced and the "=" form of "--password"
// are refused.
TEST(LaunchOptions, RefuseWhatTheyDoNotKnowAndPasswords) {
    struct Case {
        std::vector<std::string> arguments;
        const char* messagePart;
    } cases[] = {
        {{"--server"}, "needs a value"},
        {{"--server", "db2"}, "unknown server type"},
        {{"--password", "secret"}, "passwords are not taken"},
        {{"--password=secret"}, "passwords are not taken"},
        {{"--frobnicate"}, "unknown option"},
        {{"shop.db"}, "unknown option"},
    };
    for (const Case& c : cases) {
        try {
            ui::parseLaunchOptions(c.arguments);
            // Reached only when nothing was thrown; each case has at least one argument, so index
            // 0 exists.
            ADD_FAILURE() << c.arguments[0];
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.messagePart), std::string::npos)
                << error.what();
            // No message may echo the refused password value, whichever case produced it.
            EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
        }
    }
}

// The five indices map to codes 0→3, 1→9, 2→2, 3→10 and 4→11. For example, index 3 with "db:5432"
// gives code 10 and connection "db:5432@". An empty address gives an empty connection string
// rather than "@".
TEST(LoginValues, OkKeepsTheValuesAndLogsTheDataModuleIn) {
    // Points the program at a copy that holds the metadata, so confirm finds the files it needs.
    ProgramFolderCopy folder;
    struct Case {
        int index;
        const char* address;
        uint8_t code;
        const char* name;
        const char* connection;
    } cases[] = {
        {0, "127.0.0.1", 3, "MS SQL", "127.0.0.1@"},
        {1, "127.0.0.1", 9, "MySQL", "127.0.0.1@"},
        {2, "127.0.0.1", 2, "Oracle", "127.0.0.1@"},  // the data module hands on ""
        {3, "db:5432", 10, "PostgreSQL", "db:5432@"},
        {4, "/data/shop.db", 11, "SQLite", "/data/shop.db@"},
        {0, "", 3, "MS SQL", ""},
    };
    for (const Case& c : cases) {
        LoginValues login;
        // A fresh data module per case, so its server type and user come from this case alone.
        Tdm1 dm;
        login.serverTypeIndex = c.index;
        login.serverIP = c.address;
        login.userID = "ann";
        login.password = "pw";
        EXPECT_EQ(login.confirm(dm), "") << c.name;
        EXPECT_EQ(login.ServerTypeCode, c.code);
        EXPECT_EQ(login.ServerTypeName, c.name);
        EXPECT_EQ(login.ServerAddress, c.address);
        EXPECT_EQ(login.UserName, "ann");
        EXPECT_EQ(login.Password, "pw");
        EXPECT_EQ(login.OracleSID, "XE");
        EXPECT_EQ(login.connectionString(), c.connection);
        EXPECT_EQ(dm.ServerType, c.code);
        EXPECT_EQ(dm.UserName, "ann");
    }

    // an error of the data module comes back as text: the dialog still closes with OK
    fs::remove_all(folder / "Metadata" / "SQLite");
    LoginValues login;
    Tdm1 dm;
    login.serverTypeIndex = 4;
    // With the SQLite metadata removed, confirm does not throw; it returns an error text that
    // names the missing Databases.sql.
    EXPECT_NE(login.confirm(dm).find("Databases.sql"), std::string::npos);
    // The values are already kept even though the login failed.
    EXPECT_EQ(login.ServerTypeName, "SQLite");
}

// Before anything is saved there is no file, so loading yields no geometry. Saving writes one INI
// section with CRLF line ends and the maximized flag as 1. A negative Top is read back as written.
TEST(FormState, HoldsOnlyTheWindowGeometry) {
    ProgramFolderCopy folder;
    const std::string file = ui::formStateFilePath();
    EXPECT_EQ(fs::path(file).parent_path(), folder.path());
    EXPECT_FALSE(ui::loadFormState(file).has_value());

    ui::saveFormState(file, {40, -20, 900, 600, true});
    EXPECT_EQ(fileText(file),
              "[FormState]\r\nLeft=40\r\nTop=-20\r\nWidth=900\r\nHeight=600\r\nMaximized=1\r\n");
    const std::optional<ui::WindowGeometry> read = ui::loadFormState(file);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->left, 40);
    EXPECT_EQ(read->top, -20);
    EXPECT_EQ(read->width, 900);
    EXPECT_EQ(read->height, 600);
    EXPECT_TRUE(read->maximized);

    // values that make no window are not taken
    for (const char* broken : {"[FormState]\r\nLeft=0\r\nTop=0\r\nWidth=10\r\nHeight=600\r\n",
                               "[FormState]\r\nLeft=0\r\nTop=0\r\nWidth=wide\r\nHeight=600\r\n",
                               "[FormState]\r\nLeft=0\r\nTop=0\r\nWidth=900\r\n"}) {
        // Each round overwrites the same file, so only that round's text is loaded.
        writeFile(file, broken);
        // Rejected files: a width of 10, a width that is not a number, and a missing Height.
        EXPECT_FALSE(ui::loadFormState(file).has_value()) << broken;
    }
}

// The form state goes to the per-user folder when the install folder is not writable, and is
// read from there first.
TEST(FormState, FallsBackToThePerUserFolderWhenTheInstallFolderIsNotWritable) {
    // The copy has redirected XDG_CONFIG_HOME, so the per-user file lies under
    // userConfig()/Quillet.
    ProgramFolderCopy folder;
    const fs::path userFile = folder.userConfig() / "Quillet" / "QuilletFormState.ini";
    // While the program folder is writable, the file to write is the one in the program folder.
    EXPECT_EQ(ui::formStateFileToWrite(), (folder / "QuilletFormState.ini").string());

    // /proc takes no new file, whatever the user (the tests may run as root)
    quillet::setProgramFolder("/proc/");
    ASSERT_EQ(ui::formStateFileToWrite(), userFile.string());
    ui::saveFormState(ui::formStateFileToWrite(), {10, 20, 800, 500, false});
    // Once saved there, the read path also turns to the per-user file.
    EXPECT_EQ(ui::formStateFilePath(), userFile.string());
    quillet::setProgramFolder(folder.path().string());
    // After the writable program folder is restored, the per-user file is still the one read.
    EXPECT_EQ(ui::formStateFilePath(), userFile.string());
    const std::optional<ui::WindowGeometry> read = ui::loadFormState(ui::formStateFilePath());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->width, 800);
}

// Every path is built on the program folder the copy set, not on the build's bin folder.
TEST(ProgramFiles, LiveInTheProgramFolder) {
    ProgramFolderCopy folder;
    EXPECT_EQ(ui::helpFilePath(), (folder / "Help/qlt.html").string());
    EXPECT_EQ(ui::userGuidePath(), (folder / "Manual/qlt.pdf").string());
    EXPECT_EQ(ui::homePagePath(), (folder / "Help/home.html").string());
    EXPECT_EQ(ui::skinFilePath(), (folder / "mxskin10.skn").string());
    EXPECT_EQ(ui::aboutVersionText(), "Version 1.0.0.1");
}

// Checks the build's bin folder, because the copy holds only Metadata and FixScripts.
TEST(ProgramFiles, ShipInTheInstallFolder) {
    for (const char* file : {"Help/qlt.html", "Help/home.html", "Manual/qlt.pdf", "mxskin10.skn"})
        EXPECT_TRUE(fs::is_regular_file(fs::path(QUILLET_BIN_DIR) / file)) << file;
    // A real PDF begins with the "%PDF-" header.
    EXPECT_EQ(fileText(fs::path(QUILLET_BIN_DIR) / "Manual/qlt.pdf").substr(0, 5), "%PDF-");
}

// The help and the user's guide describe this version: the generation wizard and its run, the
// custom functions and the Complex Type Editor, each with its pictures, and nothing is left
// "not part of this version".
TEST(ProgramFiles, HelpAndGuideDescribeTheWizard) {
    const std::string help = fileText(fs::path(QUILLET_BIN_DIR) / "Help/qlt.html");
    const std::string guide = fileText(fs::path(QUILLET_SOURCE_DIR) / "install/Manual/qlt.ms");
    // the words of a text, with its line breaks as blanks
    auto words = [](std::string text) {
        // Turns line breaks into blanks, so a phrase wrapped across lines still matches.
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    };
    const std::string helpWords = words(help), guideWords = words(guide);
    // Passes pointers so the failure note can say whether the help or the guide lacks a phrase.
    for (const std::string* text : {&helpWords, &guideWords}) {
        for (const char* part :
             {"Web Service Parameters", "Database, Web Service, Code Generation and Compilers",
              "Classes &", "Custom Functions of the", "Complex Type Editor", "Code Snippet",
              "Cancel", "files written so far", "README.md", "QUILLET_ADDRESS", "Tools/WSDLImp",
              "no Java client", "Ctrl+C"})
            EXPECT_NE(text->find(part), std::string::npos)
                << part << " in the " << (text == &helpWords ? "help" : "guide");
        EXPECT_EQ(text->find("not part of this version"), std::string::npos);
        EXPECT_EQ(text->find("start Quillet again"), std::string::npos);
    }
    // every picture of the help ships beside it
    int pictures = 0;
    // Each match of `<img src="` yields one picture name, taken up to the next quote. The loop's
    // increment step counts the pictures.
    for (size_t at = 0; (at = help.find("<img src=\"", at)) != std::string::npos; ++pictures) {
        // Skips the 10 characters of `<img src="` to reach the file name.
        at += 10;
        const std::string picture = help.substr(at, help.find('"', at) - at);
        EXPECT_TRUE(fs::is_regular_file(fs::path(QUILLET_BIN_DIR) / "Help" / picture)) << picture;
    }
    EXPECT_GE(pictures, 10);
    // the guide's figures are in the PDF
    int figures = 0;
    // Stepping one past each match finds the next one instead of the same one again.
    for (size_t at = 0; (at = guide.find("\n.FIGURE ", at)) != std::string::npos; ++at)
        ++figures;
    const std::string pdf = fileText(fs::path(QUILLET_BIN_DIR) / "Manual/qlt.pdf");
    int images = 0;
    for (size_t at = 0; (at = pdf.find("/Subtype /Image", at)) != std::string::npos; ++at)
        ++images;
    EXPECT_GE(figures, 10);
    // Exactly one image object in the PDF per ".FIGURE" line of the guide.
    EXPECT_EQ(images, figures);
}

}  // namespace
}  // namespace quillet::test
