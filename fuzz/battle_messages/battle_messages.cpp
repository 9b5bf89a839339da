// The battle's entry points of the play screen (S_PLAY_SETUP, S_PLAY_TURN, S_PLAY_DEAD, S_PLAY_RELAY,
// S_PLAY_ITEMRELAY, the own item use) on hostile bodies, each followed by battle ticks, over a small
// stage with four tanks. The input is a run of records: [kind][length][body][ticks].
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "client/battle/battle.h"
#include "client/battle/tank.h"
#include "client/data/game_data.h"
#include "client/data/lzh_codec.h"
#include "client/net/message_ids.h"
#include "client/render/picture_frame.h"
#include "client/server_data/battle_settings.h"
#include "client/server_data/server_data.h"
#include "platform/paths.h"
#include "tools/mkdata/lib/game_data_files.h"

namespace {

constexpr int kWidth = 400;
constexpr int kSurface = 700;
// One record can ask for 63 ticks, so seven can reach this cap. Later records are still delivered,
// just without ticks.
constexpr int kTickCap = 400;   // battle ticks in one input at most
// A record's kind byte picks an entry by its index, so reordering or extending this table changes
// what stored inputs mean.
constexpr std::uint16_t kMessages[] = {S_PLAY_SETUP, S_PLAY_TURN, S_PLAY_DEAD, S_PLAY_RELAY, S_PLAY_ITEMRELAY};

// Built once and shared by all inputs; only the battle itself is made afresh for each.
struct World {
    std::filesystem::path folder;
    CLzhCodec codec;
    CGameData gameData;
    CServerData serverData;
    CBattleSettings settings;
    std::unique_ptr<CPictureFrame> front;
    std::unique_ptr<CPictureFrame> mask;
};

World& TheWorld()
{
    static World world;
    return world;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // This first call constructs the world before the exit handler is registered. Exit work runs
    // in reverse order, so the handler can still read the folder path.
    World& w = TheWorld();
    std::string pattern = (std::filesystem::temp_directory_path() / "qvfuzz-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the string holds the real folder name
    // afterwards.
    if (!mkdtemp(pattern.data())) std::abort();
    w.folder = pattern;
    platform::SetDataFolder(pattern);
    // The files must exist before Load reads them.
    if (!datagen::WriteGameDataFiles(w.folder, datagen::DefaultGameDataSet())) std::abort();
    w.gameData.Load(&w.codec);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(TheWorld().folder, ec);
    });
    // Rows are stored one after another: column 10 of row 700 is at 700 * 400 + 10 = 280010.
    // Everything above kSurface stays air, everything from it down is filled.
    std::vector<std::uint16_t> front(static_cast<std::size_t>(kWidth) * CTerrain::kRows, CTerrain::kAir);
    for (int y = kSurface; y < CTerrain::kRows; ++y)
        for (int x = 0; x < kWidth; ++x) front[static_cast<std::size_t>(y * kWidth + x)] = 0x1234;
    const std::vector<std::uint16_t> mask(front.size(), CTerrain::kAir);
    w.front = CPictureFrame::MakeRaw(CTerrain::kFrontPicture, kWidth, CTerrain::kRows, front);
    w.mask = CPictureFrame::MakeRaw(CTerrain::kMaskPicture, kWidth, CTerrain::kRows, mask);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    World& w = TheWorld();
    CServerData& d = w.serverData;
    // The server data outlives a single input, so these fields are set again every time.
    d.m_wRoomNumber = 0x1234;
    d.m_iMySlot = 1;
    d.m_bIAmMaster = 1;
    d.m_byItemsOn = 1;
    d.m_byPlayerCount = 4;
    for (int i = 0; i < 4; ++i) d.m_aiItemSlot[i] = 1 + i * 9;
    // The first byte selects one of four stage events, so 6 gives 2; an empty input gives 0.
    w.settings.m_byStageEvent = size > 0 ? data[0] % 4 : 0;

    CBattle battle(CBattlePorts{}, w.gameData, &d, w.settings);
    if (!battle.m_pTerrain->BuildRows(*w.front, *w.mask)) std::abort();
    for (int slot = 0; slot < 4; ++slot)
        battle.CreatePlayerTank(1 + slot * 3, 50 + slot * 100, slot % 2, 0, 0, "tank", slot, "", 0, 0, 0, 0);
    // Slot 1 matches m_iMySlot above, and the tank exists only after the loop has created it.
    battle.m_pMyTank = battle.Tank(1);
    battle.m_pMyTank->m_bLocal = 1;
    battle.m_bStageEventArmed = 1;

    int ticks = 0;
    std::size_t at = 1;
    // A record needs at least its kind and length bytes; a shorter tail is ignored.
    while (at + 2 <= size) {
        const std::uint8_t kind = data[at];
        // A length byte of 200 with 10 bytes left gives a body of 10. The loop condition keeps the
        // subtraction from wrapping below zero.
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        const std::span<const std::uint8_t> body(data + at + 2, length);
        at += 2 + length;
        // Six choices: the five messages, then the item use. Kind 5 or 11 uses an item, kind 6 is
        // a setup message again.
        const std::size_t which = kind % (std::size(kMessages) + 1);
        if (which == std::size(kMessages)) {
            // The argument runs from -1 to 4, so a value below the first index is tried too; an
            // empty body gives 0.
            battle.UseItem(body.empty() ? 0 : body[0] % 6 - 1);
        } else {
            switch (kMessages[which]) {
            case S_PLAY_SETUP: battle.OnSetupRequest(body); break;
            case S_PLAY_TURN: battle.ApplyTurnInfo(body); break;
            case S_PLAY_DEAD:
                // This handler takes a single byte instead of the span, so an empty body has
                // nothing to pass.
                if (!body.empty()) battle.OnPlayerDead(body[0]);
                break;
            default: battle.OnRelayMessage(kMessages[which], body); break;
            }
        }
        // The tick byte may be missing after the last record, which then runs no ticks. A value of
        // 200 gives 8.
        const int after = at < size ? data[at++] % 64 : 0;
        // The total in ticks carries over from record to record, which bounds the running time of
        // the whole input.
        for (int i = 0; i < after && ticks < kTickCap; ++i, ++ticks) battle.Tick();
    }
    (void)battle.Digest();
    return 0;
}
