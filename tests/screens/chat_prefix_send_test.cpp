// Prefix lines carried out on the record and sent to the server as the room, the waiting room and the
// play screen send them.
#include <cstring>
#include <string>
#include <vector>

#include "client/net/message.h"
#include "client/screens/chat_prefix.h"
#include "tests/screens/chat_bodies.h"
#include "tests/screens/screen_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using chatbodies::Concat;
using chatbodies::Field12;

// Each test passes typed lines through Send, then checks two sides: the messages that went out,
// and what the record keeps as targets, recent names and chat history.
class ChatPrefixSendTest : public ScreenTest {
protected:
    // The names are written after the base set-up because they go into the record reached through
    // App(). They decide which whispers are to oneself and which guild lines have no echo.
    void SetUp() override
    {
        ScreenTest::SetUp();
        std::strcpy(Data().m_szMyName, "me");
        std::strcpy(Data().m_szMyGuild, "myguild");
    }

    CServerData& Data() { return *App().m_pServerData; }

    // Parses with the record's own names and sends in one step, as a screen does. The result is
    // the echo line, or an empty string when there is none.
    std::string Send(const char* line, WhisperBrackets brackets = kRoomWhisper)
    {
        const ChatPrefixLine parsed = ParseChatPrefix(line, Data().m_szMyName, Data().m_szMyGuild);
        return SendChatPrefixLine(parsed, Data(), *App().m_pMessage, brackets);
    }

    // The newest line is expected in the last slot, so a send without an echo leaves the previous
    // line there.
    std::string LastHistoryLine() { return Data().m_aChatHistory[CServerData::kChatHistoryLines - 1]; }
};

struct SentRow {
    const char* line;
    std::uint16_t id;
    Bytes body;
};

TEST_P(ChatPrefixSendTest, CompleteLinesGoOutWithTheirBodies)
{
    // Padding differs by form: whispers and "@" fill the name field with zeros, "#" and "/tg" with
    // blanks. A whisper also widens the sender's name to 12 inside the brackets, which guild lines
    // don't.
    const SentRow rows[] = {
        {"\"bob hi", C_WAIT_SCHAT, Concat(Field12("bob", 0), "<me          > hi")},
        {"#gld hi", C_WAIT_GUILDCHAT, Concat(Field12("gld", ' '), "<me> hi")},
        {"@", C_WAIT_GUILDCHAT, Concat(Field12("myguild", 0), "<me> ")},
        {"@all here", C_WAIT_GUILDCHAT, Concat(Field12("myguild", 0), "<me> all here")},
        {"/tg other hi", C_WAIT_GUILDCHAT, Concat(Field12("other", ' '), "<me> hi")},
    };
    for (const SentRow& row : rows) {
        Send(row.line);
        const auto sent = NextSent();
        // This has to be an ASSERT, since the next checks dereference `sent`.
        ASSERT_TRUE(sent) << row.line;
        EXPECT_EQ(sent->id, row.id) << row.line;
        EXPECT_EQ(sent->body, row.body) << row.line;
    }
    // One message was taken for each row, so a line that sent twice would show up here.
    EXPECT_TRUE(SentIds(50).empty());
}

TEST_P(ChatPrefixSendTest, WhisperBracketsFollowTheScreen)
{
    // Only the brackets around the padded sender change; the target field and the text stay the
    // same.
    const struct {
        WhisperBrackets brackets;
        const char* line;
    } rows[] = {
        {kRoomWhisper, "<me          > hi"},
        {kWaitWhisper, "[me          ] hi"},
        {kPlayWhisper, "{me          } hi"},
    };
    for (const auto& row : rows) {
        Send("\"bob hi", row.brackets);
        const auto sent = NextSent();
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->body, Concat(Field12("bob", 0), row.line));
    }
}

TEST_P(ChatPrefixSendTest, WhisperStoresItsTargetEvenWhenNothingGoesOut)
{
    // The target is stored before completeness is decided, but a name enters the ring only when
    // its whisper is sent.
    Send("\"me hi");
    EXPECT_STREQ(Data().m_szWhisperTarget, "me");
    EXPECT_EQ(Data().m_aWhisperRing.m_iCount, 0);
    Send("\"bob");
    EXPECT_STREQ(Data().m_szWhisperTarget, "bob");
    EXPECT_EQ(Data().m_aWhisperRing.m_iCount, 0);
    EXPECT_TRUE(SentIds(50).empty());

    // The ring is newest first: "bob", sent after "ann", takes index 0 and moves "ann" to 1.
    Send("\"ann hi");
    Send("\"bob hi");
    EXPECT_STREQ(Data().m_szWhisperTarget, "bob");
    ASSERT_EQ(Data().m_aWhisperRing.m_iCount, 2);
    EXPECT_STREQ(Data().m_aWhisperRing.m_aszNames[0], "bob");
    EXPECT_STREQ(Data().m_aWhisperRing.m_aszNames[1], "ann");
}

TEST_P(ChatPrefixSendTest, GuildLinesEchoToAnotherGuildOnly)
{
    EXPECT_EQ(Send("#gld hi"), "<To gld>: hi");
    EXPECT_EQ(LastHistoryLine(), "<To gld>: hi");
    EXPECT_STREQ(Data().m_szGuildTarget, "gld");
    EXPECT_STREQ(Data().m_aGuildRing.m_aszNames[0], "gld");

    // A line to the own guild is sent without an echo, so the history still ends with the line for
    // "gld".
    EXPECT_EQ(Send("#myguild hi"), "");
    EXPECT_EQ(LastHistoryLine(), "<To gld>: hi");
    EXPECT_EQ(Send("@hi"), "");

    // "/tg " echoes too, but leaves the target and the ring alone.
    EXPECT_EQ(Send("/tg far yo"), "<To far>: yo");
    EXPECT_EQ(LastHistoryLine(), "<To far>: yo");
    EXPECT_STREQ(Data().m_szGuildTarget, "myguild");
    // The two names are "gld" and "myguild", both from "#" lines.
    EXPECT_EQ(Data().m_aGuildRing.m_iCount, 2);
    // All four lines were sent, including the two that returned no echo.
    EXPECT_EQ(SentIds().size(), 4u);
}

TEST_P(ChatPrefixSendTest, IncompleteGuildLinesSendNothing)
{
    // "old" is a marker value: these lines lack either a name or a message, and none of them may
    // overwrite it.
    std::strcpy(Data().m_szGuildTarget, "old");
    for (const char* line : {"# x", "/tg gld", "/tg  hi"}) {
        EXPECT_EQ(Send(line), "") << line;
        EXPECT_STREQ(Data().m_szGuildTarget, "old") << line;
    }
    Send("#gld");   // the name is the guild target although nothing goes out
    EXPECT_STREQ(Data().m_szGuildTarget, "gld");
    EXPECT_EQ(Data().m_aGuildRing.m_iCount, 0);
    EXPECT_TRUE(SentIds(50).empty());
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ChatPrefixSendTest, testing::ValuesIn(kBothProfiles));

}  // namespace
