// Firing: the shells of a shot by tank type and weapon, the item shot and the meteor; the end mark of a
// shot; the tank queries that shells use; what hurts a tank.
#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include "client/battle/battle.h"
#include "client/battle/blast.h"
#include "client/battle/item_shot.h"
#include "client/battle/shell_classes.h"
#include "client/battle/shell_path.h"
#include "client/battle/tank.h"
#include "client/data/game_data.h"
#include "client/net/message_ids.h"

namespace {

constexpr int kMaxShells = 9;
constexpr int kMarkedSubs = 30;        // the end mark passes among sub ids 0..29
constexpr int kRainType = 11;          // stronger in rain
constexpr int kRageType = 12;          // stronger in rage
constexpr int kMeteorType = 1;         // meteors have this type's second weapon ...
constexpr int kMeteorTeam = 10;        // ... and a team of their own
constexpr int kMeteorSound = 35;

// Where each shell of a shot starts relative to the first: its velocity offsets in 1/100 px a tick, its
// weaving phase, whether it ends the shot and whether it carries the tank's fire and gas.
struct ShellStart {
    int dx = 0, dy = 0;
    int weave = 0;
    bool ends = true;
    bool carries = true;
};
using ShotLayout = std::array<ShellStart, kMaxShells>;

// The shells of one shot; 0 for a type that has no weapons.
int LayOut(int type, bool first, bool right, ShotLayout& s)
{
    const int facing = right ? 1 : -1;
    // Three shells fanned out, the middle one ending the shot.
    const auto fan = [&](int step, int rise) {
        for (int i = 0; i < 3; ++i) s[i] = {facing * (step - step * i), rise * i - rise, 0, i == 1, i == 1};
        return 3;
    };
    // Nine shells in a three by three block, the middle one ending the shot.
    const auto block = [&](int stepX, int stepY) {
        for (int i = 0; i < 9; ++i) s[i] = {stepX - stepX * (i / 3), stepY - stepY * (i % 3), 0, i == 4, i == 4};
        return 9;
    };
    if (type < 1 || type > kShellTankTypes) return 0;
    s[0] = {};
    switch (first ? type : -type) {
    case -4: return fan(200, 150);
    case 7: return fan(150, 200);
    case -7: return block(180, 150);
    case -8:
        for (int i = 0; i < 3; ++i) s[i] = {0, 0, 2 * i - 2, i == 1, i == 1};
        return 3;
    case -9:
        // Both end the shot; only the first carries the fire and gas.
        s[1] = {facing * 200, 0, 0, true, false};
        return 2;
    case -12:
        s[0] = {0, 0, -1, true, true};
        s[1] = {0, 0, 1, false, false};
        return 2;
    case 13: return fan(200, 150);
    case -13: return block(150, 150);
    default: return 1;
    }
}

}  // namespace

CShell* CBattle::PutShell(std::unique_ptr<CShell> shell)
{
    // A new shell replaces an older one of its sub id (the list itself keeps the first of a key).
    if (CDrawObject* old = m_pWorld->Find(CShell::kType, shell->m_nSub)) m_pWorld->Remove(old);
    return static_cast<CShell*>(m_pWorld->Insert(std::move(shell)));
}

void CBattle::FireWeapon(const CFireOrder& order)
{
    const bool first = order.iWeapon != 0;
    ShotLayout layout;
    const int count = LayOut(order.iType, first, order.bFacingRight != 0, layout);
    const ShellClass* shellClass = ShellClassOf(order.iType, first);
    if (!shellClass) return;
    const CShell::Velocity velocity = CShell::StartVelocity(order.iAngle, order.iPower);
    for (int i = 0; i < count; ++i) {
        const ShellStart& start = layout[static_cast<std::size_t>(i)];
        auto shell = std::make_unique<CWeaponShell>(*this, i, *shellClass);
        shell->Launch(order.iX, order.iY, {velocity.vx + start.dx, velocity.vy + start.dy}, m_iWind);
        shell->m_bFacingRight = order.bFacingRight;
        shell->m_bTornadoPass = order.bTornadoPass;
        shell->m_bPowered = order.iPowerShotTurns != 0 ? 1 : 0;
        m_GameData.ApplyShotStats(*shell, order.iType, first ? 1 : 0, order.iTeam);
        if (order.iType == kRainType && m_iRainTurns != 0) {
            shell->m_iRadius += shell->m_iRadius / 4;
            shell->m_iDamage += shell->m_iDamage / 4;
        }
        if (order.iType == kRageType && order.bRage) {
            shell->m_iDamage += shell->m_iDamage / 2;
            shell->m_iRadius += shell->m_iRadius / 10;
        }
        shell->m_iDrillRadius = shell->m_iRadius;
        shell->m_iDrillDamage = shell->m_iDamage;
        shell->m_iWeavePhase = start.weave;
        shell->m_bEndsShot = start.ends ? 1 : 0;
        shell->m_bFireShot = start.carries ? order.bFireShot : 0;
        shell->m_bGasShot = start.carries ? order.bGasShot : 0;
        PutShell(std::move(shell));
    }
}

void CBattle::SpawnProjectile(int item, int x, int y, int angle, int power, int facingRight)
{
    auto shot = std::make_unique<CItemShot>(*this, 0, item);
    shot->Launch(x, y, CShell::StartVelocity(angle, power), m_iWind);
    shot->m_bFacingRight = facingRight;
    shot->m_bEndsShot = 1;
    PutShell(std::move(shot));
}

CShell* CBattle::SpawnMeteor(int sub, std::int64_t x100, std::int64_t y100, std::int64_t vx, std::int64_t vy)
{
    auto meteor = std::make_unique<CMeteorShell>(*this, sub);
    meteor->Launch(0, 0, {vx, vy}, m_iWind);
    meteor->m_iX100 = x100;
    meteor->m_iY100 = y100;
    meteor->m_iX = static_cast<int>(x100 / 100);
    meteor->m_iY = static_cast<int>(y100 / 100);
    meteor->m_bEndsShot = 1;
    m_GameData.ApplyShotStats(*meteor, kMeteorType, 0, kMeteorTeam);
    PlaySound(kMeteorSound);
    return PutShell(std::move(meteor));
}

bool CBattle::HandOnShotMark(int sub)
{
    for (int s = 0; s < kMarkedSubs; ++s) {
        auto* shell = static_cast<CShell*>(m_pWorld->Find(CShell::kType, s));
        if (shell && (s == sub || shell->m_bFinished)) shell->m_bEndsShot = 0;
    }
    for (int s = 0; s < kMarkedSubs; ++s) {
        auto* shell = static_cast<CShell*>(m_pWorld->Find(CShell::kType, s));
        if (!shell || s == sub || shell->m_bFinished) continue;
        shell->m_bEndsShot = 1;
        return true;
    }
    return false;
}

CTank* CBattle::TankAt(int x, int y) const
{
    for (CTank* tank = FirstTank(); tank; tank = NextTank(tank)) {
        if (tank->m_bRemoved) continue;
        if (shellpath::InTankBox(x, y, tank->m_iX, tank->m_iY)) return tank;
    }
    return nullptr;
}

int CBattle::TankSlot(const CTank* tank) const
{
    for (int slot = 0; slot < kSlots; ++slot)
        if (tank && Tank(slot) == tank) return slot;
    return -1;
}

void CBattle::SnapTanksToGround()
{
    for (CTank* tank = FirstTank(); tank; tank = NextTank(tank)) {
        if (tank->m_bRemoved || tank->IsObserver()) continue;
        tank->m_iY = m_pTerrain->FindGroundBelow(tank->m_iX, tank->m_iY);
        // A dead tank lands and stays shown dead.
        if (tank->m_iAnim == CTank::kDead) {
            tank->m_iFallSpeed = 0;
            continue;
        }
        if (tank->m_iAnim != CTank::kWalking && !tank->IsFalling()) continue;
        tank->m_iFallSpeed = 0;
        tank->SetAnim(tank->IdleAnim(), 0);
    }
}

bool CBattle::InPlay(const CTank& tank)
{
    return !tank.m_bRemoved && !tank.IsObserver() && !tank.m_bDead && tank.m_iAnim != CTank::kDead;
}

bool CBattle::ShieldCatches(int x, int y, std::int64_t r2) const
{
    bool caught = false;
    for (CTank* tank = FirstTank(); tank; tank = NextTank(tank)) {
        if (!InPlay(*tank)) continue;
        if (blast::Squared(x - static_cast<std::int64_t>(tank->m_iX), y - static_cast<std::int64_t>(tank->m_iY)) >= r2)
            continue;
        tank->MarkShielded();
        if (tank->m_bShielded) caught = true;
    }
    return caught;
}

void CBattle::HurtTank(CTank& tank, int damage)
{
    if (damage == 0) return;
    tank.ShowDamage(-damage, 1);
    const std::int64_t hp = static_cast<std::int64_t>(tank.m_iHp) + damage;
    if (hp < 0) {
        tank.m_iHp = static_cast<int>(std::max<std::int64_t>(hp, std::numeric_limits<int>::min()));
        return;
    }
    tank.m_iHp = 0;
    tank.m_bDead = 1;
    if (&tank == m_pMyTank) Send(C_PLAY_DEAD);
}
