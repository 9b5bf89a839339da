// The waiting room's user list: its order, each name once, the searches and malformed lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/server_data/server_data_fixture.h"

namespace serverdatatest {
namespace {

using UserListTest = ServerDataTest;

// The count is taken from the vector, so lists built here are well formed; tests of malformed
// lists cut the bytes afterwards or write a count of their own.
BodyBuilder UserList(const std::vector<Member>& users)
{
    BodyBuilder body;
    body.U16(static_cast<unsigned>(users.size()));
    for (const Member& user : users) PutMember(body, user);
    return body;
}

// Asks for index 0, 1, 2 and so on until GetUser returns false, so the names come out in list
// order and without using m_iUserCount, which the tests check separately.
std::vector<std::string> ListedNames(const CServerData& data)
{
    std::vector<std::string> names;
    CUserNode user;
    for (int i = 0; data.GetUser(i, user); ++i) names.emplace_back(user.szName);
    return names;
}

// Apart from the leading "me" and "zed", names sort by unsigned byte: 'C' (0x43), 'a' (0x61), 'b'
// (0x62), then 0xb0. Comparing signed chars would put the 0xb0 name ahead of "Carl".
TEST_F(UserListTest, FriendsAndOwnNameFirstThenByteOrder)
{
    SetFriend(0, "zed");
    const BodyBuilder body = UserList({{.name = "bob"}, {.name = "zed"}, {.name = "Carl"}, {.name = "me"},
                                        {.name = "\xb0\xa1kim"}, {.name = "alice"}});
    ASSERT_TRUE(m_data->ParseUserList(body.Body(), body.Size()));
    EXPECT_EQ(ListedNames(*m_data), (std::vector<std::string>{"me", "zed", "Carl", "alice", "bob", "\xb0\xa1kim"}));
    EXPECT_EQ(m_data->m_iUserCount, 6);
    CUserNode user;
    ASSERT_TRUE(m_data->GetUser(1, user));
    EXPECT_EQ(user.byFlag, 1);
    ASSERT_TRUE(m_data->GetUser(2, user));
    EXPECT_EQ(user.byFlag, 0);
}

// Covers a repeat inside one list and another in a later list. The record with a = 1 outlives the
// second parse, so a later list neither overwrites a known user nor starts the list afresh.
TEST_F(UserListTest, RepeatedUserIsAddedOnce)
{
    const BodyBuilder first = UserList({{.a = 1, .name = "bob"}, {.a = 2, .name = "bob"}});
    const BodyBuilder again = UserList({{.a = 3, .name = "bob"}});
    ASSERT_TRUE(m_data->ParseUserList(first.Body(), first.Size()));
    ASSERT_TRUE(m_data->ParseUserList(again.Body(), again.Size()));
    EXPECT_EQ(ListedNames(*m_data), (std::vector<std::string>{"bob"}));
    EXPECT_EQ(m_data->m_iUserCount, 1);
    CUserNode user;
    ASSERT_TRUE(m_data->GetUser(0, user));
    EXPECT_EQ(user.byA, 1) << "the first record stays";
}

// The guild is 11 letters plus a two-byte character, so its lead byte is the 12th byte and its
// trail byte the 13th. The lone lead byte is dropped instead of being left as half a character.
TEST_F(UserListTest, RecordFieldsAreStored)
{
    const BodyBuilder body = UserList({{.a = 7, .b = 8, .name = "bob", .guild = "abcdefghijk\xb0\xa1", .colour = 0x0105,
                                         .value = 0x1234, .valueA = 0xA0B0C0D0, .valueB = 42}});
    ASSERT_TRUE(m_data->ParseUserList(body.Body(), body.Size()));
    CUserNode user;
    ASSERT_TRUE(m_data->GetUser(0, user));
    EXPECT_EQ(user.byA, 7);
    EXPECT_EQ(user.byB, 8);
    EXPECT_STREQ(user.szGuild, "abcdefghijk") << "a character split at the 12th byte is cut";
    // Only the low byte of the colour is kept: 0x0105 becomes 5.
    EXPECT_EQ(user.byColour, 5);
    EXPECT_EQ(user.wValue, 0x1234);
    EXPECT_EQ(user.dwValueA, 0xA0B0C0D0u);
    EXPECT_EQ(user.dwValueB, 42u);
}

// GetUser writes to its output even when it returns false, so a caller that reuses one node never
// sees the previous user in it. With an empty list, index 0 is already past the end.
TEST_F(UserListTest, GetUserPastTheEndIsMarkedEmpty)
{
    CUserNode user;
    EXPECT_FALSE(m_data->GetUser(0, user));
    EXPECT_EQ(user.byFlag, 255);
    EXPECT_STREQ(user.szName, "");
    EXPECT_FALSE(m_data->GetUser(-1, user));
}

// A list is taken whole or not at all: "bob" is complete in both broken bodies, yet the count
// stays 0. A size of 1 cannot even hold the two-byte count.
TEST_F(UserListTest, ShortListChangesNothing)
{
    BodyBuilder body = UserList({{.name = "bob"}, {.name = "ann"}});
    std::vector<std::uint8_t> bytes = body.Data();
    bytes.pop_back();
    EXPECT_FALSE(m_data->ParseUserList(bytes.data(), bytes.size()));
    EXPECT_FALSE(m_data->ParseUserList(bytes.data(), 1));
    EXPECT_EQ(m_data->m_iUserCount, 0);
    BodyBuilder overCount;
    overCount.U16(3);
    PutMember(overCount, {.name = "bob"});
    EXPECT_FALSE(m_data->ParseUserList(overCount.Body(), overCount.Size()));
    EXPECT_EQ(m_data->m_iUserCount, 0);
}

// HasUser wants the whole name, while the two searches accept its beginning: "red" finds red,
// redwood and reds. A guild search also yields user names, not guild names.
TEST_F(UserListTest, NameAndGuildSearches)
{
    const BodyBuilder body = UserList({{.name = "alpha", .guild = "red"}, {.name = "alps", .guild = "blue"},
                                        {.name = "beta", .guild = "redwood"}, {.name = "me", .guild = "reds"}});
    ASSERT_TRUE(m_data->ParseUserList(body.Body(), body.Size()));
    EXPECT_TRUE(m_data->HasUser("beta"));
    EXPECT_FALSE(m_data->HasUser("bet"));

    // Both searches fill m_aUserIndex from slot 0, so one search's results must be read before the
    // next search.
    ASSERT_EQ(m_data->FindUsersByName("al"), 2);
    EXPECT_STREQ(m_data->m_aUserIndex[0], "alpha");
    EXPECT_STREQ(m_data->m_aUserIndex[1], "alps");
    ASSERT_EQ(m_data->FindUsersByGuild("red"), 3);
    EXPECT_STREQ(m_data->m_aUserIndex[0], "me") << "results in list order";
    EXPECT_STREQ(m_data->m_aUserIndex[1], "alpha");
    EXPECT_STREQ(m_data->m_aUserIndex[2], "beta");
    EXPECT_EQ(m_data->FindUsersByName("x"), 0);
}

// The names run from u1000 to u2004, all with four digits, so byte order equals number order and
// slot 999 holds u1999. The cap applies to the results only: the list keeps all 1005 users.
TEST_F(UserListTest, SearchStopsAtAThousandNames)
{
    std::vector<std::string> names;
    for (int i = 0; i < 1005; ++i) names.push_back("u" + std::to_string(1000 + i));
    std::vector<Member> users;
    for (const std::string& name : names) users.push_back({.name = name});
    const BodyBuilder body = UserList(users);
    ASSERT_TRUE(m_data->ParseUserList(body.Body(), body.Size()));
    EXPECT_EQ(m_data->m_iUserCount, 1005);
    EXPECT_EQ(m_data->FindUsersByName("u"), CServerData::kMaxUserResults);
    EXPECT_STREQ(m_data->m_aUserIndex[999], "u1999");
}

TEST_F(UserListTest, ClearUserListEmptiesIt)
{
    const BodyBuilder body = UserList({{.name = "bob"}});
    ASSERT_TRUE(m_data->ParseUserList(body.Body(), body.Size()));
    m_data->ClearUserList();
    EXPECT_EQ(m_data->m_iUserCount, 0);
    EXPECT_FALSE(m_data->HasUser("bob"));
}

}  // namespace
}  // namespace serverdatatest
