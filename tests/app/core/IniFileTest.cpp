// The INI class: Windows INI reading rules, writes that keep the rest of the file, refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "AppErrors.h"
#include "IniFile.h"
#include "TestBackends.h"

namespace quillet::test {
namespace {
namespace fs = std::filesystem;

// Reads in binary so that the "\r\n" line ends TIniFile writes are compared byte for byte.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Binary mode keeps the sample's "\n" line ends unchanged on every platform.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The sample gives each reading rule a line to act on. It has two spellings of one section, blanks
// around a key, quoted values, an unmatched quote, a value that is not a number and an empty
// value.
const char* const kSample =
    "; written by hand\n"
    "[FormState]\n"
    "  Left = 10  \n"
    "Title=\"  quoted blanks  \"\n"
    "Single='x'\n"
    "Half=\"open\n"
    "Width=abc\n"
    "Flag=1\n"
    "\n"
    "[formstate]\n"
    "Left=99\n"
    "[Other]\n"
    "Left=5\n"
    "Empty=\n";

TEST(IniFile, ReadsWithWindowsRules) {
    TempDir dir;
    writeFile(dir / "a.ini", kSample);
    TIniFile ini((dir / "a.ini").string());
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"FormState", "Left", "10"},  // blanks around key and value
        {"FORMSTATE", "LEFT", "10"},  // letter case ignored; the first section counts
        {"formstate", "title", "  quoted blanks  "},
        {"FormState", "Single", "x"},     // one pair of quotes removed
        {"FormState", "Half", "\"open"},  // unmatched quote kept
        {"Other", "Left", "5"},
        {"Other", "Empty", ""},
        {"Other", "Missing", "<default>"},
        {"Nowhere", "Left", "<default>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected)
            << c.section << "/" << c.key;

    // ReadInteger returns the default for "abc" and for an empty value, not 0.
    EXPECT_EQ(ini.ReadInteger("FormState", "Left", -1), 10);
    EXPECT_EQ(ini.ReadInteger("FormState", "Width", -1), -1);
    EXPECT_EQ(ini.ReadInteger("Other", "Empty", -1), -1);
    EXPECT_TRUE(ini.ReadBool("FormState", "Flag", false));
    // A value that is not a number reads as the default, which is false here.
    EXPECT_FALSE(ini.ReadBool("FormState", "Width", false));
    // ReadSections lists both spellings as they stand in the file, though reads treat them as one
    // section.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"FormState", "formstate", "Other"}));
    // Only the first matching section's keys are listed; the later "[formstate]" with Left=99 adds
    // nothing.
    EXPECT_EQ(ini.ReadSection("FORMSTATE"),
              (std::vector<std::string>{"Left", "Title", "Single", "Half", "Width", "Flag"}));
    EXPECT_TRUE(ini.ValueExists("other", "EMPTY"));
    EXPECT_FALSE(ini.ValueExists("other", "nothing"));

    // A missing file reads as empty, and reading does not create it.
    TIniFile missing((dir / "none.ini").string());
    EXPECT_EQ(missing.ReadString("A", "B", "d"), "d");
    EXPECT_FALSE(missing.SectionExists("A"));
    EXPECT_FALSE(fs::exists(dir / "none.ini"));
}

TEST(IniFile, WritesKeepEverythingElse) {
    TempDir dir;
    const fs::path path = dir / "a.ini";
    writeFile(path, kSample);
    TIniFile ini(path.string());

    ini.WriteString("FORMSTATE", "left", "20");    // existing key: replaced where it stands
    ini.WriteInteger("FormState", "Height", 300);  // new key: after the section's last line
    ini.WriteString("New Section", "Key", "value with = sign");
    ini.WriteBool("Other", "Flag", false);
    // The whole file is written back with "\r\n" line ends. The comment and the blank line stay,
    // and the replaced key loses its blanks, becoming "Left=20". A new section goes at the end of
    // the file.
    EXPECT_EQ(fileText(path),
              "; written by hand\r\n"
              "[FormState]\r\n"
              "Left=20\r\n"
              "Title=\"  quoted blanks  \"\r\n"
              "Single='x'\r\n"
              "Half=\"open\r\n"
              "Width=abc\r\n"
              "Flag=1\r\n"
              "Height=300\r\n"
              "\r\n"
              "[formstate]\r\n"
              "Left=99\r\n"
              "[Other]\r\n"
              "Left=5\r\n"
              "Empty=\r\n"
              "Flag=0\r\n"
              "[New Section]\r\n"
              "Key=value with = sign\r\n");
    EXPECT_EQ(ini.ReadString("new section", "KEY", ""), "value with = sign");

    // DeleteKey acts on the first section that matches in any case. EraseSection then removes
    // every section of that name in any case, with all its lines, including the blank line inside
    // it.
    ini.DeleteKey("formstate", "TITLE");
    ini.EraseSection("FormState");  // both spellings go
    EXPECT_EQ(fileText(path),
              "; written by hand\r\n"
              "[Other]\r\n"
              "Left=5\r\n"
              "Empty=\r\n"
              "Flag=0\r\n"
              "[New Section]\r\n"
              "Key=value with = sign\r\n");

    // Writing to a file that does not exist creates it, holding only the one section and key.
    TIniFile fresh((dir / "fresh.ini").string());
    fresh.WriteInteger("FormState", "Top", -4);
    EXPECT_EQ(fileText(dir / "fresh.ini"), "[FormState]\r\nTop=-4\r\n");
}

TEST(IniFile, RefusesWhatCannotBeStoredAndLosesNothing) {
    TempDir dir;
    const fs::path path = dir / "a.ini";
    writeFile(path, kSample);
    TIniFile ini(path.string());
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Form]State", "Left", "1"}, {"", "Left", "1"},
        {"A\nB", "Left", "1"},       {"FormState", "a=b", "1"},
        {"FormState", "", "1"},      {"FormState", "[x", "1"},
        {"FormState", ";x", "1"},    {"FormState", "Left", "1\r\nInjected=1"},
    };
    // Each case holds a character that would change the file's structure: a "]" or a line break in
    // a section name, a "=" or a leading "[" or ";" in a key, an empty name, or a line break in a
    // value that would add a key. Each is refused with std::invalid_argument before anything is
    // written.
    for (const Case& c : cases)
        EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), std::invalid_argument)
            << c.section << "/" << c.key;
    // The file still equals the sample with its "\n" line ends, so no refused write rewrote it.
    EXPECT_EQ(fileText(path), kSample);

    // a file in a folder that cannot be written: a clear error, the file unchanged
    TIniFile elsewhere((dir / "no-such-folder" / "b.ini").string());
    // The write fails with EWriteError and does not create the missing folder.
    EXPECT_THROW(elsewhere.WriteString("A", "B", "C"), EWriteError);
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
}

}  // namespace
}  // namespace quillet::test
