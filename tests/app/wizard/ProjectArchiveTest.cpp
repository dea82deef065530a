// Unpacking the project template archive: paths, folders, replaced files, permissions, and the
// archives that are refused.
#include <gtest/gtest.h>

#include "AppErrors.h"
#include "ProgramRunner.h"
#include "ProjectArchive.h"
#include "RunTestSupport.h"

using namespace quillet::test;
using quillet::wizard::EArchiveError;
using quillet::wizard::ExtractProjectArchive;
namespace fs = std::filesystem;

namespace {

// Masking with perms::all keeps only the nine read, write and execute bits, so set-id, sticky and
// file-type bits never affect the comparisons below.
fs::perms permissionsOf(const std::string& path) {
    return fs::status(path).permissions() & fs::perms::all;
}

// Unpacks one archive into a folder that already holds files. It checks that nested paths, an
// explicit folder entry, a backslash separator and a leading "./" all land under the target. It
// also checks that a file already there is overwritten, that a file the archive lacks is kept, and
// that each entry's mode bits are restored.
TEST(ProjectArchive, RestoresPathsFoldersAndPermissions) {
    TempDir dir;
    const std::string zip = (dir / "t.zip").string();
    const std::string target = (dir / "out").string();
    // The optional third field of an entry is its full mode, with type and permission bits.
    // S_IFDIR marks a folder entry, which is why "empty/" carries no contents.
    writeZip(zip, {
                      {"top.txt", "top"},
                      {"a/b/c.txt", "deep"},
                      {"empty/", "", S_IFDIR | 0755},
                      {"tools/run.sh", "#!/bin/sh\n", S_IFREG | 0755},
                      {"secret.txt", "s", S_IFREG | 0600},
                      {"win\\style.txt", "backslashes"},
                      {"./dot/x.txt", "dot"},
                  });
    // These two files exist before extraction. The archive's copy must replace c.txt, and mine.txt
    // must survive, so extraction writes over the target but does not clear it first.
    fs::create_directories(target + "/a/b");
    writeFile(target + "/a/b/c.txt", "old text, replaced");
    writeFile(target + "/mine.txt", "kept");

    ExtractProjectArchive(zip, target);
    // filesBelow lists files only, so "empty" is checked separately below. The backslash entry
    // becomes win/style.txt, and "./dot/x.txt" loses its leading "./".
    EXPECT_EQ(filesBelow(target),
              (std::set<std::string>{"top.txt", "a/b/c.txt", "tools/run.sh", "secret.txt",
                                     "win/style.txt", "dot/x.txt", "mine.txt"}));
    EXPECT_EQ(readFile(target + "/a/b/c.txt"), "deep");
    EXPECT_EQ(readFile(target + "/mine.txt"), "kept");
    EXPECT_TRUE(fs::is_directory(target + "/empty"));
    // Mode 0755 traced bit by bit: owner rwx, group r-x, others r-x.
    EXPECT_EQ(permissionsOf(target + "/tools/run.sh"),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                  fs::perms::others_read | fs::perms::others_exec);
    // Mode 0600 gives read and write for the owner and nothing else, so restrictive modes are
    // restored as well as the execute bit.
    EXPECT_EQ(permissionsOf(target + "/secret.txt"),
              fs::perms::owner_read | fs::perms::owner_write);
}

// The build packs the shipped archive with CMake's zip writer.
TEST(ProjectArchive, UnpacksAnArchiveThatCMakeWrote) {
    // Packing runs "cmake -E tar" inside the source folder through "-E chdir", so the entry names
    // are relative, such as SRC/... and gSoap/....
    TempDir dir;
    const std::string source = (dir / "source").string();
    writeFile(source + "/SRC/DELPHI/KT4Lib30.PAS", "unit KT4Lib30;\n");
    writeFile(source + "/gSoap/soapcpp2", "#!/bin/sh\n");
    // Setting 0700 on the source gives a mode that differs from typical defaults, so the check at
    // the end shows the mode stored by CMake's writer is what gets restored.
    fs::permissions(source + "/gSoap/soapcpp2", fs::perms::owner_all);
    const std::string zip = (dir / "t.zip").string();
    ProgramResult packed =
        runProgram(QUILLET_CMAKE, {"-E", "chdir", source, QUILLET_CMAKE, "-E", "tar", "cf", zip,
                                   "--format=zip", "SRC", "gSoap"});
    // If packing fails, the test stops here and prints CMake's error output.
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    const std::string target = (dir / "out").string();
    ExtractProjectArchive(zip, target);
    EXPECT_EQ(filesBelow(target),
              (std::set<std::string>{"SRC/DELPHI/KT4Lib30.PAS", "gSoap/soapcpp2"}));
    EXPECT_EQ(readFile(target + "/SRC/DELPHI/KT4Lib30.PAS"), "unit KT4Lib30;\n");
    EXPECT_EQ(permissionsOf(target + "/gSoap/soapcpp2"), fs::perms::owner_all);
}

// Each escaping entry is tested in a fresh folder. "a/.." is refused too, even though it resolves
// to the project folder itself.
TEST(ProjectArchive, EntriesThatLeadOutsideAreRefusedBeforeAnythingIsWritten) {
    const char* escapes[] = {"../up.txt", "/abs.txt", "a/../../up.txt", "..\\up.txt", "a/.."};
    for (const char* escape : escapes) {
        SCOPED_TRACE(escape);
        TempDir dir;
        const std::string zip = (dir / "t.zip").string();
        const std::string target = (dir / "out").string();
        // The harmless first.txt comes before the escaping entry, so if entries were checked one
        // by one as they were written, first.txt would appear.
        writeZip(zip, {{"first.txt", "1"}, {escape, "escaped"}});
        fs::create_directories(target);
        try {
            ExtractProjectArchive(zip, target);
            ADD_FAILURE() << "not refused";
        } catch (const EArchiveError& error) {
            EXPECT_NE(std::string(error.what()).find("leads outside the project folder"),
                      std::string::npos)
                << error.what();
        }
        // Only t.zip may remain under the temporary folder: the pre-created out folder must stay
        // empty and first.txt must not exist, so every name is checked before any write.
        EXPECT_TRUE(filesBelow(dir.path()) == std::set<std::string>{"t.zip"});
    }
    TempDir dir;
    const std::string zip = (dir / "t.zip").string();
    // A symbolic-link entry, whose contents name an absolute path, must be refused, and no link
    // may be created in the target.
    writeZip(zip, {{"link", "/etc/passwd", S_IFLNK | 0777}});
    EXPECT_THROW(ExtractProjectArchive(zip, (dir / "out").string()), EArchiveError);
    EXPECT_FALSE(fs::exists(dir / "out" / "link"));
}

// Links planted in an existing project folder: one where the archive has a folder is refused
// before anything is written; one where it has a file is replaced by the file.
TEST(ProjectArchive, LinksInTheProjectFolderAreNotFollowed) {
    TempDir dir;
    const std::string zip = (dir / "t.zip").string();
    const std::string target = (dir / "out").string();
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    writeFile((elsewhere / "passwd").string(), "outside");
    // The archive writes top.txt first and descends into Help and Help/HTML, so a link at either
    // place lies on the path of a later entry.
    writeZip(zip, {{"top.txt", "top"}, {"Help/HTML/dummy.txt", ""}, {"Help/", "", S_IFDIR | 0755}});
    fs::create_directories(target);
    for (const char* link : {"Help", "Help/HTML"}) {
        SCOPED_TRACE(link);
        // Each round starts from an empty target. For "Help/HTML", the parent Help is created as a
        // real folder and only HTML becomes the link.
        fs::remove_all(target);
        fs::create_directories((fs::path(target) / link).parent_path());
        fs::create_directory_symlink(elsewhere, fs::path(target) / link);
        try {
            ExtractProjectArchive(zip, target);
            ADD_FAILURE() << "unpacked through a link";
        } catch (const EArchiveError& error) {
            // The error names the entry path in double quotes, followed by ", a symbolic link".
            EXPECT_NE(
                std::string(error.what()).find("\"" + std::string(link) + "\", a symbolic link"),
                std::string::npos)
                << error.what();
        }
        // The folder the link points to still holds only passwd, and top.txt, the first entry, is
        // absent, so nothing was written through the link or before the refusal.
        EXPECT_EQ(filesBelow(elsewhere), std::set<std::string>{"passwd"});
        EXPECT_FALSE(fs::exists(fs::path(target) / "top.txt"));
    }
    fs::remove_all(target);
    fs::create_directories(target);
    // A link standing where the archive has a file is replaced by the file itself. The link's
    // target keeps its "outside" contents, as the last check shows.
    fs::create_symlink(elsewhere / "passwd", fs::path(target) / "top.txt");
    ExtractProjectArchive(zip, target);
    EXPECT_FALSE(fs::is_symlink(fs::path(target) / "top.txt"));
    EXPECT_EQ(readFile(target + "/top.txt"), "top");
    EXPECT_EQ(readFile((elsewhere / "passwd").string()), "outside");
}

TEST(ProjectArchive, DamagedOrMissingArchives) {
    TempDir dir;
    const std::string target = (dir / "out").string();
    const std::string good = (dir / "good.zip").string();
    // The file holds 4000 'x' characters followed by "end", so the byte changed below lies inside
    // the stored data.
    writeZip(good, {{"data.txt", std::string(4000, 'x') + "end", S_IFREG | 0644, true}});
    const std::string bytes = readFile(good);

    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"NotAnArchive", "this is not a zip archive"},
        {"Empty", ""},
        {"CutShort", bytes.substr(0, bytes.size() / 2)},
        // a byte of the stored data changed: the checksum no longer fits
        {"ChangedData",
         [&] {
             std::string changed = bytes;
             // find locates the last four x's before "end", and +2 picks the third of them, so the
             // data ends "...xxyxend" while the size stays the same.
             changed[changed.find("xxxxend") + 2] = 'y';
             return changed;
         }()},
    };
    // Each case is written to its own file. Every one must raise EArchiveError with "is damaged",
    // including an empty file and one cut to half its length.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string zip = (dir / (std::string(c.name) + ".zip")).string();
        writeFile(zip, c.bytes);
        try {
            ExtractProjectArchive(zip, target);
            ADD_FAILURE() << "no error";
        } catch (const EArchiveError& error) {
            EXPECT_NE(std::string(error.what()).find("is damaged"), std::string::npos)
                << error.what();
        }
    }
    // A missing archive raises EFOpenError rather than EArchiveError, so callers can tell "not
    // there" apart from "damaged".
    EXPECT_THROW(ExtractProjectArchive((dir / "missing.zip").string(), target), EFOpenError);
}

}  // namespace
