// The waiting room on arbitrary server messages and typed lines, inside one headless application. The
// input is a run of items, each a selector byte, a 16-bit big-endian length and its bytes: selectors
// 0..23 hand the bytes to the screen as one of its 24 messages, any other selector types them as a chat
// line and presses Enter. After every item the screen updates and draws, and must stay within its
// tables.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "client/net/message_ids.h"
#include "client/screens/wait_mode.h"
#include "client/variant/build_profile.h"
#include "fuzz/screen_harness.h"
#include "tools/testkit/screen_messages.h"

namespace {

using fuzzscreen::Check;

constexpr auto& kMessages = screenmessages::kWaitRoom;
constexpr std::size_t kMessageCount = std::size(kMessages);

void CheckScreen(const GWaitMode& wait)
{
    Check(wait.m_iChatScroll >= 0 && wait.m_iChatScroll <= GWaitMode::kNewestScroll);
    Check(wait.m_iSelectedRoom >= -1 && wait.m_iSelectedRoom < GWaitMode::kPageRooms);
    Check(wait.m_iHoverRoom >= -1 && wait.m_iHoverRoom < GWaitMode::kPageRooms);
    Check(wait.m_iDetailRoom >= -1 && wait.m_iDetailRoom < GWaitMode::kPageRooms);
    Check(wait.m_iBuddyCount >= 0 && wait.m_iBuddyCount <= GWaitMode::kBuddies);
    for (int row = 0; row < GWaitMode::kLogLines; ++row)
        Check(wait.LogLine(row).size() <= static_cast<std::size_t>(GWaitMode::kLogTextBytes));
    const int slot = g_pApp->m_pServerData->m_iMySlot;
    Check((slot >= 0 && slot < CServerData::kSlots) || slot == -1 || slot == -2 || slot == -100);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzzscreen::Harness harness("wait");
    SelectProfile(kQuorvane2Profile);
    std::strcpy(g_pApp->m_pGameData->m_aOptionText[9], "amy");
    CGameApp& app = *g_pApp;
    app.SwitchMode(kModeNone);
    app.SwitchMode(kModeWait);
    app.m_iPendingMode = 0;
    auto& wait = static_cast<GWaitMode&>(*app.Mode(kModeWait));

    fuzzscreen::ForEachItem(data, size, 0, [&](std::uint8_t selector, const std::uint8_t* bytes, std::size_t length) {
        if (selector < kMessageCount) {
            wait.ProcessMessage(static_cast<int>(length), kMessages[selector], bytes);
        } else {
            const std::string line(reinterpret_cast<const char*>(bytes), length);
            app.m_pEdit->SetText(line.c_str());
            wait.OnWindowMessage(platform::WM_KEYDOWN, platform::VK_RETURN, 0);
            app.m_pCursor->SetPos(selector * 3 % 640, selector * 7 % 480);
        }
        // Whatever the messages asked for, the screen stays.
        app.m_iPendingMode = 0;
        app.m_bClosing = 0;
        wait.Update();
        wait.Draw();
        CheckScreen(wait);
    });
    return 0;
}
