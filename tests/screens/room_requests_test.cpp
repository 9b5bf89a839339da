// What the room's buttons, lists and title field send, in both programs.
#include <set>

#include "client/net/socket.h"
#include "platform/random.h"
#include "tests/screens/room_fixture.h"

namespace {

using RoomRequestsTest = RoomTest;

// Reads the four bytes after the sub-code in body[0] as one number, highest byte first. The body
// must hold at least five bytes, because nothing here checks its length.
std::uint32_t Value(const PeerFrame& ext)
{
    // Each byte is widened to unsigned before the shift. As a plain int, a first byte of 128 or
    // more shifted by 24 would run into the sign bit.
    return static_cast<std::uint32_t>(ext.body[1]) << 24 | static_cast<std::uint32_t>(ext.body[2]) << 16 |
           static_cast<std::uint32_t>(ext.body[3]) << 8 | ext.body[4];
}

TEST_P(RoomRequestsTest, MapListTakesTheCountItselfAndNothingPast)
{
    SeatRoom(0, 0, {{0}});
    EnterAndSettle();
    // The length differs between the programs, 20 in the first and 18 in the second, so the
    // choices below are made relative to it.
    const int count = ListSize();

    Choose(GChatMode::kMapList, 3);
    Updates(1);
    auto stage = SentOf(C_CHAT_STAGE);
    ASSERT_EQ(stage.size(), 1u);
    EXPECT_EQ(Head(stage[0], 2), (std::vector<std::uint8_t>{0, 3}));
    EXPECT_FALSE(App().m_ComboBoxes.FindComboBox(GChatMode::kMapList)->IsEnabled()) << "until the answer";

    // The test supplies no answer to the first request, and this choice is still expected to go
    // out. The single frame found afterwards also shows that SentOf does not return frames it has
    // already handed over.
    Choose(GChatMode::kMapList, count);
    Updates(1);
    stage = SentOf(C_CHAT_STAGE);
    ASSERT_EQ(stage.size(), 1u);
    EXPECT_EQ(Head(stage[0], 2), (std::vector<std::uint8_t>{0, 0})) << "the count itself is map 0";

    // This is 21 in the first program and 19 in the second, and only the second sends anything for
    // it.
    Choose(GChatMode::kMapList, count + 1);
    Updates(1);
    if (FirstProgram()) {
        EXPECT_TRUE(PeerSeesClose()) << "a choice past the list closes the game connection";
        EXPECT_FALSE(App().m_pSocketGame->IsOpen());
    } else {
        stage = SentOf(C_CHAT_STAGE);
        ASSERT_EQ(stage.size(), 1u);
        EXPECT_EQ(Head(stage[0], 2), (std::vector<std::uint8_t>{0, 1})) << "19 modulo 18";
        EXPECT_TRUE(App().m_pSocketGame->IsOpen());
    }
}

struct ListCase {
    int list;
    int index;
    // The expected first byte of the C_CHAT_EXT body, which tells the three settings apart.
    std::uint8_t subCode;
};

// Choices outside the mode, speed and team-damage lists: the first program sends nothing and closes the
// game connection, the second sends the choice as made.
TEST_P(RoomRequestsTest, SettingChoicesOutsideTheirLists)
{
    const ListCase cases[] = {{GChatMode::kModeList, 4, 18}, {GChatMode::kSpeedList, 2, 16}, {GChatMode::kDamageList, 5, 17}};
    for (const ListCase& c : cases) {
        SeatRoom(0, 0, {{0}});
        EnterAndSettle();
        Choose(c.list, c.index);
        Updates(1);
        if (FirstProgram()) {
            EXPECT_TRUE(PeerSeesClose()) << c.list;
            return;   // the connection is gone for the rest
        }
        const auto ext = SentOf(C_CHAT_EXT);
        ASSERT_EQ(ext.size(), 1u) << c.list;
        EXPECT_EQ(ext[0].body[0], c.subCode);
        // The choice travels in the upper half of the value and the lower half is 0: index 4 gives
        // 0x00040000, so the bytes after the sub-code are 0, 4, 0, 0.
        EXPECT_EQ(Value(ext[0]), static_cast<std::uint32_t>(c.index) << 16);
        // Leaves the room, so that the next round starts with a real entry and not with the lists
        // and selections of this one.
        App().SwitchMode(kModeError);
    }
}

TEST_P(RoomRequestsTest, SettingChoicesSendTheWorkingCopies)
{
    // Slots 2 and 5 share team 1, slot 6 is alone in team 3 and slot 0 has no team (200), so only
    // two slots can end up in the boss mask.
    SeatRoom(0, 0, {{0, 200}, {2, 1}, {5, 1}, {6, 3}});
    EnterAndSettle();
    Choose(GChatMode::kModeList, 2);
    Choose(GChatMode::kSpeedList, 1);
    Choose(GChatMode::kDamageList, 1);
    Updates(1);
    const auto ext = SentOf(C_CHAT_EXT);
    // All three choices are made before a single tick, yet each gives its own frame, in the order
    // of the choices.
    ASSERT_EQ(ext.size(), 3u);
    EXPECT_EQ(ext[0].body[0], 18);
    // The mode is in the upper half and the boss mask in the lower. Slots 2 and 6 set bits 4 and
    // 64, together 68, so the bytes are 0, 2, 0, 68.
    EXPECT_EQ(Value(ext[0]), (2u << 16) + 68) << "the first slots of teams 1 and 3: slots 2 and 6";
    EXPECT_EQ(ext[1].body[0], 16);
    EXPECT_EQ(Value(ext[1]), 1u << 16);
    EXPECT_EQ(ext[2].body[0], 17);
    EXPECT_EQ(Value(ext[2]), 1u << 16);
    EXPECT_EQ(Room().m_iModeSel, 2);
    EXPECT_EQ(Room().m_iBossSel, 68);
    EXPECT_EQ(App().m_Settings.m_iGameMode, 0) << "the room's settings change with the server's answer";
    // Unlike the map list, this one is not locked while the answer is awaited.
    EXPECT_TRUE(App().m_ComboBoxes.FindComboBox(GChatMode::kModeList)->IsEnabled());
}

TEST_P(RoomRequestsTest, TitleGoesOutInATwentyByteField)
{
    SeatRoom(0, 0, {{0}});
    // Must be set before the entry, which decides from it whether the title button is enabled.
    Data().m_bTitleEdit = 1;
    EnterAndSettle();
    Click(GChatMode::kTitleButton);
    Updates(1);
    ASSERT_EQ(Room().m_bTitleEditOpen, 1);
    ASSERT_NE(App().m_pTextFields->FindField(GChatMode::kTitleField), nullptr);
    EXPECT_FALSE(Buttons().IsEnabled(GChatMode::kShopButton));

    App().m_pEdit->SetText("abc");
    App().m_pTextFields->OnKeyDown(platform::VK_RETURN);
    Updates(1);
    const auto title = SentOf(C_CHAT_TITLE);
    ASSERT_EQ(title.size(), 1u);
    // The whole body is compared, not just its head, so this also pins the length: three letters
    // and seventeen zeros.
    std::vector<std::uint8_t> expected(20, 0);
    expected[0] = 'a', expected[1] = 'b', expected[2] = 'c';
    EXPECT_EQ(title[0].body, expected);
    EXPECT_EQ(Room().m_bTitleEditOpen, 0);
    EXPECT_EQ(Data().m_bTitleEdit, 0) << "once per room";
    EXPECT_EQ(App().m_pTextFields->FindField(GChatMode::kTitleField), nullptr);
    EXPECT_TRUE(Buttons().IsEnabled(GChatMode::kPrevSpeedButton));

    // Both clicks come before the tick. The second one steps back from the room's own selection,
    // already changed to 1 by the first, without waiting for the server.
    Click(GChatMode::kPrevSpeedButton);
    Click(GChatMode::kPrevSpeedButton);
    Updates(1);
    const auto speed = SentOf(C_CHAT_EXT);
    ASSERT_EQ(speed.size(), 2u);
    EXPECT_EQ(Value(speed[0]), 1u << 16) << "speed 0 steps back to 1";
    EXPECT_EQ(Value(speed[1]), 0u) << "and 1 to 0";
}

TEST_P(RoomRequestsTest, CancelledTitleKeepsTheRight)
{
    SeatRoom(0, 0, {{0}});
    Data().m_bTitleEdit = 1;
    EnterAndSettle();
    Click(GChatMode::kTitleButton);
    Updates(1);
    // Escape closes the field without sending, and the title button comes back enabled because the
    // right is used up only when a title is sent.
    App().m_pTextFields->OnKeyDown(platform::VK_ESCAPE);
    Updates(1);
    EXPECT_TRUE(SentOf(C_CHAT_TITLE).empty());
    EXPECT_EQ(Room().m_bTitleEditOpen, 0);
    EXPECT_TRUE(Buttons().IsEnabled(GChatMode::kTitleButton));
    EXPECT_TRUE(Buttons().IsEnabled(GChatMode::kPrevSpeedButton));
    // The title field and the chat line type into the same edit object, so closing the field has
    // to bring back the chat line's length limit.
    EXPECT_EQ(App().m_pEdit->m_nLimit, GChatMode::kChatLineLimit);
}

TEST_P(RoomRequestsTest, TeamRequestsWaitOutTheirCooldown)
{
    SeatRoom(1, 0, {{0, 0}, {1, 0}});
    EnterAndSettle();
    Click(GChatMode::kFirstTeamButton + 1);
    Updates(1);
    // This press falls into the wait started by the first request. It is dropped and not held
    // back, which is why the button has to be clicked again below.
    Click(GChatMode::kNoTeamButton);
    Updates(18);
    auto team = SentOf(C_CHAT_TEAM);
    ASSERT_EQ(team.size(), 1u) << "the second press came within 20 ticks";
    EXPECT_EQ(Head(team[0], 1), std::vector<std::uint8_t>{1});
    // Completes the wait: 1 + 18 + 1 makes 20 ticks since the first press.
    Updates(1);
    Click(GChatMode::kNoTeamButton);
    Updates(1);
    team = SentOf(C_CHAT_TEAM);
    ASSERT_EQ(team.size(), 1u);
    EXPECT_EQ(Head(team[0], 1), std::vector<std::uint8_t>{200});
}

TEST_P(RoomRequestsTest, ItemsButtonCooldownOnlyInTheFirstProgram)
{
    SeatRoom(0, 0, {{0}});
    // The request carries the state wanted, not a bare toggle: from 0 the button asks for 1.
    Data().m_byRoomOption = 0;
    EnterAndSettle();
    Click(GChatMode::kItemButton);
    Click(GChatMode::kItemButton);
    Updates(1);
    const auto items = SentOf(C_CHAT_ITEM);
    ASSERT_EQ(items.size(), FirstProgram() ? 1u : 2u);
    EXPECT_EQ(Head(items[0], 1), std::vector<std::uint8_t>{1}) << "items were off";
}

TEST_P(RoomRequestsTest, StartWithTheRandomMapPicksOneOfTheList)
{
    SeatRoom(0, 0, {{0}});
    EnterAndSettle();
    // A fixed seed makes the 300 draws the same in each run, so the check on their spread cannot
    // fail by chance.
    platform::SeedRandom(1);
    std::set<int> maps;
    // Calls the handler directly, so neither the state of the button nor the start rule's effect
    // on it matters here.
    for (int i = 0; i < 300; ++i) Room().OnStartButton();
    for (const PeerFrame& start : SentOf(C_CHAT_START)) maps.insert(start.body[0] << 8 | start.body[1]);
    ASSERT_FALSE(maps.empty());
    // The set is ordered, so its first and last elements are the lowest and highest map drawn.
    // They must lie in 0 to 19 in the first program and 0 to 17 in the second.
    EXPECT_GE(*maps.begin(), 0);
    EXPECT_LE(*maps.rbegin(), ListSize() - 1);
    EXPECT_GT(maps.size(), 10u);

    // With a map chosen there is no draw: 7 goes out unchanged as the two bytes 0 and 7.
    Data().m_iMapIndex = 7;
    Room().OnStartButton();
    const auto start = SentOf(C_CHAT_START);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(Head(start[0], 2), (std::vector<std::uint8_t>{0, 7}));
}

TEST_P(RoomRequestsTest, PlayerRequests)
{
    // The player sits in slot 1 with team 2 and tank 3, and slot 0 is the master, so the ready
    // button is there to be clicked.
    SeatRoom(1, 0, {{0, 0}, {1, 2, 0, CServerData::kSlotInRoom, 3}});
    EnterAndSettle();
    Click(GChatMode::kFirstTankButton + 3);   // the own tank: nothing
    Click(GChatMode::kFirstTankButton + 7);
    Click(GChatMode::kFirstTankButton);
    Click(GChatMode::kReadyButton);
    Click(GChatMode::kShopButton);
    Updates(1);
    const auto sent = AllSent();
    // Five clicks and four frames: the click on the own tank is the one that left no trace.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].id, C_CHAT_CHARACTER);
    EXPECT_EQ(Head(sent[0], 1), std::vector<std::uint8_t>{7});
    EXPECT_EQ(sent[1].id, C_CHAT_CHARACTER);
    EXPECT_EQ(Head(sent[1], 1), std::vector<std::uint8_t>{0});
    EXPECT_EQ(sent[2].id, C_CHAT_READY);
    EXPECT_EQ(Head(sent[2], 1), std::vector<std::uint8_t>{1});
    EXPECT_EQ(sent[3].id, C_CHAT_SHOP);
    EXPECT_TRUE(sent[3].body.empty());
}

TEST_P(RoomRequestsTest, ExitClearsTheSettings)
{
    SeatRoom(0, 0, {{0}});
    App().m_Settings.m_iGameMode = 3;
    App().m_Settings.m_iGameSpeed = 1;
    App().m_Settings.m_iTeamDamage = 1;
    App().m_Settings.m_iBossMask = 5;
    // Also gets the master's announcement of the game mode out of the way, which would otherwise
    // stand beside the exit request in the exact comparison below.
    EnterAndSettle();
    Click(GChatMode::kExitButton);
    Updates(1);
    const auto sent = SentIds();
    EXPECT_EQ(sent, std::vector<std::uint16_t>{C_CHAT_WAIT});
    const CBattleSettings& s = App().m_Settings;
    EXPECT_EQ(s.m_iGameMode + s.m_iGameSpeed + s.m_iTeamDamage + s.m_iBossMask, 0);
    EXPECT_EQ(Room().m_iModeSel + Room().m_iSpeedSel + Room().m_iDamageSel + Room().m_iBossSel, 0);
    // Once the exit request is out, the other choices are locked while the exit button itself
    // stays usable.
    EXPECT_FALSE(Buttons().IsEnabled(GChatMode::kFirstTeamButton));
    EXPECT_TRUE(Buttons().IsEnabled(GChatMode::kExitButton));
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, RoomRequestsTest, testing::ValuesIn(kBothProfiles));

}  // namespace
