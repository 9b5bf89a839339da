// The room's parsers (room state in both forms, a newcomer's slot, the game start) and the team prizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/variant/build_profile.h"
#include "tests/server_data/server_data_fixture.h"

namespace serverdatatest {
namespace {

// Header values for both room-state builders. ShortState leaves out speed, damage, mode and boss,
// so setting those has no effect on a short body. The designated initialisers in the tests must
// follow this field order.
struct RoomHeader {
    std::uint16_t stage = 0;
    std::uint8_t master = 0;
    std::uint8_t option = 1;
    std::uint8_t speed = 0;
    std::uint8_t damage = 0;
    std::uint16_t mode = 0;
    std::uint16_t boss = 0;
    std::uint8_t limit = 8;
};

// S_CHAT_STATUS_EXT with the given occupied slots (the others empty).
BodyBuilder FullState(const RoomHeader& h, const std::vector<std::pair<int, Slot>>& slots)
{
    BodyBuilder body;
    // Eleven header bytes in wire order, with stage, mode and boss as two-byte values. No slot
    // count is sent, so exactly kSlots entries must follow.
    body.U16(h.stage).U8(h.master).U8(h.option).U8(h.speed).U8(h.damage).U16(h.mode).U16(h.boss).U8(h.limit);
    for (int s = 0; s < CServerData::kSlots; ++s) {
        // Status 0 marks an empty slot. The loop below runs through the whole list, so a repeated
        // index takes its last entry, and an index outside 0 to kSlots - 1 is dropped without
        // notice.
        Slot slot{.status = 0};
        for (const auto& [index, occupied] : slots)
            if (index == s) slot = occupied;
        PutSlot(body, slot, true);
    }
    return body;
}

// S_CHAT_STATUS with the given occupied slots.
BodyBuilder ShortState(const RoomHeader& h, const std::vector<std::pair<int, Slot>>& slots)
{
    BodyBuilder body;
    // Five header bytes: the limit comes straight after the option.
    body.U16(h.stage).U8(h.master).U8(h.option).U8(h.limit);
    for (int s = 0; s < CServerData::kSlots; ++s) {
        Slot slot{.status = 0};
        for (const auto& [index, occupied] : slots)
            if (index == s) slot = occupied;
        PutSlot(body, slot, false);
    }
    return body;
}

// Runs each TEST_P below once per profile. Stored picks the expected value by the profile's
// reduceRoomValues, so one test body covers both behaviours.
class RoomStateTest : public ServerDataTest, public testing::WithParamInterface<const BuildProfile*> {
protected:
    void SetUp() override
    {
        // The profile is selected first so that the base SetUp already runs under it.
        SelectProfile(*GetParam());
        ServerDataTest::SetUp();
    }
    void TearDown() override
    {
        ServerDataTest::TearDown();
        // The selection would outlast this test, so the first profile of the list below is put
        // back for the tests that follow.
        SelectProfile(kQuorvane2Profile);
    }

    // The value the first program stores (reduced into its range) or the second (as it arrived).
    static int Stored(int reduced, int raw) { return GetParam()->reduceRoomValues ? reduced : raw; }
};

// The first program reduces the room values into their ranges; the second keeps them as they arrive.
TEST_P(RoomStateTest, FullStateIsStoredWithinRangeOrRaw)
{
    m_data->m_iMySlot = 2;
    // Several values lie outside their ranges so that reducing and keeping give different results:
    // speed 3 becomes 1, damage 2 becomes 0, mode 7 becomes 3. Slot 0 does the same with ready,
    // tank and team, while slot 2 holds values that both programs keep.
    const BodyBuilder body =
        FullState({.stage = 30, .master = 2, .option = 0, .speed = 3, .damage = 2, .mode = 7, .boss = 0x8104, .limit = 12},
                  {{0, {.grade = 4, .mark = 2, .name = "ann", .ready = 3, .tank = 14, .team = 9, .guild = "abcdefghijk\xb0\xa1",
                        .colour = 0x0311, .value = 5, .valueA = 6, .valueB = 7}},
                   {2, {.name = "me", .ready = 1, .tank = 12, .team = 200}}});
    ASSERT_TRUE(m_data->ParseRoomInfo(body.Body(), body.Size()));
    const CServerData& d = *m_data;
    EXPECT_EQ(d.m_iMapIndex, Stored(30 % 13, 30));
    EXPECT_EQ(d.m_iMasterSlot, 2);
    EXPECT_EQ(d.m_bIAmMaster, 1);
    EXPECT_EQ(d.m_byRoomOption, 0);
    EXPECT_EQ(m_settings.m_iGameSpeed, Stored(1, 3));
    EXPECT_EQ(m_settings.m_iTeamDamage, Stored(0, 2));
    EXPECT_EQ(m_settings.m_iGameMode, Stored(3, 7));
    EXPECT_EQ(m_settings.m_iBossMask, 0x8104);
    EXPECT_EQ(d.m_byMaxPlayers, Stored(12 % 9, 12));

    EXPECT_EQ(d.m_abySlotStatus[0], 14);
    EXPECT_EQ(d.m_abyGrade[0], 4);
    EXPECT_EQ(d.m_abyMedal[0], 2);
    EXPECT_STREQ(d.m_aszName[0], "ann");
    EXPECT_EQ(d.m_abyReady[0], Stored(1, 3));
    // Tank 14 wraps to 1 as the remainder by 13, and team 9 to 1 as the remainder by 8.
    EXPECT_EQ(d.m_abyTankType[0], Stored(1, 14));
    EXPECT_EQ(d.m_abyTeam[0], Stored(1, 9));
    // The guild text has 13 bytes, the last two forming one character. A cut at 12 would keep half
    // of it, so that half is dropped as well and 11 letters remain.
    EXPECT_STREQ(d.m_aszGuild[0], "abcdefghijk");
    EXPECT_EQ(d.m_abyGuildColour[0], 0x11);
    EXPECT_EQ(d.m_awSlotValue[0], 5);
    EXPECT_EQ(d.m_aiSlotValueA[0], 6u);
    EXPECT_EQ(d.m_aiSlotValueB[0], 7u);
    EXPECT_EQ(d.m_abyReady[2], 1) << "the master's entry comes after its flag is cleared";
    EXPECT_EQ(d.m_abyTankType[2], 12);
    // Team 200 is exempt from the reduction. 200 % 8 would give 0, which is a real team.
    EXPECT_EQ(d.m_abyTeam[2], 200);
    EXPECT_EQ(d.m_abySlotStatus[1], 0);
}

TEST_P(RoomStateTest, ShortStateClearsTheGuildFields)
{
    m_data->m_iMySlot = 1;
    // Guild data of a former player. The short form carries none, so the parser has to clear these
    // fields itself.
    std::strcpy(m_data->m_aszGuild[0], "old guild");
    m_data->m_abyGuildColour[0] = 5;
    m_data->m_aiSlotValueA[0] = 9;
    // Slot 3 is the master in the body below and has no occupied entry there, so nothing sets this
    // flag again once it is cleared.
    m_data->m_abyReady[3] = 1;
    const BodyBuilder body = ShortState({.stage = 4, .master = 3, .option = 1, .limit = 9},
                                         {{0, {.grade = 1, .name = "ann", .ready = 2, .tank = 13, .team = 10}}});
    ASSERT_TRUE(m_data->ParseRoomMembers(body.Body(), body.Size()));
    const CServerData& d = *m_data;
    EXPECT_EQ(d.m_iMapIndex, 4);
    EXPECT_EQ(d.m_bIAmMaster, 0);
    EXPECT_EQ(d.m_abyReady[3], 0) << "the master is not ready";
    EXPECT_EQ(d.m_byMaxPlayers, Stored(0, 9));
    EXPECT_STREQ(d.m_aszName[0], "ann");
    EXPECT_EQ(d.m_abyReady[0], Stored(0, 2));
    EXPECT_EQ(d.m_abyTankType[0], Stored(0, 13));
    EXPECT_EQ(d.m_abyTeam[0], Stored(2, 10));
    EXPECT_STREQ(d.m_aszGuild[0], "");
    EXPECT_EQ(d.m_abyGuildColour[0], 0);
    EXPECT_EQ(d.m_aiSlotValueA[0], 0u);
}

TEST_P(RoomStateTest, MalformedStateChangesNothing)
{
    m_settings.m_iGameMode = 2;
    m_data->m_iMapIndex = 5;
    // Slot 7 is the last one, so the missing byte is at the very end. A parser that stored while
    // reading would have changed mode and map by then, which the checks below rule out.
    std::vector<std::uint8_t> full = FullState({.stage = 1, .mode = 1}, {{7, {.name = "late"}}}).Data();
    full.pop_back();
    EXPECT_FALSE(m_data->ParseRoomInfo(full.data(), full.size()));
    std::vector<std::uint8_t> shortForm = ShortState({.stage = 1}, {{7, {.name = "late"}}}).Data();
    shortForm.pop_back();
    EXPECT_FALSE(m_data->ParseRoomMembers(shortForm.data(), shortForm.size()));
    EXPECT_FALSE(m_data->ParseRoomInfo(nullptr, 0));
    EXPECT_EQ(m_settings.m_iGameMode, 2);
    EXPECT_EQ(m_data->m_iMapIndex, 5);
    EXPECT_STREQ(m_data->m_aszName[7], "");
}

TEST_P(RoomStateTest, MasterOutsideTheSlotsAndNoMapsAreSafe)
{
    // A remainder by zero is undefined in C++, so without maps the reducing program stores 0. The
    // other one keeps 7 and has nothing to divide.
    m_game.m_iMapCount = 0;
    const BodyBuilder body = FullState({.stage = 7, .master = 200}, {});
    ASSERT_TRUE(m_data->ParseRoomInfo(body.Body(), body.Size()));
    EXPECT_EQ(m_data->m_iMapIndex, Stored(0, 7)) << "no maps: no division";
    EXPECT_EQ(m_data->m_iMasterSlot, 200);
    EXPECT_EQ(m_data->m_bIAmMaster, 0);
}

// The lambda gives the suffix of the test name. googletest wants these unique and made of letters,
// digits and underscores, so programName has to meet that.
INSTANTIATE_TEST_SUITE_P(BothPrograms, RoomStateTest, testing::Values(&kQuorvane2Profile, &kHalcyraProfile),
                         [](const auto& info) { return std::string(info.param->programName); });

using SlotUpdateTest = ServerDataTest;

TEST_F(SlotUpdateTest, NewcomerEntersTheRoom)
{
    // Left-overs of a former player. The update has no field for tank, team or ready, so the
    // parser must reset them on its own.
    m_data->m_abyTankType[5] = 9;
    m_data->m_abyTeam[5] = 3;
    m_data->m_abyReady[5] = 1;
    BodyBuilder body;
    // Offsets: slot 0, grade 1, medal 2, name 3 to 14, guild 15 to 26, a zero byte at 27, colour
    // 28, then values at 30, 32 and 36, which makes 40 bytes.
    body.U8(5).U8(7).U8(3).Text("newbie", 12).Text("guild", 12).U8(0).U16(0x0102).U16(300).U32(11).U32(12);
    ASSERT_EQ(body.Size(), 40u);
    ASSERT_TRUE(m_data->ParseSlotUpdate(body.Body(), body.Size()));
    const CServerData& d = *m_data;
    EXPECT_EQ(d.m_abySlotStatus[5], 14);
    EXPECT_EQ(d.m_abyTankType[5], 0);
    EXPECT_EQ(d.m_abyTeam[5], 0);
    EXPECT_EQ(d.m_abyReady[5], 0);
    EXPECT_EQ(d.m_abyGrade[5], 7);
    EXPECT_EQ(d.m_abyMedal[5], 3);
    EXPECT_STREQ(d.m_aszName[5], "newbie");
    EXPECT_STREQ(d.m_aszGuild[5], "guild");
    EXPECT_EQ(d.m_abyGuildColour[5], 2);
    EXPECT_EQ(d.m_awSlotValue[5], 300);
    EXPECT_EQ(d.m_aiSlotValueA[5], 11u);
    EXPECT_EQ(d.m_aiSlotValueB[5], 12u);

    std::vector<std::uint8_t> bad = body.Data();
    // Slot numbers end at 7, so 8 is the first one refused. The last call fails because 39 bytes
    // is one too few.
    bad[0] = 8;
    EXPECT_FALSE(m_data->ParseSlotUpdate(bad.data(), bad.size()));
    EXPECT_FALSE(m_data->ParseSlotUpdate(body.Body(), 39));
}

// S_CHAT_START with the given header and players.
BodyBuilder GameStart(std::uint16_t stage, std::uint16_t music, const std::vector<Player>& players, std::uint8_t event = 0,
                       int count = -1)
{
    BodyBuilder body;
    // Seven header bytes: stage, event, music, an items flag fixed at 1 and the record count. A
    // count of 0 or more replaces the real number, so a test can announce more or fewer players
    // than the body holds.
    body.U16(stage).U8(event).U16(music).U8(1).U8(count < 0 ? static_cast<unsigned>(players.size())
                                                             : static_cast<unsigned>(count));
    for (const Player& p : players) PutPlayer(body, p);
    return body;
}

// For tests that may set the global g_bClassicServer. It lives outside the fixture, and left true
// it would cut the stages of later tests.
class GameStartTest : public ServerDataTest {
protected:
    void TearDown() override
    {
        g_bClassicServer = false;
        ServerDataTest::TearDown();
    }
};

TEST_F(GameStartTest, TankCodesGiveTankTypes)
{
    // Up to 38 the rows follow code % 13 + 1: 12 gives 13, 13 starts again at 1, 38 gives 13. From
    // 39 on another rule holds, as that formula would give 1, 2 and 9 for the last three rows.
    const std::pair<int, int> rows[] = {{0, 1}, {12, 13}, {13, 1}, {38, 13}, {39, 4}, {40, 5}, {255, 4}};
    for (const auto& [code, type] : rows) {
        const BodyBuilder body = GameStart(1, 0, {{.slot = 3, .name = "p", .code = static_cast<std::uint8_t>(code)}});
        ASSERT_TRUE(m_data->ParseGameStart(body.Body(), body.Size()));
        EXPECT_EQ(m_data->m_abyPlayerTank[3], type) << "code " << code;
    }
}

TEST_F(GameStartTest, ClassicServerCutsTheStage)
{
    struct Row {
        bool classic;
        std::uint16_t stage;
        std::uint16_t stored;
    };
    // In classic mode 16 is the highest stage, so 18 is cut to it while 16 and 15 pass.
    const Row rows[] = {{true, 18, 16}, {true, 16, 16}, {true, 15, 15}, {false, 18, 18}};
    for (const Row& row : rows) {
        g_bClassicServer = row.classic;
        const BodyBuilder body = GameStart(row.stage, 0, {});
        ASSERT_TRUE(m_data->ParseGameStart(body.Body(), body.Size()));
        EXPECT_EQ(m_data->m_wStage, row.stored);
    }
}

TEST_F(GameStartTest, StageMusic)
{
    struct Row {
        std::uint16_t stage;
        std::uint16_t choice;
        int bgm;
    };
    // Stage 1 appears twice because the choice can change the track. Stages 0, 20 and 65535 have
    // no music and give 0 whatever the choice in their row.
    const Row rows[] = {{0, 7, 0},  {1, 0, 1},   {1, 4, 2},   {4, 3, 4},   {8, 6, 6},
                        {12, 2, 13}, {13, 5, 14}, {19, 9, 21}, {20, 1, 0},  {65535, 3, 0}};
    for (const Row& row : rows) {
        const BodyBuilder body = GameStart(row.stage, row.choice, {});
        ASSERT_TRUE(m_data->ParseGameStart(body.Body(), body.Size()));
        EXPECT_EQ(m_data->m_iBgmId, row.bgm) << "stage " << row.stage << " choice " << row.choice;
    }
}

TEST_F(GameStartTest, PlayersAreStoredBySlot)
{
    // Two players are announced though three are given. The second has slot 9, which does not
    // exist: it counts in m_byPlayerCount but is stored nowhere. The third lies beyond the count.
    const BodyBuilder body = GameStart(2, 0,
                                        {{.slot = 4, .a = 7, .b = 8, .name = "ann", .code = 2, .team = 1, .start = 500,
                                          .guild = "abcdefghijk\xb0\xa1", .d = 0x0A0B, .e = 33, .f = 44, .g = 55},
                                         {.slot = 9, .name = "nowhere"},
                                         {.slot = 0, .name = "bob", .team = 200}},
                                        2, 2);
    std::vector<std::uint8_t> bytes = body.Data();
    // One player record is 44 bytes, so this leaves exactly the header and two records.
    ASSERT_TRUE(m_data->ParseGameStart(bytes.data(), bytes.size() - 44)) << "a count of 2 reads two records";
    const CServerData& d = *m_data;
    EXPECT_EQ(m_settings.m_byStageEvent, 2);
    EXPECT_EQ(d.m_byItemsOn, 1);
    EXPECT_EQ(d.m_byPlayerCount, 2);
    EXPECT_EQ(d.m_abyPlayerA[4], 7);
    EXPECT_EQ(d.m_abyPlayerB[4], 8);
    EXPECT_STREQ(d.m_aszPlayerName[4], "ann");
    EXPECT_EQ(d.m_abyPlayerTank[4], 3);
    EXPECT_EQ(d.m_abyPlayerTeam[4], 1);
    EXPECT_EQ(d.m_awPlayerValue[4], 500);
    EXPECT_STREQ(d.m_aszPlayerGuild[4], "abcdefghijk");
    EXPECT_EQ(d.m_abyPlayerD[4], 0x0B);
    EXPECT_EQ(d.m_awPlayerE[4], 33);
    EXPECT_EQ(d.m_aiPlayerF[4], 44u);
    EXPECT_EQ(d.m_aiPlayerG[4], 55u);
    // m_abyPlayerA also tells who is in the battle. Slot 0 must hold kNotInBattle too, since the
    // record for it was not read.
    for (int s = 0; s < CServerData::kSlots; ++s) {
        if (s == 4) continue;
        EXPECT_EQ(d.m_abyPlayerA[s], CServerData::kNotInBattle) << s;
    }
}

TEST_F(GameStartTest, ShortOrOverCountedStartChangesNothing)
{
    const BodyBuilder first = GameStart(3, 0, {{.slot = 1, .name = "kept"}});
    ASSERT_TRUE(m_data->ParseGameStart(first.Body(), first.Size()));
    const int battleTag = m_settings.m_iBattleTag;

    // Three players are announced and one record follows. The 6 bytes of the second call are one
    // less than the header.
    const BodyBuilder overCounted = GameStart(5, 0, {{.slot = 2, .name = "x"}}, 0, 3);
    EXPECT_FALSE(m_data->ParseGameStart(overCounted.Body(), overCounted.Size()));
    EXPECT_FALSE(m_data->ParseGameStart(overCounted.Body(), 6));
    EXPECT_EQ(m_data->m_wStage, 3);
    EXPECT_EQ(m_data->m_abyPlayerA[1], 1);
    EXPECT_EQ(m_data->m_abyPlayerA[2], CServerData::kNotInBattle);
    EXPECT_EQ(m_settings.m_iBattleTag, battleTag);

    std::vector<Player> nine;
    for (int i = 0; i < 9; ++i) nine.push_back({.slot = static_cast<std::uint8_t>(i % 8), .name = "p"});
    // The count 9 is cut to 8 before the size is checked, otherwise this body would be refused
    // like the over-counted one above.
    const BodyBuilder many = GameStart(1, 0, {nine.begin(), nine.begin() + 8}, 0, 9);
    ASSERT_TRUE(m_data->ParseGameStart(many.Body(), many.Size())) << "at most eight records are read";
    EXPECT_EQ(m_data->m_byPlayerCount, 8);
}

// A team of d players gets (largest team - d) x factor + base x players / d, so smaller teams earn
// more. SeatRoom fills the room arrays for ComputeTeamPrizes, SeatBattle the battle arrays for
// TeamPrize.
class TeamPrizeTest : public ServerDataTest {
protected:
    void SetUp() override
    {
        ServerDataTest::SetUp();
        m_game.m_aiGameDat[0] = 100;  // base
        m_game.m_aiGameDat[1] = 50;   // factor
    }
    void SeatRoom(const std::vector<int>& teams)
    {
        m_data->ClearSlots();
        for (std::size_t s = 0; s < teams.size(); ++s) {
            if (teams[s] < 0) continue;
            m_data->m_abySlotStatus[s] = 14;
            m_data->m_abyTeam[s] = static_cast<std::uint8_t>(teams[s]);
        }
    }
    void SeatBattle(const std::vector<int>& teams)
    {
        std::fill(std::begin(m_data->m_abyPlayerA), std::end(m_data->m_abyPlayerA), CServerData::kNotInBattle);
        for (std::size_t s = 0; s < teams.size(); ++s) {
            if (teams[s] < 0) continue;
            m_data->m_abyPlayerA[s] = 1;
            m_data->m_abyPlayerTeam[s] = static_cast<std::uint8_t>(teams[s]);
        }
    }
};

TEST_F(TeamPrizeTest, RoomPrizesForExampleTeams)
{
    struct Row {
        std::vector<int> teams;       // team per slot, -1 empty
        std::vector<int> prizes;      // prize per team 0..7
    };
    // Fifth row: four players count and the largest team has 2, so team 1 gets 400 / 2 = 200 and
    // teams 0 and 2 get 50 + 400 = 450. Last row: team 1 still counts in the totals, so team 3
    // gets 50 + 300 = 350.
    const Row rows[] = {
        {{0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},                         // one team: no prizes
        {{0}, {0, 0, 0, 0, 0, 0, 0, 0}},                            // one player
        {{0, 1}, {200, 200, 0, 0, 0, 0, 0, 0}},                     // 100 x 2 / 1
        {{0, 0, 1}, {150, 350, 0, 0, 0, 0, 0, 0}},                  // (2-2)x50 + 300/2; (2-1)x50 + 300/1
        {{1, 1, 0, 2, -1, 200}, {450, 200, 450, 0, 0, 0, 0, 0}},    // 200 plays no part
        {{3, 200, 1, 1}, {0, 0, 0, 350, 0, 0, 0, 0}},               // slot 1 holds 200: team 1 gets nothing
    };
    for (const Row& row : rows) {
        SeatRoom(row.teams);
        m_data->ComputeTeamPrizes();
        EXPECT_EQ(std::vector<int>(std::begin(m_data->m_aiTeamPrize), std::end(m_data->m_aiTeamPrize)), row.prizes);
    }
}

TEST_F(TeamPrizeTest, PrizeAtTheEndOfTheBattle)
{
    SeatBattle({0, 0, 1, 200});
    // The game value joins the sum that is divided by the team's players, while the bonus for a
    // smaller team is added whole.
    m_data->m_iGameValue = 60;
    m_data->m_aiTeamPrize[0] = 9;
    // players 3, largest 2: team 0 (d 2): 0 + (60 + 300) / 2; team 1 (d 1): 50 + 360
    EXPECT_EQ(m_data->TeamPrize(0), 180);
    EXPECT_EQ(m_data->TeamPrize(1), 410);
    EXPECT_EQ(m_data->TeamPrize(2), 0) << "a team without players";
    EXPECT_EQ(m_data->TeamPrize(200), 0);
    EXPECT_EQ(m_data->TeamPrize(-1), 0);
    EXPECT_EQ(m_data->m_aiTeamPlayers[0], 2);
    EXPECT_EQ(m_data->m_aiTeamPlayers[1], 1);
    EXPECT_EQ(m_data->m_aiTeamPrize[0], 0) << "the room's prize table is cleared";

    // Team 1 would get 50 + 5000000 + 300 = 5000350, so the limit takes its place.
    m_data->m_iGameValue = 5000000;
    EXPECT_EQ(m_data->TeamPrize(1), CServerData::kMaxTeamPrize);
}

TEST_F(TeamPrizeTest, RoomParsersRecomputeThePrizes)
{
    // Two teams of one player get 100 x 2 / 1 = 200 each. The test does not call
    // ComputeTeamPrizes, so the values come from the parse.
    const BodyBuilder body = ShortState({}, {{0, {.name = "a", .team = 0}}, {1, {.name = "b", .team = 1}}});
    ASSERT_TRUE(m_data->ParseRoomMembers(body.Body(), body.Size()));
    EXPECT_EQ(m_data->m_aiTeamPrize[0], 200);
    EXPECT_EQ(m_data->m_aiTeamPrize[1], 200);
}

}  // namespace
}  // namespace serverdatatest
