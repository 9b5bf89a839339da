/*
 * Refuses every unpack, and compares texts with the friend names in option rows 9 to 18 and in
 * m_aAddMacro.
 */
#include "client/framework/data_pending.h"

#include <cstring>

bool CLzhCodec::Decode(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t) const { return false; }

int CGameData::IsFriendName(const char* text) const
{
    auto matches = [text](const char* name) {
        const std::size_t n = strnlen(name, 60);
        if (n == 0 || std::strncmp(text, name, n) != 0) return false;
        // "Bob" matches "Bob hi" but not "Bobby"; a 12-byte name matches whatever follows it.
        return text[n] == '\0' || text[n] == ' ' || n == 12;
    };
    for (int row = 9; row < 19; ++row)
        if (matches(m_aOptionText[row])) return 1;
    for (const auto& name : m_aAddMacro)
        if (matches(name)) return 1;
    return 0;
}
