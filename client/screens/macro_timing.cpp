/*
 * Judges by the times of a player's presses whether they come with machine-like regularity, and
 * finds the option text behind a macro key. Each check shifts the history by one, adds the new
 * press at the end and counts the gaps close to their mean. The texts are recorded too but do not
 * affect the verdict.
 */
#include "client/screens/macro_timing.h"

#include <cstring>

#include "client/base/text_field.h"
#include "client/base/wire_text.h"
#include "client/data/game_data.h"
#include "platform/clock.h"

namespace {
constexpr int kMacroKeys = 8;
constexpr int kFirstMacroRow = 1;
}  // namespace

void CMacroTiming::Reset()
{
    std::memset(m_aszText, 0, sizeof m_aszText);
    std::memset(m_adwTime, 0, sizeof m_adwTime);
}

bool CMacroTiming::IsMacroTiming(std::string_view text, std::uint32_t now)
{
    std::memmove(m_aszText[0], m_aszText[1], sizeof m_aszText - sizeof m_aszText[0]);
    std::memmove(m_adwTime, m_adwTime + 1, sizeof m_adwTime - sizeof m_adwTime[0]);
    CopyTextCut(m_aszText[kEntries - 1], kTextSize, text.data(), text.size());
    m_adwTime[kEntries - 1] = now;

    // Gaps and their sum wrap with the clock, so a press across the wrap still gives its true gap.
    constexpr int kGaps = kEntries - 1;
    std::uint32_t gaps[kGaps];
    std::uint32_t sum = 0;
    for (int i = 0; i < kGaps; ++i) {
        gaps[i] = m_adwTime[i + 1] - m_adwTime[i];
        sum += gaps[i];
    }
    const std::uint32_t mean = sum / kGaps;
    int regular = 0;
    for (const std::uint32_t gap : gaps) {
        // The smaller is taken from the larger, as unsigned values would wrap below zero: gaps of
        // 1000 and 1020 are both 10 from a mean of 1010.
        const std::uint32_t distance = gap > mean ? gap - mean : mean - gap;
        if (distance < kCloseMs) ++regular;
    }
    return regular > kRegularGapsAllowed;
}

bool CMacroTiming::IsMacroTiming(std::string_view text) { return IsMacroTiming(text, platform::Milliseconds()); }

bool CMacroTiming::RefusesMacro(std::string_view text, int& macroAllowed)
{
    // Every press is recorded, also once macros are off.
    const bool machineLike = IsMacroTiming(text);
    // Once the flag is 0 this cannot return false, so macros stay refused until the caller sets it
    // again.
    if (!machineLike && macroAllowed) return false;
    macroAllowed = 0;
    return true;
}

std::string_view CMacroTiming::Text(int entry) const
{
    return {m_aszText[entry], FieldLength(m_aszText[entry], kTextSize)};
}

std::string_view MacroText(const CGameData& gameData, int key)
{
    if (key < 0 || key >= kMacroKeys) return {};
    // Key 0 reads row 1 and key 7 row 8. The view points into gameData and is valid only as long
    // as that row is.
    const char* row = gameData.m_aOptionText[kFirstMacroRow + key];
    return {row, FieldLength(row, sizeof gameData.m_aOptionText[0])};
}
