// The spawners of the effects, hazards and field objects. Each makes its object and hands it to the world
// list; those that draw random numbers draw them in a fixed order, from the visual generator.
#include <memory>
#include <vector>

#include "client/battle/battle.h"
#include "client/battle/effects.h"
#include "client/battle/hazards.h"
#include "client/battle/map_objects.h"
#include "client/render/graphics_manager.h"
#include "client/server_data/server_data.h"

namespace {

constexpr int kSpriteFrames = 49;          // a sprite shown as one loaded picture runs this long
constexpr int kFlameLife = 50, kFlameLifeFrom = 50;
constexpr int kFlameKinds = 3;
constexpr int kSmokeSpread = 9;            // a puff within -9..9 px of its point
constexpr int kLeafMargin = 1000;          // leaves start up to 1000 px beyond either side
constexpr int kStartLeafStep = 60;         // the battle starts with a leaf every 6 px down to row 960
constexpr int kStartLeafRows = 9600;       // (tenths of a pixel)
constexpr int kRainDrops = 5;
constexpr int kRainLife = 50, kRainLifeFrom = 50;
constexpr int kFireFrames = 18;

}  // namespace

bool CBattle::PictureLoaded(int picture) const
{
    return picture != -1 && m_Ports.pGraphics && m_Ports.pGraphics->FindPicture(picture);
}

void CBattle::SpawnExplosion(int big, int x, int y, int picture)
{
    std::unique_ptr<CDrawObject> effect;
    if (PictureLoaded(picture))
        effect = std::make_unique<CPictureEffect>(*this, x, y, picture);
    else if (big)
        effect = std::make_unique<CBigExplosion>(*this, x, y);
    else
        effect = std::make_unique<CSmallExplosion>(*this, x, y);
    m_pWorld->Insert(std::move(effect));
}

void CBattle::SpawnSprite(int x, int y, int pictureSet, int frames, int picture)
{
    if (PictureLoaded(picture)) {
        pictureSet = picture;
        frames = kSpriteFrames;
    }
    m_pWorld->Insert(std::make_unique<CSpriteEffect>(*this, x, y, pictureSet, frames));
}

void CBattle::SpawnFlameParticles(int x, int y, int n, int spread, int firstKind)
{
    // Every caller passes a blast radius; without one there is nothing to throw flames over.
    if (spread < 1) return;
    platform::RandomGenerator& random = m_VisualRandom;
    const int d = 2 * spread;
    for (int i = 0; i < 2 * n; ++i) {
        const int fx = (x + spread - random.Next() % d) * 10;
        const int fy = (y + spread - random.Next() % d) * 10;
        const int vx = random.Next() % d - spread;
        const int vy = -(random.Next() % d);
        const int life = random.Next() % kFlameLife + kFlameLifeFrom;
        const int kind = random.Next() % kFlameKinds + firstKind;
        m_pWorld->Insert(std::make_unique<CFlameParticle>(*this, fx, fy, vx, vy, life, kind));
    }
}

void CBattle::SpawnFlames(int x, int y, int n, int spread) { SpawnFlameParticles(x, y, n, spread, 0); }

void CBattle::SpawnFlames2(int x, int y, int n, int spread) { SpawnFlameParticles(x, y, n, spread, kFlameKinds); }

void CBattle::SpawnSmoke(int x, int y)
{
    const int sx = x + m_VisualRandom.Next() % (2 * kSmokeSpread + 1) - kSmokeSpread;
    const int sy = y + m_VisualRandom.Next() % (2 * kSmokeSpread + 1) - kSmokeSpread;
    m_pWorld->Insert(std::make_unique<CSmokePuff>(*this, sx, sy));
}

void CBattle::SpawnLaserTrail(int x, int y) { m_pWorld->Insert(std::make_unique<CLaserTrail>(*this, x, y)); }

void CBattle::SpawnSpark(int x, int y) { m_pWorld->Insert(std::make_unique<CPowerUpSpark>(*this, x, y)); }

void CBattle::SpawnLeaf() { SpawnLeafAt(0); }

void CBattle::SpawnStartLeaves()
{
    for (int y10 = 0; y10 < kStartLeafRows; y10 += kStartLeafStep) SpawnLeafAt(y10);
}

void CBattle::SpawnLeafAt(int y10)
{
    const int frames = ServerData().m_iLeafFrames;
    const int width = m_pTerrain->Width();
    if (frames <= 0 || width <= 0) return;
    const int x = (m_VisualRandom.Next() % (width + 2 * kLeafMargin)) * 10 - 10 * kLeafMargin;
    const int frame = m_VisualRandom.Next() % frames;
    m_pWorld->Insert(std::make_unique<CFallingLeaf>(*this, x, y10, frame));
}

void CBattle::SpawnRain()
{
    const int width = m_pTerrain->Width();
    if (width <= 0) return;
    for (int i = 0; i < kRainDrops; ++i) {
        const int x = m_VisualRandom.Next() % width * 10;
        const int y = m_VisualRandom.Next() % CTerrain::kRows * 10;
        const int life = m_VisualRandom.Next() % kRainLife + kRainLifeFrom;
        m_pWorld->Insert(std::make_unique<CRainDrop>(*this, x, y, life));
    }
}

CColumnObject* CBattle::PutColumn(std::unique_ptr<CColumnObject> column)
{
    const int sub = column->m_nSub;
    const int placed = column->m_byPlaced;
    auto* inserted = static_cast<CColumnObject*>(m_pWorld->Insert(std::move(column)));
    // One of its kind already stands: the turn logic hears of it rather than waiting for this one.
    if (!inserted) ColumnRefused(sub, placed);
    return inserted;
}

CColumnObject* CBattle::SpawnFireWall(int x, int justPlaced)
{
    return PutColumn(std::make_unique<CFireWall>(*this, x, justPlaced));
}

CColumnObject* CBattle::SpawnTornado(int x, int justPlaced)
{
    return PutColumn(std::make_unique<CTornado>(*this, x, justPlaced));
}

CColumnObject* CBattle::FireWall() const
{
    auto* wall = static_cast<CColumnObject*>(m_pWorld->Find(worldtype::kColumn, worldtype::kFireWallSub));
    return wall && !wall->m_bFinished ? wall : nullptr;
}

CColumnObject* CBattle::Tornado() const
{
    auto* tornado = static_cast<CColumnObject*>(m_pWorld->Find(worldtype::kColumn, worldtype::kTornadoSub));
    return tornado && !tornado->m_bFinished ? tornado : nullptr;
}

void CBattle::SpawnGroundFire(int x, int y, int spread)
{
    if (m_iRainTurns != 0) return;
    const int ground = m_pTerrain->FindGroundBelow(x, y);
    if (ground == CTerrain::kNone) return;
    // Its harm is timed by the simulation from 0 (see CAreaHazard); only its picture starts anywhere.
    const int frame = m_VisualRandom.Next() % kFireFrames;
    m_pWorld->Insert(std::make_unique<CGroundFire>(*this, x, ground, spread, frame));
}

void CBattle::SpawnGasCloud(int x, int y)
{
    if (m_iRainTurns != 0) return;
    m_pWorld->Insert(std::make_unique<CGasCloud>(*this, x * 10, y * 10));
}

void CBattle::SpawnMine(int x, int y, int owner)
{
    const int ground = m_pTerrain->FindGroundBelow(x, y);
    if (ground == CTerrain::kNone) return;
    m_pWorld->Insert(std::make_unique<CMine>(*this, x, ground, owner));
}

void CBattle::SpawnSkyStrike(int x, int powered)
{
    m_pWorld->Insert(std::make_unique<CSkyStrike>(*this, x, powered ? 0 : 1));
    if (m_bCameraFollow) m_pTerrain->SetCameraTarget(x, 0, 0);
}

void CBattle::StepGroundHazards()
{
    // Taken before any steps: the fires lit by a step wait for the next turn.
    std::vector<CAreaHazard*> standing;
    for (CDrawObject* o = m_pWorld->First(); o; o = m_pWorld->Next(o))
        if ((o->m_nType == worldtype::kGasCloud || o->m_nType == worldtype::kGroundFire) && !o->m_bFinished)
            standing.push_back(static_cast<CAreaHazard*>(o));
    for (CAreaHazard* hazard : standing) hazard->TurnStep();
}
