// The server's side of the packet cipher: the four counters as a server keeps them for one client
// connection, learnt from the login digests and advanced with every enciphered message, so enciphered
// bodies can be deciphered and their keyed checksums checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/net/packet_cipher.h"

struct LoginFields {
    std::string id;
    std::string password;
    std::string newName;   // nickname blocks only
};

class ServerCipher {
public:
    explicit ServerCipher(const CipherKeyTable& keys) : m_keys(keys) {}

    void SetAllSeeds(std::uint8_t seed);
    std::uint8_t Counter(CipherCounter counter) const;

    // Deciphers the wire body of an enciphered message `id` with its counter's key, checks the keyed
    // checksum and advances the counter. `plain` gets the body with its padding zeros (not the
    // checksum). False with `error` set when the body cannot be one.
    bool Decipher(std::uint16_t id, const std::vector<std::uint8_t>& wire, std::vector<std::uint8_t>& plain,
                  std::string& error);

    // A login body (17-byte digest, then the block of 24, or 40 with a new name): the digest's first
    // byte sets cls (gls), the block is deciphered with that key (chs := cls, ghs := gls) and the
    // digest must be the one of the id and password in it. `used` gets the bytes consumed.
    bool AcceptLogin(LoginKind kind, bool withNewName, const std::uint8_t* body, std::size_t size, LoginFields& out,
                     std::size_t& used, std::string& error);

private:
    std::uint8_t& CounterRef(CipherCounter counter);

    const CipherKeyTable& m_keys;
    std::uint8_t m_counters[4] = {};
};
