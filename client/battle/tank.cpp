// The tank's tick: turn timer, counters, animation and firing, steered and key walking, charging,
// falling and the slope under it.
#include "client/battle/tank.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/battle/aim_aid.h"
#include "client/battle/battle.h"
#include "client/battle/relay_codec.h"
#include "client/net/message_ids.h"
#include "client/server_data/battle_settings.h"
#include "client/widgets/push_button.h"
#include "platform/random.h"
#include "platform/window_messages.h"

namespace {

struct AnimInfo {
    int first;
    int frames;
    bool tilted;   // five tilt pictures per frame
};
constexpr AnimInfo kAnims[CTank::kAnimCount] = {
    {0, 1, true},    {5, 10, false},  {15, 10, false}, {25, 10, true},  {75, 5, false},
    {80, 10, false}, {90, 10, false}, {100, 5, true},  {125, 10, true}, {175, 10, true},
    {225, 1, false}, {226, 10, true}, {276, 20, false},
};
constexpr int kRageType = 12;           // type 12's idle variant 2 starts at 5 and it fires rage shots
constexpr int kRageIdleVariantFirst = 5;
constexpr int kPictureTypeBase = 9;     // pictures of type t start at (t + 9) x 1000
constexpr int kTiltPictures = 5;
constexpr int kMaxTilt = 2;
constexpr int kTiltDivisor = -15;

constexpr int kMarkerFrames = 8;
constexpr int kTicksPerSecond = 20;
constexpr int kFastTicksPerSecond = 25;
constexpr int kLastSeconds = 5;         // the timer's sound changes for the last five seconds
constexpr int kSoundTimer = 20;
constexpr int kSoundTimerLast = 21;
constexpr int kSoundCharge = 10;
constexpr int kItemFlashTicks = 20;
constexpr int kShieldFlashTicks = 25;
constexpr int kPoisonEvery = 10;
constexpr int kFireFrame = 5;
constexpr int kNumberRiseTicks = 39;
constexpr int kMuzzleX = 12;
constexpr int kMuzzleY = 20;

constexpr int kHeightSearchAbove = 15;  // a tank's ground is searched from this far above it
constexpr int kStepAhead = 9;           // walking looks this far ahead
constexpr int kWalkSearchAbove = 20;    // the ground ahead is searched from this far above the tank
constexpr int kMaxStep = 19;            // a step this high (or higher) cannot be walked
constexpr int kMaxSlope = 70;           // a slope this steep (or steeper) cannot be walked
constexpr int kStandBelow = 16;         // new ground less than this far down is stood on
constexpr int kSteerStandBelow = 15;    // a steered tank falls when its ground is further down
constexpr int kStepBase = 150;          // walking fraction per tick in 1/100 px: 150 - 2 x slope ahead
constexpr int kWalkRelayEvery = 6;
constexpr int kRestGap = 1;             // a resting tank ignores a gap of one pixel
constexpr int kBounceSpeed = 4;         // landing faster than this bounces
constexpr int kIdleVariantChance = 100;
constexpr int kOutOfWorldY = 960;
constexpr std::uint16_t kPassOut = 0xFFFF;
constexpr int kObserverX = -10000;
constexpr int kObserverY = 10000;

constexpr int kSlopeSpan = 9;           // the ground is read 9 px either side
constexpr int kSlopeSearchAbove = 18;
constexpr int kSlopeBase = 18;
constexpr int kSlopeDrop = 30;          // a side this much lower than the centre is mirrored
// Degrees per radian as the game converts its slopes (the inverse of 0.01745328888888889).
constexpr double kDegreesPerRadian = 57.29579143313326;
constexpr int kStraightAngle = 180;

constexpr int kExitButton = 1;
constexpr int kSkipButton = 7;

}  // namespace

CTank::CTank(CBattle& battle, int slot) : CDrawObject(kType, slot), m_Battle(battle) {}

CTank::~CTank() = default;

int CTank::AnimFrames(int anim) { return anim >= 0 && anim < kAnimCount ? kAnims[anim].frames : 1; }

int CTank::PictureId(int type, int anim, int frame, int tilt)
{
    if (anim < 0 || anim >= kAnimCount) anim = kIdle;
    const AnimInfo& info = kAnims[anim];
    const int first = (type == kRageType && anim == kIdleVariant2) ? kRageIdleVariantFirst : info.first;
    const int within = info.tilted ? kTiltPictures * frame + tilt + kMaxTilt : frame;
    return (type + kPictureTypeBase) * 1000 + first + within;
}

bool CTank::IsResting() const
{
    // Idle and its variants, and the hit, item and poison states, whose ends each client times itself: a
    // tank in any of them settles by the ground alone, on the same tick everywhere.
    switch (m_iAnim) {
    case kIdle:
    case kIdleVariant1:
    case kIdleVariant2:
    case kHit:
    case kItemUsed:
    case kPoisoned:
    case kIdleLow: return true;
    default: return false;
    }
}

bool CTank::IsSettled() const
{
    if (m_bRemoved || IsObserver()) return true;
    if (m_iY > kLastWorldRow || IsFalling()) return false;
    const int gap = m_Battle.m_pTerrain->FindGroundBelow(m_iX, m_iY) - m_iY;
    return gap <= (m_iAnim == kDead ? 0 : kRestGap);
}

void CTank::JitterAim(platform::RandomGenerator& random)
{
    const int span = m_iAngleTop - m_iAngleBottom - 2;
    if (span <= 0) return;
    m_iAngle = random.Next() % span + m_iAngleBottom + 1;
}

void CTank::MoveOutOfWorld()
{
    m_iX = m_iTargetX = kObserverX;
    m_iY = kObserverY;
}

int CTank::GetHeight() const { return m_Battle.m_pTerrain->FindGroundBelow(m_iX, m_iY - kHeightSearchAbove); }

void CTank::Tick()
{
    if (m_bRemoved) return;
    if (IsObserver()) {
        // Moved here, not where it is drawn: a client that draws nothing still keeps it out of the shots.
        MoveOutOfWorld();
        return;
    }
    RunTurnTimer();
    RunCounters();
    AdvanceAnimation();
    if (m_iDamageRise > 0 && ++m_iDamageRise > kNumberRiseTicks) {
        m_iDamageRise = 0;
        m_iDamageShown = 0;
    }

    bool stepped = WalkTowardsTarget();
    bool walking = stepped;
    if (m_bLocal && !m_bDead && !m_Battle.m_bChatOpen) {
        const int keys = ReadKeys();
        walking = walking || keys != kNoWalk;
        stepped = stepped || keys == kStepped;
    }

    if (!walking && (m_iAnim == kWalking || m_iAnim == kBlocked)) SetAnim(IdleAnim(), 0);
    if (m_bLocal && stepped && ++m_iMoveRelayCount >= kWalkRelayEvery) {
        m_iMoveRelayCount = 0;
        m_Battle.SendRelay(CRelayEncoder(m_Battle.RoomNumber()).Walk(m_iX, m_iY).Bytes());
        ++m_iMoveRelays;
    }
    // The walk has ended: the others get where the tank stopped.
    if (m_bLocal && !stepped && m_bWalkUnreported) SendPosition(m_iY);

    SettleIdle();
    if (m_iY > kLastWorldRow) {
        LeaveWorld();
        return;
    }
    Fall();
    UpdateSlope();
    FollowWithCamera();
}

void CTank::RunTurnTimer()
{
    if (!m_bHasTurn) return;
    m_iTurnMarkFrame = (m_iTurnMarkFrame + 1) % kMarkerFrames;
    if (!m_bLocal || m_bFired || m_iTurnTimer == kTimerStopped) return;
    const int perSecond = m_Battle.Settings().m_iGameSpeed ? kFastTicksPerSecond : kTicksPerSecond;
    if (m_iTurnTimer % perSecond == 0)
        m_Battle.PlaySound(m_iTurnTimer <= kLastSeconds * perSecond ? kSoundTimerLast : kSoundTimer);
    if (--m_iTurnTimer < 1) {
        SendPosition(m_iY);
        m_Battle.EndShot(0, 0);
    }
}

void CTank::RunCounters()
{
    if (m_iItemFlash > 0 && ++m_iItemFlash > kItemFlashTicks) m_iItemFlash = 0;
    if (m_bShieldFlash && ++m_iShieldFlashCount >= kShieldFlashTicks) {
        m_bShieldFlash = 0;
        m_iShieldFlashCount = 0;
    }
    if (m_bPoisoned && !m_bDead && ++m_iPoisonCount % kPoisonEvery == 0) SetAnim(kPoisoned, 0);
}

void CTank::AdvanceAnimation()
{
    const bool advance = m_bAnimPhase != 0;
    m_bAnimPhase = advance ? 0 : 1;
    if (!advance) return;
    ++m_iAnimFrame;
    if (m_iAnim == kFiring && m_iAnimFrame == kFireFrame) Fire();
    if (m_iAnimFrame >= AnimFrames(m_iAnim)) EndAnimCycle();
}

int CTank::MuzzleX() const { return MuzzleFor(m_bFacingRight).x; }

int CTank::MuzzleY() const { return MuzzleFor(m_bFacingRight).y; }

void CTank::Fire()
{
    m_Battle.PlaySound(m_iType * 100 + (m_bFirstWeapon ? 2 : 4));
    const auto [x, y] = MuzzleFor(m_bFacingRight);
    if (m_bItemShotArmed) {
        m_Battle.m_pShotTank = this;
        m_Battle.SpawnProjectile(m_iArmedItem, x, y, m_iShotAngle, m_iShotPower, m_bFacingRight);
        return;
    }
    m_Battle.FireWeapon({.iType = m_iType,
                         .iWeapon = m_bFirstWeapon,
                         .iX = x,
                         .iY = y,
                         .iAngle = m_iShotAngle,
                         .iPower = m_iShotPower,
                         .bFireShot = m_bFireShot,
                         .bGasShot = m_bGasShot,
                         .iPowerShotTurns = m_iPowerShotTurns,
                         .bFacingRight = m_bFacingRight,
                         .iTeam = m_iTeam,
                         .bTornadoPass = m_bTornadoPass,
                         .bRage = m_bRageShot});
}

bool CTank::WalkTowardsTarget()
{
    if (m_iTargetX == m_iX || m_bDead || m_iAnim == kFiring || IsFalling()) return false;
    SetAnim(kWalking, 0);
    m_bFacingRight = m_iTargetX > m_iX ? 1 : 0;
    const int direction = m_bFacingRight ? 1 : -1;
    // A slope too steep to gain ground on leaves the tank where it is rather than moving it back.
    m_iStepFraction = std::max(m_iStepFraction + kStepBase - 2 * m_iSlopeAhead, 0);
    int x = m_iX + direction * (m_iStepFraction / 100);
    m_iStepFraction %= 100;
    if (std::abs(m_iTargetX - x) <= 1 || (direction > 0 ? x > m_iTargetX : x < m_iTargetX)) x = m_iTargetX;
    m_iX = x;
    const int ground = m_Battle.m_pTerrain->FindGroundBelow(m_iX, m_iY - kWalkSearchAbove);
    if (ground - m_iY > kSteerStandBelow)
        SetAnim(kFalling, 0);
    else
        m_iY = ground;
    return true;
}

int CTank::ReadKeys()
{
    const CBattle& b = m_Battle;
    const bool left = b.IsKeyDown(platform::VK_LEFT) || b.IsKeyDown(platform::VK_NUMPAD0 + 4);
    const bool right = b.IsKeyDown(platform::VK_RIGHT) || b.IsKeyDown(platform::VK_NUMPAD0 + 6);
    int walk = kNoWalk;
    if (m_bHasTurn) {
        if (!IsFalling() && !m_bFired && b.m_pTurnTank == this && m_bCanAct && m_iShotPower == 0) {
            if (left)
                walk = TryStep(-1);
            else if (right)
                walk = TryStep(1);
        }
        ChargeAndFire();
    } else if (left) {
        m_bFacingRight = 0;
    } else if (right) {
        m_bFacingRight = 1;
    }
    const bool up = b.IsKeyDown(platform::VK_UP) || b.IsKeyDown(platform::VK_NUMPAD0 + 8);
    const bool down = b.IsKeyDown(platform::VK_DOWN) || b.IsKeyDown(platform::VK_NUMPAD0 + 2);
    if (!m_iAngleLockTurns && !m_bFired) {
        if (up && m_iAngle < m_iAngleTop) ++m_iAngle;
        if (down && m_iAngle > m_iAngleBottom) --m_iAngle;
    }
    return walk;
}

int CTank::TryStep(int direction)
{
    const bool facing = direction > 0 ? m_bFacingRight != 0 : m_bFacingRight == 0;
    if (!facing) {
        // The first press only turns the tank.
        m_bFacingRight = direction > 0 ? 1 : 0;
        return kNoWalk;
    }
    const CTerrain& terrain = *m_Battle.m_pTerrain;
    const int ahead = terrain.FindGroundBelow(m_iX + direction * kStepAhead, m_iY - kWalkSearchAbove);
    if (m_iMovePoints <= 0 || m_iSlopeAhead >= kMaxSlope || ahead <= m_iY - kMaxStep) {
        SetAnim(kBlocked, 0);
        return kTried;
    }
    SetAnim(kWalking, 0);
    --m_iMovePoints;
    m_iStepFraction += kStepBase - 2 * m_iSlopeAhead;
    m_iX += direction * (m_iStepFraction / 100);
    m_iStepFraction %= 100;
    m_iTargetX = m_iX;
    m_bWalkUnreported = 1;
    const int ground = terrain.FindGroundBelow(m_iX, m_iY - kWalkSearchAbove);
    if (ground - m_iY < kStandBelow) {
        m_iY = ground;
    } else {
        SetAnim(kFalling, 0);
        SendPosition(m_iY);
    }
    return kStepped;
}

void CTank::ChargeAndFire()
{
    const bool space = m_Battle.IsKeyDown(platform::VK_SPACE);
    if (space && m_Battle.ButtonState(kExitButton) != CPushButton::kPressed && !m_bFired && m_bCanAct) {
        if (m_iShotPower == 0 && m_iHalfPowerTurns > 0)
            m_iShotPower = m_iPowerLimit / 2;
        else
            ++m_iShotPower;
        // The aim aid holds the charge at the power its path shows.
        const int held = m_Battle.m_bAimAid ? AimAidPower(*this, m_Battle.m_iPowerMarkX) : 0;
        if (held > 0 && m_iShotPower > held) m_iShotPower = held;
        m_Battle.EnableButton(kExitButton, 0);
    }
    if ((space && m_iShotPower < m_iPowerLimit) || m_iShotPower <= 0 || m_bFired) return;
    if (m_Battle.m_bExitEnabled) m_Battle.EnableButton(kExitButton, 0);
    m_Battle.m_bTurnArmed = 0;
    if (m_iShotPower > m_iPowerLimit) m_iShotPower = m_iPowerLimit;
    SendFireMessage();
    m_bFired = 1;
    m_Battle.EnableButton(kSkipButton, 0);
    // A power limit of 0 leaves the marker at power 0.
    m_Battle.m_iLastPowerX = CBattle::kInitialPowerX +
                             (m_iPowerLimit > 0 ? m_iShotPower * CBattle::kPowerBarLength / m_iPowerLimit : 0);
}

void CTank::SendFireMessage()
{
    const CRelayEncoder relay(m_Battle.RoomNumber());
    if (m_bItemShotArmed) {
        m_Battle.SendRelay(relay.ItemShot(m_iX, m_iY, m_iArmedItem, m_bFacingRight, m_iShotAngle, m_iShotPower).Bytes());
        return;
    }
    const int rage = (m_iType == kRageType && -m_iHp <= m_iHpWarn) ? 1 : 0;
    m_Battle.SendRelay(
        relay.Fire(m_iX, m_iY, m_bFirstWeapon, m_bFacingRight, m_iShotAngle, m_iShotPower, rage).Bytes());
}

void CTank::SendPosition(int y)
{
    m_bWalkUnreported = 0;
    m_Battle.SendRelay(CRelayEncoder(m_Battle.RoomNumber()).Position(m_iX, y, m_bFacingRight).Bytes());
}

void CTank::SettleIdle()
{
    if (IsResting() && m_Battle.m_pTerrain->FindGroundBelow(m_iX, m_iY) - m_iY > kRestGap) {
        // A hit tank falls as a resting one does and goes on showing the hit.
        if (m_iAnim == kHit)
            StartFall();
        else
            SetAnim(kFalling, 0);
    }
    // A purely visual variant, drawn from the visual generator.
    if (m_iAnim == kIdle && !m_bHasTurn && m_Battle.m_VisualRandom.Next() % kIdleVariantChance == 0)
        SetAnim(m_Battle.m_VisualRandom.Next() % 2 + kIdleVariant1, 0);
}

void CTank::LeaveWorld()
{
    // Out of the world every client keeps it at the row the own client's position message gives, not at
    // the row its own fall happened to reach.
    m_bRemoved = 1;
    m_iY = kOutOfWorldY;
    m_iFallSpeed = 0;
    m_iTargetX = m_iX;
    if (this != m_Battle.m_pMyTank) return;
    if (m_bHasTurn) {
        const std::uint8_t pass[] = {kPassOut >> 8, kPassOut & 0xFF};
        m_Battle.Send(C_PLAY_PASS, pass);
        SendPosition(kOutOfWorldY);
        m_bHasTurn = 0;
    }
    if (!m_bDead) m_Battle.Send(C_PLAY_DEAD);
}

void CTank::FollowWithCamera() const
{
    const CBattle& b = m_Battle;
    if (!b.m_bCameraFollow) return;
    const bool falling = m_iAnim == kFalling;
    const bool follow = (this == b.m_pMyTank && (m_iAnim == kWalking || falling)) || (this == b.m_pTurnTank && falling);
    if (!follow) return;
    if (b.Darkness() && (!b.m_pMyTank || m_iTeam != b.m_pMyTank->m_iTeam)) return;
    b.m_pTerrain->SetCameraTarget(m_iX, m_iY, 0);
}

void CTank::SetAnim(int state, int force)
{
    if (state < 0 || state >= kAnimCount) return;
    if (!force) {
        // A state already shown keeps running: walking keeps its frames and its looping sound. A hit
        // starts a fall whatever the tank shows, so that how long an earlier hit is shown, which each
        // client times itself, does not move it.
        if (state == m_iAnim) {
            if (state == kHit) StartFall();
            return;
        }
        if (m_iAnim == kFiring && state != kFiring && state != kAfterFiring) return;
        if (state == kIdleLow && m_iFallSpeed != 0) return;
    }
    const int sound = m_iType * 100;
    if (state == kWalking) {
        m_Battle.PlaySound(sound, 1);
    } else if (state == kBlocked) {
        m_Battle.PlaySound(sound + 1, 0);
    } else {
        m_Battle.StopSound(sound);
        m_Battle.StopSound(kSoundCharge);
    }
    if (state == kFalling || state == kHit) StartFall();
    m_iAnim = state;
    m_iAnimFrame = 0;
    m_iAnimLoopsLeft = m_aiAnimLoops[state];
}

void CTank::EndAnimCycle()
{
    if (m_iAnim == kBlocked) {
        m_iAnimFrame = AnimFrames(kBlocked) - 1;
        return;
    }
    m_iAnimFrame = 0;
    --m_iAnimLoopsLeft;
    if (m_iAnim == kFiring) {
        SetAnim(kAfterFiring, 0);
        return;
    }
    if (m_iAnim == kWalking) return;
    if (m_iAnim >= kIdleVariant1 && m_iAnim <= kBlocked && m_iAnimLoopsLeft <= 0) SetAnim(IdleAnim(), 0);
}

void CTank::StartFall()
{
    if (m_iFallSpeed == 0) m_iFallSpeed = 1;
}

void CTank::Fall()
{
    // The hit and poisoned states are timed by each client alone, so they do not move the tank by
    // themselves (it settles as a resting one).
    if (m_iAnim != kFalling && m_iAnim != kDead && m_iFallSpeed == 0) return;
    const int ground = m_Battle.m_pTerrain->FindGroundBelow(m_iX, m_iY);
    if (m_iY + m_iFallSpeed < ground) {
        ++m_iFallSpeed;
        m_iY += m_iFallSpeed;
    } else if (m_iFallSpeed > kBounceSpeed) {
        m_iY = ground - m_iFallSpeed;
        m_iFallSpeed = 1;
    } else {
        m_iY = ground;
        m_iFallSpeed = 0;
        if (m_iAnim == kFalling) SetAnim(IdleAnim(), 0);
    }
}

void CTank::UpdateSlope()
{
    const CTerrain& terrain = *m_Battle.m_pTerrain;
    const int from = m_iY - kSlopeSearchAbove;
    int gl = terrain.FindGroundBelow(m_iX - kSlopeSpan, from);
    const int gc = terrain.FindGroundBelow(m_iX, from);
    int gr = terrain.FindGroundBelow(m_iX + kSlopeSpan, from);
    const bool leftDrops = gl - gc > kSlopeDrop;
    const bool rightDrops = gr - gc > kSlopeDrop;
    if (leftDrops && !rightDrops)
        gl = 2 * gc - gr;
    else if (rightDrops && !leftDrops)
        gr = 2 * gc - gl;
    const int rise = gr - gl;
    const int slope = static_cast<int>(std::atan(std::abs(rise) / static_cast<double>(kSlopeBase)) * kDegreesPerRadian);
    m_iSlope = rise < 0 ? -slope : slope;
    m_iSlopeAhead = m_bFacingRight ? -m_iSlope : m_iSlope;
    m_iTilt = std::clamp(m_iSlopeAhead / kTiltDivisor, -kMaxTilt, kMaxTilt);

    const CTank* own = m_Battle.m_pMyTank;
    const bool aiming = m_bLocal && m_iAnim != kFiring && !m_bFired;
    const bool quaking = m_Battle.m_bMapEventActive && own && own->m_iShake > 0;
    if (!aiming && !quaking) return;
    m_iShotAngle = ShotAngleFor(m_iAngle, m_bFacingRight);
    m_iShotAngleTop = ShotAngleFor(m_iAngleTop, m_bFacingRight);
    m_iShotAngleBottom = ShotAngleFor(m_iAngleBottom, m_bFacingRight);
}

int CTank::ShotAngleFor(int angle, int facingRight) const
{
    // The slope ahead of the facing asked for, as UpdateSlope keeps it for the facing the tank has.
    const int value = angle + (facingRight ? -m_iSlope : m_iSlope);
    return facingRight ? value : kStraightAngle - value;
}

CTank::Muzzle CTank::MuzzleFor(int facingRight) const
{
    return {facingRight ? m_iX + kMuzzleX : m_iX - kMuzzleX, m_iY - kMuzzleY};
}
