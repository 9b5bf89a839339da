// The test peer's message board: a few demo posts to page through, read and search, and what the
// players write, edit and delete while the peer runs. Everyone may read every post; only its writer
// may change or delete one. Each answer is built as the clients' parsers read it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/testpeer/lib/game_bodies.h"

namespace gamepeer {

struct BoardStamp {
    std::uint16_t year = 0;
    std::uint8_t month = 0, day = 0, hour = 0, minute = 0;
};

struct BoardPost {
    std::int32_t number = 0;
    std::string writer;
    std::string title;
    std::string content;     // lines joined by CR, as the clients send them
    BoardStamp date;
    std::uint16_t reads = 0;
};

class PeerBoard {
public:
    static constexpr int kPageRows = 15;
    static constexpr std::int32_t kNoPost = -100;       // S_LOBY_BOARDREAD: the post does not exist
    static constexpr std::uint8_t kAccepted = 0;
    static constexpr std::uint8_t kRefused = 1;
    static constexpr std::size_t kLongestTitle = 50;
    static constexpr std::size_t kLongestContent = 8100;

    // The demo posts, numbered from 1 (the oldest) up.
    PeerBoard();

    // C_LOBY_BOARDLIST (`newer` false): up to 15 posts numbered below the asked one (-1: the newest),
    // newest first; C_LOBY_BOARDNEXT (`newer` true): the up to 15 posts just above it. Both keep to
    // one writer when the request names one. An empty page is n = 0.
    Body Page(const Body& request, bool newer) const;
    // C_LOBY_BOARDREAD (`step` 0), C_LOBY_BOARDPREV (+1, the next newer post) or C_LOBY_BOARDNEXTPOST
    // (-1, the next older one), within the request's writer; the post read counts one more reader.
    Body Read(const Body& request, int step);
    // C_LOBY_BOARDDELETE by `account`: accepted (0) for the writer's own post.
    Body Delete(const std::string& account, const Body& request, std::string* log);
    // C_LOBY_BOARDWRITE by `account`: a new post (number -1) or an edit of the writer's own post.
    Body Write(const std::string& account, const Body& request, const BoardStamp& now, std::string* log);

    const std::vector<BoardPost>& Posts() const { return m_posts; }

private:
    BoardPost* Find(std::int32_t number);

    std::vector<BoardPost> m_posts;    // oldest first
    std::int32_t m_lastNumber = 0;
};

}  // namespace gamepeer
