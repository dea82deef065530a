// The wizard's settings file: its keys and their order, when it is read and written, the port
// rule, the copyright loader, where the file lives, and the edits' key filters.
#include <gtest/gtest.h>

#include <fstream>

#include "IniFile.h"
#include "TextFiles.h"
#include "WizardTestSupport.h"

using namespace quillet::test;
using namespace quillet::wizard;

namespace {

// At first start there is no settings file. ProjectPath is the install folder without its trailing
// slash, and with no project name OK is disabled.
TEST(WizardSettings, FirstStartShowsOnlyTheProjectPageWithTheInstallFolder) {
    WizardHarness h;
    ASSERT_TRUE(h.wizard->dispatch([&] { h.wizard->FormShow(); }));
    const WizardValues& v = h.wizard->Values();
    EXPECT_EQ(v.ProjectPath + "/", h.install.path());
    EXPECT_EQ(v.Project, "");
    EXPECT_FALSE(h.wizard->OkEnabled());
    EXPECT_TRUE(h.wizard->TabVisible(WizardPage::Project));
    for (WizardPage page :
         {WizardPage::Database, WizardPage::WebService, WizardPage::CodeGeneration,
          WizardPage::Compilers, WizardPage::Progress})
        EXPECT_FALSE(h.wizard->TabVisible(page));
    // the designed values of this platform
    EXPECT_EQ(v.ServiceName, "WebService1");
    EXPECT_EQ(v.ServiceURL, "http://localhost");
    EXPECT_EQ(v.ServicePort, "80");
    EXPECT_EQ(v.CodeNamespace, "ns1");
    // The make tool is looked up in the install folder's Tools folder, while the other tools have
    // fixed system paths.
    EXPECT_EQ(v.MSDEV, h.install.path() + "Tools/quillet-make");
    EXPECT_EQ(v.MSWSDL, "/usr/bin/wsdl");
    EXPECT_EQ(v.Doxygen, "/usr/bin/doxygen");
    EXPECT_EQ(v.HHCompiler, "");
    EXPECT_EQ(v.GraphViz, "/usr/bin");
    EXPECT_FALSE(std::filesystem::exists(h.settingsFile())) << "written only by a run";
}

// The 14 keys are five in [General] and nine in [Environments], which with the two headers makes
// 16 lines.
TEST(WizardSettings, FourteenKeysInTheirOrder) {
    WizardHarness h;
    // Starts from the same designed values the first showing uses.
    WizardValues values = DesignedWizardValues(h.install.path());
    values.Author = "Ann";
    values.ServicePort = "8080";
    SaveUserOptions(values, h.settingsFile());
    const std::vector<std::string> expected = {
        "[General]",
        "Author=Ann",
        "Version=",
        "CopyrightPath=",
        "ProjectName=",
        "ProjectPath=",
        "[Environments]",
        "GraphViz=/usr/bin",
        "HHCompiler=",
        "Doxygen=/usr/bin/doxygen",
        "MSDEV=" + h.install.path() + "Tools/quillet-make",
        "MSWSDL=/usr/bin/wsdl",
        "ServiceName=WebService1",
        "ServiceURL=http://localhost",
        "ServicePort=8080",
        "ServiceNamespace=ns1",
    };
    EXPECT_EQ(quillet::readLines(h.settingsFile()), expected);
    // readLines compares without line ends; the raw bytes show that each line ends in CRLF.
    EXPECT_NE(quillet::readFileBytes(h.settingsFile()).find("Author=Ann\r\n"), std::string::npos);
}

TEST(WizardSettings, ARunKeepsTheAuthorAChangeWithoutARunIsUndone) {
    WizardHarness h;
    h.showForProject();
    h.wizard->Values().Author = "Ann";
    h.wizard->dispatch([&] { h.wizard->btnOKClick(); });
    ASSERT_TRUE(h.wizard->Finished()) << testing::PrintToString(h.host.errors);

    // Each showing reloads the values from the settings file. Author is kept because the run saved
    // it.
    h.wizard->FormShow();
    EXPECT_EQ(h.wizard->Values().Author, "Ann");
    h.wizard->Values().Author = "Bob";  // typed, no run
    // The typed "Bob" was never saved, so this showing reloads "Ann" and undoes it.
    h.wizard->FormShow();
    EXPECT_EQ(h.wizard->Values().Author, "Ann");

    // A new controller, as at a program start, reads everything back from the file written by the
    // run.
    h.startProgram();
    h.wizard->FormShow();
    EXPECT_EQ(h.wizard->Values().Author, "Ann");
    EXPECT_EQ(h.wizard->Values().Project, "Shop");
    EXPECT_EQ(h.wizard->Values().ServiceName, "ShopService");
    EXPECT_TRUE(h.wizard->OkEnabled()) << "a stored project name enables OK";
}

TEST(WizardSettings, AbsentEnvironmentKeysKeepTheEditsGeneralKeysEmptyThem) {
    WizardHarness h;
    // The file holds only ServiceName.
    TIniFile ini(h.settingsFile());
    ini.WriteString("Environments", "ServiceName", "Stored");
    WizardValues values = DesignedWizardValues(h.install.path());
    values.Author = "typed";
    values.MSWSDL = "/opt/wsdl";
    // Absent [Environments] keys leave the current value, so MSWSDL stays. Absent [General] keys
    // set it to empty, so Author becomes "".
    LoadUserOptions(values, h.settingsFile());
    EXPECT_EQ(values.ServiceName, "Stored");
    EXPECT_EQ(values.MSWSDL, "/opt/wsdl");
    EXPECT_EQ(values.Author, "");
}

struct PortCase {
    const char* stored;
    const char* shown;
};

// Commas are removed first, and text that is not a whole number falls back to 80. The cases put 32
// and 32767 inside the accepted range and 31 and 99999 outside it.
TEST(WizardSettings, PortLosesItsCommasAndFallsBackTo80) {
    const PortCase cases[] = {{"8,080", "8080"}, {"8080", "8080"}, {"1,2,3,4", "1234"},
                              {"80a", "80"},     {"", "80"},       {"99999", "80"},
                              {"31", "80"},      {"32", "32"},     {"32767", "32767"}};
    for (const PortCase& c : cases)
        EXPECT_EQ(PortTextFromSetting(c.stored), c.shown) << c.stored;

    WizardHarness h;
    // The same rule applies when a showing reads the stored port.
    TIniFile(h.settingsFile()).WriteString("Environments", "ServicePort", "8,080");
    h.wizard->FormShow();
    EXPECT_EQ(h.wizard->Values().ServicePort, "8080");
}

TEST(WizardSettings, CopyrightIsLoadedFromItsFileOnEveryShowing) {
    WizardHarness h;
    const std::string file = h.install.path() + "copyright.txt";
    quillet::writeTextFile(file, "(c) Ann\r\nAll rights reserved.\r\n");
    h.host.pickedPath = file;
    h.wizard->btnLoadClick();
    // Loading turns the file's CRLF line ends into LF in the memo.
    EXPECT_EQ(h.wizard->Values().Copyright, "(c) Ann\nAll rights reserved.\n");
    EXPECT_EQ(h.wizard->Values().CopyrightFile, file);
    EXPECT_EQ(h.host.fileRequests.back().filter, "Text files (*.txt);;All files (*)");

    SaveUserOptions(h.wizard->Values(), h.settingsFile());
    h.wizard->Values().Copyright = "edited by hand";
    // A showing reloads the memo from the stored file, which overwrites the hand edit.
    h.wizard->FormShow();
    EXPECT_EQ(h.wizard->Values().Copyright, "(c) Ann\nAll rights reserved.\n");

    EXPECT_TRUE(h.host.errors.empty()) << h.host.errors.front();

    // a file that is gone since leaves the memo as it is, and the user is told once
    std::filesystem::remove(file);
    // The file is gone now, so the memo must keep the hand edit.
    h.wizard->Values().Copyright = "edited by hand";
    h.wizard->FormShow();
    EXPECT_EQ(h.wizard->Values().Copyright, "edited by hand");
    ASSERT_EQ(h.host.errors.size(), 1u);
    EXPECT_EQ(h.host.errors[0], "The copyright file was not loaded: \"" + file +
                                    "\" is gone or is no file.\nThe copyright text stays as it "
                                    "was; Load picks another file.");
    // The error count stays at one after this second showing.
    h.wizard->FormShow();
    EXPECT_EQ(h.host.errors.size(), 1u) << "said again on the next showing";
    EXPECT_EQ(h.wizard->Values().CopyrightFile, file) << "the stored setting is kept";
}

TEST(WizardSettings, ACopyrightFileThatCannotBeReadIsReportedAndChangesNothing) {
    WizardHarness h;
    h.showForProject();
    h.wizard->Values().Copyright = "edited by hand";
    const std::string folder = h.install.path() + "a folder.txt";
    std::filesystem::create_directory(folder);
    // Each case pairs a picked path with the reason the system gives for failing to open it.
    const struct {
        std::string picked, reason;
    } cases[] = {
        {h.install.path() + "missing.txt", "No such file or directory"},
        {folder, "Is a directory"},
    };
    for (const auto& c : cases) {
        h.host.errors.clear();
        h.host.pickedPath = c.picked;
        h.wizard->btnLoadClick();
        EXPECT_EQ(h.wizard->Values().Copyright, "edited by hand") << c.picked;
        EXPECT_EQ(h.wizard->Values().CopyrightFile, "") << c.picked;
        ASSERT_EQ(h.host.errors.size(), 1u) << c.picked;
        EXPECT_EQ(h.host.errors[0], "The copyright file was not loaded: Cannot open file \"" +
                                        c.picked + "\". " + c.reason +
                                        "\nThe copyright text stays as it was.");
    }

    // a stored file that is a folder is reported by the next showing
    h.wizard->Values().CopyrightFile = folder;
    SaveUserOptions(h.wizard->Values(), h.settingsFile());
    h.host.errors.clear();
    h.wizard->FormShow();
    ASSERT_EQ(h.host.errors.size(), 1u);
    EXPECT_NE(h.host.errors[0].find("\"" + folder + "\" is gone or is no file."),
              std::string::npos);
    EXPECT_EQ(h.wizard->Values().Copyright, "edited by hand");
}

TEST(WizardSettings, TheRunHandsTheMemoWithCrLfLines) {
    WizardValues values;
    values.Copyright = "(c) Ann\nline two";
    // Each memo line gets CRLF and the last line gains one: "(c) Ann\nline two" becomes "(c)
    // Ann\r\nline two\r\n".
    EXPECT_EQ(RunSettingsOf(values).Copyright, "(c) Ann\r\nline two\r\n");
}

TEST(WizardSettings, TheFileMovesToThePerUserFolderWhenTheInstallFolderIsNotWritable) {
    WizardHarness h;
    // an install folder below a regular file cannot take a file
    const std::string blocked = h.install.path() + "blocker";
    quillet::writeTextFile(blocked, "");
    // A program folder below a regular file cannot be created, so writing falls back to
    // Quillet.ini in the per-user Quillet folder under XDG_CONFIG_HOME.
    quillet::setProgramFolder(blocked + "/bin/");
    EXPECT_EQ(settingsFileForWriting(), h.config.quilletFolder() + "Quillet.ini");
    WizardValues values;
    values.Author = "Ann";
    SaveUserOptions(values, settingsFileForWriting());
    EXPECT_EQ(settingsFileForReading(), h.config.quilletFolder() + "Quillet.ini");

    // reads look in the per-user folder first, and writes follow them there
    quillet::setProgramFolder(h.install.path());
    EXPECT_EQ(settingsFileForReading(), h.config.quilletFolder() + "Quillet.ini");
    EXPECT_EQ(settingsFileForWriting(), h.config.quilletFolder() + "Quillet.ini");
    h.wizard->FormShow();
    EXPECT_EQ(h.wizard->Values().Author, "Ann");
}

TEST(WizardSettings, AWritableInstallFolderHoldsTheFile) {
    WizardHarness h;
    // By default the install folder is writable, so both reads and writes use the install folder's
    // Quillet.ini.
    EXPECT_EQ(settingsFileForWriting(), h.settingsFile());
    EXPECT_EQ(settingsFileForReading(), h.settingsFile());
}

struct KeyCase {
    char key;
    bool droppedByProject;
    bool droppedByURL;
};

TEST(WizardSettings, KeyFiltersDropTypedCharacters) {
    const KeyCase cases[] = {{'\t', true, true},  {' ', true, true},   {'"', true, true},
                             {'\'', true, true},  {'*', true, true},   {'/', true, false},
                             {':', true, false},  {'<', true, true},   {'>', true, true},
                             {'?', true, true},   {'\\', true, true},  {'|', true, true},
                             {'a', false, false}, {'_', false, false}, {'.', false, false},
                             {'-', false, false}, {'1', false, false}};
    for (const KeyCase& c : cases) {
        EXPECT_EQ(ProjectKeyDropped(c.key), c.droppedByProject) << "'" << c.key << "'";
        EXPECT_EQ(ServiceURLKeyDropped(c.key), c.droppedByURL) << "'" << c.key << "'";
    }
}

}  // namespace
