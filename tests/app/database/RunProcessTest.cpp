// Starting outside programs: argument splitting, waiting, exit codes, batch files.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "CommandLine.h"
#include "TestBackends.h"
#include "WebServiceDM.h"

namespace quillet::test {
namespace {

// Each case pairs a line with the arguments splitCommandLine must return. Blanks separate
// arguments and quotes group them. Inside quotes, a doubled quote gives one quote. Backslashes
// matter only before a quote: two backslashes and a quote give one backslash and open quoting, and
// a backslash and a quote give a literal quote. A trailing backslash before a blank is kept. A
// quoted empty pair gives an empty argument, and a line of only blanks gives no arguments.
TEST(CommandLineSplit, FollowsTheWindowsRules) {
    struct Case {
        const char* line;
        std::vector<std::string> arguments;
    } cases[] = {
        {"a b  c", {"a", "b", "c"}},
        {"\"C:\\Program Files\\x.exe\" /MAKE", {"C:\\Program Files\\x.exe", "/MAKE"}},
        {"\"a\"\"b\" c", {"a\"b", "c"}},
        {"a\\\\\"b c\" d", {"a\\b c", "d"}},
        {"a\\\"b", {"a\"b"}},
        {"path\\to\\dir\\ x", {"path\\to\\dir\\", "x"}},
        {"\"\" x", {"", "x"}},
        {"   ", {}},
    };
    // The line is streamed into the failure message, so a broken case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(quillet::splitCommandLine(c.line), c.arguments) << c.line;
}

// When the third argument is true the call waits and returns the program's exit code. A path that
// cannot be started yields ENOENT, and a bare name found nowhere yields 2.
TEST(RunProcess, ExitCodesAndStartFailures) {
    Tdm1 dm;
    EXPECT_EQ(dm.RunProcess("/bin/sh -c \"exit 7\"", true, true), 7u);
    EXPECT_EQ(dm.RunProcess("true", false, true), 0u);
    EXPECT_EQ(dm.RunProcess("/no/such/program --x", true, true), static_cast<uint32_t>(ENOENT));
    EXPECT_EQ(dm.RunProcess("no-such-program-anywhere", true, true), 2u);
    // without waiting the result is 1, whether the program started or not
    EXPECT_EQ(dm.RunProcess("true", true, false), 1u);
    EXPECT_EQ(dm.RunProcess("/no/such/program", true, false), 1u);
}

// The batch has CRLF line ends, a blank in its name and an upper-case extension. It must still run
// through the shell, hand back its exit code 3, and write both echo lines to the marker file.
TEST(RunProcess, BatchFilesRunWithTheShell) {
    TempDir dir;
    std::string marker = (dir / "out.txt").string();
    std::string bat = (dir / "Gen Soap.BAT").string();
    // Binary mode writes the \r\n pairs unchanged, so the plain \n in the marker shows that
    // RunProcess itself removes the carriage returns.
    std::ofstream(bat, std::ios::binary)
        << "echo first > \"" << marker << "\"\r\necho second >> \"" << marker << "\"\r\nexit 3\r\n";
    Tdm1 dm;
    EXPECT_EQ(dm.RunProcess("\"" + bat + "\"", true, true), 3u);
    std::ifstream in(marker, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "first\nsecond\n");  // no carriage returns reached the shell
    // A quoted batch path that does not exist yields 2, the same as a program that cannot be
    // found.
    EXPECT_EQ(dm.RunProcess("\"" + (dir / "missing.bat").string() + "\"", true, true), 2u);
}

// Standard output and standard error both go to the sink, one call per line, with \r\n and \n
// endings removed. The unterminated "four" is still delivered, and exit code 4 is returned with
// it.
TEST(RunProcess, OutputReachesTheSinkLineByLine) {
    Tdm1 dm;
    std::vector<std::string> lines;
    auto sink = [&](const std::string& line) { lines.push_back(line); };
    EXPECT_EQ(dm.RunProcess("/bin/sh -c \"printf 'one\\r\\ntwo\\n'; echo three >&2; printf four; "
                            "exit 4\"",
                            false, true, sink),
              4u);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four"}));
    lines.clear();
    // A start that fails yields 2 and calls the sink for no line.
    EXPECT_EQ(dm.RunProcess("/no/such/program", false, true, sink), 2u);
    EXPECT_TRUE(lines.empty());
}

// If standard input were inherited, cat would block and this test would hang instead of failing.
TEST(RunProcess, AHiddenProgramReadsNothing) {
    Tdm1 dm;
    // standard input is /dev/null: cat ends at once instead of waiting for the terminal
    EXPECT_EQ(dm.RunProcess("cat", true, true), 0u);
}

// Each argument is quoted with quoteArgument and joined to the others by a blank. The line must
// split back to the same list, covering blanks, apostrophes, inner quotes, trailing backslashes,
// shell punctuation, an empty string and a UNC path.
TEST(CommandLineSplit, QuotedArgumentsComeBackUnchanged) {
    const std::vector<std::string> arguments = {
        "plain",  "with blank",         "it's",       "a\"b", "trailing\\",
        "a\\\"b", "x';touch /tmp/p;'y", "semi;colon", "",     "\\\\server\\share"};
    std::string line;
    for (const std::string& argument : arguments)
        line += (line.empty() ? "" : " ") + quillet::quoteArgument(argument);
    EXPECT_EQ(quillet::splitCommandLine(line), arguments) << line;
    // a plain path only gains its quotes, as the compile commands always had them
    EXPECT_EQ(quillet::quoteArgument("/out/Shop/Shop.DSW"), "\"/out/Shop/Shop.DSW\"");
}

// The generation run hands a batch over as its bare path, whatever the folder names hold.
TEST(RunProcess, ABatchPathNeedsNoQuotes) {
    // Each folder name holds a blank, an apostrophe, a quote, a semicolon or text that reads as
    // shell commands. The bare batch path inside it must still return 5; a 9 would show that the
    // folder's text was run as a command.
    for (const char* folder : {"my project", "John's projects", "a\"b", "a;b", "x';exit 9;'y"}) {
        SCOPED_TRACE(folder);
        TempDir dir;
        std::filesystem::create_directories(dir / folder);
        std::string bat = (dir / folder / "GenSoapServer.bat").string();
        std::ofstream(bat, std::ios::binary) << "exit 5\r\n";
        Tdm1 dm;
        EXPECT_EQ(dm.RunProcess(bat, true, true), 5u);
    }
}

}  // namespace
}  // namespace quillet::test
