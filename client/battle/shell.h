// The base of every projectile of the battle: a world object of type 300 (sub id = its index in the
// shot) that flies in 1/100 px under gravity and wind, walks its path pixel by pixel through the ground
// and the tanks, and on impact carves a crater and hurts the tanks in its blast. Every client flies
// every shell from the same start values; nothing here draws a random number.
#pragma once

#include <cstdint>

#include "client/battle/world_types.h"
#include "client/render/draw_object.h"

class CBattle;
class CTank;

class CShell : public CDrawObject {
public:
    static constexpr int kType = worldtype::kShell;
    static constexpr int kGravity = 100;
    // No shell flies longer than this many ticks (a shell can orbit inside the tornado for ever): it then
    // leaves the world like any other, on the same tick on every client.
    static constexpr int kFlightCap = 3000;
    static constexpr int kDirections = 8;
    static constexpr int kFrames = 4;

    enum HitKind { kFlying = 0, kHitTerrain = 1, kHitTank = 2 };
    enum class TraceResult { kNone, kHit, kCaught };

    // The start velocity of a shot: trunc(cos(a x 0.01745328888888889) x P) x 100 and
    // trunc(sin(a x 0.01745328888888889) x P) x -100, in 1/100 px per tick.
    struct Velocity {
        std::int64_t vx;
        std::int64_t vy;
        bool operator==(const Velocity&) const = default;
    };
    static Velocity StartVelocity(int angle, int power);

    CShell(CBattle& battle, int sub);
    ~CShell() override;

    void Draw(CGraphicsManager* g) override;

    // Position (px) and velocity of a new shell, with the wind and gravity as its acceleration.
    void Launch(int x, int y, Velocity velocity, int wind);

    // The common part of every shell's tick: the animation frame, a spark when powered, then Fly.
    void Step();
    // One flight step. True when the shell hit something this tick (m_iHit is set and it stands on the
    // hit pixel); a shell that was caught by a shield or left the world is finished instead.
    bool Fly();
    // Walks the pixels from the last whole-pixel position to the new one.
    TraceResult Trace();
    void UpdateHeading();
    void Crater();
    // Hurts the tanks of every slot within the blast around the shell's position.
    void BlastDamage();
    // The damage to a tank at squared distance d2 within the squared blast range r2.
    int DamageTo(const CTank& tank, std::int64_t d2, std::int64_t r2) const;
    // Whether a shield of a tank near (x, y) swallows the shell.
    bool ShieldCatches(int x, int y) const;
    // The ground fire and gas cloud the shot carries, once.
    void ImpactExtras();
    // The shell ends; the one that ends the shot says so.
    void Finish();
    // The squared blast range R^2 + R^2 / 4.
    std::int64_t BlastRange() const;

    // Kept in 64 bits: a fire message may carry any 16-bit power, and no flight may overflow them.
    std::int64_t m_iX100 = 0, m_iY100 = 0;
    std::int64_t m_iVX = 0, m_iVY = 0;
    int m_iAX = 0, m_iAY = 0;
    int m_bFacingRight = 1;
    std::uint8_t m_byHitBits = 0;
    int m_iDamage = 0;
    int m_iX = 0, m_iY = 0;
    int m_iRadius = 0;
    int m_iDir = 0;
    int m_iHit = kFlying;
    int m_bEndsShot = 0;
    int m_bPowered = 0;
    int m_bInTornado = 0;
    int m_iSpriteBase = 0;
    int m_iHitSound = 0;
    int m_iFrame = 0;
    int m_bFireShot = 0;
    int m_bGasShot = 0;
    std::uint8_t m_byTeam = 0;
    int m_bTornadoPass = 0;
    int m_bPassUnpowered = 0;
    int m_iFlightTicks = 0;

protected:
    // Drawn over the shell by the classes that show more (the homing marker).
    virtual void DrawMarker(CGraphicsManager* g);

    CBattle& m_Battle;

private:
    bool DrawRotated(CGraphicsManager* g, int sx, int sy);
    void FlyInTornado();
    bool LeavesWorld() const;
};
