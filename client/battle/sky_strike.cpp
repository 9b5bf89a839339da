// The strike from the sky.
#include <algorithm>

#include "client/battle/battle.h"
#include "client/battle/blast.h"
#include "client/battle/map_objects.h"
#include "client/battle/tank.h"
#include "client/data/game_data.h"
#include "client/render/graphics_manager.h"

namespace {

constexpr int kHoverRow = 48;          // the striker comes down to this row
constexpr int kDescentStep = 4;
constexpr int kAimTicks = 6;           // state 2 runs its counter up to 6 ...
constexpr int kStrikeTicks = 10;       // ... state 3 on up to 10
constexpr int kClimbStep = 5;
constexpr std::int64_t kCatchRange = 50 * 50;   // a shield within 50 px catches the strike

constexpr std::uint16_t kDepth = 930;
constexpr int kStrikerPicture = 1950;
constexpr int kAimPictureLast = 1955;
constexpr int kStrikePicture = 1956;
constexpr int kBeamPlainPicture = 1960, kBeamStrongPicture = 1964;
constexpr int kBeamStep = 24;
constexpr int kBeamAboveGround = 22;
constexpr int kSpriteSet = 2650, kSpriteFrames = 20, kSpritePicture = 3750;

}  // namespace

CSkyStrike::CSkyStrike(CBattle& battle, int x, int plain) : CEventObject(battle), m_iX(x), m_bPlain(plain ? 1 : 0)
{
    // The strike takes its radius and damage from the second weapon of the striker's character
    // record.
    const gametables::CharacterRecord striker = battle.GameData().ReadCharacterRecord(kStrikerType);
    m_iRadius = striker.weapon2Radius;
    m_iDamage = striker.weapon2Damage;
}

// Runs descent, aim, strike and climb on one counter, which is reset only after the descent. From
// a counter of 0 the descent takes 12 ticks, the aim 6 and the strike 4; the climb goes on from 10
// and takes 8.
void CSkyStrike::Tick()
{
    switch (m_iState) {
    case 1:
        m_iCounter += kDescentStep;
        if (m_iCounter < kHoverRow) return;
        // Looked up once and kept: the shield test, beam, damage and crater all use this same
        // point.
        m_iGround = m_Battle.m_pTerrain->FindGroundBelow(m_iX, kHoverRow);
        m_iCounter = 0;
        m_iState = 2;
        return;
    case 2:
        if (++m_iCounter < kAimTicks) return;
        m_iState = 3;
        // Decided as the beam starts, so a shield that changes during the strike no longer alters
        // the outcome.
        m_bCaught = m_Battle.ShieldCatches(m_iX, m_iGround, kCatchRange) ? 1 : 0;
        if (m_Battle.m_bCameraFollow) m_Battle.m_pTerrain->SetCameraTarget(m_iX, m_iGround, 0);
        return;
    case 3:
        if (++m_iCounter < kStrikeTicks) return;
        m_iState = 4;
        // A caught strike leaves no damage, crater or sprite, but the striker still climbs away
        // and ends the shot.
        if (!m_bCaught) Strike();
        return;
    default:
        m_iCounter += kClimbStep;
        if (m_iCounter < kHoverRow) return;
        m_bFinished = 1;
        m_Battle.EndShot(-1, 1);
        return;
    }
}

// Hurts tanks of either side, the shooter's own included, by squared distance from the struck
// ground point.
void CSkyStrike::Strike()
{
    const std::int64_t r2 = blast::Range(m_iRadius);
    for (int slot = 0; slot < CBattle::kSlots; ++slot) {
        CTank* tank = m_Battle.Tank(slot);
        if (!tank || !CBattle::InPlay(*tank)) continue;
        const std::int64_t d2 = blast::Squared(m_iGround - static_cast<std::int64_t>(tank->m_iY),
                                               m_iX - static_cast<std::int64_t>(tank->m_iX));
        // A tank exactly at the range is spared. A shielded tank misses only its own damage,
        // whereas ShieldCatches cancels the whole strike.
        if (d2 >= r2 || tank->m_bShielded) continue;
        m_Battle.HurtTank(*tank, blast::SkyStrikeDamage(r2, d2, m_iDamage, m_iRadius, tank->m_iDefence,
                                                         tank->m_byArmour, m_bPlain != 0));
        // Unforced, so a tank that is firing keeps its animation. Otherwise the hit also starts a
        // fall, which lets the tank drop into the crater carved below.
        tank->SetAnim(CTank::kHit, 0);
    }
    m_Battle.m_pTerrain->CarveCrater(m_iX, m_iGround, m_iRadius);
    m_Battle.SpawnSprite(m_iX, m_iGround, kSpriteSet, kSpriteFrames, kSpritePicture);
}

void CSkyStrike::Draw(CGraphicsManager* g)
{
    if (!g) return;
    const CTerrain& terrain = *m_Battle.m_pTerrain;
    const int sx = m_iX - terrain.m_iViewX;
    const auto at = [&](int picture, int row) { g->DrawPicture(picture, sx, row - terrain.m_iViewY, kDepth, 0, this); };
    switch (m_iState) {
    case 1: at(kStrikerPicture, m_iCounter); return;
    case 2: at(kStrikerPicture + m_iCounter, kHoverRow); return;
    case 3: {
        // The counter runs from 6 to 9 here, so the pictures shown are 1958, 1959, 1956 and 1957.
        at(kStrikePicture + m_iCounter % 4, kHoverRow);
        const int beam = (m_bPlain ? kBeamPlainPicture : kBeamStrongPicture) + m_iCounter % 4;
        // The beam reaches the ground (or the world's last row where there is none).
        const int last = std::min(m_iGround, CTerrain::kRows) - kBeamAboveGround;
        // The last piece is drawn separately so that the beam ends at the same height above any
        // ground: with ground at 130, pieces go to rows 48, 72 and 96, then 108.
        for (int row = kHoverRow; row < last; row += kBeamStep) at(beam, row);
        at(beam, last);
        return;
    }
    // The counter enters at 10, where 1955 - 10 = 1945 is raised to 1950 and drawn at row 38.
    default: at(std::max(kAimPictureLast - m_iCounter, kStrikerPicture), kHoverRow - m_iCounter); return;
    }
}
