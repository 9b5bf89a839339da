// The test peer as game server, met by fake clients built from the client's own wire code: the whole
// road of two to four clients (login, lobby, waiting room, one room, the battle, the way back to the
// room), the bodies read by the client's own parsers, and the frames a real server refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/data/lzh_codec.h"
#include "client/net/frame.h"
#include "client/net/message_ids.h"
#include "client/screens/option_block.h"
#include "client/server_data/server_data.h"
#include "client/variant/build_profile.h"
#include "platform/tcp_socket.h"
#include "tests/net/peer_process.h"
#include "tests/testpeer/fake_client.h"
#include "tools/testpeer/lib/game_battle.h"
#include "tools/testpeer/lib/game_host.h"

namespace {

constexpr const char* kPassword = "hidden-pw-12";   // the longest password a login block holds
constexpr std::uint16_t kMap = 3;

class GameServerTest : public testing::TestWithParam<const BuildProfile*> {
protected:
    void SetUp() override
    {
        SelectProfile(*GetParam());
        options.mapCount = static_cast<int>(GetParam()->roomMaps.size());
        options.seed = 77;
    }
    void TearDown() override
    {
        host.reset();
        SelectProfile(kQuorvane2Profile);
    }

    void StartHost()
    {
        deal = options.Deal();
        host = std::make_unique<gamepeer::GameHost>(options, GetParam()->frameChecks, [this](const std::string& line) {
            std::lock_guard lock(linesLock);
            lines.push_back(line);
        });
        ASSERT_TRUE(host->Start(0));
        port = host->Port();
    }
    // The test peer program itself (`game` or `serve`) on the same settings; the game server's port and
    // the first broker port (serve) from their lines.
    void StartProgram(const std::string& command, const std::vector<std::string>& arguments)
    {
        testsupport::WriteFile(dir / "client.cfg", kSharedSettings);
        std::vector<std::string> args = {testsupport::BinPath("testpeer").string(), command, "--program",
                                         std::string(GetParam()->programName), "--settings",
                                         (dir / "client.cfg").string()};
        args.insert(args.end(), arguments.begin(), arguments.end());
        ASSERT_TRUE(program.Start(args));
        while (const auto line = program.ReadLine(std::chrono::seconds(60))) {
            if (line->starts_with("listen broker ") && brokerPort == 0) brokerPort = std::stoi(line->substr(14));
            if (!line->starts_with("listen game ")) continue;
            port = std::stoi(line->substr(12));
            return;
        }
        FAIL() << "no game port";
    }
    // A game of two clients to its turn limit of two; the program then ends by itself. Both are alive
    // then: the winner is drawn from the seed.
    void PlayToTheEnd(std::uint32_t seed)
    {
        constexpr std::uint8_t N = gamepeer::kNoTeam;
        const int winner =
            gamepeer::GameBattle::DecideWinner({0, 1, N, N, N, N, N, N}, {true, true, false, false, false, false, false, false}, seed)
                .winner;
        GatherRoom(2);
        StartBattle();
        EXPECT_EQ(Turn(), 0);
        Fire(0);
        EXPECT_EQ(Turn(), 1);
        Fire(1, 0, false);
        FinishGame(winner);
        EXPECT_TRUE(program.WaitForLine("games 1", std::chrono::seconds(60)));
        EXPECT_EQ(program.Wait(std::chrono::seconds(60)), 0);
        const std::vector<std::string>& printed = program.Lines();
        const std::string over = "gameover room 0 winner " + std::to_string(winner) +
                                 " turns 2 (turn limit: a tie drawn from the seed)";
        EXPECT_NE(std::find(printed.begin(), printed.end(), over), printed.end());
        for (const std::string& line : printed) EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
    }
    bool Logged(const std::string& part)
    {
        std::lock_guard lock(linesLock);
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    // Waits for a log line the server writes on its own threads (after its last frame, or on a frame it
    // refuses); a busy machine may hold those threads back for a while.
    bool LoggedSoon(const std::string& part)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!Logged(part)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    std::string AllLines()
    {
        std::lock_guard lock(linesLock);
        std::string text;
        for (const auto& l : lines) text += l + "\n";
        return text;
    }

    FakeClient& AddClient(const std::string& id)
    {
        clients.push_back(std::make_unique<FakeClient>(id, static_cast<std::uint8_t>(0x20 + clients.size() * 17)));
        EXPECT_TRUE(clients.back()->Connect(port));
        return *clients.back();
    }

    // The login screen's road: approval, login, game login and notice.
    void LogIn(FakeClient& c)
    {
        c.Send(C_LGIN_CHECK, [](CBodyWriter& b) { b.PutU32(0); });
        const auto check = c.Next();
        ASSERT_TRUE(check && check->id == S_LGIN_CHECK);
        EXPECT_EQ(check->body, (std::vector<std::uint8_t>{0, 0, 0}));
        c.SendLogin(C_LGIN_LOGIN2, c.Id(), kPassword);
        const auto reply = c.Next();
        ASSERT_TRUE(reply && reply->id == S_LGIN_LOGIN2) << AllLines();
        ASSERT_EQ(reply->body.size(), GetParam()->loginReplySize);
        EXPECT_EQ(reply->body[0], 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&reply->body[1]), c.Id().size()), c.Id());
        EXPECT_EQ(std::vector<std::uint8_t>(reply->body.begin() + 31, reply->body.begin() + 35),
                  (std::vector<std::uint8_t>{127, 0, 0, 1}));   // the joined row's address: no relogin
        const gamepeer::ItemSlots items = deal.For(c.Id());
        EXPECT_EQ(std::vector<std::uint8_t>(reply->body.begin() + 13, reply->body.begin() + 17),
                  std::vector<std::uint8_t>(items.begin(), items.end()))
            << "the item slots dealt to " << c.Id();
        c.SendLogin(C_WAIT_LOGIN, c.Id(), kPassword);
        const auto wait = c.Next();
        ASSERT_TRUE(wait && wait->id == S_WAIT_LOGIN);
        EXPECT_EQ(wait->body, std::vector<std::uint8_t>{0});
        const auto notice = c.Next();
        ASSERT_TRUE(notice && notice->id == S_LGIN_NOTICE);
        EXPECT_GT(notice->body.size(), 9u);   // the client takes shorter notices from its own file
    }

    // The lobby's requests on entry and button 2, then the waiting room's on entry.
    void ToWaitingRoom(FakeClient& c)
    {
        c.Send(C_LOBY_RANKING, [&](CBodyWriter& b) { b.PutText(c.Id(), 12); });   // enciphered
        const auto ranking = c.Next();
        ASSERT_TRUE(ranking && ranking->id == S_LOBY_RANKING);
        ASSERT_GE(ranking->body.size(), 1u + 22u);
        c.Send(C_WAIT_SHOP);
        const auto money = c.Next();
        ASSERT_TRUE(money && money->id == S_WAIT_SHOP);
        EXPECT_EQ(money->body, (std::vector<std::uint8_t>{0, 0, 0x27, 0x10}));   // 10000
        c.Send(C_OPTION_LOAD, [](CBodyWriter& b) { b.PutU16(0x0600); });
        const auto optionsBody = c.Next();
        ASSERT_TRUE(optionsBody && optionsBody->id == S_OPTION_LOAD);
        EXPECT_EQ(optionsBody->body, (std::vector<std::uint8_t>{0xFF, 0xFF}));   // the defaults
        c.Send(C_LOBY_WAIT);
        const auto wait = c.Next();
        ASSERT_TRUE(wait && wait->id == S_LOBY_WAIT);
        EXPECT_EQ(wait->body, std::vector<std::uint8_t>{0});
        c.Send(C_WAIT_ROOMLIST, [](CBodyWriter& b) { b.PutU16(0); });
        ASSERT_TRUE(c.Await(S_WAIT_ROOMLIST));
        c.Send(C_WAIT_USERLIST);
        ASSERT_TRUE(c.Await(S_WAIT_USERLIST));
    }

    // The room state as the client's own parser reads it.
    std::unique_ptr<CServerData> RoomState(FakeClient& c, int ownSlot)
    {
        c.Send(C_CHAT_STATUS);
        const auto status = c.Await(S_CHAT_STATUS_EXT);
        auto data = std::make_unique<CServerData>();
        data->m_iMySlot = ownSlot;
        EXPECT_TRUE(status && data->ParseRoomInfo(status->body.data(), status->body.size()));
        return data;
    }

    // Every client logs in, client 0 makes a room, the others join it; teams alternate 0, 1, 0, 1.
    void GatherRoom(int count)
    {
        for (int i = 0; i < count; ++i) {
            FakeClient& c = AddClient("player" + std::to_string(i + 1));
            LogIn(c);
            ToWaitingRoom(c);
        }
        FakeClient& master = *clients[0];
        master.Send(C_WAIT_MAKEROOM, [](CBodyWriter& b) {
            b.PutText("a fair fight", 20);
            b.PutU8(8);
            b.PutText("", 12);
        });
        const auto made = master.Await(S_WAIT_MAKEROOM);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->body, (std::vector<std::uint8_t>{0, 0}));
        master.Send(C_WAIT_LOBY);
        EXPECT_EQ(RoomState(master, 0)->m_iMasterSlot, 0);
        for (int i = 1; i < count; ++i) {
            FakeClient& c = *clients[static_cast<std::size_t>(i)];
            // The new room reached the waiting room's page without a request.
            const auto page = c.Await(S_WAIT_ROOMLIST);
            ASSERT_TRUE(page);
            CServerData pageData;
            ASSERT_TRUE(pageData.ParseRoomPage(page->body.data(), page->body.size()));
            EXPECT_EQ(pageData.m_abyRoomState[0], 0);
            c.Send(C_WAIT_JOINROOM, [](CBodyWriter& b) {
                b.PutU16(0);
                b.PutText("", 12);
            });
            const auto joined = c.Await(S_WAIT_JOINROOM);
            ASSERT_TRUE(joined);
            EXPECT_EQ(joined->body, std::vector<std::uint8_t>{static_cast<std::uint8_t>(i)});
            c.Send(C_WAIT_LOBY);
            for (int j = 0; j < i; ++j) {
                const auto arrived = clients[static_cast<std::size_t>(j)]->Await(S_CHAR_NEWSLOT);
                ASSERT_TRUE(arrived);
                EXPECT_EQ(arrived->body.at(0), i);
                EXPECT_EQ(arrived->body.size(), 40u);
            }
            const auto state = RoomState(c, i);
            EXPECT_STREQ(state->m_aszName[i], c.Id().c_str());
            EXPECT_EQ(state->m_abySlotStatus[i], 14);
        }
        teams.assign(static_cast<std::size_t>(count), 0);
        for (int i = 1; i < count; ++i) {
            teams[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 2);
            Echo(i, C_CHAT_TEAM, teams[static_cast<std::size_t>(i)], S_CHAT_TEAM);
        }
        for (int i = 1; i < count; ++i) Echo(i, C_CHAT_READY, 1, S_CHAT_READY);
    }

    // Client i sends a one-byte room request; every member is told [slot, value].
    void Echo(int i, std::uint16_t request, std::uint8_t value, std::uint16_t answer)
    {
        clients[static_cast<std::size_t>(i)]->Send(request, [&](CBodyWriter& b) { b.PutU8(value); });
        for (auto& c : clients) {
            const auto told = c->Await(answer);
            ASSERT_TRUE(told) << c->Id();
            EXPECT_EQ(told->body, (std::vector<std::uint8_t>{static_cast<std::uint8_t>(i), value}));
        }
    }

    // The master starts; every client loads and reports; the master is asked for the first set-up.
    void StartBattle()
    {
        clients[0]->Send(C_CHAT_START, [](CBodyWriter& b) { b.PutU16(kMap); });
        for (auto& c : clients) {
            const auto start = c->Await(S_CHAT_START);
            ASSERT_TRUE(start);
            CServerData data;
            ASSERT_TRUE(data.ParseGameStart(start->body.data(), start->body.size()));
            EXPECT_EQ(data.m_wStage, kMap);
            for (std::size_t i = 0; i < clients.size(); ++i) {
                EXPECT_STREQ(data.m_aszPlayerName[i], clients[i]->Id().c_str());
                EXPECT_EQ(data.m_abyPlayerTeam[i], teams[i]);
            }
        }
        for (std::size_t i = 0; i + 1 < clients.size(); ++i) clients[i]->Send(C_PLAY_READY);
        EXPECT_TRUE(clients[0]->Quiet(200)) << "the set-up came before every client was loaded";
        clients.back()->Send(C_PLAY_READY);
        ASSERT_TRUE(clients[0]->Await(S_PLAY_SETUP));
    }

    // The master's set-up; every client gets the turn; answers the turn's slot.
    int Turn(int master = 0)
    {
        std::vector<std::uint8_t> setup = {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        clients[static_cast<std::size_t>(master)]->Send(C_PLAY_SETUP, [&](CBodyWriter& b) { b.PutBytes(setup.data(), setup.size()); });
        int slot = -1;
        for (auto& c : clients) {
            const auto turn = c->Await(S_PLAY_TURN);
            EXPECT_TRUE(turn);
            if (!turn) return -1;
            EXPECT_EQ(turn->body.size(), 17u);
            EXPECT_TRUE(std::equal(setup.begin(), setup.end(), turn->body.begin()));
            slot = turn->body[16];
        }
        return slot;
    }

    // The turn's player fires (echoed to everyone with its slot) and ends its shot; the others report.
    void Fire(int slot, int master = 0, bool expectSetup = true)
    {
        const std::vector<std::uint8_t> fire = {121, 0x01, 0x40, 0x02, 0x00, 1, 1, 0, 45, 0, 200, 0};
        clients[static_cast<std::size_t>(slot)]->Send(C_PLAY_RELAY, [&](CBodyWriter& b) { b.PutBytes(fire.data(), fire.size()); });
        for (auto& c : clients) {
            const auto echo = c->Await(S_PLAY_RELAY);
            ASSERT_TRUE(echo);
            ASSERT_EQ(echo->body.size(), fire.size() + 1);
            EXPECT_EQ(echo->body[0], slot);
            std::vector<std::uint8_t> relayed(echo->body.begin() + 1, echo->body.end());
            ScrambleRelayBody(relayed.data(), relayed.size(), CurrentSettings().relayTable);
            EXPECT_EQ(relayed, fire);
        }
        clients[static_cast<std::size_t>(slot)]->Send(C_PLAY_SHOTEND, [](CBodyWriter& b) { b.PutU16(320); });
        for (std::size_t i = 0; i < clients.size(); ++i)
            if (static_cast<int>(i) != slot) clients[i]->Send(C_PLAY_READY);
        if (expectSetup) {
            ASSERT_TRUE(clients[static_cast<std::size_t>(master)]->Await(S_PLAY_SETUP));
        }
    }

    // The game is over for everyone; the master reports the prize; every client returns to the room.
    void FinishGame(int winner)
    {
        for (auto& c : clients) {
            const auto over = c->Await(S_PLAY_GAMEOVER);
            ASSERT_TRUE(over);
            EXPECT_EQ(over->body, std::vector<std::uint8_t>{static_cast<std::uint8_t>(winner)});
        }
        for (const std::uint16_t report : {C_PLAY_GAMEOVER2, C_PLAY_GAMEOVER})
            clients[0]->Send(report, [&](CBodyWriter& b) {
                b.PutU8(static_cast<std::uint8_t>(winner));
                b.PutU32(4500);
            });
        for (std::size_t i = 0; i < clients.size(); ++i) {
            clients[i]->Send(C_PLAY_CHAT);
            const auto back = clients[i]->Await(S_PLAY_CHAT);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->body, std::vector<std::uint8_t>{0});
        }
        if (host) {
            EXPECT_TRUE(LoggedSoon("prize room 0 team " + std::to_string(winner) + " 4500")) << AllLines();
            EXPECT_TRUE(LoggedSoon("battle-end room 0")) << AllLines();
            EXPECT_TRUE(host->WaitForGames(1, 5000));
        }
        const auto state = RoomState(*clients[1], 1);
        for (std::size_t i = 0; i < clients.size(); ++i) {
            EXPECT_EQ(state->m_abySlotStatus[i], 14) << i;   // everyone back in the room, nobody ready
            EXPECT_EQ(state->m_abyReady[i], 0) << i;
        }
    }

    SharedSettings settings;
    gamepeer::GameOptions options;
    gamepeer::ItemDeal deal;   // the item ids the server under test deals at each login
    std::unique_ptr<gamepeer::GameHost> host;
    testsupport::TempDir dir;
    testsupport::ChildProcess program;
    int port = 0;
    int brokerPort = 0;   // serve: the first of its three broker ports
    std::vector<std::unique_ptr<FakeClient>> clients;
    std::vector<std::uint8_t> teams;   // each slot's team, as GatherRoom and the tests set them
    std::mutex linesLock;
    std::vector<std::string> lines;
};

INSTANTIATE_TEST_SUITE_P(BothPrograms, GameServerTest, testing::Values(&kQuorvane2Profile, &kHalcyraProfile));

TEST_P(GameServerTest, TwoClientsPlayUntilOneTeamIsLeft)
{
    StartHost();
    GatherRoom(2);
    StartBattle();
    EXPECT_EQ(Turn(), 0);
    // The turn's player uses its first item (the bookkeeping message, enciphered), then fires: both are
    // event lines.
    const int item = deal.For(clients[0]->Id())[0];
    clients[0]->Send(C_PLAY_USEITEM, [&](CBodyWriter& b) { b.PutU8(static_cast<std::uint8_t>(item)); });
    Fire(0);
    EXPECT_TRUE(LoggedSoon("item room 0 slot 0 id " + std::to_string(item))) << AllLines();
    EXPECT_TRUE(LoggedSoon("relay room 0 slot 0 code 121")) << AllLines();
    EXPECT_EQ(Turn(), 1);
    // Client 1's shot kills client 0's tank, whose client reports it; the turn's end is the game's end.
    clients[1]->Send(C_PLAY_RELAY, [](CBodyWriter& b) {
        const std::uint8_t fire[] = {121, 0, 10, 0, 20, 0, 0, 0, 60, 0, 150, 0};
        b.PutBytes(fire, sizeof fire);
    });
    clients[0]->Send(C_PLAY_DEAD);
    for (auto& c : clients) {
        const auto dead = c->Await(S_PLAY_DEAD);
        ASSERT_TRUE(dead);
        EXPECT_EQ(dead->body, std::vector<std::uint8_t>{0});
    }
    clients[1]->Send(C_PLAY_SHOTEND, [](CBodyWriter& b) { b.PutU16(300); });
    clients[0]->Send(C_PLAY_READY);
    FinishGame(1);
    EXPECT_TRUE(LoggedSoon("gameover room 0 winner 1 turns 2 (knock-out)")) << AllLines();
    EXPECT_FALSE(Logged(kPassword));
    EXPECT_FALSE(Logged("refused")) << AllLines();
}

TEST_P(GameServerTest, FourClientsReachTheTurnLimitWithADeadPlayerSkipped)
{
    options.maxTurns = 5;
    StartHost();
    GatherRoom(4);
    StartBattle();
    EXPECT_EQ(Turn(), 0);
    Fire(0);
    EXPECT_EQ(Turn(), 1);
    clients[2]->Send(C_PLAY_DEAD);   // hit by an earlier shot: its client reports it
    for (auto& c : clients) {
        const auto dead = c->Await(S_PLAY_DEAD);
        ASSERT_TRUE(dead);
        EXPECT_EQ(dead->body, std::vector<std::uint8_t>{2});
    }
    Fire(1);
    EXPECT_EQ(Turn(), 3);   // slot 2 is skipped
    Fire(3);
    EXPECT_EQ(Turn(), 0);
    Fire(0);
    EXPECT_EQ(Turn(), 1);
    Fire(1, 0, false);
    // Team 1 (slots 1 and 3) has more living players than team 0 (slot 0).
    FinishGame(1);
    EXPECT_TRUE(LoggedSoon("gameover room 0 winner 1 turns 5 (turn limit: more living tanks)")) << AllLines();
    EXPECT_TRUE(LoggedSoon("dead room 0 slot 2"));
    EXPECT_FALSE(Logged(kPassword));
}

TEST_P(GameServerTest, ThreeClientsPlayASecondGameAfterTheFirst)
{
    options.maxTurns = 1;
    options.seed = 3;   // draws team 0 from the tie at the limit
    StartHost();
    GatherRoom(3);
    Echo(2, C_CHAT_TEAM, gamepeer::kNoTeam, S_CHAT_TEAM);   // an observer
    teams[2] = gamepeer::kNoTeam;
    StartBattle();
    EXPECT_EQ(Turn(), 0);
    Fire(0, 0, false);
    FinishGame(0);   // one living player each: the team drawn
    for (int i = 1; i < 3; ++i) Echo(i, C_CHAT_READY, 1, S_CHAT_READY);
    StartBattle();
    EXPECT_EQ(Turn(), 0);
    std::lock_guard lock(linesLock);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("start room 0"); }), 2);
}

TEST_P(GameServerTest, ARelayOfAPlayerWithoutTheTurnReachesNobody)
{
    StartHost();
    GatherRoom(2);
    StartBattle();
    ASSERT_EQ(Turn(), 0);
    clients[1]->Send(C_PLAY_RELAY, [](CBodyWriter& b) {
        const std::uint8_t fire[] = {121, 0, 10, 0, 20, 0, 0, 0, 60, 0, 150, 0};
        b.PutBytes(fire, sizeof fire);
    });
    EXPECT_TRUE(clients[0]->Quiet(300));
    EXPECT_TRUE(clients[1]->Quiet(10));
    EXPECT_TRUE(LoggedSoon("refused C_PLAY_RELAY room 0 slot 1: sub-code 121 outside the sender's turn")) << AllLines();
}

TEST_P(GameServerTest, TheStartIsRefusedUntilTheTeamsAreEvenAndEveryoneIsReady)
{
    StartHost();
    for (int i = 0; i < 2; ++i) {
        FakeClient& c = AddClient("player" + std::to_string(i + 1));
        LogIn(c);
        ToWaitingRoom(c);
    }
    clients[0]->Send(C_WAIT_MAKEROOM, [](CBodyWriter& b) {
        b.PutText("closed", 20);
        b.PutU8(4);
        b.PutText("sesame", 12);
    });
    ASSERT_TRUE(clients[0]->Await(S_WAIT_MAKEROOM));
    const auto join = [&](const char* password) {
        clients[1]->Send(C_WAIT_JOINROOM, [&](CBodyWriter& b) {
            b.PutU16(0);
            b.PutText(password, 12);
        });
        const auto joined = clients[1]->Await(S_WAIT_JOINROOM);
        return joined ? static_cast<int>(static_cast<std::int8_t>(joined->body.at(0))) : 99;
    };
    EXPECT_EQ(join("guess"), -1);
    EXPECT_EQ(join("sesame"), 1);
    const auto start = [&] {
        clients[0]->Send(C_CHAT_START, [](CBodyWriter& b) { b.PutU16(1); });
        const auto answer = clients[0]->Await(S_CHAT_START);
        return answer ? answer->body.size() : 999u;
    };
    EXPECT_EQ(start(), 0u);   // both in team 0
    Echo(1, C_CHAT_TEAM, 1, S_CHAT_TEAM);
    EXPECT_EQ(start(), 0u);   // the other player is not ready
    EXPECT_TRUE(LoggedSoon("refused C_CHAT_START c1 room 0: slot 1 is not ready"));
    Echo(1, C_CHAT_READY, 1, S_CHAT_READY);
    EXPECT_GT(start(), 7u);
}

// The options an account saves come back to its next load (a later visit of the lobby); another account
// still gets the defaults. The save is acknowledged, so the options screen goes on.
TEST_P(GameServerTest, SavedOptionsComeBackToTheirAccount)
{
    StartHost();
    FakeClient& a = AddClient("player1");
    LogIn(a);
    COptionValues values;
    std::snprintf(values.aOptionText[0], sizeof values.aOptionText[0], "%s", "hello there");
    values.iMusic = 0;
    a.Send(C_OPTION_SAVE, [&](CBodyWriter& b) {
        CLzhCodec codec;
        ASSERT_TRUE(WriteOptionBlocks(b, codec, values));
    });
    const auto saved = a.Await(S_OPTION_SAVE);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->body, std::vector<std::uint8_t>{0});

    const auto load = [&](FakeClient& c, COptionValues& out) {
        c.Send(C_OPTION_LOAD, [](CBodyWriter& b) { b.PutU16(0x0600); });
        const auto body = c.Await(S_OPTION_LOAD);
        CLzhCodec codec;
        return body ? ReadOptionLoad(body->body.data(), body->body.size(), codec, out) : OptionLoadForm::Malformed;
    };
    COptionValues back;
    ASSERT_EQ(load(a, back), OptionLoadForm::Stored);
    EXPECT_STREQ(back.aOptionText[0], "hello there");
    EXPECT_EQ(back.iMusic, 0);

    FakeClient& b = AddClient("player2");
    LogIn(b);
    COptionValues other;
    EXPECT_EQ(load(b, other), OptionLoadForm::Defaults);
}

TEST_P(GameServerTest, CountersOutOfStepEndTheConnection)
{
    StartHost();
    FakeClient& c = AddClient("player1");
    LogIn(c);
    c.Cipher().SetAllSeeds(0x77);   // the server was not told
    c.Send(C_LOBY_RANKING, [](CBodyWriter& b) { b.PutText("player1", 12); });
    EXPECT_TRUE(c.ClosedByServer());
    EXPECT_TRUE(LoggedSoon("refused c1: 2302 C_LOBY_RANKING: keyed checksum does not match")) << AllLines();
    EXPECT_TRUE(LoggedSoon("closed c1"));
}

TEST_P(GameServerTest, ALoginWhoseDigestIsNotItsIdsEndsTheConnection)
{
    StartHost();
    FakeClient& c = AddClient("player1");
    std::vector<std::uint8_t> body(64);
    CBodyWriter writer(body.data(), body.size());
    ASSERT_TRUE(AppendLoginBody(c.Cipher(), writer, LoginKind::Login, "player1", kPassword));
    body.resize(writer.Size());
    body[5] ^= 0x40;   // a byte of the digest
    c.Send(C_LGIN_LOGIN2, [&](CBodyWriter& b) { b.PutBytes(body.data(), body.size()); });
    EXPECT_TRUE(c.ClosedByServer());
    EXPECT_TRUE(LoggedSoon("refused c1: 1106 C_LGIN_LOGIN2: login digest does not match")) << AllLines();
    EXPECT_FALSE(Logged(kPassword));
}

TEST_P(GameServerTest, NothingButTheLoginRoadIsAnsweredBeforeTheGameLogin)
{
    StartHost();
    FakeClient& c = AddClient("player1");
    c.Send(C_LOBY_WAIT);
    c.Send(C_WAIT_ROOMLIST, [](CBodyWriter& b) { b.PutU16(0); });
    EXPECT_TRUE(c.Quiet(200));
    EXPECT_TRUE(LoggedSoon("refused C_LOBY_WAIT c1: before the game login"));
    LogIn(c);
    c.Send(C_LOBY_WAIT);
    ASSERT_TRUE(c.Await(S_LOBY_WAIT));
}

TEST_P(GameServerTest, TheGameCommandServesUntilItsGamesAreOver)
{
    StartProgram("game", {"--games", "1", "--max-turns", "2", "--seed", "5"});
    deal = gamepeer::ItemDeal{5, {}};
    PlayToTheEnd(5);
}

TEST_P(GameServerTest, TheStandingPeerIsBrokerAndGameServerInOneProcess)
{
    StartProgram("serve", {"--broker-port", "0", "--games", "1", "--max-turns", "2", "--items", "25,11,18,32"});
    deal = gamepeer::ItemDeal{1, gamepeer::ItemSlots{25, 11, 18, 32}};   // every account alike
    ASSERT_GT(brokerPort, 0);
    FakeClient broker("player0", 1);
    ASSERT_TRUE(broker.Connect(brokerPort + 2));   // any of the three ports
    broker.Send(C_BROKER_TIME, [](CBodyWriter& b) { b.PutU8(3); });
    const auto list = broker.Await(S_BROKER_TIME);
    ASSERT_TRUE(list);
    ASSERT_GE(list->body.size(), 1u + 52u);
    EXPECT_EQ(list->body[46] << 8 | list->body[47], port);   // the first row names the game server
    PlayToTheEnd(1);
}

TEST(GameServerFrames, AFrameWithAWrongCheckEndsTheConnection)
{
    SharedSettings settings;
    SelectProfile(kQuorvane2Profile);
    std::mutex lock;
    std::vector<std::string> lines;
    gamepeer::GameHost host(gamepeer::GameOptions{}, true, [&](const std::string& line) {
        std::lock_guard guard(lock);
        lines.push_back(line);
    });
    ASSERT_TRUE(host.Start(0));
    FakeClient c("player1", 0x31);
    ASSERT_TRUE(c.Connect(host.Port()));
    c.SendRaw({0x00, 0x04, 0x10, 0x06, 0x12, 0x34});   // C_LGIN_CHECK with a check that is not its own
    EXPECT_TRUE(c.ClosedByServer());
    host.Stop();
    std::lock_guard guard(lock);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("refused c1: frame check") != std::string::npos; }));
}

}  // namespace
