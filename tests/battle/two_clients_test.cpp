// Two clients of one battle, each on its own bed: the client whose player acts and a client that follows
// that player by the relays the server echoes. Where the acting player's tank leaves the world, where a
// hit state or the poison's switch ends a tick apart, where a boss falls and where several relays come in
// one update, both end with the same tanks and the same digest.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "client/net/message_ids.h"
#include "platform/window_messages.h"
#include "tests/battle/battle_bed.h"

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
    // The relays the acting client sent that one client has not heard yet, echoed to it in one update.
    void EchoTo(BattleBed& bed)
    {
        std::size_t& heard = &bed == &acting ? m_nHeardByActing : m_nHeardByReceiving;
        const std::vector<battlebed::SentFrame> sent = acting.sink.frames;
        for (; heard < sent.size(); ++heard)
            if (sent[heard].id == C_PLAY_RELAY || sent[heard].id == C_PLAY_ITEMRELAY)
                bed.Echo(acting.ServerData().m_iMySlot, sent[heard].body);
    }
    // Ticks of both clients; each hears the relays before its tick, the receiving one only when `heard`.
    void Tick(int n, bool heard = true)
    {
        for (int i = 0; i < n; ++i) {
            EchoTo(acting);
            acting.Tick();
            if (heard) EchoTo(receiving);
            receiving.Tick();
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

private:
    static void Start(BattleBed& bed, const std::vector<Seat>& seats, int ownSlot)
    {
        ASSERT_TRUE(bed.LoadStage());
        for (const Seat& s : seats) bed.AddPlayer(s.slot, s.type, s.x, s.team);
        bed.ServerData().m_byItemsOn = 1;
        ASSERT_TRUE(bed.CreatePlayers(ownSlot));
    }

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

}  // namespace
