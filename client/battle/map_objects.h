// The objects that weapons and turn events put on the field and that act on the tanks by themselves:
// the bases of the event objects (type 1050), the ground objects (type 400) and the two columns
// (type 1100), and the mine, the sky strike, the fire wall and the tornado; the map event (the supply
// transport, the earthquake and the stage event's opening), the falling box and the item box.
#pragma once

#include <cstdint>

#include "client/battle/effects.h"
#include "client/battle/world_types.h"
#include "client/render/draw_object.h"

class CBattle;
class CTank;

class CEventObject : public CDrawObject {
public:
    explicit CEventObject(CBattle& battle) : CDrawObject(worldtype::kEvent, worldtype::kNoSub), m_Battle(battle) {}

protected:
    CBattle& m_Battle;
};

class CGroundObject : public CDrawObject {
public:
    explicit CGroundObject(CBattle& battle)
        : CDrawObject(worldtype::kGroundObject, worldtype::kNoSub), m_Battle(battle) {}
    // A position message has put the tank here: what the object's tick does with a tank there, at once,
    // before the next message may move it on.
    virtual void Meet(CTank& tank) {}
    // Whether its next tick acts on the battle (goes off, is picked up).
    virtual bool WillAct() const { return false; }

protected:
    CBattle& m_Battle;
};

// A map event, by state: the transport that comes down, hovers, drops a box and leaves (1-4), the
// earthquake (20, 21) and the stage event's opening animation (30). The earthquake and the opening call
// the turn's next event when they end; the transport leaves that to its box.
class CMapEvent : public CEventObject {
public:
    enum State { kComing = 1, kHovering = 2, kDropping = 3, kLeaving = 4, kQuake = 20, kQuakeSettling = 21, kOpening = 30 };

    CMapEvent(CBattle& battle, int x, int kind, int state);
    void Tick() override;
    void Draw(CGraphicsManager* g) override;

    int m_iX;                 // px; the earthquake's seed in state 20
    int m_iCounter = 0;
    int m_iState;
    std::uint8_t m_byKind;    // the kind of box the transport drops

private:
    void Quake();
    void EndWithNextEvent();
};

// A box falling from the transport, in 1/10 px across and px down. It lands on the ground as an item
// box of its kind and lets the turn's next event run; a box that leaves the world lets it run too.
class CFallingBox : public CFallingObject {
public:
    CFallingBox(CBattle& battle, int x10, int y, int kind);
    void Tick() override;
    void Draw(CGraphicsManager* g) override;

    int m_iFrame = 0;
    int m_iSpeed = 1;
    std::uint8_t m_byKind;
};

// A box on the ground: the first living tank that reaches it picks up its item (an event item for kinds
// 1 and above, a random item for kind 0); with the ground gone under it, it blows up.
class CItemBox : public CGroundObject {
public:
    static constexpr int kReach = 26;   // a tank within 26 px across ...
    static constexpr int kAbove = 8;    // ... from 8 px above the box ...
    static constexpr int kBelow = 2;    // ... to 2 px below it picks it up

    CItemBox(CBattle& battle, int x, int y, int kind);
    void Tick() override;
    void Draw(CGraphicsManager* g) override;
    void Meet(CTank& tank) override;
    bool WillAct() const override;

    int m_iX, m_iY;
    std::uint8_t m_byKind;
    int m_iCounter = 0;

private:
    bool OnGround() const;
    // Whether the tank stands where it picks the box up.
    bool Reaches(const CTank& tank) const;
    void PickUp(CTank& tank);
    void Explode();
};

// A land mine on the ground: it goes off when the ground under it goes or a tank comes near it. It uses
// the second weapon of the mine-laying tank type (radius, damage and hit bits, read when it is laid).
class CMine : public CGroundObject {
public:
    static constexpr int kLayerType = 9;

    CMine(CBattle& battle, int x, int y, int owner);
    void Tick() override;
    void Draw(CGraphicsManager* g) override;
    void Meet(CTank& tank) override;
    bool WillAct() const override;

    int m_iX, m_iY;
    std::uint8_t m_byOwner;   // the team that sees it (and everybody in rain)
    int m_iFrame = 0;
    int m_iRadius = 0;
    int m_iDamage = 0;
    std::uint8_t m_byHitBits = 0;

private:
    bool GroundGone() const;
    // Whether the tank is near enough to set the mine off.
    bool SetsOff(const CTank& tank) const;
    // The mine goes off under the tank; false when a shield caught it (the mine is gone without a blast).
    bool Strike(CTank& tank);
    void Blast();
};

// A strike from the sky on a column of the field: it comes down, hurts every tank near the ground there,
// carves a crater and then ends the shot. It uses the second weapon of the striking tank type.
class CSkyStrike : public CEventObject {
public:
    static constexpr int kStrikerType = 10;

    CSkyStrike(CBattle& battle, int x, int plain);
    void Tick() override;
    void Draw(CGraphicsManager* g) override;

    int m_iX;
    int m_iCounter = 0;
    int m_iState = 1;
    int m_iGround = 0;
    int m_bCaught = 0;
    int m_bPlain;       // plain strength; otherwise x 3 / 2
    int m_iRadius = 0;
    int m_iDamage = 0;

private:
    void Strike();
};

// The fire wall and the tornado: one machine that appears (state 0), stands (1), takes its step at a turn
// start (2) and vanishes (3). An object placed by a turn event reports when it has appeared, and every
// step reports when it is done, so that the turn's next event runs.
class CColumnObject : public CDrawObject {
public:
    enum State { kAppearing = 0, kStanding = 1, kStepping = 2, kVanishing = 3 };
    static constexpr int kStateFrames = 4;

    // How the two columns differ: scroll, picture rows, pictures, sound, and the battle's turn count and
    // idle flag of the column.
    struct Look {
        int scrollStep, wrapAbove, wrapBy;
        int rowStep, topOffset, lastRow;
        int appearPicture, standPicture, standPictures, vanishPicture;
        int sound;
        int CBattle::*turns;
        int CBattle::*idle;
    };

    CColumnObject(CBattle& battle, int sub, const Look& look, int x, int justPlaced);
    void Tick() override;
    void Draw(CGraphicsManager* g) override;
    // Its step of a turn start: counters 0, state 2.
    void TakeStep();
    // Still appearing where nothing waits for it: one an item started appears on each client's own clock
    // (one a turn event placed appears while the turn's events run).
    bool AppearsAlone() const { return m_byState == kAppearing && !m_byPlaced; }

    int m_iX;
    int m_iFrame = 0;
    int m_iScroll = 0;
    int m_iPhase = 0;
    std::uint8_t m_byState = kAppearing;
    std::uint8_t m_byPlaced;   // placed by a turn event: it reports when it has appeared

protected:
    CBattle& m_Battle;

private:
    void Enter(int state);
    void ShowOnCamera() const;
    int& Turns() const;
    int& Idle() const;

    const Look& m_Look;
};

class CFireWall : public CColumnObject {
public:
    static const Look kLook;
    CFireWall(CBattle& battle, int x, int justPlaced);
};

class CTornado : public CColumnObject {
public:
    static const Look kLook;
    CTornado(CBattle& battle, int x, int justPlaced);
};
