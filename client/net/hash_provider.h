// The hash provider: a context in a key container of its own (the run's 30-digit random name) through
// which MD5 digests are taken. Key containers live as long as the process and are deleted with the
// provider that created them, so two runs (or two providers) never share one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/result_codes.h"

// One MD5 hash on a provider's context (short-lived, on the stack of HashMd5).
class CMd5Hash;

class CHashProvider {
public:
    static constexpr std::size_t kMd5Size = 16;

    CHashProvider() = default;
    // Deletes the key set, then releases the context.
    ~CHashProvider();
    CHashProvider(const CHashProvider&) = delete;
    CHashProvider& operator=(const CHashProvider&) = delete;

    // Opens the container `container` (g_szKeyContainer at start-up), creating it when it does not
    // exist yet; S_OK or a negative result.
    platform::HRESULT Acquire(const char* container);
    void Release();
    // Deletes the key container when a context is held.
    void DeleteKeySet();
    // MD5 of the data into out (at least 16 bytes); S_OK or the first failing step's result.
    platform::HRESULT HashMd5(const void* data, std::size_t length, std::uint8_t* out, std::size_t outLength);

    bool HoldsContext() const { return m_hProvider != 0; }

private:
    std::uintptr_t m_hProvider = 0;
    std::string m_szContainer;
};

// The run's provider; start-up acquires it and ends the program when that fails.
extern CHashProvider g_HashProvider;
