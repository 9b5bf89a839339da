// The packet cipher: enciphers the bodies of client messages whose senders ask for it, with a DES key
// chosen from a shared table of 256 keys by one of four one-byte counters that client and server
// advance in step, and builds the login digests and login blocks that tell the server the counters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "client/base/game_settings.h"

class CBodyWriter;

using CipherKey = std::array<std::uint8_t, 16>;
using CipherKeyTable = GameSettings::CipherKeyTable;

inline constexpr std::size_t kCipherBlockSize = 8;
inline constexpr std::size_t kLoginFieldSize = 12;       // id, password and new name in login blocks
inline constexpr std::size_t kLoginDigestSize = 17;      // counter index, then an MD5 digest
inline constexpr std::size_t kLoginBlockSize = 24;       // id, password
inline constexpr std::size_t kNicknameBlockSize = 36;    // id, password, new name
inline constexpr std::size_t kKeyedChecksumSize = 2;     // leads an enciphered body

// len rounded up to a whole number of cipher blocks.
constexpr std::size_t PaddedLength(std::size_t len) { return (len + kCipherBlockSize - 1) / kCipherBlockSize * kCipherBlockSize; }

// The counters: `chs` / `cls` for the listed / other ids below 0x4000, `ghs` / `gls` from 0x4000.
enum class CipherCounter : std::uint8_t { Chs, Cls, Ghs, Gls };

// 1 for the 43 listed client message ids, else 0.
int IsCountedMessage(std::uint16_t id);
CipherCounter CounterOf(std::uint16_t id);

// CRC over `len` rounded up to a multiple of 8 bytes of data (bytes past len count as zero, as in a
// zero-filled buffer), continued over the 16 bytes of the key.
std::uint16_t KeyedCrc(const std::uint8_t* data, std::size_t len, const CipherKey& key);
// out[0] := index; out[1..16] := MD5 of id and password (each zero-filled to 12 bytes) and the key.
// False (out untouched) when the id or the password is longer than 12 bytes.
bool MakeLoginDigest(std::uint8_t index, std::string_view id, std::string_view password, const CipherKey& key,
                     std::uint8_t out[kLoginDigestSize]);
// `text` up to its first zero into a zero-filled 12-byte field; false when it is longer.
bool PutLoginField(std::string_view text, std::uint8_t out[kLoginFieldSize]);

class CPacketCipher {
public:
    // Seeds every counter from the current time (UTC); keys come from the run's settings.
    CPacketCipher();
    // Keys from `keys` (the settings' table when null); every counter seeded with `seed`.
    CPacketCipher(const CipherKeyTable* keys, std::uint8_t seed);
    virtual ~CPacketCipher() = default;
    CPacketCipher(const CPacketCipher&) = delete;
    CPacketCipher& operator=(const CPacketCipher&) = delete;

    // (milliseconds + 100 x second + 6000 x minute) mod 256.
    static std::uint8_t SeedFromTime(int minute, int second, int millisecond);

    // The current index and all four counters := b.
    void SetAllSeeds(std::uint8_t b);
    // KeyedCrc with the key at the current index.
    std::uint16_t KeyedCrc(const std::uint8_t* data, std::size_t len) const;
    // Current index := the counter of id; the keyed CRC. The counter is not advanced.
    std::uint16_t Checksum(std::uint16_t id, const std::uint8_t* data, std::size_t len);
    // DES-ECB of len bytes (bytes past len count as zero) into dst, which holds PaddedLength(len)
    // bytes, under the key at the current index; returns the padded length.
    std::size_t EncryptBlocks(const std::uint8_t* src, std::uint8_t* dst, std::size_t len);
    // Current index := the counter of id; EncryptBlocks; that counter advances by one.
    std::size_t Encrypt(std::uint16_t id, const std::uint8_t* src, std::uint8_t* dst, std::size_t len);
    // chs := cls (ghs := gls); EncryptBlocks with that key. No counter advances.
    std::size_t EncryptLoginBlock(const std::uint8_t* src, std::uint8_t* dst, std::size_t len);
    std::size_t EncryptGameLoginBlock(const std::uint8_t* src, std::uint8_t* dst, std::size_t len);
    // The 17-byte digests with the key at cls (gls). No counter changes. False for an id or password
    // longer than 12 bytes.
    bool LoginDigest(std::string_view id, std::string_view password, std::uint8_t out[kLoginDigestSize]) const;
    bool GameLoginDigest(std::string_view id, std::string_view password, std::uint8_t out[kLoginDigestSize]) const;

    std::uint8_t Counter(CipherCounter counter) const;
    std::uint8_t CurrentIndex() const { return m_byIndex; }
    const CipherKey& Key(std::uint8_t index) const;

private:
    static std::uint8_t CPacketCipher::* CounterField(CipherCounter counter);
    std::uint8_t& CounterRef(CipherCounter counter);
    const CipherKeyTable& Keys() const;

    const CipherKeyTable* m_pKeys;
    std::uint8_t m_byIndex = 0;
    std::uint8_t m_byChs = 0;
    std::uint8_t m_byCls = 0;
    std::uint8_t m_byGhs = 0;
    std::uint8_t m_byGls = 0;
    std::mutex m_lock;   // around each block encryption
};

// The one cipher of the run.
extern CPacketCipher g_PacketCipher;

// Which login a body belongs to: the login server's (cls, chs) or the game server's (gls, ghs).
enum class LoginKind { Login, GameLogin };

// Appends a login body: the 17-byte digest of id and password, then the block of id and password
// (and the new name, when given: 36 bytes, 40 enciphered; else 24) enciphered with the login's key.
// False, with nothing appended and the body marked failed, when a text is longer than 12 bytes or the
// body does not fit.
bool AppendLoginBody(CPacketCipher& cipher, CBodyWriter& body, LoginKind kind, std::string_view id,
                     std::string_view password, const std::string_view* newName = nullptr);
