// Result codes in the form the game's services report them: 0 for success, a negative 32-bit value
// for a failure. The hash provider answers with them and start-up shows the one that stopped it.
// Header only.
#pragma once

#include <cstdint>

namespace platform {

using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT NTE_BAD_KEYSET = static_cast<HRESULT>(0x80090016u);   // the container does not exist
inline constexpr HRESULT NTE_EXISTS = static_cast<HRESULT>(0x8009000Fu);       // the container exists already
inline constexpr HRESULT NTE_BAD_HASH = static_cast<HRESULT>(0x80090002u);     // no context, or no such hash
inline constexpr HRESULT NTE_BAD_LEN = static_cast<HRESULT>(0x80090004u);      // the output is too short

// A system error number as a result code: 0 or less unchanged, else (error & 0xFFFF) | 0x80070000.
inline HRESULT HResultFromLastError(int error)
{
    constexpr std::uint32_t kFacilitySystem = 0x80070000u;
    if (error <= 0) return error;
    return static_cast<HRESULT>((static_cast<std::uint32_t>(error) & 0xFFFFu) | kFacilitySystem);
}

}  // namespace platform
