// The battle digest: one number over the state every client of a battle must hold alike when a shot is
// fired and when the battle ends. Only what the simulation carries from shot to shot goes in; pictures,
// sounds, the camera and the counters each client runs on its own clock stay out.
#include <cstdint>

#include "client/battle/battle.h"
#include "client/battle/hazards.h"
#include "client/battle/map_objects.h"
#include "client/battle/tank.h"

namespace {

// FNV-1a over the values' little-endian bytes; the terrain goes in eight bytes at a step, with a shift
// that folds the high bits back so that a change anywhere in a word reaches every bit.
class CDigest {
public:
    void Add(std::uint64_t value, int bytes = 4)
    {
        for (int i = 0; i < bytes; ++i) {
            m_uHash ^= (value >> (8 * i)) & 0xFF;
            m_uHash *= kPrime;
        }
    }
    void AddInt(int value) { Add(static_cast<std::uint32_t>(value)); }
    // Four words at a step, each into a lane of its own so that the multiplications overlap; the lanes
    // then go into the digest.
    void AddPixels(const std::uint16_t* pixels, int count)
    {
        constexpr int kLanes = 4;
        constexpr int kPerWord = sizeof(std::uint64_t) / sizeof(std::uint16_t);
        constexpr int kPerStep = kLanes * kPerWord;
        std::uint64_t lanes[kLanes] = {m_uHash, m_uHash ^ 1, m_uHash ^ 2, m_uHash ^ 3};
        int i = 0;
        for (; i + kPerStep <= count; i += kPerStep) {
            for (int lane = 0; lane < kLanes; ++lane) {
                const std::uint16_t* p = pixels + i + lane * kPerWord;
                const std::uint64_t word = p[0] | static_cast<std::uint64_t>(p[1]) << 16 |
                                           static_cast<std::uint64_t>(p[2]) << 32 | static_cast<std::uint64_t>(p[3]) << 48;
                std::uint64_t& h = lanes[lane];
                h = (h ^ word) * kPrime;
                h ^= h >> kFold;
            }
        }
        for (const std::uint64_t lane : lanes) Add(lane, sizeof lane);
        for (; i < count; ++i) Add(pixels[i], 2);
    }
    std::uint64_t Value() const { return m_uHash; }

private:
    static constexpr std::uint64_t kPrime = 0x100000001B3ull;
    static constexpr int kFold = 29;
    std::uint64_t m_uHash = 0xCBF29CE484222325ull;
};

enum DigestTag : std::uint8_t {
    kTagTank = 1,
    kTagNoTank,
    kTagRow,
    kTagNoRow,
    kTagMine,
    kTagItemBox,
    kTagFallingBox,
    kTagGasCloud,
    kTagGroundFire,
    kTagColumn,
};

void AddTank(CDigest& digest, const CTank& tank)
{
    digest.Add(kTagTank, 1);
    for (const int value : {tank.m_iType, tank.m_iTeam, tank.m_iX, tank.m_iY, tank.m_iFallSpeed, tank.m_iHp,
                            tank.m_bDead, tank.m_bRemoved})
        digest.AddInt(value);
    // A second shot still to come ends the shot it belongs to, also when its shooter went out during it.
    digest.AddInt(tank.m_bDoubleShot);
    // How it is hit and how it moves and fires in the turns to come; nothing of it acts once the tank is
    // out of the battle (no shot, hazard, mine, box, item or turn touches it then), so an out tank's
    // counts stay out: the dying player's own client ends some of them alone. An item shot armed is the
    // own player's choice until the fire message carries it (every client arms it from that message),
    // and it stays armed here when the turn ends without a shot: it stays out, with the item it names.
    if (!CBattle::InPlay(tank)) return;
    for (const int value : {tank.m_bShielded, tank.m_iShieldTurns, tank.m_bPoisoned, tank.m_iImmobileTurns,
                            tank.m_iHalfPowerTurns, tank.m_iAngleLockTurns, tank.m_iDoubleMoveTurns,
                            tank.m_iPowerShotTurns, tank.m_bTornadoPass, tank.m_bFireShot, tank.m_bGasShot,
                            tank.m_iItem23Turns})
        digest.AddInt(value);
}

void AddWorldObject(CDigest& digest, const CDrawObject& o)
{
    if (const auto* mine = dynamic_cast<const CMine*>(&o)) {
        digest.Add(kTagMine, 1);
        for (const int value : {mine->m_iX, mine->m_iY}) digest.AddInt(value);
        digest.Add(mine->m_byOwner, 1);
    } else if (const auto* box = dynamic_cast<const CItemBox*>(&o)) {
        digest.Add(kTagItemBox, 1);
        for (const int value : {box->m_iX, box->m_iY}) digest.AddInt(value);
        digest.Add(box->m_byKind, 1);
    } else if (const auto* falling = dynamic_cast<const CFallingBox*>(&o)) {
        digest.Add(kTagFallingBox, 1);
        for (const int value : {falling->m_iX, falling->m_iY, falling->m_iSpeed}) digest.AddInt(value);
        digest.Add(falling->m_byKind, 1);
    } else if (const auto* hazard = dynamic_cast<const CAreaHazard*>(&o)) {
        // Their pictures animate on each client's clock; their harm runs on the shared one.
        const auto* fire = dynamic_cast<const CGroundFire*>(hazard);
        digest.Add(fire ? kTagGroundFire : kTagGasCloud, 1);
        for (const int value : {hazard->m_iX, hazard->m_iY, hazard->m_iTurnsLeft, hazard->m_iHarmClock})
            digest.AddInt(value);
        if (fire) digest.Add(fire->m_bySpread, 1);
    } else if (const auto* column = dynamic_cast<const CColumnObject*>(&o)) {
        // A standing column's frames run on each client's clock; its steps run in a turn's events.
        digest.Add(kTagColumn, 1);
        for (const int value : {column->m_nSub, column->m_iX}) digest.AddInt(value);
        digest.Add(column->m_byState, 1);
        digest.Add(column->m_byPlaced, 1);
    }
}

}  // namespace

std::uint64_t CBattle::Digest() const
{
    CDigest digest;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (const CTank* tank = Tank(slot))
            AddTank(digest, *tank);
        else
            digest.Add(kTagNoTank, 1);
    }
    const int width = m_pTerrain->Width();
    for (int row = 0; row < CTerrain::kRows; ++row) {
        const std::uint16_t* pixels = m_pTerrain->GroundRow(row);
        if (!pixels) {
            digest.Add(kTagNoRow, 1);
            continue;
        }
        digest.Add(kTagRow, 1);
        digest.AddPixels(pixels, width);
    }
    for (CDrawObject* o = m_pWorld->First(); o; o = m_pWorld->Next(o))
        if (!o->m_bFinished) AddWorldObject(digest, *o);
    for (const int value : {m_iTurnNumber, m_iWind, m_iRainTurns, m_iTintTurns, m_iTornadoTurns, m_iFireWallTurns})
        digest.AddInt(value);
    // The room master's set-up values every client keeps, so that a new room master goes on from them.
    for (const int value : {static_cast<int>(m_byQuietSetup), static_cast<int>(m_byJackpotEnabled), m_iJackpotCount})
        digest.AddInt(value);
    // Only draws every client makes alike move it (see m_Random).
    digest.Add(m_Random.State());
    return digest.Value();
}
