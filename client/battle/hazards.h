// The two ground hazards that hurt tanks over several turns: the poison gas cloud and the ground fire.
// They drift and harm only in ticks that every client runs alike (while a shot flies or a turn's events
// run, asked of the battle), since those add up tick by tick. Rain and the ground under a fire are
// looked at in every tick, also between shots: rain puts them out in its first tick, a fire whose ground
// went goes out in the next one and a fire in the ground climbs out of it a few pixels a tick. Each
// client runs those ticks at its own pace, so the battle lets them come to rest (Rests) before a turn, a
// shot or the battle's end, where every client holds the same hazards. Their pictures animate in every
// tick.
#pragma once

#include <cstdint>

#include "client/battle/world_types.h"
#include "client/render/draw_object.h"

class CBattle;
class CTank;

class CAreaHazard : public CDrawObject {
public:
    CAreaHazard(CBattle& battle, int type, int x, int y, int turns);
    // One turn start: a turn less, and what the hazard does then.
    virtual void TurnStep();
    // Whether its next tick, outside a simulation, leaves it as it is: rain puts it out in its first tick.
    virtual bool Rests() const;

    int m_iX, m_iY;
    int m_iTurnsLeft;
    int m_iFrame = 0;       // the picture, every tick
    int m_iHarmClock = 0;   // harm ticks, only in the simulation's ticks

protected:
    // In rain it goes out; true when it is over.
    bool PutOutByRain();
    // Advances the harm clock; true when it strikes.
    bool HarmNow(int period);
    void Harm(CTank& tank, int damage);

    CBattle& m_Battle;
};

// A poison cloud, in 1/10 px: it drifts with a quarter of the wind and every 8 ticks poisons the tanks
// inside it.
class CGasCloud : public CAreaHazard {
public:
    static constexpr int kTurns = 4;
    static constexpr int kPeriod = 8;

    CGasCloud(CBattle& battle, int x10, int y10);
    void Tick() override;
    void Draw(CGraphicsManager* g) override;
};

// A fire on the ground, in px: it follows the ground, every 18 ticks burns the tanks standing in it, and
// at every turn start spreads to the sides its spread bits name.
class CGroundFire : public CAreaHazard {
public:
    static constexpr int kTurns = 2;
    static constexpr int kPeriod = 18;
    static constexpr std::uint8_t kSpreadRight = 1 << 0;
    static constexpr std::uint8_t kSpreadLeft = 1 << 1;
    static constexpr std::uint8_t kSpreadBoth = kSpreadLeft | kSpreadRight;

    CGroundFire(CBattle& battle, int x, int y, int spread, int frame);
    void Tick() override;
    void Draw(CGraphicsManager* g) override;
    void TurnStep() override;
    // Also: a fire in the ground climbs out of it a few pixels a tick, and one whose ground went goes out.
    bool Rests() const override;
    // Onto the ground under it (from a little above); false, and out, when there is none there.
    bool FollowGround();

    std::uint8_t m_bySpread;

private:
    // The ground it follows: the first ground row from a little above it.
    int GroundUnder() const;
};
