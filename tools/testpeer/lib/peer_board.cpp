/*
 * Keeps the board's posts in memory and answers each request by parsing its body, scanning the
 * posts and building the reply body. Posts stay in ascending number order, because new ones are
 * appended with the next number, edits happen in place and deletion only closes the gap. The page
 * and step scans rely on that order to find the nearest post first. Listing and reading share one
 * request layout and one post head, while writing and deleting compare the post's writer with the
 * account passed in, not with a name from the body.
 */
#include "tools/testpeer/lib/peer_board.h"

#include <algorithm>
#include <array>

#include "client/net/body_reader.h"

namespace gamepeer {

namespace {

struct DemoPost {
    const char* writer;
    const char* title;
    const char* content;
};

// The demo board: more than one page, several writers, posts of one line and of several.
constexpr std::array<DemoPost, 20> kDemoPosts = {{
    {"river", "Welcome to the board", "Read, write and search posts here.\rThis server keeps them until it stops."},
    {"stone", "Looking for a team", "Two players wanted for team games.\rAsk in the waiting room."},
    {"river", "Wind and angles", "Against the wind aim a little higher.\rWith it, a little lower."},
    {"maple", "Which item first", "Which item do you buy first in the shop?"},
    {"stone", "Good games today", "Thanks to everyone in room 0."},
    {"quill", "The mini-map", "The mini-map shows every tank of the stage.\rClick it to look there."},
    {"maple", "Turn limit", "A room plays until one team is left or the turns run out."},
    {"river", "Power", "Hold Space longer for a longer shot."},
    {"quill", "Digging", "A hole in the ground can hide a tank."},
    {"stone", "Team colours", "The options screen can show teams in colour."},
    {"maple", "Ranking", "The ranking pages go down fifteen places at a time."},
    {"river", "Chat macros", "F1 to F8 send the macros of the options screen."},
    {"quill", "Search", "Search by post number or by writer."},
    {"stone", "Bosses", "Some stages have a boss. Fight it together."},
    {"maple", "Earthquakes", "The ground moves on some stages. Keep away from the edge."},
    {"river", "Meteors", "Meteors fall on some stages. Find cover."},
    {"quill", "Mines", "Mines wait under the ground on some stages."},
    {"stone", "Skipping a turn", "A turn can be passed without a shot."},
    {"maple", "Long posts", "A post holds up to a hundred lines.\rThis one holds three.\rThe end."},
    {"river", "Newest demo post", "Write one of your own with the write button."},
}};

struct Request {
    std::int32_t number = 0;
    std::string writer;   // empty: every writer
};

Request ReadRequest(const Body& body)
{
    CBodyReader reader(body.data(), body.size());
    Request request;
    request.number = reader.ReadI32();
    request.writer = reader.ReadTextString(kNameSize);
    return request;
}

bool Matches(const BoardPost& post, const std::string& writer) { return writer.empty() || post.writer == writer; }

// The title length goes out in one byte, which holds because written titles are capped at
// kLongestTitle (50) and the demo titles are short.
void PutHead(CBodyWriter& w, const BoardPost& post)
{
    w.PutI32(post.number);
    w.PutText(post.writer, kNameSize);
    w.PutU8(static_cast<std::uint8_t>(post.title.size()));
    w.PutString(post.title);
    w.PutU16(post.date.year);
    for (const std::uint8_t v : {post.date.month, post.date.day, post.date.hour, post.date.minute}) w.PutU8(v);
    w.PutU16(post.reads);
}

// Text sent with its terminator (an edited post's fields) ends at the first zero.
std::string UpToZero(std::string text)
{
    if (const std::size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    return text;
}

}  // namespace

PeerBoard::PeerBoard()
{
    for (const DemoPost& demo : kDemoPosts) {
        BoardPost post;
        post.number = ++m_lastNumber;
        post.writer = demo.writer;
        post.title = demo.title;
        post.content = demo.content;
        // Derived from the number so that each demo post differs yet stays a valid date: post 20
        // gets day 20, hour 8 + 20 % 12 = 16, minute 140 % 60 = 20 and 60 % 17 = 9 reads. More
        // than 31 demo posts would run past the end of January.
        post.date = {2026, 1, static_cast<std::uint8_t>(m_lastNumber), static_cast<std::uint8_t>(8 + m_lastNumber % 12),
                     static_cast<std::uint8_t>(m_lastNumber * 7 % 60)};
        post.reads = static_cast<std::uint16_t>(m_lastNumber * 3 % 17);
        m_posts.push_back(post);
    }
}

// The pointer goes into the vector, so it must not be used after a post is added or erased.
BoardPost* PeerBoard::Find(std::int32_t number)
{
    const auto it = std::find_if(m_posts.begin(), m_posts.end(), [&](const BoardPost& p) { return p.number == number; });
    return it == m_posts.end() ? nullptr : &*it;
}

Body PeerBoard::Page(const Body& body, bool newer) const
{
    const Request request = ReadRequest(body);
    std::vector<const BoardPost*> rows;
    // Scanning upwards and stopping at 15 picks the posts closest to the asked number, not the
    // newest of all. With posts 1 to 20 and number 3 it gathers 4 to 18, and the reversal sends 18
    // first.
    if (newer) {
        // The nearest newer posts, oldest first while gathering.
        for (const BoardPost& post : m_posts)
            if (post.number > request.number && Matches(post, request.writer) && rows.size() < kPageRows)
                rows.push_back(&post);
        std::reverse(rows.begin(), rows.end());
    } else {
        // With posts 1 to 20, number -1 gives 20 down to 6, and asking again with 6 gives 5 down
        // to 1.
        for (auto it = m_posts.rbegin(); it != m_posts.rend() && rows.size() < kPageRows; ++it)
            if ((request.number == -1 || it->number < request.number) && Matches(*it, request.writer))
                rows.push_back(&*it);
    }
    BodyBuilder b;
    b->PutU8(static_cast<std::uint8_t>(rows.size()));
    for (const BoardPost* post : rows) PutHead(*b, *post);
    return b.Take();
}

// Not const, since a successful read changes the post's counter. Step 0 looks up the number alone;
// the writer filter applies only when stepping to a neighbour. Stepping past either end finds
// nothing and is answered with kNoPost alone, without a head or content.
Body PeerBoard::Read(const Body& body, int step)
{
    const Request request = ReadRequest(body);
    BoardPost* found = nullptr;
    if (step == 0) {
        found = Find(request.number);
    } else if (step > 0) {
        for (BoardPost& post : m_posts)
            if (post.number > request.number && Matches(post, request.writer)) {
                found = &post;
                break;
            }
    } else {
        for (auto it = m_posts.rbegin(); it != m_posts.rend(); ++it)
            if (it->number < request.number && Matches(*it, request.writer)) {
                found = &*it;
                break;
            }
    }
    BodyBuilder b;
    if (!found) {
        b->PutI32(kNoPost);
        return b.Take();
    }
    // Counted before the head is built, so the reply already includes this read. The counter stops
    // at 0xFFFE.
    if (found->reads < 0xFFFE) ++found->reads;   // 0xFFFF means "no count" to the clients
    PutHead(*b, *found);
    b->PutU16(static_cast<std::uint16_t>(found->content.size()));
    b->PutString(found->content);
    return b.Take();
}

// An unreadable body, an unknown number and another writer's post all get the same refusal. A
// deleted number is not given out again, because m_lastNumber only grows.
Body PeerBoard::Delete(const std::string& account, const Body& body, std::string* log)
{
    CBodyReader reader(body.data(), body.size());
    const std::int32_t number = reader.ReadI32();
    const auto it = std::find_if(m_posts.begin(), m_posts.end(), [&](const BoardPost& p) { return p.number == number; });
    const bool own = !reader.Failed() && it != m_posts.end() && it->writer == account;
    // Erasing invalidates the iterator, so the log line below uses only the number and the flag
    // worked out before.
    if (own) m_posts.erase(it);
    if (log) *log = "board delete " + std::to_string(number) + " by " + account + (own ? ": deleted" : ": refused");
    return U8Body(own ? kAccepted : kRefused);
}

// Parses number, title and content, each text preceded by its length, and changes the board only
// once the whole body has passed the checks. A refused request leaves the posts and m_lastNumber
// untouched.
Body PeerBoard::Write(const std::string& account, const Body& body, const BoardStamp& now, std::string* log)
{
    CBodyReader reader(body.data(), body.size());
    const std::int32_t number = reader.ReadI32();
    const std::size_t titleLength = reader.ReadU8();
    std::string title(titleLength, '\0');
    reader.ReadBytes(title.data(), title.size());
    const std::size_t contentLength = reader.ReadU16();
    std::string content(contentLength, '\0');
    reader.ReadBytes(content.data(), content.size());
    // Cut before the limits are checked, so a terminator does not count: 50 characters plus a zero
    // still fit, while a title that starts with a zero becomes empty and is refused.
    title = UpToZero(std::move(title));
    content = UpToZero(std::move(content));

    BoardPost* edited = number == -1 ? nullptr : Find(number);
    const bool valid = !reader.Failed() && !title.empty() && title.size() <= kLongestTitle && !content.empty() &&
                       content.size() <= kLongestContent && !account.empty();
    // An edit needs an existing post by the same account; an unknown number is refused, not turned
    // into a new post.
    const bool allowed = number == -1 || (edited && edited->writer == account);
    if (!valid || !allowed) {
        if (log) *log = "board write " + std::to_string(number) + " by " + account + ": refused";
        return U8Body(kRefused);
    }
    // An edit keeps the post's number, date, read count and place in the order; only the texts
    // change.
    if (edited) {
        edited->title = title;
        edited->content = content;
    } else {
        BoardPost post;
        post.number = ++m_lastNumber;
        post.writer = account;
        // Copied, not moved, because the log line below still prints the title.
        post.title = title;
        post.content = content;
        post.date = now;
        m_posts.push_back(std::move(post));
    }
    // For a new post m_lastNumber is the number just assigned, whereas the request carried -1.
    if (log)
        *log = "board write " + std::to_string(edited ? number : m_lastNumber) + " by " + account + ": \"" + title + "\"";
    return U8Body(kAccepted);
}

}  // namespace gamepeer
