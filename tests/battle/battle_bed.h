// The battle test bed: a battle in-process over the stage fixture, with the game data the generator
// writes (item prices from 100 in steps of 50, so items from 11 on cost more than 600) and recording
// ports in place of the application. The sink records every frame with its relay body decoded; the turn
// logic is either the battle's own or a recording stand-in (to look at shells and columns alone).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/battle/battle.h"
#include "client/battle/map_objects.h"
#include "client/battle/relay_codec.h"
#include "client/battle/shell.h"
#include "client/battle/shell_classes.h"
#include "client/battle/tank.h"
#include "client/data/game_data.h"
#include "client/data/lzh_codec.h"
#include "client/render/graphics_manager.h"
#include "client/server_data/battle_settings.h"
#include "client/server_data/server_data.h"
#include "client/variant/build_profile.h"
#include "client/widgets/push_button.h"
#include "tests/battle/stage_fixture.h"
#include "tools/mkdata/lib/game_data_files.h"
#include "tests/support/test_support.h"

namespace battlebed {

// A relay body read back: the sub-code and the numbers in their order (16-bit numbers XOR the room number
// and taken as signed, item bytes XOR its low byte, other bytes as they are).
struct Relay {
    int code = 0;
    std::vector<int> values;
};
// Reads a C_PLAY_RELAY or C_PLAY_ITEMRELAY body as built by the battle (before the builder scrambles it)
// with the battle's own decoder; nullopt when the decoder refuses it.
std::optional<Relay> DecodeRelay(const std::vector<std::uint8_t>& body, std::uint16_t room);
// The body of S_PLAY_RELAY / S_PLAY_ITEMRELAY the server makes of a relay body the client of `slot`
// sent: the slot byte, then the body scrambled with the settings' relay table.
std::vector<std::uint8_t> EchoBody(int slot, std::span<const std::uint8_t> sent);

struct SentFrame {
    std::uint16_t id = 0;
    std::vector<std::uint8_t> body;
    int encipher = 0;
    std::optional<Relay> relay;   // C_PLAY_RELAY bodies, decoded
};

class RecordingSink : public IBattleSink {
public:
    // Relay bodies are decoded with the room number of this record.
    void SetServerData(const CServerData* data) { m_pData = data; }
    void Send(std::uint16_t id, std::span<const std::uint8_t> body, int encipher) override;

    std::vector<std::uint16_t> Ids() const;
    std::vector<Relay> Relays() const;
    // The frames of one id.
    std::vector<SentFrame> Of(std::uint16_t id) const;
    void Clear()
    {
        frames.clear();
        echoed = 0;
    }

    std::vector<SentFrame> frames;
    std::size_t echoed = 0;   // frames the bed has echoed back (EchoSent)

private:
    const CServerData* m_pData = nullptr;
};

class RecordingSound : public IBattleSound {
public:
    struct Call {
        int id;
        int loop;       // -1 for a stop
        bool operator==(const Call&) const = default;
    };
    void PlayEffect(int id, int loop) override { calls.push_back({id, loop}); }
    void StopEffect(int id) override { calls.push_back({id, -1}); }
    // The ids played (stops left out).
    std::vector<int> Played() const;

    std::vector<Call> calls;
};

class HeldKeys : public IBattleKeys {
public:
    bool IsDown(int virtualKey) const override { return held.count(virtualKey) != 0; }
    std::set<int> held;
};

class RecordingScreen : public IBattleScreen {
public:
    void EnableButton(int id, int on) override { states[id] = on ? CPushButton::kNormal : CPushButton::kDisabled; }
    int ButtonState(int id) const override;
    void SetPalette(const Palette256& palette) override { palettes.push_back(palette); }
    void RequestMode(int mode) override { modes.push_back(mode); }
    void Close() override { closed = true; }
    void ReportDigest(int shot, std::uint64_t digest) override { digests.push_back({shot, digest}); }
    // The end digest goes into the same list, as shot kEnd.
    void ReportEndDigest(std::uint64_t digest) override { digests.push_back({kEnd, digest}); }
    static constexpr int kEnd = 0;

    struct Digest {
        int shot;
        std::uint64_t value;
        bool operator==(const Digest&) const = default;
    };
    std::map<int, int> states;   // buttons not listed are in the normal state
    std::vector<Palette256> palettes;
    std::vector<int> modes;
    bool closed = false;
    std::vector<Digest> digests;
};

// Records every call the battle hands to the turn logic; `onEndShot` lets a test stand in for the turn
// logic. The simulation runs (hazards drift and harm) while `simulating` is set.
class RecordingTurns : public IBattleTurnController {
public:
    struct EndShotCall {
        int sub, hit;
        bool operator==(const EndShotCall&) const = default;
    };
    struct Column {
        int turns, x;
        bool operator==(const Column&) const = default;
    };
    struct Refusal {
        int sub, justPlaced;
        bool operator==(const Refusal&) const = default;
    };

    void EndShot(int sub, int hit) override;
    void StartFireWall(int turns, int x) override { fireWalls.push_back({turns, x}); }
    void StartTornado(int turns, int x) override { tornados.push_back({turns, x}); }
    int RunPendingEvent(int readyFlag) override;
    void ColumnRefused(int sub, int justPlaced) override { refusals.push_back({sub, justPlaced}); }
    bool SimulationRunning() const override { return simulating; }

    std::vector<EndShotCall> endShots;
    std::vector<Column> fireWalls;
    std::vector<Column> tornados;
    std::vector<int> pendingEvents;
    std::vector<Refusal> refusals;
    std::function<void(int sub, int hit)> onEndShot;
    int pendingEventResult = 0;
    bool simulating = true;
};

// A mine in the world as the tests compare it.
struct Mine {
    int x, y, owner;
    bool operator==(const Mine&) const = default;
};

// Whose turn logic the bed's battle runs: the battle's own, or the recording stand-in `turns`.
enum class BedTurns { kRecorded, kOwn };

// A battle with its own data folder (game data and the stage fixture "stage00001"), game data, server data
// record, graphics manager and recording ports. The profile is selected for the bed's life.
class BattleBed {
public:
    static constexpr const char* kStage = "stage00001";
    static constexpr std::uint16_t kRoom = 0x1234;

    explicit BattleBed(const BuildProfile& profile = kQuorvane2Profile, BedTurns turnLogic = BedTurns::kRecorded);
    explicit BattleBed(BedTurns turnLogic) : BattleBed(kQuorvane2Profile, turnLogic) {}
    ~BattleBed();
    BattleBed(const BattleBed&) = delete;
    BattleBed& operator=(const BattleBed&) = delete;

    CBattle& Battle() { return *m_pBattle; }
    CTerrain& Terrain() { return *m_pBattle->m_pTerrain; }
    CGameData& GameData() { return m_GameData; }
    CServerData& ServerData() { return *m_pServerData; }
    CBattleSettings& Settings() { return m_Settings; }
    CGraphicsManager& Graphics() { return *m_pGraphics; }
    const std::filesystem::path& DataDir() const { return m_Dir.path(); }

    // Game data other than the generator's default set, written and loaded again.
    void WriteGameData(const datagen::GameDataSet& set);
    // Writes the fixture (under another name or with options) into the data folder.
    void WriteStage(const std::string& baseName, const stagefixture::StageOptions& options = {});
    bool LoadStage(const std::string& baseName = kStage);
    // Ground rows made in memory: front and mask frames of the size given, placed by offsetY.
    bool BuildRows(const datagen::Image& front, const datagen::Image& mask, std::int16_t offsetY = 0);

    // A battle slot as the game-start message fills it, with its start x (the start value is x - 60).
    void AddPlayer(int slot, int type, int x, int team = 0, const char* name = "player", const char* guild = "");
    // CreatePlayers with the own slot given.
    bool CreatePlayers(int ownSlot);
    // The stage and four players of tank type 1 at x 100, 900, 1000 and 1100 in slots 0-3 (teams 0, 1,
    // 0, 1), items allowed, created with the own slot given.
    bool FourPlayers(int ownSlot);
    // A player added and the players created in one go: the tank of `slot`.
    CTank* Place(int slot, int type, int x, int team = 0, int ownSlot = 0);
    // What the turn start gives the tank of the turn (a stand-in for StartTurn with the recorded turns).
    void GiveTurn(CTank* tank);
    // Battle ticks (the world's objects tick in type order within each).
    void Tick(int n = 1);
    // The server's echo of a relay body from the client of `slot`, handed to the battle.
    void Echo(int slot, std::span<const std::uint8_t> sent);
    // Every relay the battle sent since the last call, echoed back as from the own slot, in order.
    void EchoSent();

    // The world's objects of one type, in list order (shells by sub id).
    template <class T>
    std::vector<T*> ObjectsOf(int type)
    {
        std::vector<T*> found;
        for (CDrawObject* o = m_pBattle->m_pWorld->First(); o; o = m_pBattle->m_pWorld->Next(o))
            if (o->m_nType == type) found.push_back(static_cast<T*>(o));
        return found;
    }
    std::vector<CShell*> Shells() { return ObjectsOf<CShell>(CShell::kType); }
    // Every object of the world but the tanks goes (the battle's pointers to tanks stay good).
    void ClearAllButTanks();
    // A shell of a tank type's weapon put into the world at (x, y) px with velocity (vx, vy) in 1/100 px
    // a tick and the wind as its acceleration: the weapon's values from the game data, team 0, ending
    // the shot.
    CWeaponShell* AddShell(int type, int firstWeapon, int x, int y, std::int64_t vx, std::int64_t vy, int wind = 0,
                           int sub = 0);
    std::vector<Mine> Mines();

    RecordingSink sink;
    RecordingSound sound;
    HeldKeys keys;
    RecordingScreen screen;
    RecordingTurns turns;

private:
    testsupport::TempDir m_Dir;
    CLzhCodec m_CodecA;
    CLzhCodec m_CodecB;
    std::unique_ptr<CGraphicsManager> m_pGraphics;
    CGameData m_GameData;
    std::unique_ptr<CServerData> m_pServerData;
    CBattleSettings m_Settings;
    std::unique_ptr<CBattle> m_pBattle;
    std::unique_ptr<CPictureFrame> m_pFront;
    std::unique_ptr<CPictureFrame> m_pMask;
};

inline void PrintTo(const BuildProfile* profile, std::ostream* os) { *os << profile->programName; }
inline const BuildProfile* const kBothProfiles[] = {&kQuorvane2Profile, &kHalcyraProfile};

}  // namespace battlebed
