// The relay messages as a client receives them: the codec's round trips and what it drops, what each
// sub-code does to the sender's tank, the item effects, the item thief and the own player's item use.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/battle/item_shot.h"
#include "client/base/game_settings.h"
#include "client/net/message_ids.h"
#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;
using battlebed::BedTurns;
using battlebed::EchoBody;
using Bytes = std::vector<std::uint8_t>;

// The low byte of this room number is the 0x34 the tests below write out as a literal. Item and
// steal bytes are XORed with it on the wire, so another room would need other literals.
constexpr std::uint16_t kRoom = BattleBed::kRoom;

// Takes a body along the path of a received message: packed as slot 3's echo, unscrambled with the
// current settings' table, then decoded for the same room. A slot that does not come back as 3
// gives nullopt too, so the caller's one check covers every stage.
std::optional<CRelayMessage> RoundTrip(const CRelayBody& sent)
{
    const Bytes echo = EchoBody(3, sent.Bytes());
    const std::optional<CReceivedRelay> received = UnscrambleRelay(echo, CurrentSettings().relayTable);
    if (!received || received->iSlot != 3) return std::nullopt;
    return CRelayDecoder(kRoom).Decode(received->body.Bytes());
}

TEST(RelayCodecTest, EveryBodyComesBackAsItWasSentSignedNumbersIncluded)
{
    const CRelayEncoder e(kRoom);
    struct Case {
        std::string name;
        CRelayBody body;
        CRelayMessage expected;
    };
    // Fields an expected message does not name keep their defaults and are compared as well, so a
    // decoder that fills in something the message does not carry fails here. iItem holds the table
    // index and byItemWire the byte as received: item 35 travels as 35 ^ 0x34 = 0x17, item 0 as
    // 0x34.
    const Case cases[] = {
        {"position", e.Position(-5, 959, 1), {.iCode = kRelayPosition, .iX = -5, .iY = 959, .bFacingRight = 1}},
        {"walk", e.Walk(21843, 0), {.iCode = kRelayWalk, .iX = 21843}},
        {"fire", e.Fire(640, 700, 1, 0, -10, 300, 1),
         {.iCode = kRelayFire, .iX = 640, .iY = 700, .bFirstWeapon = 1, .iAngle = -10, .iPower = 300, .bRage = 1}},
        {"item shot", e.ItemShot(7, 8, 35, 1, 190, 12),
         {.iCode = kRelayItemShot, .iX = 7, .iY = 8, .bFacingRight = 1, .iItem = 35, .byItemWire = 35 ^ 0x34,
          .iAngle = 190, .iPower = 12}},
        {"item use", e.ItemUse(0), {.iCode = kRelayItemUse, .iItem = 0, .byItemWire = 0x34}},
        {"steal", e.Steal(0x34), {.iCode = kRelaySteal}},
        {"second shot", e.SecondShot(false), {.iCode = kRelaySecondShot}},
        {"second shot, shooter out", e.SecondShot(true), {.iCode = kRelaySecondShotOut}},
    };
    for (const Case& c : cases) {
        const std::optional<CRelayMessage> m = RoundTrip(c.body);
        ASSERT_TRUE(m) << c.name;
        const CRelayMessage& x = c.expected;
        EXPECT_EQ(m->iCode, x.iCode) << c.name;
        EXPECT_EQ(m->iX, x.iX) << c.name;
        EXPECT_EQ(m->iY, x.iY) << c.name;
        EXPECT_EQ(m->bFacingRight, x.bFacingRight) << c.name;
        EXPECT_EQ(m->iItem, x.iItem) << c.name;
        EXPECT_EQ(m->byItemWire, x.byItemWire) << c.name;
        EXPECT_EQ(m->bFirstWeapon, x.bFirstWeapon) << c.name;
        EXPECT_EQ(m->iAngle, x.iAngle) << c.name;
        EXPECT_EQ(m->iPower, x.iPower) << c.name;
        EXPECT_EQ(m->bRage, x.bRage) << c.name;
    }
    // The steal byte: the item byte as received, plus one, XOR the room's low byte.
    EXPECT_EQ(e.Steal(0x34).Bytes()[1], (0x34 + 1) ^ 0x34);
}

TEST(RelayCodecTest, ShortBodiesUnknownCodesAndItemsBeyondTheTableAreDropped)
{
    const CRelayEncoder e(kRoom);
    const CRelayDecoder d(kRoom);
    // Each body has to decode at its exact length and be refused with just its last byte gone, so
    // the length check has no slack.
    for (const CRelayBody& body : {e.Position(1, 2, 0), e.Walk(1, 2), e.Fire(1, 2, 1, 1, 3, 4, 0),
                                   e.ItemShot(1, 2, 3, 0, 4, 5), e.ItemUse(4), e.Steal(1)}) {
        const auto bytes = body.Bytes();
        EXPECT_TRUE(d.Decode(bytes)) << int(bytes[0]);
        EXPECT_FALSE(d.Decode(bytes.first(bytes.size() - 1))) << "short " << int(bytes[0]);
    }
    // The limit holds for the index after the XOR. Item 35 came through in the round trip above,
    // so 36 is the first one refused, for an item use and an item shot alike.
    EXPECT_FALSE(d.Decode(e.ItemUse(200).Bytes()));
    EXPECT_FALSE(d.Decode(e.ItemUse(36).Bytes()));
    EXPECT_FALSE(d.Decode(e.ItemShot(1, 2, 36, 0, 4, 5).Bytes()));
    const std::uint8_t unknown[] = {99, 0, 0, 0, 0};
    EXPECT_FALSE(d.Decode(unknown));
    EXPECT_FALSE(d.Decode({}));
    // A slot byte with nothing behind it holds no relay body, so it already fails at the
    // unscrambling.
    const std::uint8_t slotOnly[] = {2};
    EXPECT_FALSE(UnscrambleRelay(slotOnly, CurrentSettings().relayTable));
}

// A four-player battle seen by the client of slot 0. Tests push other clients' messages in through
// Send and read the result from the tanks, from the frames this client sent (bed.sink) and from
// the digests its screen was given.
class RelayTest : public ::testing::Test {
protected:
    RelayTest() : bed(BedTurns::kOwn) {}

    void SetUp() override
    {
        ASSERT_TRUE(bed.FourPlayers(0));
        own = battle.Tank(0);
    }
    // Hands the turn to a slot through the same message the server uses, where byte 16 names the
    // slot and the rest stays zero. The sink is cleared afterwards, so a test counts only what its
    // own steps send.
    void Turn(int slot)
    {
        Bytes body(CTurnData::kTurnBytes, 0);
        body[16] = static_cast<std::uint8_t>(slot);
        ASSERT_TRUE(battle.ApplyTurnInfo(body));
        bed.sink.Clear();
    }
    void Send(int slot, const CRelayBody& body) { bed.Echo(slot, body.Bytes()); }
    int Hp(const CTank* tank) const { return -tank->m_iHp; }

    BattleBed bed;
    // Refers into bed, so bed has to stay declared above it: members are initialised in the order
    // they are declared.
    CBattle& battle = bed.Battle();
    const CRelayEncoder relay{kRoom};
    // Set in SetUp and not here, because the tanks exist only once FourPlayers has run.
    CTank* own = nullptr;
};

TEST_F(RelayTest, AFireWithANegativeAngleFiresAtThatAngleFromTheSentPlace)
{
    CTank* shooter = battle.Tank(1);
    battle.Tank(2)->m_iY = 650;   // in the air: put on the ground by the fire
    // The arguments are x, y, first weapon, facing, angle, power and rage. The x of 905 differs
    // from the tank's own place, so the checks can tell the sent place from the old one.
    Send(1, relay.Fire(905, 700, 0, 1, -10, 40, 0));
    EXPECT_EQ(shooter->m_iShotAngle, -10);
    EXPECT_EQ(shooter->m_iShotPower, 40);
    EXPECT_EQ(shooter->m_iX, 905);
    // The walk target moves along with the tank; left at the old x, it would give the tank
    // somewhere to walk to while it fires.
    EXPECT_EQ(shooter->m_iTargetX, 905);
    EXPECT_EQ(shooter->m_bFirstWeapon, 0);
    EXPECT_EQ(shooter->m_bFacingRight, 1);
    EXPECT_EQ(shooter->m_bFired, 1);
    EXPECT_EQ(shooter->m_iAnim, CTank::kFiring);
    EXPECT_EQ(battle.Tank(2)->m_iY, 700);
    EXPECT_TRUE(battle.SimulationRunning());
    ASSERT_EQ(bed.screen.digests.size(), 1u);
    EXPECT_EQ(bed.screen.digests[0].shot, 1);
    // No tick has passed since the fire was heard, so the live digest still has to equal the one
    // reported at the shot's start.
    EXPECT_EQ(bed.screen.digests[0].value, battle.Digest());
    bed.Tick(9);
    EXPECT_FALSE(bed.Shells().empty()) << "the shot leaves on the ninth tick on every client";
}

TEST_F(RelayTest, PositionAndWalkMessagesMoveOtherTanksButNotTheOwn)
{
    CTank* other = battle.Tank(2);
    // A position sets the place and the walk target together, so the tank stands still at 1010. A
    // walk sets the target alone: x stays 1010 and the tank covers the way to 1040 in later ticks.
    Send(2, relay.Position(1010, 700, 1));
    EXPECT_EQ(other->m_iX, 1010);
    EXPECT_EQ(other->m_iTargetX, 1010);
    EXPECT_EQ(other->m_bFacingRight, 1);
    Send(2, relay.Walk(1040, 700));
    EXPECT_EQ(other->m_iX, 1010);
    EXPECT_EQ(other->m_iTargetX, 1040);
    EXPECT_TRUE(other->FollowingRelay());

    const int ownX = own->m_iX;
    // The own tank is moved by its player here, and its echo arrives later. If these echoes, 30
    // and 60 pixels off, were obeyed, the tank would be pulled away from where the player has it.
    Send(0, relay.Position(ownX + 30, 690, 1));
    Send(0, relay.Walk(ownX + 60, 700));
    EXPECT_EQ(own->m_iX, ownX);
    EXPECT_EQ(own->m_iTargetX, ownX);
}

TEST_F(RelayTest, RelaysOfSlotsWithoutATankOrInTheWrongMessageAreDropped)
{
    const int x = battle.Tank(2)->m_iX;
    // The four players hold slots 0 to 3, so slot 6 has no tank. 8 and 255 try higher numbers, up
    // to the largest the slot byte can carry.
    Send(6, relay.Position(5, 5, 0));
    bed.Echo(8, relay.Position(5, 5, 0).Bytes());
    bed.Echo(255, relay.Position(5, 5, 0).Bytes());
    // 121 only in S_PLAY_RELAY, 106 only in S_PLAY_ITEMRELAY.
    battle.OnRelayMessage(S_PLAY_ITEMRELAY, EchoBody(2, relay.Position(5, 5, 0).Bytes()));
    battle.OnRelayMessage(S_PLAY_RELAY, EchoBody(2, relay.ItemUse(0).Bytes()));
    const Bytes shortFire = EchoBody(2, relay.Fire(1, 2, 1, 1, 3, 4, 0).Bytes().first(11));
    battle.OnRelayMessage(S_PLAY_RELAY, shortFire);
    battle.OnRelayMessage(S_PLAY_ITEMRELAY, EchoBody(2, relay.ItemUse(200).Bytes()));
    EXPECT_EQ(battle.Tank(2)->m_iX, x);
    EXPECT_EQ(battle.Tank(2)->m_bItemUsed, 0);
    // A fire reports a digest as soon as it is taken, so an empty list shows that the cut-off fire
    // started no shot.
    EXPECT_TRUE(bed.screen.digests.empty());
}

TEST_F(RelayTest, AnArmedItemShotFiresTheItem)
{
    CTank* shooter = battle.Tank(3);
    Send(3, relay.ItemShot(1100, 700, 11, 0, 120, 30));
    EXPECT_EQ(shooter->m_bItemShotArmed, 1);
    EXPECT_EQ(shooter->m_iArmedItem, 11);
    EXPECT_EQ(shooter->m_iAnim, CTank::kFiring);
    EXPECT_EQ(bed.screen.digests.size(), 1u);
    // The same nine ticks as for a weapon's fire: an armed item changes which shell leaves, not
    // when.
    bed.Tick(9);
    const auto shells = bed.Shells();
    ASSERT_EQ(shells.size(), 1u);
    // This has to be an ASSERT: it stops the test before the static_cast below is used on a shell
    // of another type.
    ASSERT_NE(dynamic_cast<CItemShot*>(shells[0]), nullptr);
    EXPECT_EQ(static_cast<CItemShot*>(shells[0])->m_iItemIndex, 11);
}

// Two clients see an item shot while tanks are still on the move, each at its own point: the shooter
// falling from its walk on one and already down on the other, a tank hit earlier falling at two speeds.
// Both put every tank on its ground as a weapon's fire does, and agree from the shot's first tick.
TEST(ItemShotRelayTest, TanksFallingApartAreOnTheGroundAlikeWhenTheItemShotGoes)
{
    struct Client {
        int shooterY, shooterFall;   // shooter falling when shooterFall > 0
        int otherY, otherFall;
    };
    const CRelayEncoder relay{kRoom};
    std::vector<std::uint64_t> digests;
    // The first client has the shooter at y 640 falling at 5 and the other tank at 610 falling at
    // 3. The second has the shooter down at 700 and the other at 680 falling at 9. Both hear the
    // same message, so a difference left over can only come from these starts.
    for (const Client c : {Client{640, 5, 610, 3}, Client{700, 0, 680, 9}}) {
        BattleBed bed(BedTurns::kOwn);
        ASSERT_TRUE(bed.FourPlayers(0));
        CBattle& battle = bed.Battle();
        CTank* shooter = battle.Tank(3);
        CTank* other = battle.Tank(2);
        // Fired from the x it already has, so that height, fall speed and animation are all that
        // differ between the two clients.
        const int shooterX = shooter->m_iX;
        if (c.shooterFall > 0) {
            shooter->SetAnim(CTank::kFalling, 0);
            shooter->m_iFallSpeed = c.shooterFall;
        }
        shooter->m_iY = c.shooterY;
        other->SetAnim(CTank::kFalling, 0);
        other->m_iY = c.otherY;
        other->m_iFallSpeed = c.otherFall;
        bed.Echo(3, relay.ItemShot(shooterX, 700, 11, 0, 120, 30).Bytes());
        EXPECT_EQ(other->m_iY, 700);
        EXPECT_EQ(other->m_iFallSpeed, 0);
        EXPECT_EQ(other->m_iAnim, CTank::kIdle);
        EXPECT_EQ(shooter->m_iY, 700) << "where it fired";
        EXPECT_EQ(shooter->m_iFallSpeed, 0);
        EXPECT_EQ(shooter->m_iAnim, CTank::kFiring);
        ASSERT_EQ(bed.screen.digests.size(), 1u);
        // The digest reported when the item shot was heard, before any tick. Agreement here means
        // the fall was settled by the message itself and not by later ticks.
        digests.push_back(bed.screen.digests[0].value);
    }
    EXPECT_EQ(digests[0], digests[1]);
}

// One used item on a client that is not the sender's: what it does to the sender and its team.
TEST_F(RelayTest, EveryItemUsedTakesItsEffect)
{
    struct Case {
        int item;
        std::function<bool(CBattle&, CTank& sender, CTank& mate, CTank& foe)> took;
        int hp = 500;   // every tank's hit points before
    };
    // Item values are 1 + item % 3; the weather lasts c2 = 10 turns.
    const Case cases[] = {
        {0, [](CBattle&, CTank& s, CTank&, CTank&) { return -s.m_iHp == 500 + s.m_iMaxHp / 5; }},
        {1, [](CBattle&, CTank& s, CTank&, CTank&) { return -s.m_iHp == s.m_iMaxHp; }, 800},   // never above the maximum
        {3, [](CBattle&, CTank& s, CTank& m, CTank& f) {
             // The slots passed in are 0 for the sender, 2 for its mate and 1 for the foe. The
             // foe's unchanged 500 shows that the healing stops at the team.
             return -s.m_iHp == 500 + s.m_iMaxHp / 5 && -m.m_iHp == 500 + m.m_iMaxHp / 5 && -f.m_iHp == 500 &&
                    m.m_iItemFlash == 1;
         }},
        {4, [](CBattle&, CTank& s, CTank&, CTank&) { return s.m_iShieldTurns == 2; }},
        {5, [](CBattle&, CTank& s, CTank&, CTank&) { return s.m_iInvisibleTurns == 3; }},
        {15, [](CBattle&, CTank& s, CTank&, CTank&) { return s.m_bFireShot == 1; }},
        {16, [](CBattle&, CTank& s, CTank&, CTank&) { return s.m_bGasShot == 1; }},
        {17, [](CBattle&, CTank& s, CTank&, CTank&) {
             // 17 % 3 is 2, so the item lasts 1 + 2 = 3 turns. The movement points are doubled at
             // once, without waiting for the next turn.
             return s.m_iDoubleMoveTurns == 3 && s.m_iMovePoints == 2 * s.m_iMovePerTurn;
         }},
        {19, [](CBattle& b, CTank&, CTank&, CTank&) { return b.m_iRainTurns == 10; }},
        {20, [](CBattle& b, CTank&, CTank&, CTank&) { return b.m_iTintTurns == 10 && b.WhiteMode(); }},
        {22, [](CBattle&, CTank& s, CTank& m, CTank& f) {
             // 22 % 3 is 1, which gives two turns. Items 22 and 23 must leave the sender's flash
             // at 0, unlike item 3, which lights the mate's.
             return s.m_iItem22Turns == 2 && m.m_iItem22Turns == 2 && f.m_iItem22Turns == 0 && s.m_iItemFlash == 0;
         }},
        {23, [](CBattle&, CTank& s, CTank&, CTank&) { return s.m_iItem23Turns == 3 && s.m_iItemFlash == 0; }},
        {24, [](CBattle&, CTank& s, CTank&, CTank&) { return s.m_bDoubleShot == 1; }},
        {25, [](CBattle&, CTank& s, CTank&, CTank&) { return s.m_iPowerShotTurns == 2; }},
        {26, [](CBattle& b, CTank&, CTank&, CTank&) { return b.m_iWind == 12; }},
        {27, [](CBattle&, CTank& s, CTank& m, CTank& f) {
             return s.m_iWeatherGuardTurns == 1 && m.m_iWeatherGuardTurns == 1 && f.m_iWeatherGuardTurns == 0;
         }},
        {35, [](CBattle&, CTank& s, CTank&, CTank&) { return s.m_bTornadoPass == 1; }},
    };
    for (const Case& c : cases) {
        // A new battle for each item: turn counters, weather and the used-item flag left by one
        // case would otherwise reach the next.
        BattleBed fresh(BedTurns::kOwn);
        ASSERT_TRUE(fresh.FourPlayers(3));
        CBattle& b = fresh.Battle();
        // Any wind but 0 would do: item 26 turns it round, and -12 becoming 12 can be seen where 0
        // could not.
        b.m_iWind = -12;
        // Hit points are stored negated, so 500 is kept as -500 and the checks above flip the sign
        // back.
        for (int slot = 0; slot < 4; ++slot) b.Tank(slot)->m_iHp = -c.hp;
        fresh.Echo(0, relay.ItemUse(c.item).Bytes());
        CTank& sender = *b.Tank(0);
        EXPECT_TRUE(c.took(b, sender, *b.Tank(2), *b.Tank(1))) << "item " << c.item;
        EXPECT_EQ(sender.m_bItemUsed, 1) << c.item;
        EXPECT_EQ(sender.m_iArmedItem, c.item) << c.item;
        // Items 0, 5, 20 and 25 end the turn: the other clients report ready at once.
        const bool endsTurn = c.item == 0 || c.item == 5 || c.item == 20 || c.item == 25;
        EXPECT_EQ(fresh.sink.Of(C_PLAY_READY).size(), endsTurn ? 1u : 0u) << c.item;
    }
}

TEST_F(RelayTest, AnItemThatEndsTheTurnReportsWhereTheTankStandsThenTheDelayTakenBeforeTheTimerStops)
{
    Turn(0);
    own->m_iTurnTimer = 341;   // three delay steps in
    const std::int32_t* c = bed.GameData().m_aiGameDat;
    const int delay = c[11] + own->m_iTypeDelay + 3 * c[6] + c[9];
    // The echo finds the item already marked as used, the state UseItem leaves on the client that
    // sent it.
    own->m_bItemUsed = 1;
    Send(0, relay.ItemUse(0));
    // The order counts: the others get the tank's place before the server hears that the turn is
    // over.
    ASSERT_EQ(bed.sink.Ids(), (std::vector<std::uint16_t>{C_PLAY_RELAY, C_PLAY_SHOTEND}));
    EXPECT_EQ(bed.sink.Relays()[0].code, kRelayPosition);
    // The delay goes out high byte first: 800, or 0x0320, would be sent as 3 and 32. It includes
    // the three steps read from the timer, which is stopped by the time of the checks below, so it
    // has to be worked out first.
    EXPECT_EQ(bed.sink.frames[1].body, (Bytes{static_cast<std::uint8_t>(delay >> 8), static_cast<std::uint8_t>(delay)}));
    EXPECT_EQ(own->m_bHasTurn, 0);
    EXPECT_EQ(own->m_iTurnTimer, CTank::kTimerStopped);
}

TEST_F(RelayTest, AnItemUsedWhileAThiefWaitsGoesToTheThief)
{
    // The own tank steals: it picks the item up, reports the theft and the others see it.
    own->m_iItem23Turns = 2;
    Turn(1);
    Send(1, relay.ItemUse(4));
    CTank* user = battle.Tank(1);
    EXPECT_EQ(user->m_iShieldTurns, 0) << "the user's item had no effect";
    EXPECT_EQ(bed.ServerData().m_aiItemSlot[0], 5) << "item index 4 is item id 5";
    const std::vector<std::uint16_t> sent = bed.sink.Ids();
    ASSERT_EQ(sent, (std::vector<std::uint16_t>{C_PLAY_ITEM, C_PLAY_RELAY, C_PLAY_RELAY}));
    EXPECT_EQ(bed.sink.Relays()[0].code, kRelayPosition);
    EXPECT_EQ(bed.sink.Relays()[1].code, kRelaySteal);
    // Item 4 arrives as 4 ^ 0x34 = 0x30; plus one is 0x31, and 0x31 ^ 0x34 gives 5, the stolen
    // item's id.
    EXPECT_EQ(bed.sink.Relays()[1].values, (std::vector<int>{((4 ^ 0x34) + 1) ^ 0x34}));
    EXPECT_EQ(own->m_iArmedItem, 23);
    EXPECT_EQ(own->m_iAnim, CTank::kItemUsed);

    // Another client: the user may act again; the theft's echo shows the thief's flash.
    BattleBed other(BedTurns::kOwn);
    // This client belongs to slot 1, the item's user, and tank 0 is the thief, so it shows the
    // theft from the robbed side.
    ASSERT_TRUE(other.LoadStage());
    for (int slot : {0, 1}) other.AddPlayer(slot, 1, slot ? 900 : 100, slot);
    ASSERT_TRUE(other.CreatePlayers(1));
    CBattle& b = other.Battle();
    b.Tank(0)->m_iItem23Turns = 2;
    // Cleared by hand, so that the 1 found after the message must have come from the theft.
    b.Tank(1)->m_bCanAct = 0;
    other.Echo(1, relay.ItemUse(4).Bytes());
    EXPECT_EQ(b.Tank(1)->m_bCanAct, 1);
    EXPECT_EQ(b.Tank(0)->m_iArmedItem, 23);
    // Only the thief's own client reports a theft; if each client did, the server would hear of it
    // several times.
    EXPECT_TRUE(other.sink.frames.empty());
    // Reset so that the flash checked below can come from the steal message alone.
    b.Tank(0)->m_iItemFlash = 0;
    other.Echo(0, relay.Steal(4 ^ 0x34).Bytes());
    EXPECT_EQ(b.Tank(0)->m_iItemFlash, 1);
}

TEST_F(RelayTest, AStolenItemShotEndsTheTurnOfItsShooterWithoutAShot)
{
    Turn(0);
    battle.Tank(2)->m_iItem23Turns = 1;
    Send(0, relay.ItemShot(own->m_iX, own->m_iY, 11, 0, 60, 30));
    EXPECT_NE(own->m_iAnim, CTank::kFiring);
    EXPECT_TRUE(bed.screen.digests.empty());
    // The stolen shot ends the turn as a pass and not as a shot's end, again with the position
    // sent first.
    ASSERT_EQ(bed.sink.Ids(), (std::vector<std::uint16_t>{C_PLAY_RELAY, C_PLAY_PASS}));
    EXPECT_EQ(bed.sink.Relays()[0].code, kRelayPosition);
    EXPECT_EQ(battle.m_pTurnTank, nullptr);
}

TEST_F(RelayTest, UsingAnItemSendsItOrArmsTheShot)
{
    Turn(0);
    CServerData& data = bed.ServerData();
    // Item id 5 (index 4, a shield, ends no turn), id 1 (index 0, ends the turn), id 3 (index 2, a shell
    // item), an empty slot.
    data.m_aiItemSlot[0] = 5;
    data.m_aiItemSlot[1] = 1;
    data.m_aiItemSlot[2] = 3;
    data.m_aiItemSlot[3] = 0;

    // The argument is the slot in the bag, not the item. Slot 3 holds id 0, which means empty, so
    // nothing is sent and the turn's item is not spent.
    battle.UseItem(3);
    EXPECT_TRUE(bed.sink.frames.empty());
    EXPECT_EQ(own->m_bItemUsed, 0);

    battle.UseItem(0);
    ASSERT_EQ(bed.sink.Ids(), (std::vector<std::uint16_t>{C_PLAY_ITEMRELAY}));
    // Id 5 is index 4, sent as 4 ^ 0x34 = 0x30.
    EXPECT_EQ(bed.sink.frames[0].body, (Bytes{kRelayItemUse, 4 ^ 0x34}));
    EXPECT_EQ(own->m_bItemUsed, 1);
    EXPECT_EQ(own->m_bCanAct, 1);

    bed.sink.Clear();
    battle.UseItem(1);
    EXPECT_EQ(own->m_bCanAct, 0) << "an item that ends the turn stops the tank";

    bed.sink.Clear();
    // The item before this one stopped the tank, so it is let loose again for the next use.
    own->m_bCanAct = 1;
    battle.UseItem(2);
    // A shell item sends nothing when it is picked: it is only armed here, and its index goes out
    // with the item shot.
    EXPECT_TRUE(bed.sink.frames.empty());
    EXPECT_EQ(own->m_bItemShotArmed, 1);
    EXPECT_EQ(own->m_iArmedItem, 2);

    // With a thief about, even a shell item is sent.
    own->m_bItemShotArmed = 0;
    battle.Tank(1)->m_iItem23Turns = 1;
    battle.UseItem(2);
    EXPECT_EQ(bed.sink.Ids(), (std::vector<std::uint16_t>{C_PLAY_ITEMRELAY}));
    EXPECT_EQ(own->m_bItemShotArmed, 0);
}

}  // namespace
