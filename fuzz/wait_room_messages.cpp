// The waiting room on arbitrary server messages and typed lines, inside one headless application. The
// input is a run of items, each a selector byte, a 16-bit big-endian length and its bytes: selectors
// 0..23 hand the bytes to the screen as one of its 24 messages, any other selector types them as a chat
// line and presses Enter. After every item the screen updates and draws, and must stay within its
// tables.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "client/app/game_app.h"
#include "client/net/message_ids.h"
#include "client/screens/wait_mode.h"
#include "client/variant/build_profile.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/window.h"

namespace {

constexpr std::uint16_t kMessages[] = {
    S_LGIN_SYSTEXT,      S_WAIT_LOBY,       S_WAIT_CHAT,       S_WAIT_COMMAND,    S_PLAY_COMMAND,
    S_WAIT_SCHAT,        S_WAIT_GUILDCHAT,  S_WAIT_USERLIST,   S_WAIT_LOGIN,      S_WAIT_FINDUSER,
    S_WAIT_FINDBUDDY,    S_WAIT_FINDGUILD,  S_WAIT_FINDGUILDNAME, S_WAIT_MAKEROOM, S_WAIT_JOINROOM,
    S_WAIT_ROOMLIST,     S_WAIT_ROOMUPDATE, S_WAIT_ROOMSTATE,  S_WAIT_ROOMMEMBER, S_WAIT_ROOMCOUNT,
    S_WAIT_ROOMDETAIL,   S_WAIT_LOOKWAIT,   S_CHAT_ENTER,      S_WAIT_SHOP,
};
constexpr std::size_t kMessageCount = sizeof kMessages / sizeof kMessages[0];

void Check(bool condition)
{
    if (!condition) std::abort();
}

// One application for the whole run, in a folder of its own with no data files.
struct Harness {
    Harness()
    {
        folder = std::filesystem::temp_directory_path() / ("qv_fuzz_wait_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        SelectProfile(kQuorvane2Profile);
        platform::SetDataFolder(folder.string());
        platform::UseVirtualClock(100000);
        platform::WindowOptions options;
        options.headless = true;
        window = platform::OpenWindow(options);
        platform::Window& w = *window;
        w.Queue().SetProcedure([&w](const platform::Message& m) { return WndProc(w, m); });
        g_pApp = new CGameApp(w);
        std::strcpy(g_pApp->m_pServerData->m_szMyName, "tester");
        std::strcpy(g_pApp->m_pServerData->m_szMyGuild, "mine");
        std::strcpy(g_pApp->m_pGameData->m_aOptionText[9], "amy");
    }
    ~Harness()
    {
        delete g_pApp;
        g_pApp = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    std::unique_ptr<platform::Window> window;
};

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
    static Harness harness;
    CGameApp& app = *g_pApp;
    app.SwitchMode(kModeNone);
    app.SwitchMode(kModeWait);
    app.m_iPendingMode = 0;
    auto& wait = static_cast<GWaitMode&>(*app.Mode(kModeWait));

    std::size_t pos = 0;
    while (pos + 3 <= size) {
        const std::uint8_t selector = data[pos];
        const std::size_t length = std::min<std::size_t>((data[pos + 1] << 8) | data[pos + 2], size - pos - 3);
        pos += 3;
        // The bytes are copied so that reading past them is caught.
        const auto bytes = std::make_unique<std::uint8_t[]>(length ? length : 1);
        std::memcpy(bytes.get(), data + pos, length);
        pos += length;
        if (selector < kMessageCount) {
            wait.ProcessMessage(static_cast<int>(length), kMessages[selector], bytes.get());
        } else {
            const std::string line(reinterpret_cast<const char*>(bytes.get()), length);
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
    }
    return 0;
}
