// The room on arbitrary server messages, typed lines, keys and clicks, inside one headless application,
// in both programs. The input's first byte picks the program (its lowest bit); then comes a run of items,
// each a selector byte, a 16-bit big-endian length and its bytes: selectors 0..22 hand the bytes to the
// screen as one of its 23 messages, 23 types them as the chat line and presses Enter, 24 presses
// Ctrl+F1..F8 with them as that key's macro row, 25 clicks where its first bytes point, any other
// selector presses Ctrl with the letter of its first byte. After every item the screen updates and
// draws, and must stay within its tables.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "client/net/message_ids.h"
#include "client/screens/room_screen.h"
#include "client/variant/build_profile.h"
#include "fuzz/screen_harness.h"
#include "tools/testkit/screen_messages.h"

namespace {

using fuzzscreen::Check;

constexpr auto& kMessages = screenmessages::kRoom;
constexpr std::size_t kMessageCount = std::size(kMessages);
constexpr std::uint8_t kTypeLine = kMessageCount;
constexpr std::uint8_t kMacroKey = kMessageCount + 1;
constexpr std::uint8_t kClick = kMessageCount + 2;
constexpr int kOwnSlot = 2;

bool Terminated(const char* text, std::size_t size) { return strnlen(text, size) < size; }

void Key(std::uint32_t message, int key) { g_pApp->OnWindowMessage(message, static_cast<platform::WPARAM>(key), 0); }

void CheckRoom(const GChatMode& room)
{
    const CServerData& d = *g_pApp->m_pServerData;
    for (int s = 0; s < GChatMode::kSlots; ++s) {
        Check(Terminated(room.m_aszSlotLine[s], GChatMode::kSlotLineBytes));
        Check(Terminated(d.m_aszName[s], kNameBufferSize) && Terminated(d.m_aszGuild[s], kNameBufferSize));
    }
    Check(Terminated(d.m_szRoomTitleIn, GChatMode::kTitleBytes + 1));
    Check(d.m_iMySlot == kOwnSlot);
    Check(d.m_aWhisperRing.m_iCount >= 0 && d.m_aWhisperRing.m_iCount <= CNameRing::kNames);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzzscreen::Harness harness("room");
    if (size < 1) return 0;
    SelectProfile(data[0] & 1 ? kHalcyraProfile : kQuorvane2Profile);
    CGameApp& app = *g_pApp;
    CServerData& record = *app.m_pServerData;
    record.ClearSlots();
    record.m_iMySlot = kOwnSlot;
    app.SwitchMode(kModeNone);
    app.SwitchMode(kModeRoom);
    app.m_iPendingMode = 0;
    app.m_bFadingIn = 0;
    auto& room = static_cast<GChatMode&>(*app.Mode(kModeRoom));

    fuzzscreen::ForEachItem(data, size, 1, [&](std::uint8_t selector, const std::uint8_t* bytes, std::size_t length) {
        const std::string text(reinterpret_cast<const char*>(bytes), length);
        if (selector < kMessageCount) {
            room.ProcessMessage(static_cast<int>(length), kMessages[selector], bytes);
        } else if (selector == kTypeLine) {
            app.m_pEdit->SetText(text.c_str());
            Key(platform::WM_KEYDOWN, platform::VK_RETURN);
        } else if (selector == kMacroKey) {
            const int key = length ? bytes[0] % 8 : 0;
            char* row = app.m_pGameData->m_aOptionText[1 + key];
            std::memset(row, 0, sizeof app.m_pGameData->m_aOptionText[0]);
            std::memcpy(row, text.data(), std::min(text.size(), sizeof app.m_pGameData->m_aOptionText[0]));
            harness.CtrlKey("F" + std::to_string(1 + key));
        } else if (selector == kClick) {
            const int x = length > 0 ? bytes[0] * 640 / 256 : 0;
            const int y = length > 1 ? bytes[1] * 480 / 256 : 0;
            app.OnWindowMessage(platform::WM_LBUTTONDOWN, 0, platform::MakeMouseLParam(x, y));
        } else {
            harness.CtrlKey(std::string(1, static_cast<char>('A' + (length ? bytes[0] % 26 : 0))));
        }
        // Whatever the messages asked for, the screen stays.
        app.m_iPendingMode = 0;
        app.m_bClosing = 0;
        platform::AdvanceVirtualClock(50);
        room.Update();
        room.Draw();
        CheckRoom(room);
    });
    return 0;
}
