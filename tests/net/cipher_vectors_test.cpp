// DES, MD5 and CRC-16 against published vectors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/net/crc16.h"
#include "client/net/des.h"
#include "client/net/md5.h"

namespace {

// Takes two digits per byte, so "85e8" gives 0x85, 0xE8. An odd last digit is ignored, and
// std::stoi throws if a pair does not start with a hex digit.
std::vector<std::uint8_t> FromHex(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Writes the high nibble first and in lower case. The results are compared as strings, so expected
// values in the tables must be lower case too.
std::string ToHex(const std::uint8_t* bytes, std::size_t n)
{
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

struct DesCase {
    const char* key;
    const char* plain;
    const char* cipher;
};

void PrintTo(const DesCase& c, std::ostream* os) { *os << c.key << "/" << c.plain; }

class DesVectorTest : public testing::TestWithParam<DesCase> {};

// One key schedule serves both directions. Deciphering starts from the block just produced, so the
// plaintext must survive the round trip as well as match the vector on the way.
TEST_P(DesVectorTest, EnciphersAndDeciphers)
{
    const auto key = FromHex(GetParam().key);
    const auto plain = FromHex(GetParam().plain);
    const DesSubkeys subkeys = DesKeySchedule(key.data());
    std::uint8_t out[8];
    DesEncryptBlock(subkeys, plain.data(), out);
    EXPECT_EQ(ToHex(out, 8), std::string(GetParam().cipher));
    std::uint8_t back[8];
    DesDecryptBlock(subkeys, out, back);
    EXPECT_EQ(ToHex(back, 8), std::string(GetParam().plain));
}

// A key of all 01 bytes has only parity bits set, which makes the effective key zero and leaves a
// single plaintext bit to drive the result. The last two rows turn this round, with a zero block
// and one effective key bit.
INSTANTIATE_TEST_SUITE_P(
    Published, DesVectorTest,
    testing::Values(DesCase{"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},   // the classic worked example
                    DesCase{"0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},   // "Now is t"
                    DesCase{"0101010101010101", "8000000000000000", "95f8a5e5dd31d900"},   // variable plaintext
                    DesCase{"0101010101010101", "0000000000000001", "166b40b44aba4bd6"},
                    DesCase{"8001010101010101", "0000000000000000", "95a8d72813daa94d"},   // variable key
                    DesCase{"0101010101010180", "0000000000000000", "9cc62df43b6eed74"}));

// DES uses 56 of the 64 key bits and leaves out the lowest bit of each byte. These two keys differ
// only in those bits, so both must encipher the block alike.
TEST(DesTest, KeyParityIsIgnored)
{
    const std::uint8_t withParity[8] = {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01};
    const std::uint8_t without[8] = {};
    const std::uint8_t block[8] = {0x80};
    std::uint8_t a[8], b[8];
    DesEncryptBlock(DesKeySchedule(withParity), block, a);
    DesEncryptBlock(DesKeySchedule(without), block, b);
    EXPECT_EQ(ToHex(a, 8), ToHex(b, 8));
}

struct Md5Case {
    const char* text;
    const char* digest;
};

void PrintTo(const Md5Case& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class Md5VectorTest : public testing::TestWithParam<Md5Case> {};

TEST_P(Md5VectorTest, DigestsTheText)
{
    const std::string text = GetParam().text;
    std::uint8_t digest[16];
    Md5Digest(text.data(), text.size(), digest);
    EXPECT_EQ(ToHex(digest, 16), std::string(GetParam().digest));
    // Fed a byte at a time, the digest is the same.
    CMd5 md5;
    // For the empty text this loop never runs, so Final on a fresh CMd5 must give the digest of no
    // input.
    for (const char c : text) md5.Update(&c, 1);
    const auto piecewise = md5.Final();
    EXPECT_EQ(ToHex(piecewise.data(), 16), std::string(GetParam().digest));
}

// The lengths matter as well as the text. MD5 works on 64-byte blocks and needs nine bytes for its
// end marker and length, so the 62-character case spills its padding into a second block, and the
// 80-character case has a full block followed by 16 bytes.
INSTANTIATE_TEST_SUITE_P(
    Rfc1321, Md5VectorTest,
    testing::Values(Md5Case{"", "d41d8cd98f00b204e9800998ecf8427e"},
                    Md5Case{"a", "0cc175b9c0f1b6a831c399e269772661"},
                    Md5Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                    Md5Case{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                    Md5Case{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
                    Md5Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                            "d174ab98d277d9f5a5611c2c9f419d9f"},
                    Md5Case{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                            "57edf4a22be3c955ac49da2e2107b67a"}));

TEST(Md5Test, UnevenPiecesAcrossBlockBoundaries)
{
    std::vector<std::uint8_t> data(1000);
    // Multiplying by 7 runs through 256 distinct byte values before repeating, so bytes misplaced
    // within a block change the digest.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 3);
    std::uint8_t whole[16];
    Md5Digest(data.data(), data.size(), whole);
    CMd5 md5;
    std::size_t offset = 0;
    // Piece sizes run 1, 4, 13, 40, 24, 73 and so on. The first four total 58, so the fifth
    // straddles the boundary at 64, and the 73 is longer than a whole block. The added 1 keeps a
    // piece from being empty, which would stall the loop, and std::min trims the last one to what
    // is left.
    for (std::size_t piece = 1; offset < data.size(); piece = piece * 3 % 97 + 1) {
        const std::size_t n = std::min(piece, data.size() - offset);
        md5.Update(data.data() + offset, n);
        offset += n;
    }
    const auto pieces = md5.Final();
    EXPECT_EQ(ToHex(pieces.data(), 16), ToHex(whole, 16));
}

TEST(Crc16Test, CheckValueOfTheXmodemParameters)
{
    const std::string text = "123456789";
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    // The register starts at 0 and the second buffer is the key, here absent, so the result is the
    // plain CRC of the text.
    EXPECT_EQ(CrcUpdate(data, text.size(), nullptr, 0), 0x31C3);
    // The key continues the same register.
    EXPECT_EQ(CrcUpdate(data, 4, data + 4, 5), 0x31C3);
    // Feeding three zero bytes through Crc16ContinueZeros must equal a key of three real zeros.
    // Zeros still shift the register, so they cannot be skipped.
    EXPECT_EQ(Crc16ContinueZeros(Crc16Continue(0, data, 9), 3), CrcUpdate(data, 9, reinterpret_cast<const std::uint8_t*>("\0\0\0"), 3));
    // With neither data nor key, the starting value 0 comes back unchanged.
    EXPECT_EQ(CrcUpdate(data, 0, nullptr, 0), 0);
}

}  // namespace
