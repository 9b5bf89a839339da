/*
 * Follows the client's cipher from the server's side. A counter is also the index of the key for
 * the next message: AcceptLogin takes the starting value from the login digest, and each
 * successful Decipher moves one counter on by one. Login or SetAllSeeds therefore has to come
 * before Decipher unless the client starts at zero, and messages must be deciphered in the order
 * they were sent.
 */
#include "tools/testpeer/lib/server_cipher.h"

#include <cstring>

#include "client/net/des.h"

namespace {

// Each block is deciphered on its own with one key schedule. `size` must be a multiple of the
// block size, or the last round would run past both buffers; the callers see to that.
void DecryptBlocks(const CipherKey& key, const std::uint8_t* in, std::uint8_t* out, std::size_t size)
{
    const DesSubkeys subkeys = DesKeySchedule(key.data());
    for (std::size_t offset = 0; offset < size; offset += kCipherBlockSize) DesDecryptBlock(subkeys, in + offset, out + offset);
}

// The text ends at the first zero or at the full field width, so a field filled to the end needs
// no terminator.
std::string FieldText(const std::uint8_t* field)
{
    std::size_t length = 0;
    while (length < kLoginFieldSize && field[length]) ++length;
    return std::string(reinterpret_cast<const char*>(field), length);
}

}  // namespace

void ServerCipher::SetAllSeeds(std::uint8_t seed)
{
    for (auto& counter : m_counters) counter = seed;
}

std::uint8_t& ServerCipher::CounterRef(CipherCounter counter) { return m_counters[static_cast<int>(counter)]; }

std::uint8_t ServerCipher::Counter(CipherCounter counter) const { return m_counters[static_cast<int>(counter)]; }

bool ServerCipher::Decipher(std::uint16_t id, const std::vector<std::uint8_t>& wire, std::vector<std::uint8_t>& plain,
                            std::string& error)
{
    // An empty body passes the remainder test, so it is refused separately; the checksum is read
    // from the first two bytes below.
    if (wire.empty() || wire.size() % kCipherBlockSize != 0) {
        error = "enciphered body of " + std::to_string(wire.size()) + " bytes is not a whole number of blocks";
        return false;
    }
    // A reference, so that the increment below changes the stored counter.
    std::uint8_t& counter = CounterRef(CounterOf(id));
    const CipherKey& key = m_keys[counter];
    std::vector<std::uint8_t> text(wire.size());
    DecryptBlocks(key, wire.data(), text.data(), wire.size());
    const std::uint16_t checksum = static_cast<std::uint16_t>(text[0] << 8 | text[1]);
    // The checksum covers all that follows it, padding included, so the padding cannot be cut off
    // first.
    const std::uint16_t computed = KeyedCrc(text.data() + kKeyedChecksumSize, text.size() - kKeyedChecksumSize, key);
    if (checksum != computed) {
        error = "keyed checksum does not match with key " + std::to_string(counter) + " (the counters are out of step)";
        return false;
    }
    // Only a message that matched moves the counter, so after a failure the same key is tried
    // again. After 255 it goes back to 0.
    counter = static_cast<std::uint8_t>(counter + 1);
    plain.assign(text.begin() + kKeyedChecksumSize, text.end());
    return true;
}

bool ServerCipher::AcceptLogin(LoginKind kind, bool withNewName, const std::uint8_t* body, std::size_t size,
                               LoginFields& out, std::size_t& used, std::string& error)
{
    const std::size_t blockSize = PaddedLength(withNewName ? kNicknameBlockSize : kLoginBlockSize);
    if (size < kLoginDigestSize + blockSize) {
        error = "login body of " + std::to_string(size) + " bytes is shorter than " +
                std::to_string(kLoginDigestSize + blockSize);
        return false;
    }
    const std::uint8_t index = body[0];
    const CipherKey& key = m_keys[index];
    // Sized for the larger block, the one with a new name, so it holds either kind.
    std::uint8_t block[PaddedLength(kNicknameBlockSize)];
    DecryptBlocks(key, body + kLoginDigestSize, block, blockSize);
    out.id = FieldText(block);
    out.password = FieldText(block + kLoginFieldSize);
    out.newName = withNewName ? FieldText(block + 2 * kLoginFieldSize) : std::string();
    std::uint8_t digest[kLoginDigestSize];
    // The digest is made again from the deciphered id and password and compared with the one
    // received. `out` is filled by then, so its fields count only when the result is true; the
    // counters and `used` are still untouched on failure.
    if (!MakeLoginDigest(index, out.id, out.password, key, digest) || std::memcmp(digest, body, sizeof digest) != 0) {
        error = "login digest does not match the id and password of the block";
        return false;
    }
    // Each kind of login sets its own pair of counters and leaves the other pair as it was.
    if (kind == LoginKind::Login) {
        CounterRef(CipherCounter::Cls) = index;
        CounterRef(CipherCounter::Chs) = index;
    } else {
        CounterRef(CipherCounter::Gls) = index;
        CounterRef(CipherCounter::Ghs) = index;
    }
    // With the 17-byte digest this is 41 for the block of 24 and 57 for the block of 40; the
    // caller finds the rest of the body from there.
    used = kLoginDigestSize + blockSize;
    return true;
}
