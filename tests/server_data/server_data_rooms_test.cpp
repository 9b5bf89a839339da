// The waiting room's room parsers: page, update, detail, member changes and the full room list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/server_data/server_data_fixture.h"

namespace serverdatatest {
namespace {

using RoomPageTest = ServerDataTest;

// A page whose rooms 0..5 have numbers 10..15; rooms 1 and 4 are empty entries.
BodyBuilder SamplePage()
{
    // After the body come number, state, title, flags, players and locked. State 3 marks an empty
    // entry, which has no title. Room 12 has 9 players and room 15 a title of 20 letters, to test
    // the limits.
    BodyBuilder body;
    PutRoom(body, 10, 0, "first room", 1, 4, 0);
    PutRoom(body, 11, 3);
    PutRoom(body, 12, 2, "twelve", 0, 9, 1);
    PutRoom(body, 13, 0, "thirteen", 0, 6, 0);
    PutRoom(body, 14, 3);
    PutRoom(body, 15, 0, "abcdefghijklmnopqrst", 0, 8, 0);
    return body;
}

// Body of a join or a leave. After nine common bytes a leave has the name at offset 9 and ends at
// 21 bytes; a join has four filler bytes first and ends at 25.
BodyBuilder MemberChange(std::uint16_t room, std::uint8_t state, std::uint32_t detail, bool leave,
                          std::string_view name, std::uint8_t mark = 0)
{
    BodyBuilder body;
    body.U16(room).U8(state).U32(detail).U8(leave ? 1 : 0).U8(mark);
    if (leave) {
        body.Text(name, 12);
    } else {
        body.Text("", 4).Text(name, 12);  // the joining name sits at offset 13
    }
    return body;
}

// Starts from the sample page, where a room's index is its number minus 10. The update, detail and
// member parsers find a room by its number on this page, so the page has to be parsed first.
class RoomsTest : public ServerDataTest {
protected:
    void SetUp() override
    {
        ServerDataTest::SetUp();
        const BodyBuilder page = SamplePage();
        ASSERT_TRUE(m_data->ParseRoomPage(page.Body(), page.Size()));
    }
    // Gives room 13 (page index 3) members in the given member slots.
    void SeatMembers(const std::vector<int>& slots)
    {
        // The names are written straight into the record, so the member count has to be set by
        // hand as well. Slots not listed keep what they held.
        for (const int m : slots) std::strcpy(m_data->m_aRoomMembers[3][m], ("m" + std::to_string(m)).c_str());
        m_data->m_aiRoomInfo[3] = static_cast<int>(slots.size());
    }
};

TEST_F(RoomsTest, PageEntriesAreStored)
{
    const CServerData& d = *m_data;
    EXPECT_EQ(d.m_awRoomNumber[0], 10);
    EXPECT_EQ(d.m_abyRoomState[0], 0);
    EXPECT_STREQ(d.m_aszRoomTitle[0], "first room");
    EXPECT_EQ(d.m_abyRoomFlags[0], 1);
    EXPECT_EQ(d.m_abyRoomPlayers[0], 4);
    EXPECT_EQ(d.m_awRoomNumber[1], 11);
    EXPECT_EQ(d.m_abyRoomState[1], 3);
    EXPECT_STREQ(d.m_aszRoomTitle[1], "");
    EXPECT_EQ(d.m_abyRoomPlayers[2], 8) << "more than 8 players is stored as 8";
    EXPECT_EQ(d.m_abyRoomLocked[2], 1);
    EXPECT_STREQ(d.m_aszRoomTitle[5], "abcdefghijklmnopqrst");
}

TEST_F(RoomsTest, MalformedPageChangesNothing)
{
    std::vector<std::uint8_t> bytes = SamplePage().Data();
    // Byte 3 comes after the two-byte number and the state. A parser that stored while reading
    // would leave this X in the title before it noticed the missing last byte.
    bytes[3] = 'X';  // the first room's title
    bytes.pop_back();
    EXPECT_FALSE(m_data->ParseRoomPage(bytes.data(), bytes.size()));
    EXPECT_FALSE(m_data->ParseRoomPage(nullptr, 0));
    EXPECT_STREQ(m_data->m_aszRoomTitle[0], "first room");
    EXPECT_STREQ(m_data->m_aszRoomTitle[5], "abcdefghijklmnopqrst");
}

TEST_F(RoomsTest, UpdateOfARoomOnThePage)
{
    BodyBuilder update;
    // Room 11 is an empty entry at index 1, so the update has to fill in title, players and lock
    // as well as the state.
    PutRoom(update, 11, 0, "now open", 2, 6, 1);
    ASSERT_TRUE(m_data->ParseRoomUpdate(update.Body(), update.Size()));
    EXPECT_EQ(m_data->m_abyRoomState[1], 0);
    EXPECT_STREQ(m_data->m_aszRoomTitle[1], "now open");
    EXPECT_EQ(m_data->m_abyRoomPlayers[1], 6);
    EXPECT_EQ(m_data->m_abyRoomLocked[1], 1);

    // Going to state 3 changes the state and leaves the old title in place, so the state must be
    // looked at before the title is used.
    BodyBuilder closed;
    PutRoom(closed, 11, 3);
    ASSERT_TRUE(m_data->ParseRoomUpdate(closed.Body(), closed.Size()));
    EXPECT_EQ(m_data->m_abyRoomState[1], 3);
    EXPECT_STREQ(m_data->m_aszRoomTitle[1], "now open") << "an empty state carries no title";

    BodyBuilder elsewhere;
    PutRoom(elsewhere, 99, 0, "not here", 0, 4, 0);
    EXPECT_FALSE(m_data->ParseRoomUpdate(elsewhere.Body(), elsewhere.Size()));
}

TEST_F(RoomsTest, DetailStoresTheMembers)
{
    BodyBuilder body;
    // Four header bytes: room, number of members and a zero byte. The members take slots 0 and 1
    // in the order they arrive.
    body.U16(13).U8(2).U8(0);
    PutMember(body, {.a = 5, .b = 6, .name = "ann", .guild = "g1", .colour = 0x0203, .value = 7, .valueA = 8, .valueB = 9});
    PutMember(body, {.a = 1, .b = 0, .name = "bob"});
    ASSERT_TRUE(m_data->ParseRoomDetail(body.Body(), body.Size()));
    EXPECT_EQ(m_data->m_aiRoomInfo[3], 2);
    EXPECT_STREQ(m_data->m_aRoomMembers[3][0], "ann");
    EXPECT_STREQ(m_data->m_aRoomMemberGuild[3][0], "g1");
    EXPECT_EQ(m_data->m_aRoomMemberGrade[3][0], 5);
    EXPECT_EQ(m_data->m_aRoomMemberMark[3][0], 6);
    EXPECT_EQ(m_data->m_aRoomMemberColour[3][0], 3);
    EXPECT_EQ(m_data->m_aRoomMemberValue[3][0], 7);
    EXPECT_EQ(m_data->m_aRoomMemberValueA[3][0], 8u);
    EXPECT_EQ(m_data->m_aRoomMemberValueB[3][0], 9u);
    EXPECT_STREQ(m_data->m_aRoomMembers[3][1], "bob");
}

TEST_F(RoomsTest, DetailCountIsBounded)
{
    BodyBuilder body;
    // Twenty members are announced and eight follow. The count is cut to 8 before the size is
    // checked, otherwise the body would be too short.
    body.U16(13).U8(20).U8(0);
    for (int m = 0; m < 8; ++m) PutMember(body, {.name = "p" + std::to_string(m)});
    ASSERT_TRUE(m_data->ParseRoomDetail(body.Body(), body.Size()));
    EXPECT_EQ(m_data->m_aiRoomInfo[3], 8);
    EXPECT_STREQ(m_data->m_aRoomMembers[3][7], "p7");

    BodyBuilder shortBody;
    // Three members are announced and one follows. This count is within the limit, so the body is
    // refused and room 12 keeps its count of 0.
    shortBody.U16(12).U8(3).U8(0);
    PutMember(shortBody, {.name = "x"});
    EXPECT_FALSE(m_data->ParseRoomDetail(shortBody.Body(), shortBody.Size()));
    EXPECT_EQ(m_data->m_aiRoomInfo[2], 0);
}

TEST_F(RoomsTest, MemberChangeForARoomNotOnThePageChangesNothing)
{
    const BodyBuilder body = MemberChange(99, 0, 5, false, "new");
    EXPECT_FALSE(m_data->ParseRoomMember(body.Body(), body.Size()));
    // The whole page is checked, since a failed lookup must not end up at some other room, such as
    // index 0.
    for (int room = 0; room < CServerData::kPageRooms; ++room) {
        EXPECT_EQ(m_data->m_aiRoomInfo[room], 0);
        EXPECT_STREQ(m_data->m_aRoomMembers[room][0], "");
        EXPECT_EQ(m_data->m_aiRoomDetail[room], 0);
    }
}

TEST_F(RoomsTest, JoiningMemberTakesTheFirstEmptySlot)
{
    struct Row {
        std::vector<int> seated;
        int expected;
        std::uint8_t colour;
    };
    // The newcomer takes the lowest free slot, even between seated members. An even slot stores
    // its own index as colour and an odd one stores 0, so slot 4 gives 4 and slot 1 gives 0.
    const Row rows[] = {
        {{0, 2}, 1, 0},     // odd slot: colour 0
        {{1}, 0, 0},        // even slot: its index as colour, still no guild
        {{0, 1, 2, 3}, 4, 4},
    };
    for (const Row& row : rows) {
        // Parsing the page again empties the member lists. Otherwise the second row would find m0
        // of the first row still in slot 0.
        const BodyBuilder page = SamplePage();
        ASSERT_TRUE(m_data->ParseRoomPage(page.Body(), page.Size()));
        SeatMembers(row.seated);
        // The four bytes of the detail differ, so a lost or swapped one would show in
        // m_aiRoomDetail.
        const BodyBuilder body = MemberChange(13, 0, 0x01020304, false, "newcomer", 6);
        ASSERT_TRUE(m_data->ParseRoomMember(body.Body(), body.Size()));
        EXPECT_STREQ(m_data->m_aRoomMembers[3][row.expected], "newcomer");
        EXPECT_EQ(m_data->m_aRoomMemberMark[3][row.expected], 6);
        EXPECT_EQ(m_data->m_aRoomMemberColour[3][row.expected], row.colour);
        EXPECT_STREQ(m_data->m_aRoomMemberGuild[3][row.expected], "");
        EXPECT_EQ(m_data->m_aRoomMemberValue[3][row.expected], 0);
        EXPECT_EQ(m_data->m_aiRoomInfo[3], static_cast<int>(row.seated.size()) + 1);
        EXPECT_EQ(m_data->m_aiRoomDetail[3], 0x01020304);
    }
}

TEST_F(RoomsTest, FullRoomTakesNoNewMember)
{
    SeatMembers({0, 1, 2, 3, 4, 5, 6, 7});
    // The call still returns true for a full room: the body is well formed and just the insertion
    // is left out.
    const BodyBuilder body = MemberChange(13, 0, 1, false, "extra");
    ASSERT_TRUE(m_data->ParseRoomMember(body.Body(), body.Size()));
    EXPECT_EQ(m_data->m_aiRoomInfo[3], 8);
    EXPECT_STREQ(m_data->m_aRoomMembers[3][7], "m7");
}

TEST_F(RoomsTest, LeavingMemberIsRemovedAndTheRestMoveUp)
{
    SeatMembers({0, 1, 2});
    // The colour marks the third member, to show that the data beside the name moves with it from
    // index 2 to 1. The freed last slot ends up empty.
    m_data->m_aRoomMemberColour[3][2] = 9;
    const BodyBuilder body = MemberChange(13, 0, 1, true, "m1");
    ASSERT_TRUE(m_data->ParseRoomMember(body.Body(), body.Size()));
    EXPECT_STREQ(m_data->m_aRoomMembers[3][0], "m0");
    EXPECT_STREQ(m_data->m_aRoomMembers[3][1], "m2");
    EXPECT_EQ(m_data->m_aRoomMemberColour[3][1], 9);
    EXPECT_STREQ(m_data->m_aRoomMembers[3][2], "");
    EXPECT_EQ(m_data->m_aiRoomInfo[3], 2);

    // A leaving name that is not in the room is no error: the call succeeds and the count stays 2.
    const BodyBuilder stranger = MemberChange(13, 0, 1, true, "nobody");
    ASSERT_TRUE(m_data->ParseRoomMember(stranger.Body(), stranger.Size()));
    EXPECT_EQ(m_data->m_aiRoomInfo[3], 2);
}

TEST_F(RoomsTest, EmptyStateEndsTheMemberChange)
{
    SeatMembers({0});
    BodyBuilder body;
    // Three bytes are enough with state 3, as parsing stops after the state. The member names stay
    // in the record.
    body.U16(13).U8(3);
    ASSERT_TRUE(m_data->ParseRoomMember(body.Body(), body.Size()));
    EXPECT_EQ(m_data->m_abyRoomState[3], 3);
    EXPECT_STREQ(m_data->m_aRoomMembers[3][0], "m0");

    std::vector<std::uint8_t> shortJoin = MemberChange(13, 0, 7, false, "late").Data();
    // A join needs 25 bytes, so 20 cut its name. The body carries state 0, and the room staying at
    // 3 shows that the size is checked before the state is stored.
    shortJoin.resize(20);
    EXPECT_FALSE(m_data->ParseRoomMember(shortJoin.data(), shortJoin.size()));
    EXPECT_EQ(m_data->m_abyRoomState[3], 3) << "a short body changes nothing";
}

// After a two-byte count comes one 25-byte record per room: number, title of 20 bytes and three
// single bytes, the last being the lock, which is set for odd numbers.
BodyBuilder AllRooms(const std::vector<std::uint16_t>& numbers)
{
    BodyBuilder body;
    body.U16(static_cast<unsigned>(numbers.size()));
    for (const std::uint16_t n : numbers) body.U16(n).Text("room " + std::to_string(n), 20).U8(1).U8(6).U8(n % 2);
    return body;
}

TEST_F(RoomPageTest, FullListIsSortedAndPaged)
{
    const BodyBuilder body = AllRooms({30, 4, 17, 9, 1, 25, 12, 8});
    ASSERT_EQ(m_data->ParseAllRooms(body.Body(), body.Size()), 8);
    ASSERT_EQ(m_data->m_iChannelCount, 8);
    std::vector<int> numbers;
    for (int i = 0; i < 8; ++i) numbers.push_back(m_data->m_aChannels[i].wNumber);
    EXPECT_EQ(numbers, (std::vector<int>{1, 4, 8, 9, 12, 17, 25, 30}));

    ASSERT_TRUE(m_data->ShowRoomPage(1));
    // A page shows six rooms, so page 0 has 1 to 17 and page 1 begins with the seventh, 25.
    // Entries left over after 30 get state 3.
    EXPECT_EQ(m_data->m_awRoomNumber[0], 25);
    EXPECT_STREQ(m_data->m_aszRoomTitle[0], "room 25");
    EXPECT_EQ(m_data->m_abyRoomState[0], 0);
    EXPECT_EQ(m_data->m_abyRoomPlayers[0], 6);
    EXPECT_EQ(m_data->m_abyRoomLocked[0], 1);
    EXPECT_EQ(m_data->m_awRoomNumber[1], 30);
    EXPECT_EQ(m_data->m_abyRoomState[2], 3);

    // Eight rooms make pages 0 and 1, so -1 and 2 are the nearest numbers outside.
    EXPECT_FALSE(m_data->ShowRoomPage(-1));
    EXPECT_FALSE(m_data->ShowRoomPage(2));
    EXPECT_EQ(m_data->m_awRoomNumber[0], 25) << "a refused page leaves the shown one";
}

TEST_F(RoomPageTest, RemoveRoomFromTheFullList)
{
    const BodyBuilder body = AllRooms({1, 2, 3});
    ASSERT_EQ(m_data->ParseAllRooms(body.Body(), body.Size()), 3);
    // Rooms behind the removed one move up, so room 3 goes from index 2 to 1. The number 77 is not
    // in the list and changes nothing.
    m_data->RemoveRoom(2);
    EXPECT_EQ(m_data->m_iChannelCount, 2);
    EXPECT_EQ(m_data->m_aChannels[1].wNumber, 3);
    m_data->RemoveRoom(77);
    EXPECT_EQ(m_data->m_iChannelCount, 2);
}

TEST_F(RoomPageTest, FullListIsBounded)
{
    std::vector<std::uint16_t> numbers;
    for (int i = 0; i < 520; ++i) numbers.push_back(static_cast<std::uint16_t>(1000 - i));
    const BodyBuilder body = AllRooms(numbers);
    // The result is the number of rooms in the body, while m_iChannelCount is the number kept. A
    // loop over m_aChannels must go by the second. A refused body gives 0.
    EXPECT_EQ(m_data->ParseAllRooms(body.Body(), body.Size()), 520);
    EXPECT_EQ(m_data->m_iChannelCount, CServerData::kMaxRoomList);

    std::vector<std::uint8_t> shortBody = AllRooms({5, 6}).Data();
    shortBody.pop_back();
    EXPECT_EQ(m_data->ParseAllRooms(shortBody.data(), shortBody.size()), 0);
    EXPECT_EQ(m_data->m_iChannelCount, CServerData::kMaxRoomList) << "a short list changes nothing";
}

}  // namespace
}  // namespace serverdatatest
