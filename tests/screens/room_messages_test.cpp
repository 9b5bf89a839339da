// The room's messages from the server, in both programs: the room state, the settings one at a time,
// the master's hand-over, the chat lines and the answers that lead out of the room.
#include <algorithm>
#include <cstring>
#include <string>

#include "client/base/make_color.h"
#include "client/data/game_data.h"
#include "client/screens/room_texts.h"
#include "client/screens/system_texts.h"
#include "platform/random.h"
#include "tests/screens/room_fixture.h"
#include "tests/server_data/server_data_fixture.h"

namespace {

using RoomMessagesTest = RoomTest;
using serverdatatest::BodyBuilder;
using Bytes = std::vector<std::uint8_t>;

constexpr int kMarked = CPushButton::kLatched;

// Reads bytes 1 to 4, high byte first, and skips the sub-code in byte 0; the body must have at
// least 5 bytes. For {18, 0, 2, 0, 5} it gives 0x00020005: game mode 2 in the high half, boss mask
// 5 in the low half. The casts keep the shift by 24 out of signed arithmetic.
std::uint32_t ExtValue(const PeerFrame& ext)
{
    return static_cast<std::uint32_t>(ext.body[1]) << 24 | static_cast<std::uint32_t>(ext.body[2]) << 16 |
           static_cast<std::uint32_t>(ext.body[3]) << 8 | ext.body[4];
}

Bytes Text(std::string_view text) { return {text.begin(), text.end()}; }

// Builds the body of a chat line: the speaker's slot in front, then the text without a terminating
// zero.
Bytes Prefixed(std::uint8_t first, std::string_view text)
{
    Bytes body(1 + text.size());
    body[0] = first;
    std::copy(text.begin(), text.end(), body.begin() + 1);
    return body;
}

// A missing button and a button without a tooltip both give an empty string. A test that needs the
// button itself has to check the pointer as well.
std::string Tip(const CPushButton* button) { return button && button->m_szTip[0] ? button->m_szTip : ""; }

// New lines enter the history at its end, so the last index holds the newest one.
std::string ChatHistoryLast(const CServerData& data) { return data.m_aChatHistory[CServerData::kChatHistoryLines - 1]; }

// The full room state: map 7, master slot 2, items on, fast, team damage off, boss mode with mask 0x0005,
// limit 6; slot 0 "me" (team 1, tank 4, guild "gld" in colour 3), slot 2 "boss" (team 0, ready).
Bytes FullState()
{
    BodyBuilder body;
    // The head takes 11 bytes, in this order: map, master, items, speed, team damage, mode, boss
    // mask, limit. Map, mode and mask have two bytes each.
    body.U16(7).U8(2).U8(1).U8(1).U8(1).U16(2).U16(0x0005).U8(6);
    serverdatatest::PutSlot(body, {.grade = 3, .mark = 1, .name = "me", .tank = 4, .team = 1, .guild = "gld", .colour = 3}, true);
    // An empty slot is one zero byte, with no record behind it.
    body.U8(0);
    serverdatatest::PutSlot(body, {.grade = 5, .name = "boss", .ready = 1, .team = 0}, true);
    for (int s = 3; s < 8; ++s) body.U8(0);
    return body.Data();
}

TEST_P(RoomMessagesTest, FullStateFillsTheRecordTheSettingsAndTheLists)
{
    // The own player enters as master in slot 0, and the state then names slot 2. That forces the
    // change from Start to Ready checked at the end.
    SeatRoom(0, 0, {{0}});
    EnterAndSettle();
    // Pins the layout before it is used: 11 for the head, 43 for each of the two seated slots and
    // 1 for each of the six empty ones, 103 in all.
    ASSERT_EQ(FullState().size(), 11u + 43 + 1 + 43 + 5);
    Deliver(S_CHAT_STATUS_EXT, FullState());

    const CServerData& d = Data();
    EXPECT_EQ(Room().m_bSettingsKnown, 1);
    EXPECT_EQ(d.m_iMapIndex, 7);
    EXPECT_EQ(d.m_iMasterSlot, 2);
    EXPECT_EQ(d.m_bIAmMaster, 0);
    EXPECT_EQ(d.m_byMaxPlayers, 6);
    EXPECT_STREQ(d.m_aszName[0], "me");
    EXPECT_STREQ(d.m_aszGuild[0], "gld");
    EXPECT_EQ(d.m_abyGuildColour[0], 3);
    EXPECT_EQ(d.m_abyTankType[0], 4);
    // Each setting is kept in three places, the application's settings, the room's selection and
    // the list box, and one message has to bring all three into step.
    const CBattleSettings& s = App().m_Settings;
    EXPECT_EQ(s.m_iGameSpeed, 1);
    EXPECT_EQ(s.m_iTeamDamage, 1);
    EXPECT_EQ(s.m_iGameMode, 2);
    EXPECT_EQ(s.m_iBossMask, 5);
    EXPECT_EQ(Room().m_iModeSel, 2);
    EXPECT_EQ(Room().m_iSpeedSel, 1);
    EXPECT_EQ(Room().m_iDamageSel, 1);
    EXPECT_EQ(Room().m_iBossSel, 5);
    EXPECT_EQ(App().m_ComboBoxes.FindComboBox(GChatMode::kModeList)->m_nSelected, 2);
    EXPECT_EQ(App().m_ComboBoxes.FindComboBox(GChatMode::kSpeedList)->m_nSelected, 1);
    EXPECT_EQ(App().m_ComboBoxes.FindComboBox(GChatMode::kDamageList)->m_nSelected, 1);
    EXPECT_EQ(App().m_ComboBoxes.FindComboBox(GChatMode::kMapList)->m_nSelected, 7);

    // The player who was master on entry is not any more: Ready in place of Start, the lists off.
    EXPECT_EQ(Buttons().FindButton(GChatMode::kStartButton), nullptr);
    const CPushButton* ready = Buttons().FindButton(GChatMode::kReadyButton);
    // Fatal, because the checks below are about this very button and Tip would hide a null
    // pointer.
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(Tip(ready), FirstProgram() ? "" : kRoomTipReady) << "only the second program's has its tooltip";
    EXPECT_TRUE(Buttons().IsEnabled(GChatMode::kReadyButton));
    EXPECT_FALSE(Buttons().IsEnabled(GChatMode::kItemButton));
    for (const int list : {100, 101, 102, 103}) EXPECT_FALSE(App().m_ComboBoxes.FindComboBox(list)->IsEnabled()) << list;
    // The own slot is in team 1 by the state's record, so the second team button is the latched
    // one.
    EXPECT_EQ(Buttons().GetState(GChatMode::kFirstTeamButton + 1), kMarked);
}

TEST_P(RoomMessagesTest, ShortStateGivesTheReadyButtonItsTooltipInBothPrograms)
{
    // The own slot 1 is master on entry and the state names slot 0, so the Ready button is newly
    // made by this message.
    SeatRoom(1, 1, {{1}});
    EnterAndSettle();
    BodyBuilder body;
    // The short form has a head of 5 bytes, map, master, items and limit, and carries no speed,
    // damage, mode or boss mask.
    body.U16(3).U8(0).U8(1).U8(8);
    serverdatatest::PutSlot(body, {.name = "host", .team = 0}, false);
    serverdatatest::PutSlot(body, {.name = "me", .team = 1}, false);
    for (int s = 2; s < 8; ++s) body.U8(0);
    Deliver(S_CHAT_STATUS, body.Data());
    EXPECT_EQ(Data().m_bIAmMaster, 0);
    EXPECT_EQ(Tip(Buttons().FindButton(GChatMode::kReadyButton)), kRoomTipReady);
    EXPECT_EQ(Buttons().FindButton(GChatMode::kStartButton), nullptr);

    // A malformed state changes nothing.
    Deliver(S_CHAT_STATUS, {0, 9, 5});
    EXPECT_EQ(Data().m_iMasterSlot, 0);
}

TEST_P(RoomMessagesTest, SlotStatusWaitsForTheFullState)
{
    SeatRoom(0, 0, {{0, 0}, {3, 1, 1, CServerData::kSlotInRoom, 0, "bob"}});
    EnterAndSettle();
    // The body is the slot and its new status; a status of 0 empties the slot.
    Deliver(S_CHAT_SLOT, {3, 0});
    EXPECT_STREQ(Data().m_aszName[3], "bob") << "before S_CHAT_STATUS_EXT in this visit nothing changes";
    EXPECT_EQ(Data().m_abySlotStatus[3], CServerData::kSlotInRoom);
    EXPECT_TRUE(SentIds().empty());

    BodyBuilder body;
    body.U16(0).U8(0).U8(1).U8(0).U8(0).U16(0).U16(0).U8(8);
    serverdatatest::PutSlot(body, {.name = "me", .team = 0}, true);
    body.U8(0).U8(0);
    // Bob is ready here, so the status change below has a flag to clear.
    serverdatatest::PutSlot(body, {.name = "bob", .ready = 1, .team = 1}, true);
    for (int s = 4; s < 8; ++s) body.U8(0);
    Deliver(S_CHAT_STATUS_EXT, body.Data());
    // Discards whatever the full state made the room send, so the count below covers the slot
    // message alone.
    AllSent(50);

    // A status other than 0 keeps the name but takes the ready flag away.
    Deliver(S_CHAT_SLOT, {3, 13});
    EXPECT_EQ(Data().m_abySlotStatus[3], 13);
    EXPECT_EQ(Data().m_abyReady[3], 0);
    EXPECT_STREQ(Data().m_aszName[3], "bob");
    const auto ext = SentOf(C_CHAT_EXT);
    ASSERT_EQ(ext.size(), 1u) << "the master re-announces the game mode";
    // Mode 0 in the high half and no boss in the low half: the announcement goes out even when the
    // mode has no bosses.
    EXPECT_EQ(ExtValue(ext[0]), 0u);

    Deliver(S_CHAT_SLOT, {3, 0});
    EXPECT_STREQ(Data().m_aszName[3], "") << "an emptied slot loses its name";
    // Status 14 for slot 9 would lie past the eight slots, and the single byte {3} lacks its
    // status. Slot 3 keeps the 0 from the message before.
    Deliver(S_CHAT_SLOT, {9, 14});
    Deliver(S_CHAT_SLOT, {3});
    EXPECT_EQ(Data().m_abySlotStatus[3], 0) << "no slot 9, and a body without the status";
}

// The full state counts as come even when its body is too short to read: the slots' statuses apply from
// then on, while the settings and the record stay as they were.
TEST_P(RoomMessagesTest, AShortFullStateStillLetsTheSlotStatusesIn)
{
    SeatRoom(0, 0, {{0, 0}, {3, 1, 1, CServerData::kSlotInRoom, 0, "bob"}});
    EnterAndSettle();
    App().m_Settings.m_iGameSpeed = 1;
    Bytes cut = FullState();
    // 20 bytes hold the whole 11-byte head but break off inside the first slot's record.
    cut.resize(20);
    Deliver(S_CHAT_STATUS_EXT, cut);
    EXPECT_EQ(Room().m_bSettingsKnown, 1);
    EXPECT_EQ(App().m_Settings.m_iGameSpeed, 1) << "nothing of the short body is kept";
    // The head names slot 2 as master, so a 0 here proves that even the complete head is not
    // applied when the rest is missing.
    EXPECT_EQ(Data().m_iMasterSlot, 0);
    // The same kind of message was ignored in the test above before a full state came; here the
    // cut one has opened the gate.
    Deliver(S_CHAT_SLOT, {3, 13});
    EXPECT_EQ(Data().m_abySlotStatus[3], 13);
}

// Team 255 changes no team, yet the slot loses its boss bit and the master announces the mode again.
TEST_P(RoomMessagesTest, TeamUnchangedStillClearsTheBossBit)
{
    SeatRoom(0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}});
    App().m_Settings.m_iGameMode = 2;
    App().m_Settings.m_iBossMask = 0x05;
    EnterAndSettle();
    // Written again after entry, so the message meets bits 0 and 2 whatever the entry did to the
    // mask.
    App().m_Settings.m_iBossMask = 0x05;

    // Slot 2 first, then the team; 255 stands for no change, while 200 further down means no team.
    Deliver(S_CHAT_TEAM, {2, 255});
    EXPECT_EQ(Data().m_abyTeam[2], 1);
    const auto ext = SentOf(C_CHAT_EXT);
    ASSERT_EQ(ext.size(), 1u);
    // The bit of slot 2 went; refilled, team 1's first slot (2) is its boss again.
    EXPECT_EQ(ExtValue(ext[0]), 0x00020005u);

    Deliver(S_CHAT_TEAM, {2, 200});
    EXPECT_EQ(Data().m_abyTeam[2], CServerData::kNoTeam);
    Deliver(S_CHAT_TEAM, {2, 12});
    // The first program takes the team modulo 8, and 12 modulo 8 is 4.
    EXPECT_EQ(Data().m_abyTeam[2], FirstProgram() ? 4 : 12) << "the second program keeps the byte";
    AllSent(50);
}

TEST_P(RoomMessagesTest, OwnTeamAnswerSwitchesTheTeamButtonsOn)
{
    SeatRoom(1, 0, {{0, 0}, {1, 0}});
    EnterAndSettle();
    // Switched off first, so that the buttons found on below can only come from the answer.
    Room().EnableTeamButtons(false);
    // The body names the own slot 1. Its team 3 is stored, and the fourth team button becomes the
    // latched one.
    Deliver(S_CHAT_TEAM, {1, 3});
    EXPECT_EQ(Data().m_abyTeam[1], 3);
    EXPECT_TRUE(Buttons().IsEnabled(GChatMode::kFirstTeamButton));
    EXPECT_EQ(Buttons().GetState(GChatMode::kFirstTeamButton + 3), kMarked);
    EXPECT_TRUE(SentIds().empty()) << "only the master announces";
}

TEST_P(RoomMessagesTest, GameModeSettingCarriesTheBossMask)
{
    SeatRoom(0, 0, {{0, 0}, {2, 1}});
    EnterAndSettle();
    // Bytes 1 and 2 give mode 2, bytes 3 and 4 the mask 0x0005, that is bits 0 and 2.
    Deliver(S_CHAT_EXT, {18, 0x00, 0x02, 0x00, 0x05});
    EXPECT_EQ(App().m_Settings.m_iGameMode, 2);
    EXPECT_EQ(App().m_Settings.m_iBossMask, 5) << "slots 0 and 2 are bosses";
    EXPECT_EQ(Room().m_iModeSel, 2);
    EXPECT_EQ(Room().m_iBossSel, 5);
    EXPECT_EQ(App().m_ComboBoxes.FindComboBox(GChatMode::kModeList)->m_nSelected, 2);

    // In another mode the low half is no mask.
    Deliver(S_CHAT_EXT, {18, 0x00, 0x03, 0x00, 0x07});
    EXPECT_EQ(App().m_Settings.m_iGameMode, 3);
    EXPECT_EQ(App().m_Settings.m_iBossMask, 5);
    // Sub-code 16 is the speed and 17 the team damage; like the mode, their value sits in the high
    // half.
    Deliver(S_CHAT_EXT, {16, 0x00, 0x01, 0x00, 0x00});
    Deliver(S_CHAT_EXT, {17, 0x00, 0x01, 0x00, 0x00});
    EXPECT_EQ(App().m_Settings.m_iGameSpeed, 1);
    EXPECT_EQ(App().m_Settings.m_iTeamDamage, 1);
    EXPECT_EQ(Room().m_iSpeedSel, 1);
    EXPECT_EQ(Room().m_iDamageSel, 1);
    // Values come as they are, in both programs; the lists clamp them.
    Deliver(S_CHAT_EXT, {16, 0x01, 0x00, 0x00, 0x00});
    EXPECT_EQ(App().m_Settings.m_iGameSpeed, 256);
    Deliver(S_CHAT_EXT, {99, 0x00, 0x01, 0x00, 0x00});
    // Three bytes with a known sub-code: without the low half the message is dropped, and mode 3
    // stays.
    Deliver(S_CHAT_EXT, {18, 0x00, 0x01});
    EXPECT_EQ(App().m_Settings.m_iGameMode, 3) << "other sub-codes and short bodies change nothing";
    // The own player is master here, and still no setting that came from the server is announced
    // back to it.
    EXPECT_TRUE(SentIds().empty());
}

// The second program switches the master's room buttons on with every setting; the first only runs the
// start rule.
TEST_P(RoomMessagesTest, SettingFromTheServerAndTheMastersRoomButtons)
{
    // The other player is ready and in the other team, which lets the start rule allow the game.
    SeatRoom(0, 0, {{0, 0}, {1, 1, 1}});
    EnterAndSettle();
    // All room buttons go off first, so each one found on below was switched on by the message.
    Room().EnableRoomButtons(false);
    Deliver(S_CHAT_EXT, {17, 0x00, 0x00, 0x00, 0x00});
    EXPECT_TRUE(Buttons().IsEnabled(GChatMode::kStartButton)) << "the start rule allows the start";
    EXPECT_EQ(Buttons().IsEnabled(GChatMode::kShopButton), FirstProgram() ? 0 : 1);
    EXPECT_EQ(Room().m_bRoomButtonsOn, FirstProgram() ? 0 : 1);
}

TEST_P(RoomMessagesTest, ItemsOffEndTheSuperModeOnEveryClient)
{
    // Six visits in all: each of the three modes, once as master and once beside another master.
    for (const bool master : {true, false}) {
        for (const int mode : {1, 2, 3}) {
            SeatRoom(0, master ? 0 : 1, {{0, 0}, {1, 1}});
            App().m_Settings.m_iGameMode = mode;
            EnterAndSettle();
            // The mode is set before entry and again after it, so the message finds this mode
            // whatever the entry made of it.
            App().m_Settings.m_iGameMode = mode;
            Room().m_iModeSel = mode;
            Deliver(S_CHAT_ITEM, {0});
            EXPECT_EQ(Data().m_byRoomOption, 0);
            const auto ext = SentOf(C_CHAT_EXT);
            if (mode == 1) {
                EXPECT_EQ(App().m_Settings.m_iGameMode, 0) << master;
                EXPECT_EQ(Room().m_iModeSel, 0);
                // The frame is expected from the other players too, not only from the master,
                // unlike the announcements after a slot or team change.
                ASSERT_EQ(ext.size(), 1u) << master;
                EXPECT_EQ(Head(ext[0], 5), (Bytes{18, 0, 0, 0, 0}));
            } else {
                EXPECT_EQ(App().m_Settings.m_iGameMode, mode);
                EXPECT_TRUE(ext.empty()) << mode;
            }
            // Leaves the room, so the next round enters it afresh with its own seats and mode.
            App().SwitchMode(kModeError);
        }
    }
}

TEST_P(RoomMessagesTest, ItemOptionUnchangedAndTheMastersButtons)
{
    SeatRoom(0, 0, {{0}});
    EnterAndSettle();
    Data().m_byRoomOption = 1;
    Room().EnableRoomButtons(false);
    // 255 leaves the option as it is, as it does for a team, but the message still switches the
    // master's buttons on.
    Deliver(S_CHAT_ITEM, {255});
    EXPECT_EQ(Data().m_byRoomOption, 1);
    EXPECT_TRUE(Buttons().IsEnabled(GChatMode::kItemButton)) << "the master's room buttons are on again";
    // An empty body has no option to read and changes nothing.
    Deliver(S_CHAT_ITEM, {});
    EXPECT_EQ(Data().m_byRoomOption, 1);
}

TEST_P(RoomMessagesTest, BecomingMasterTurnsReadyIntoStart)
{
    SeatRoom(3, 0, {{0, 0}, {1, 1}, {3, 1}});
    // The ready flag exists twice, in the slot's record and as the own m_bMyReady. Both are set
    // here so that the hand-over has to clear both.
    Data().m_abyReady[3] = 1;
    EnterAndSettle();
    Data().m_bMyReady = 1;
    App().m_Settings.m_iGameMode = 2;
    App().m_Settings.m_iBossMask = 0;
    // A value far from 600, so that the full countdown below can only come from becoming master.
    App().m_iMasterCountdown = -50;

    Deliver(S_CHAT_MASTER, {3});
    EXPECT_EQ(Data().m_iMasterSlot, 3);
    EXPECT_EQ(Data().m_bIAmMaster, 1);
    EXPECT_EQ(Data().m_bMyReady, 0);
    EXPECT_EQ(Data().m_abyReady[3], 0);
    EXPECT_EQ(App().m_iMasterCountdown, 600);
    EXPECT_EQ(Buttons().FindButton(GChatMode::kReadyButton), nullptr);
    const CPushButton* start = Buttons().FindButton(GChatMode::kStartButton);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(Tip(start), kRoomTipStartGame);
    EXPECT_EQ(start->m_nPicture, 1010);
    for (int id = 4; id <= 16; ++id) {
        EXPECT_TRUE(Buttons().IsEnabled(id)) << id;
        // Each button has four pictures in a row starting at 1022: id 4 uses 1022, id 5 uses 1026
        // and id 16 uses 1070.
        EXPECT_EQ(Buttons().FindButton(id)->m_nPicture, 1022 + 4 * (id - 4)) << id;
    }
    for (const int list : {100, 101, 102, 103}) EXPECT_TRUE(App().m_ComboBoxes.FindComboBox(list)->IsEnabled()) << list;
    // The boss mode's mask is filled (slot 0 for team 0, slot 1 for team 1) and announced.
    const auto ext = SentOf(C_CHAT_EXT);
    ASSERT_EQ(ext.size(), 1u);
    // The first slot of each team becomes its boss, so slot 1 takes team 1 although the new master
    // in slot 3 is in it too. Bits 0 and 1 make 3.
    EXPECT_EQ(ExtValue(ext[0]), 0x00020003u);

    // Another player becomes master: Ready without a tooltip, the lists off.
    Deliver(S_CHAT_MASTER, {FirstProgram() ? std::uint8_t{8} : std::uint8_t{0}});
    EXPECT_EQ(Data().m_iMasterSlot, 0);
    EXPECT_EQ(Data().m_bIAmMaster, 0);
    EXPECT_EQ(Buttons().FindButton(GChatMode::kStartButton), nullptr);
    EXPECT_EQ(Tip(Buttons().FindButton(GChatMode::kReadyButton)), "");
    EXPECT_FALSE(Buttons().IsEnabled(GChatMode::kItemButton));
    for (const int list : {100, 101, 102, 103}) EXPECT_FALSE(App().m_ComboBoxes.FindComboBox(list)->IsEnabled()) << list;
}

// The second program keeps the master byte as it comes: no slot is master, no ready flag is written.
TEST_P(RoomMessagesTest, MasterByteOutsideTheSlots)
{
    SeatRoom(1, 0, {{0}, {1}});
    EnterAndSettle();
    // Every flag is set, so a ready flag cleared for any slot would show in the comparison.
    const std::uint8_t before[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    std::memcpy(Data().m_abyReady, before, sizeof before);
    Deliver(S_CHAT_MASTER, {201});
    if (FirstProgram()) {
        // 201 modulo 8 is 1, the own slot, which is why the own player becomes master in the first
        // program and not in the second.
        EXPECT_EQ(Data().m_iMasterSlot, 201 % 8);
        EXPECT_EQ(Data().m_bIAmMaster, 1);
    } else {
        EXPECT_EQ(Data().m_iMasterSlot, 201);
        EXPECT_EQ(Data().m_bIAmMaster, 0);
        EXPECT_EQ(std::memcmp(Data().m_abyReady, before, sizeof before), 0);
    }
    // The second program now runs with master 201, which is no index into the eight slots. The
    // ticks have no expectation of their own; the room just has to keep going.
    for (int i = 0; i < 30; ++i) TickAfter(50);
    AllSent(50);
}

TEST_P(RoomMessagesTest, ReadyAnswerForTheOwnSlot)
{
    SeatRoom(1, 0, {{0, 0}, {1, 1}});
    EnterAndSettle();
    // The slot comes first, then the flag. For the own slot it is stored twice, in the slot's
    // record and in m_bMyReady.
    Deliver(S_CHAT_READY, {1, 1});
    EXPECT_EQ(Data().m_abyReady[1], 1);
    EXPECT_EQ(Data().m_bMyReady, 1);
    for (int id = 4; id <= 16; ++id) {
        EXPECT_FALSE(Buttons().IsEnabled(id)) << id;
        // While the player is ready each of these buttons has a single picture, from 1172 for id 4
        // to 1184 for id 16, in place of its group of four.
        EXPECT_EQ(Buttons().FindButton(id)->m_nPicture, id + 1168) << id;
    }
    EXPECT_FALSE(Buttons().IsEnabled(GChatMode::kFirstTeamButton));
    EXPECT_FALSE(Buttons().IsEnabled(GChatMode::kShopButton)) << "a ready player does not shop";

    Deliver(S_CHAT_READY, {1, 2});
    // 2 modulo 2 is 0, so the first program reads it as not ready; the second stores the 2 itself.
    EXPECT_EQ(Data().m_bMyReady, FirstProgram() ? 0 : 2) << "the first program takes the value modulo 2";
    Deliver(S_CHAT_READY, {1, 0});
    EXPECT_EQ(Data().m_bMyReady, 0);
    for (int id = 4; id <= 16; ++id) EXPECT_EQ(Buttons().FindButton(id)->m_nPicture, 1022 + 4 * (id - 4)) << id;
    EXPECT_TRUE(Buttons().IsEnabled(GChatMode::kFirstTeamButton + 1));
    EXPECT_TRUE(Buttons().IsEnabled(GChatMode::kShopButton));

    Deliver(S_CHAT_READY, {0, 1});
    EXPECT_EQ(Data().m_abyReady[0], 1);
    EXPECT_EQ(Data().m_bMyReady, 0) << "another slot's flag is not the own";
    // Slot 8 does not exist and the one-byte body lacks the flag; neither may touch the own state.
    Deliver(S_CHAT_READY, {8, 1});
    Deliver(S_CHAT_READY, {1});
    EXPECT_EQ(Data().m_bMyReady, 0);
}

TEST_P(RoomMessagesTest, TankValueOfASlot)
{
    SeatRoom(1, 0, {{0}, {1}});
    EnterAndSettle();
    Deliver(S_CHAT_CHARACTER, {1, 5});
    EXPECT_EQ(Data().m_abyTankType[1], 5);
    // A value for the own slot also moves the latched tank button, which must follow the record.
    EXPECT_EQ(Buttons().GetState(GChatMode::kFirstTankButton + 5), kMarked);
    // 255 means no change here as well, so the 5 stays.
    Deliver(S_CHAT_CHARACTER, {1, 255});
    EXPECT_EQ(Data().m_abyTankType[1], 5);
    Deliver(S_CHAT_CHARACTER, {0, 20});
    // The first program stores 7, the remainder of 20 divided by 13; the second keeps the byte.
    EXPECT_EQ(Data().m_abyTankType[0], FirstProgram() ? 7 : 20);
    // Slot 9 is past the record. Nothing is checked, the message only has to be survived.
    Deliver(S_CHAT_CHARACTER, {9, 1});
}

TEST_P(RoomMessagesTest, MapIndexFromTheServer)
{
    SeatRoom(1, 0, {{0}, {1}});
    EnterAndSettle();
    // The expected values are worked out from the list's real length, so the test does not depend
    // on how many maps there are.
    const int count = ListSize();
    // The index has two bytes, high byte first.
    Deliver(S_CHAT_STAGE, {0, 5});
    EXPECT_EQ(Data().m_iMapIndex, 5);
    EXPECT_EQ(App().m_ComboBoxes.FindComboBox(GChatMode::kMapList)->m_nSelected, 5);
    // Two past the end of the list: modulo the count the first program gets 2, while the second
    // stores the number as it came.
    Deliver(S_CHAT_STAGE, {0, static_cast<std::uint8_t>(count + 2)});
    EXPECT_EQ(Data().m_iMapIndex, FirstProgram() ? 2 : count + 2);
    Deliver(S_CHAT_STAGE, {0xFF, 0xFF});
    EXPECT_EQ(Data().m_iMapIndex, FirstProgram() ? 0xFFFF % count : count + 2) << "0xFFFF is not stored by the second";
    // In the second program the record and the list differ from here on: the index stays past the
    // maps while the list stands on its last row.
    EXPECT_EQ(App().m_ComboBoxes.FindComboBox(GChatMode::kMapList)->m_nSelected,
              FirstProgram() ? 0xFFFF % count : CComboBox::kRows - 1);
    Deliver(S_CHAT_STAGE, {3});
    EXPECT_NE(Data().m_iMapIndex, 3);
    // Lets the room run on with the index it now has, which in the second program is past the end
    // of the map list.
    for (int i = 0; i < 5; ++i) TickAfter(50);
}

TEST_P(RoomMessagesTest, TitleFromTheServer)
{
    SeatRoom(0, 0, {{0}});
    EnterAndSettle();
    // Longer than the new title, so any part of it left behind the new text would show up in the
    // comparison.
    std::strcpy(Data().m_szRoomTitleIn, "an old and long title");
    Deliver(S_CHAT_TITLE, Text("short"));
    EXPECT_STREQ(Data().m_szRoomTitleIn, "short") << "a short body is padded with zeros";
    Deliver(S_CHAT_TITLE, Text("abcdefghijklmnopqrstuvwxyz"));
    // The 26 letters are cut to 20, which ends at "t".
    EXPECT_STREQ(Data().m_szRoomTitleIn, "abcdefghijklmnopqrst");
    // An empty body is ignored and does not clear the title, though a short one is padded.
    Deliver(S_CHAT_TITLE, {});
    EXPECT_STREQ(Data().m_szRoomTitleIn, "abcdefghijklmnopqrst");
}

TEST_P(RoomMessagesTest, NewcomerTakesTheSlot)
{
    SeatRoom(0, 0, {{0, 0}});
    App().m_Settings.m_iGameMode = 2;
    EnterAndSettle();
    // A line of the slot's former player, which must not appear beside the newcomer.
    std::strcpy(Room().m_aszSlotLine[4], "old line");
    BodyBuilder body;
    serverdatatest::PutMember(body.U8(4), {.a = 7, .b = 2, .name = "newbie", .guild = "gg", .colour = 0x0102});
    // One byte for the slot and 39 for the member; the short body below is measured against this
    // size.
    ASSERT_EQ(body.Size(), 40u);
    Deliver(S_CHAR_NEWSLOT, body.Data());
    EXPECT_STREQ(Data().m_aszName[4], "newbie");
    EXPECT_EQ(Data().m_abySlotStatus[4], CServerData::kSlotInRoom);
    EXPECT_EQ(Room().m_aszSlotLine[4][0], '\0');
    const auto ext = SentOf(C_CHAT_EXT);
    ASSERT_EQ(ext.size(), 1u);
    EXPECT_EQ(ExtValue(ext[0]), 0x00020001u) << "the newcomer joins team 0, whose boss stays slot 0";

    // 39 bytes of 5 name a valid slot but are one byte short. The 40 bytes of 8 have the right
    // length but name slot 8. Each body thus fails for one reason only.
    Deliver(S_CHAR_NEWSLOT, Bytes(39, 5));
    Deliver(S_CHAR_NEWSLOT, Bytes(40, 8));
    EXPECT_TRUE(SentIds().empty()) << "short bodies and slots past 7 change nothing";
}

TEST_P(RoomMessagesTest, ChatLineGoesToTheSlotAndTheHistory)
{
    SeatRoom(0, 0, {{0, 0, 0, CServerData::kSlotInRoom, 0, "me"}, {3, 1, 0, CServerData::kSlotInRoom, 0, "abc"}});
    EnterAndSettle();
    Deliver(S_CHAT_CHATTING, Prefixed(3, "hi"));
    EXPECT_STREQ(Room().m_aszSlotLine[3], "hi");
    // The history puts the slot in two digits and the name padded to 12 bytes before the text; the
    // slot's row shows the bare text.
    EXPECT_EQ(ChatHistoryLast(Data()), "[03, abc         ] hi");

    // With the slot byte this body has 69 bytes, the longest accepted.
    Deliver(S_CHAT_CHATTING, Prefixed(3, std::string(68, 'x')));
    EXPECT_EQ(std::string(Room().m_aszSlotLine[3]), std::string(68, 'x'));
    Deliver(S_CHAT_CHATTING, Prefixed(3, std::string(69, 'y')));
    EXPECT_EQ(std::string(Room().m_aszSlotLine[3]), std::string(68, 'x')) << "a body of 70 bytes is ignored";
    // The history is checked this time, because a line for slot 8 has no row to look at.
    Deliver(S_CHAT_CHATTING, Prefixed(8, "lost"));
    EXPECT_EQ(ChatHistoryLast(Data()), "[03, abc         ] " + std::string(68, 'x')) << "slot 8 is no slot";
}

// The server may close a client with a chat body: its second byte 0 and the name in bytes 2-13.
TEST_P(RoomMessagesTest, KickFormOfTheChatLine)
{
    SeatRoom(0, 0, {{0, 0, 0, CServerData::kSlotInRoom, 0, "me"}});
    std::strcpy(Data().m_szMyName, "me");
    EnterAndSettle();
    Bytes other = {0, 0};
    const std::string name = "someone";
    other.insert(other.end(), name.begin(), name.end());
    // Padded with zeros to 14 bytes, two in front and 12 for the name, which is the full length of
    // this form.
    other.resize(14, 0);
    Deliver(S_CHAT_CHATTING, other);
    EXPECT_EQ(App().m_bClosing, 0);
    EXPECT_STREQ(Room().m_aszSlotLine[0], "") << "nothing is shown";
    // It carries the own name but ends after 4 bytes, so the length alone keeps the client open.
    Deliver(S_CHAT_CHATTING, {0, 0, 'm', 'e'});
    EXPECT_EQ(App().m_bClosing, 0) << "a kick form too short for its name";
    Bytes own = {0, 0, 'm', 'e'};
    own.resize(14, 0);
    Deliver(S_CHAT_CHATTING, own);
    EXPECT_EQ(App().m_bClosing, 1);
}

TEST_P(RoomMessagesTest, IgnoredPlayersLinesAreDropped)
{
    SeatRoom(0, 0, {{0, 0, 0, CServerData::kSlotInRoom, 0, "me"}, {2, 0, 0, CServerData::kSlotInRoom, 0, "pest"}});
    EnterAndSettle();
    // The name is put on the ignore list after both players are seated, and it applies to the next
    // line at once.
    ASSERT_EQ(App().m_pGameData->ToggleExcludedId("pest"), CGameData::kExcludedAdded);
    Deliver(S_CHAT_CHATTING, Prefixed(2, "noise"));
    EXPECT_STREQ(Room().m_aszSlotLine[2], "");
    // The history is filled whether or not the speaker is ignored; only the row by the slot stays
    // empty.
    EXPECT_EQ(ChatHistoryLast(Data()), "[02, pest        ] noise") << "the history keeps it";
}

TEST_P(RoomMessagesTest, WhisperGoesToTheOwnRowAndNamesItsSender)
{
    SeatRoom(1, 0, {{0}, {1}});
    std::strcpy(Data().m_szMyName, "me");
    EnterAndSettle();
    // The sender stands in bytes 1 to 12, padded with spaces, between the brackets. The ring takes
    // it without the padding, as "amy".
    const std::string line = "<amy         > psst";
    Deliver(S_WAIT_SCHAT, Text(line));
    EXPECT_EQ(std::string(Room().m_aszSlotLine[1]), line);
    EXPECT_EQ(Room().m_awSlotLineColour[1], MakeColor565(239, 227, 174));
    EXPECT_STREQ(Data().m_aWhisperRing.m_aszNames[0], "amy");
    EXPECT_EQ(ChatHistoryLast(Data()), line);

    // "pest" sits in no slot, so the name must be taken from the line itself.
    ASSERT_EQ(App().m_pGameData->ToggleExcludedId("pest"), CGameData::kExcludedAdded);
    Deliver(S_WAIT_SCHAT, Text("<pest        > buy now"));
    EXPECT_EQ(std::string(Room().m_aszSlotLine[1]), line) << "an ignored sender's whisper is dropped";

    // Too short to name a sender: shown, nobody pushed.
    Deliver(S_WAIT_SCHAT, Text("<bo> x"));
    EXPECT_STREQ(Room().m_aszSlotLine[1], "<bo> x");
    EXPECT_EQ(Data().m_aWhisperRing.m_iCount, 1);
}

TEST_P(RoomMessagesTest, GuildLinesRepliesAndSystemTexts)
{
    SeatRoom(2, 0, {{0}, {2}});
    // The same index is passed to SystemText below, so the shown and the expected texts are in one
    // language.
    App().m_pGameData->m_iLanguage = 3;
    EnterAndSettle();
    Deliver(S_WAIT_GUILDCHAT, Text("<bob> hey"));
    EXPECT_STREQ(Room().m_aszSlotLine[2], "<bob> hey");
    // Both lengths lie just outside the accepted range, 0 below it and 128 above it. The row
    // therefore still shows the line before them.
    Deliver(S_WAIT_GUILDCHAT, Bytes(128, 'g'));
    Deliver(S_WAIT_GUILDCHAT, {});
    EXPECT_STREQ(Room().m_aszSlotLine[2], "<bob> hey") << "0 and 128 bytes are ignored";

    // A leading "E" marks an error: the rest of the body is dropped and the row shows the fixed
    // text for a bad command. An answer without it is shown as it came, in its own colour.
    Deliver(S_PLAY_COMMAND, Text("Eanything"));
    EXPECT_EQ(std::string(Room().m_aszSlotLine[2]), SystemText(3, kSysTextBadCommand));
    Deliver(S_PLAY_COMMAND, Text("[   Notify   ] 3 users"));
    EXPECT_STREQ(Room().m_aszSlotLine[2], "[   Notify   ] 3 users");
    EXPECT_EQ(Room().m_awSlotLineColour[2], MakeColor565(198, 239, 115));

    Data().m_iReportCount = 2;
    // Code 0 says the report was taken and leaves the count at 2. Code 4 says it failed and takes
    // one off, leaving 1.
    Deliver(S_LGIN_SYSTEXT, {0});
    EXPECT_EQ(Data().m_bReportAnswered, 1);
    EXPECT_EQ(Data().m_iReportCount, 2);
    EXPECT_EQ(std::string(Room().m_aszSlotLine[2]), SystemText(3, kSysTextReportTaken));
    Deliver(S_LGIN_SYSTEXT, {4});
    EXPECT_EQ(Data().m_iReportCount, 1);
    EXPECT_EQ(std::string(Room().m_aszSlotLine[2]), SystemText(3, kSysTextReportFailed));
}

// An own line that starts with "<EVENT>" shows, and keeps, the text after it.
TEST_P(RoomMessagesTest, EventLineLosesItsPrefixWhenDrawn)
{
    SeatRoom(0, 0, {{0}});
    EnterAndSettle();
    Deliver(S_WAIT_GUILDCHAT, Text("<EVENT>Happy new year"));
    EXPECT_STREQ(Room().m_aszSlotLine[0], "<EVENT>Happy new year");
    // Draw changes the stored row and does not merely skip the prefix, so the full text can be
    // checked only before the first Draw.
    Room().Draw();
    EXPECT_STREQ(Room().m_aszSlotLine[0], "Happy new year");
}

TEST_P(RoomMessagesTest, ShopAnswer)
{
    SeatRoom(1, 0, {{0}, {1}});
    EnterAndSettle();
    Room().EnableRoomButtons(false);
    // Four bytes of 0xFF read as a signed number give -1, which is the refusal.
    Deliver(S_CHAT_SHOP, {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(Data().m_iShopMoney, -1);
    EXPECT_TRUE(Buttons().IsEnabled(GChatMode::kShopButton)) << "refused: the groups are on again";
    EXPECT_EQ(App().m_iPendingMode, 0);

    // Set so that the accepted answer has something to clear. With the flag at 0 again, slot
    // statuses wait for a new full state after the visit to the shop.
    Room().m_bSettingsKnown = 1;
    // High byte first: 0x30 times 256 is 12288, plus 0x39, which is 57, makes 12345.
    Deliver(S_CHAT_SHOP, {0, 0, 0x30, 0x39});
    EXPECT_EQ(Data().GetMoney(), 12345);
    EXPECT_EQ(App().m_bShopFromRoom, 1);
    EXPECT_EQ(App().m_iPendingMode, kModeShop);
    EXPECT_EQ(Room().m_bSettingsKnown, 0);
}

TEST_P(RoomMessagesTest, WaitingRoomAnswer)
{
    SeatRoom(1, 0, {{0}, {1}});
    EnterAndSettle();
    Room().EnableRoomButtons(false);
    // An empty body counts as a refusal: the buttons come back and nothing is sent.
    Deliver(S_CHAT_WAIT, {});
    EXPECT_TRUE(Buttons().IsEnabled(GChatMode::kShopButton));
    EXPECT_TRUE(SentIds().empty());

    Data().m_iReportCount = 2;
    // Gives one room entry and the report count old values, so the reset on leaving can be seen.
    Data().m_abyRoomState[3] = 0;
    Data().m_awRoomNumber[3] = 44;
    Deliver(S_CHAT_WAIT, {1});
    for (int r = 0; r < CServerData::kPageRooms; ++r) EXPECT_EQ(Data().m_abyRoomState[r], CServerData::kRoomStateEmpty) << r;
    EXPECT_EQ(Data().m_awRoomNumber[3], 0);
    EXPECT_EQ(Data().m_iReportCount, 0);
    // The request for the waiting room goes out in the same step as the change of screen; the room
    // does not wait for an answer to it.
    EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{C_LOBY_WAIT});
    EXPECT_EQ(App().m_iPendingMode, kModeWait);
}

TEST_P(RoomMessagesTest, RefusedWaitingRoomShowsItsDialog)
{
    SeatRoom(0, 0, {{0}});
    EnterAndSettle();
    // 0 is no refusal and opens nothing.
    Deliver(S_LOBY_WAIT, {0});
    EXPECT_FALSE(App().m_pDialogs->IsOpen());
    Deliver(S_LOBY_WAIT, {2});
    ASSERT_TRUE(App().m_pDialogs->IsOpen());
    EXPECT_EQ(App().m_pDialogs->Top()->m_nPicture, 341);
    // Steps the dialogs' timer by hand instead of waiting; four steps are enough to pass the three
    // seconds.
    for (int s = 0; s < 4; ++s) App().m_pDialogs->OnTimer();
    EXPECT_FALSE(App().m_pDialogs->IsOpen()) << "it closes itself after three seconds";
}

// S_LOBY_CONFIRM 1: the first program goes to the error screen with code 5 through the failure road
// (connections closed), the second enters it directly and leaves them open.
TEST_P(RoomMessagesTest, ConfirmRefusalLeadsToTheErrorScreen)
{
    SeatRoom(0, 0, {{0}});
    EnterAndSettle();
    // The answer 0 leads on: the room asks for the waiting room straight away.
    Deliver(S_LOBY_CONFIRM, {0});
    EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{C_LOBY_WAIT});
    Deliver(S_LOBY_CONFIRM, {1});
    EXPECT_EQ(App().m_iPendingMode, kModeError);
    EXPECT_EQ(App().m_iErrorCode, 5);
    EXPECT_EQ(App().m_pSocketGame->IsOpen(), !FirstProgram());
    if (FirstProgram()) {
        EXPECT_TRUE(PeerSeesClose());
    }
}

TEST_P(RoomMessagesTest, GameStartLeadsToTheLoadingScreen)
{
    SeatRoom(0, 0, {{0, 0}, {1, 1, 1}});
    EnterAndSettle();
    // The line is cleared by any start message, even the refused one below.
    App().m_pEdit->SetText("half typed");
    // Off before the message, as the refusal has to bring the buttons back.
    Room().EnableRoomButtons(false);
    Deliver(S_CHAT_START, {});
    EXPECT_EQ(App().m_pEdit->RawText(), "");
    EXPECT_TRUE(Buttons().IsEnabled(GChatMode::kStartButton)) << "refused: the groups are on again";
    EXPECT_EQ(App().m_iPendingMode, 0);

    BodyBuilder body;
    // The stage number comes first and the number of players last, directly before their records;
    // both are checked below.
    body.U16(4).U8(0).U16(1).U8(1).U8(2);
    serverdatatest::PutPlayer(body, {.slot = 0, .name = "me", .code = 3, .team = 0});
    serverdatatest::PutPlayer(body, {.slot = 1, .name = "you", .code = 5, .team = 1});
    Deliver(S_CHAT_START, body.Data());
    EXPECT_EQ(App().m_iPendingMode, kModeLoading);
    EXPECT_EQ(Data().m_wStage, 4);
    EXPECT_EQ(Data().m_byPlayerCount, 2);
}

// Every message with bodies of every short length and with random bytes, in both programs: nothing is
// read or written outside the record (the sanitizer build checks), and the room keeps running.
TEST_P(RoomMessagesTest, HostileBodiesStayInsideTheRoom)
{
    const std::uint16_t ids[] = {S_LGIN_SYSTEXT,    S_LOBY_CONFIRM,   S_LOBY_WAIT,    S_WAIT_SCHAT,     S_WAIT_GUILDCHAT,
                                 S_CHAT_SHOP,       S_CHAT_WAIT,      S_CHAT_STATUS,  S_CHAT_STATUS_EXT, S_CHAR_NEWSLOT,
                                 S_CHAT_START,      S_CHAT_MASTER,    S_CHAT_SLOT,    S_CHAT_CHATTING,  S_CHAT_CHARACTER,
                                 S_CHAT_TEAM,       S_CHAT_STAGE,     S_CHAT_NUMBER,  S_CHAT_ITEM,      S_CHAT_READY,
                                 S_CHAT_TITLE,      S_CHAT_EXT,       S_PLAY_COMMAND};
    // A fixed seed gives the same bodies in every run, so a failure can be repeated.
    platform::RandomGenerator random(7);
    SeatRoom(1, 0, {{0}, {1}});
    EnterAndSettle();
    for (const std::uint16_t id : ids) {
        for (int round = 0; round < 40; ++round) {
            // The first 16 rounds take the lengths 0 to 15 one by one, which covers every cut of
            // the short messages. The other 24 take random lengths from 0 to 399.
            const std::size_t size = round < 16 ? static_cast<std::size_t>(round) : static_cast<std::size_t>(random.Next() % 400);
            Bytes body(size);
            // Every third round is all 0xFF, the highest value for every slot, index and count;
            // the others draw a new random value for each byte.
            for (auto& b : body) b = static_cast<std::uint8_t>(round % 3 == 0 ? 0xFF : random.Next());
            // The shop answer clears this flag, and with it cleared the slot statuses would be
            // ignored and their handling not reached.
            Room().m_bSettingsKnown = 1;
            Deliver(id, body);
            // A kick or a start message may have asked the program to close or to change screens.
            // Both are undone, so the remaining bodies still reach the room.
            App().m_bClosing = 0;
            App().m_iPendingMode = 0;
            // An out-of-range value may do harm only when it is used, so the room is updated and
            // drawn after each body and not just at the end.
            Room().Update();
            Room().Draw();
        }
    }
    AllSent(20);
}

// Each test runs once per program; where the two differ, it asks FirstProgram() for the expected
// value.
INSTANTIATE_TEST_SUITE_P(BothPrograms, RoomMessagesTest, testing::ValuesIn(kBothProfiles));

}  // namespace
