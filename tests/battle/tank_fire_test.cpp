// Charging and the fire message, firing at frame 5 of the firing state, item pick-ups, the turn delay and
// the floating numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/net/message_ids.h"
#include "platform/window_messages.h"
#include "client/battle/item_shot.h"
#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;
using Bytes = std::vector<std::uint8_t>;

class FireTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to place
    // tanks on a stage that did not load.
    void SetUp() override { ASSERT_TRUE(bed.LoadStage()); }

    // Slot 0 is the own tank, the one whose keys are read and whose actions are sent. The sink is
    // cleared after the tick, so a test counts only the frames it causes itself.
    CTank* Own(int type = 1, int x = 1000)
    {
        CTank* tank = bed.Place(0, type, x);
        tank->m_bFacingRight = 1;
        bed.GiveTurn(tank);
        bed.Battle().m_bTurnArmed = 1;
        bed.Tick();
        bed.sink.Clear();
        return tank;
    }

    BattleBed bed;
};

TEST_F(FireTest, HoldingSpaceFiresAtThePowerLimitWithTheseBytes)
{
    CTank* tank = Own();
    ASSERT_EQ(tank->m_iPowerLimit, 88);
    ASSERT_EQ(tank->m_iShotAngle, 45);
    bed.Battle().m_bExitEnabled = 1;
    bed.keys.held.insert(platform::VK_SPACE);
    // Charging adds one power a tick: 87 ticks reach 87 with nothing sent, and the 88th reaches
    // the limit and fires although the key is still down.
    bed.Tick(87);
    EXPECT_EQ(tank->m_iShotPower, 87);
    EXPECT_TRUE(bed.sink.frames.empty());
    EXPECT_EQ(bed.screen.ButtonState(1), CPushButton::kDisabled) << "charging disables the exit button";
    bed.Tick();
    ASSERT_EQ(bed.sink.frames.size(), 1u);
    const battlebed::SentFrame& fire = bed.sink.frames[0];
    EXPECT_EQ(fire.id, C_PLAY_RELAY);
    EXPECT_EQ(fire.encipher, 0);
    // [121][x 1000][y 700][weapon 1][facing right][angle 45][power 88][rage 0], numbers XOR room 0x1234.
    EXPECT_EQ(fire.body, (Bytes{121, 0x11, 0xDC, 0x10, 0x88, 1, 1, 0x12, 0x19, 0x12, 0x6C, 0}));
    EXPECT_EQ(tank->m_bFired, 1);
    EXPECT_EQ(bed.Battle().m_bTurnArmed, 0);
    // The power bar is 320 pixels long from x 226, so a full charge puts the marker at its far
    // end, 546.
    EXPECT_EQ(bed.Battle().m_iLastPowerX, 226 + 320);
    EXPECT_EQ(bed.screen.ButtonState(7), CPushButton::kDisabled);
    bed.Tick(5);
    EXPECT_EQ(bed.sink.frames.size(), 1u) << "one shot a turn";
}

TEST_F(FireTest, ReleasingSpaceFiresTheChargedPowerAndHalfPowerStartsAtHalf)
{
    CTank* tank = Own();
    tank->m_bFirstWeapon = 0;
    bed.keys.held.insert(platform::VK_SPACE);
    bed.Tick(10);
    bed.keys.held.clear();
    bed.Tick();
    ASSERT_EQ(bed.sink.Relays().size(), 1u);
    // The values run x, y, weapon, facing, angle, power, rage. The tick that sees the key released
    // adds no power, so ten held ticks give 10.
    EXPECT_EQ(bed.sink.Relays()[0].values, (std::vector<int>{1000, 700, 0, 1, 45, 10, 0}));
    // Integer arithmetic from left to right: 3200 / 88 is 36, so the marker stands at 262.
    EXPECT_EQ(bed.Battle().m_iLastPowerX, 226 + 10 * 320 / 88);

    // A second bed gives a tank that has not fired yet. Its charge starts at 44, half the limit of
    // 88, so two ticks show 45 where a plain charge would show 2.
    BattleBed half;
    ASSERT_TRUE(half.LoadStage());
    CTank* other = half.Place(0, 1, 1000);
    half.GiveTurn(other);
    other->m_iHalfPowerTurns = 1;
    half.keys.held.insert(platform::VK_SPACE);
    half.Tick(2);
    EXPECT_EQ(other->m_iShotPower, 45);
}

TEST_F(FireTest, NoChargingWithoutTheTurnOrWhileTheExitButtonIsPressed)
{
    CTank* tank = Own();
    bed.screen.states[1] = CPushButton::kPressed;
    // Space stays held for the whole test: first the pressed exit button blocks the charge, then,
    // with the button states cleared, the missing turn does.
    bed.keys.held.insert(platform::VK_SPACE);
    bed.Tick(3);
    EXPECT_EQ(tank->m_iShotPower, 0);
    bed.screen.states.clear();
    tank->m_bHasTurn = 0;
    tank->m_iShotPower = 50;   // a shot power left from an earlier turn fires nothing
    bed.Tick(3);
    EXPECT_EQ(tank->m_iShotPower, 50);
    EXPECT_TRUE(bed.sink.frames.empty());
}

TEST_F(FireTest, AnArmedItemShotSendsNinetyOne)
{
    CTank* tank = Own();
    tank->m_bItemShotArmed = 1;
    tank->m_iArmedItem = 13;
    bed.keys.held.insert(platform::VK_SPACE);
    bed.Tick(2);
    bed.keys.held.clear();
    bed.Tick();
    ASSERT_EQ(bed.sink.frames.size(), 1u);
    // The item takes the weapon's place, XORed with the low byte of the room number, and the rage
    // byte is left out, so the body has 11 bytes instead of 12. Two held ticks give power 2, sent
    // as 0x1236.
    EXPECT_EQ(bed.sink.frames[0].body, (Bytes{91, 0x11, 0xDC, 0x10, 0x88, 13 ^ 0x34, 1, 0x12, 0x19, 0x12, 0x36}));
}

struct RageCase {
    int hpLeftOverWarning;   // hit points left minus the warning threshold
    int rage;
};

TEST_F(FireTest, TypeTwelveFiresInRageAtOrBelowItsWarningHitPoints)
{
    CTank* tank = Own(12);
    ASSERT_EQ(tank->m_iHpWarn, tank->m_iMaxHp / 2);
    for (const RageCase c : {RageCase{1, 0}, RageCase{0, 1}, RageCase{-1, 1}}) {
        bed.sink.Clear();
        // Firing sets m_bFired and leaves a power behind; both are reset so that the same tank can
        // fire once per case.
        tank->m_bFired = 0;
        tank->m_iShotPower = 0;
        // Hit points are stored negated, so a tank one point above the threshold holds -(warn +
        // 1). That case gives no rage, while standing exactly at the threshold does.
        tank->m_iHp = -(tank->m_iHpWarn + c.hpLeftOverWarning);
        bed.keys.held.insert(platform::VK_SPACE);
        bed.Tick();
        bed.keys.held.clear();
        bed.Tick();
        ASSERT_EQ(bed.sink.Relays().size(), 1u);
        EXPECT_EQ(bed.sink.Relays()[0].values.back(), c.rage) << c.hpLeftOverWarning;
    }
}

TEST_F(FireTest, APowerLimitOfZeroLeavesTheMarkerAtPowerZero)
{
    CTank* tank = Own();
    tank->m_iPowerLimit = 0;
    bed.keys.held.insert(platform::VK_SPACE);
    // The marker's place is power x 320 / limit, which has no value at a limit of 0, so the marker
    // must stay at the start of the bar. The first charging tick is already at the limit and
    // fires.
    bed.Tick();
    EXPECT_EQ(bed.Battle().m_iLastPowerX, 226);
    ASSERT_EQ(bed.sink.Relays().size(), 1u);
    EXPECT_EQ(bed.sink.Relays()[0].values[5], 0) << "the power limited to the limit";
}

TEST_F(FireTest, TheFiringStateFiresAtFrameFiveFromTheMuzzle)
{
    CTank* tank = Own(7);
    tank->m_iShotPower = 60;
    tank->m_bFirstWeapon = 0;
    tank->m_bFireShot = 1;
    tank->m_iPowerShotTurns = 2;
    tank->m_iTeam = 3;
    tank->m_bRageShot = 1;
    tank->m_bFired = 1;   // the fire message came back
    tank->m_bAnimPhase = 1;
    tank->SetAnim(CTank::kFiring, 1);
    bed.sound.calls.clear();
    // With m_bAnimPhase at 1, frame 5 comes on the ninth tick, so eight ticks must leave no shell.
    bed.Tick(8);
    EXPECT_TRUE(bed.Shells().empty());
    bed.Tick();
    // The second weapon of type 7: nine shells from the muzzle (x + 12, y - 20); the middle one of the
    // block flies with the shot's own velocity, ends the shot and carries the fire.
    const std::vector<CShell*> shells = bed.Shells();
    ASSERT_EQ(shells.size(), 9u);
    const CShell::Velocity v = CShell::StartVelocity(tank->m_iShotAngle, 60);
    for (const CShell* shell : shells) {
        // Shell positions are in hundredths of a pixel: 1000 + 12 gives 101200 and 700 - 20 gives
        // 68000.
        EXPECT_EQ(shell->m_iX100, 1012 * 100);
        EXPECT_EQ(shell->m_iY100, 680 * 100);
        EXPECT_EQ(shell->m_bPowered, 1);
        EXPECT_EQ(shell->m_byTeam, 3);
        EXPECT_EQ(shell->m_bFireShot, shell->m_nSub == 4 ? 1 : 0);
        EXPECT_EQ(shell->m_bEndsShot, shell->m_nSub == 4 ? 1 : 0);
    }
    EXPECT_EQ(shells[4]->m_iVX, v.vx);
    EXPECT_EQ(shells[4]->m_iVY, v.vy);
    EXPECT_EQ(bed.sound.Played(), std::vector<int>{704});
    bed.Tick(12);
    EXPECT_EQ(tank->m_iAnim, CTank::kAfterFiring);
    EXPECT_EQ(bed.sound.Played(), std::vector<int>{704}) << "one shot";
}

TEST_F(FireTest, AnArmedItemShotLeavesAsAProjectileOfTheShotTank)
{
    CTank* tank = Own();
    tank->m_bFacingRight = 0;
    tank->m_bItemShotArmed = 1;
    tank->m_iArmedItem = 29;
    tank->m_iShotPower = 40;
    tank->m_iShotAngle = 120;
    // Set so that the angle of 120 stands: UpdateSlope works out the own tank's shot angle anew
    // until it has fired.
    tank->m_bFired = 1;
    tank->m_bAnimPhase = 1;
    tank->SetAnim(CTank::kFiring, 1);
    bed.Tick(9);
    const std::vector<CShell*> shells = bed.Shells();
    ASSERT_EQ(shells.size(), 1u);
    const auto* shot = dynamic_cast<const CItemShot*>(shells[0]);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->m_iItemIndex, 29);
    EXPECT_EQ(shot->m_nSub, 0);
    // Facing left mirrors the muzzle: 1000 - 12 is 988.
    EXPECT_EQ(shot->m_iX100, 988 * 100);
    EXPECT_EQ(shot->m_iY100, 680 * 100);
    EXPECT_EQ((CShell::Velocity{shot->m_iVX, shot->m_iVY}), CShell::StartVelocity(120, 40));
    EXPECT_EQ(shot->m_bFacingRight, 0);
    EXPECT_EQ(shot->m_bEndsShot, 1);
    EXPECT_EQ(bed.Battle().m_pShotTank, tank);
}

// ---- item pick-ups ----

TEST_F(FireTest, APickedItemGoesIntoTheFirstEmptySlot)
{
    CTank* tank = Own();
    // A slot holds the item number plus one, with 0 for empty, so item 7 is stored and sent as 8.
    // The braced list lives until the end of the statement, long enough for the copy.
    std::copy_n(std::begin({3, 0, 5, 0}), 4, bed.ServerData().m_aiItemSlot);
    tank->GetItem(7);
    EXPECT_EQ(std::vector<int>(bed.ServerData().m_aiItemSlot, bed.ServerData().m_aiItemSlot + 4),
              (std::vector<int>{3, 8, 5, 0}));
    ASSERT_EQ(bed.sink.Ids(), (std::vector<std::uint16_t>{C_PLAY_ITEM, C_PLAY_RELAY}));
    EXPECT_EQ(bed.sink.frames[0].body, Bytes{8});
    EXPECT_EQ(bed.sink.frames[0].encipher, 1);
    EXPECT_EQ(bed.sink.frames[1].relay->code, kRelayPosition);
}

TEST_F(FireTest, WithEverySlotFullAPickedItemBecomesItsPrice)
{
    CTank* tank = Own();
    std::copy_n(std::begin({1, 2, 3, 4}), 4, bed.ServerData().m_aiItemSlot);
    bed.ServerData().SetMoney(1000);
    tank->GetItem(20);   // price 100 + 50 x 20
    EXPECT_EQ(bed.ServerData().GetMoney(), 2100);
    EXPECT_EQ(tank->m_iDamageShown, 1100);
    ASSERT_EQ(bed.sink.Ids(), (std::vector<std::uint16_t>{C_PLAY_GOLD, C_PLAY_RELAY}));
    // The gain is sent, not the new total: 1100 is 0x0000044C, four bytes with the high one first.
    EXPECT_EQ(bed.sink.frames[0].body, (Bytes{0, 0, 0x04, 0x4C}));
    EXPECT_EQ(bed.sink.frames[0].encipher, 1);
}

struct GiftCase {
    int item, kind;
};

TEST_F(FireTest, AGiftPickedByAnotherTankIsRememberedForTheResult)
{
    Own();
    CTank* other = bed.Place(5, 1, 500);
    std::strcpy(other->m_szName, "bob");
    for (const GiftCase c : {GiftCase{130, 1}, GiftCase{131, 0}, GiftCase{132, 2}}) {
        other->GetItem(c.item);
        EXPECT_EQ(other->m_iGiftAnim, c.kind);
        EXPECT_STREQ(bed.Battle().m_szGiftName, "bob");
        EXPECT_EQ(bed.Battle().m_iGiftItem, 5);
        // The item itself is kept here, 1130 for item 130, while m_iGiftItem stays at 5 in all
        // three cases, the number of the slot the tank was placed in.
        EXPECT_EQ(bed.Battle().m_iGiftValue, 1000 + c.item);
    }
    other->GetItem(7);
    other->GetItem(101);
    EXPECT_TRUE(bed.sink.frames.empty()) << "another player's pick-ups send nothing";
}

struct EventItemCase {
    const BuildProfile* profile;
    int item;
    int counted;                          // event items counted on the tank
    int shown;                            // floating number
    std::vector<std::uint16_t> ids;
    Bytes eventBody;
};

TEST(TankEventItemTest, EventItemsAreCountedInTheFirstProgramAndPrizesInTheSecond)
{
    // The event body is the item number less 100, so 131 sends 31. Under the second profile, items
    // 101 to 104 also show a prize, from 5000000 down to 50000. Item 115 counts nothing and sends
    // just the relay under both.
    const EventItemCase cases[] = {
        {&kQuorvane2Profile, 101, 1, 0, {C_PLAY_RELAY}, {}},
        {&kQuorvane2Profile, 109, 1, 0, {C_PLAY_RELAY}, {}},
        {&kQuorvane2Profile, 115, 0, 0, {C_PLAY_RELAY}, {}},
        {&kQuorvane2Profile, 131, 0, 0, {C_PLAY_EVENTITEM, C_PLAY_RELAY}, {31}},
        {&kHalcyraProfile, 101, 0, 5000000, {C_PLAY_EVENTITEM, C_PLAY_RELAY}, {1}},
        {&kHalcyraProfile, 102, 0, 500000, {C_PLAY_EVENTITEM, C_PLAY_RELAY}, {2}},
        {&kHalcyraProfile, 103, 0, 100000, {C_PLAY_EVENTITEM, C_PLAY_RELAY}, {3}},
        {&kHalcyraProfile, 104, 0, 50000, {C_PLAY_EVENTITEM, C_PLAY_RELAY}, {4}},
        {&kHalcyraProfile, 107, 0, 0, {C_PLAY_EVENTITEM, C_PLAY_RELAY}, {7}},
        {&kHalcyraProfile, 115, 0, 0, {C_PLAY_RELAY}, {}},
        {&kHalcyraProfile, 132, 0, 0, {C_PLAY_EVENTITEM, C_PLAY_RELAY}, {32}},
    };
    for (const EventItemCase& c : cases) {
        // The profile is given to the bed when it is built, so each case needs a new one. The
        // count and the shown number start afresh with it.
        BattleBed bed(*c.profile);
        ASSERT_TRUE(bed.LoadStage());
        CTank* tank = bed.Place(0, 1, 1000);
        tank->GetItem(c.item);
        const std::string what = std::string(c.profile->programName) + " item " + std::to_string(c.item);
        EXPECT_EQ(tank->m_iChinese_event, c.counted) << what;
        EXPECT_EQ(tank->m_iDamageShown, c.shown) << what;
        EXPECT_EQ(bed.sink.Ids(), c.ids) << what;
        // An empty body marks a case without an event message, where frame 0 is the relay.
        if (!c.eventBody.empty()) {
            EXPECT_EQ(bed.sink.frames[0].body, c.eventBody) << what;
            EXPECT_EQ(bed.sink.frames[0].encipher, 1) << what;
        }
    }
    BattleBed bed;
    ASSERT_TRUE(bed.LoadStage());
    CTank* tank = bed.Place(0, 1, 1000);
    for (int i = 0; i < 6; ++i) tank->GetItem(100 + i);
    EXPECT_EQ(tank->m_iChinese_event, 4) << "at most four";
}

// ---- turn delay and numbers ----

struct DelayCase {
    int timer, relays, fired, firstWeapon, itemUsed;
    int delay;
};

// The base is 620 + 70 = 690. Each full 20 ticks gone from 401 add 30: at 290, 111 ticks are gone,
// which makes 5 x 30, and two walk relays add 2 x 30. A shot adds 40 with the first weapon or 50
// with the second, and a used item 60.
TEST_F(FireTest, TheTurnDelayAddsTheGameConstants)
{
    // c6 30, c7 40, c8 50, c9 60, c11 70; type 1's delay 620.
    const DelayCase cases[] = {
        {401, 0, 0, 1, 0, 690},
        {301, 0, 0, 1, 0, 690 + 5 * 30},
        {290, 2, 0, 1, 0, 690 + 5 * 30 + 2 * 30},
        {401, 0, 1, 1, 0, 690 + 40},
        {401, 0, 1, 0, 1, 690 + 50 + 60},
        {-20, 0, 0, 1, 0, 690 + 21 * 30},   // a stopped timer counts as a whole turn
    };
    CTank* own = Own();
    CTank* other = bed.Place(3, 1, 500);
    for (const DelayCase& c : cases) {
        for (CTank* tank : {own, other}) {
            tank->m_iTurnTimer = c.timer;
            tank->m_iMoveRelays = c.relays;
            tank->m_bFired = c.fired;
            tank->m_bFirstWeapon = c.firstWeapon;
            tank->m_bItemUsed = c.itemUsed;
        }
        // None of the expected delays is -1, so the mark shows whether the HUD was written. The
        // other tank has to be asked first, while the mark is still there.
        bed.Battle().m_pHud->m_iShownDelay = -1;
        EXPECT_EQ(other->ComputeDelay(), c.delay);
        EXPECT_EQ(bed.Battle().m_pHud->m_iShownDelay, -1) << "only the own tank's delay is shown";
        EXPECT_EQ(own->ComputeDelay(), c.delay);
        EXPECT_EQ(bed.Battle().m_pHud->m_iShownDelay, c.delay);
    }
}

struct NumberCase {
    int shown, amount, accumulate, result;
};

// Adding needs the accumulate flag, equal signs and small numbers on both sides; otherwise the new
// amount replaces the old one. So 599 + 1 may reach 600, but a shown 700 is dropped for the new
// 20.
TEST_F(FireTest, FloatingNumbersAddUpOnlyWhenSmallAndOfOneSign)
{
    const NumberCase cases[] = {
        {-30, -20, 1, -50}, {-30, -20, 0, -20}, {-30, 20, 1, 20}, {40, 20, 1, 60},
        {700, 20, 1, 20},   {40, 700, 1, 700},  {599, 1, 1, 600},
    };
    CTank* tank = Own();
    for (const NumberCase& c : cases) {
        tank->m_iDamageShown = c.shown;
        // Raised before each call to show that a new number ends the shield flash.
        tank->m_bShieldFlash = 1;
        tank->ShowDamage(c.amount, c.accumulate);
        EXPECT_EQ(tank->m_iDamageShown, c.result) << c.shown << " + " << c.amount;
        EXPECT_EQ(tank->m_iDamageRise, 1);
        EXPECT_EQ(tank->m_bShieldFlash, 0);
    }
    bed.Tick(39);
    EXPECT_EQ(tank->m_iDamageRise, 0) << "gone after 39 ticks";
    EXPECT_EQ(tank->m_iDamageShown, 0);
    tank->ShowDamage(-5, 1);
    EXPECT_EQ(tank->m_iDamageShown, -5) << "a number that is gone adds nothing";
}

// MarkShielded does nothing without shield turns. With two left it uses up both at once, marks the
// tank and starts a flash that is still on after 24 ticks and off at the 25th.
TEST_F(FireTest, AShieldMarksTheTankForTheShotOnce)
{
    CTank* tank = Own();
    tank->MarkShielded();
    EXPECT_EQ(tank->m_bShielded, 0);
    tank->m_iShieldTurns = 2;
    tank->MarkShielded();
    EXPECT_EQ(tank->m_bShielded, 1);
    EXPECT_EQ(tank->m_bShieldFlash, 1);
    EXPECT_EQ(tank->m_iShieldTurns, 0);
    bed.Tick(24);
    EXPECT_EQ(tank->m_bShieldFlash, 1);
    bed.Tick();
    EXPECT_EQ(tank->m_bShieldFlash, 0);
}

}  // namespace
