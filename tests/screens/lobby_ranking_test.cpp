// The lobby's ranking: pages both ways with the reversal of the previous page, the own place, search,
// and the ranking date's text.
#include <cstring>

#include "client/screens/lobby_texts.h"
#include "platform/code_page.h"
#include "tests/screens/lobby_fixture.h"

namespace lobbytest {
namespace {

using RankingTest = LobbyTest;

// Checks the lobby's ranking by playing the server: the test clicks, reads the request, and
// delivers a page built here or by hand. Pages are asked for by player name, taken from the first
// or last row shown, so a request depends on the answer delivered before it. A reversal flag set
// by the request decides how the next answer is stored. The date line is tested twice, first as a
// plain function from bytes to text and then as a text moving across the screen.
Body RankingPage(int first, int count, const std::string& ownNameAt = "", int ownRow = -1)
{
    Body body;
    body.U8(static_cast<unsigned>(count));
    // Places count up from `first`, and the other rows are named after their place, so a name in a
    // later request tells which row it came from. The default `ownRow` of -1 matches no row.
    for (int i = 0; i < count; ++i)
        body.I32(first + i).U8(2).U8(i == 0 ? 5 : 0).Text(i == ownRow ? ownNameAt : "p" + std::to_string(first + i), 12).I32(
            1000 - first - i);
    return body;
}

TEST_P(RankingTest, OpeningAsksForTheFirstPageAndTheDate)
{
    EnterLobby();
    Click(GLobbyMode::kButtonRanking);
    const auto sent = AllSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, C_LOBY_RANKFIND);
    EXPECT_EQ(Head(sent[0].body, 12), Body().Text("", 12).bytes());
    EXPECT_EQ(sent[1].id, C_LOBY_RANKDATE);
    EXPECT_TRUE(sent[1].body.empty()) << "not enciphered";
    EXPECT_EQ(App().m_pButtons->FindButton(GLobbyMode::kButtonNoticeUp), nullptr);
    // The ranking's buttons stay off until a page has arrived.
    for (const int id : {18, 19, 20, 21}) EXPECT_EQ(App().m_pButtons->IsEnabled(id), 0) << id;

    // The own nickname stands in row 6 of a page starting at place 1, so its place is 1 + 6 = 7.
    Deliver(S_LOBY_RANKING, RankingPage(1, 15, kOwnName, 6));
    EXPECT_EQ(Lobby().m_iOwnRank, 7) << "the own nickname's place";
    for (const int id : {18, 19, 20, 21}) EXPECT_EQ(App().m_pButtons->IsEnabled(id), 1) << id;
    EXPECT_EQ(App().m_pButtons->IsEnabled(GLobbyMode::kButtonBoard), 0) << "no board while the ranking is open";
    Lobby().Draw();

    Click(GLobbyMode::kButtonRankClose);
    EXPECT_EQ(Lobby().m_bRankingOpen, 0);
    EXPECT_EQ(App().m_pButtons->IsEnabled(GLobbyMode::kButtonBoard), 1);
    EXPECT_NE(App().m_pButtons->FindButton(GLobbyMode::kButtonNoticeDown), nullptr);
}

// The previous page comes newest-last: the reversal flag turns it over; the next page does not.
TEST_P(RankingTest, PreviousPageIsReversed)
{
    EnterLobby();
    Click(GLobbyMode::kButtonRanking);
    Deliver(S_LOBY_RANKING, RankingPage(16, 15));
    const CRankingPage& page = App().m_pServerData->m_aRanking;
    Click(GLobbyMode::kButtonRankPrev);
    // Expect also skips the frames sent on opening, so the RANKFIND looked for further down cannot
    // be the first one.
    EXPECT_EQ(Head(Expect(C_LOBY_RANKPAGE).body, 12), Body().Text("p16", 12).bytes());
    EXPECT_EQ(page.m_bReverse, 1);
    Body previous;
    previous.U8(15);
    // The rows are sent from place 15 down to 1 and must be stored from 1 up to 15.
    for (int place = 15; place >= 1; --place) previous.I32(place).U8(0).U8(0).Text("p" + std::to_string(place), 12).I32(0);
    Deliver(S_LOBY_RANKING, previous);
    EXPECT_EQ(page.m_aiPlace[0], 1);
    EXPECT_EQ(page.m_aiPlace[14], 15);

    Click(GLobbyMode::kButtonRankNext);
    EXPECT_EQ(Head(Expect(C_LOBY_RANKFIND).body, 12), Body().Text("p15", 12).bytes());
    EXPECT_EQ(page.m_bReverse, 0);
    Deliver(S_LOBY_RANKING, RankingPage(16, 3));
    EXPECT_EQ(page.m_aiPlace[0], 16);
    // Three rows arrive, so row 3 onwards is marked empty with -1 and nothing of the longer page
    // before it remains.
    EXPECT_EQ(page.m_aiPlace[3], -1);
    Click(GLobbyMode::kButtonRankNext);
    for (const std::uint16_t id : SentIds()) EXPECT_NE(id, C_LOBY_RANKFIND) << "row 14 is empty: no next page";

    // This differs from the board, where an empty answer keeps the rows.
    Deliver(S_LOBY_RANKING, {});
    EXPECT_EQ(page.m_aiPlace[0], -1) << "an empty answer empties the page";
}

TEST_P(RankingTest, SearchAsksForTheTypedName)
{
    EnterLobby();
    Click(GLobbyMode::kButtonRanking);
    Deliver(S_LOBY_RANKING, RankingPage(1, 15));
    Click(GLobbyMode::kButtonRankSearch);
    ASSERT_NE(App().m_pTextFields->FindField(GLobbyMode::kFieldRankName), nullptr);
    EXPECT_EQ(App().m_pEdit->RawText(), kOwnName) << "the own nickname to start from";
    // Without clearing the field, the typed name would be added to the nickname.
    App().m_pEdit->SetText("");
    Type("rival");
    Key("Enter");
    Updates(1);
    EXPECT_EQ(Head(Expect(C_LOBY_RANKING).body, 12), Body().Text("rival", 12).bytes());
    EXPECT_STREQ(Lobby().m_szSearchName, "rival");
    EXPECT_EQ(App().m_pTextFields->FindField(GLobbyMode::kFieldRankName), nullptr);
    Deliver(S_LOBY_RANKING, RankingPage(40, 15));

    Click(GLobbyMode::kButtonRankSearch);
    Key("Escape");
    Updates(1);
    EXPECT_EQ(App().m_pTextFields->FindField(GLobbyMode::kFieldRankName), nullptr);
    EXPECT_EQ(Lobby().m_bIdle, 1);
    EXPECT_EQ(Lobby().m_bRankingOpen, 1) << "Esc in the field leaves the ranking open";
}

TEST(RankDate, TextOfTheDateAndItsValues)
{
    struct Row {
        std::vector<std::uint8_t> body;
        const char* utf8;   // null: ignored
        int values;
    };
    // A body is month, day, a count and that many signed 32-bit values: 0x04D2 is 1234 and four
    // 0xFF bytes are -1. Each value takes nine columns and two blanks. A count of zero gives the
    // fixed text, but only if a fourth byte is there. If a promised value is missing, the whole
    // body is refused.
    const Row rows[] = {
        {{3, 7, 1, 0, 0, 0x04, 0xD2}, " 3月  7日        1234  ", 1},
        {{3, 7, 0, 0}, "正在工作中.", 0},
        {{3, 7, 0}, nullptr, 0},
        {{12, 31, 2, 0xFF, 0xFF, 0xFF, 0xFF}, nullptr, 0},   // the second value is missing
        {{12, 31, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 5}, "12月 31日          -1          5  ", 2},
    };
    for (const Row& row : rows) {
        char text[GLobbyMode::kRankDateSize] = {};
        int shown = -1;
        const bool taken = FormatRankDate(row.body.data(), row.body.size(), 3, text, shown);
        EXPECT_EQ(taken, row.utf8 != nullptr);
        if (!row.utf8) continue;
        EXPECT_EQ(platform::ToUtf8(text, platform::CodePage::Gbk), row.utf8);
        EXPECT_EQ(shown, row.values);
    }

    // 30 values: the text keeps the whole values that fit its 259 bytes.
    std::vector<std::uint8_t> body = {1, 2, 30};
    for (int i = 0; i < 30; ++i) body.insert(body.end(), {0, 0, 0, static_cast<std::uint8_t>(i)});
    char text[GLobbyMode::kRankDateSize] = {};
    int shown = 0;
    ASSERT_TRUE(FormatRankDate(body.data(), body.size(), 3, text, shown));
    // The date part takes 12 bytes and a value 11, so 22 values end at 254; a 23rd would need 265.
    EXPECT_EQ(shown, 22);
    EXPECT_EQ(std::strlen(text), 12u + 22u * 11u);
}

TEST_P(RankingTest, DateMarqueeStartsAndWraps)
{
    EnterLobby();
    Click(GLobbyMode::kButtonRanking);
    Deliver(S_LOBY_RANKDATE, {3, 7, 0});
    EXPECT_EQ(Lobby().m_bRankDateShown, 0) << "a short body is ignored";
    Deliver(S_LOBY_RANKDATE, {3, 7, 1, 0, 0, 0x04, 0xD2});
    EXPECT_EQ(Lobby().m_bRankDateShown, 1);
    EXPECT_EQ(Lobby().m_iRankValueCount, 1);
    // One value makes a text of 12 + 11 = 23 bytes at 6 pixels each, so the left limit is 152 -
    // 138 = 14.
    EXPECT_EQ(Lobby().m_iRankDateMinX, 152 - 6 * 23);
    const int x = Lobby().m_iRankDateX;
    Updates(1);
    EXPECT_EQ(Lobby().m_iRankDateX, x - 2);
    // Placing the text at its limit spares the ticks to get there; the next update jumps to 444
    // instead of moving on to 12.
    Lobby().m_iRankDateX = Lobby().m_iRankDateMinX;
    Updates(1);
    EXPECT_EQ(Lobby().m_iRankDateX, 444);
    Lobby().Draw();
}

// The date format test takes no parameter and is not repeated per profile.
INSTANTIATE_TEST_SUITE_P(BothPrograms, RankingTest, testing::ValuesIn(kBothProfiles));

}  // namespace
}  // namespace lobbytest
