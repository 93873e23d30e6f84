#include <gtest/gtest.h>

#include "base/text.h"

namespace hollin {
namespace {

struct TrimCase {
    std::string_view text;
    std::string_view blanks;
    std::string_view trimmed;
    std::string_view trimmedRight;
};

TEST(Text, TrimTakesOnlyTheNamedBlanksFromTheEnds) {
    const TrimCase cases[] = {
        {"  Ann  ", kSpaces, "Ann", "  Ann"},
        {"\tAnn \t", kSpaces, "\tAnn \t", "\tAnn \t"},
        {"\tAnn \t", kSpacesAndTabs, "Ann", "\tAnn"},
        {"\r\n Ann B \n", kWhiteSpace, "Ann B", "\r\n Ann B"},
        {"   ", kSpaces, "", ""},
        {"", kWhiteSpace, "", ""},
    };
    for (const TrimCase& c : cases) {
        EXPECT_EQ(Trim(c.text, c.blanks), c.trimmed) << '"' << c.text << '"';
        EXPECT_EQ(TrimRight(c.text, c.blanks), c.trimmedRight) << '"' << c.text << '"';
    }
}

TEST(Text, CaseFoldingTouchesAsciiLettersOnly) {
    // "é" in UTF-8 and a Latin-1 byte stay as they are whatever the locale.
    EXPECT_EQ(AsciiUpper("birthday \xC3\xA9\xE9 z9"), "BIRTHDAY \xC3\xA9\xE9 Z9");
    EXPECT_EQ(AsciiLower("BIRTHDAY \xC3\x89\xC9 Z9"), "birthday \xC3\x89\xC9 z9");
    EXPECT_TRUE(SameName("EventDate", "EVENTDATE"));
    EXPECT_TRUE(SameName("", ""));
    EXPECT_FALSE(SameName("Event", "Events"));
    EXPECT_FALSE(SameName("\xC3\xA9", "\xC3\x89"));  // é and É are not folded
    EXPECT_FALSE(SameName("[", "{"));                // 0x5B and 0x7B differ by 0x20 but are no letters
}

}  // namespace
}  // namespace hollin
