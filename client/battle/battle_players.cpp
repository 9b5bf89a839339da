// The players' tanks at battle start and the mines of the random-mines stage event.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "client/base/debug_print.h"
#include "client/base/game_settings.h"
#include "client/base/text_bytes.h"
#include "client/battle/aim_aid.h"
#include "client/battle/battle.h"
#include "client/battle/tank.h"
#include "client/data/game_data.h"
#include "client/server_data/server_data.h"
#include "platform/tcp_socket.h"

namespace {

constexpr int kStartXMargin = 100;     // start x = value mod (width - 100) + 60
constexpr int kStartXOffset = 60;
constexpr int kMineColumns = 15;
constexpr int kMineTries = 20;
constexpr int kMineAboveGround = 100;  // mines are searched from this far above the highest ground
constexpr int kMineClearance = 20;     // no mine this close to a player's start x
constexpr std::size_t kNameChars = 13; // a name or guild and its zero

}  // namespace

CTank* CBattle::CreatePlayerTank(int type, int x, int team, int grade, int /*valueB*/, const char* name, int slot,
                                 const char* guild, int guildColour, int /*valueE*/, std::uint32_t /*valueF*/,
                                 std::uint32_t /*valueG*/)
{
    if (slot < 0 || slot >= kSlots || Tank(slot)) return nullptr;
    if (m_bAimAid && !AimAidHostMatches(platform::LocalHostAddressText(), CurrentSettings().aimAidPrefixes))
        m_bAimAid = 0;
    auto tank = std::make_unique<CTank>(*this, slot);
    tank->m_iType = type;
    tank->m_iRank = grade;
    tank->m_iTargetX = x;
    tank->m_iX = x;
    tank->m_iY = 0;
    tank->m_iY = tank->GetHeight();
    CopyCText(tank->m_szName, kNameChars, name);
    CopyCText(tank->m_szGuild, sizeof tank->m_szGuild, guild);
    tank->m_iTeam = team;
    tank->m_byGuildColour = guildColour;
    m_GameData.ApplyTankStats(*tank);
    if (tank->IsObserver()) tank->MoveOutOfWorld();
    return static_cast<CTank*>(m_pWorld->Insert(std::move(tank)));
}

bool CBattle::InBattle(int slot) const
{
    return slot >= 0 && slot < kSlots && ServerData().m_abyPlayerA[slot] != CServerData::kNotInBattle;
}

int CBattle::StartX(int slot) const
{
    const int range = m_pTerrain->Width() - kStartXMargin;
    if (slot < 0 || slot >= kSlots || range <= 0) return kStartXOffset;
    return ServerData().m_awPlayerValue[slot] % range + kStartXOffset;
}

bool CBattle::CreatePlayers()
{
    DebugPrint("Create Players \n");
    // Without a stage every start x would divide by a width of 0: nobody is placed.
    if (!m_pTerrain->HasStage()) return false;
    const CServerData& data = ServerData();
    for (int s = 0; s < kSlots; ++s) {
        if (!InBattle(s)) continue;
        CreatePlayerTank(data.m_abyPlayerTank[s], StartX(s), data.m_abyPlayerTeam[s], data.m_abyPlayerA[s],
                         data.m_abyPlayerB[s], data.m_aszPlayerName[s], s, data.m_aszPlayerGuild[s],
                         data.m_abyPlayerD[s], data.m_awPlayerE[s], data.m_aiPlayerF[s], data.m_aiPlayerG[s]);
    }
    // A player whose slot has no tank has none: every user of the own tank checks for it.
    m_pMyTank = Tank(data.m_iMySlot);
    if (m_pMyTank) m_pMyTank->m_bLocal = 1;
    m_pHud->m_pTank = m_pMyTank;
    DebugPrint("Create Players END\n");
    return true;
}

void CBattle::PlaceRandomMines()
{
    const int column = m_pTerrain->Width() / kMineColumns;
    if (column <= 0) return;
    // Every client seeds alike: the lowest slot that is in the battle (a slot that is not holds a value
    // left from an earlier game, which differs between clients).
    int seedSlot = -1;
    for (int s = 0; s < kSlots && seedSlot < 0; ++s)
        if (InBattle(s)) seedSlot = s;
    if (seedSlot < 0) return;
    m_Random.Seed(ServerData().m_awPlayerValue[seedSlot]);

    const int top = std::max(m_pTerrain->FirstSolidRow() - kMineAboveGround, 0);
    for (int i = 0; i < kMineColumns; ++i) {
        for (int tries = 0; tries < kMineTries; ++tries) {
            const int x = m_Random.Next() % column + i * column;
            const int row = top + m_Random.Next() % (CTerrain::kRows - top);
            const int y = m_pTerrain->FindSurface(x, row);
            if (y >= CTerrain::kRows) continue;
            bool clear = true;
            for (int s = 0; s < kSlots && clear; ++s)
                if (InBattle(s) && std::abs(x - StartX(s)) < kMineClearance) clear = false;
            if (!clear) continue;
            SpawnMine(x, y, kMineOwnerStart);
            break;
        }
    }
}
