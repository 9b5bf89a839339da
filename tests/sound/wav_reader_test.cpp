/*
 * Builds small wave files in memory and checks what ReadWav makes of them. Wav() produces a
 * well-formed file, the helpers after it damage a copy, and the table pairs each result with
 * whether it loads and with how many data bytes. Nothing touches the disk, so header offsets can
 * be edited directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "client/sound/wav_reader.h"

namespace {

// A 44-byte header (format block at 20, "data" at 36) followed by `samples` bytes.
std::vector<std::uint8_t> Wav(std::uint16_t tag, std::uint32_t declared, std::size_t samples)
{
    // The RIFF size stays zero and the file still loads, so ReadWav does not depend on it.
    std::vector<std::uint8_t> f = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0};
    // Appends the low n bytes of v, lowest first: 11025 (0x2B11) in four bytes becomes 11 2B 00
    // 00.
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put(tag, 2);
    put(2, 2);          // channels
    put(11025, 4);      // rate
    put(44100, 4);      // bytes per second
    put(4, 2);          // block align
    put(16, 2);         // bits
    f.insert(f.end(), {'d', 'a', 't', 'a'});
    put(declared, 4);
    f.insert(f.end(), samples, 0x55);
    return f;
}

TEST(WavReaderTest, ReadsFormatAndData)
{
    const auto wav = ReadWav(Wav(1, 8, 8));
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->format.channels, 2);
    EXPECT_EQ(wav->format.samplesPerSecond, 11025u);
    EXPECT_EQ(wav->format.avgBytesPerSecond, 44100u);
    EXPECT_EQ(wav->format.blockAlign, 4);
    EXPECT_EQ(wav->format.bitsPerSample, 16);
    EXPECT_EQ(wav->offset, 44u);
    EXPECT_EQ(wav->size, 8u);
}

struct BadCase {
    const char* what;
    std::vector<std::uint8_t> file;
    bool loads;
    std::size_t size;
};

class WavBadInputTest : public testing::TestWithParam<BadCase> {};

// The second check keeps the returned range inside the file, so a caller can read `size` bytes
// from `offset`.
TEST_P(WavBadInputTest, IsRefusedOrClamped)
{
    const BadCase& c = GetParam();
    const auto wav = ReadWav(c.file);
    ASSERT_EQ(wav.has_value(), c.loads) << c.what;
    if (wav) {
        EXPECT_EQ(wav->size, c.size) << c.what;
        EXPECT_LE(wav->offset + wav->size, c.file.size()) << c.what;
    }
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> v, std::size_t n)
{
    v.resize(n);
    return v;
}

std::vector<std::uint8_t> WithoutDataTag()
{
    auto v = Wav(1, 8, 8);
    v[36] = 'x';
    return v;
}

// The search runs from byte 0: a "data" inside the header is taken, as the game does.
std::vector<std::uint8_t> DataTagInHeader()
{
    auto v = Wav(1, 8, 8);
    v[0] = 'd';
    v[1] = 'a';
    v[2] = 't';
    v[3] = 'a';
    // The size field now reads 2, so the data would start at byte 8 and be two bytes long. The
    // format block at 20 is untouched.
    v[4] = 2;
    v[5] = v[6] = v[7] = 0;
    return v;
}

// 0xFFFFFFF0 + 44 wraps to 28 in 32 bits, which would pass a plain end check against the 52-byte
// file. A cut at 35 leaves the format block (bytes 20 to 35) one byte short.
INSTANTIATE_TEST_SUITE_P(
    Files, WavBadInputTest,
    testing::Values(BadCase{"not PCM", Wav(3, 8, 8), false, 0},
                    BadCase{"no data tag", WithoutDataTag(), false, 0},
                    BadCase{"data size past the end", Wav(1, 0xFFFFFFF0u, 8), true, 8},
                    BadCase{"size runs past the end by one", Wav(1, 9, 8), true, 8},
                    BadCase{"empty data", Wav(1, 0, 0), true, 0},
                    BadCase{"tag without a size", Cut(Wav(1, 8, 8), 40), false, 0},
                    BadCase{"tag with half a size", Cut(Wav(1, 8, 8), 42), false, 0},
                    BadCase{"size but no samples", Cut(Wav(1, 8, 8), 44), true, 0},
                    BadCase{"too short for the format block", Cut(Wav(1, 8, 8), 35), false, 0},
                    BadCase{"empty file", {}, false, 0},
                    BadCase{"first data tag wins", DataTagInHeader(), true, 2}));

}  // namespace
