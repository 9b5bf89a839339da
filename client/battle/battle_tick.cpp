// The battle tick and the battle digest.
#include <algorithm>
#include <cstdint>

#include "client/battle/battle.h"
#include "client/battle/effects.h"
#include "client/battle/map_objects.h"
#include "client/battle/tank.h"
#include "client/data/game_data.h"
#include "client/net/message_ids.h"
#include "client/server_data/server_data.h"

namespace {

constexpr int kQuakeShakeStep = 5;
constexpr int kReadyDelay = 20;         // ticks after another player's shot before C_PLAY_READY
constexpr int kLeafEvery = 4;

// FNV-1a over the values' little-endian bytes.
class CDigest {
public:
    void Add(std::uint64_t value, int bytes = 4)
    {
        for (int i = 0; i < bytes; ++i) {
            m_uHash ^= (value >> (8 * i)) & 0xFF;
            m_uHash *= kPrime;
        }
    }
    std::uint64_t Value() const { return m_uHash; }

private:
    static constexpr std::uint64_t kPrime = 0x100000001B3ull;
    std::uint64_t m_uHash = 0xCBF29CE484222325ull;
};

enum DigestTag : std::uint8_t { kTagTank = 1, kTagNoTank, kTagRow, kTagNoRow, kTagMine, kTagItemBox, kTagFallingBox };

}  // namespace

void CBattle::Tick()
{
    if (CTank* own = m_pMyTank) {
        int& shake = own->m_iShake;
        if (m_bMapEventActive)
            shake = std::max(shake - kQuakeShakeStep, 0);
        else if (m_GameData.m_iOptVibration && shake != 0)
            shake = std::max(shake - shake / 6 - 1, 0);
    }
    if (m_byPendingDeaths != 0 && !SimulationRunning()) MarkPendingDeaths();
    if (m_iReadyTicks != 0 && ++m_iReadyTicks > kReadyDelay) {
        m_iReadyTicks = 0;
        Send(C_PLAY_READY);
    }
    m_pTerrain->UpdateCamera();
    m_iLeafTick = (m_iLeafTick + 1) % kLeafEvery;
    if (m_iLeafTick == 0) SpawnLeaf();
    // The rain runs on every client alike; the weather guard only keeps its drops off the own screen.
    if (m_iRainTurns != 0 && !(m_pMyTank && m_pMyTank->m_iWeatherGuardTurns != 0)) SpawnRain();
    m_pWorld->TickAll();
}

std::uint64_t CBattle::Digest() const
{
    CDigest digest;
    for (int slot = 0; slot < kSlots; ++slot) {
        const CTank* tank = Tank(slot);
        if (!tank) {
            digest.Add(kTagNoTank, 1);
            continue;
        }
        digest.Add(kTagTank, 1);
        digest.Add(static_cast<std::uint32_t>(tank->m_iX));
        // Where the tank comes to rest: a tank still falling counts as landed.
        const int y = tank->m_bRemoved ? tank->m_iY : m_pTerrain->FindGroundBelow(tank->m_iX, tank->m_iY);
        digest.Add(static_cast<std::uint32_t>(y));
        digest.Add(static_cast<std::uint32_t>(tank->m_iHp));
        digest.Add(static_cast<std::uint32_t>(tank->m_bDead));
        digest.Add(static_cast<std::uint32_t>(tank->m_bRemoved), 1);
    }
    const int width = m_pTerrain->Width();
    for (int row = 0; row < CTerrain::kRows; ++row) {
        const std::uint16_t* pixels = m_pTerrain->GroundRow(row);
        if (!pixels) {
            digest.Add(kTagNoRow, 1);
            continue;
        }
        digest.Add(kTagRow, 1);
        for (int x = 0; x < width; ++x) digest.Add(pixels[x], 2);
    }
    for (CDrawObject* o = m_pWorld->First(); o; o = m_pWorld->Next(o)) {
        if (o->m_bFinished) continue;
        if (const auto* mine = dynamic_cast<const CMine*>(o)) {
            digest.Add(kTagMine, 1);
            digest.Add(static_cast<std::uint32_t>(mine->m_iX));
            digest.Add(static_cast<std::uint32_t>(mine->m_iY));
            digest.Add(mine->m_byOwner, 1);
        } else if (const auto* box = dynamic_cast<const CItemBox*>(o)) {
            digest.Add(kTagItemBox, 1);
            digest.Add(static_cast<std::uint32_t>(box->m_iX));
            digest.Add(static_cast<std::uint32_t>(box->m_iY));
            digest.Add(box->m_byKind, 1);
        } else if (const auto* falling = dynamic_cast<const CFallingBox*>(o)) {
            digest.Add(kTagFallingBox, 1);
            digest.Add(static_cast<std::uint32_t>(falling->m_iX));
            digest.Add(static_cast<std::uint32_t>(falling->m_iY));
            digest.Add(falling->m_byKind, 1);
        }
    }
    digest.Add(static_cast<std::uint32_t>(m_iTurnNumber));
    digest.Add(static_cast<std::uint32_t>(m_iWind));
    return digest.Value();
}
