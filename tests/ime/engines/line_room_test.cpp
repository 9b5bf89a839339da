// Committed text, composition and a tail held aside never pass the line's room (the length limit, 127
// bytes at most): what would not fit is refused with the beep, so that no commit, tail join or caret
// move cuts what was typed, and the caret stays inside the text the host reads.
#include <cstring>
#include <string>

#include "ime/wenlex.h"
#include "tests/ime/engines/engine_fixture.h"

namespace {

using enginetest::Repeat;

const std::string kA = "\xA4\xE9";   // the radical code a; its follow-ups begin with B0EA

struct RoomCase {
    const char* name;
    std::string text;    // committed text, caret at its end
    int left;            // Left presses before the keys
    int limit;
    const char* keys;
    std::string line;    // Get_Text afterwards
    int caret;
    int beeps;
    int state = 0;       // engine state afterwards
};

class LineRoomTest : public enginetest::EngineTest {};

TEST_F(LineRoomTest, WhatTheLineCannotTakeIsRefused)
{
    const std::string x125(125, 'x'), x124(124, 'x'), x123(123, 'x');
    const RoomCase cases[] = {
        {"a code the line cannot take", std::string(126, 'x'), 0, 128, "a space", std::string(126, 'x'), 126, 1},
        {"one that fits is committed whole; its follow-up would not fit and is not offered", x125, 0, 128,
         "a space enter", x125 + kA, 127, 0},
        {"in the middle of the line the text after the caret counts", "ab" + x124, 124, 128, "a space",
         "ab" + x124, 2, 1},
        {"the tail joins again whole after the commit", x123 + "cd", 2, 128, "a space enter right",
         x123 + kA + "cd", 125, 0},
        {"Ctrl+Space commits and joins the tail, so the Latin mode types at the line's end", "xycd", 2, 128,
         "a space ctrl+space ctrl+space z end w", "xy" + kA + "zcdw", 8, 0},
        {"a symbol after a conversion needs its byte", x125, 0, 128, ". down shift+1", x125 + "\xA1\x43", 127, 1},
        {"a conversion that would grow past the line", x124, 0, 128, ". . down", x124 + "..", 126, 1},
        {"the blank of Space needs its byte too", std::string(126, 'x'), 0, 128, "space space",
         std::string(126, 'x') + " ", 127, 0},
        // A full line refuses composed input as the Latin modes refuse typing.
        {"a full line refuses a code in the middle; the caret move after it cuts nothing", std::string(80, 'x'),
         40, 80, "a space enter right", std::string(80, 'x'), 40, 1},
        {"one byte short of the limit refuses a two-byte character", std::string(79, 'x'), 40, 80,
         "a space right", std::string(79, 'x'), 39, 1},
        {"up to the limit a composition is taken", std::string(78, 'x'), 40, 80, "a space enter right",
         std::string(38, 'x') + kA + std::string(40, 'x'), 40, 0},
    };
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_im->SetMode(CInputMethod::kModeRadical);
        m_im->ClearText();
        P().Split() = 0;
        m_im->SetLenText(c.limit);
        P().SetText(c.text);
        const int beeps = Beeps();
        for (int i = 0; i < c.left; ++i) Press(scan::kLeft);
        Keys(c.keys);
        const std::string line = m_im->GetText();
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(m_im->GetPosCaret(), c.caret);
        EXPECT_LE(m_im->GetPosCaret(), static_cast<int>(line.size()));
        EXPECT_EQ(Beeps() - beeps, c.beeps);
        EXPECT_EQ(m_im->EngineState(), c.state);
        Keys("esc");
    }
}

TEST_F(LineRoomTest, ALongerCandidateIsRefusedInTheWindow)
{
    // dd converts to A4AA A4AB, or to A4AC. Choosing A4AC teaches the dictionary to offer it first.
    Keys("d d space down space down enter");
    ASSERT_STREQ(m_im->GetText(), "\xA4\xAC");
    ASSERT_EQ(m_im->EngineState(), 0);
    m_im->ClearText();
    const std::string x124(124, 'x');
    P().SetText(x124);
    Keys("d d space down space");
    ASSERT_EQ(m_im->EngineState(), 3);
    ASSERT_EQ(std::string(m_im->GetText()), x124 + "\xA4\xAC");
    const int beeps = Beeps();
    Keys("down");
    EXPECT_EQ(Beeps() - beeps, 1);
    EXPECT_EQ(P().Chosen()[0], 0);
    EXPECT_EQ(std::string(m_im->GetText()), x124 + "\xA4\xAC");
    // A click on the longer one is refused the same way; Enter commits what is shown.
    const std::int64_t window = m_im->Pos1();
    Click(WenlexPosX(window) + 20, WenlexPosY(window) + 4 + 12 + 6);
    EXPECT_EQ(Beeps() - beeps, 2);
    EXPECT_EQ(P().Chosen()[0], 0);
    Keys("enter");
    EXPECT_EQ(std::string(m_im->GetText()), x124 + "\xA4\xAC");
    EXPECT_EQ(m_im->GetPosCaret(), 126);
}

}  // namespace
