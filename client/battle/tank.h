// One player's tank in the battle: a world object of type 1000 whose sub id is the player's slot. It
// stands on the terrain, walks, falls, aims, charges and fires, shows its name, hit points, numbers and
// effect pictures and carries every per-tank item effect. Every client runs every tank; only the own
// tank reads keys, and its actions reach the other clients as relay messages.
#pragma once

#include <cstdint>

#include "client/data/game_tables.h"
#include "client/render/draw_object.h"

class CBattle;

namespace platform {
class RandomGenerator;
}

class CTank : public CDrawObject {
public:
    static constexpr int kType = 1000;
    static constexpr int kObserverTeam = 200;
    static constexpr int kTimerStopped = -20;
    static constexpr int kTypeCount = 13;

    // Animation states.
    enum Anim {
        kIdle = 0,
        kIdleVariant1 = 1,
        kIdleVariant2 = 2,
        kFiring = 3,
        kAfterFiring = 4,
        kHit = 5,
        kItemUsed = 6,
        kPoisoned = 7,
        kWalking = 8,
        kBlocked = 9,
        kFalling = 10,
        kIdleLow = 11,
        kDead = 12,
        kAnimCount = 13,
    };

    CTank(CBattle& battle, int slot);
    ~CTank() override;

    void Draw(CGraphicsManager* pGraphics) override;
    void Tick() override;

    // The first ground row at or below (x, y - 15).
    int GetHeight() const;
    void SetAnim(int state, int force);
    void EndAnimCycle();
    void Fall();
    void UpdateSlope();
    // A floating number; with accumulate, small numbers of one sign add up.
    void ShowDamage(int amount, int accumulate);
    void MarkShielded();
    void GetItem(int item);
    // The turn delay for C_PLAY_SHOTEND / C_PLAY_PASS; for the own tank also the panel's figure.
    int ComputeDelay();

    // The picture of a state, frame and tilt for a tank type.
    static int PictureId(int type, int anim, int frame, int tilt);
    static int AnimFrames(int anim);
    bool IsLowHp() const { return -m_iHp < m_iHpWarn; }
    int IdleAnim() const { return IsLowHp() ? kIdleLow : kIdle; }
    int Slot() const { return m_nSub; }
    bool IsObserver() const { return m_iTeam == kObserverTeam; }
    // Whether the tank is in a state it rests in: its settling onto the ground follows only the ground.
    bool IsResting() const;
    bool IsFalling() const { return m_iAnim == kFalling || m_iFallSpeed != 0; }
    // Whether the tank is at rest for good: not falling, not out of the world yet, and not over a gap it
    // falls into once its state lets it (a resting state's gap of one pixel is no gap; a dead tank falls
    // into any). A tank out of the world or an observer's is settled; a walk a relay steers is not
    // waited for.
    bool IsSettled() const;
    // Another client's tank still walking towards the position its relays gave: where it stands here is
    // this client's guess, so mines and item boxes wait until it has arrived or a position message puts
    // it where its own client has it.
    bool FollowingRelay() const { return !m_bLocal && m_iTargetX != m_iX; }
    // An observer's tank stands far outside the world, out of every hit test on every client.
    void MoveOutOfWorld();
    // Where its shells leave: 12 px ahead of its centre, 20 px above its ground line.
    int MuzzleX() const;
    int MuzzleY() const;
    // Below the last row the tank is out of play: neither drawn nor ticked again, at row 960. The own
    // client reports it (the turn passed, its position, its death).
    void LeaveWorld();
    static constexpr int kLastWorldRow = 959;
    // The own tank's position message (relay 61) with row y.
    void SendPosition(int y);
    // The world angle a shot leaves at with the tank's own angle `angle` when it faces right (or left):
    // the slope ahead in that facing added, mirrored for the left.
    int ShotAngleFor(int angle, int facingRight) const;
    // Where a shot leaves the barrel in that facing.
    struct Muzzle {
        int x, y;
    };
    Muzzle MuzzleFor(int facingRight) const;
    // An earthquake shakes the aim: the angle jumps to a random one strictly inside the bounds, and stays
    // where it is when the bounds leave no room for one.
    void JitterAim(platform::RandomGenerator& random);

    int m_iImmobileTurns = 0;
    int m_iHalfPowerTurns = 0;
    int m_iAngleLockTurns = 0;
    int m_iFlipTurns = 0;
    int m_iLookAlikeTurns = 0;
    int m_iWaveTurns = 0;
    int m_iDarkTurns = 0;
    int m_iWeatherGuardTurns = 0;
    int m_bShielded = 0;
    int m_iShieldTurns = 0;
    int m_bShieldFlash = 0;
    int m_iShieldFlashCount = 0;
    int m_iInvisibleTurns = 0;
    int m_iItem22Turns = 0;
    int m_bPoisoned = 0;
    int m_iPoisonCount = 0;
    int m_bDoubleShot = 0;
    int m_iPowerShotTurns = 0;
    int m_bTornadoPass = 0;
    int m_bCanAct = 1;
    int m_bFireShot = 0;
    int m_bGasShot = 0;
    int m_iDoubleMoveTurns = 0;
    int m_bItemUsed = 0;
    int m_bItemShotArmed = 0;
    int m_iArmedItem = -1;
    int m_iItemFlash = 0;
    int m_iTargetX = 0;
    int m_iHpBarShown = 0;
    int m_iDrawCount = 0;
    int m_iShake = 0;
    int m_iHp = 0;
    int m_iMaxHp = 0;
    int m_iAngle = 0;
    int m_iShotAngle = 0;
    int m_iHpWarn = 0;
    int m_iDefence = 0;
    int m_iTypeDelay = 0;
    int m_iAngleTop = 0, m_iShotAngleTop = 0;
    int m_iAngleBottom = 0, m_iShotAngleBottom = 0;
    int m_iFallSpeed = 0;
    int m_iPowerLimit = 0;
    int m_iShotPower = 0;
    int m_iMovePoints = 0;
    int m_iMovePerTurn = 0;
    int m_iTurnTimer = kTimerStopped;
    int m_bFirstWeapon = 1;
    int m_bAnimPhase = 1;
    int m_bRageShot = 0;
    int m_bLocal = 0;
    int m_bHasTurn = 0;
    int m_bFired = 0;
    int m_bDead = 0;
    int m_iDamageShown = 0, m_iDamageRise = 0;
    int m_iStepFraction = 0;
    int m_iSlope = 0;
    int m_iSlopeAhead = 0;
    std::uint8_t m_byArmour = 0;
    int m_aiAnimLoops[gametables::kAnimations] = {};
    int m_iAnimLoopsLeft = 0;
    int m_iTurnMarkFrame = 0;
    int m_bRemoved = 0;
    int m_iMoveRelayCount = 0, m_iMoveRelays = 0;
    int m_iType = 0;
    int m_iTilt = 0;
    int m_bFacingRight = 0;
    int m_iRank = 0;
    // Own tank only: the half of the second shot's hand-shake that came first (CBattle's SecondShotHalf).
    int m_bSecondShotReady = 0;
    int m_iAnim = kIdle, m_iAnimFrame = 0;
    int m_iX = 0, m_iY = 0;
    char m_szName[16] = {};
    int m_iTeam = 0;
    char m_szGuild[13] = {};
    int m_byGuildColour = 0;
    int m_iItem23Turns = 0;
    int m_iEmote = -1, m_iEmoteFrame = 0;
    int m_iGiftAnim = -1, m_iGiftFrame = 0;
    int m_iChinese_event = 0;
    // The own tank walked since its last position message (61 goes out when the walk ends).
    int m_bWalkUnreported = 0;

private:
    // What the walking keys did in a tick.
    enum Walk { kNoWalk, kTried, kStepped };

    void RunTurnTimer();
    void RunCounters();
    void AdvanceAnimation();
    void Fire();
    bool WalkTowardsTarget();
    int ReadKeys();
    int TryStep(int direction);
    void ChargeAndFire();
    void SendFireMessage();
    void SettleIdle();
    // Falling from speed 1, unless it falls already.
    void StartFall();
    void FollowWithCamera() const;
    void StartGift(int item);

    // The bar's full width and its width at the shown tank's hit points, in pixels.
    static int HpBarWidth(const CTank& shown);
    static int HpBarCurrent(const CTank& shown);
    void EaseHpBar(const CTank& shown);
    void DrawHpBar(CGraphicsManager* g, const CTank& shown, int sx, int barRow);
    void DrawNames(CGraphicsManager* g, const CTank& shown, int sx, int barRow) const;
    void DrawNumber(CGraphicsManager* g, int sx, int sy) const;
    void DrawEffects(CGraphicsManager* g, int sx, int sy, int barRow);
    void DrawAimPath(CGraphicsManager* g);

    CBattle& m_Battle;
};
