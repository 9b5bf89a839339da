// The play screen's handlers on arbitrary bodies, in a headless application with a battle of three
// tanks on a small generated stage: the first byte picks the message, the rest is its body. Afterwards the
// chat ring, the record's names and the own tank must still be whole.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "client/app/game_app.h"
#include "client/battle/tank.h"
#include "client/net/message_ids.h"
#include "client/render/picture_frame.h"
#include "client/screens/play_mode.h"
#include "tools/testkit/screen_messages.h"
#include "platform/clock.h"
#include "platform/window.h"

namespace {

void Check(bool condition)
{
    if (!condition) std::abort();
}

constexpr auto& kIds = screenmessages::kPlay;

// Ground below row 700 (or only the key colour), `width` pixels wide and 960 rows high.
std::unique_ptr<CPictureFrame> Plane(int id, int width, int height, bool ground)
{
    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xF81F);
    if (ground) std::fill(pixels.begin() + static_cast<std::ptrdiff_t>(701 * width), pixels.end(), 0x7BEF);
    return CPictureFrame::MakeRaw(id, width, height, pixels);
}

// The application in the play screen, made once.
GPlayMode& Play()
{
    static std::unique_ptr<platform::Window> window;
    if (!g_pApp) {
        platform::UseVirtualClock(100000);
        platform::WindowOptions options;
        options.headless = true;
        window = platform::OpenWindow(options);
        g_pApp = new CGameApp(*window);
        CGameApp& app = *g_pApp;
        const auto front = Plane(5000, 400, 960, true);
        const auto mask = Plane(5001, 400, 960, false);
        app.m_pBattle->m_pTerrain->BuildRows(*front, *mask);
        CServerData& data = *app.m_pServerData;
        std::fill(std::begin(data.m_abyPlayerA), std::end(data.m_abyPlayerA), CServerData::kNotInBattle);
        for (int s = 0; s < 3; ++s) {
            data.m_abyPlayerA[s] = 1;
            data.m_abyPlayerTank[s] = static_cast<std::uint8_t>(s + 1);
            data.m_abyPlayerTeam[s] = static_cast<std::uint8_t>(s == 2 ? CTank::kObserverTeam : 0);
            data.m_awPlayerValue[s] = static_cast<std::uint16_t>(50 + 80 * s);
        }
        data.m_iMySlot = 0;
        data.m_bIAmMaster = 1;
        app.m_Settings.m_iGameMode = 2;
        app.m_Settings.m_iBossMask = 0x3;
        app.SwitchMode(kModePlay);
    }
    return static_cast<GPlayMode&>(*g_pApp->Mode(kModePlay));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    GPlayMode& play = Play();
    CGameApp& app = *g_pApp;
    app.m_pServerData->m_iMySlot = data[0] & 0x80 ? 1 : 0;
    const std::uint16_t id = kIds[data[0] % std::size(kIds)];
    play.ProcessMessage(static_cast<int>(size - 1), id, data + 1);
    app.m_iPendingMode = 0;

    Check(play.m_iChatNext >= 0 && play.m_iChatNext < GPlayMode::kChatLines);
    for (const auto& line : play.m_aszChatLine) Check(strnlen(line, GPlayMode::kChatLineBytes) < GPlayMode::kChatLineBytes);
    for (const auto& line : app.m_pServerData->m_aChatHistory)
        Check(strnlen(line, CServerData::kChatHistoryWidth + 1) <= CServerData::kChatHistoryWidth);
    Check(strnlen(app.m_pServerData->m_szWhisperTarget, kNameBufferSize) < kNameBufferSize);
    for (const auto& name : app.m_pServerData->m_aWhisperRing.m_aszNames) Check(strnlen(name, kNameBufferSize) < kNameBufferSize);
    Check(app.m_pBattle->m_pMyTank != nullptr);
    return 0;
}
