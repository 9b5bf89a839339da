// A battle in-process on the demo data set: the application enters the loading screen with a game-start
// record, loads through the main loop, reaches the play screen and plays two turns from injected turn
// frames. A snapshot of the play screen is kept for people to look at (test-snapshots beside the build).
#include "client/render/display.h"
#include "client/render/picture_frame.h"
#include "client/sound/sound_system.h"
#include "platform/display_backend.h"
#include "platform/png_file.h"
#include "tests/screens/play_fixture.h"

namespace {

class PlayRoadTest : public ScreenTest {
protected:
    void SetUp() override
    {
        const auto result =
            testsupport::RunProgram({testsupport::BinPath("mkdata").string(), "demo", m_dir.path().string()});
        ASSERT_EQ(result.exitCode, 0) << result.out;
        ScreenTest::SetUp();
        App().m_pGameData->m_iLanguage = 3;
    }

    // S_CHAT_START's body: stage, event, music, items on, then one 44-byte record a player.
    struct Start {
        int slot;
        int code;          // tank code (type = code % 13 + 1)
        int team;
        const char* name;
        int startValue;
    };
    static std::vector<std::uint8_t> GameStartBody(int stage, const std::vector<Start>& players)
    {
        std::vector<std::uint8_t> body = {static_cast<std::uint8_t>(stage >> 8), static_cast<std::uint8_t>(stage), 0, 0, 0, 1,
                                          static_cast<std::uint8_t>(players.size())};
        auto text = [&body](const std::string& s) {
            for (std::size_t i = 0; i < 12; ++i) body.push_back(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
        };
        for (const Start& p : players) {
            body.insert(body.end(), {static_cast<std::uint8_t>(p.slot), 3, 0});
            text(p.name);
            body.insert(body.end(), {static_cast<std::uint8_t>(p.code), static_cast<std::uint8_t>(p.team),
                                     static_cast<std::uint8_t>(p.startValue >> 8), static_cast<std::uint8_t>(p.startValue)});
            text("guild");
            body.insert(body.end(), {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        }
        return body;
    }

    CBattle& Battle() { return *App().m_pBattle; }

    std::vector<PeerFrame> SentOf(std::uint16_t id)
    {
        std::vector<PeerFrame> found;
        for (PeerFrame& frame : AllSent(50))
            if (frame.id == id) found.push_back(std::move(frame));
        return found;
    }
    GPlayMode& Play() { return Screen<GPlayMode>(kModePlay); }

    // Main-loop ticks until the screen is current (at most `limit`); the ticks taken.
    int TickUntil(int screen, int limit)
    {
        int ticks = 0;
        while (App().m_iMode != screen && ticks < limit) {
            TickAfter(50);
            ++ticks;
        }
        return ticks;
    }
};

TEST_P(PlayRoadTest, LoadsTheDemoDataAndPlaysTwoTurns)
{
    CServerData& data = *App().m_pServerData;
    const auto start = GameStartBody(2, {{0, 0, 0, "me", 180}, {3, 4, 1, "you", 900}});
    ASSERT_TRUE(data.ParseGameStart(start.data(), start.size()));
    data.m_iMySlot = 0;
    data.m_bIAmMaster = 1;
    data.m_wRoomNumber = 0x0203;
    std::snprintf(data.m_szMyName, sizeof data.m_szMyName, "%s", "me");

    App().m_pGraphics->SetBrightness(100);   // as the logo leaves it
    App().SwitchMode(kModeLoading);
    // The fade-in (8 ticks), the 73 running updates, then the fade-out of the switch.
    const int ticks = TickUntil(kModePlay, 200);
    ASSERT_EQ(App().m_iMode, kModePlay) << "after " << ticks << " ticks";
    EXPECT_GE(ticks, 8 + 73);
    EXPECT_TRUE(SentIds(20).empty()) << "the loading sends nothing";

    ASSERT_TRUE(Battle().m_pTerrain->HasStage());
    ASSERT_NE(Battle().m_pMyTank, nullptr);
    EXPECT_EQ(Battle().m_pMyTank->m_iType, 1);
    EXPECT_EQ(Battle().Tank(3)->m_iType, 5);
    for (const int picture : {1000, 1300, 2400, 10000, 14000, 14900})
        EXPECT_NE(App().m_pGraphics->FindPicture(picture), nullptr) << picture;
    EXPECT_EQ(App().m_pGraphics->FindPicture(11000), nullptr) << "type 2 is not in the game";

    // Two turns: the own one (a line said on it), then the other player's. Keys count once the fade-in
    // has ended.
    for (int i = 0; i < 10; ++i) TickAfter(50);
    EXPECT_EQ(App().m_bFadingIn, 0);
    Deliver(S_PLAY_TURN, TurnBody(0, 7));
    EXPECT_EQ(Play().m_bTurnsBegun, 1);
    Key("Enter");
    for (int i = 0; i < 6; ++i) TickAfter(50);
    Type("gl hf");
    Key("Enter");
    const auto chat = SentOf(C_PLAY_CHATTING);
    ASSERT_EQ(chat.size(), 1u);
    EXPECT_EQ(std::string(chat[0].body.begin(), chat[0].body.end()), "[me          ] gl hf");
    for (int i = 0; i < 10; ++i) TickAfter(50);
    Deliver(S_PLAY_TURN, TurnBody(3, 0xF9));
    EXPECT_EQ(Play().m_iExitTurnDelay, 800);
    Deliver(S_PLAY_CHATTING, std::vector<std::uint8_t>{'[', 'y', 'o', 'u', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                                        ' ', ']', ' ', 'g', 'g'});
    for (int i = 0; i < 10; ++i) TickAfter(50);
    EXPECT_EQ(App().m_iMode, kModePlay);

    // The snapshot looks at the own tank (the battle's tick moves the camera there by itself).
    Battle().m_pTerrain->SetCameraTarget(Battle().m_pMyTank->m_iX, Battle().m_pMyTank->m_iY, 1);
    TickAfter(50);
    const platform::DisplayBackend* display = App().m_pDisplay->m_pDD;
    ASSERT_NE(display, nullptr);
    std::string error;
    const auto shot = testsupport::KeptSnapshotPath(std::string("play_screen_") + std::string(GetParam()->programName) + ".png");
    ASSERT_TRUE(platform::WritePng(shot.string(), display->LastPresented(), &error)) << error;
    platform::RgbImage image;
    ASSERT_TRUE(platform::ReadPng(shot.string(), image, &error)) << error;
    EXPECT_EQ(image.width, 640);

    // The game ends: on to the result screen.
    Deliver(S_PLAY_GAMEOVER, {0});
    TickAfter(50);
    EXPECT_EQ(App().m_iMode, kModeResult);
    EXPECT_EQ(Battle().m_pMyTank, nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, PlayRoadTest, testing::ValuesIn(kBothProfiles));

}  // namespace
