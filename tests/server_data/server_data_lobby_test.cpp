// The lobby's parsers: notice board, board page and ranking page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/data/word_filter.h"
#include "platform/abuse/dictionary_format.h"
#include "tests/server_data/server_data_fixture.h"

namespace serverdatatest {
namespace {

using NoticeTest = ServerDataTest;
using BoardTest = ServerDataTest;

// Feeds notice text and hand-built binary pages to the fixture's data record, then reads the
// stored rows straight from its fields. Notice text goes in raw through this helper, while
// BoardPage and Ranking write the bodies field by field in the order the parsers read them. Each
// test starts with a new record and scratch folder, but inside a test the record carries over from
// one parse to the next. Several checks need that, since a refused or empty page must leave the
// earlier rows alone.
void LoadNotice(CServerData& data, const std::string& text)
{
    data.LoadNoticeBoard(text.data(), static_cast<int>(text.size()));
}

TEST_F(NoticeTest, ColourLettersAreTakenFromTheLineStart)
{
    struct Row {
        const char* line;
        const char* stored;
        int colour;
    };
    // Leading capitals are taken off one after another and the last sets the colour: "YRBlast
    // wins" passes 1 and 2 and ends at 3. The first character that is no colour letter ends the
    // prefix, so the B after "[x]" stays in the text. Lines without a prefix get 0xFF, the same as
    // W.
    const Row rows[] = {
        {"Bblue line", "blue line", 3},   {"Ddark", "dark", 0},       {"Ggreen", "green", 4},
        {"Rred", "red", 2},               {"Wwhite", "white", 0xFF},  {"Yyellow", "yellow", 1},
        {"YRBlast wins", "last wins", 3}, {"plain", "plain", 0xFF},   {"[x]Bnot a prefix", "[x]Bnot a prefix", 0xFF},
    };
    std::string text;
    for (const Row& row : rows) text += std::string(row.line) + "\r\n";
    LoadNotice(*m_data, text);
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        EXPECT_STREQ(m_data->m_aNoticeLines[i], rows[i].stored) << i;
        EXPECT_EQ(m_data->m_abyNoticeColour[i], rows[i].colour) << i;
    }
    // Nine rows each end in a line break, and the last break opens one more, empty line, which
    // makes ten.
    EXPECT_EQ(m_data->m_iNoticeLines, static_cast<int>(std::size(rows)) + 1) << "the text ends with a line end";
}

TEST_F(NoticeTest, YellowNoticeMarkerSplitsTheBoard)
{
    LoadNotice(*m_data, "first\nsecond\n[yellow-notice]\nyellow one\nyellow two");
    // The marker keeps its own row, number 2, so the ordinary lines are rows 0 and 1 and the
    // yellow text begins at row 3.
    EXPECT_EQ(m_data->m_iNoticeLines, 2);
    EXPECT_EQ(m_data->m_iYellowFirst, 3);
    // Five rows in all less the two before the marker: the count of 3 takes in the marker's row as
    // well as the two yellow lines.
    EXPECT_EQ(m_data->m_iYellowLines, 5 - 2);
    EXPECT_STREQ(m_data->m_aNoticeLines[3], "yellow one");
}

TEST_F(NoticeTest, LinesAreBounded)
{
    std::string text = std::string(88, 'a') + "\xb0\xa1" + "\n";  // the two-byte character would pass 89
    for (int i = 0; i < 1100; ++i) text += "x\n";
    LoadNotice(*m_data, text);
    // The 88 letters and the two-byte character come to 90 bytes. The character is dropped whole,
    // because keeping only its first byte would leave half a character at the end of the line.
    EXPECT_EQ(std::string(m_data->m_aNoticeLines[0]), std::string(88, 'a'));
    EXPECT_EQ(m_data->m_iNoticeLines, CServerData::kNoticeMaxLines);
    EXPECT_STREQ(m_data->m_aNoticeLines[CServerData::kNoticeMaxLines - 1], "x");
    // The row after the last permitted one can be read and must stay empty, which shows that the
    // surplus lines were not written past the limit.
    EXPECT_STREQ(m_data->m_aNoticeLines[CServerData::kNoticeMaxLines], "");

    LoadNotice(*m_data, std::string(200, 'z'));
    // With single-byte text the full 89 bytes are used.
    EXPECT_EQ(std::string(m_data->m_aNoticeLines[0]), std::string(89, 'z'));
}

TEST_F(NoticeTest, ShortTextFallsBackToCommonTxt)
{
    LoadNotice(*m_data, "short");
    // Even an empty board counts as one line, with empty text.
    EXPECT_EQ(m_data->m_iNoticeLines, 1) << "no common.txt: an empty board";
    EXPECT_STREQ(m_data->m_aNoticeLines[0], "");

    testsupport::WriteFile(m_dir / "common.txt", std::string("Rfrom file\nsecond"));
    // Nine bytes are still too short to be a notice, so the digits are ignored and the file is
    // read instead. Its text passes through the same colour rule: the R is removed and gives
    // colour 2.
    LoadNotice(*m_data, "123456789");
    EXPECT_STREQ(m_data->m_aNoticeLines[0], "from file");
    EXPECT_EQ(m_data->m_abyNoticeColour[0], 2);
    EXPECT_EQ(m_data->m_iNoticeLines, 2);
    // A null text of length zero takes the same way to the file.
    m_data->LoadNoticeBoard(nullptr, 0);
    EXPECT_STREQ(m_data->m_aNoticeLines[1], "second");
}

struct Post {
    std::uint32_t number;
    std::string_view writer;
    std::string title;
    std::uint16_t year = 2024;
    std::uint8_t month = 3, day = 9, hour = 7, minute = 5;
    std::uint16_t value = 0;
};

// A record is 25 bytes plus the title, whose length goes in one byte before it. A count of zero or
// more replaces the true number of posts, so that a test can announce more posts than it sends.
BodyBuilder BoardPage(const std::vector<Post>& posts, int count = -1)
{
    BodyBuilder body;
    body.U8(count < 0 ? static_cast<unsigned>(posts.size()) : static_cast<unsigned>(count));
    for (const Post& p : posts)
        body.U32(p.number).Text(p.writer, 12).U8(static_cast<unsigned>(p.title.size())).Bytes(p.title).U16(p.year).U8(
            p.month).U8(p.day).U8(p.hour).U8(p.minute).U16(p.value);
    return body;
}

TEST_F(BoardTest, OldestFirstIsStoredNewestFirst)
{
    const BodyBuilder body = BoardPage({{.number = 10, .writer = "ann", .title = "old", .value = 1},
                                         {.number = 11, .writer = "bob", .title = "mid", .value = 2},
                                         {.number = 12, .writer = "cid", .title = "new", .value = 3}});
    // The numbers rise from 10 to 12, so the rows are turned round while storing. The whole row
    // must move together, which is why writer, title and value are checked along with the number.
    EXPECT_EQ(m_data->ParseBoardList(body.Body(), body.Size()), 3);
    const CBoardPage& page = m_data->m_aBoard;
    EXPECT_EQ(page.m_aiNumber[0], 12);
    EXPECT_STREQ(page.m_aszWriter[0], "cid");
    EXPECT_STREQ(page.m_aszTitle[0], "new");
    EXPECT_EQ(page.m_awValue[0], 3);
    EXPECT_EQ(page.m_aiNumber[2], 10);
    EXPECT_STREQ(page.m_aszTitle[2], "old");
    // The row after the last stored post is marked with -1.
    EXPECT_EQ(page.m_aiNumber[3], -1);
    EXPECT_STREQ(page.m_aszDate[0], "2024/03/09 07:05");
}

TEST_F(BoardTest, NewestFirstStaysAndLongTitlesAreCut)
{
    const std::string longTitle = std::string(49, 't') + "\xb0\xa1" + "more";
    const BodyBuilder body = BoardPage({{.number = 9, .writer = "ann", .title = longTitle},
                                         {.number = 8, .writer = "bob", .title = "b", .year = 65535, .month = 255, .hour = 255, .minute = 255}});
    EXPECT_EQ(m_data->ParseBoardList(body.Body(), body.Size()), 2);
    EXPECT_EQ(m_data->m_aBoard.m_aiNumber[0], 9);
    // The title is cut before the two-byte character, not through it.
    EXPECT_EQ(std::string(m_data->m_aBoard.m_aszTitle[0]), std::string(49, 't'));
    // In full the text would be "65535/255/09 255:255", twenty characters, and nineteen are kept.
    // The fields are printed as received, without a check that they form a real date.
    EXPECT_EQ(std::string(m_data->m_aBoard.m_aszDate[1]), "65535/255/09 255:25") << "cut to the field";
}

TEST_F(BoardTest, FilteredTitlesAreMasked)
{
    testsupport::WriteFile(m_dir / "oxbelyp.dat", abuse::EncodeDictionary({"badword"}, 0x5D));
    // The filter is loaded through a free function and not handed to the record, so this has to
    // come before the parse.
    ASSERT_EQ(LoadWordFilter((m_dir / "oxbelyp.dat").string()), WordFilterLoad::Ready);
    const BodyBuilder body = BoardPage({{.number = 2, .writer = "ann", .title = "a badword \xb0\xa1"},
                                        {.number = 1, .writer = "bob", .title = "fine"}});
    EXPECT_EQ(m_data->ParseBoardList(body.Body(), body.Size()), 2);
    // One filtered word masks the whole title: 1 + 1 + 7 + 1 bytes and the two-byte character give
    // twelve marks.
    EXPECT_STREQ(m_data->m_aBoard.m_aszTitle[0], "????????????") << "one mark per byte";
    EXPECT_STREQ(m_data->m_aBoard.m_aszTitle[1], "fine");
}

TEST_F(BoardTest, EmptyOrShortPageLeavesTheOldRows)
{
    const BodyBuilder first = BoardPage({{.number = 5, .writer = "ann", .title = "kept"}});
    ASSERT_EQ(m_data->ParseBoardList(first.Body(), first.Size()), 1);

    const BodyBuilder empty = BoardPage({});
    EXPECT_EQ(m_data->ParseBoardList(empty.Body(), empty.Size()), 0);
    EXPECT_EQ(m_data->ParseBoardList(nullptr, 0), 0);
    std::vector<std::uint8_t> shortBody = BoardPage({{.number = 6, .writer = "x", .title = "lost"}}).Data();
    // One missing byte at the end is enough to refuse the page, and the row that "kept" occupies
    // must not be partly overwritten on the way.
    shortBody.resize(shortBody.size() - 1);
    EXPECT_EQ(m_data->ParseBoardList(shortBody.data(), shortBody.size()), 0);
    EXPECT_EQ(m_data->m_aBoard.m_aiNumber[0], 5);
    EXPECT_STREQ(m_data->m_aBoard.m_aszTitle[0], "kept");
}

TEST_F(BoardTest, AtMostFifteenPostsAreStored)
{
    std::vector<Post> posts;
    for (int i = 0; i < 20; ++i) posts.push_back({.number = static_cast<std::uint32_t>(100 - i), .writer = "w", .title = "t"});
    const BodyBuilder body = BoardPage(posts);
    // The result is the count the page announced, not the number of rows stored, so it can't serve
    // as a bound for reading the rows. Posts 100 down to 81 are sent, and row 14 holds the last
    // one stored, 86.
    EXPECT_EQ(m_data->ParseBoardList(body.Body(), body.Size()), 20);
    EXPECT_EQ(m_data->m_aBoard.m_aiNumber[0], 100);
    EXPECT_EQ(m_data->m_aBoard.m_aiNumber[14], 86);

    // A count above what follows: the fifteen stored posts must be present.
    const BodyBuilder counted = BoardPage({posts.begin(), posts.begin() + 15}, 200);
    EXPECT_EQ(m_data->ParseBoardList(counted.Body(), counted.Size()), 200);
    const BodyBuilder missing = BoardPage({posts.begin(), posts.begin() + 3}, 200);
    // Three posts can't fill the fifteen rows a count of 200 calls for, so the page is refused
    // with 0.
    EXPECT_EQ(m_data->ParseBoardList(missing.Body(), missing.Size()), 0);
}

// The score is ten times the place, so a score that ends up beside the wrong name shows at once.
// The marks 1 and 2 differ so that swapped bytes are noticed.
BodyBuilder Ranking(const std::vector<std::pair<std::uint32_t, std::string_view>>& rows)
{
    BodyBuilder body;
    body.U8(static_cast<unsigned>(rows.size()));
    for (const auto& [place, name] : rows) body.U32(place).U8(1).U8(2).Text(name, 12).U32(place * 10);
    return body;
}

TEST_F(BoardTest, RankingOrderFollowsTheFlag)
{
    const BodyBuilder body = Ranking({{1, "ann"}, {2, "bob"}, {3, "cid"}});
    EXPECT_EQ(m_data->ParseRankingList(body.Body(), body.Size()), 3);
    EXPECT_EQ(m_data->m_aRanking.m_aiPlace[0], 1);
    EXPECT_STREQ(m_data->m_aRanking.m_aszName[2], "cid");
    EXPECT_EQ(m_data->m_aRanking.m_aiScore[2], 30);
    EXPECT_EQ(m_data->m_aRanking.m_abyMark2[0], 2);
    EXPECT_EQ(m_data->m_aRanking.m_aiPlace[3], -1);

    // Ranking rows are turned round by this flag alone, not by comparing numbers as the board
    // does: the same body is stored as 1, 2, 3 before and as 3, 2, 1 now.
    m_data->m_aRanking.m_bReverse = 1;
    EXPECT_EQ(m_data->ParseRankingList(body.Body(), body.Size()), 3);
    EXPECT_EQ(m_data->m_aRanking.m_aiPlace[0], 3);
    EXPECT_STREQ(m_data->m_aRanking.m_aszName[0], "cid");
    EXPECT_EQ(m_data->m_aRanking.m_aiScore[0], 30);
    EXPECT_EQ(m_data->m_aRanking.m_aiPlace[2], 1);

    const BodyBuilder empty = Ranking({});
    EXPECT_EQ(m_data->ParseRankingList(empty.Body(), empty.Size()), 0);
    // Place 3 is left from the reversed page above.
    EXPECT_EQ(m_data->m_aRanking.m_aiPlace[0], 3) << "an empty answer leaves the page";
}

}  // namespace
}  // namespace serverdatatest
