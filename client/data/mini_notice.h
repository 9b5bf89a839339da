// The notice ticker: short operator notices from MiniNotice.txt, handed out every DELAY seconds to
// the waiting room's chat log (kind 0) and the battle's chat lines (kind 1), cycling through them.
#pragma once

#include <cstdint>
#include <string_view>

#include "client/base/make_color.h"

class CMiniNotice {
public:
    static constexpr int kColours = 16;
    static constexpr int kMaxNotices = 100;        // of each kind
    static constexpr int kMaxLines = 10;           // lines of one notice
    static constexpr int kTextBytes = 80;          // a line's text, zero-terminated
    static constexpr int kMaxArgs = 14;
    static constexpr int kArgBytes = 100;          // an argument, zero-terminated
    static constexpr int kMaxFileBytes = 100000;
    static constexpr int kTicksPerSecond = 20;     // the screens ask once per 50 ms step
    static constexpr std::uint16_t kDefaultColour = MakeColor565(150, 150, 150);

    CMiniNotice();

    // Parses MiniNotice.txt beside the program (a missing or empty file leaves the ticker off).
    void Load();
    // Parses script text (what Load does once the file is read).
    void Parse(std::string_view text);

    // Called once per tick. When a notice is due, its lines and colours are written to lines[] and
    // colours[] from index 0 (at most kMaxLines), their number is added to lineCount and the result
    // is nonzero. The line texts stay owned by the ticker.
    int NextWaitNotice(int& lineCount, const char* lines[kMaxLines], std::uint16_t colours[kMaxLines]);
    int NextPlayNotice(int& lineCount, const char* lines[kMaxLines], std::uint16_t colours[kMaxLines]);
    // The colour of the battle-notice line whose text equals `text`, else kDefaultColour.
    std::uint16_t PlayNoticeColor(std::string_view text) const;

    int m_iDelay;
    int m_iOrder;
    std::uint16_t m_awColor[kColours];
    int m_nWaitCount;
    std::uint8_t m_abyWaitColor[kMaxNotices][kMaxLines];
    char m_aszWaitText[kMaxNotices][kMaxLines][kTextBytes];
    int m_nPlayCount;
    std::uint8_t m_abyPlayColor[kMaxNotices][kMaxLines];
    char m_aszPlayText[kMaxNotices][kMaxLines][kTextBytes];
    char m_aszArgs[kMaxArgs][kArgBytes];
    int m_nWaitTicks;
    int m_nPlayTicks;
    int m_nWaitNext;
    int m_nPlayNext;

private:
    void Clear();
    // Reads the arguments of the call whose name (with its "(") starts at `at`; returns their number.
    int ReadArgs(std::string_view text, std::size_t at);
    std::uint16_t SlotColour(std::uint8_t slot) const;
    int NextNotice(int& ticks, int& next, int count, const std::uint8_t (*slots)[kMaxLines],
                   const char (*texts)[kMaxLines][kTextBytes], int& lineCount, const char* lines[kMaxLines],
                   std::uint16_t colours[kMaxLines]);
};

// The program's one ticker (a static object, loaded once by the start-up).
extern CMiniNotice g_MiniNotice;
