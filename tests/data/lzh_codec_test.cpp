/*
 * Checks CLzhCodec by packing and unpacking generated data, and compares its decoder with liblhasa
 * and with stored streams. Calls that return a vector are used for contents; calls that take a
 * pointer and a size are used to prove that nothing is written outside the given room, with guard
 * bytes behind the buffer. The last tests cover the encoder for rows of 16-bit pixels, which
 * stores the runs that differ from the key colour. Its vector form and its word-buffer form must
 * give the same record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "client/data/lzh_codec.h"
#include "platform/random.h"
#include "tools/testkit/lhasa_peer.h"
#include "tests/support/test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The same seed gives the same bytes on all platforms, since the standard fixes the sequence of
// mt19937. The low 8 bits of each number are kept.
Bytes RandomBytes(std::size_t n, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
}

// 20 000 bytes built from a 300-byte phrase with small edits, so that matches reach back across the
// 8192-byte pieces in which the decoder works.
Bytes RepetitiveBlock()
{
    const Bytes phrase = RandomBytes(300, 7);
    Bytes b;
    platform::RandomGenerator rng(99);
    while (b.size() < 20000) {
        Bytes copy = phrase;
        // XOR with a nonzero value is sure to change the chosen byte, so each copy differs from
        // the phrase in one place and long matches have to break there.
        copy[static_cast<std::size_t>(rng.Next()) % copy.size()] ^= 0x55;
        b.insert(b.end(), copy.begin(), copy.end());
    }
    // 67 copies make 20100 bytes, which are cut to the exact size.
    b.resize(20000);
    return b;
}

// The blend tables of a palette file: 3 x 256 x 256 bytes (the vectors' README has the formula).
Bytes BlendTables()
{
    Bytes b;
    b.reserve(196608);
    // The two weights add up to 4, so the result stays within 0 to 255. Level 0 with a = 100 and c
    // = 200 gives (100 + 600) / 4 = 175.
    for (int level = 0; level < 3; ++level)
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c) b.push_back(static_cast<std::uint8_t>((a * (level + 1) + c * (3 - level)) / 4));
    return b;
}

// The name becomes part of the test's name, so it may hold just letters, digits and underscores.
struct RoundTripCase {
    const char* name;
    Bytes data;
};

// Covers no input, a single literal, matches with small breaks, data that does not shrink, one
// long run and a large regular table.
std::vector<RoundTripCase> RoundTripCases()
{
    return {
        {"empty", {}},
        {"one_byte", {0x41}},
        {"repetitive_20000", RepetitiveBlock()},
        {"random_64k", RandomBytes(65536, 1)},
        {"long_run", Bytes(100000, 0xAB)},
        {"table_196608", BlendTables()},
    };
}

// GoogleTest finds this function through the namespace of RoundTripCase. Without it a failure
// would print the raw contents of the case.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class LzhRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(LzhRoundTrip, UnpacksToTheSameBytesWithOursAndWithLiblhasa)
{
    const Bytes& data = GetParam().data;
    CLzhCodec codec;
    const Bytes packed = codec.Compress(data);
    ASSERT_FALSE(packed.empty());
    // MaxPackedSize must hold even for random data, where packing gains nothing; callers can size
    // their buffer by it.
    EXPECT_LE(packed.size(), CLzhCodec::MaxPackedSize(data.size()));

    EXPECT_EQ(codec.Decompress(packed, data.size()), data);
    // A second decoder shows that the stream follows the format and is not just readable by the
    // codec that wrote it.
    const auto peer = lhasapeer::Decode(packed, data.size());
    ASSERT_TRUE(peer.has_value());
    EXPECT_EQ(*peer, data);
}

INSTANTIATE_TEST_SUITE_P(Inputs, LzhRoundTrip, ::testing::ValuesIn(RoundTripCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LzhCodecTest, EmptyInputGivesAStreamThatUnpacksToNothing)
{
    CLzhCodec codec;
    const Bytes packed = codec.Compress({});
    ASSERT_FALSE(packed.empty());
    // With an output length of 0 even the first output byte must stay untouched.
    std::uint8_t guard = 0x5A;
    codec.Decompress(&guard, packed.data(), packed.size(), 0);
    EXPECT_EQ(guard, 0x5A);
}

TEST(LzhCodecTest, IdenticalBytesPackToALiteralAndLongMatches)
{
    CLzhCodec codec;
    const Bytes packed = codec.Compress(Bytes(100000, 7));
    // 391 matches of 256 bytes and one literal: a few bits each, in one block.
    EXPECT_LT(packed.size(), 120u);
}

TEST(LzhCodecTest, CompressRefusesWhenTheRoomIsTooSmallAndNeverWritesPastIt)
{
    CLzhCodec codec;
    const Bytes data = RandomBytes(5000, 3);
    const Bytes packed = codec.Compress(data);
    // Twice the input is not always enough: a one-byte input packs to more than two bytes.
    const std::uint8_t one = 0x41;
    // Two bytes of room, followed by 16 guard bytes that must keep the value 0xEE.
    std::uint8_t small[2 + 16];
    std::fill(std::begin(small), std::end(small), 0xEE);
    EXPECT_EQ(codec.Compress(small, 2, &one, 1), CLzhCodec::kNoRoom);
    EXPECT_TRUE(std::all_of(small + 2, std::end(small), [](std::uint8_t b) { return b == 0xEE; }));

    // No room at all, half of what is needed, and one byte too few, which is the closest miss.
    for (const std::size_t room : {std::size_t{0}, packed.size() / 2, packed.size() - 1}) {
        Bytes out(room + 64, 0xEE);
        EXPECT_EQ(codec.Compress(out.data(), room, data.data(), data.size()), CLzhCodec::kNoRoom) << room;
        EXPECT_TRUE(std::all_of(out.begin() + static_cast<long>(room), out.end(), [](std::uint8_t b) { return b == 0xEE; }))
            << room;
    }
    // Room of exactly the packed size must be enough, so the check may not demand spare bytes.
    Bytes exact(packed.size());
    EXPECT_EQ(codec.Compress(exact.data(), exact.size(), data.data(), data.size()), packed.size());
    EXPECT_EQ(exact, packed);
}

TEST(LzhCodecTest, CallsAreIndependent)
{
    CLzhCodec codec;
    const Bytes a = RandomBytes(3000, 4);
    const Bytes b = RepetitiveBlock();
    const Bytes packedA = codec.Compress(a);
    const Bytes packedB = codec.Compress(b);
    // Packing a again after b must give the first result, which fails if tables or window contents
    // survive from one call to the next.
    EXPECT_EQ(codec.Compress(a), packedA);
    EXPECT_EQ(codec.Decompress(packedB, b.size()), b);
    EXPECT_EQ(codec.Decompress(packedA, a.size()), a);
}

TEST(LzhCodecTest, PastThePackedLengthTheStreamReadsAsZeroBits)
{
    CLzhCodec codec;
    const Bytes data = RepetitiveBlock();
    const Bytes packed = codec.Compress(data);
    // The cuts fall before the stream, in its first bytes, in its middle and just before its last
    // byte.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{5}, packed.size() / 3, packed.size() - 1}) {
        Bytes truncated(packed.begin(), packed.begin() + static_cast<long>(cut));
        Bytes padded = truncated;
        // Spells out the zeros that the decoder must assume past the end. The output need not
        // equal the original data, the two results just have to agree.
        padded.resize(packed.size() + 64, 0);
        EXPECT_EQ(codec.Decompress(truncated, data.size()), codec.Decompress(padded, data.size())) << cut;
    }
}

TEST(LzhCodecTest, AMatchBeforeTheStartCopiesBlanksAsLiblhasaDoes)
{
    // One block of one code: a single match code (length 10) and a single position code 13 with
    // extra bits 5, i.e. a distance of 4101 before the first byte.
    std::string bits;
    // Appends the lowest n bits of v, highest bit first, the order in which the decoder takes
    // them.
    auto put = [&bits](int n, unsigned v) {
        for (int i = n - 1; i >= 0; --i) bits += ((v >> i) & 1) ? '1' : '0';
    };
    // Number of codes in the block.
    put(16, 1);
    // A count of 0 means that the table has one symbol, given by the next field. Its code then
    // takes no bits in the stream, so no code bits follow the tables.
    put(5, 0);
    put(5, 0);
    put(9, 0);
    // Codes from 256 upwards are match lengths starting at 3, so length 10 is code 263.
    put(9, 256 + 10 - 3);
    put(4, 0);
    put(4, 13);
    // Position code 13 stands for 4096 plus 12 extra bits: 4096 + 5 = 4101.
    put(12, 5);
    while (bits.size() % 8) bits += '0';
    Bytes stream;
    // Reads eight digits as one binary number; the padding above makes sure that the last group is
    // complete.
    for (std::size_t i = 0; i < bits.size(); i += 8) stream.push_back(static_cast<std::uint8_t>(std::stoi(bits.substr(i, 8), nullptr, 2)));

    CLzhCodec codec;
    const Bytes ours = codec.Decompress(stream, 10);
    // The window counts as filled with blanks before the first output byte, so the match copies
    // ten spaces.
    EXPECT_EQ(ours, Bytes(10, ' '));
    const auto peer = lhasapeer::Decode(stream, 10);
    ASSERT_TRUE(peer.has_value());
    EXPECT_EQ(ours, *peer);
}

TEST(LzhCodecTest, HostileStreamsNeverWritePastTheOutput)
{
    // Random bytes, and real streams with flipped bits or cut short: the output buffer is exactly
    // outLen bytes inside a guarded region, so any write past it shows.
    CLzhCodec codec;
    const Bytes good = codec.Compress(RepetitiveBlock());
    std::mt19937 rng(2024);
    // The rounds take turns: random bytes, flipped bits, flipped bits plus a cut. The fixed seeds
    // make a failing round repeatable.
    for (int round = 0; round < 300; ++round) {
        Bytes stream;
        if (round % 3 == 0) {
            stream = RandomBytes(1 + rng() % 600, static_cast<std::uint32_t>(round));
        } else {
            stream = good;
            // Round 4 flips 1 + 4 % 7 = 5 bits, each at a random place; the same bit may be hit
            // twice.
            for (int flips = 0; flips < 1 + round % 7; ++flips) stream[rng() % stream.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
            // The new length may be 0, which tests an empty stream too.
            if (round % 3 == 2) stream.resize(rng() % stream.size());
        }
        const std::size_t outLen = rng() % 30000;
        Bytes region(outLen + 64, 0xEE);
        // The contents are not checked, since a damaged stream has no right answer.
        codec.Decompress(region.data(), stream.data(), stream.size(), outLen);
        ASSERT_TRUE(std::all_of(region.begin() + static_cast<long>(outLen), region.end(), [](std::uint8_t b) { return b == 0xEE; }))
            << "round " << round;
    }
}

TEST(LzhCodecTest, StreamsOfAnIndependentArchiverUnpackUnchanged)
{
    CLzhCodec codec;
    for (const char* name : {"text", "plane", "table", "mixed", "blend"}) {
        const std::string dir = testsupport::SourcePath("tools/testkit/lzh_vectors").string() + "/";
        const std::string packedText = testsupport::ReadFile(dir + name + ".lh5");
        ASSERT_FALSE(packedText.empty()) << name;
        const Bytes packed(packedText.begin(), packedText.end());
        Bytes original;
        // The original of this vector is computed instead of read from a .bin file.
        if (std::string(name) == "blend") {
            original = BlendTables();
        } else {
            const std::string text = testsupport::ReadFile(dir + name + ".bin");
            original.assign(text.begin(), text.end());
        }
        EXPECT_EQ(codec.Decompress(packed, original.size()), original) << name;
    }
}

TEST(LzhCodecTest, SpanRowsStoreTheVisibleRunsOnly)
{
    // Pixels of this colour are transparent and are left out of the record.
    const std::uint16_t k = CLzhCodec::kKeyColour;
    struct Case {
        std::vector<std::uint16_t> row;
        Bytes expected;
    };
    // A record is a list of 16-bit words, low byte first: its length in bytes including this word,
    // the number of spans, then for each span its start column, its pixel count and its pixels.
    // The start is counted from the left edge of the row, not from the end of the span before.
    const Case cases[] = {
        // row bytes 18, count 2, span (1, 2: 1, 2), span (5, 1: 3)
        {{k, 1, 2, k, k, 3}, {18, 0, 2, 0, 1, 0, 2, 0, 1, 0, 2, 0, 5, 0, 1, 0, 3, 0}},
        {{k, k, k}, {4, 0, 0, 0}},
        {{0x1234, 0xFFFF}, {12, 0, 1, 0, 0, 0, 2, 0, 0x34, 0x12, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        Bytes out;
        EXPECT_EQ(CLzhCodec::EncodeTransparentSpans(out, c.row.data(), static_cast<int>(c.row.size()), 1), c.expected.size());
        EXPECT_EQ(out, c.expected);
    }
    // Records are appended; several rows follow each other one width apart.
    const std::uint16_t two[] = {k, 5, 6, k};
    // The byte already in the vector must survive, and the returned 20 counts the added bytes
    // alone.
    Bytes out = {0x99};
    EXPECT_EQ(CLzhCodec::EncodeTransparentSpans(out, two, 2, 2), 10u + 10u);
    EXPECT_EQ(out, (Bytes{0x99, 10, 0, 1, 0, 1, 0, 1, 0, 5, 0, 10, 0, 1, 0, 0, 0, 1, 0, 6, 0}));
    EXPECT_EQ(CLzhCodec::EncodeTransparentSpans(out, two, 0, 1), 0u);
}

TEST(LzhCodecTest, SpanRowWordsMatchTheByteRecordsAndNeverOverrunTheirRoom)
{
    const std::uint16_t k = CLzhCodec::kKeyColour;
    const std::vector<std::vector<std::uint16_t>> rows = {{k, 1, 2, k, k, 3}, {k, k, k}, {0x1234, 0xFFFF}, {7}, {7, k, 7}};
    for (const auto& row : rows) {
        const int width = static_cast<int>(row.size());
        Bytes bytes;
        CLzhCodec::EncodeTransparentSpans(bytes, row.data(), width, 1);
        // The extra word at the end is a guard and is left out of the capacity passed to the
        // encoder.
        std::vector<std::uint16_t> words(CLzhCodec::MaxSpanRowWords(width) + 1, 0xABCD);
        const std::size_t n = CLzhCodec::EncodeTransparentSpanRow(words.data(), words.size() - 1, row.data(), width);
        ASSERT_EQ(2 * n, bytes.size());
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_EQ(words[i], bytes[2 * i] | bytes[2 * i + 1] << 8) << "word " << i;
        EXPECT_EQ(words.back(), 0xABCD);
        // One word short of the record: nothing fits, nothing past the room is written.
        std::vector<std::uint16_t> small(n, 0xABCD);
        // Returning 0 is how the encoder reports a lack of room.
        EXPECT_EQ(CLzhCodec::EncodeTransparentSpanRow(small.data(), n - 1, row.data(), width), 0u);
        EXPECT_EQ(small.back(), 0xABCD);
    }
}

TEST(LzhCodecTest, TheWidestSpanRowFitsItsLengthFieldInTheWorstCase)
{
    // Every other pixel visible is the worst case; over an odd width it takes 3 x width + 7 bytes.
    for (const int width : {CLzhCodec::kMaxSpanRowWidth - 1, CLzhCodec::kMaxSpanRowWidth}) {
        // Over an odd width a start at 0 gives one span more than a start at 1. Width 5 has three
        // spans of 6 bytes and a head of 4, 22 bytes in all, which is 3 x 5 + 7.
        for (const int first : {0, 1}) {
            std::vector<std::uint16_t> row(static_cast<std::size_t>(width), CLzhCodec::kKeyColour);
            for (int x = first; x < width; x += 2) row[static_cast<std::size_t>(x)] = 0x0101;
            std::vector<std::uint16_t> words(CLzhCodec::MaxSpanRowWords(width));
            const std::size_t n = CLzhCodec::EncodeTransparentSpanRow(words.data(), words.size(), row.data(), width);
            ASSERT_GT(n, 0u) << width;
            // The field has 16 bits, so a length beyond 65535 would be cut and differ from 2 * n.
            EXPECT_EQ(words[0], 2 * n) << width << ": the row length is exact";
            EXPECT_LE(2 * n, 0xFFFFu);
        }
    }
    // This row is one solid span and would need far less than the worst case. It is still refused,
    // because the limit applies to the width and not to the contents.
    std::vector<std::uint16_t> row(static_cast<std::size_t>(CLzhCodec::kMaxSpanRowWidth + 1), 0x0101);
    Bytes bytes;
    EXPECT_EQ(CLzhCodec::EncodeTransparentSpans(bytes, row.data(), static_cast<int>(row.size()), 1), 0u);
    std::vector<std::uint16_t> words(CLzhCodec::MaxSpanRowWords(static_cast<int>(row.size())));
    EXPECT_EQ(CLzhCodec::EncodeTransparentSpanRow(words.data(), words.size(), row.data(), static_cast<int>(row.size())), 0u);
}

}  // namespace
