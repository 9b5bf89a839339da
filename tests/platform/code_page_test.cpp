#include <gtest/gtest.h>

#include "platform/code_page.h"

namespace {

using platform::CodePage;

struct Case {
    CodePage page;
    const char* utf8;
    const char* bytes;
};

class CodePageTest : public testing::TestWithParam<Case> {};

TEST_P(CodePageTest, ConvertsBothWays)
{
    const Case& c = GetParam();
    EXPECT_EQ(platform::FromUtf8(c.utf8, c.page), c.bytes);
    EXPECT_EQ(platform::ToUtf8(c.bytes, c.page), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CodePageTest,
    testing::Values(Case{CodePage::Gbk, "a\xe4\xb8\xad\xe6\x96\x87", "a\xd6\xd0\xce\xc4"},      // a中文
                    Case{CodePage::Big5, "\xe4\xb8\xad\xe6\x96\x87", "\xa4\xa4\xa4\xe5"},        // 中文
                    Case{CodePage::Cp949, "\xed\x95\x9c", "\xc7\xd1"},                          // 한
                    Case{CodePage::Utf8, "plain", "plain"}));

TEST(CodePageDropTest, UnconvertibleAndBrokenCharactersAreDroppedOnly)
{
    // An emoji has no GBK form; the text around it stays.
    EXPECT_EQ(platform::FromUtf8("x\xf0\x9f\x98\x80y", CodePage::Gbk), "xy");
    // A broken UTF-8 sequence (lead byte without its continuation) loses itself, not its neighbour.
    EXPECT_EQ(platform::FromUtf8("x\xe4y", CodePage::Gbk), "xy");
    // A lone lead byte at the end of GBK text.
    EXPECT_EQ(platform::ToUtf8("ab\xd6", CodePage::Gbk), "ab");
    EXPECT_EQ(platform::ToUtf8("", CodePage::Gbk), "");
}

}  // namespace
