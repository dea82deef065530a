// Files are replaced through a temporary file and a rename: a failed write leaves the old file.
#include <gtest/gtest.h>

#include "GeneratorText.h"
#include "RunTestSupport.h"

using namespace quillet::test;
namespace fs = std::filesystem;

namespace {

TEST(ReplaceFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    TempDir dir;
    const std::string path = (dir / "file.txt").string();
    writeFile(path, "old contents");
    {
        // While limit is in scope, writing 1000 bytes fails with EWriteError. Both an existing
        // file and a new file are tried.
        FileSizeLimit limit(100);
        EXPECT_THROW(quillet::generator::writeTextFile(path, std::string(1000, 'n')), EWriteError);
        // a new file that cannot be written whole is not left half written
        EXPECT_THROW(
            quillet::generator::writeTextFile((dir / "new.txt").string(), std::string(1000, 'n')),
            EWriteError);
    }
    EXPECT_EQ(readFile(path), "old contents");
    // Only file.txt remains, with its old text: no temporary file is left and new.txt was never
    // created.
    EXPECT_EQ(filesBelow(dir.path()), std::set<std::string>{"file.txt"});

    // Once the limit's scope ends, the same write succeeds and still leaves no temporary file
    // beside the target.
    quillet::generator::writeTextFile(path, "new contents");
    EXPECT_EQ(readFile(path), "new contents");
    EXPECT_EQ(filesBelow(dir.path()), std::set<std::string>{"file.txt"});
}

TEST(ReplaceFile, AReplacedFileKeepsItsPermissions) {
    TempDir dir;
    const std::string script = (dir / "run.sh").string();
    writeFile(script, "#!/bin/sh\n");
    // Mode 0700 must survive the replacement, even though the new contents come from a fresh file.
    fs::permissions(script, fs::perms::owner_all);
    quillet::generator::writeTextFile(script, "#!/bin/sh\nexit 0\n");
    EXPECT_EQ(fs::status(script).permissions() & fs::perms::all, fs::perms::owner_all);
    // A path whose folder does not exist fails with EWriteError; the folder is not created.
    EXPECT_THROW(quillet::generator::writeTextFile((dir / "no/folder.txt").string(), "x"),
                 EWriteError);
}

TEST(ReplaceFile, AFailedFillInPlaceKeepsTheFile) {
    RunInstallFolder install;
    FixtureModel model;
    model.table("Customer", customerColumns());
    TWebServiceCodeGen generator("shop", model);
    const std::string path = install.dataPath("client.cs");
    const std::string text = "// {{__PROJECT_NAME__}}\n" + std::string(500, '-') + "\n";
    install.writeData("client.cs", text);
    {
        FileSizeLimit limit(100);
        // Filling in place must also go through a replacement: under the limit the file keeps its
        // placeholder text unchanged.
        EXPECT_THROW(generator.FillProjectFile(path), EWriteError);
    }
    EXPECT_EQ(readFile(path), text);
    generator.ProjectName = "Shop";
    generator.FillProjectFile(path);
    // The first 9 characters are "// Shop", which is 7, plus CR and LF, so the filled file uses
    // CRLF line ends.
    EXPECT_EQ(readFile(path).substr(0, 9), "// Shop\r\n");
}

}  // namespace
