// The application owns the battle; in the battle the main loop composes the frame by the own tank's
// screen effects without the banner strip, and as any screen without an own tank.
#include <gtest/gtest.h>

#include <cstdio>

#include "client/base/game_settings.h"
#include "client/battle/relay_codec.h"
#include "client/battle/tank.h"
#include "client/net/frame.h"
#include "client/net/message_ids.h"
#include "platform/event_lines.h"
#include "client/render/picture_frame.h"
#include "platform/display_backend.h"
#include "tests/app/app_fixture.h"

namespace {

// The battle screen stand-in: a red band over the top ten lines of every frame.
class BandMode : public RecordingMode {
public:
    void Draw() override
    {
        g_pApp->m_pGraphics->BeginFrame(0);
        g_pApp->m_pGraphics->FillBox(0, 0, 640, 10, MakeColor565(255, 0, 0), 10000, nullptr);
    }
};

class BattleComposeTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // This frees the RecordingMode that the base fixture put there, so ModeOf(kModePlay) must
        // not be used in these tests.
        App().m_apModes[kModePlay] = std::make_unique<BandMode>();
        App().m_pGraphics->SetBrightness(100);
        // A banner picture, so that the strip shows where it is drawn.
        auto banner = std::make_unique<CPictureFrame>(400);
        banner->m_bRaw = 1;
        banner->m_iWidth = banner->m_iHeight = 20;
        // The raw plane holds one 16-bit word per pixel: 20 x 20 = 400, which must agree with the
        // allocation and the fill below.
        banner->m_iPlaneWords = 400;
        banner->m_pPlane = std::make_unique<std::uint16_t[]>(400);
        std::fill_n(banner->m_pPlane.get(), 400, MakeColor565(0, 0, 255));
        App().m_pGraphics->AddPicture(std::move(banner));
        Enter(kModePlay);
    }

    CTank* OwnTank()
    {
        CBattle& battle = *App().m_pBattle;
        CTank* tank = battle.CreatePlayerTank(1, 300, 0, 0, 0, "me", 0, "", 0, 0, 0, 0);
        // The composing depends on this pointer: as long as it is unset, the battle is drawn like
        // any other screen, banner included.
        battle.m_pMyTank = tank;
        return tank;
    }

    // Red, green and blue of a pixel of the last presented frame.
    std::array<int, 3> Pixel(int x, int y)
    {
        const std::vector<std::uint8_t> rgb = m_window->Display()->LastPresented().ToRgb();
        // Three bytes per pixel, row after row without padding: pixel (12, 12) starts at (12 * 640
        // + 12) * 3 = 23076.
        const std::size_t at = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3;
        return {rgb[at], rgb[at + 1], rgb[at + 2]};
    }
    // Wide limits instead of exact values, because the colours pass through 16-bit 565 and lose
    // their low bits.
    bool Red(int x, int y) { return Pixel(x, y)[0] > 200 && Pixel(x, y)[2] < 50; }
    bool BannerShown() { return Pixel(12, 12)[2] > 200; }
};

TEST_P(BattleComposeTest, WithoutAnOwnTankTheBattleComposesAsAnyScreen)
{
    TickAfter(50);
    EXPECT_TRUE(Red(320, 2));
    EXPECT_FALSE(Red(320, 477));
    EXPECT_TRUE(BannerShown());
}

TEST_P(BattleComposeTest, TheOwnTanksFlipTurnsTheFrameAndNoBannerIsDrawn)
{
    CTank* tank = OwnTank();
    TickAfter(50);
    EXPECT_TRUE(Red(320, 2));
    EXPECT_FALSE(BannerShown());
    tank->m_iFlipTurns = 2;
    TickAfter(50);
    EXPECT_FALSE(Red(320, 2));
    EXPECT_TRUE(Red(320, 477)) << "upside down";
}

TEST_P(BattleComposeTest, TheOwnTanksWaveComposesWaving)
{
    CTank* tank = OwnTank();
    const auto phases = App().m_pGraphics->m_aiWavePhase;
    tank->m_iWaveTurns = 1;
    TickAfter(50);
    // A wave without a flip moves phase 0 and leaves phase 1 alone; with the flip added below, it
    // is phase 1 that moves.
    EXPECT_NE(App().m_pGraphics->m_aiWavePhase[0], phases[0]);
    EXPECT_EQ(App().m_pGraphics->m_aiWavePhase[1], phases[1]);
    tank->m_iFlipTurns = 1;
    TickAfter(50);
    EXPECT_NE(App().m_pGraphics->m_aiWavePhase[1], phases[1]);
    // Mirrored, the ten lines of the band cover 470 to 479, and red at either probed line is
    // accepted.
    EXPECT_TRUE(Red(320, 477) || Red(320, 470)) << "the flipped wave is upside down";
}

TEST_P(BattleComposeTest, TheSpectatingFlagBypassesTheBrightness)
{
    App().m_pGraphics->SetBrightness(50);
    TickAfter(50);
    const int dimmed = Pixel(320, 2)[0];
    // The brightness stays at 50 and only the flag changes, so a brighter band shows that the
    // dimming was passed by.
    App().m_pBattle->m_bSpectating = 1;
    TickAfter(50);
    EXPECT_GT(Pixel(320, 2)[0], dimmed);
}

TEST_P(BattleComposeTest, TheBattleIsBuiltWithTheApplicationAndKnowsTheServerData)
{
    ASSERT_NE(App().m_pBattle, nullptr);
    // Addresses are compared, not contents: the battle has to work on the application's own
    // objects, not on copies.
    EXPECT_EQ(&App().m_pBattle->ServerData(), App().m_pServerData.get());
    EXPECT_EQ(&App().m_pBattle->GameData(), App().m_pGameData.get());
    EXPECT_EQ(App().m_pBattle->Ports().pGraphics, App().m_pGraphics.get());
    EXPECT_FALSE(App().m_pBattle->m_pTerrain->HasStage());
    // Without a stage file the stage is refused.
    EXPECT_FALSE(App().m_pBattle->LoadStage(1));
    EXPECT_EQ(App().m_pBattle->m_bStageRefused, 1);
}

TEST_P(BattleComposeTest, TheProgramsBattleRunsItsOwnTurnsAndPrintsADigestLineAtEveryShot)
{
    CBattle& battle = *App().m_pBattle;
    EXPECT_EQ(battle.Ports().pTurns, nullptr);
    CTank* tank = OwnTank();
    const CRelayBody fire = CRelayEncoder(battle.RoomNumber()).Fire(tank->m_iX, tank->m_iY, 1, 1, 45, 30, 0);
    std::vector<std::uint8_t> echo{0};
    echo.insert(echo.end(), fire.Bytes().begin(), fire.Bytes().end());
    // Scrambling starts at index 1, so the leading byte stays as it is and only the encoded shot
    // is scrambled, with the relay table of the current settings.
    ScrambleRelayBody(echo.data() + 1, echo.size() - 1, CurrentSettings().relayTable);

    testing::internal::CaptureStdout();
    // The lines are enabled only around this one call and after capturing has begun, so the
    // captured text holds nothing but the output of the shot.
    platform::EnableEventLines(true, false);
    battle.OnRelayMessage(S_PLAY_RELAY, echo);
    platform::EnableEventLines(false, false);
    char line[64];
    // The expected value is read from the battle after the shot, so the test checks that the
    // printed digest matches the state, not that it equals a fixed number. It is printed as 16
    // upper-case hex digits with leading zeros.
    std::snprintf(line, sizeof line, "digest 1 %016llX\n", static_cast<unsigned long long>(battle.Digest()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), line);
    EXPECT_EQ(tank->m_iAnim, CTank::kFiring);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, BattleComposeTest, testing::ValuesIn(kBothProfiles));

}  // namespace
