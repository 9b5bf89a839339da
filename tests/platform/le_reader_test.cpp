/*
 * Walks a little-endian reader over small byte arrays and checks values, position and failure.
 * Calls on one reader share its position and its failed state, so the order of the checks matters.
 * The static reads take the bytes and an offset instead, so they still give values after a reader
 * has failed.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/le_reader.h"

namespace {

TEST(LeReaderTest, ReadsLittleEndianNumbersInOrder)
{
    // The number reads take 1, 2, 2 and 4 bytes, 9 of the 11, which leaves 0xAA and 0xBB for
    // Bytes. FE FF is 0xFFFE, or -2 when signed.
    const std::array<std::uint8_t, 11> bytes = {0x7F, 0x34, 0x12, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0xAA, 0xBB};
    platform::LeReader in(bytes);
    EXPECT_EQ(in.U8(), 0x7F);
    EXPECT_EQ(in.U16(), 0x1234);
    EXPECT_EQ(in.I16(), -2);
    EXPECT_EQ(in.U32(), 0x12345678u);
    EXPECT_EQ(in.Remaining(), 2u);
    const auto rest = in.Bytes(2);
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[1], 0xBB);
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(LeReaderTest, AReadPastTheEndReadsNothingAndTheReaderStaysFailed)
{
    const std::array<std::uint8_t, 6> bytes = {1, 0, 0, 0, 2, 0};
    platform::LeReader in(bytes);
    EXPECT_EQ(in.I32(), 1);
    EXPECT_EQ(in.U32(), 0u) << "two bytes left: the read gives zero";
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.Offset(), 4u) << "nothing was consumed";
    EXPECT_EQ(in.U16(), 0) << "a read that would fit still fails once the reader failed";
    EXPECT_TRUE(in.Bytes(0).empty());
    // Offset 0 is within the bytes, so only the earlier failure can refuse this.
    EXPECT_FALSE(in.Seek(0));
}

TEST(LeReaderTest, SeekAndNumbersAtAPlace)
{
    const std::array<std::uint8_t, 8> bytes = {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x34, 0x12};
    platform::LeReader in(bytes);
    EXPECT_TRUE(in.Seek(6));
    EXPECT_EQ(in.U16(), 0x1234);
    EXPECT_TRUE(in.Seek(8)) << "the end itself is a place";
    EXPECT_FALSE(in.Seek(9));
    EXPECT_TRUE(in.Failed());

    EXPECT_EQ(platform::LeReader::I32At(bytes, 2), -1);
    EXPECT_EQ(platform::LeReader::U16At(bytes, 6), 0x1234);
    EXPECT_EQ(platform::LeReader::I32At(bytes, 6), 0) << "a number that runs past the end reads as zero";
    EXPECT_EQ(platform::LeReader(nullptr, 4).U8(), 0) << "no bytes at all";
}

}  // namespace
