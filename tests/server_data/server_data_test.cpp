// The record's own operations: start-up, room entry, slots, chat history and the recent-name rings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/server_data/server_data_fixture.h"

namespace serverdatatest {
namespace {

using RecordTest = ServerDataTest;

// Copies the used part of a ring, newest name first. Entries from m_iCount on are left out, as
// they are not part of the ring.
std::vector<std::string> RingNames(const CNameRing& ring)
{
    std::vector<std::string> names;
    for (int i = 0; i < ring.m_iCount; ++i) names.emplace_back(ring.m_aszNames[i]);
    return names;
}

TEST_F(RecordTest, InitFinishesWithoutFourWordFile)
{
    EXPECT_EQ(m_data->m_bFourWordLoaded, 0);
    EXPECT_EQ(m_data->m_iServerIndex, -1);
    EXPECT_EQ(m_data->m_iJoinedZone, -1);
    EXPECT_EQ(m_data->m_iChannelCount, 0);
    EXPECT_EQ(m_data->m_aWhisperRing.m_iCount, 0);
    EXPECT_EQ(m_data->m_aGuildRing.m_iCount, 0);
    EXPECT_EQ(m_data->m_iShopMoney, 0);
    ASSERT_NE(m_data->m_pScratch32, nullptr);
    // Writing the last element checks that the buffer really has kScratchInts entries; a memory
    // checker would report a shorter one.
    m_data->m_pScratch32[CServerData::kScratchInts - 1] = 1200;
}

TEST_F(RecordTest, FourWordTableIsUnpacked)
{
    const auto file = m_dir / "fourword.dat";
    const auto result = testsupport::RunProgram({testsupport::BinPath("mkdata").string(), "fourword", file.string(),
                                                 "abcd", "\xb0\xa1\xb0\xa1", "xy"});
    ASSERT_EQ(result.exitCode, 0) << result.out;
    // A new record is needed because m_data went through Init before the file existed.
    CServerData data;
    data.Init(m_codec, m_game, m_settings);
    EXPECT_EQ(data.m_bFourWordLoaded, 1);
    // Three words of four bytes make 12, with xy padded by zeros. The comparison below takes 13
    // bytes, so the byte behind the last word must be zero too.
    EXPECT_EQ(data.m_dwFourWordHeader, 12u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.m_aFourWord), 13),
              std::string("abcd\xb0\xa1\xb0\xa1xy\0\0\0", 13));
}

TEST_F(RecordTest, CutFourWordFileIsNotLoaded)
{
    // The second file has a whole header, but it announces 255 packed bytes where three follow.
    // Unpacking it would read past the end of the data.
    const std::vector<std::vector<std::uint8_t>> files = {
        {1, 0, 0},                                    // shorter than its header
        {1, 0, 0, 0, 0xFF, 0, 0, 0, 1, 2, 3},         // packed size beyond the file
    };
    for (const auto& bytes : files) {
        testsupport::WriteFile(m_dir / "fourword.dat", bytes);
        CServerData data;
        data.Init(m_codec, m_game, m_settings);
        EXPECT_EQ(data.m_bFourWordLoaded, 0);
        EXPECT_EQ(data.m_iServerIndex, -1) << "the rest of the record is set up";
        ASSERT_NE(data.m_pScratch32, nullptr);
    }
}

TEST_F(RecordTest, ReleaseWipesThePassword)
{
    std::strcpy(m_data->m_szMyPassword, "secret");
    m_data->Release();
    // The explicit length compares the whole array. A plain string comparison would stop at the
    // first zero and miss letters left behind it.
    EXPECT_EQ(std::string(m_data->m_szMyPassword, sizeof m_data->m_szMyPassword),
              std::string(sizeof m_data->m_szMyPassword, '\0'));
}

TEST_F(RecordTest, EnterRoomPutsTheOwnPlayerInSlotZero)
{
    // Slots 3 and 5, the map and the prize hold left-overs of a previous room. Entering must
    // remove them and put the own player in slot 0, although he was in slot 6.
    std::strcpy(m_data->m_aszName[3], "other");
    m_data->m_abySlotStatus[3] = 14;
    m_data->m_abyTeam[3] = 2;
    m_data->m_abyTankType[5] = 7;
    m_data->m_iMapIndex = 4;
    m_data->m_iMySlot = 6;
    m_data->m_byMyRank = 9;
    m_data->m_aiTeamPrize[2] = 50;

    // The argument is the player limit checked below. That the old slot is 6 as well has no
    // meaning.
    m_data->EnterRoom(6);
    EXPECT_EQ(m_data->m_iMapIndex, 0);
    EXPECT_EQ(m_data->m_iMySlot, 0);
    EXPECT_EQ(m_data->m_iMasterSlot, 0);
    EXPECT_STREQ(m_data->m_aszName[0], "me");
    EXPECT_EQ(m_data->m_abySlotStatus[0], CServerData::kSlotInRoom);
    EXPECT_EQ(m_data->m_abyGrade[0], 9);
    EXPECT_STREQ(m_data->m_aszName[3], "");
    EXPECT_EQ(m_data->m_abySlotStatus[3], 0);
    EXPECT_EQ(m_data->m_abyTeam[3], 0);
    EXPECT_EQ(m_data->m_abyTankType[5], 0);
    EXPECT_EQ(m_data->m_byMaxPlayers, 6);
    EXPECT_EQ(m_data->m_byRoomOption, 1);
    EXPECT_EQ(m_data->m_aiTeamPrize[2], 0) << "prizes recomputed for one player";
}

TEST_F(RecordTest, ClearSlotsEmptiesEverySlot)
{
    for (int s = 0; s < CServerData::kSlots; ++s) {
        m_data->m_abySlotStatus[s] = 14;
        m_data->m_abyGrade[s] = 3;
        m_data->m_abyGuildColour[s] = 4;
        std::strcpy(m_data->m_aszName[s], "x");
        m_data->m_abyReady[s] = 1;
        m_data->m_abyTankType[s] = 5;
        m_data->m_abyTeam[s] = 200;
    }
    m_data->ClearSlots();
    for (int s = 0; s < CServerData::kSlots; ++s) {
        // The fields are joined with OR, so a single bit left in one of them makes the result
        // nonzero.
        EXPECT_EQ(m_data->m_abySlotStatus[s] | m_data->m_abyGrade[s] | m_data->m_abyGuildColour[s] |
                      m_data->m_abyReady[s] | m_data->m_abyTankType[s] | m_data->m_abyTeam[s],
                  0);
        EXPECT_STREQ(m_data->m_aszName[s], "");
    }
}

TEST_F(RecordTest, TankTypeInGameCountsOnlyBattleSlots)
{
    std::fill(std::begin(m_data->m_abyPlayerA), std::end(m_data->m_abyPlayerA), CServerData::kNotInBattle);
    m_data->m_abyPlayerA[2] = 1;
    m_data->m_abyPlayerTank[2] = 13;
    m_data->m_abyPlayerTank[4] = 5;  // slot not in the battle
    // Stored tank numbers are one higher than the number asked for, so 12 finds the 13 in slot 2.
    // Asking for 4 would match the 5 in slot 4, but that slot is not in the battle.
    EXPECT_EQ(m_data->IsTankTypeInGame(12), 1);
    EXPECT_EQ(m_data->IsTankTypeInGame(4), 0);
    EXPECT_EQ(m_data->IsTankTypeInGame(0), 0);
}

TEST_F(RecordTest, MoneyAndMacroCheck)
{
    m_data->SetMoney(12345);
    EXPECT_EQ(m_data->GetMoney(), 12345);
    EXPECT_EQ(m_data->IsMacroBlocked("anything"), 0);
}

TEST_F(RecordTest, ChatHistoryKeepsTheNewestHundredLinesOldestFirst)
{
    for (int i = 0; i < 105; ++i) {
        const std::string line = "line " + std::to_string(i);
        m_data->AddChatHistory(line.c_str(), static_cast<int>(line.size()));
    }
    EXPECT_STREQ(m_data->m_aChatHistory[0], "line 5");
    EXPECT_STREQ(m_data->m_aChatHistory[99], "line 104");
}

TEST_F(RecordTest, ChatHistoryCutsLongLines)
{
    struct Row {
        std::string text;
        std::size_t kept;
    };
    // The b is a literal of its own because it is a hex digit and would be read as part of the
    // escape. A cut after 100 bytes would split the two-byte character, so 99 bytes are kept.
    const std::string doubleAtEnd = std::string(99, 'a') + "\xb0\xa1" + "b";  // a two-byte character at 99-100
    const Row rows[] = {
        {std::string(150, 'x'), 100},
        {std::string(100, 'y'), 100},
        {doubleAtEnd, 99},
        {"short", 5},
    };
    for (const Row& row : rows) {
        m_data->AddChatHistory(row.text.c_str(), static_cast<int>(row.text.size()));
        EXPECT_EQ(std::string(m_data->m_aChatHistory[99]), row.text.substr(0, row.kept));
    }
}

TEST_F(RecordTest, EleventhWhisperNameDropsTheOldest)
{
    // Eleven names for ten places. New names enter at the front, so n10 leads and n0 falls off the
    // end.
    for (int i = 0; i < 11; ++i) m_data->PushWhisperTarget(("n" + std::to_string(i)).c_str());
    const auto names = RingNames(m_data->m_aWhisperRing);
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names.front(), "n10");
    EXPECT_EQ(names.back(), "n1");
}

TEST_F(RecordTest, RingsMoveAKnownNameToTheFront)
{
    struct Row {
        const char* title;
        // Pointers to members let one test body drive both rings through their own push methods.
        void (CServerData::*push)(const char*);
        CNameRing CServerData::*ring;
    };
    const Row rows[] = {
        {"whisper targets", &CServerData::PushWhisperTarget, &CServerData::m_aWhisperRing},
        {"guild targets", &CServerData::PushGuildTarget, &CServerData::m_aGuildRing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        // These pushes leave d, c, b, a. Pushing b again moves it to the front without a second
        // copy and sets m_iBrowse back to 0.
        for (const char* name : {"a", "b", "c", "d"}) ((*m_data).*row.push)(name);
        ((*m_data).*row.ring).m_iBrowse = 3;
        ((*m_data).*row.push)("b");
        EXPECT_EQ(RingNames((*m_data).*row.ring), (std::vector<std::string>{"b", "d", "c", "a"}));
        EXPECT_EQ(((*m_data).*row.ring).m_iBrowse, 0);
    }
}

TEST_F(RecordTest, OwnNameIsNoWhisperTarget)
{
    m_data->PushWhisperTarget("me");
    m_data->PushWhisperSender("me");
    EXPECT_EQ(m_data->m_aWhisperRing.m_iCount, 0);
    m_data->PushGuildTarget("me");
    EXPECT_EQ(m_data->m_aGuildRing.m_iCount, 1) << "a guild may carry the own name";
}

TEST_F(RecordTest, WhisperSenderRules)
{
    // Pushed in reverse, because the last name pushed ends up in front.
    for (const char* name : {"e", "d", "c", "b", "a"}) m_data->PushWhisperTarget(name);
    // ring: a b c d e
    m_data->PushWhisperSender("d");
    // A known sender moves up to index 1 and not to the front, so the name at index 0 keeps its
    // place.
    EXPECT_EQ(RingNames(m_data->m_aWhisperRing), (std::vector<std::string>{"a", "d", "b", "c", "e"}));
    m_data->PushWhisperSender("a");
    m_data->PushWhisperSender("d");
    EXPECT_EQ(RingNames(m_data->m_aWhisperRing), (std::vector<std::string>{"a", "d", "b", "c", "e"}))
        << "names at index 0 and 1 stay";
    // An unknown sender goes to the front and becomes the target if none is set. The known senders
    // d and a did not set one, or new could not have become the target here.
    m_data->PushWhisperSender("new");
    EXPECT_EQ(RingNames(m_data->m_aWhisperRing), (std::vector<std::string>{"new", "a", "d", "b", "c", "e"}));
    EXPECT_STREQ(m_data->m_szWhisperTarget, "new") << "the first sender becomes the target";
    m_data->PushWhisperSender("newer");
    EXPECT_STREQ(m_data->m_szWhisperTarget, "new") << "a set target stays";
}

TEST_F(RecordTest, RingNamesAreCutToTwelveBytes)
{
    // Twelve bytes would end in the first half of the last character, so 11 are kept.
    m_data->PushGuildTarget("abcdefghijk\xb0\xa1");  // a two-byte character across the 12th byte
    EXPECT_STREQ(m_data->m_aGuildRing.m_aszNames[0], "abcdefghijk");
}

TEST_F(RecordTest, MaskTextKeepsTheLength)
{
    // The text has 4 + 2 + 5 = 11 bytes and gives 11 question marks. The mask goes by bytes, so
    // the two-byte character gives two marks.
    char text[] = "bad \xb0\xa1 word";
    MaskText(text);
    EXPECT_STREQ(text, "???????????");
}

TEST_F(RecordTest, ClearRoomListEmptiesThePage)
{
    m_data->m_awRoomNumber[2] = 7;
    std::strcpy(m_data->m_aszRoomTitle[2], "title");
    std::strcpy(m_data->m_aRoomMembers[2][1], "x");
    m_data->m_aRoomMemberGrade[2][1] = 4;
    m_data->m_aiRoomDetail[2] = 9;
    // State 0 is not the empty state, 3 is. Filling the page with zeros would therefore not be
    // enough to clear it.
    m_data->m_abyRoomState[2] = 0;
    m_data->ClearRoomList();
    for (int room = 0; room < CServerData::kPageRooms; ++room) EXPECT_EQ(m_data->m_abyRoomState[room], 3);
    EXPECT_EQ(m_data->m_awRoomNumber[2], 0);
    EXPECT_STREQ(m_data->m_aszRoomTitle[2], "");
    EXPECT_STREQ(m_data->m_aRoomMembers[2][1], "");
    EXPECT_EQ(m_data->m_aRoomMemberGrade[2][1], 0);
    EXPECT_EQ(m_data->m_aiRoomDetail[2], 0);
}

}  // namespace
}  // namespace serverdatatest
