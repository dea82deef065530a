// The program's own files: the install folder when it can be written, else the user's folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ProgramFolder.h"
#include "TestBackends.h"
#include "UserFiles.h"

namespace fs = std::filesystem;

namespace {

class UserFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedFolder = quillet::programFolder();
        const char* config = std::getenv("XDG_CONFIG_HOME");
        m_hadConfig = config != nullptr;
        m_savedConfig = config ? config : "";
        m_savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        fs::create_directories(m_dir / "install/Data");
        quillet::setProgramFolder((m_dir / "install").string());
        ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    }
    void TearDown() override {
        quillet::setProgramFolder(m_savedFolder);
        if (m_hadConfig)
            ::setenv("XDG_CONFIG_HOME", m_savedConfig.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        ::setenv("HOME", m_savedHome.c_str(), 1);
        fs::permissions(m_dir / "install/Data", fs::perms::owner_all);
    }
    std::string installed(const std::string& name) const {
        return (m_dir / "install" / name).string();
    }
    std::string user(const std::string& name) const {
        return (m_dir / "config/Quillet" / name).string();
    }

    quillet::test::TempDir m_dir;
    std::string m_savedFolder;
    std::string m_savedConfig;
    std::string m_savedHome;
    bool m_hadConfig = false;
};

}  // namespace

TEST_F(UserFilesTest, TheInstallFolderWhileItCanBeWritten) {
    EXPECT_EQ(quillet::userConfigFolder(), (m_dir / "config/Quillet/").string());
    EXPECT_EQ(quillet::programFileForReading("Data/Complex.XTDEF"),
              installed("Data/Complex.XTDEF"));
    EXPECT_EQ(quillet::programFileForWriting("Data/Custom/P.inf"), installed("Data/Custom/P.inf"));
    EXPECT_TRUE(fs::is_directory(installed("Data/Custom")));
}

TEST_F(UserFilesTest, TheUserFolderWhenTheInstallFolderCannotTakeTheFile) {
    // a file where the folder should be stops the install folder even for root
    std::ofstream(installed("Shared")) << "not a folder";
    EXPECT_EQ(quillet::programFileForWriting("Shared/Complex.XTDEF"), user("Shared/Complex.XTDEF"));
    EXPECT_TRUE(fs::is_directory(user("Shared")));
    if (::geteuid() != 0) {
        fs::permissions(m_dir / "install/Data", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(quillet::programFileForWriting("Data/Complex.XTDEF"), user("Data/Complex.XTDEF"));
    }
}

TEST_F(UserFilesTest, AUserCopyIsReadAndWrittenFirst) {
    fs::create_directories(user("Data"));
    std::ofstream(user("Data/Complex.XTDEF")) << "x";
    EXPECT_EQ(quillet::programFileForReading("Data/Complex.XTDEF"), user("Data/Complex.XTDEF"));
    EXPECT_EQ(quillet::programFileForWriting("Data/Complex.XTDEF"), user("Data/Complex.XTDEF"));
}

TEST_F(UserFilesTest, ARelativeConfigHomeIsIgnored) {
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    ::setenv("HOME", (m_dir / "home").c_str(), 1);
    EXPECT_EQ(quillet::userConfigFolder(), (m_dir / "home/.config/Quillet/").string());
}
