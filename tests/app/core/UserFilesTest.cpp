// The program's own files: the install folder when it can be written, else the user's folder;
// always the user's folders for a system install.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "ProgramFolder.h"
#include "TestBackends.h"
#include "UserFiles.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a temporary tree: an install folder holding Data, with the config and state homes
// pointed inside the tree. SetUp saves the program folder and the environment variables, and
// TearDown puts them back.
class UserFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedFolder = quillet::programFolder();
        const char* config = std::getenv("XDG_CONFIG_HOME");
        // Whether the variable was set is kept apart from its text, so that TearDown can unset it
        // rather than set it to an empty string.
        m_hadConfig = config != nullptr;
        m_savedConfig = config ? config : "";
        const char* state = std::getenv("XDG_STATE_HOME");
        m_hadState = state != nullptr;
        m_savedState = state ? state : "";
        // HOME is saved as text only; TearDown always sets it back, to an empty string if it was
        // unset.
        m_savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        fs::create_directories(m_dir / "install/Data");
        quillet::setProgramFolder((m_dir / "install").string());
        ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (m_dir / "state").c_str(), 1);
    }
    void TearDown() override {
        quillet::setProgramFolder(m_savedFolder);
        if (m_hadConfig)
            ::setenv("XDG_CONFIG_HOME", m_savedConfig.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        if (m_hadState)
            ::setenv("XDG_STATE_HOME", m_savedState.c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        ::setenv("HOME", m_savedHome.c_str(), 1);
        // Tests may make Data read only, and restoring the owner's rights lets the temporary tree
        // be removed.
        fs::permissions(m_dir / "install/Data", fs::perms::owner_all);
    }
    std::string installed(const std::string& name) const {
        return (m_dir / "install" / name).string();
    }
    std::string user(const std::string& name) const {
        // The user folder is the config home with "Quillet" added.
        return (m_dir / "config/Quillet" / name).string();
    }

    quillet::test::TempDir m_dir;
    std::string m_savedFolder;
    std::string m_savedConfig;
    std::string m_savedState;
    bool m_hadState = false;
    std::string m_savedHome;
    bool m_hadConfig = false;
};

}  // namespace

TEST_F(UserFilesTest, TheInstallFolderWhileItCanBeWritten) {
    // The folder is returned with a trailing slash.
    EXPECT_EQ(quillet::userConfigFolder(), (m_dir / "config/Quillet/").string());
    EXPECT_EQ(quillet::programFileForReading("Data/Complex.XTDEF"),
              installed("Data/Complex.XTDEF"));
    // Writing into a writable install folder creates the missing Data/Custom folder, as the next
    // check shows.
    EXPECT_EQ(quillet::programFileForWriting("Data/Custom/P.inf"), installed("Data/Custom/P.inf"));
    EXPECT_TRUE(fs::is_directory(installed("Data/Custom")));
}

TEST_F(UserFilesTest, TheUserFolderWhenTheInstallFolderCannotTakeTheFile) {
    // a file where the folder should be stops the install folder even for root
    std::ofstream(installed("Shared")) << "not a folder";
    // A regular file named Shared blocks making a folder there whatever the rights are. The user
    // folder is used instead, and its Shared subfolder is created.
    EXPECT_EQ(quillet::programFileForWriting("Shared/Complex.XTDEF"), user("Shared/Complex.XTDEF"));
    EXPECT_TRUE(fs::is_directory(user("Shared")));
    // Root can write into a read-only folder, so the rights case runs only for other users.
    if (::geteuid() != 0) {
        fs::permissions(m_dir / "install/Data", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(quillet::programFileForWriting("Data/Complex.XTDEF"), user("Data/Complex.XTDEF"));
    }
}

TEST_F(UserFilesTest, AUserCopyIsReadAndWrittenFirst) {
    fs::create_directories(user("Data"));
    std::ofstream(user("Data/Complex.XTDEF")) << "x";
    // A copy in the user folder comes first for both reading and writing, even though the install
    // folder can be written.
    EXPECT_EQ(quillet::programFileForReading("Data/Complex.XTDEF"), user("Data/Complex.XTDEF"));
    EXPECT_EQ(quillet::programFileForWriting("Data/Complex.XTDEF"), user("Data/Complex.XTDEF"));
}

TEST_F(UserFilesTest, ARelativeConfigHomeIsIgnored) {
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    ::setenv("HOME", (m_dir / "home").c_str(), 1);
    // A relative XDG_CONFIG_HOME falls back to HOME/.config.
    EXPECT_EQ(quillet::userConfigFolder(), (m_dir / "home/.config/Quillet/").string());
}

TEST_F(UserFilesTest, ASystemInstallIsReadButNeverWritten) {
    // The marker file is what makes isSystemInstall true here.
    std::ofstream(installed(quillet::kSystemInstallMarker)) << "installed by the package\n";
    std::ofstream(installed("Data/Complex.XTDEF")) << "shipped";
    ::setenv("HOME", (m_dir / "home").c_str(), 1);
    ASSERT_TRUE(quillet::isSystemInstall());
    // Lists every path under the install folder in sorted order, so the listings before and after
    // can be compared to show nothing was created there.
    const auto installFolderBefore = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(m_dir / "install"))
            names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = installFolderBefore();

    EXPECT_EQ(quillet::programFileForReading("Data/Complex.XTDEF"),
              installed("Data/Complex.XTDEF"));
    // Writes go to the user folder, even for a file that ships in the install folder.
    EXPECT_EQ(quillet::programFileForWriting("Data/Complex.XTDEF"), user("Data/Complex.XTDEF"));
    EXPECT_EQ(quillet::programFileForWriting("Quillet.ini"), user("Quillet.ini"));
    EXPECT_TRUE(fs::is_directory(user("Data")));
    // Logs go under the state home, and projects default to HOME.
    EXPECT_EQ(quillet::programLogFolder("FixScripts/Log/"),
              (m_dir / "state/Quillet/FixScripts/Log/").string());
    EXPECT_EQ(quillet::defaultProjectFolder(), (m_dir / "home").string());
    // Working out the log folder does not create it; debugLogFile does create state/Quillet, as
    // the next check shows.
    EXPECT_FALSE(fs::exists(m_dir / "state"));
    // the state folder comes with the log's first use
    EXPECT_EQ(quillet::debugLogFile(), (m_dir / "state/Quillet/Kt4Metadata.dbg").string());
    EXPECT_TRUE(fs::is_directory(m_dir / "state/Quillet"));
    EXPECT_EQ(installFolderBefore(), before);
}

TEST_F(UserFilesTest, ABuildTreeKeepsItsLogsBesideTheProgram) {
    EXPECT_FALSE(quillet::isSystemInstall());
    EXPECT_EQ(quillet::programLogFolder("FixScripts/Log/"), installed("FixScripts/Log/"));
    // Outside a system install the debug log is a bare relative name, and the logs sit beside the
    // program.
    EXPECT_EQ(quillet::debugLogFile(), "Kt4Metadata.dbg");
    EXPECT_EQ(quillet::defaultProjectFolder(), (m_dir / "install").string());
    EXPECT_FALSE(fs::exists(m_dir / "state"));
}

TEST_F(UserFilesTest, TheStateFolderFollowsTheBaseDirectoryRules) {
    EXPECT_EQ(quillet::userStateFolder(), (m_dir / "state/Quillet/").string());
    ::setenv("HOME", (m_dir / "home").c_str(), 1);
    ::setenv("XDG_STATE_HOME", "relative", 1);
    // Both a relative XDG_STATE_HOME and an unset one fall back to HOME/.local/state.
    EXPECT_EQ(quillet::userStateFolder(), (m_dir / "home/.local/state/Quillet/").string());
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(quillet::userStateFolder(), (m_dir / "home/.local/state/Quillet/").string());
}

TEST_F(UserFilesTest, TheProgramFolderIsThatOfTheRealFile) {
    // /usr/bin/quillet-cli -> ../lib/quillet/quillet-cli, reached through a linked folder
    fs::create_directories(m_dir / "usr/lib/quillet");
    fs::create_directories(m_dir / "usr/bin");
    std::ofstream(m_dir / "usr/lib/quillet/quillet-cli") << "";
    // bin is a folder link to usr/bin, and usr/bin/quillet-cli is a relative link to
    // usr/lib/quillet. realFolderOf must resolve both links.
    fs::create_directory_symlink("usr/bin", m_dir / "bin");
    fs::create_symlink("../lib/quillet/quillet-cli", m_dir / "usr/bin/quillet-cli");
    // canonical also resolves any link in the temporary folder's own path, so the expected text
    // matches what realFolderOf returns.
    const std::string real = fs::canonical(m_dir / "usr/lib/quillet").string() + "/";
    EXPECT_EQ(quillet::realFolderOf((m_dir / "bin/quillet-cli").string()), real);
    EXPECT_EQ(quillet::realFolderOf((m_dir / "usr/lib/quillet/quillet-cli").string()), real);
    // A path that does not exist gives an empty string.
    EXPECT_EQ(quillet::realFolderOf((m_dir / "usr/bin/missing").string()), "");
}
