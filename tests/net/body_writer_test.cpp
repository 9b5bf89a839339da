/*
 * Checks the bytes CBodyWriter lays into a buffer its caller owns, and what it does when they do
 * not fit. Each test appends fields in order and compares the written part, or guard bytes beyond
 * it, with what is expected. An append goes in whole or not at all, and a refusal lasts until
 * Reset. Text is written either as a padded fixed field or as a bare string, and TextPrefixLength
 * is tested directly for cutting without splitting a two-byte character.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "client/net/body_writer.h"

namespace {

// The explicit size keeps zero bytes in the copy; building from the pointer alone would stop at
// the first one.
std::string Bytes(const CBodyWriter& writer) { return std::string(reinterpret_cast<const char*>(writer.Data()), writer.Size()); }

TEST(BodyWriterTest, WritesNumbersInNetworkOrder)
{
    std::array<std::uint8_t, 16> buffer{};
    CBodyWriter writer(buffer.data(), buffer.size());
    EXPECT_TRUE(writer.PutU8(0x7F));
    EXPECT_TRUE(writer.PutU16(0x1234));
    EXPECT_TRUE(writer.PutU32(0xDEADBEEF));
    EXPECT_TRUE(writer.PutI32(-2));
    EXPECT_TRUE(writer.PutI16(-1));
    EXPECT_EQ(Bytes(writer), std::string("\x7F\x12\x34\xDE\xAD\xBE\xEF\xFF\xFF\xFF\xFE\xFF\xFF", 13));
}

TEST(BodyWriterTest, AnAppendPastTheBufferIsRefusedWhole)
{
    std::array<std::uint8_t, 8> buffer{};
    // The 0xEE fill makes any stray write visible, both inside the writer's five bytes and in the
    // three after them.
    buffer.fill(0xEE);
    CBodyWriter writer(buffer.data(), 5);   // the last three bytes are not the writer's
    EXPECT_TRUE(writer.PutU16(0x0102));
    EXPECT_FALSE(writer.PutU32(0x03040506)) << "4 bytes do not fit in the 3 left";
    EXPECT_TRUE(writer.Failed());
    EXPECT_EQ(writer.Size(), 2u);
    EXPECT_EQ(buffer[2], 0xEE) << "nothing of the refused field is written";
    // One byte would still fit after the two written, so this refusal comes from the failed state
    // and not from lack of room.
    EXPECT_FALSE(writer.PutU8(1)) << "a failed message stays failed";
    EXPECT_EQ(buffer[5], 0xEE);
    writer.Reset();
    EXPECT_FALSE(writer.Failed());
    // Reset gives back the full capacity as well as clearing the failure: five zeros fit exactly
    // and a sixth does not.
    EXPECT_TRUE(writer.PutZeros(5));
    EXPECT_FALSE(writer.PutZeros(1));
}

struct TextCase {
    const char* name;
    std::string text;
    std::size_t field;
    char pad;
    std::string expected;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class BodyWriterTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(BodyWriterTextTest, WritesAFixedField)
{
    const TextCase& c = GetParam();
    std::array<std::uint8_t, 32> buffer{};
    buffer.fill(0xEE);
    CBodyWriter writer(buffer.data(), buffer.size());
    ASSERT_TRUE(writer.PutText(c.text, c.field, c.pad));
    EXPECT_EQ(Bytes(writer), c.expected);
    // The byte just after the field must still hold the fill. The index stays in range because the
    // widest field here is 20 and the buffer has 32 bytes.
    EXPECT_EQ(buffer[c.field], 0xEE);
}

// Text is cut to the field, then padded. Eleven letters plus a two-byte character make 13 bytes;
// cutting at 12 would split the character, so it goes entirely and a pad byte takes position 12.
// With "ab\0cd" in a field of 4, copying ends at the zero and two pad characters follow.
INSTANTIATE_TEST_SUITE_P(
    Fields, BodyWriterTextTest,
    testing::Values(TextCase{"ZeroPadded", "bob", 12, '\0', std::string("bob\0\0\0\0\0\0\0\0\0", 12)},
                    TextCase{"BlankPadded", "bob", 12, ' ', "bob         "},
                    TextCase{"Title", "room", 20, '\0', std::string("room") + std::string(16, '\0')},
                    TextCase{"CutAtTheField", "abcdefghijklmn", 12, '\0', "abcdefghijkl"},
                    TextCase{"TwoByteCharacterNotSplit", "abcdefghijk\xB0\xA1", 12, '\0',
                             std::string("abcdefghijk\0", 12)},
                    TextCase{"StopsAtZero", std::string("ab\0cd", 5), 4, '.', "ab.."}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(BodyWriterTest, StringsHaveNoPadding)
{
    std::array<std::uint8_t, 8> buffer{};
    CBodyWriter writer(buffer.data(), buffer.size());
    EXPECT_TRUE(writer.PutString("hi"));
    // PutString also stops at an embedded zero, so this adds only 'a' and the size becomes 3. The
    // eight bytes of "too long" then exceed the five left, and nothing of them is added.
    EXPECT_TRUE(writer.PutString(std::string("a\0b", 3)));
    EXPECT_EQ(Bytes(writer), "hia");
    EXPECT_FALSE(writer.PutString("too long"));
    EXPECT_EQ(writer.Size(), 3u);
}

TEST(BodyWriterTest, TextPrefixLengthKeepsCharactersWhole)
{
    EXPECT_EQ(TextPrefixLength("abc", 2), 2u);
    // A limit of 2 would fall between B0 and A1, so the prefix backs up to 1; a limit of 3 takes
    // the whole character.
    EXPECT_EQ(TextPrefixLength("a\xB0\xA1", 2), 1u);
    EXPECT_EQ(TextPrefixLength("a\xB0\xA1", 3), 3u);
    EXPECT_EQ(TextPrefixLength("a\xB0", 5), 2u) << "a lead byte at the very end counts as one byte";
}

}  // namespace
