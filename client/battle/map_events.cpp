// The map event (supply transport, earthquake, the stage event's opening), the falling box and the item
// box.
#include <algorithm>

#include "client/battle/battle.h"
#include "client/battle/blast.h"
#include "client/battle/map_objects.h"
#include "client/battle/tank.h"
#include "client/render/graphics_manager.h"
#include "client/server_data/server_data.h"

namespace {

// The transport.
constexpr int kTransportRow = 50;       // it comes down to this row, hovers there and climbs from it
constexpr int kComeStep = 2, kLeaveStep = 2;
constexpr int kHoverTicks = 10;
constexpr int kBoxStartRow = 45;        // the dropped box starts here
constexpr int kTransportPicture = 2000, kTransportFrames = 10;
constexpr std::uint16_t kTransportDepth = 950;
constexpr int kLoopStage = 13;          // the stage whose transport sound loops
constexpr int kTransportSound = 30;

// The earthquake.
constexpr int kShakeStep = 5;           // the battle tick lowers the own tank's shake by this much

// The opening animation.
constexpr int kOpeningTicks = 72;
constexpr int kOpeningPicture = 2450, kOpeningFrames = 6;
constexpr int kScreenCentreX = 320, kScreenCentreY = 240;
constexpr std::uint16_t kOpeningDepth = 65520;
constexpr int kOpeningSet[] = {12, 0, 6};   // first picture by stage event kind 1-3

// The falling box.
constexpr int kBoxSearchAbove = 2;
constexpr int kBoxLandSound = 37;
constexpr std::uint16_t kFallingBoxDepth = 951;

// The item box.
constexpr int kItemFromKind = 100;        // a box of kind k > 0 gives item k + 100
constexpr int kRandomItems = 36;          // a box of kind 0 gives a random item index
constexpr std::int64_t kShieldRange = 50 * 50;
constexpr std::int64_t kBlastRange = 500; // squared
constexpr int kTankMiddle = 17;
constexpr int kCrater = 30;
constexpr std::uint16_t kItemBoxDepth = 1600;
constexpr int kCounterWrap = 1000;

// Box pictures by kind: one of kind 0, then one set per ten kinds, the last for kinds 20 and above.
int FallingBoxPicture(int kind, int frame)
{
    if (kind == 0) return 2051 + frame;
    if (kind < 10) return 2059 + frame % 10;
    if (kind < 20) return 2069 + frame % 10;
    return 2079 + frame / 2 % 10;
}

int ItemBoxPicture(int kind, int counter)
{
    if (kind == 0) return 2050;
    if (kind < 10) return 2068;
    if (kind < 20) return 2069;
    return 2089 + counter / 4 % 10;
}

}  // namespace

// ---- map event ----

CMapEvent::CMapEvent(CBattle& battle, int x, int kind, int state)
    : CEventObject(battle), m_iX(x), m_iState(state), m_byKind(static_cast<std::uint8_t>(kind))
{
}

void CMapEvent::EndWithNextEvent()
{
    m_bFinished = 1;
    m_Battle.RunPendingEvent(1);
}

void CMapEvent::Tick()
{
    const bool loopingStage = m_Battle.ServerData().m_wStage == kLoopStage;
    switch (m_iState) {
    case kComing:
        m_iCounter += kComeStep;
        if (m_iCounter < kTransportRow) return;
        m_iState = kHovering;
        m_iCounter = 0;
        if (loopingStage) m_Battle.StopSound(kTransportSound);
        return;
    case kHovering:
        if (++m_iCounter < kHoverTicks) return;
        m_iState = kDropping;
        return;
    case kDropping:
        m_Battle.SpawnFallingBox(m_iX, kBoxStartRow, m_byKind);
        m_iState = kLeaving;
        m_iCounter = 0;
        if (loopingStage) m_Battle.PlaySound(kTransportSound, 1);
        return;
    case kLeaving:
        m_iCounter += kLeaveStep;
        if (m_iCounter <= kTransportRow) return;
        m_Battle.StopSound(kTransportSound);
        m_bFinished = 1;
        return;
    case kQuake: Quake(); return;
    case kQuakeSettling:
        // Tanks that fell out of the world or are out never land: only the others are waited for.
        for (const CTank* tank = m_Battle.FirstTank(); tank; tank = m_Battle.NextTank(tank))
            if (CBattle::InPlay(*tank) && tank->IsFalling()) return;
        EndWithNextEvent();
        return;
    case kOpening:
        if (++m_iCounter > kOpeningTicks) EndWithNextEvent();
        return;
    default: m_bFinished = 1; return;
    }
}

void CMapEvent::Quake()
{
    CTank* own = m_Battle.m_pMyTank;
    if (own && !own->m_bRemoved && !own->IsObserver()) {
        m_Battle.m_pTerrain->SetCameraTarget(own->m_iX, own->m_iY, 1);
        // The own aim only: drawn from the visual generator.
        own->JitterAim(m_Battle.m_VisualRandom);
    }
    // The battle tick lowers the shake by 5 a tick, on every client alike; it never goes below 0.
    if (own && own->m_iShake > 0) return;
    platform::RandomGenerator& random = m_Battle.m_Random;
    random.Seed(static_cast<std::uint32_t>(m_iX));
    for (int slot = 0; slot < CBattle::kSlots; ++slot) {
        CTank* tank = m_Battle.Tank(slot);
        if (!tank) continue;
        const int f = random.Next();
        const int g = random.Next();
        const int step = f % 4 + 1;
        const int move = g % 2 ? -step : step;
        tank->m_iX += move;
        tank->m_iTargetX += move;
    }
    m_Battle.m_bMapEventActive = 0;
    m_iState = kQuakeSettling;
}

void CMapEvent::Draw(CGraphicsManager* g)
{
    if (!g) return;
    const CTerrain& terrain = *m_Battle.m_pTerrain;
    const int mirrored = m_iX > terrain.Width() / 2 ? 1 : 0;
    const int sx = m_iX - terrain.m_iViewX;
    switch (m_iState) {
    case kComing:
        g->DrawPicture(kTransportPicture + m_iCounter / 2 % kTransportFrames, sx, m_iCounter - terrain.m_iViewY,
                       kTransportDepth, mirrored, this);
        return;
    case kHovering:
    case kDropping:
        g->DrawPicture(kTransportPicture + m_iCounter % kTransportFrames, sx, kTransportRow - terrain.m_iViewY,
                       kTransportDepth, mirrored, this);
        return;
    case kLeaving:
        g->DrawPicture(kTransportPicture + m_iCounter / 2 % kTransportFrames, sx,
                       kTransportRow - m_iCounter - terrain.m_iViewY, kTransportDepth, mirrored, this);
        return;
    case kOpening: {
        const int kind = m_Battle.Settings().m_byStageEvent;
        if (kind < 1 || kind > 3) return;
        g->DrawPicture(kOpeningPicture + kOpeningSet[kind - 1] + m_iCounter / 2 % kOpeningFrames, kScreenCentreX,
                       kScreenCentreY, kOpeningDepth, 0, this);
        return;
    }
    default: return;
    }
}

// ---- falling box ----

CFallingBox::CFallingBox(CBattle& battle, int x10, int y, int kind)
    : CFallingObject(battle, worldtype::kFallingBox, x10, y), m_byKind(static_cast<std::uint8_t>(kind))
{
}

void CFallingBox::Tick()
{
    const CTerrain& terrain = *m_Battle.m_pTerrain;
    const int x = m_iX / 10;
    if (m_iX < 0 || x >= terrain.Width() || m_iY >= CTerrain::kRows) {
        // Out of the world: the turn goes on without it.
        m_bFinished = 1;
        m_Battle.RunPendingEvent(1);
        return;
    }
    const int oldY = m_iY;
    m_iY += m_iSpeed;
    ++m_iSpeed;
    m_iFrame = (m_iFrame + 1) % (m_byKind == 0 ? 8 : 10);
    m_iX += m_Battle.m_iWind / 2;
    if (m_Battle.m_bCameraFollow) m_Battle.m_pTerrain->SetCameraTarget(m_iX / 10, m_iY, 0);
    const int ground = terrain.FindGroundBelow(x, oldY - kBoxSearchAbove);
    if (ground >= m_iY) return;
    m_bFinished = 1;
    m_Battle.RunPendingEvent(1);
    m_Battle.SpawnItemBox(x, ground, m_byKind);
    m_Battle.PlaySound(kBoxLandSound);
}

void CFallingBox::Draw(CGraphicsManager* g)
{
    DrawAt(g, FallingBoxPicture(m_byKind, m_iFrame), m_iX / 10, m_iY, kFallingBoxDepth);
}

// ---- item box ----

CItemBox::CItemBox(CBattle& battle, int x, int y, int kind)
    : CGroundObject(battle), m_iX(x), m_iY(y), m_byKind(static_cast<std::uint8_t>(kind))
{
}

bool CItemBox::OnGround() const { return m_Battle.m_pTerrain->FindGroundBelow(m_iX, m_iY - 1) <= m_iY; }

bool CItemBox::Reaches(const CTank& tank) const
{
    return CBattle::InPlay(tank) && !tank.FollowingRelay() && tank.m_iY >= m_iY - kAbove && tank.m_iY <= m_iY + kBelow &&
           std::abs(tank.m_iX - m_iX) <= kReach;
}

bool CItemBox::WillAct() const
{
    if (m_bFinished) return false;
    if (!OnGround()) return true;
    for (const CTank* tank = m_Battle.FirstTank(); tank; tank = m_Battle.NextTank(tank))
        if (Reaches(*tank)) return true;
    return false;
}

void CItemBox::Tick()
{
    // Picked up by a tank a position message put here (Meet), it waits to leave the world.
    if (m_bFinished) return;
    m_iCounter = (m_iCounter + 1) % kCounterWrap;
    if (OnGround()) {
        for (CTank* tank = m_Battle.FirstTank(); tank; tank = m_Battle.NextTank(tank)) {
            if (!Reaches(*tank)) continue;
            PickUp(*tank);
            return;
        }
        return;
    }
    m_bFinished = 1;
    if (!m_Battle.ShieldCatches(m_iX, m_iY, kShieldRange)) Explode();
}

void CItemBox::Meet(CTank& tank)
{
    if (!m_bFinished && OnGround() && Reaches(tank)) PickUp(tank);
}

void CItemBox::PickUp(CTank& tank)
{
    // Only the own client's draw counts: it is the one that reports the item. Each client picks the box
    // up at its own moment (the own walk, another tank's position message), so the draw stays out of
    // the battle's generator.
    const int item = m_byKind != 0 ? m_byKind + kItemFromKind : m_Battle.m_LocalRandom.Next() % kRandomItems;
    m_bFinished = 1;
    tank.GetItem(item);
}

void CItemBox::Explode()
{
    for (CTank* tank = m_Battle.FirstTank(); tank; tank = m_Battle.NextTank(tank)) {
        if (!CBattle::InPlay(*tank) || tank->m_bShielded) continue;
        const std::int64_t d2 = blast::Squared(m_iX - static_cast<std::int64_t>(tank->m_iX),
                                               m_iY - static_cast<std::int64_t>(tank->m_iY) + kTankMiddle);
        if (d2 >= kBlastRange) continue;
        m_Battle.HurtTank(*tank, blast::ItemBoxDamage(d2, tank->m_iDefence));
        tank->SetAnim(CTank::kHit, 0);
    }
    m_Battle.m_pTerrain->CarveCrater(m_iX, m_iY, kCrater);
    m_Battle.SpawnExplosion(0, m_iX, m_iY, -1);
}

void CItemBox::Draw(CGraphicsManager* g)
{
    if (!g) return;
    const CTerrain& terrain = *m_Battle.m_pTerrain;
    g->DrawPicture(ItemBoxPicture(m_byKind, m_iCounter), m_iX - terrain.m_iViewX, m_iY - 1 - terrain.m_iViewY,
                   kItemBoxDepth, 0, this);
}
