// The test peer's waiting room: the answers other screens' tests and the end-to-end runs rely on.
#include <gtest/gtest.h>

#include "client/net/message_ids.h"
#include "tools/testpeer/lib/wait_room_server.h"

namespace {

using Room = gamepeer::RoomEntry;

// Calls the waiting room server directly: a request id and a plain body go in, and the reply
// frames come back from the same call. Field and JoinBody lay out the requests, and Answer insists
// on exactly one reply with the wanted id before its body is compared. The server keeps its rooms
// and their occupants between calls, so the order of requests within a test decides the answers.
std::vector<std::uint8_t> Field(std::string_view text, std::size_t size)
{
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.resize(size, 0);
    return bytes;
}

// The number goes high byte first, then the password fills twelve bytes: room 7 with "pw" gives 0,
// 7, 'p', 'w' and ten zeros.
std::vector<std::uint8_t> JoinBody(std::uint16_t number, std::string_view password)
{
    std::vector<std::uint8_t> body = {static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)};
    const auto field = Field(password, 12);
    body.insert(body.end(), field.begin(), field.end());
    return body;
}

// The one answer to a request, which must be `id`.
std::vector<std::uint8_t> Answer(WaitRoomServer& server, std::uint16_t request, const std::vector<std::uint8_t>& body,
                                 std::uint16_t id)
{
    const auto frames = server.Answer(request, body);
    EXPECT_EQ(frames.size(), 1u);
    // EXPECT_EQ does not stop the test, so an empty reply must leave here before frames[0] is
    // read.
    if (frames.empty()) return {};
    EXPECT_EQ(frames[0].id, id);
    return frames[0].body;
}

TEST(WaitRoomServerTest, CreatedRoomsTakeTheNextNumberAndJoinsFollowPasswordAndLimit)
{
    WaitRoomServer server;
    server.AddRoom(Room{.number = 7, .title = "seven", .limit = 2}, "pw");
    server.AddRoom(Room{.number = 8, .state = gamepeer::kRoomPlaying, .title = "busy"});

    auto made = Field("new", 20);
    made.push_back(4);
    const auto password = Field("", 12);
    made.insert(made.end(), password.begin(), password.end());
    made.resize(made.size() + 7, 0);   // the cipher's padding
    // The highest number so far is 8, so the new room is 9, sent as the bytes 0 and 9.
    EXPECT_EQ(Answer(server, C_WAIT_MAKEROOM, made, S_WAIT_MAKEROOM), (std::vector<std::uint8_t>{0, 9}));

    struct Row {
        std::uint16_t number;
        const char* password;
        std::int8_t slot;
    };
    // The rows share one server and must stay in order. Room 7 takes two players: slots 0 and 1
    // are given, the wrong password between them uses up none, and the next join gets -2 for full.
    // A playing room and an unknown one give -1. Room 9 starts at slot 1, unlike room 7, which was
    // added without a request.
    for (const Row row : {Row{7, "pw", 0}, Row{7, "no", -1}, Row{7, "pw", 1}, Row{7, "pw", -2}, Row{8, "", -1},
                          Row{99, "", -1}, Row{9, "", 1}})
        EXPECT_EQ(Answer(server, C_WAIT_JOINROOM, JoinBody(row.number, row.password), S_WAIT_JOINROOM),
                  (std::vector<std::uint8_t>{static_cast<std::uint8_t>(row.slot)}))
            << row.number << " " << row.password;
}

TEST(WaitRoomServerTest, ListsChatAndUnansweredRequests)
{
    WaitRoomServer server;
    for (std::uint16_t n = 0; n < 8; ++n) server.AddRoom(Room{.number = n, .title = "r"});
    server.AddUser({.name = "amy"});
    // Pages count from zero and hold six rooms, so page 1 of rooms 0 to 7 has just 6 and 7.
    EXPECT_EQ(Answer(server, C_WAIT_ROOMLIST, {0, 1}, S_WAIT_ROOMLIST),
              gamepeer::RoomPageBody({Room{.number = 6, .title = "r"}, Room{.number = 7, .title = "r"}}));
    EXPECT_EQ(Answer(server, C_WAIT_USERLIST, {}, S_WAIT_USERLIST), gamepeer::UserListBody({{.name = "amy"}}));
    const auto line = gamepeer::WaitChatBody("amy", "hi");
    EXPECT_EQ(Answer(server, C_WAIT_CHAT, line, S_WAIT_CHAT), line);
    EXPECT_EQ(Answer(server, C_WAIT_COMMAND, {'/', 'x'}, S_WAIT_COMMAND), (std::vector<std::uint8_t>{'E'}));
    // This request gets no frame at all, so the Answer helper, which demands one, can't be used.
    EXPECT_TRUE(server.Answer(C_WAIT_SCHAT, line).empty());
}

}  // namespace
