#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "client/net/body_writer.h"
#include "client/net/crc16.h"
#include "client/net/des.h"
#include "client/net/md5.h"
#include "client/net/message_ids.h"
#include "client/net/packet_cipher.h"
#include "client/base/game_settings.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A key table whose keys all differ: key i holds i, i+1, ... i+15.
CipherKeyTable DistinctKeys()
{
    CipherKeyTable keys{};
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 16; ++j) keys[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(i * 7 + j);
    return keys;
}

Bytes Decipher(const CipherKey& key, const Bytes& wire)
{
    Bytes plain(wire.size());
    const DesSubkeys subkeys = DesKeySchedule(key.data());
    for (std::size_t i = 0; i < wire.size(); i += 8) DesDecryptBlock(subkeys, wire.data() + i, plain.data() + i);
    return plain;
}

Bytes Encrypt(CPacketCipher& cipher, std::uint16_t id, const Bytes& plain)
{
    Bytes wire(PaddedLength(plain.size()));
    EXPECT_EQ(cipher.Encrypt(id, plain.data(), wire.data(), plain.size()), wire.size());
    return wire;
}

TEST(PacketCipherTest, SeedFromTheClock)
{
    // 12:34:56.789: (789 + 100 x 56 + 6000 x 34) mod 256.
    EXPECT_EQ(CPacketCipher::SeedFromTime(34, 56, 789), 213);
    EXPECT_EQ(CPacketCipher::SeedFromTime(0, 0, 0), 0);
    const CipherKeyTable keys = DistinctKeys();
    CPacketCipher cipher(&keys, 213);
    for (const auto counter : {CipherCounter::Chs, CipherCounter::Cls, CipherCounter::Ghs, CipherCounter::Gls})
        EXPECT_EQ(cipher.Counter(counter), 213);
    EXPECT_EQ(cipher.CurrentIndex(), 213);
}

TEST(PacketCipherTest, KeyedCrcCoversWholeBlocksThenTheKey)
{
    const CipherKeyTable keys = DistinctKeys();
    CPacketCipher cipher(&keys, 5);
    const std::uint8_t data[8] = {1, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE};
    // 5 bytes: those 5, 3 zeros (not what follows them in memory), then the 16 key bytes.
    const std::uint8_t padded[8] = {1, 2, 3, 4, 5, 0, 0, 0};
    EXPECT_EQ(cipher.KeyedCrc(data, 5), CrcUpdate(padded, 8, keys[5].data(), 16));
    EXPECT_EQ(cipher.KeyedCrc(data, 8), CrcUpdate(data, 8, keys[5].data(), 16));
    EXPECT_EQ(cipher.KeyedCrc(data, 0), CrcUpdate(data, 0, keys[5].data(), 16));
}

TEST(PacketCipherTest, ChecksumUsesTheCounterWithoutAdvancingIt)
{
    const CipherKeyTable keys = DistinctKeys();
    CPacketCipher cipher(&keys, 0);
    cipher.SetAllSeeds(40);
    const std::uint8_t body[3] = {9, 8, 7};
    EXPECT_EQ(cipher.Checksum(C_WAIT_FINDUSER, body, 3), KeyedCrc(body, 3, keys[40]));
    EXPECT_EQ(cipher.Counter(CipherCounter::Gls), 40);
}

TEST(PacketCipherTest, CiphertextIsStandardDesEcb)
{
    CipherKeyTable keys{};
    keys[77] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    CPacketCipher cipher(&keys, 77);
    const std::uint8_t plain[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                    0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    std::uint8_t out[16];
    EXPECT_EQ(cipher.EncryptBlocks(plain, out, 16), 16u);
    const std::uint8_t expected[8] = {0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05};
    EXPECT_EQ(std::memcmp(out, expected, 8), 0) << "only the key's first 8 bytes are used";
    EXPECT_EQ(std::memcmp(out + 8, expected, 8), 0) << "blocks are enciphered one by one (ECB)";
}

TEST(PacketCipherTest, TwoRoomMessagesInARowUseConsecutiveKeys)
{
    const CipherKeyTable keys = DistinctKeys();
    CPacketCipher cipher(&keys, 250);
    const Bytes plain = {1, 2, 3, 4, 5, 6, 7};
    const Bytes first = Encrypt(cipher, C_WAIT_FINDUSER, plain);
    const Bytes second = Encrypt(cipher, C_WAIT_FINDBUDDY, plain);
    Bytes padded = plain;
    padded.push_back(0);
    EXPECT_EQ(Decipher(keys[250], first), padded);
    EXPECT_EQ(Decipher(keys[251], second), padded);
    EXPECT_EQ(cipher.Counter(CipherCounter::Gls), 252);
    EXPECT_EQ(cipher.Counter(CipherCounter::Ghs), 250) << "each counter moves alone";
    EXPECT_EQ(cipher.Counter(CipherCounter::Cls), 250);
}

TEST(PacketCipherTest, CountersWrapAt256)
{
    const CipherKeyTable keys = DistinctKeys();
    CPacketCipher cipher(&keys, 255);
    Encrypt(cipher, C_SHOP_CHAT, {1});
    EXPECT_EQ(cipher.Counter(CipherCounter::Ghs), 0);
}

TEST(PacketCipherTest, AListedIdAfterTheLoginUsesTheLoginsCounter)
{
    const CipherKeyTable keys = DistinctKeys();
    CPacketCipher cipher(&keys, 10);
    // Three unlisted messages move cls to 13; chs stays at 10 until the login block copies cls.
    for (int i = 0; i < 3; ++i) Encrypt(cipher, C_LOBY_BOARDLIST, {0});
    std::uint8_t digest[kLoginDigestSize];
    ASSERT_TRUE(cipher.LoginDigest("alice", "pw", digest));
    EXPECT_EQ(digest[0], 13) << "the digest tells the server cls";
    std::uint8_t block[24] = {}, out[24];
    cipher.EncryptLoginBlock(block, out, sizeof block);
    EXPECT_EQ(cipher.Counter(CipherCounter::Chs), 13);
    EXPECT_EQ(cipher.Counter(CipherCounter::Cls), 13) << "the login block advances nothing";
    const Bytes wire = Encrypt(cipher, C_WAIT_CHAT, {1, 2, 3});
    EXPECT_EQ(Decipher(keys[13], wire), (Bytes{1, 2, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(cipher.Counter(CipherCounter::Chs), 14);
}

TEST(PacketCipherTest, LoginDigestIsTheMd5OfIdPasswordAndKey)
{
    const CipherKeyTable keys = DistinctKeys();
    CPacketCipher cipher(&keys, 0);
    cipher.SetAllSeeds(3);
    Encrypt(cipher, C_WAIT_FINDUSER, {0});   // gls := 4
    std::uint8_t digest[kLoginDigestSize];
    ASSERT_TRUE(cipher.GameLoginDigest("bob", "secret", digest));
    std::uint8_t block[40] = {};
    std::memcpy(block, "bob", 3);
    std::memcpy(block + 12, "secret", 6);
    std::memcpy(block + 24, keys[4].data(), 16);
    std::uint8_t md5[16];
    Md5Digest(block, sizeof block, md5);
    EXPECT_EQ(digest[0], 4);
    EXPECT_EQ(std::memcmp(digest + 1, md5, 16), 0);
    EXPECT_EQ(cipher.Counter(CipherCounter::Ghs), 3) << "a digest changes no counter";
}

TEST(PacketCipherTest, LoginBodiesOfBothKinds)
{
    const CipherKeyTable keys = DistinctKeys();
    CPacketCipher cipher(&keys, 0);
    cipher.SetAllSeeds(20);
    Encrypt(cipher, C_WAIT_FINDUSER, {0});   // gls := 21, ghs stays 20
    std::array<std::uint8_t, 64> buffer{};
    CBodyWriter body(buffer.data(), buffer.size());
    ASSERT_TRUE(AppendLoginBody(cipher, body, LoginKind::GameLogin, "carol", "pw1234"));
    ASSERT_EQ(body.Size(), 17u + 24u);
    EXPECT_EQ(buffer[0], 21);
    EXPECT_EQ(cipher.Counter(CipherCounter::Ghs), 21) << "the game login block copies gls into ghs";
    const Bytes block = Decipher(keys[21], Bytes(buffer.begin() + 17, buffer.begin() + 41));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data())), "carol");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 12)), "pw1234");

    // With a new name: 36 bytes, 40 enciphered.
    const std::string_view newName = "carol2";
    body.Reset();
    ASSERT_TRUE(AppendLoginBody(cipher, body, LoginKind::Login, "carol", "pw1234", &newName));
    ASSERT_EQ(body.Size(), 17u + 40u);
    EXPECT_EQ(buffer[0], 20);
    const Bytes nickname = Decipher(keys[20], Bytes(buffer.begin() + 17, buffer.begin() + 57));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(nickname.data() + 24)), "carol2");
    EXPECT_EQ(Bytes(nickname.begin() + 36, nickname.end()), Bytes(4, 0));
}

TEST(PacketCipherTest, TextsLongerThanTheirFieldsAreRefused)
{
    const CipherKeyTable keys = DistinctKeys();
    CPacketCipher cipher(&keys, 0);
    std::uint8_t digest[kLoginDigestSize] = {};
    EXPECT_TRUE(cipher.LoginDigest("abcdefghijkl", "123456789012", digest)) << "12 bytes fit";
    EXPECT_FALSE(cipher.LoginDigest("abcdefghijklm", "pw", digest));
    EXPECT_FALSE(cipher.LoginDigest("id", "1234567890123", digest));

    std::array<std::uint8_t, 64> buffer{};
    CBodyWriter body(buffer.data(), buffer.size());
    const std::string_view longName = "abcdefghijklm";
    EXPECT_FALSE(AppendLoginBody(cipher, body, LoginKind::Login, "id", "pw", &longName));
    EXPECT_EQ(body.Size(), 0u);
    EXPECT_TRUE(body.Failed()) << "the message is not sent without its login block";

    CBodyWriter small(buffer.data(), 40);
    EXPECT_FALSE(AppendLoginBody(cipher, small, LoginKind::Login, "id", "pw"));
    EXPECT_EQ(small.Size(), 0u);
}

}  // namespace
