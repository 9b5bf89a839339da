// Two clients of one battle, each on its own bed: the client whose player acts and a client that follows
// that player by the relays the server echoes. Where the acting player's tank leaves the world, where a
// hit state or the poison's switch ends a tick apart, where a boss falls, where several relays come in
// one update and where news finds fires or a column still changing, both end with the same tanks and the
// same digest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <span>
#include <vector>

#include "client/base/game_settings.h"
#include "client/battle/hazards.h"
#include "client/battle/relay_codec.h"
#include "client/battle/shot_planner.h"
#include "client/net/message_ids.h"
#include "platform/window_messages.h"
#include "tests/battle/battle_bed.h"
#include "tests/battle/replay_harness.h"

namespace {

using battlebed::BattleBed;
using battlebed::BedTurns;

struct Seat {
    int slot, type, x, team;
};

// What every client must agree on about a tank.
struct TankState {
    int slot, x, y, fallSpeed, hp, dead, removed;
    bool operator==(const TankState&) const = default;
};

void PrintTo(const TankState& s, std::ostream* os)
{
    *os << "{slot " << s.slot << " x " << s.x << " y " << s.y << " speed " << s.fallSpeed << " hp " << s.hp << " dead "
        << s.dead << " removed " << s.removed << "}";
}

std::vector<TankState> States(const CBattle& battle)
{
    std::vector<TankState> states;
    for (const CTank* t = battle.FirstTank(); t; t = battle.NextTank(t))
        states.push_back({t->Slot(), t->m_iX, t->m_iY, t->m_iFallSpeed, t->m_iHp, t->m_bDead, t->m_bRemoved});
    return states;
}

// The server's frames, in the order it sends them: the acting client's relays echoed, and what a test puts
// in between them (a player out, a turn). Each client hears them in this order, at its own pace.
struct ServerFrame {
    std::uint16_t id;
    std::vector<std::uint8_t> body;
};

class TwoClients {
public:
    TwoClients(const std::vector<Seat>& seats, int actingSlot, int receivingSlot)
    {
        Start(acting, seats, actingSlot);
        Start(receiving, seats, receivingSlot);
    }

    // The turn of a slot on both clients.
    void GiveTurn(int slot)
    {
        acting.GiveTurn(acting.Battle().Tank(slot));
        receiving.GiveTurn(receiving.Battle().Tank(slot));
    }
    // The relays the acting client sent since the last call, into the server's frames.
    void Sync()
    {
        const std::vector<battlebed::SentFrame>& sent = acting.sink.frames;
        for (; m_nSynced < sent.size(); ++m_nSynced) {
            const battlebed::SentFrame& f = sent[m_nSynced];
            if (f.id == C_PLAY_RELAY || f.id == C_PLAY_ITEMRELAY)
                stream.push_back({f.id == C_PLAY_RELAY ? S_PLAY_RELAY : S_PLAY_ITEMRELAY,
                                  battlebed::EchoBody(acting.ServerData().m_iMySlot, f.body)});
        }
    }
    // A frame of the server's, after what the acting client sent so far.
    void Put(std::uint16_t id, std::vector<std::uint8_t> body)
    {
        Sync();
        stream.push_back({id, std::move(body)});
    }
    // A relay from the client of another slot, echoed by the server.
    void PutRelay(int slot, std::span<const std::uint8_t> sent)
    {
        const bool item = !sent.empty() && sent[0] == kRelayItemUse;
        Put(item ? S_PLAY_ITEMRELAY : S_PLAY_RELAY, battlebed::EchoBody(slot, sent));
    }
    // What one client has not heard yet of the server's frames, heard in one update.
    void EchoTo(BattleBed& bed)
    {
        while (HearNext(bed)) {
        }
    }
    // The first frame one client has not heard yet, heard now; false when it has heard them all.
    bool HearNext(BattleBed& bed)
    {
        Sync();
        std::size_t& heard = &bed == &acting ? m_nHeardByActing : m_nHeardByReceiving;
        if (heard == stream.size()) return false;
        replay::Deliver(bed.Battle(), stream[heard].id, stream[heard].body);
        ++heard;
        return true;
    }
    // Ticks of both clients; each hears the server before its tick, the receiving one only when `heard`.
    void Tick(int n, bool heard = true)
    {
        for (int i = 0; i < n; ++i) {
            EchoTo(acting);
            acting.Tick();
            if (heard) EchoTo(receiving);
            receiving.Tick();
        }
    }
    // Ticks of one client alone, hearing the server before each.
    void TickOne(BattleBed& bed, int n)
    {
        for (int i = 0; i < n; ++i) {
            EchoTo(bed);
            bed.Tick();
        }
    }
    void ExpectAlike(const char* what)
    {
        EXPECT_EQ(States(acting.Battle()), States(receiving.Battle())) << what;
        EXPECT_EQ(acting.Battle().m_Random.State(), receiving.Battle().m_Random.State()) << what;
        EXPECT_EQ(acting.Battle().Digest(), receiving.Battle().Digest()) << what;
    }
    // The turn tank of the acting client walks right onto the mine or box in its way while the receiving
    // client hears nothing, walks on and fires; the receiving client then hears the walk, the position
    // message of the mine or box and the fire in one update. Both meet it and start the shot alike.
    void WalkOntoAndFire(int slot, const char* what)
    {
        GiveTurn(slot);
        acting.keys.held = {platform::VK_RIGHT};
        Tick(60, false);
        ASSERT_TRUE(acting.ObjectsOf<CGroundObject>(worldtype::kGroundObject).empty()) << what << " met";
        acting.keys.held = {platform::VK_SPACE};
        Tick(10, false);
        acting.keys.held.clear();
        Tick(1, false);
        Tick(300);
        EXPECT_TRUE(receiving.ObjectsOf<CGroundObject>(worldtype::kGroundObject).empty()) << what;
        ASSERT_EQ(acting.screen.digests.size(), 1u) << what << ": the shot";
        EXPECT_EQ(receiving.screen.digests, acting.screen.digests) << what << ": the shot starts alike";
        ExpectAlike(what);
    }

    BattleBed acting{BedTurns::kOwn};
    BattleBed receiving{BedTurns::kOwn};
    std::vector<ServerFrame> stream;

private:
    static void Start(BattleBed& bed, const std::vector<Seat>& seats, int ownSlot)
    {
        ASSERT_TRUE(bed.LoadStage());
        for (const Seat& s : seats) bed.AddPlayer(s.slot, s.type, s.x, s.team);
        bed.ServerData().m_byItemsOn = 1;
        ASSERT_TRUE(bed.CreatePlayers(ownSlot));
    }

    std::size_t m_nSynced = 0;
    std::size_t m_nHeardByActing = 0;
    std::size_t m_nHeardByReceiving = 0;
};

TEST(TwoClientsTest, ATankWalkedOffTheStageIsOutAtTheSameRowEverywhere)
{
    TwoClients c({{0, 1, 600, 0}, {3, 1, stagefixture::kChasmX - 10, 1}}, 3, 0);
    c.GiveTurn(3);
    c.acting.keys.held = {platform::VK_RIGHT};
    c.Tick(80);
    ASSERT_EQ(c.acting.Battle().Tank(3)->m_bRemoved, 1) << "walked into the chasm and fell out";
    EXPECT_EQ(c.receiving.Battle().Tank(3)->m_bRemoved, 1);
    EXPECT_EQ(c.acting.Battle().Tank(3)->m_iY, CTerrain::kRows);
    c.ExpectAlike("out of the world");
}

// Each client times the end of the hit state (the animation's phase flips in every tick since the tank was
// made) and the poison's switch itself; ground that opens while one client still shows the hit and the
// other does not must trace the same rows on both.
TEST(TwoClientsTest, GroundOpeningAsAHitStateEndsIsFallenThroughAlike)
{
    struct Case {
        const char* what;
        int laterTicks;   // the receiving client waited this much longer before the shot
        bool poisoned;
    };
    const Case cases[] = {
        {"the hit state ends a tick apart", 1, false},
        {"the poisoned state cuts the hit state two ticks apart", 2, true},
    };
    for (const Case& k : cases) {
        TwoClients c({{0, 1, 100, 0}, {1, 1, 900, 1}}, 0, 1);
        for (BattleBed* bed : {&c.acting, &c.receiving}) {
            CTank* tank = bed->Battle().Tank(1);
            tank->m_bPoisoned = k.poisoned ? 1 : 0;   // by an earlier shot, at the same tick everywhere
            tank->m_iPoisonCount = 0;
        }
        c.acting.Tick(30);
        c.receiving.Tick(30 + k.laterTicks);
        // A shell's blast beside the tank, on both at the same tick of the shot.
        for (BattleBed* bed : {&c.acting, &c.receiving}) {
            CTank* tank = bed->Battle().Tank(1);
            bed->Battle().HurtTank(*tank, 40);
            tank->SetAnim(CTank::kHit, 0);
        }
        bool opened = false;
        for (int tick = 0; tick < 60; ++tick) {
            const CTank& a = *c.acting.Battle().Tank(1);
            const CTank& r = *c.receiving.Battle().Tank(1);
            // A later shell of the shot opens the ground under it while the two clients show it apart.
            if (!opened && (a.m_iAnim == CTank::kHit) != (r.m_iAnim == CTank::kHit)) {
                opened = true;
                for (BattleBed* bed : {&c.acting, &c.receiving}) bed->Terrain().CarveCrater(900, 720, 60);
            }
            c.Tick(1);
            ASSERT_EQ(States(c.acting.Battle()), States(c.receiving.Battle())) << k.what << ", tick " << tick;
        }
        EXPECT_TRUE(opened) << k.what << ": the two clients never showed the tank apart";
        EXPECT_GT(c.acting.Battle().Tank(1)->m_iY, stagefixture::kFlatSurface) << k.what << ": it fell";
        c.ExpectAlike(k.what);
    }
}

// In the boss mode a team whose boss falls is out: every client applies it with the boss's death (after
// the shot in which the server's word came), the mate's own client reports it.
TEST(TwoClientsTest, TheBossRuleOnEveryClient)
{
    struct Case {
        const char* what;
        int fallen;
        int mate;   // the tank that goes with it, -1 none
    };
    const Case cases[] = {
        {"the acting client's boss", 0, 2},
        {"the receiving client's boss", 1, 3},
        {"a player who is no boss", 2, -1},
    };
    for (const Case& k : cases) {
        TwoClients c({{0, 1, 200, 0}, {1, 1, 400, 1}, {2, 1, 600, 0}, {3, 1, 800, 1}}, 2, 3);
        for (BattleBed* bed : {&c.acting, &c.receiving}) {
            CBattle& battle = bed->Battle();
            battle.Tank(0)->m_iEmote = 0;
            battle.Tank(1)->m_iEmote = 1;
            battle.m_bSimulating = 1;   // a shot is flying
            battle.OnPlayerDead(k.fallen);
        }
        EXPECT_EQ(c.acting.Battle().Tank(2)->m_bDead, 0) << k.what << ": nothing while the shot flies";
        EXPECT_EQ(c.receiving.Battle().Tank(3)->m_bDead, 0) << k.what;
        for (BattleBed* bed : {&c.acting, &c.receiving}) bed->Battle().m_bSimulating = 0;
        c.Tick(1);
        for (BattleBed* bed : {&c.acting, &c.receiving}) {
            for (const int slot : {2, 3}) {
                const CTank& tank = *bed->Battle().Tank(slot);
                const bool out = slot == k.mate || slot == k.fallen;
                EXPECT_EQ(tank.m_bDead, out ? 1 : 0) << k.what << ", slot " << slot;
                EXPECT_EQ(tank.m_iHp == 0, slot == k.mate) << k.what << ", slot " << slot;
            }
        }
        EXPECT_EQ(c.acting.sink.Of(C_PLAY_DEAD).size(), k.mate == 2 ? 1u : 0u) << k.what;
        EXPECT_EQ(c.receiving.sink.Of(C_PLAY_DEAD).size(), k.mate == 3 ? 1u : 0u) << k.what;
        c.ExpectAlike(k.what);
    }
}

// The acting player walks onto a mine or a box, walks on and fires; the receiving client hears the walk,
// the position message of the mine or box and the fire in one update.
TEST(TwoClientsTest, AMineOrABoxMetOnAWalkIsMetWhereSeveralRelaysComeInOneUpdate)
{
    struct Case {
        const char* what;
        bool mine;
    };
    for (const Case k : {Case{"a mine", true}, Case{"an item box", false}}) {
        TwoClients c({{0, 1, 100, 0}, {1, 1, 1000, 1}}, 1, 0);
        for (BattleBed* bed : {&c.acting, &c.receiving}) {
            if (k.mine)
                bed->Battle().SpawnMine(1040, 650, 1);
            else
                bed->Battle().SpawnItemBox(1040, 650, 5);
        }
        c.WalkOntoAndFire(1, k.what);
    }
}

// What one client draws on its own stays out of the battle's generator: the room master's set-ups (only
// the values it sends are shared) and the item of a random box, drawn where the own walk meets the box on
// the acting client and where the position message puts the tank on the other. Both clients end with the
// same generator and the same digest, at the shot and after it.
TEST(TwoClientsTest, TheMastersSetUpsAndARandomBoxDrawNothingFromTheBattlesGenerator)
{
    struct Case {
        const char* what;
        bool actingIsMaster;
    };
    for (const Case k : {Case{"the acting client is the room master", true},
                         Case{"the receiving client is the room master", false}}) {
        TwoClients c({{0, 1, 100, 0}, {1, 1, 1000, 1}}, 1, 0);
        for (BattleBed* bed : {&c.acting, &c.receiving}) {
            bed->ServerData().m_bIAmMaster = (bed == &c.acting) == k.actingIsMaster ? 1 : 0;
            bed->Battle().SpawnItemBox(1040, 650, 0);
            // The server asks every client; the room master answers, with a bonus box the second time.
            for (const std::uint8_t bonus : {0, 12}) {
                const std::uint8_t body[] = {bonus};
                bed->Battle().OnSetupRequest(body);
            }
        }
        BattleBed& master = k.actingIsMaster ? c.acting : c.receiving;
        ASSERT_EQ(master.sink.Of(C_PLAY_SETUP).size(), 2u) << k.what;
        c.WalkOntoAndFire(1, k.what);
    }
}

// ---- the second shot, the turn start and deaths: each client at its own point of the battle ----

// Where a shot of the tank, facing right at world angle `angle`, comes down.
CShotModel::Landing LandingOf(const CBattle& battle, const CTank& shooter, int angle, int power)
{
    const CTank::Muzzle muzzle = shooter.MuzzleFor(1);
    return CShotModel(battle).Fly(muzzle.x, muzzle.y, CShell::StartVelocity(angle, power));
}

// The powers (rising) with which a shot of the tank, facing right at world angle `angle`, comes down where
// `lands` says.
std::vector<int> PowersLanding(const CBattle& battle, const CTank& shooter, int angle,
                               const std::function<bool(const CShotModel::Landing&)>& lands)
{
    std::vector<int> powers;
    for (int power = 1; power <= shooter.m_iPowerLimit; ++power)
        if (lands(LandingOf(battle, shooter, angle, power))) powers.push_back(power);
    return powers;
}

// Up to three of the powers: the first, the middle and the last.
std::vector<int> SomeOf(const std::vector<int>& powers)
{
    if (powers.size() <= 3) return powers;
    return {powers.front(), powers[powers.size() / 2], powers.back()};
}

std::vector<std::uint8_t> Bytes(const CRelayBody& relay) { return {relay.Bytes().begin(), relay.Bytes().end()}; }

// A quiet S_PLAY_TURN for a slot.
std::vector<std::uint8_t> QuietTurn(int slot)
{
    std::vector<std::uint8_t> body(CTurnData::kTurnBytes, 0);
    body[16] = static_cast<std::uint8_t>(slot);
    return body;
}

constexpr int kBehind = 6;     // ticks a client runs behind the shooter's own client
constexpr int kLate = 25;      // ticks a client waits, its own shot ended, for news that comes late
constexpr int kAfter = 600;    // ticks for everything to end and settle

// A shot of the acting client's own tank (slot 0, which holds the turn on both clients), as its keys send
// it; both clients then hear it from the server.
void FireOwnShot(TwoClients& c, int angle, int power)
{
    CTank& shooter = *c.acting.Battle().Tank(0);
    shooter.m_bFired = 1;
    c.acting.Battle().SendRelay(
        CRelayEncoder(BattleBed::kRoom).Fire(shooter.m_iX, shooter.m_iY, 1, 1, angle, power, 0).Bytes());
}

// The shooter of slot 0 has a second shot (item 24, used on every client alike). Its own client fires,
// ends its first shot and sends the 46, which it hears back at once; the other client hears the 46 before
// its own first shot has ended (it runs behind), or after it (the news comes late). With the first shot
// at the shooter's feet (it falls into its crater and is hit) or far from it (on another tank, also with
// fires burning there whose ground its crater takes), both fire the second shot from the same battle and
// end alike.
TEST(TwoClientsTest, TheSecondShotGoesFromTheSameBattleOnEveryClient)
{
    struct Case {
        const char* what;
        bool atFeet;
        bool relayBeforeEnd;
        bool firesWhereItLands = false;
    };
    const Case cases[] = {
        {"at the feet, the 46 before the hearing client's end", true, true},
        {"at the feet, the 46 after the hearing client's end", true, false},
        {"far, the 46 before the hearing client's end", false, true},
        {"far, the 46 after the hearing client's end", false, false},
        {"fires far, the 46 before the hearing client's end", false, true, true},
        {"fires far, the 46 after the hearing client's end", false, false, true},
    };
    const std::vector<Seat> seats = {{0, 1, 900, 0}, {1, 1, 1150, 1}, {2, 1, 1090, 1}};
    for (const Case& k : cases) {
        const int angle = k.atFeet ? 88 : 45;
        std::vector<int> powers;
        {
            TwoClients probe(seats, 0, 1);
            const CBattle& b = probe.acting.Battle();
            powers = SomeOf(PowersLanding(b, *b.Tank(0), angle, [&](const CShotModel::Landing& l) {
                return k.atFeet ? std::abs(l.iX - 900) <= 12 : l.iSlot == 2;
            }));
        }
        ASSERT_FALSE(powers.empty()) << k.what;
        for (const int power : powers) {
            SCOPED_TRACE(testing::Message() << k.what << ", power " << power);
            TwoClients c(seats, 0, 1);
            const int landingX = LandingOf(c.acting.Battle(), *c.acting.Battle().Tank(0), angle, power).iX;
            for (BattleBed* bed : {&c.acting, &c.receiving}) {
                bed->Battle().Tank(0)->m_bDoubleShot = 1;
                if (k.firesWhereItLands)
                    for (const int dx : {-6, 6}) bed->Battle().SpawnGroundFire(landingX + dx, 0, 0);
            }
            c.GiveTurn(0);
            FireOwnShot(c, angle, power);
            if (k.relayBeforeEnd) {
                c.TickOne(c.acting, kBehind);
            } else {
                c.Tick(1);
                for (int t = 0; t < 2000 && c.receiving.Battle().SimulationRunning(); ++t) c.Tick(1, false);
                c.Tick(kLate, false);
            }
            c.Tick(kAfter);
            ASSERT_EQ(c.acting.screen.digests.size(), 2u) << "both shots fired";
            EXPECT_EQ(c.receiving.screen.digests, c.acting.screen.digests) << "both shots start alike";
            c.ExpectAlike("after the second shot");
        }
    }
}

// A shot from slot 0 breaks the ground under the tank of slot 1, over a cave; the tank still falls when
// the next turn comes, onto a mine on the cave's floor or past an item box there into a pit. Its own client
// (acting) and another one wait 1, 2, 10 or 40 ticks (and the other the rest of 41) before the turn: every
// client meets the mine or the box at the same place of the fall.
TEST(TwoClientsTest, ATankStillFallingAtTheTurnMeetsTheSameMinesAndBoxesEverywhere)
{
    struct Case {
        const char* what;
        bool mine;
        int actingWaits;
    };
    const Case cases[] = {
        {"a mine, 1 tick", true, 1},  {"a mine, 2 ticks", true, 2},  {"a mine, 10 ticks", true, 10},
        {"a mine, 40 ticks", true, 40}, {"a box, 1 tick", false, 1}, {"a box, 2 ticks", false, 2},
        {"a box, 10 ticks", false, 10}, {"a box, 40 ticks", false, 40},
    };
    const std::vector<Seat> seats = {{0, 4, 900, 0}, {1, 1, 1000, 1}};
    std::uint64_t firstMine = 0, firstBox = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TwoClients c(seats, 1, 0);
        for (BattleBed* bed : {&c.acting, &c.receiving}) {
            CBattle& b = bed->Battle();
            b.Tank(1)->m_iHp = -3000;   // it lives through the shot and the mine
            // A cave under a crust of 5 px.
            bed->Terrain().CarveCrater(1000, 755, 100);
            if (k.mine) {
                b.SpawnMine(1000, 760, 0);
            } else {
                // A pit in the cave's floor, and a box beside it within a tank's reach of the fall.
                for (const int y : {820, 845, 870}) bed->Terrain().CarveCrater(1000, y, 28);
                b.SpawnItemBox(1025, 760, 3);
            }
        }
        const CBattle& b = c.acting.Battle();
        const std::vector<int> powers =
            PowersLanding(b, *b.Tank(0), 45, [](const CShotModel::Landing& l) { return l.iSlot == 1; });
        ASSERT_FALSE(powers.empty());
        c.GiveTurn(0);
        c.PutRelay(0, Bytes(CRelayEncoder(BattleBed::kRoom).Fire(b.Tank(0)->m_iX, b.Tank(0)->m_iY, 1, 1, 45,
                                                                   powers.front(), 0)));
        c.Tick(1);
        for (int t = 0; t < 2000 && c.acting.Battle().SimulationRunning(); ++t) c.Tick(1);
        ASSERT_FALSE(c.receiving.Battle().SimulationRunning());
        ASSERT_GT(c.acting.Battle().Tank(1)->m_iFallSpeed, 0) << "the crust broke: falling";
        c.TickOne(c.acting, k.actingWaits);
        c.TickOne(c.receiving, 41 - k.actingWaits);
        c.Put(S_PLAY_TURN, QuietTurn(0));
        c.Tick(80);
        EXPECT_TRUE(c.acting.ObjectsOf<CGroundObject>(worldtype::kGroundObject).empty()) << "met";
        c.ExpectAlike(k.what);
        std::uint64_t& first = k.mine ? firstMine : firstBox;
        if (first == 0) first = c.acting.Battle().Digest();
        EXPECT_EQ(c.acting.Battle().Digest(), first) << "as after the other waits";
    }
}

// A turn of a slot that brings rain.
std::vector<std::uint8_t> RainyTurn(int slot)
{
    CTurnData turn;
    turn.iRainTurns = 3;
    const auto setup = turn.Encode();
    std::vector<std::uint8_t> body(setup.begin(), setup.end());
    body.push_back(static_cast<std::uint8_t>(slot));
    return body;
}

// What a shot or a turn start leaves to change by itself, in the ticks each client runs at its own pace
// once the simulation is over: fires lit in the ground climb out of it, fires whose ground went go out,
// the rain puts fires out, a tornado an item shot started appears. One client hears what comes next (the
// turn and its shot, or the game's end) at once, the other one frame every 30 ticks: both hold the same
// battle at the shot and at the end.
TEST(TwoClientsTest, WhatIsLeftToComeToRestDoesSoAlikeWhereverTheNewsFindsIt)
{
    enum class Field { kPlain, kFireInACrater, kFireOnTheFlat, kFiresWhereTheShotLands };
    enum class Shot { kNone, kWeapon, kTornadoItem };   // heard by both in one update before the news
    enum class News { kTurnAndShot, kRainyTurnAndShot, kEnd };
    struct Case {
        const char* what;
        Field field;
        Shot shot;
        News news;
    };
    const Case cases[] = {
        {"a fire spreads up the banks of its crater at the turn start", Field::kFireInACrater, Shot::kNone,
         News::kTurnAndShot},
        {"the rain the turn brings puts a fire out", Field::kFireOnTheFlat, Shot::kNone, News::kRainyTurnAndShot},
        {"a shot blew the ground from under fires, then the turn", Field::kFiresWhereTheShotLands, Shot::kWeapon,
         News::kTurnAndShot},
        {"a shot blew the ground from under fires, then the end", Field::kFiresWhereTheShotLands, Shot::kWeapon,
         News::kEnd},
        {"an item shot started a tornado, then the turn", Field::kPlain, Shot::kTornadoItem, News::kTurnAndShot},
        {"an item shot started a tornado, then the end", Field::kPlain, Shot::kTornadoItem, News::kEnd},
    };
    constexpr int kTornadoItem = 21;
    constexpr int kNewsApart = 30;
    const std::vector<Seat> seats = {{0, 1, 900, 0}, {1, 1, 1150, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TwoClients c(seats, 1, 0);
        const CBattle& b = c.acting.Battle();
        const std::vector<int> powers = PowersLanding(b, *b.Tank(0), 45, [](const CShotModel::Landing& l) {
            return l.iHit == CShell::kHitTerrain && l.iX >= 1000 && l.iX <= 1080;
        });
        ASSERT_FALSE(powers.empty());
        const int power = powers.front(), landingX = LandingOf(b, *b.Tank(0), 45, power).iX;
        for (BattleBed* bed : {&c.acting, &c.receiving}) {
            CBattle& battle = bed->Battle();
            switch (k.field) {
            case Field::kPlain: break;
            case Field::kFireInACrater:
                // Its banks rise 6 px in the 10 px to either side: the fires it spreads to start in the ground.
                bed->Terrain().CarveCrater(1040, stagefixture::kFlatSurface, 11);
                battle.SpawnGroundFire(1040, 0, CGroundFire::kSpreadBoth);
                break;
            case Field::kFireOnTheFlat: battle.SpawnGroundFire(1040, 0, 0); break;
            case Field::kFiresWhereTheShotLands:
                for (const int dx : {-6, 6}) battle.SpawnGroundFire(landingX + dx, 0, 0);
                break;
            }
        }
        ASSERT_EQ(c.acting.Battle().Settled(), true) << "all at rest before";
        const CRelayEncoder relay(BattleBed::kRoom);
        if (k.shot != Shot::kNone) {
            c.GiveTurn(0);
            const int x = b.Tank(0)->m_iX, y = b.Tank(0)->m_iY;
            c.PutRelay(0, Bytes(k.shot == Shot::kWeapon ? relay.Fire(x, y, 1, 1, 45, power, 0)
                                                         : relay.ItemShot(x, y, kTornadoItem, 1, 45, power)));
            c.Tick(1);
            for (int t = 0; t < 2000 && (c.acting.Battle().SimulationRunning() || c.receiving.Battle().SimulationRunning());
                 ++t)
                c.Tick(1);
            ASSERT_FALSE(c.acting.Battle().SimulationRunning());
            if (k.shot == Shot::kTornadoItem) {
                ASSERT_NE(c.acting.Battle().Tornado(), nullptr);
            }
        }
        if (k.news == News::kEnd) {
            c.acting.Battle().FinishBattle();
            c.receiving.Tick(kNewsApart);
            c.receiving.Battle().FinishBattle();
        } else {
            c.Put(S_PLAY_TURN, k.news == News::kRainyTurnAndShot ? RainyTurn(1) : QuietTurn(1));
            c.PutRelay(1, Bytes(relay.Fire(b.Tank(1)->m_iX, b.Tank(1)->m_iY, 1, 0, 135, 40, 0)));
            c.EchoTo(c.acting);
            do {
                c.receiving.Tick(kNewsApart);
            } while (c.HearNext(c.receiving));
            c.Tick(kAfter);
        }
        if (k.field == Field::kFireInACrater) {
            EXPECT_EQ(c.acting.ObjectsOf<CGroundFire>(worldtype::kGroundFire).size(), 3u) << "it spread both ways";
        }
        ASSERT_FALSE(c.acting.screen.digests.empty());
        EXPECT_EQ(c.receiving.screen.digests, c.acting.screen.digests);
        c.ExpectAlike(k.what);
    }
}

// Once the shooter's client has sent its 46, the server's word that slot 2 is out goes just before or just
// after it; false while no 46 was sent.
bool TellDeathBy46(TwoClients& c, bool before)
{
    c.Sync();
    const auto sent46 = std::find_if(c.stream.begin(), c.stream.end(), [](const ServerFrame& f) {
        const auto relay = UnscrambleRelay(f.body, CurrentSettings().relayTable);
        return relay && relay->body.Bytes()[0] == kRelaySecondShot;
    });
    if (sent46 == c.stream.end()) return false;
    c.stream.insert(before ? sent46 : sent46 + 1, ServerFrame{S_PLAY_DEAD, {2}});
    return true;
}

// Between the two shells of a second shot the server says a player is out: the player who left (its tank
// still in the battle, where both shells come down), or in the boss mode that player as its team's boss.
// The hearing client runs behind and hears the 46 and the death before its own first shot has ended; the
// shooter's client hears them between the shells. Both apply the death at the same point of the battle.
TEST(TwoClientsTest, ADeathHeardBetweenTheShellsIsAppliedAtOnePointEverywhere)
{
    struct Case {
        const char* what;
        bool boss;
        bool deathBefore46;   // the server sends the death just before the 46, else just after it
    };
    const Case cases[] = {
        {"no boss, after the 46", false, false},
        {"no boss, before the 46", false, true},
        {"a boss, after the 46", true, false},
        {"a boss, before the 46", true, true},
    };
    const std::vector<Seat> seats = {{0, 1, 900, 0}, {1, 1, 1160, 1}, {2, 1, 1060, 1}, {3, 1, 1120, 1}};
    for (const Case& k : cases) {
        std::vector<int> powers;
        {
            TwoClients probe(seats, 0, 1);
            const CBattle& b = probe.acting.Battle();
            powers = SomeOf(PowersLanding(b, *b.Tank(0), 45, [](const CShotModel::Landing& l) { return l.iSlot == 2; }));
        }
        ASSERT_FALSE(powers.empty()) << k.what;
        for (const int power : powers) {
            SCOPED_TRACE(testing::Message() << k.what << ", power " << power);
            TwoClients c(seats, 0, 1);
            for (BattleBed* bed : {&c.acting, &c.receiving}) {
                CBattle& b = bed->Battle();
                b.Tank(0)->m_bDoubleShot = 1;
                if (k.boss) b.Tank(2)->m_iEmote = 1;   // team 1's boss
            }
            c.GiveTurn(0);
            FireOwnShot(c, 45, power);
            c.TickOne(c.acting, kBehind);
            bool told = false;
            for (int t = 0; t < kAfter; ++t) {
                c.TickOne(c.acting, 1);
                if (!told) told = TellDeathBy46(c, k.deathBefore46);
                c.TickOne(c.receiving, 1);
            }
            ASSERT_TRUE(told);
            ASSERT_EQ(c.acting.screen.digests.size(), 2u) << "both shots fired";
            EXPECT_EQ(c.receiving.screen.digests, c.acting.screen.digests);
            EXPECT_EQ(c.acting.Battle().Tank(2)->m_bDead, 1);
            EXPECT_EQ(c.acting.Battle().Tank(3)->m_bDead, k.boss ? 1 : 0) << "the boss takes its team";
            c.ExpectAlike(k.what);
        }
    }
}

// What the dying player's own play screen does with its tank when the server says it is out: its
// effect turns end (the others' clients keep them).
void EndOwnEffectTurns(CTank& own)
{
    for (int* turns : {&own.m_iDarkTurns, &own.m_iInvisibleTurns, &own.m_iAngleLockTurns, &own.m_iImmobileTurns,
                       &own.m_iHalfPowerTurns, &own.m_iFlipTurns, &own.m_iWaveTurns, &own.m_iLookAlikeTurns,
                       &own.m_iItem22Turns})
        *turns = 0;
}

// A tank carrying an immobile, half-power or angle-lock count dies to a shot; its own client hears that it
// is out and ends its turns; another client does not. Both hold the same battle, at once and at the next
// shot.
TEST(TwoClientsTest, AnOwnDeathCarryingACountLeavesTheSameBattleEverywhere)
{
    struct Case {
        const char* what;
        int CTank::*turns;
    };
    const Case cases[] = {
        {"immobile", &CTank::m_iImmobileTurns},
        {"half power", &CTank::m_iHalfPowerTurns},
        {"angle lock", &CTank::m_iAngleLockTurns},
    };
    const std::vector<Seat> seats = {{0, 1, 900, 0}, {1, 1, 1090, 1}, {2, 1, 1000, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TwoClients c(seats, 1, 0);
        for (BattleBed* bed : {&c.acting, &c.receiving}) {
            CTank& dying = *bed->Battle().Tank(1);
            dying.*k.turns = 3;
            dying.m_iHp = -1;   // one point left
        }
        const CBattle& b = c.acting.Battle();
        const std::vector<int> powers =
            PowersLanding(b, *b.Tank(0), 45, [](const CShotModel::Landing& l) { return l.iSlot == 1; });
        ASSERT_FALSE(powers.empty());
        const CRelayEncoder relay(BattleBed::kRoom);
        c.GiveTurn(0);
        c.PutRelay(0, Bytes(relay.Fire(b.Tank(0)->m_iX, b.Tank(0)->m_iY, 1, 1, 45, powers.front(), 0)));
        c.Tick(200);
        ASSERT_EQ(c.acting.Battle().Tank(1)->m_bDead, 1);
        ASSERT_EQ(c.acting.sink.Of(C_PLAY_DEAD).size(), 1u) << "its own client reports it";
        c.Put(S_PLAY_DEAD, {1});
        c.Tick(1);
        EndOwnEffectTurns(*c.acting.Battle().Tank(1));
        c.ExpectAlike("at once");

        c.Put(S_PLAY_TURN, QuietTurn(2));
        c.EchoTo(c.acting);
        c.EchoTo(c.receiving);
        c.PutRelay(2, Bytes(relay.Fire(b.Tank(2)->m_iX, b.Tank(2)->m_iY, 1, 0, 135, 40, 0)));
        c.Tick(200);
        ASSERT_EQ(c.acting.screen.digests.size(), 2u);
        EXPECT_EQ(c.receiving.screen.digests, c.acting.screen.digests) << "the next shot starts alike";
        c.ExpectAlike("after the next shot");
    }
}

}  // namespace
