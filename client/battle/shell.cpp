// The shell's flight: the step, the walk of its pixels through the ground and the tanks, the fire wall
// and the tornado, leaving the world; its heading, crater and blast.
#include "client/battle/shell.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "client/battle/battle.h"
#include "client/battle/blast.h"
#include "client/battle/game_angles.h"
#include "client/battle/hazards.h"
#include "client/battle/map_objects.h"
#include "client/battle/shell_path.h"
#include "client/battle/tank.h"
#include "client/render/graphics_manager.h"
#include "client/server_data/battle_settings.h"

namespace {

constexpr double kDegreesPerRadian = 57.29579143313326;
constexpr int kFireWallReach = 25;       // a shell this near the fire wall's x is powered
constexpr int kTornadoReach = 40;        // and this near the tornado's x is caught in it
constexpr int kTornadoTop = 50;          // above this row a shell leaves the tornado
constexpr int kTornadoMinUp = -1000;
constexpr int kTornadoMinSpeed = 700;
constexpr int kTornadoMaxSpeed = 1500;
constexpr int kMaxStepsBack = 100;       // steps back into the tornado (a few always do)
constexpr int kMineShellBase = 18932;

constexpr std::uint16_t kShellDepth = 1700;
constexpr int kRotatedFrom900 = 64;      // rotated pictures of a first weapon: base + 64 + frame (+ 4 facing left)
constexpr int kRotatedFrom932 = 40;      // of a second weapon: base + 40 + frame (+ 4 facing left)
constexpr int kRotatedBases[] = {10900, 10932, 11900, 11932, 13900, 13932, 14900, 14932,
                                 15900, 15932, 16900, 17900, 19900, 19932, 22900};
// The drawing's own degree factor.
constexpr double kDrawDegreesPerRadian = 57.29577791868204;

int ToInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A tank's place for the walk's hit test, in slot order.
struct TankSpot {
    int x, y;
};

}  // namespace

CShell::Velocity CShell::StartVelocity(int angle, int power)
{
    const double a = angle * kRadiansPerDegree;
    const double cx = std::cos(a) * power;
    const double sy = std::sin(a) * power;
    return {static_cast<std::int64_t>(std::trunc(cx)) * 100, static_cast<std::int64_t>(std::trunc(sy)) * -100};
}

CShell::CShell(CBattle& battle, int sub) : CDrawObject(kType, sub), m_Battle(battle) {}

CShell::~CShell() = default;

void CShell::Launch(int x, int y, Velocity velocity, int wind)
{
    m_iX = x;
    m_iY = y;
    m_iX100 = static_cast<std::int64_t>(x) * 100;
    m_iY100 = static_cast<std::int64_t>(y) * 100;
    m_iVX = velocity.vx;
    m_iVY = velocity.vy;
    m_iAX = wind;
    m_iAY = kGravity;
}

void CShell::Step()
{
    ++m_iFlightTicks;
    m_iFrame = (m_iFrame + 1) % kFrames;
    if (m_bPowered) m_Battle.SpawnSpark(m_iX, m_iY);
    Fly();
}

bool CShell::Fly()
{
    m_iX100 += m_iVX;
    m_iY100 += m_iVY;
    switch (Trace()) {
    case TraceResult::kCaught: return false;
    case TraceResult::kHit:
        m_Battle.PlaySound(m_iHitSound);
        return true;
    case TraceResult::kNone: break;
    }
    m_iX = ToInt(m_iX100 / 100);
    m_iY = ToInt(m_iY100 / 100);

    FlyInTornado();
    if (!m_bInTornado) {
        m_iVX += m_iAX;
        m_iVY += m_iAY;
    }
    if (LeavesWorld()) {
        Finish();
        return false;
    }
    if (m_bEndsShot && m_Battle.m_bCameraFollow) {
        const CColumnObject* tornado = m_Battle.Tornado();
        m_Battle.m_pTerrain->SetCameraTarget(m_bInTornado && tornado ? tornado->m_iX : m_iX, m_iY, 0);
    }
    return false;
}

void CShell::FlyInTornado()
{
    const CColumnObject* tornado = m_Battle.Tornado();
    if (!tornado) {
        // The tornado went while the shell bounced in it: it flies on as any other.
        m_bInTornado = 0;
        return;
    }
    const int tx = tornado->m_iX;
    if (!m_bInTornado && std::abs(static_cast<std::int64_t>(m_iX) - tx) <= kTornadoReach) {
        if (m_bTornadoPass) {
            if (!m_bPassUnpowered) m_bPowered = 1;
        } else {
            m_bInTornado = 1;
            if (m_iVY > 0) m_iVY = -m_iVY;
            m_iVY = std::min<std::int64_t>(m_iVY, kTornadoMinUp);
            if (std::abs(m_iVX) < kTornadoMinSpeed)
                m_iVX = m_iVX > 0 ? kTornadoMinSpeed : -kTornadoMinSpeed;
            else if (std::abs(m_iVX) > kTornadoMaxSpeed)
                m_iVX = m_iVX > 0 ? kTornadoMaxSpeed : -kTornadoMaxSpeed;
        }
    }
    if (!m_bInTornado) return;
    if (m_iX >= tx - kTornadoReach && m_iX <= tx + kTornadoReach) return;
    if (m_iY < kTornadoTop) {
        m_bInTornado = 0;
        return;
    }
    // Back off the wall: the horizontal speed turns and the shell steps back into the column. The speed
    // is at least 7 px a tick here, so a few steps always reach it.
    m_iVX = -m_iVX;
    for (int i = 0; i < kMaxStepsBack && (m_iX < tx - kTornadoReach || m_iX > tx + kTornadoReach); ++i) {
        m_iX100 += m_iVX;
        m_iX = ToInt(m_iX100 / 100);
    }
}

bool CShell::LeavesWorld() const
{
    return shellpath::LeavesWorld(m_iX, m_iY, m_iAX, m_Battle.m_pTerrain->Width(), CTerrain::kRows, m_iFlightTicks,
                                  kFlightCap);
}

CShell::TraceResult CShell::Trace()
{
    const std::int64_t x0 = (m_iX100 - m_iVX) / 100, y0 = (m_iY100 - m_iVY) / 100;
    const std::int64_t x1 = m_iX100 / 100, y1 = m_iY100 / 100;

    const CTerrain& terrain = *m_Battle.m_pTerrain;
    const CColumnObject* wall = m_Battle.FireWall();
    TankSpot tanks[CBattle::kSlots];
    int tankCount = 0;
    for (const CTank* t = m_Battle.FirstTank(); t; t = m_Battle.NextTank(t))
        if (!t->m_bRemoved) tanks[tankCount++] = {t->m_iX, t->m_iY};

    TraceResult result = TraceResult::kNone;
    const auto visit = [&](std::int64_t px64, std::int64_t py64) {
        ++m_Battle.m_nTracedPixels;
        const int px = ToInt(px64), py = ToInt(py64);
        if (wall && std::abs(static_cast<std::int64_t>(px) - wall->m_iX) <= kFireWallReach) m_bPowered = 1;
        int hit = terrain.PixelAt(px, py) != 0 ? kHitTerrain : kFlying;
        for (int i = 0; i < tankCount && hit == kFlying; ++i)
            if (shellpath::InTankBox(px, py, tanks[i].x, tanks[i].y)) hit = kHitTank;
        if (hit == kFlying) return false;
        if (ShieldCatches(px, py)) {
            Finish();
            result = TraceResult::kCaught;
            return true;
        }
        m_iX = px;
        m_iY = py;
        m_iX100 = static_cast<std::int64_t>(px) * 100;
        m_iY100 = static_cast<std::int64_t>(py) * 100;
        m_iHit = hit;
        result = TraceResult::kHit;
        return true;
    };
    if (shellpath::Walk(x0, y0, x1, y1, visit)) return result;
    m_iX = ToInt(x1);
    m_iY = ToInt(y1);
    return TraceResult::kNone;
}

void CShell::UpdateHeading()
{
    // Straight up or down has no slope to take: a right angle (and no heading change at a standstill).
    double t = 0;
    if (m_iVX != 0)
        t = std::atan(std::abs(static_cast<double>(m_iVY) / static_cast<double>(m_iVX))) * kDegreesPerRadian;
    else if (m_iVY != 0)
        t = 90;
    double angle = t;
    if (m_iVX >= 0 && m_iVY < 0)
        angle = 360 - t;
    else if (m_iVX < 0 && m_iVY < 0)
        angle = t + 180;
    else if (m_iVX < 0)
        angle = 180 - t;
    if (angle > 360) angle -= 360;
    m_iDir = std::clamp(7 - static_cast<int>(angle / 45), 0, kDirections - 1);
}

void CShell::Crater() { m_Battle.m_pTerrain->CarveCrater(m_iX, m_iY, m_iRadius); }

std::int64_t CShell::BlastRange() const { return blast::Range(m_iRadius); }

bool CShell::ShieldCatches(int x, int y) const { return m_Battle.ShieldCatches(x, y, BlastRange()); }

int CShell::DamageTo(const CTank& tank, std::int64_t d2, std::int64_t r2) const
{
    const std::int64_t e = m_bPowered ? static_cast<std::int64_t>(m_iDamage) * 3 / 2 : m_iDamage;
    return blast::ShellDamage(r2, d2, e, m_iRadius, tank.m_iDefence, tank.m_byArmour, m_byHitBits);
}

void CShell::BlastDamage()
{
    const std::int64_t r2 = BlastRange();
    // The mine layer's second weapon measures from the tank's ground line, the others from its middle.
    const int lift = m_iSpriteBase == kMineShellBase ? 0 : shellpath::kTankHeight;
    const bool teamDamage = m_Battle.Settings().m_iTeamDamage == 0;
    for (int slot = 0; slot < CBattle::kSlots; ++slot) {
        CTank* tank = m_Battle.Tank(slot);
        if (!tank || !CBattle::InPlay(*tank)) continue;
        const std::int64_t d2 = blast::Squared(m_iX - static_cast<std::int64_t>(tank->m_iX),
                                               m_iY - static_cast<std::int64_t>(tank->m_iY) + lift);
        if (d2 >= r2) continue;
        // With team damage off the shooter's team mates only show the hit.
        if (teamDamage || tank->m_iTeam != m_byTeam) {
            if (tank->m_bShielded) continue;
            const int damage = DamageTo(*tank, d2, r2);
            if (damage != 0) {
                if (tank == m_Battle.m_pMyTank) tank->m_iShake = damage;
                m_Battle.HurtTank(*tank, damage);
            }
        }
        tank->SetAnim(CTank::kHit, 0);
    }
}

void CShell::ImpactExtras()
{
    if (m_bFireShot) m_Battle.SpawnGroundFire(m_iX, m_iY, CGroundFire::kSpreadBoth);
    m_bFireShot = 0;
    if (m_bGasShot) m_Battle.SpawnGasCloud(m_iX, m_iY);
    m_bGasShot = 0;
}

void CShell::Finish()
{
    m_bFinished = 1;
    if (m_bEndsShot) m_Battle.EndShot(m_nSub, 1);
}

void CShell::DrawMarker(CGraphicsManager* /*g*/) {}

bool CShell::DrawRotated(CGraphicsManager* g, int sx, int sy)
{
    if (!g->m_bRotateOk || std::find(std::begin(kRotatedBases), std::end(kRotatedBases), m_iSpriteBase) ==
                               std::end(kRotatedBases))
        return false;
    const bool left = !m_bFacingRight;
    int angle;
    if (m_iVX == 0) {
        angle = m_iVY <= 0 ? 270 : 90;
    } else {
        angle = static_cast<int>(std::atan(static_cast<double>(m_iVY) / static_cast<double>(-m_iVX)) *
                                 kDrawDegreesPerRadian);
        if (m_iVX < 0) angle += 180;
        if (left) angle += 180;
        angle %= 360;
        if (angle < 0) angle += 360;
    }
    const int first = m_iSpriteBase % 1000 == 900 ? kRotatedFrom900 : kRotatedFrom932;
    g->DrawPictureRotated(m_iSpriteBase + first + m_iFrame + (left ? 4 : 0), sx, sy, angle, kShellDepth, this);
    return true;
}

void CShell::Draw(CGraphicsManager* g)
{
    if (!g || (m_bInTornado && m_iVX < 0)) return;
    const int sx = m_iX - m_Battle.m_pTerrain->m_iViewX;
    const int sy = m_iY - m_Battle.m_pTerrain->m_iViewY;
    if (!DrawRotated(g, sx, sy)) g->DrawPicture(m_iSpriteBase + m_iFrame + 4 * m_iDir, sx, sy, kShellDepth, 0, this);
    DrawMarker(g);
}
