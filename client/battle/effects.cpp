/*
 * Moves, ages and draws the battle's short-lived visuals. Each object's Tick advances a counter or
 * a position and sets m_bFinished at its end, while Draw derives the picture from that state and
 * subtracts the terrain's view position. Explosions share one Tick and Draw and differ in their
 * constructor arguments. Flames, rain and leaves keep their positions in tenths of a pixel and
 * divide by 10 when drawn; the others use whole pixels. Wind and rain turns are read from the
 * battle on each tick, so a change there affects objects already in flight.
 */
#include "client/battle/effects.h"

#include "client/battle/battle.h"
#include "client/render/graphics_manager.h"
#include "client/server_data/server_data.h"

namespace {

constexpr std::uint16_t kExplosionDepth = 1800;
constexpr std::uint16_t kFlameDepth = 1750;
constexpr std::uint16_t kSmokeDepth = 1690;
constexpr std::uint16_t kLaserDepth = 1680;
constexpr std::uint16_t kSparkDepth = 1670;
constexpr std::uint16_t kRainDepth = 700;
constexpr std::uint16_t kLeafDepth = 650;

constexpr int kBigExplosionPicture = 1240, kBigExplosionLife = 28;
constexpr int kSmallExplosionPicture = 1270, kSmallExplosionLife = 18;   // ends once its counter passes 17
constexpr int kPictureEffectLife = 20;
constexpr int kSpriteTicksPerPicture = 2;

constexpr int kFlamePicture = 1400;
constexpr int kFlameGravity = 10;
constexpr int kSmokePicture = 1450, kSmokeLastFrame = 6;
constexpr int kLaserPicture = 1500, kLaserLife = 11;
constexpr int kSparkPicture = 1700, kSparkLastFrame = 7;
constexpr int kRainPicture = 1550, kRainFall = 30, kRainSway = 25;
constexpr int kLeafPicture = 1300, kLeafFall = 30, kLeafBottom = 9600;
constexpr int kLeafTranslucency = 2;

}  // namespace

void CEffectObject::DrawAt(CGraphicsManager* g, int picture, int x, int y, int depth)
{
    if (!g) return;
    const CTerrain& terrain = *m_Battle.m_pTerrain;
    g->DrawPicture(picture, x - terrain.m_iViewX, y - terrain.m_iViewY, static_cast<std::uint16_t>(depth), 0, this);
}

// ---- explosions ----

CExplosion::CExplosion(CBattle& battle, int x, int y, int picture, int life, int ticksPerPicture)
    : CEffectObject(battle, worldtype::kExplosion), m_iX(x), m_iY(y), m_iPicture(picture), m_iLife(life),
      m_iTicksPerPicture(ticksPerPicture)
{
}

void CExplosion::Tick()
{
    if (++m_iCounter >= m_iLife) m_bFinished = 1;
}

void CExplosion::Draw(CGraphicsManager* g)
{
    // With a life of 10 and 2 ticks per picture, counters 0 to 9 show pictures +0 to +4. The
    // divisor must not be 0.
    DrawAt(g, m_iPicture + m_iCounter / m_iTicksPerPicture, m_iX, m_iY, kExplosionDepth);
}

CBigExplosion::CBigExplosion(CBattle& battle, int x, int y)
    : CExplosion(battle, x, y, kBigExplosionPicture, kBigExplosionLife, 1)
{
}

CSmallExplosion::CSmallExplosion(CBattle& battle, int x, int y)
    : CExplosion(battle, x, y, kSmallExplosionPicture, kSmallExplosionLife, 1)
{
}

CPictureEffect::CPictureEffect(CBattle& battle, int x, int y, int picture)
    : CExplosion(battle, x, y, picture, kPictureEffectLife, 1)
{
}

// The frames argument becomes the life, which counts ticks: each picture takes two of them.
CSpriteEffect::CSpriteEffect(CBattle& battle, int x, int y, int pictureSet, int frames)
    : CExplosion(battle, x, y, pictureSet, frames, kSpriteTicksPerPicture)
{
}

// ---- particles ----

CFlameParticle::CFlameParticle(CBattle& battle, int x10, int y10, int vx, int vy, int life, int kind)
    : CParticle(battle, worldtype::kFlame, x10, y10)
{
    m_iVX = vx;
    m_iVY = vy;
    // For a flame the shared counter runs down from its life, not up from 0.
    m_iCounter = life;
    m_iKind = kind;
}

void CFlameParticle::Tick()
{
    // Gravity is added before the move, so a flame thrown with vy = -30 rises 2 px on its first
    // tick, 1 px on the second, and falls from the fourth.
    m_iVY += kFlameGravity;
    m_iX += m_iVX;
    m_iY += m_iVY;
    if (--m_iCounter <= 0) m_bFinished = 1;
}

void CFlameParticle::Draw(CGraphicsManager* g)
{
    // Each kind owns four consecutive pictures: kind 3 with counter 6 shows 1400 + 12 + 2 = 1414.
    DrawAt(g, kFlamePicture + 4 * m_iKind + m_iCounter % 4, m_iX / 10, m_iY / 10, kFlameDepth);
}

CSmokePuff::CSmokePuff(CBattle& battle, int x, int y) : CParticle(battle, worldtype::kSmoke, x, y)
{
    // Starts at -1 or 0. Draw skips negative counters, so some puffs stay unseen until their first
    // tick.
    m_iCounter = battle.m_VisualRandom.Next() % 2 - 1;
}

void CSmokePuff::Tick()
{
    platform::RandomGenerator& random = m_Battle.m_VisualRandom;
    // Steps of 1 or 2 make a puff last 4 to 8 ticks and skip pictures at random.
    m_iCounter += random.Next() % 2 + 1;
    // The divisor of 1 to 4 spreads the puffs out: a wind of 12 moves one by 12, 6, 4 or 3 px.
    m_iX += m_Battle.m_iWind / (random.Next() % 4 + 1);
    if (m_iCounter > kSmokeLastFrame) m_bFinished = 1;
}

void CSmokePuff::Draw(CGraphicsManager* g)
{
    if (m_iCounter >= 0) DrawAt(g, kSmokePicture + m_iCounter, m_iX, m_iY, kSmokeDepth);
}

CLaserTrail::CLaserTrail(CBattle& battle, int x, int y) : CParticle(battle, worldtype::kLaserTrail, x, y)
{
    // Nothing shows before the first tick, which brings the counter to the first picture.
    m_iCounter = -1;
}

void CLaserTrail::Tick()
{
    if (++m_iCounter >= kLaserLife) m_bFinished = 1;
}

void CLaserTrail::Draw(CGraphicsManager* g)
{
    if (m_iCounter >= 0) DrawAt(g, kLaserPicture + m_iCounter, m_iX, m_iY, kLaserDepth);
}

void CPowerUpSpark::Tick()
{
    if (++m_iCounter > kSparkLastFrame) m_bFinished = 1;
}

void CPowerUpSpark::Draw(CGraphicsManager* g) { DrawAt(g, kSparkPicture + m_iCounter, m_iX, m_iY, kSparkDepth); }

// ---- weather ----

CRainDrop::CRainDrop(CBattle& battle, int x10, int y10, int life)
    : CFallingObject(battle, worldtype::kRain, x10, y10), m_iLife(life)
{
}

void CRainDrop::Tick()
{
    --m_iLife;
    m_iX += m_Battle.m_iWind;
    m_iY += kRainFall;
    // Adds a sway of -25 to 25 tenths, at most 2.5 px either way, on top of the wind.
    m_iX += m_Battle.m_VisualRandom.Next() % (2 * kRainSway + 1) - kRainSway;
    // A drop with life 3 ends on its fourth tick. When the rain's turns run out, every drop ends
    // at its next tick, whatever its life.
    if (m_iLife < 0 || m_Battle.m_iRainTurns == 0) m_bFinished = 1;
}

void CRainDrop::Draw(CGraphicsManager* g)
{
    DrawAt(g, kRainPicture + m_iLife / 2 % 2, m_iX / 10, m_iY / 10, kRainDepth);
}

CFallingLeaf::CFallingLeaf(CBattle& battle, int x10, int y10, int frame)
    : CFallingObject(battle, worldtype::kLeaf, x10, y10), m_iFrame(frame)
{
}

void CFallingLeaf::Tick()
{
    m_iY += kLeafFall;
    m_iX += m_Battle.m_iWind;
    const int frames = m_Battle.ServerData().m_iLeafFrames;
    // The frame count comes from the server's data, so 0 must be kept away from the remainder.
    m_iFrame = frames > 0 ? (m_iFrame + 1) % frames : 0;
    // The bottom is in tenths, thus 960 px. It is a leaf's only end; the rain count plays no part.
    if (m_iY > kLeafBottom) m_bFinished = 1;
}

void CFallingLeaf::Draw(CGraphicsManager* g)
{
    if (!g) return;
    const CTerrain& terrain = *m_Battle.m_pTerrain;
    const int sx = m_iX / 10 - terrain.m_iViewX, sy = m_iY / 10 - terrain.m_iViewY;
    // A hidden leaf is still drawn, only translucently.
    if (m_bHidden)
        g->DrawPictureTranslucent(kLeafPicture + m_iFrame, sx, sy, kLeafTranslucency, 0, this);
    else
        g->DrawPicture(kLeafPicture + m_iFrame, sx, sy, kLeafDepth, 0, this);
}
