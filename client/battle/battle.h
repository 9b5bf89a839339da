// The running battle: the terrain, the world list with the tanks, the battle panel, the state every
// client must agree on and the battle's actions, under the names the game gives them. The application
// owns one for the whole run; the loading and play screens drive it. It reaches the application only
// through its ports, so a battle also runs in-process in tests and replays.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "client/battle/battle_hud.h"
#include "client/battle/battle_ports.h"
#include "client/battle/terrain.h"
#include "client/battle/turn_data.h"
#include "client/render/object_list.h"
#include "client/render/palette.h"
#include "platform/random.h"

class CColumnObject;
class CFallingBox;
class CGameData;
class CItemBox;
class CMapEvent;
class CServerData;
class CShell;
class CTank;
struct CBattleSettings;
struct CRelayMessage;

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
    // Loads "stage%05d" of the stage number into the terrain; a new stage starts a new battle, so the
    // turn state goes back to its start. A stage the terrain refuses gives false and marks the battle
    // refused (m_bStageRefused): the play screen's set-up then leaves the battle, where the server's
    // answer is heard.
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

    // ---- the battle tick (battle_tick.cpp) ----
    // The battle's part of each play-screen update: the own tank's shake, the ready report after another
    // player's shot, the camera, the leaves and the rain, and the world's tick. The play screen, the test
    // bed and the replay all run the battle through it.
    void Tick();
    // The digest of what every client must agree on when a shot is fired and when the battle ends: each
    // tank's place, fall speed, hit points, dead and removed flags, a second shot to come and, while it
    // is in play, the states that change how it moves, fires and is hit in the turns to come; the
    // terrain's pixels; the mines, item boxes, falling boxes, gas clouds, ground fires and columns with
    // their places and lives; the turn number, the wind, the weather, the room master's set-up values
    // every client keeps and the state of the battle's generator.
    std::uint64_t Digest() const;
    // The game is over: what this client's simulation still has to run (the shot in flight, a second shot
    // already due, the turn's events, the falls they started) runs at once, with nothing sent or played
    // and no key read; what was heard is applied; then the battle's end digest is reported. Once per
    // battle.
    void FinishBattle();
    // Whether nothing moves by itself any more: every tank rests on its ground (none falling, none over a
    // gap it will fall into once its state ends), no mine or item box will go off or be picked up in the
    // next tick, every ground fire rests on its ground (none climbing out of the ground, none whose ground
    // went), no gas cloud or ground fire stands in the rain and no column an item started is still
    // appearing: what changes in the ticks each client runs at its own pace has come to its end.
    bool Settled() const;

    // ---- turns (battle_turns.cpp) ----
    // S_PLAY_SETUP: a bonus byte kept while a quiet set-up is due; the room master answers with its
    // set-up (SendTurnSetup).
    void OnSetupRequest(std::span<const std::uint8_t> body);
    // The room master's turn set-up, C_PLAY_SETUP: the wind, the weather and the events it draws. The
    // draws come from m_LocalRandom; only the sent values are shared.
    void SendTurnSetup(int bonus);
    // S_PLAY_TURN: the wind, the weather and the turn's events, then the turn (when no event ran); false
    // for a body too short to hold a turn (nothing changes).
    bool ApplyTurnInfo(std::span<const std::uint8_t> body);
    void StartTurn(int slot);
    void EndTurnCountdowns();
    // A shell of sub id `sub` (-1: the sky strike) ended the shot (hit 1), or the turn ended without a
    // shot (hit 0).
    void EndShot(int sub, int hit);
    // The player of a slot is out; nothing for a slot beyond 7 or without a tank. The server's word
    // reaches each client at its own tick: heard while what a shot or a turn's events started still runs
    // (see HoldingHeard), the tank is marked dead only once all of it has ended (the sound plays at
    // once). Where the tank's hit points ran out, every client has marked it dead already, on the same
    // tick. A boss's death takes its team with it (ApplyBossRule) when it is applied, on every client
    // alike.
    void OnPlayerDead(int slot);
    // Whether the server's word that the player of a slot is out has been heard: still pending behind a
    // simulation (its own, or its team's boss's in boss mode), or applied (the tank is dead). False for a slot
    // beyond 7 or without a tank.
    bool IsDeathHeard(int slot) const;
    void StartRain(int turns);
    void StartDarkness(int turns);
    void StartFireWall(int turns, int x);
    void StartTornado(int turns, int x);

    // ---- the turn's events (battle_events.cpp) ----
    // Runs the turn's next pending event; with none, returns 0, or with the ready flag sends
    // C_PLAY_READY and returns 1.
    int RunPendingEvent(int readyFlag);
    // A column was not placed because one of its kind stands: a turn event's column goes on with the turn.
    void ColumnRefused(int sub, int justPlaced);
    // Whether the ticks run now are ticks every client runs alike: from the fire of a shot, or the start
    // of a turn's events, to their end.
    bool SimulationRunning() const;
    // Whether deaths and position messages heard now wait (in the order heard) instead of taking effect:
    // from the fire of a shot, or the start of a turn's events, until what they started has ended on this
    // client: the simulation, the falls and meetings it started (m_bSettling), and for a second shot
    // the wait for the shooter's word and the second shot itself. Each client reaches that end at its own
    // tick, but in the same state: what was heard is applied there.
    bool HoldingHeard() const;
    // The transport with a box of `kind` (0: a supply drop) over x.
    CMapEvent* SpawnMapEvent(int x, int kind);
    // A box falling from row y at x (px).
    CFallingBox* SpawnFallingBox(int x, int y, int kind);
    // A box of `kind` on the first ground at or below (x, y); none where there is no ground.
    CItemBox* SpawnItemBox(int x, int y, int kind);

    // ---- relays and items (battle_relay.cpp) ----
    // S_PLAY_RELAY and S_PLAY_ITEMRELAY: the sender's slot and the scrambled relay body. Bodies too short
    // for their sub-code, slots without a tank and items beyond the table are dropped.
    void OnRelayMessage(std::uint16_t id, std::span<const std::uint8_t> body);
    // The own player uses the item of slot 0..3 (the play screen then sends C_PLAY_USEITEM).
    void UseItem(int slot);
    // 106: the sender used item index `item`.
    void OnItemUsed(CTank& sender, const CRelayMessage& relay);
    // 91: the tank fires an armed item shot.
    void OnItemShotFired(CTank& tank, const CRelayMessage& relay);
    // 76: the thief shows what it stole.
    void ShowItemStolen(CTank& thief);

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

    // ---- turn state ----
    // The tanks in play (see InPlay): weather and columns of a set-up last this many turns + 1.
    int LivingTanks() const;
    // The display's palette: the darkness copy while the own screen is dark, else the stage's.
    void ShowStagePalette();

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
    // The developer's aim aid (aim_aid.h), from the settings; the first tank made on a machine whose
    // address does not match clears it for the rest of the run.
    int m_bAimAid = 0;
    int m_iLastPowerX = kInitialPowerX;
    // The gift seen in this battle, read by the result screen.
    char m_szGiftName[16] = {};
    int m_iGiftItem = -1;
    int m_iGiftValue = 0;
    int m_bStageRefused = 0;

    // ---- turn state (the play screen's set-up starts some of it) ----
    int m_bStageEventArmed = 0;     // the stage event's opening is still to be shown
    int m_iWindDrift = 1;           // +1 or -1: the room master's wind drifts this way
    int m_iWindFlipCountdown = 0;   // set-ups until the drift turns
    int m_iReadyTicks = 0;          // 1 once another player's shot ended: C_PLAY_READY 20 ticks later
    // The room master's set-up values, kept by every client from each S_PLAY_TURN, so that a new room
    // master goes on from them: the next set-up carries the wind only, a bonus byte kept while it is due,
    // a bonus drop below 10 is still allowed, the supply drops made.
    std::uint8_t m_byQuietSetup = 0;
    int m_iDeferredBonus = 0;
    std::uint8_t m_byJackpotEnabled = 1;
    int m_iJackpotSlot = 0;         // the room master's next slot for a supply drop
    int m_iJackpotCount = 0;
    int m_iLastTurnSlot = -1;
    int m_iSameTurnCount = 0;
    int m_iLeafTick = 0;            // 0..3: a leaf falls when it comes round to 0
    // The last S_PLAY_TURN; its events are cleared one by one as they run.
    CTurnData m_TurnData;
    int m_iTurnNumber = 0;          // S_PLAY_TURN messages applied in this battle
    int m_iShotNumber = 0;          // shots fired in this battle (each gives a digest)
    int m_bSimulating = 0;          // see SimulationRunning
    // A simulation has ended here and the falls and ground objects' meetings it started may still run.
    int m_bSettling = 0;
    // Both halves of the second shot's hand-shake have happened inside a tick: the second shot fires at
    // the end of that tick, once the first shot's last impact is over.
    int m_bSecondShotDue = 0;
    int m_bEndReported = 0;         // the battle's end digest was reported
    // Deaths and position messages heard while news waits (HoldingHeard), in the order heard; a death is
    // marked when it is applied.
    struct CHeard {
        int iSlot;
        int bDeath;                 // a player out; otherwise a position message
        int iX, iY, bFacingRight;
    };
    std::vector<CHeard> m_Heard;
    // The slots (bit n: slot n) of the deaths among them.
    std::uint8_t PendingDeaths() const;
    // Item 27 lifted the darkness weather from the own screen (until darkness starts again).
    int m_bDarknessLifted = 0;
    // The panel's item slots under the mouse: the slot a click uses (-1 none), the slot hovered (10: the
    // centring hint) and how long it has been hovered.
    int m_iItemSlotPick = -1;
    int m_iItemSlotHover = -1;
    int m_iItemSlotHoverPrev = -1;
    int m_iItemHoverTicks = 0;

    // The simulation draws only from m_Random: every client seeds it alike when a battle starts and
    // again before each shared use (random mines, meteors, earthquake), so it holds the same state on
    // every client and is part of the digest. What one client draws on its own, for values it sends or
    // keeps to itself (the room master's set-ups and their starting values, the item a random box gives
    // the own tank), comes from m_LocalRandom; the visual effects (overlays, idle variants, smoke,
    // leaves, rain drops) draw from m_VisualRandom.
    platform::RandomGenerator m_Random;
    platform::RandomGenerator m_LocalRandom;
    platform::RandomGenerator m_VisualRandom;
    // Pixels the shells' walks have visited (a measure for the benchmarks).
    std::uint64_t m_nTracedPixels = 0;

private:
    // The fire of a shot on every client alike: the tanks on the ground, the simulation on, the digest.
    void BeginShot(CTank& shooter);
    // The second shot's hand-shake (the own tank's m_bSecondShotReady holds the half that came first):
    // the first shot's end here (kFirstShotEnded) and the shooter's relay heard (kSecondShotHeard: 46,
    // kShooterOutHeard: 31), in either order. With both, a 46 makes the second shot due and a 31 starts
    // the ready countdown.
    enum SecondShotHalf { kNoHalf = 0, kFirstShotEnded = 1, kSecondShotHeard = 2, kShooterOutHeard = 3 };
    void MeetSecondShotHalf(int half);
    // Whether the first shot of a second shot has ended here and the shooter's word is still awaited.
    bool AwaitingSecondShot() const;
    // The hand-shake forgotten: a new shot or turn begins.
    void ResetSecondShot();
    // The turn tank fires its second shot with the values of its first, after the falls and meetings of
    // the first shot's last impact have run to their end.
    void FireSecondShot();
    // The end of a simulation (a shot, the turn's events): what it started settles from here on.
    void EndSimulation();
    // A relay's effect on the tank of the sender's slot.
    void OnFireRelay(CTank& tank, const CRelayMessage& relay);
    void OnSecondShotRelay();
    // A tank's own client says where it stands. Heard while a simulation runs, it waits for its end:
    // the sender sent it from a moment of the simulation this client may not have reached yet.
    void OnPositionRelay(CTank& tank, const CRelayMessage& relay);
    void ApplyPosition(CTank& tank, int x, int y, int facingRight);
    // The first living tank that steals items (item 23), or none.
    CTank* Thief() const;
    // An item or item shot goes to the thief: on the thief's own client into its item slots.
    void StealItem(CTank& thief, const CRelayMessage& relay);
    // A column with its turns and sound; justPlaced when a turn event places it.
    void StartColumn(bool tornado, int turns, int x, int justPlaced);
    // The meteor shower of seed and centre v (RunPendingEvent step 4).
    void StartMeteorShower(int v);
    void StartEarthquake(int seed);
    void EndTurnOfTurnTank();
    // The turn's x of a tank's surroundings (drop, meteor): its x + rand() % 51 - 20, within the stage.
    int NearTankX(const CTank& tank, platform::RandomGenerator& random) const;
    // The slot at or after `from` (wrapping) holding a tank, -1 when none does.
    int SlotWithTankFrom(int from) const;
    // A new battle's turn state, with the battle's generator at its starting state.
    void ResetTurnState();
    // What was heard while news waited, in the order heard, before anything else runs.
    void ApplyHeard();
    // The falls and ground objects' meetings still to come run now, as the ticks that would run them
    // (the world's tick alone), until the battle has settled (Settled).
    void SettleTicks();
    // Everything a simulation started runs to its end (SettleTicks) and what was heard meanwhile is
    // applied there (ReachSettledPoint), as often as applying it starts more.
    void SettleAll();
    // The point where what a simulation started has ended: what was heard is applied; whatever that
    // sets moving settles next (m_bSettling).
    void ReachSettledPoint();
    // Before a shot or a turn: everything that still runs settled (SettleAll), then every tank on its
    // ground, so that every client starts it from the same tanks whatever point of a fall or walk each
    // had reached.
    void SettleTanksForSimulation();
    // The death of a tank applied: its dead state and flag, and in the boss mode, for a boss (a tank with
    // the boss mark), the boss rule.
    void MarkDead(CTank& tank);
    // A team whose boss falls is out: its members in play lose their hit points and are marked dead.
    void ApplyBossRule(const CTank& boss);
    // Whether the boss rule takes `mate` with `fallen`: the fallen tank is its team's boss (marked by the
    // play screen) and the mate is another tank of that team still in play.
    static bool BossRuleTakes(const CTank& fallen, const CTank& mate);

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
