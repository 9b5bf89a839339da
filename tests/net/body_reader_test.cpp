/*
 * Pins down how CBodyReader takes a message body apart from front to back. Each test wraps a byte
 * array in a reader and makes calls whose order matters, since each successful read moves the
 * offset the next one starts from. Numbers come out big-endian, and a read that does not fit sets
 * a failed state that later reads keep reporting. Fixed-width text gets a parameterised test,
 * which runs one body per TextCase and checks both the text and where the reader stands
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/net/body_reader.h"

namespace {

TEST(BodyReaderTest, ReadsNumbersInNetworkOrder)
{
    // The widths 1, 2, 4, 4 and 1 add up to the 12 bytes here, so Remaining must end at 0. The
    // signed reads take two's complement: FF FF FF FE is -2 and 80 is -128.
    const std::uint8_t body[] = {0x7F, 0x12, 0x34, 0xDE, 0xAD, 0xBE, 0xEF, 0xFF, 0xFF, 0xFF, 0xFE, 0x80};
    CBodyReader reader(body, sizeof body);
    EXPECT_EQ(reader.ReadU8(), 0x7F);
    EXPECT_EQ(reader.ReadU16(), 0x1234);
    EXPECT_EQ(reader.ReadU32(), 0xDEADBEEFu);
    EXPECT_EQ(reader.ReadI32(), -2);
    EXPECT_EQ(reader.ReadI8(), -128);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(BodyReaderTest, AReadPastTheEndReadsNothingAndTheReaderStaysFailed)
{
    const std::uint8_t body[] = {0x01, 0x02, 0x03};
    CBodyReader reader(body, sizeof body);
    EXPECT_EQ(reader.ReadU16(), 0x0102);
    EXPECT_EQ(reader.ReadU32(), 0u) << "one byte is left, a u32 does not fit";
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.Offset(), 2u) << "a failed read does not advance";
    // The byte that is left is not handed out after a failure: a record is read whole or not at all.
    EXPECT_EQ(reader.ReadU8(), 0);
    // The 0xAA marker shows that a refused ReadBytes leaves the caller's buffer untouched,
    // although one unread byte would have satisfied it.
    std::uint8_t out[1] = {0xAA};
    EXPECT_FALSE(reader.ReadBytes(out, 1));
    EXPECT_EQ(out[0], 0xAA);
}

TEST(BodyReaderTest, EmptyAndNullBodiesFailOnTheFirstRead)
{
    // A null body counts as empty whatever length is passed with it, so the 40 is never used to
    // reach memory.
    CBodyReader none(nullptr, 40);
    EXPECT_EQ(none.Remaining(), 0u);
    EXPECT_EQ(none.ReadU8(), 0);
    EXPECT_TRUE(none.Failed());
    CBodyReader empty("", 0);
    // Skipping nothing succeeds even on an empty body; the first byte asked for is what fails.
    EXPECT_TRUE(empty.Skip(0));
    EXPECT_FALSE(empty.Skip(1));
}

struct TextCase {
    const char* name;
    std::vector<std::uint8_t> field;   // 12 bytes
    TextCut cut;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of a raw dump of the struct.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class BodyReaderTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(BodyReaderTextTest, ReadsAFixedField)
{
    const TextCase& c = GetParam();
    std::vector<std::uint8_t> body = c.field;
    body.push_back(0x55);   // the next field
    CBodyReader reader(body.data(), body.size());
    char name[13];
    // The 13 chars hold a 12-byte field and its terminator. Filling them with 'X' first means a
    // terminator that was not written would show up as extra text in the comparison.
    std::memset(name, 'X', sizeof name);
    ASSERT_TRUE(reader.ReadText(name, c.cut));
    EXPECT_EQ(std::string(name), c.expected);
    EXPECT_EQ(reader.ReadU8(), 0x55) << "the whole field is consumed";
}

std::vector<std::uint8_t> Field(const std::string& bytes)
{
    std::vector<std::uint8_t> field(bytes.begin(), bytes.end());
    // Short text is filled with zeros to 12 bytes, and longer text would be cut there.
    field.resize(12, 0);
    return field;
}

// The last byte alone cannot tell whether a two-byte character was cut, as both halves have the
// high bit set. Six B0 A1 pairs fill the 12 bytes exactly and stay, while 'a' plus five pairs
// leaves a lone B0 in byte 12, which SplitCharacter drops to give 11 bytes.
INSTANTIATE_TEST_SUITE_P(
    Fields, BodyReaderTextTest,
    testing::Values(TextCase{"ZeroPadded", Field("alice"), TextCut::None, "alice"},
                    TextCase{"BlankPaddedKeepsBlanks", Field("bob         "), TextCut::None, "bob         "},
                    TextCase{"FullWithoutTerminator", Field("abcdefghijkl"), TextCut::None, "abcdefghijkl"},
                    TextCase{"SplitCharacterKept", Field("abcdefghijk\xB0"), TextCut::None, "abcdefghijk\xB0"},
                    TextCase{"SplitCharacterDropped", Field("abcdefghijk\xB0"), TextCut::SplitCharacter, "abcdefghijk"},
                    TextCase{"WholeCharactersKept", Field("\xB0\xA1\xB0\xA1"), TextCut::SplitCharacter,
                             "\xB0\xA1\xB0\xA1"},
                    TextCase{"LastCharacterEndingTheFieldKept", Field("\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1"),
                             TextCut::SplitCharacter, "\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1"},
                    TextCase{"SplitAfterOddStartDropped", Field("a\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0"),
                             TextCut::SplitCharacter, "a\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1"},
                    TextCase{"Empty", Field(""), TextCut::None, ""}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(BodyReaderTest, AShortTextFieldFailsAndLeavesAnEmptyText)
{
    const std::uint8_t body[] = {'a', 'b', 'c'};
    CBodyReader reader(body, sizeof body);
    char name[13] = "previous";
    // Three bytes cannot fill the 12-byte field, so the old "previous" is replaced by an empty
    // string. The two-byte read that follows would fit, but the reader has already failed.
    EXPECT_FALSE(reader.ReadText(name));
    EXPECT_STREQ(name, "");
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.ReadTextString(2), "");
}

TEST(BodyReaderTest, RestPointsAtTheUnreadBytes)
{
    const std::uint8_t body[] = {3, 'a', 'b', 'c'};
    CBodyReader reader(body, sizeof body);
    const std::size_t count = reader.ReadU8();
    ASSERT_EQ(count, reader.Remaining());
    // Rest is not terminated, so the string is built with the count taken from the length byte,
    // which was first checked against Remaining.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.Rest()), count), "abc");
}

}  // namespace
