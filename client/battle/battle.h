// The running battle: the terrain, the world list with the tanks, the battle panel, the state every
// client must agree on and the battle's actions, under the names the game gives them. The application
// owns one for the whole run; the loading and play screens drive it. It reaches the application only
// through its ports, so a battle also runs in-process in tests and replays.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "client/battle/battle_hud.h"
#include "client/battle/battle_ports.h"
#include "client/battle/terrain.h"
#include "client/render/object_list.h"
#include "client/render/palette.h"
#include "platform/random.h"

class CColumnObject;
class CGameData;
class CServerData;
class CShell;
class CTank;
struct CBattleSettings;

class CBattle {
public:
    static constexpr int kSlots = 8;
    static constexpr int kMineOwnerStart = 10;   // owner byte of the mines placed at battle start
    static constexpr int kInitialPowerX = 226;   // power markers: x of power 0 on the panel
    static constexpr int kPowerBarLength = 320;

    // The application builds the battle before its server data record and hands that over once it exists
    // (SetServerData); a battle is used only with a record.
    CBattle(const CBattlePorts& ports, CGameData& gameData, CServerData* serverData, const CBattleSettings& settings);
    ~CBattle();
    CBattle(const CBattle&) = delete;
    CBattle& operator=(const CBattle&) = delete;

    // ---- the stage ----
    // Loads "stage%05d" of the stage number into the terrain. A stage the terrain refuses gives false and
    // marks the battle refused (m_bStageRefused): the play screen's set-up then leaves the battle, where
    // the server's answer is heard.
    bool LoadStage(int stage);
    bool LoadStage(const char* baseName);
    void UnloadStage();

    // ---- players ----
    // Creates the tank of a slot (0..7) on the ground at x and inserts it into the world; null when the
    // slot is out of range or already has a tank. grade and guildColour come from the game-start data;
    // the four values that follow the grade and the guild colour are not used by the battle.
    CTank* CreatePlayerTank(int type, int x, int team, int grade, int valueB, const char* name, int slot,
                            const char* guild, int guildColour, int valueE, std::uint32_t valueF,
                            std::uint32_t valueG);
    // One tank per slot of the battle at its start x; the own slot's tank becomes m_pMyTank and the
    // panel's tank. Without a stage nothing is created (false).
    bool CreatePlayers();
    // The start x of a battle slot: start value mod (width - 100) + 60.
    int StartX(int slot) const;
    // Mines over the stage from a seed every client has alike: the start value of the lowest slot in
    // the battle. The placements go to SpawnMine.
    void PlaceRandomMines();
    // Whether a slot takes part in the battle.
    bool InBattle(int slot) const;

    CTank* Tank(int slot) const;
    CTank* FirstTank() const;
    CTank* NextTank(const CTank* tank) const;

    // ---- shots (battle_fire.cpp) ----
    // The shells of one shot (one to nine by tank type and weapon), sub ids 0 up, from the muzzle.
    void FireWeapon(const CFireOrder& order);
    // The item shot (sub id 0), which ends the shot; item is an index 0..35.
    void SpawnProjectile(int item, int x, int y, int angle, int power, int facingRight);
    // One meteor of the meteor shower at (x100, y100) in 1/100 px with its velocity in 1/100 px a tick:
    // the values of tank type 1's second weapon with team 10, it ends the shot, sound 35.
    CShell* SpawnMeteor(int sub, std::int64_t x100, std::int64_t y100, std::int64_t vx, std::int64_t vy);
    // The shells' side of the end of a shot: the shell `sub` and finished shells give up the end mark and
    // the first other shell still flying takes it. False when none is left (the shot has ended).
    bool HandOnShotMark(int sub);
    // The first tank of slots 0..7 whose box (10 px either side of its x, from 17 px above its ground
    // line down to it) holds (x, y); dead tanks count, tanks that fell out of the world do not.
    CTank* TankAt(int x, int y) const;
    // The slot of a tank, -1 when it is not one of the battle's.
    int TankSlot(const CTank* tank) const;
    // Every tank on the ground under it; a walking or falling tank stands idle.
    void SnapTanksToGround();

    // ---- hits (battle_fire.cpp) ----
    // A tank that shells, hazards and strikes can hurt: present in the world, not an observer, alive.
    static bool InPlay(const CTank& tank);
    // Every tank in play within the squared range r2 of (x, y) raises its shield if it has one; true
    // when any of them is shielded in this shot.
    bool ShieldCatches(int x, int y, std::int64_t r2) const;
    // Damage to a tank, shown as a floating number. Hit points that reach 0 put the tank out, whatever
    // hurt it: exactly 0, the dead flag, and the own client reports C_PLAY_DEAD.
    void HurtTank(CTank& tank, int damage);

    // ---- spawners (battle_spawn.cpp); visual randomness only from m_VisualRandom ----
    // An explosion: the picture when it is loaded, else the big or small explosion.
    void SpawnExplosion(int big, int x, int y, int picture);
    // A sprite animation of `frames` ticks from a picture set; when `picture` is loaded it is shown instead
    // for 49 ticks.
    void SpawnSprite(int x, int y, int pictureSet, int frames, int picture);
    // 2n flames of kinds 0-2 (SpawnFlames2: 3-5) thrown from (x, y); nothing for a spread below 1.
    void SpawnFlames(int x, int y, int n, int spread);
    void SpawnFlames2(int x, int y, int n, int spread);
    void SpawnSmoke(int x, int y);
    void SpawnLaserTrail(int x, int y);
    void SpawnSpark(int x, int y);
    void SpawnLeaf();
    // The leaves the battle starts with: one every 6 px from the top of the world to its bottom.
    void SpawnStartLeaves();
    void SpawnRain();
    // A column at x. Only one of each stands: a refused one is reported to the turn controller
    // (ColumnRefused) so that the turn goes on; justPlaced marks one a turn event placed.
    CColumnObject* SpawnFireWall(int x, int justPlaced = 0);
    CColumnObject* SpawnTornado(int x, int justPlaced = 0);
    // Ground hazards: none while it rains, and no fire where no ground lies under (x, y).
    void SpawnGroundFire(int x, int y, int spread);
    void SpawnGasCloud(int x, int y);
    // A mine on the first ground at or below (x, y), seen by the owner team; none where there is no ground.
    void SpawnMine(int x, int y, int owner);
    // A sky strike at x; powered gives the x 3 / 2 strike, otherwise a plain one.
    void SpawnSkyStrike(int x, int powered);
    CColumnObject* FireWall() const;
    CColumnObject* Tornado() const;
    // The turn step of every gas cloud and ground fire that stands now (fires they light wait for the
    // next turn).
    void StepGroundHazards();

    // ---- the turn controller ----
    void EndShot(int sub, int hit);
    void StartFireWall(int turns, int x);
    void StartTornado(int turns, int x);
    int RunPendingEvent(int readyFlag);
    // Whether the ticks run now are ticks every client runs alike (a shot flies or a turn's events run).
    bool SimulationRunning() const;

    // ---- entry points of the turn logic (battle_entry_points.cpp, filled in by the turns work) ----
    // The battle's part of each play-screen update: the own tank's shake, the ready report after another
    // player's shot, the camera, the leaves and the rain, and the world's tick.
    void Tick();
    // S_PLAY_SETUP: the server asks for a turn set-up (the room master answers with C_PLAY_SETUP).
    void OnSetupRequest(std::span<const std::uint8_t> body);
    // S_PLAY_TURN: applies a turn; false for a body that holds no turn (the play screen then ignores it).
    bool ApplyTurnInfo(std::span<const std::uint8_t> body);
    // S_PLAY_DEAD: the player of a slot is out.
    void OnPlayerDead(int slot);
    // S_PLAY_RELAY and S_PLAY_ITEMRELAY: the sender's slot byte and the scrambled relay body.
    void OnRelayMessage(std::uint16_t id, std::span<const std::uint8_t> body);
    // The own player uses the item of slot 0..3 (the play screen sends C_PLAY_USEITEM).
    void UseItem(int slot);

    // ---- what the battle sends and plays ----
    void Send(std::uint16_t id, std::span<const std::uint8_t> body = {}, int encipher = 0);
    void SendRelay(std::span<const std::uint8_t> body);
    // Leaves the battle for the room.
    void LeaveBattle();
    void PlaySound(int id, int loop = 0);
    void StopSound(int id);
    bool IsKeyDown(int virtualKey) const;
    void EnableButton(int id, int on);
    int ButtonState(int id) const;

    // ---- drawing ----
    // White mode: the darkness weather, or darkness turns on the own tank.
    bool WhiteMode() const;
    // Darkness on the own screen: tanks of other teams are hidden.
    bool Darkness() const { return WhiteMode(); }
    void DrawTerrain(CGraphicsManager* graphics) const;
    void DrawTerrainShaken(CGraphicsManager* graphics, int dx, int dy) const;

    CGameData& GameData() const { return m_GameData; }
    CServerData& ServerData() const { return *m_pServerData; }
    void SetServerData(CServerData* serverData) { m_pServerData = serverData; }
    const CBattleSettings& Settings() const { return m_Settings; }
    const CBattlePorts& Ports() const { return m_Ports; }
    std::uint16_t RoomNumber() const;

    // Owned in the order the application builds them: terrain, world list, panel.
    std::unique_ptr<CTerrain> m_pTerrain;
    std::unique_ptr<CObjectList> m_pWorld;
    std::unique_ptr<CBattleHud> m_pHud;

    CTank* m_pMyTank = nullptr;     // the own tank; none for a player without a tank
    CTank* m_pTurnTank = nullptr;
    CTank* m_pShotTank = nullptr;   // the tank that fired the item shot in flight

    Palette256 m_aStagePalette{};
    Palette256 m_aStagePaletteFx{};

    int m_iWind = 0;
    int m_iRainTurns = 0;
    int m_iTintTurns = 0;
    int m_iTornadoTurns = 0;
    int m_iFireWallTurns = 0;
    int m_bMapEventActive = 0;
    // 1 at each turn start; the tornado and the fire wall clear them when they have taken their step.
    int m_bTornadoIdle = 0;
    int m_bFireWallIdle = 0;
    int m_bSpectating = 0;          // bound to the frame composer's brightness bypass
    int m_bTurnArmed = 0;
    int m_bCameraFollow = 1;
    int m_bExitEnabled = 0;
    int m_bChatOpen = 0;
    int m_iPowerMarkX = kInitialPowerX;
    int m_iLastPowerX = kInitialPowerX;
    // The gift seen in this battle, read by the result screen.
    char m_szGiftName[16] = {};
    int m_iGiftItem = -1;
    int m_iGiftValue = 0;
    int m_bStageRefused = 0;

    // ---- battle state the play screen's set-up starts and the turn logic keeps ----
    int m_bStageEventArmed = 0;     // the stage event's opening is still to be shown
    int m_iWindDrift = 1;           // +1 or -1
    int m_iWindFlipCountdown = 0;   // set-ups until the drift turns
    int m_iReadyTicks = 0;          // 1 once another player's shot ended: C_PLAY_READY 20 ticks later
    int m_iDeferredBonus = 0;
    int m_iJackpotSlot = 0;
    int m_iJackpotCount = 0;
    int m_iLastTurnSlot = -1;
    int m_iSameTurnCount = 0;
    int m_iLeafTick = 0;            // 0..3: a leaf falls when it comes round to 0
    // The panel's item slots under the mouse: the slot a click uses (-1 none), the slot hovered (10: the
    // centring hint) and how long it has been hovered.
    int m_iItemSlotPick = -1;
    int m_iItemSlotHover = -1;
    int m_iItemSlotHoverPrev = -1;
    int m_iItemHoverTicks = 0;

    // The simulation draws only from m_Random, seeded where every client seeds it alike; the visual
    // effects (overlays, idle variants, smoke, leaves, rain drops) draw from m_VisualRandom.
    platform::RandomGenerator m_Random;
    platform::RandomGenerator m_VisualRandom;
    // Pixels the shells' walks have visited (a measure for the benchmarks).
    std::uint64_t m_nTracedPixels = 0;

private:
    CShell* PutShell(std::unique_ptr<CShell> shell);
    // A leaf at a random x over the stage and 1000 px beyond either side, y in tenths of a pixel.
    void SpawnLeafAt(int y10);
    CColumnObject* PutColumn(std::unique_ptr<CColumnObject> column);
    bool PictureLoaded(int picture) const;
    void SpawnFlameParticles(int x, int y, int n, int spread, int firstKind);

    CBattlePorts m_Ports;
    CGameData& m_GameData;
    CServerData* m_pServerData;
    const CBattleSettings& m_Settings;
};
