/*
 * Checks a reader and writer of "key = value" text that are both driven by one table of keys. Each
 * entry pairs a name and a help text with a function that parses into a Values object and one that
 * prints from it. Parsing starts from given defaults, applies the lines in order and collects a
 * message for each bad one. The help text serves twice, in those messages and as the comment above
 * each written setting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/settings.h"

namespace {

// The defaults differ from the values the tests read, so a setting that was never applied shows
// up.
struct Values {
    int size = 7;
    std::string name = "none";
};

const std::vector<platform::SettingKey<Values>>& Keys()
{
    static const std::vector<platform::SettingKey<Values>> keys = {
        {"size", "a size from 1 to 9",
         [](std::string_view v, Values& out) {
             long long x;
             // The range is checked before anything is stored, so a refused value leaves the
             // earlier one in place.
             if (!platform::ParseInt(v, 1, 9, x)) return false;
             out.size = static_cast<int>(x);
             return true;
         },
         [](const Values& in) { return std::to_string(in.size); }},
        {"name", "any text",
         [](std::string_view v, Values& out) {
             out.name = std::string(v);
             return true;
         },
         [](const Values& in) { return in.name; }},
    };
    return keys;
}

TEST(SettingsReaderTest, EveryBadLineIsReportedWithFileAndLineAndChangesNothing)
{
    const std::string text = "# comment\n\n  name =  two words \nsize = 12\nnonsense\ncolour = red\nsize=3\n";
    std::vector<std::string> messages;
    const Values v = platform::ParseSettingLines(text, "x.cfg", Keys(), Values{}, &messages);
    EXPECT_EQ(v.name, "two words");
    EXPECT_EQ(v.size, 3);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "x.cfg:4: bad value for size (a size from 1 to 9); the default is kept");
    EXPECT_EQ(messages[1], "x.cfg:5: expected \"key = value\"");
    EXPECT_EQ(messages[2], "x.cfg:6: unknown key \"colour\"");
}

TEST(SettingsReaderTest, DescribedValuesReadBackUnchanged)
{
    const Values given{4, "abc"};
    const std::string text = platform::DescribeSettingLines("Heading.", Keys(), given);
    EXPECT_EQ(text, "# Heading.\n\n# a size from 1 to 9\nsize = 4\n\n# any text\nname = abc\n");
    std::vector<std::string> messages;
    const Values back = platform::ParseSettingLines(text, "x", Keys(), Values{}, &messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(back.size, 4);
    EXPECT_EQ(back.name, "abc");
}

TEST(SettingsReaderTest, ValueReaders)
{
    long long x = 0;
    EXPECT_TRUE(platform::ParseInt(" 0x1F ", 0, 255, x));
    EXPECT_EQ(x, 31);
    EXPECT_FALSE(platform::ParseInt("256", 0, 255, x));
    EXPECT_FALSE(platform::ParseInt("12a", 0, 255, x));
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(platform::ParseHexBytes("0A ff", 2, bytes));
    EXPECT_EQ(platform::HexString(bytes.data(), bytes.size(), 1), "0A FF");
    EXPECT_FALSE(platform::ParseHexBytes("0 A", 1, bytes)) << "a digit pair split by a blank";
    // The empty item between the two commas counts, giving four, whereas a list of blanks alone
    // gives none.
    EXPECT_EQ(platform::SplitList(" a, b ,,c").size(), 4u);
    EXPECT_TRUE(platform::SplitList("  ").empty());
    EXPECT_TRUE(platform::IsWebAddress(""));
    EXPECT_FALSE(platform::IsWebAddress("ftp://x"));
}

}  // namespace
