// The room on arbitrary server messages, typed lines, keys and clicks, inside one headless application,
// in both programs. The input's first byte picks the program (its lowest bit); then comes a run of items,
// each a selector byte, a 16-bit big-endian length and its bytes: selectors 0..22 hand the bytes to the
// screen as one of its 23 messages, 23 types them as the chat line and presses Enter, 24 presses
// Ctrl+F1..F8 with them as that key's macro row, 25 clicks where its first bytes point, any other
// selector presses Ctrl with the letter of its first byte. After every item the screen updates and
// draws, and must stay within its tables.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "client/app/game_app.h"
#include "client/net/message_ids.h"
#include "client/screens/room_screen.h"
#include "client/variant/build_profile.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/window.h"

namespace {

constexpr std::uint16_t kMessages[] = {
    S_LGIN_SYSTEXT, S_LOBY_CONFIRM,   S_LOBY_WAIT,    S_WAIT_SCHAT,     S_WAIT_GUILDCHAT, S_CHAT_SHOP,
    S_CHAT_WAIT,    S_CHAT_STATUS,    S_CHAT_STATUS_EXT, S_CHAR_NEWSLOT, S_CHAT_START,    S_CHAT_MASTER,
    S_CHAT_SLOT,    S_CHAT_CHATTING,  S_CHAT_CHARACTER, S_CHAT_TEAM,    S_CHAT_STAGE,     S_CHAT_NUMBER,
    S_CHAT_ITEM,    S_CHAT_READY,     S_CHAT_TITLE,   S_CHAT_EXT,       S_PLAY_COMMAND,
};
constexpr std::size_t kMessageCount = sizeof kMessages / sizeof kMessages[0];
constexpr std::uint8_t kTypeLine = kMessageCount;
constexpr std::uint8_t kMacroKey = kMessageCount + 1;
constexpr std::uint8_t kClick = kMessageCount + 2;
constexpr int kOwnSlot = 2;

void Check(bool condition)
{
    if (!condition) std::abort();
}

bool Terminated(const char* text, std::size_t size) { return strnlen(text, size) < size; }

// One application for the whole run, in a folder of its own with no data files.
struct Harness {
    Harness()
    {
        folder = std::filesystem::temp_directory_path() / ("qv_fuzz_room_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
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

void Key(std::uint32_t message, int key) { g_pApp->OnWindowMessage(message, static_cast<platform::WPARAM>(key), 0); }

void CtrlKey(int key)
{
    Key(platform::WM_KEYDOWN, platform::VK_CONTROL);
    Key(platform::WM_KEYDOWN, key);
    Key(platform::WM_KEYUP, key);
    Key(platform::WM_KEYUP, platform::VK_CONTROL);
}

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
    static Harness harness;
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

    std::size_t pos = 1;
    while (pos + 3 <= size) {
        const std::uint8_t selector = data[pos];
        const std::size_t length = std::min<std::size_t>((data[pos + 1] << 8) | data[pos + 2], size - pos - 3);
        pos += 3;
        // The bytes are copied so that reading past them is caught.
        const auto bytes = std::make_unique<std::uint8_t[]>(length ? length : 1);
        std::memcpy(bytes.get(), data + pos, length);
        pos += length;
        const std::string text(reinterpret_cast<const char*>(bytes.get()), length);
        if (selector < kMessageCount) {
            room.ProcessMessage(static_cast<int>(length), kMessages[selector], bytes.get());
        } else if (selector == kTypeLine) {
            app.m_pEdit->SetText(text.c_str());
            Key(platform::WM_KEYDOWN, platform::VK_RETURN);
        } else if (selector == kMacroKey) {
            const int key = length ? bytes[0] % 8 : 0;
            char* row = app.m_pGameData->m_aOptionText[1 + key];
            std::memset(row, 0, sizeof app.m_pGameData->m_aOptionText[0]);
            std::memcpy(row, text.data(), std::min(text.size(), sizeof app.m_pGameData->m_aOptionText[0]));
            CtrlKey(platform::VK_F1 + key);
        } else if (selector == kClick) {
            const int x = length > 0 ? bytes[0] * 640 / 256 : 0;
            const int y = length > 1 ? bytes[1] * 480 / 256 : 0;
            app.OnWindowMessage(platform::WM_LBUTTONDOWN, 0, platform::MakeMouseLParam(x, y));
        } else {
            CtrlKey(length ? 'A' + bytes[0] % 26 : 'A');
        }
        // Whatever the messages asked for, the screen stays.
        app.m_iPendingMode = 0;
        app.m_bClosing = 0;
        platform::AdvanceVirtualClock(50);
        room.Update();
        room.Draw();
        CheckRoom(room);
    }
    return 0;
}
