// The chat-macro timing test of the room, the waiting room and the play screen: each screen keeps the
// last twenty macro presses (text and time) and refuses macros once they come at machine-like regular
// intervals. Also the macro text of an F-key, read from the option block's unterminated rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class CGameData;

class CMacroTiming {
public:
    static constexpr int kEntries = 20;
    static constexpr std::size_t kTextSize = 128;       // 127 bytes of text and a zero
    static constexpr std::uint32_t kCloseMs = 50;        // a gap this close to the mean counts as regular
    static constexpr int kRegularGapsAllowed = 13;       // more regular gaps than this: a macro program

    // Zero texts and zero times, as on every entry of the screen.
    void Reset();

    // Records a press (text cut to 127 bytes, time `now` in ms) as the newest of the twenty and answers
    // whether the last twenty presses came at machine-like intervals: of the 19 gaps between neighbours
    // more than 13 lie within 50 ms of their mean (sum / 19, unsigned).
    bool IsMacroTiming(std::string_view text, std::uint32_t now);
    // The same at the game clock's time.
    bool IsMacroTiming(std::string_view text);

    // The screens' macro rule: records the press; when it is machine-like, or macros are already off
    // for the run (`macroAllowed` 0), clears `macroAllowed` and answers true (the macro is refused).
    bool RefusesMacro(std::string_view text, int& macroAllowed);

    // Recorded presses, oldest first (tests and diagnostics).
    std::string_view Text(int entry) const;
    std::uint32_t Time(int entry) const { return m_adwTime[entry]; }

private:
    char m_aszText[kEntries][kTextSize]{};
    std::uint32_t m_adwTime[kEntries]{};
};

// The macro text of Ctrl+F1 .. Ctrl+F8 (`key` 0..7): option rows 1..8 (row 0 is the greeting line).
// The rows come from the server without terminators, so a full row is its 61 bytes. Any other key: empty.
std::string_view MacroText(const CGameData& gameData, int key);
