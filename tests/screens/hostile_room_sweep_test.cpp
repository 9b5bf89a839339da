// The screens of the room and the battle under a hostile game server: each screen of the road (waiting
// room, room, shop, loading, play, result) is entered with the record as hostile bodies left it, then
// gets a seeded stream of random bodies of every message it handles (now and then one meant for another
// screen of the road) interleaved with 200 steps of the main loop (update, draw, compose). The second program keeps the room values as they arrive,
// so every use of them must hold; the asan tree runs this for reads out of bounds and undefined
// behaviour. Nothing may crash, hang or leave a text of the record unterminated.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "client/battle/battle.h"
#include "client/server_data/server_data.h"
#include "tools/testkit/screen_messages.h"
#include "tests/screens/hostile_bodies.h"
#include "tests/screens/screen_fixture.h"

namespace {

constexpr int kSteps = 200;
constexpr int kMostFramesPerStep = 3;
constexpr std::uint32_t kDefaultSeed = 0x5EED2800;

// One screen of the road and the messages it handles.
struct SweepScreen {
    const char* name;
    int mode;
    std::span<const std::uint16_t> ids;
};

const std::vector<SweepScreen>& Road()
{
    static const std::vector<SweepScreen> road = {
        {"waiting room", kModeWait, screenmessages::kWaitRoom},
        {"room", kModeRoom, screenmessages::kRoom},
        {"shop", kModeShop, screenmessages::kShop},
        {"loading", kModeLoading, screenmessages::kLoading},
        {"play", kModePlay, screenmessages::kPlay},
        {"result", kModeResult, screenmessages::kResult},
    };
    return road;
}

// Every message of the road, for the frames that reach a screen meant for another.
std::vector<std::uint16_t> RoadIds()
{
    std::set<std::uint16_t> ids;
    for (const SweepScreen& screen : Road()) ids.insert(screen.ids.begin(), screen.ids.end());
    return {ids.begin(), ids.end()};
}

std::uint32_t Seed()
{
    const char* text = std::getenv("QV_SWEEP_SEED");
    return text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 0)) : kDefaultSeed;
}

bool Terminated(const char* text, std::size_t size) { return strnlen(text, size) < size; }

class HostileSweepTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // The demo data set, with the input method's fonts: hostile texts are drawn glyph by glyph.
        for (const char* command : {"demo", "ime-demo"}) {
            const auto made = testsupport::RunProgram({testsupport::BinPath("mkdata").string(), command, m_dir.path().string()});
            ASSERT_EQ(made.exitCode, 0) << command << ": " << made.out;
        }
        // The input method reads its fonts from wenlex/ of the working folder.
        std::filesystem::current_path(m_dir.path());
        ScreenTest::SetUp();
        std::strcpy(Data().m_szMyName, "tester");
        std::strcpy(Data().m_szMyGuild, "mine");
    }

    void TearDown() override
    {
        ScreenTest::TearDown();
        std::filesystem::current_path(m_workFolder);
    }

    CServerData& Data() { return *App().m_pServerData; }

    // Enters `screen` the way the road enters it, with the record as hostile bodies left it.
    void EnterScreen(const SweepScreen& screen, hostile::Rng& rng, hostile::BodyStream& bodies)
    {
        CServerData& d = Data();
        switch (screen.mode) {
        case kModeRoom:
            // A join names a slot 0..7; the room's state then comes as the server sends it.
            d.m_iMySlot = rng.Below(CServerData::kSlots);
            if (const hostile::Body state = bodies.WellFormed(S_CHAT_STATUS_EXT); !state.empty())
                d.ParseRoomInfo(state.data(), state.size());
            break;
        case kModeShop:
            App().m_bShopFromRoom = rng.Below(2);
            d.m_iScreenTimer = 1200;
            break;
        case kModeLoading: StartBattle(rng, bodies); break;
        case kModePlay:
            // As the loading screen leaves it: the stage loaded (or refused).
            App().m_pBattle->LoadStage(d.m_wStage);
            break;
        default: break;
        }
        Enter(screen.mode);
        // The loading steps run once the fade-in has ended.
        if (screen.mode == kModeLoading) App().Mode(kModeLoading)->OnFadeInEnd();
        App().m_dwLastTick = platform::Milliseconds();
    }

    // The record as a hostile game start leaves it; the own slot is most often one of the battle's.
    void StartBattle(hostile::Rng& rng, hostile::BodyStream& bodies)
    {
        CServerData& d = Data();
        for (int tries = 0; tries < 20; ++tries) {
            const hostile::Body start = bodies.WellFormed(S_CHAT_START);
            if (d.ParseGameStart(start.data(), start.size())) break;
        }
        std::vector<int> players;
        for (int s = 0; s < CServerData::kSlots; ++s)
            if (d.m_abyPlayerA[s] != CServerData::kNotInBattle) players.push_back(s);
        d.m_iMySlot = players.empty() || rng.OneIn(4) ? rng.Below(CServerData::kSlots)
                                                      : players[static_cast<std::size_t>(rng.Below(static_cast<int>(players.size())))];
        d.m_bIAmMaster = rng.Below(2);
    }

    // Whatever the messages asked for (another screen, the end, the error screen), the screen stays and
    // the application keeps running.
    void KeepScreen()
    {
        App().m_iPendingMode = 0;
        App().m_bClosing = 0;
        App().m_bSocketError = 0;
        App().m_bFadingIn = 0;
        App().m_iFadeLevel = 1;
    }

    // Reads and drops what the client sent, so that its sends never wait on a full connection.
    void DropSent()
    {
        PeerFrame frame;
        std::string error;
        while (m_peer.ReadFrame(0, frame, error) == PeerConnection::Read::Frame) {
        }
    }

    void ExpectRecordWhole(const SweepScreen& screen)
    {
        const CServerData& d = Data();
        for (int s = 0; s < CServerData::kSlots; ++s) {
            EXPECT_TRUE(Terminated(d.m_aszName[s], sizeof d.m_aszName[s])) << screen.name << " slot " << s;
            EXPECT_TRUE(Terminated(d.m_aszGuild[s], sizeof d.m_aszGuild[s])) << screen.name << " slot " << s;
            EXPECT_TRUE(Terminated(d.m_aszPlayerName[s], sizeof d.m_aszPlayerName[s])) << screen.name << " slot " << s;
            EXPECT_TRUE(Terminated(d.m_aszPlayerGuild[s], sizeof d.m_aszPlayerGuild[s])) << screen.name << " slot " << s;
        }
        EXPECT_TRUE(Terminated(d.m_szMyName, sizeof d.m_szMyName)) << screen.name;
    }

    // One screen: entered, then 200 steps of the main loop with hostile frames before each.
    void Sweep(const SweepScreen& screen, std::uint32_t seed)
    {
        SCOPED_TRACE(std::string(screen.name) + ", seed " + std::to_string(seed));
        hostile::Rng rng(seed);
        hostile::BodyStream bodies(rng);
        const std::vector<std::uint16_t> others = RoadIds();
        EnterScreen(screen, rng, bodies);
        int frames = 0;
        for (int step = 0; step < kSteps; ++step) {
            for (int n = rng.Below(kMostFramesPerStep + 1); n > 0; --n) {
                const std::uint16_t id = rng.OneIn(10) ? rng.Pick(std::span<const std::uint16_t>(others))
                                                       : rng.Pick(screen.ids);
                // A screen that a message asked for gets the frames after it too, as on the road.
                Deliver(id, bodies.Next(id));
                ++frames;
                // A message that switched the screen at once (an error entered directly): the road
                // comes back to it.
                if (App().m_iMode != screen.mode) EnterScreen(screen, rng, bodies);
            }
            DropSent();
            KeepScreen();
            platform::AdvanceVirtualClock(CGameApp::kStepMs);
            App().Tick();
            if (App().m_iMode != screen.mode) EnterScreen(screen, rng, bodies);
        }
        EXPECT_GT(frames, kSteps);
        ExpectRecordWhole(screen);
    }

    const std::filesystem::path m_workFolder = std::filesystem::current_path();
};

TEST_P(HostileSweepTest, EveryScreenOfTheRoadOutlastsHostileBodies)
{
    const std::uint32_t seed = Seed();
    for (std::size_t i = 0; i < Road().size(); ++i) Sweep(Road()[i], seed + static_cast<std::uint32_t>(i));
}

// The second program is the one that keeps raw room values; the first runs the same road for contrast.
INSTANTIATE_TEST_SUITE_P(BothPrograms, HostileSweepTest, testing::ValuesIn(kBothProfiles),
                         [](const auto& info) { return std::string(info.param->programName); });

}  // namespace
