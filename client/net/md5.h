// MD5 message digest (RFC 1321): the login digests and the hash provider.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class CMd5 {
public:
    CMd5() { Init(); }
    void Init();
    void Update(const void* data, std::size_t size);
    // The 16-byte digest; the object must be initialised again before further use.
    std::array<std::uint8_t, 16> Final();

private:
    void Transform(const std::uint8_t block[64]);

    std::array<std::uint32_t, 4> m_state{};
    std::uint64_t m_nBytes = 0;
    std::uint8_t m_abyPending[64]{};
};

void Md5Digest(const void* data, std::size_t size, std::uint8_t out[16]);
