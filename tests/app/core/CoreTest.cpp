// The core's error family and its text helpers that ignore ASCII letter case.
#include <gtest/gtest.h>

#include <functional>

#include "AppErrors.h"
#include "AsciiText.h"

namespace quillet::test {
namespace {

// Each case raises one error type through a lambda, so one loop can check its code and its text.
// The two EFOpenError cases show the message: the quoted path and a period, then a space and the
// reason when one is given.
TEST(ErrorFamily, EveryErrorHasItsCodeAndText) {
    struct Case {
        std::function<void()> raise;
        ErrorCode code;
        const char* text;
    } cases[] = {
        {[] { throw EFOpenError("/x/y.sql", "No such file"); }, ErrorCode::FileOpen,
         "Cannot open file \"/x/y.sql\". No such file"},
        {[] { throw EFOpenError("/x/y.sql"); }, ErrorCode::FileOpen,
         "Cannot open file \"/x/y.sql\"."},
        {[] { throw EConvertError("not a number"); }, ErrorCode::Convert, "not a number"},
        {[] { throw EConnectionSettingsError("too long"); }, ErrorCode::ConnectionSettings,
         "too long"},
        {[] { throw EWriteError("full"); }, ErrorCode::Write, "full"},
        {[] { throw EListingError("server gone"); }, ErrorCode::Listing, "server gone"},
    };
    for (const Case& c : cases) {
        try {
            c.raise();
            // Reached only when raise() returns without throwing; the case's text names which one
            // did.
            ADD_FAILURE() << c.text;
        } catch (const EQuilletError& error) {
            EXPECT_EQ(error.code(), c.code) << c.text;
            EXPECT_STREQ(error.what(), c.text);
        }
        // Raising a second time checks that the whole family derives from std::runtime_error, so a
        // handler for the standard type also catches these errors.
        EXPECT_THROW(c.raise(), std::runtime_error) << c.text;
    }
}

TEST(AsciiText, CaseIsIgnoredForAsciiLettersOnly) {
    EXPECT_TRUE(equalsIgnoreCase("Metadata", "METADATA"));
    EXPECT_FALSE(equalsIgnoreCase("Metadata", "Metadat"));
    // The two strings differ only in bytes outside the ASCII letters, so no case folding applies
    // and they stay unequal.
    EXPECT_FALSE(equalsIgnoreCase("\xc3\xa4", "\xc3\x84"));  // ä and Ä are other bytes
    EXPECT_TRUE(startsWithIgnoreCase("{{__old_name__}} x", "{{__OLD_NAME__}}"));
    EXPECT_FALSE(startsWithIgnoreCase("{{__OLD", "{{__OLD_NAME__}}"));
    // In "/opt/metaDATA/x/Metadata/" the first match starts at index 5. Starting the search at 6
    // skips it and finds the next one at 16.
    EXPECT_EQ(findIgnoreCase("/opt/metaDATA/x/Metadata/", "Metadata"), 5u);
    EXPECT_EQ(findIgnoreCase("/opt/metaDATA/x/Metadata/", "Metadata", 6), 16u);
    // An empty needle gives npos, not 0 as std::string::find would.
    EXPECT_EQ(findIgnoreCase("abc", ""), std::string::npos);
    // The replacement contains the search text, yet each match is replaced once, because the
    // search resumes after what was inserted.
    EXPECT_EQ(replaceAllIgnoreCase("a{{__x__}}b{{__X__}}", "{{__X__}}", "{{__X__}}!"),
              "a{{__X__}}!b{{__X__}}!");
    // replaceAll compares case exactly, so only the upper-case "{{__X__}}" is replaced.
    EXPECT_EQ(replaceAll("a{{__x__}}b{{__X__}}", "{{__X__}}", "y"), "a{{__x__}}by");
}

// The first two cases insert one placeholder's text as the other's value, and it is left as
// inserted. The text is scanned once from left to right, so an inserted value is never searched
// again. An unclosed "{{D}" and an empty text pass unchanged.
TEST(AsciiText, ReplaceEachNeverSearchesWhatItInserted) {
    struct Case {
        std::string text, database, table, expected;
    };
    const Case cases[] = {
        {"'{{D}}' '{{T}}'", "{{T}}", "t", "'{{T}}' 't'"},
        {"'{{T}}' '{{D}}'", "d", "{{D}}", "'{{D}}' 'd'"},
        {"{{D}}{{D}}{{T}}", "x", "y", "xxy"},
        {"no placeholder", "x", "y", "no placeholder"},
        {"{{D}", "x", "y", "{{D}"},
        {"", "x", "y", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replaceEach(c.text, {{"{{D}}", c.database}, {"{{T}}", c.table}}), c.expected)
            << c.text;
    // at the same place the longer placeholder wins, whatever the order given
    EXPECT_EQ(replaceEach("{{A}}{{AB}}", {{"{{A", "1"}, {"{{AB}}", "2"}}), "1}}2");
    // An empty placeholder matches nothing, so the text comes back as given.
    EXPECT_EQ(replaceEach("{{AB}}", {{"", "x"}}), "{{AB}}");
}

}  // namespace
}  // namespace quillet::test
