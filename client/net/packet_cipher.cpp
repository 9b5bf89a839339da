/*
 * Turns a message id into a counter, the counter into an index, and the index into the key for DES
 * blocks or a keyed CRC. The current index is shared state: Checksum, Encrypt and the login block
 * calls set it, and EncryptBlocks and the member KeyedCrc use whatever was set last. A checksum
 * must be taken before Encrypt for the same message, because Encrypt advances the counter and a
 * later checksum would use the next key. A login puts its index in clear at the front of the
 * digest, then enciphers its block under that same index and brings the paired counter into line.
 */
#include "client/net/packet_cipher.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

#include "client/net/body_writer.h"
#include "client/net/crc16.h"
#include "client/net/des.h"
#include "client/net/md5.h"

// Constructed during static initialisation with a null key pointer, so the clock seeds the
// counters at once but no key is read until first use.
CPacketCipher g_PacketCipher;

namespace {

constexpr std::uint16_t kGameIdStart = 0x4000;   // ids from here use ghs / gls

// The client message ids whose counter is chs or ghs.
constexpr std::uint16_t kCountedIds[] = {
    0x1090, 0x1092, 0x1FF0, 0x1FFF, 0x3000, 0x3110, 0x3300, 0x3310, 0x3400, 0x4010, 0x4012,
    0x4020, 0x4026, 0x4030, 0x4FF0, 0x4FFF, 0x5100, 0x5102, 0x5104, 0x5106, 0x5110, 0x5200,
    0x5220, 0x5300, 0x5310, 0x5320, 0x5330, 0x5350, 0x5360, 0x6000, 0x6101, 0x6120, 0x6140,
    0x6150, 0x6200, 0x6210, 0x6220, 0x6222, 0x6300, 0x6310, 0x6320, 0x6332, 0x6400};
// Catches an entry dropped or added by accident; a mistyped value would still pass.
static_assert(std::size(kCountedIds) == 43);
// The binary search relies on this order. Out of order, a listed id could be missed and silently
// get the wrong counter.
static_assert(std::is_sorted(std::begin(kCountedIds), std::end(kCountedIds)));

// Keeps whatever follows the terminator in a fixed buffer out of the length test and out of the
// hashed field.
std::string_view UpToZero(std::string_view text)
{
    const std::size_t zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}

}  // namespace

int IsCountedMessage(std::uint16_t id)
{
    return std::binary_search(std::begin(kCountedIds), std::end(kCountedIds), id) ? 1 : 0;
}

// For example 0x3000 gives Chs, 0x2200 Cls, 0x4010 Ghs and 0x4000 Gls.
CipherCounter CounterOf(std::uint16_t id)
{
    const bool listed = IsCountedMessage(id) != 0;
    if (id < kGameIdStart) return listed ? CipherCounter::Chs : CipherCounter::Cls;
    return listed ? CipherCounter::Ghs : CipherCounter::Gls;
}

std::uint16_t KeyedCrc(const std::uint8_t* data, std::size_t len, const CipherKey& key)
{
    // With len 5 the CRC runs over 5 data bytes, 3 zeros and 16 key bytes. The zeros are supplied
    // here, so data need not be readable past len.
    const std::uint16_t crc = Crc16Continue(0, data, len);
    return Crc16Continue(Crc16ContinueZeros(crc, PaddedLength(len) - len), key.data(), key.size());
}

bool PutLoginField(std::string_view text, std::uint8_t out[kLoginFieldSize])
{
    text = UpToZero(text);
    // Tested before anything is written. A text of exactly 12 bytes passes and fills the field
    // with no terminator.
    if (text.size() > kLoginFieldSize) return false;
    std::memset(out, 0, kLoginFieldSize);
    std::memcpy(out, text.data(), text.size());
    return true;
}

bool MakeLoginDigest(std::uint8_t index, std::string_view id, std::string_view password, const CipherKey& key,
                     std::uint8_t out[kLoginDigestSize])
{
    // 12 + 12 + 16 = 40 bytes are hashed. The fields are built here rather than in out, so a
    // failure leaves out as it was.
    std::uint8_t block[2 * kLoginFieldSize + std::tuple_size_v<CipherKey>];
    if (!PutLoginField(id, block) || !PutLoginField(password, block + kLoginFieldSize)) return false;
    std::memcpy(block + 2 * kLoginFieldSize, key.data(), key.size());
    out[0] = index;
    Md5Digest(block, sizeof block, out + 1);
    return true;
}

CPacketCipher::CPacketCipher() : m_pKeys(nullptr)
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    const int milliseconds = static_cast<int>(duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    SetAllSeeds(SeedFromTime(utc.tm_min, utc.tm_sec, milliseconds));
}

CPacketCipher::CPacketCipher(const CipherKeyTable* keys, std::uint8_t seed) : m_pKeys(keys) { SetAllSeeds(seed); }

std::uint8_t CPacketCipher::SeedFromTime(int minute, int second, int millisecond)
{
    // Minute 1, second 2, millisecond 3 give 3 + 200 + 6000 = 6203, and 6203 mod 256 = 59.
    return static_cast<std::uint8_t>((millisecond + 100 * second + 6000 * minute) % 256);
}

void CPacketCipher::SetAllSeeds(std::uint8_t b) { m_byIndex = m_byChs = m_byCls = m_byGhs = m_byGls = b; }

const CipherKeyTable& CPacketCipher::Keys() const
{
    // Read at each use: the settings are loaded after this static object is built.
    return m_pKeys ? *m_pKeys : CurrentSettings().cipherKeys;
}

// A one-byte index cannot leave a table of 256 keys, so no range check is needed.
const CipherKey& CPacketCipher::Key(std::uint8_t index) const { return Keys()[index]; }

// Returning a pointer to member lets the const and the writable accessor share one switch.
std::uint8_t CPacketCipher::* CPacketCipher::CounterField(CipherCounter counter)
{
    switch (counter) {
    case CipherCounter::Chs: return &CPacketCipher::m_byChs;
    case CipherCounter::Cls: return &CPacketCipher::m_byCls;
    case CipherCounter::Ghs: return &CPacketCipher::m_byGhs;
    case CipherCounter::Gls: break;
    }
    return &CPacketCipher::m_byGls;
}

std::uint8_t& CPacketCipher::CounterRef(CipherCounter counter) { return this->*CounterField(counter); }

std::uint8_t CPacketCipher::Counter(CipherCounter counter) const { return this->*CounterField(counter); }

std::uint16_t CPacketCipher::KeyedCrc(const std::uint8_t* data, std::size_t len) const
{
    // The leading :: is needed, as the member of the same name hides the free function.
    return ::KeyedCrc(data, len, Key(m_byIndex));
}

std::uint16_t CPacketCipher::Checksum(std::uint16_t id, const std::uint8_t* data, std::size_t len)
{
    // With the counter at 7, this uses key 7, and an Encrypt of the same id straight after uses
    // key 7 too before moving on to 8.
    m_byIndex = CounterRef(CounterOf(id));
    return KeyedCrc(data, len);
}

std::size_t CPacketCipher::EncryptBlocks(const std::uint8_t* src, std::uint8_t* dst, std::size_t len)
{
    const std::size_t padded = PaddedLength(len);
    std::lock_guard lock(m_lock);
    const DesSubkeys subkeys = DesKeySchedule(Key(m_byIndex).data());
    for (std::size_t offset = 0; offset < padded; offset += kCipherBlockSize) {
        // A fresh zeroed block pads the tail: len 13 gives a second block of 5 data bytes and 3
        // zeros. A len of 0 writes nothing and returns 0.
        std::uint8_t block[kCipherBlockSize] = {};
        std::memcpy(block, src + offset, std::min(kCipherBlockSize, len - offset));
        DesEncryptBlock(subkeys, block, dst + offset);
    }
    return padded;
}

std::size_t CPacketCipher::Encrypt(std::uint16_t id, const std::uint8_t* src, std::uint8_t* dst, std::size_t len)
{
    std::uint8_t& counter = CounterRef(CounterOf(id));
    m_byIndex = counter;
    const std::size_t padded = EncryptBlocks(src, dst, len);
    // Wraps from 255 to 0. The current index keeps the value just used.
    counter = static_cast<std::uint8_t>(counter + 1);
    return padded;
}

std::size_t CPacketCipher::EncryptLoginBlock(const std::uint8_t* src, std::uint8_t* dst, std::size_t len)
{
    // Brings chs to the index the login digest reports, so counted messages start from the same
    // key.
    m_byChs = m_byCls;
    m_byIndex = m_byCls;
    return EncryptBlocks(src, dst, len);
}

std::size_t CPacketCipher::EncryptGameLoginBlock(const std::uint8_t* src, std::uint8_t* dst, std::size_t len)
{
    m_byGhs = m_byGls;
    m_byIndex = m_byGls;
    return EncryptBlocks(src, dst, len);
}

bool CPacketCipher::LoginDigest(std::string_view id, std::string_view password, std::uint8_t out[kLoginDigestSize]) const
{
    // Reads cls, not the current index, so the digest names the key that EncryptLoginBlock will
    // use.
    return MakeLoginDigest(m_byCls, id, password, Key(m_byCls), out);
}

bool CPacketCipher::GameLoginDigest(std::string_view id, std::string_view password,
                                    std::uint8_t out[kLoginDigestSize]) const
{
    return MakeLoginDigest(m_byGls, id, password, Key(m_byGls), out);
}

bool AppendLoginBody(CPacketCipher& cipher, CBodyWriter& body, LoginKind kind, std::string_view id,
                     std::string_view password, const std::string_view* newName)
{
    std::uint8_t digest[kLoginDigestSize];
    std::uint8_t plain[kNicknameBlockSize];
    const std::size_t plainSize = newName ? kNicknameBlockSize : kLoginBlockSize;
    const bool digestMade = kind == LoginKind::Login ? cipher.LoginDigest(id, password, digest)
                                                     : cipher.GameLoginDigest(id, password, digest);
    // Everything that can fail is tested before the block is enciphered, because that step changes
    // counters. The room needed is 17 + 24 = 41 bytes, or 17 + 40 = 57 with a new name.
    if (!digestMade || !PutLoginField(id, plain) || !PutLoginField(password, plain + kLoginFieldSize) ||
        (newName && !PutLoginField(*newName, plain + 2 * kLoginFieldSize)) ||
        body.Remaining() < kLoginDigestSize + PaddedLength(plainSize)) {
        body.MarkFailed();   // a login body without its block is never sent
        return false;
    }
    std::uint8_t block[PaddedLength(kNicknameBlockSize)];
    const std::size_t blockSize = kind == LoginKind::Login ? cipher.EncryptLoginBlock(plain, block, plainSize)
                                                           : cipher.EncryptGameLoginBlock(plain, block, plainSize);
    return body.PutBytes(digest, sizeof digest) && body.PutBytes(block, blockSize);
}
