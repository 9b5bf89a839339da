// The one reader of the login reply: its two forms, the second program's longer reply, bodies too short
// for their form, and what an accepted reply leaves in the record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/screens/login_reply.h"
#include "client/server_data/server_data.h"
#include "client/variant/build_profile.h"

namespace {

// Builds an accepted login reply byte by byte, then checks it in two steps: ParseLoginReply turns
// bytes and a length into a CLoginReply, and StoreLoginReply copies that into the record. The
// reply's length differs between the programs, so the fixture selects the parameter's profile
// before each test and the body is sized from it. Field and Append assemble fixed-width pieces in
// wire order, and changing one width shifts whatever follows.
std::vector<std::uint8_t> Field(const char* text, std::size_t size)
{
    std::vector<std::uint8_t> bytes(size, 0);
    std::memcpy(bytes.data(), text, std::min(size, std::strlen(text)));
    return bytes;
}

// The order of the Append calls is the layout, as nothing marks where one field ends.
void Append(std::vector<std::uint8_t>& body, const std::vector<std::uint8_t>& bytes)
{
    body.insert(body.end(), bytes.begin(), bytes.end());
}

// An accepted reply of `size` bytes with WT and AD as its last eight bytes.
std::vector<std::uint8_t> AcceptedReply(std::size_t size)
{
    // Result 0 means accepted; another value here would make the rest of the body irrelevant.
    std::vector<std::uint8_t> body = {0};
    Append(body, Field("alice", 12));
    Append(body, {5, 37, 0, 36});            // items: 37 is no item
    Append(body, {7, 9});                    // rank, second flag
    Append(body, Field("Ally", 12));
    Append(body, {10, 1, 2, 3});             // address
    Append(body, Field("Boss", 12));
    // Thirteen letters fill the field with no zero after them, so the parser has to terminate
    // szGuild itself.
    Append(body, Field("GuildName1234", 13));
    Append(body, {0x01, 0x05});              // guild colour: low byte kept
    Append(body, {0x12, 0x34});              // WL
    // The fields so far make 64 bytes. For 72 the resize to 64 adds nothing; for 76 it goes to 68
    // and adds four 0xEE. A parser using the shorter reply's offsets would then read 0xEEEEEEEE as
    // WT instead of 11.
    body.resize(size - 8, 0xEE);             // the second program's four unread bytes
    Append(body, {0, 0, 0, 11, 0, 0, 0, 22});
    return body;
}

class LoginReplyTest : public testing::TestWithParam<const BuildProfile*> {
protected:
    void SetUp() override { SelectProfile(*GetParam()); }
    // The selected profile outlives the test, so it is put back for whatever runs next.
    void TearDown() override { SelectProfile(kQuorvane2Profile); }
};

TEST_P(LoginReplyTest, FullReplyTakesWtAndAdFromTheProgramsOffsets)
{
    const std::size_t size = GetParam()->loginReplySize;
    EXPECT_EQ(size, GetParam() == &kQuorvane2Profile ? 72u : 76u);
    CLoginReply reply;
    ASSERT_TRUE(ParseLoginReply(AcceptedReply(size).data(), size, LoginReplyForm::Full, reply));
    EXPECT_EQ(reply.dwWT, 11u);
    EXPECT_EQ(reply.dwAD, 22u);
    EXPECT_STREQ(reply.szGuild, "GuildName1234");
    EXPECT_EQ(reply.wWL, 0x1234);

    auto data = std::make_unique<CServerData>();
    StoreLoginReply(reply, LoginReplyForm::Full, *data);
    EXPECT_EQ(data->m_aiItemSlot[0], 5);
    EXPECT_EQ(data->m_aiItemSlot[1], 0) << "an item id above 36 is no item";
    EXPECT_EQ(data->m_aiItemSlot[3], 36);
    EXPECT_EQ(data->m_byMyRank, 7);
    EXPECT_STREQ(data->m_szMyName, "Ally");
    EXPECT_EQ(data->m_aiGameServerIp[0], 10);
    EXPECT_EQ(data->m_aiGameServerIp[3], 3);
    EXPECT_STREQ(data->m_szMyGuildMaster, "Boss");
    EXPECT_STREQ(data->m_szMyGuild, "GuildName1234") << "all 13 bytes: the lobby decides how to cut them";
    EXPECT_EQ(data->m_byMyGuildColour, 5);
    EXPECT_EQ(data->m_dwMyWT, 11u);
    EXPECT_EQ(data->m_dwMyAD, 22u);
}

TEST_P(LoginReplyTest, BodiesTooShortForTheirFormAreDropped)
{
    const std::size_t full = GetParam()->loginReplySize;
    const auto body = AcceptedReply(full);
    CLoginReply reply;
    // The buffer is complete; only the length passed is one short (71 or 75), so the parser must
    // judge by that argument.
    EXPECT_FALSE(ParseLoginReply(body.data(), full - 1, LoginReplyForm::Full, reply));
    EXPECT_TRUE(ParseLoginReply(body.data(), CLoginReply::kShortSize, LoginReplyForm::Short, reply));
    EXPECT_FALSE(ParseLoginReply(body.data(), CLoginReply::kShortSize - 1, LoginReplyForm::Short, reply));
    EXPECT_FALSE(ParseLoginReply(body.data(), 0, LoginReplyForm::Short, reply));
    // A refusal is its code alone.
    const std::uint8_t refused[] = {156};
    // One byte passes even in the full form, because the length rule applies only when the result
    // is 0.
    ASSERT_TRUE(ParseLoginReply(refused, 1, LoginReplyForm::Full, reply));
    EXPECT_EQ(reply.byResult, 156);
}

TEST_P(LoginReplyTest, ShortFormLeavesTheGuildValuesAlone)
{
    auto data = std::make_unique<CServerData>();
    // A marker that a stray guild write would replace.
    std::strcpy(data->m_szMyGuild, "old");
    CLoginReply reply;
    ASSERT_TRUE(ParseLoginReply(AcceptedReply(GetParam()->loginReplySize).data(), CLoginReply::kShortSize,
                                LoginReplyForm::Short, reply));
    StoreLoginReply(reply, LoginReplyForm::Short, *data);
    EXPECT_STREQ(data->m_szMyName, "Ally");
    EXPECT_STREQ(data->m_szMyGuild, "old");
}

TEST_P(LoginReplyTest, EchoedIdIsComparedAsTwelveBytes)
{
    CLoginReply reply;
    std::strcpy(reply.szId, "alice");
    EXPECT_TRUE(LoginReplyEchoesId(reply, "alice"));
    EXPECT_FALSE(LoginReplyEchoesId(reply, "alicia"));
    EXPECT_FALSE(LoginReplyEchoesId(reply, "ALICE"));
    // Twelve letters leave no zero within the compared bytes; the thirteenth letter, m, is
    // ignored.
    std::strcpy(reply.szId, "abcdefghijkl");
    EXPECT_TRUE(LoginReplyEchoesId(reply, "abcdefghijklm")) << "only 12 bytes travel";
}

// The program name becomes the test's suffix, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(BothPrograms, LoginReplyTest, testing::Values(&kQuorvane2Profile, &kHalcyraProfile),
                         [](const auto& info) { return std::string(info.param->programName); });

}  // namespace
