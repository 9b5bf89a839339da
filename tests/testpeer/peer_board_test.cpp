// The test peer's message board and ranking, read back by the client's own parsers: pages older and
// newer, a writer's filter, neighbouring posts, writing and editing, deleting only one's own post; the
// ranking's pages around a name and the date line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/net/body_reader.h"
#include "client/net/body_writer.h"
#include "client/server_data/server_data.h"
#include "tools/testpeer/lib/peer_board.h"
#include "tools/testpeer/lib/peer_ranking.h"

namespace {

using gamepeer::Body;
using gamepeer::BodyBuilder;
using gamepeer::PeerBoard;

Body Request(std::int32_t number, const std::string& writer = {})
{
    BodyBuilder b;
    b->PutI32(number);
    b->PutText(writer, 12);
    return b.Take();
}

// The post numbers of a page as the client shows it (newest first), empty rows left out.
std::vector<int> Shown(const Body& page)
{
    CServerData data;
    std::vector<int> numbers;
    if (data.ParseBoardList(page.data(), page.size()) <= 0) return numbers;
    for (const int n : data.m_aBoard.m_aiNumber)
        if (n != -1) numbers.push_back(n);
    return numbers;
}

std::vector<int> Range(int from, int down)
{
    std::vector<int> numbers;
    for (int n = from; n > down; --n) numbers.push_back(n);
    return numbers;
}

// A post's number, writer, title and content as S_LOBY_BOARDREAD carries them.
struct ReadPost {
    std::int32_t number = 0;
    std::string writer, title, content;
    int reads = 0;
};
ReadPost Parse(const Body& body)
{
    CBodyReader r(body.data(), body.size());
    ReadPost post;
    post.number = r.ReadI32();
    if (post.number == PeerBoard::kNoPost) return post;
    post.writer = r.ReadTextString(12);
    post.title = r.ReadTextString(r.ReadU8());
    r.Skip(6);
    post.reads = r.ReadU16();
    post.content = r.ReadTextString(r.ReadU16());
    EXPECT_FALSE(r.Failed());
    EXPECT_EQ(r.Remaining(), 0u);
    return post;
}

Body WriteBody(std::int32_t number, const std::string& title, const std::string& content, bool terminators)
{
    BodyBuilder b;
    const std::size_t extra = terminators ? 1 : 0;
    b->PutI32(number);
    b->PutU8(static_cast<std::uint8_t>(title.size() + extra));
    b->PutString(title);
    if (terminators) b->PutU8(0);
    b->PutU16(static_cast<std::uint16_t>(content.size() + extra));
    b->PutString(content);
    if (terminators) b->PutU8(0);
    return b.Take();
}

constexpr gamepeer::BoardStamp kNow{2026, 12, 18, 9, 30};

TEST(PeerBoard, PagesGoOlderAndNewerWithinAWriter)
{
    PeerBoard board;
    ASSERT_EQ(board.Posts().size(), 20u);
    struct Case {
        const char* what;
        Body request;
        bool newer;
        std::vector<int> shown;
    };
    const std::vector<int> river = {20, 16, 12, 8, 3, 1};
    for (const Case& c : {
             Case{"the newest page", Request(-1), false, Range(20, 5)},
             Case{"older than row 14", Request(6), false, Range(5, 0)},
             Case{"newer than row 0 of the older page", Request(5), true, Range(20, 5)},
             Case{"newer than the newest", Request(20), true, {}},
             Case{"a search from post 10 (typed 9)", Request(10), false, Range(9, 0)},
             Case{"one writer", Request(-1, "river"), false, river},
             Case{"one writer, newer than 3", Request(3, "river"), true, {20, 16, 12, 8}},
             Case{"a writer with no posts", Request(-1, "nobody"), false, {}},
         })
        EXPECT_EQ(Shown(board.Page(c.request, c.newer)), c.shown) << c.what;
}

TEST(PeerBoard, ReadsAPostAndItsNeighboursWithinAWriter)
{
    PeerBoard board;
    ReadPost post = Parse(board.Read(Request(3), 0));
    EXPECT_EQ(post.number, 3);
    EXPECT_EQ(post.writer, "river");
    EXPECT_EQ(post.title, "Wind and angles");
    EXPECT_NE(post.content.find('\r'), std::string::npos) << "lines joined by CR";
    const int reads = post.reads;
    EXPECT_EQ(Parse(board.Read(Request(3), 0)).reads, reads + 1) << "each read counts";

    for (const auto& [request, step, number] : {std::tuple{Request(3), 1, 4}, std::tuple{Request(3), -1, 2},
                                                std::tuple{Request(3, "river"), 1, 8}, std::tuple{Request(3, "river"), -1, 1},
                                                std::tuple{Request(1), -1, int{PeerBoard::kNoPost}},
                                                std::tuple{Request(20), 1, int{PeerBoard::kNoPost}},
                                                std::tuple{Request(77), 0, int{PeerBoard::kNoPost}}})
        EXPECT_EQ(Parse(board.Read(request, step)).number, number) << step;
    EXPECT_EQ(board.Read(Request(77), 0).size(), 4u) << "a missing post is its number alone";
}

TEST(PeerBoard, WritesEditsAndDeletesOnlyTheWritersOwnPosts)
{
    PeerBoard board;
    std::string log;
    // A new post, without terminators: number 21, on top of the newest page.
    EXPECT_EQ(board.Write("alice", WriteBody(-1, "hello", "line one\rline two", false), kNow, &log), Body{0});
    EXPECT_EQ(log, "board write 21 by alice: \"hello\"");
    EXPECT_EQ(Shown(board.Page(Request(-1), false)).front(), 21);
    ReadPost post = Parse(board.Read(Request(21), 0));
    EXPECT_EQ(post.writer, "alice");
    EXPECT_EQ(post.content, "line one\rline two");

    // An edit carries its terminators in its lengths; only the writer may make it.
    EXPECT_EQ(board.Write("bob", WriteBody(21, "mine now", "x", true), kNow, &log), Body{1});
    EXPECT_EQ(board.Write("alice", WriteBody(21, "hello again", "edited", true), kNow, &log), Body{0});
    post = Parse(board.Read(Request(21), 0));
    EXPECT_EQ(post.title, "hello again");
    EXPECT_EQ(post.content, "edited");

    // Refused: an empty title or content, a title past 50 bytes, an edit of a post that is gone, a cut body.
    for (const Body& bad : {WriteBody(-1, "", "text", false), WriteBody(-1, "title", "", false),
                            WriteBody(-1, std::string(51, 't'), "text", false), WriteBody(99, "title", "text", true),
                            Body{0xFF, 0xFF, 0xFF, 0xFF, 5, 'a'}})
        EXPECT_EQ(board.Write("alice", bad, kNow, &log), Body{1}) << log;
    EXPECT_EQ(board.Posts().size(), 21u);

    // Deleting: another's post is refused, the own post goes, a second delete finds nothing.
    EXPECT_EQ(board.Delete("alice", Request(3), &log), Body{1});
    EXPECT_EQ(log, "board delete 3 by alice: refused");
    EXPECT_EQ(board.Delete("alice", Request(21), &log), Body{0});
    EXPECT_EQ(log, "board delete 21 by alice: deleted");
    EXPECT_EQ(board.Delete("alice", Request(21), &log), Body{1});
    EXPECT_EQ(Parse(board.Read(Request(21), 0)).number, PeerBoard::kNoPost);
    // The next post takes a new number: numbers are never used twice.
    EXPECT_EQ(board.Write("alice", WriteBody(-1, "again", "text", false), kNow, &log), Body{0});
    EXPECT_EQ(log, "board write 22 by alice: \"again\"");
}

// The places of a ranking page as the client shows it, with the reversal flag of the request.
std::vector<int> Places(const Body& page, bool reverse)
{
    CServerData data;
    data.m_aRanking.m_bReverse = reverse ? 1 : 0;
    std::vector<int> places;
    if (data.ParseRankingList(page.data(), page.size()) <= 0) return places;
    for (const int p : data.m_aRanking.m_aiPlace)
        if (p != -1) places.push_back(p);
    return places;
}

std::vector<int> Places(int first, int last)
{
    std::vector<int> places;
    for (int p = first; p <= last; ++p) places.push_back(p);
    return places;
}

TEST(PeerRanking, PagesAroundANameAndTheOnlinePlayers)
{
    // Two players online: 10000 (the start money) and one far ahead.
    const auto table = gamepeer::RankingTable({{"alice", 10000}, {"bob", 200000}});
    ASSERT_EQ(table.size(), 42u);
    EXPECT_EQ(table.front().name, "bob");
    const std::string& row15 = table[14].name;
    const std::string& row16 = table[15].name;
    struct Case {
        const char* what;
        Body page;
        bool reverse;
        std::vector<int> places;
    };
    for (const Case& c : {
             Case{"opening: the first page", gamepeer::RankingAfter(table, ""), false, Places(1, 15)},
             Case{"next after place 15", gamepeer::RankingAfter(table, row15), false, Places(16, 30)},
             Case{"previous before place 16", gamepeer::RankingBefore(table, row16), true, Places(1, 15)},
             Case{"previous at the top", gamepeer::RankingBefore(table, "bob"), true, Places(1, 15)},
             Case{"next past the end", gamepeer::RankingAfter(table, table.back().name), false, {}},
             Case{"a search", gamepeer::RankingFrom(table, row16), false, Places(16, 30)},
             Case{"a search near the end", gamepeer::RankingFrom(table, table[39].name), false, Places(40, 42)},
             Case{"a search for nobody", gamepeer::RankingFrom(table, "nobody"), false, {}},
         })
        EXPECT_EQ(Places(c.page, c.reverse), c.places) << c.what;

    // The lobby asks for the own name: the client finds its place on the page.
    CServerData data;
    const Body own = gamepeer::RankingFrom(table, "alice");
    ASSERT_GT(data.ParseRankingList(own.data(), own.size()), 0);
    EXPECT_STREQ(data.m_aRanking.m_aszName[0], "alice");
    EXPECT_EQ(data.m_aRanking.m_aiPlace[0], 42);
}

TEST(PeerRanking, DateLineCarriesTheDayAndTheGradeScores)
{
    const Body date = gamepeer::RankDateBody(kNow);
    CBodyReader r(date.data(), date.size());
    EXPECT_EQ(r.ReadU8(), 12);
    EXPECT_EQ(r.ReadU8(), 18);
    const int n = r.ReadU8();
    EXPECT_GT(n, 0);
    std::int32_t last = INT32_MAX;
    for (int i = 0; i < n; ++i) {
        const std::int32_t score = r.ReadI32();
        EXPECT_LT(score, last) << "highest grade first";
        last = score;
    }
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_FALSE(r.Failed());
}

}  // namespace
