// The waiting room inside a headless application: entered as the player "tester" of guild "mine", with
// what it sent on entry already read, and the small steps its tests take (typing a line, clicking a
// button, pointing at a room, a page of rooms from the server).
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "client/data/word_filter.h"
#include "client/net/message.h"
#include "client/screens/wait_mode.h"
#include "platform/abuse/dictionary_format.h"
#include "platform/key_table.h"
#include "tests/screens/screen_fixture.h"
#include "tools/testpeer/lib/game_bodies.h"

class WaitRoomTest : public ScreenTest {
protected:
    static constexpr const char* kMyName = "tester";
    static constexpr const char* kMyGuild = "mine";

    void SetUp() override
    {
        ScreenTest::SetUp();
        CServerData& data = Data();
        std::strcpy(data.m_szMyName, kMyName);
        std::strcpy(data.m_szMyId, kMyName);
        std::strcpy(data.m_szMyGuild, kMyGuild);
        App().m_pGameData->m_iLanguage = 3;
        App().m_pGameData->m_byChatFilter = 0;
        // "fuck" is the one filtered word of these tests.
        const auto dictionary = m_dir / "oxbelyp.dat";
        testsupport::WriteFile(dictionary, abuse::EncodeDictionary({"fuck"}, 0x5D));
        ASSERT_EQ(LoadWordFilter(dictionary.string()), WordFilterLoad::Ready);
        Enter(kModeWait);
        m_entrySent = AllSent();
    }

    GWaitMode& Wait() { return Screen<GWaitMode>(kModeWait); }
    CServerData& Data() { return *App().m_pServerData; }
    CPushButtonList& Buttons() { return *App().m_pButtons; }

    // The game login answered, so that shop, create and joins are allowed.
    void LoggedIn() { Deliver(S_WAIT_LOGIN, {0}); }

    // Types the line into the chat line and presses Enter.
    void Say(std::string_view line)
    {
        App().m_pEdit->SetText(std::string(line).c_str());
        Key(platform::WM_KEYDOWN, platform::VK_RETURN);
    }

    void Key(std::uint32_t message, int key) { App().OnWindowMessage(message, static_cast<platform::WPARAM>(key), 0); }

    // Ctrl held (on the keyboard) or let go.
    void HoldCtrl(bool down) { m_window->KeyEvent(*platform::FindKeyByName("Ctrl"), down, false, platform::KeyText::ControlOnly); }
    // Ctrl held while `key` goes up.
    void CtrlKeyUp(int key)
    {
        HoldCtrl(true);
        Key(platform::WM_KEYUP, key);
        HoldCtrl(false);
    }

    // A click on a button as its list reports it, handled by the next update.
    void Click(int button)
    {
        App().m_pEvents->Post(kUiEventClick, button, 0);
        Updates(1);
    }

    void PointAt(int x, int y) { App().m_pCursor->SetPos(x, y); }
    // The middle of room `room`'s box on the page.
    void PointAtRoom(int room) { PointAt((room % 2) * 248 + 100, (room / 2) * 51 + 100); }
    void LeftButtonDown(int x, int y)
    {
        App().OnWindowMessage(platform::WM_LBUTTONDOWN, 0, static_cast<platform::LPARAM>((y << 16) | x));
    }

    // The page the server shows after a room list request.
    void ShowPage(const std::vector<gamepeer::RoomEntry>& rooms) { Deliver(S_WAIT_ROOMLIST, gamepeer::RoomPageBody(rooms)); }

    // The newest log line, and the one `back` lines before it.
    std::string Newest(int back = 0) const
    {
        return std::string(const_cast<WaitRoomTest*>(this)->Wait().LogLine(GWaitMode::kLogLines - 1 - back));
    }
    std::uint16_t NewestColour(int back = 0) { return Wait().m_aiChatColour[GWaitMode::kLogLines - 1 - back]; }
    // Lines added to the log since the count of non-empty lines was `before`.
    int FilledLines()
    {
        int n = 0;
        for (int row = 0; row < GWaitMode::kLogLines; ++row) n += Wait().LogLine(row).empty() ? 0 : 1;
        return n;
    }

    static std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }
    // A fixed field of `size` bytes padded with `pad`.
    static std::vector<std::uint8_t> Field(std::string_view text, std::size_t size, char pad = '\0')
    {
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        bytes.resize(size, static_cast<std::uint8_t>(pad));
        return bytes;
    }
    static std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts)
    {
        std::vector<std::uint8_t> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    }
    // An enciphered body as the server reads it: the plain bytes, then zeros to the cipher's block.
    static bool StartsWithThenZeros(const std::vector<std::uint8_t>& body, const std::vector<std::uint8_t>& start)
    {
        if (body.size() < start.size() || !std::equal(start.begin(), start.end(), body.begin())) return false;
        return std::all_of(body.begin() + static_cast<std::ptrdiff_t>(start.size()), body.end(),
                           [](std::uint8_t b) { return b == 0; });
    }

    std::vector<PeerFrame> m_entrySent;
};
