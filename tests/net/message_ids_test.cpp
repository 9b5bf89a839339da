#include <gtest/gtest.h>

#include <set>

#include "client/net/message_ids.h"
#include "client/net/packet_cipher.h"

namespace {

TEST(MessageIdsTest, NamesFollowTheDirection)
{
    std::set<std::uint16_t> ids;
    for (const MessageInfo& m : MessageTable()) {
        EXPECT_TRUE(ids.insert(m.id).second) << m.name;
        const bool toServer = m.name.starts_with("C_");
        EXPECT_TRUE(toServer || m.name.starts_with("S_")) << m.name;
        EXPECT_EQ(m.direction, toServer ? MessageDirection::ToServer : MessageDirection::ToClient) << m.name;
        EXPECT_TRUE(toServer || !m.enciphered) << m.name << ": server messages are never enciphered";
        EXPECT_EQ(FindMessage(m.id), &m);
        EXPECT_EQ(FindMessageByName(m.name), &m);
    }
    EXPECT_EQ(ids.size(), 142u);
}

TEST(MessageIdsTest, LookUps)
{
    EXPECT_EQ(C_LOBY_WAIT, 0x3000);
    EXPECT_EQ(S_LOBY_WAIT, C_LOBY_WAIT + 1);
    EXPECT_EQ(MessageName(C_CHAT_START), "C_CHAT_START");
    EXPECT_EQ(MessageName(0x1092), "0x1092") << "listed for the cipher but neither sent nor handled";
    EXPECT_EQ(FindMessage(0x4FFF), nullptr);
    EXPECT_EQ(FindMessageByName("C_NO_SUCH"), nullptr);
}

TEST(MessageIdsTest, LoginRequestsAreSentWithoutTheMessageCipher)
{
    // Their id/password block is enciphered by the sender itself.
    for (const std::uint16_t id : {C_LGIN_LOGIN2, C_LGIN_KILL, C_LGIN_NICKNAME, C_WAIT_LOGIN, C_PLAY_RELAY, C_PLAY_ITEMRELAY})
        EXPECT_FALSE(FindMessage(id)->enciphered) << MessageName(id);
    EXPECT_TRUE(FindMessage(C_LOBY_BOARDLIST)->enciphered);
    EXPECT_TRUE(FindMessage(C_SHOP_CHAT)->enciphered);
}

TEST(MessageIdsTest, CountedIdsAreTheFortyThreeListed)
{
    int counted = 0;
    for (int id = 0; id <= 0xFFFF; ++id) counted += IsCountedMessage(static_cast<std::uint16_t>(id));
    EXPECT_EQ(counted, 43);
    for (const std::uint16_t id : {0x1090, 0x1092, 0x1FF0, 0x1FFF, 0x4FF0, 0x4FFF, 0x6400})
        EXPECT_EQ(IsCountedMessage(id), 1) << std::hex << id;
    for (const std::uint16_t id : {0x1106, 0x2200, 0x4000, 0x4002, 0x6330})
        EXPECT_EQ(IsCountedMessage(id), 0) << std::hex << id;
}

TEST(MessageIdsTest, CounterOfAnId)
{
    struct Row {
        std::uint16_t id;
        CipherCounter counter;
    };
    const Row rows[] = {
        {C_LGIN_ALIVE, CipherCounter::Chs},     {C_WAIT_CHAT, CipherCounter::Chs},
        {C_LOBY_BOARDLIST, CipherCounter::Cls}, {0x3FFF, CipherCounter::Cls},
        {C_SHOP_CHAT, CipherCounter::Ghs},      {0x4FF0, CipherCounter::Ghs},
        {C_WAIT_FINDUSER, CipherCounter::Gls},  {C_PLAY_GAMEOVER, CipherCounter::Gls},
    };
    for (const Row& row : rows) EXPECT_EQ(CounterOf(row.id), row.counter) << MessageName(row.id);
}

}  // namespace
