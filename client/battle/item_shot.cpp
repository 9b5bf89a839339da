#include "client/battle/item_shot.h"

#include <algorithm>
#include <cstdint>

#include "client/battle/battle.h"
#include "client/battle/blast.h"
#include "client/battle/tank.h"
#include "client/data/game_data.h"

namespace {

constexpr int kWeatherTurnsConstant = 2;   // game constant: turns of a fire wall or tornado
constexpr int kItemRangeConstant = 4;      // game constant: the item range, stored squared
constexpr int kShooterStandsAbove = 15;    // the shooter's new ground is searched from 15 px up
constexpr int kShooterDropsBelow = 16;

// Items that act on every tank near the impact.
constexpr int kAreaItems[] = {2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 28, 30, 31, 33, 34};
constexpr int kHealItem = 2;
constexpr int kHealPercent = 30;
constexpr int kShooterItem = 29;
constexpr int kFireWallItem = 18;
constexpr int kTornadoItem = 21;

}  // namespace

CItemShot::CItemShot(CBattle& battle, int sub, int item) : CShell(battle, sub), m_iItemIndex(item)
{
    m_iSpriteBase = kPictureBase;
    m_iHitSound = kHitSound;
}

void CItemShot::Tick()
{
    if (m_bFinished) return;
    UpdateHeading();
    Step();
    if (!m_bFinished && m_iHit != kFlying) Impact();
}

void CItemShot::Impact()
{
    m_bFinished = 1;
    // The sky strike's item ends the shot through its strike.
    if (m_iItemIndex != kSkyStrikeItem && m_bEndsShot) m_Battle.EndShot(m_nSub, 1);
    // An index from outside the item table ends the shot and does nothing else.
    if (m_iItemIndex < 0 || m_iItemIndex >= kItems) return;
    if (std::find(std::begin(kAreaItems), std::end(kAreaItems), m_iItemIndex) != std::end(kAreaItems)) {
        GiveToTanksNear();
        return;
    }
    if (m_iItemIndex == kShooterItem) {
        MoveShooter();
        return;
    }
    for (CTank* tank = m_Battle.FirstTank(); tank; tank = m_Battle.NextTank(tank)) {
        if (!CBattle::InPlay(*tank) || tank->m_iArmedItem == -1) continue;
        tank->m_iArmedItem = m_iItemIndex;
        tank->m_iItemFlash = 1;
        tank->SetAnim(CTank::kItemUsed, 0);
        break;
    }
    // Started during the shot, without the turn event's placed mark.
    const int turns = m_Battle.GameData().m_aiGameDat[kWeatherTurnsConstant];
    if (m_iItemIndex == kFireWallItem) m_Battle.StartFireWall(turns, m_iX);
    if (m_iItemIndex == kTornadoItem) m_Battle.StartTornado(turns, m_iX);
    if (m_iItemIndex == kSkyStrikeItem) m_Battle.SpawnSkyStrike(m_iX, 1);
}

void CItemShot::GiveToTanksNear()
{
    // The range is stored squared and taken unsigned, as the homing range.
    const auto range = static_cast<std::uint32_t>(m_Battle.GameData().m_aiGameDat[kItemRangeConstant]);
    const int value = m_Battle.GameData().ReadItemRecord(m_iItemIndex).value;
    for (CTank* tank = m_Battle.FirstTank(); tank; tank = m_Battle.NextTank(tank)) {
        if (!CBattle::InPlay(*tank)) continue;
        const std::int64_t d2 = blast::Squared(m_iX - static_cast<std::int64_t>(tank->m_iX),
                                               m_iY - static_cast<std::int64_t>(tank->m_iY));
        if (static_cast<std::uint64_t>(d2) <= range) GiveTo(*tank, value);
    }
}

void CItemShot::GiveTo(CTank& tank, int value)
{
    tank.m_iArmedItem = m_iItemIndex;
    tank.m_iItemFlash = 1;
    tank.SetAnim(CTank::kItemUsed, 0);
    const auto endCurses = [&tank] { tank.m_iAngleLockTurns = tank.m_iImmobileTurns = tank.m_iHalfPowerTurns = 0; };
    const auto endScreenEffects = [&tank] {
        // The own screen's darkness goes with the turns (the battle's white mode follows them).
        tank.m_iFlipTurns = tank.m_iWaveTurns = tank.m_iLookAlikeTurns = tank.m_iDarkTurns = 0;
    };
    switch (m_iItemIndex) {
    case kHealItem: {
        const int heal = static_cast<int>(static_cast<std::int64_t>(tank.m_iMaxHp) * kHealPercent / 100);
        tank.m_iHp = static_cast<int>(std::max<std::int64_t>(static_cast<std::int64_t>(tank.m_iHp) - heal, -tank.m_iMaxHp));
        tank.ShowDamage(heal, 1);
        break;
    }
    case 6: endCurses(); break;
    case 7: endScreenEffects(); break;
    case 8: tank.m_iAngleLockTurns = value; break;
    case 9: tank.m_iImmobileTurns = value; break;
    case 10: tank.m_iHalfPowerTurns = value; break;
    case 11: tank.m_iFlipTurns = value; break;
    case 12: tank.m_iWaveTurns = value; break;
    case 13: tank.m_iLookAlikeTurns = value; break;
    case 14: tank.m_iDarkTurns = value; break;
    case 28:
        if (const CTank* shooter = m_Battle.m_pShotTank) {
            tank.m_iX = shooter->m_iX;
            tank.m_iTargetX = shooter->m_iTargetX;
            tank.m_iY = shooter->m_iY;
            if (m_Battle.m_bCameraFollow) m_Battle.m_pTerrain->SetCameraTarget(tank.m_iX, tank.m_iY, 0);
        }
        break;
    case 30:
        endCurses();
        endScreenEffects();
        break;
    case 31: tank.m_bPoisoned = 0; break;
    case 33: tank.m_iShieldTurns = value; break;
    case 34: tank.m_iPowerShotTurns = value; break;
    default: break;
    }
}

void CItemShot::MoveShooter()
{
    CTank* shooter = m_Battle.m_pShotTank;
    if (!shooter) return;
    const int ground = m_Battle.m_pTerrain->FindGroundBelow(m_iX, m_iY - kShooterStandsAbove);
    if (ground < m_iY) {
        // The shot struck a wall: the shooter drops beside it.
        shooter->m_iX = shooter->m_iTargetX = m_iVX < 0 ? m_iX + 1 : m_iX - 1;
        shooter->m_iY = m_iY + kShooterDropsBelow;
        shooter->SetAnim(CTank::kFalling, 0);
    } else {
        shooter->m_iX = shooter->m_iTargetX = m_iX;
        shooter->m_iY = m_iY;
        shooter->SetAnim(CTank::kItemUsed, 0);
    }
    shooter->m_iArmedItem = kShooterItem;
    shooter->m_iItemFlash = 1;
}
