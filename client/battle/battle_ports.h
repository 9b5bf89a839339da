// What the battle needs of the application, as small interfaces handed to it at construction: sending a
// frame, sound, keys, the play screen's buttons, the display's palette, the screen switch and the
// digest line. The programs give ports that reach the application; tests and replays give recording
// ones, so a battle runs in-process without a window or a connection. A test may also stand in for the
// battle's own turn logic. Every operation has a default that does nothing, so a port implements only
// what its user needs.
#pragma once

#include <cstdint>
#include <span>

#include "client/render/palette.h"

class CGraphicsManager;

// Frames to the game server (channel 0). The body is as the battle built it: relay bodies are scrambled
// and bodies marked so are enciphered by whoever sends the frame.
class IBattleSink {
public:
    virtual ~IBattleSink() = default;
    virtual void Send(std::uint16_t id, std::span<const std::uint8_t> body, int encipher) {}
};

class IBattleSound {
public:
    virtual ~IBattleSound() = default;
    virtual void PlayEffect(int id, int loop) {}
    virtual void StopEffect(int id) {}
};

// Held keys by virtual-key code (the own tank reads them every tick). A replay gives none.
class IBattleKeys {
public:
    virtual ~IBattleKeys() = default;
    virtual bool IsDown(int virtualKey) const { return false; }
};

// The play screen's push buttons, the display and the application's screen switch.
class IBattleScreen {
public:
    virtual ~IBattleScreen() = default;
    virtual void EnableButton(int id, int on) {}
    // The button's state (CPushButton::State); -1 when there is no such button.
    virtual int ButtonState(int id) const { return -1; }
    // The display shows the battle through this palette (the stage's, or its darkness copy).
    virtual void SetPalette(const Palette256& palette) {}
    virtual void RequestMode(int mode) {}
    // The program fades out and ends (the fifth turn in a row of one player).
    virtual void Close() {}
    // The battle digest taken at the fire of shot `shot` (1 for the battle's first): what every client
    // must agree on. The programs print it as an event line.
    virtual void ReportDigest(int shot, std::uint64_t digest) {}
    // The battle digest at the battle's end (CBattle::FinishBattle), once per battle; printed as the
    // shots' digests are.
    virtual void ReportEndDigest(std::uint64_t digest) {}
};

// One shot of a tank as the tank fires it at frame 5 of its firing animation (CBattle::FireWeapon).
struct CFireOrder {
    int iType = 0;            // tank type 1..13
    int iWeapon = 1;          // 1 first weapon, 0 second
    int iX = 0, iY = 0;       // muzzle, px
    int iAngle = 0;           // world angle, degrees
    int iPower = 0;
    int bFireShot = 0;
    int bGasShot = 0;
    int iPowerShotTurns = 0;
    int bFacingRight = 0;
    int iTeam = 0;
    int bTornadoPass = 0;
    int bRage = 0;

    bool operator==(const CFireOrder&) const = default;
};

// The calls the battle's objects make to the turn logic: the ends of shots and of their phases of a turn,
// and whether the simulation runs. The battle answers them itself (CBattle::EndShot and its neighbours);
// a test that looks at shells or columns alone gives a stand-in that records them instead.
class IBattleTurnController {
public:
    virtual ~IBattleTurnController() = default;
    // A shell of sub id `sub` (-1: the sky strike) ended the shot (hit 1), or the turn ended without a
    // shot (hit 0).
    virtual void EndShot(int sub, int hit) {}
    // An item shot starts a fire wall or a tornado.
    virtual void StartFireWall(int turns, int x) {}
    virtual void StartTornado(int turns, int x) {}
    // Whether an event ran (or C_PLAY_READY went out with the flag set).
    virtual int RunPendingEvent(int readyFlag) { return 0; }
    // A fire wall (sub 0) or tornado (sub 1000) was not placed because one already stands; justPlaced
    // says a turn event placed it and waits for it to appear.
    virtual void ColumnRefused(int sub, int justPlaced) {}
    // Whether the ticks run now are ticks that every client runs alike: from the fire of a shot, or the
    // start of a turn's pending event, to its end. Hazards drift and harm only then.
    virtual bool SimulationRunning() const { return false; }
};

// The ports of one battle. Null ports are allowed: nothing is sent, played, read or run through them.
// The graphics manager is the picture store the stage is loaded into and drawn from.
struct CBattlePorts {
    IBattleSink* pSink = nullptr;
    IBattleSound* pSound = nullptr;
    IBattleKeys* pKeys = nullptr;
    IBattleScreen* pScreen = nullptr;
    IBattleTurnController* pTurns = nullptr;   // a test's stand-in; none: the battle's own turn logic
    CGraphicsManager* pGraphics = nullptr;
};
