// The loading screen: its 73 running updates and what each step loads, the progress picture, the two
// messages it heeds, the main loop's start of the steps, and the second program's difference.
#include <set>
#include <string>

#include "client/render/picture_frame.h"
#include "client/sound/sound_system.h"
#include "client/variant/build_profile.h"
#include "tests/render/frame_test_util.h"
#include "tests/screens/play_fixture.h"

namespace {

using LoadingTest = PlayTest;

// What of the tank types' and the meteor's files is loaded: "P<id>" for a picture base, "S<id>" for a sound.
std::set<std::string> TypeFilesLoaded()
{
    std::set<std::string> loaded;
    CGameApp& app = *g_pApp;
    auto picture = [&](int id) {
        if (app.m_pGraphics->FindPicture(id)) loaded.insert("P" + std::to_string(id));
    };
    for (int n = 1; n <= 13; ++n) {
        picture(10000 + 1000 * (n - 1));
        picture(10900 + 1000 * (n - 1));
        // The sound's key is its number split at the thousands: 203 is looked up as {0, 203} and
        // 1003 as {1, 3}. The label keeps the number whole.
        for (int k = 0; k < 6; ++k)
            if (app.m_pSound->m_pEffects.count({(n * 100 + k) / 1000, (n * 100 + k) % 1000}))
                loaded.insert("S" + std::to_string(n * 100 + k));
    }
    // Stops short of picture 4000, whose loading depends on the program and has a test of its own
    // below.
    for (int id = 2700; id <= 3950; id += 50) picture(id);
    picture(24900);
    return loaded;
}

// Gives what is in `after` but not in `before`; files that were unloaded in between do not show.
std::set<std::string> Added(const std::set<std::string>& before, const std::set<std::string>& after)
{
    std::set<std::string> added;
    for (const auto& s : after)
        if (!before.count(s)) added.insert(s);
    return added;
}

TEST_P(LoadingTest, OnlyTheTypesInTheGameLoadAndThePlayScreenComesOnThe73rdUpdate)
{
    SeatBattle(0, {{0, 1}, {1, 2}});
    Enter(kModeLoading);
    Updates(5);
    EXPECT_EQ(Loading().m_iStep, -1) << "nothing runs before the fade-in has ended";
    Loading().OnFadeInEnd();

    const std::set<std::string> none;
    // Entry i belongs to step 22 + i. Each type takes three steps in turn: tank, shells, sounds.
    // Type 2's shell step lacks P24900 because the meteor is already loaded by then.
    const std::vector<std::set<std::string>> expected = {
        {"P10000"},                                     // step 22: type 1's tank
        {"P24900", "P10900", "P2800", "P2850"},         // step 23: the meteor in every game, type 1's shells
        {"S100", "S101", "S102", "S103", "S104", "S105"},
        {"P11000"},
        {"P11900", "P2900", "P2950"},
        {"S200", "S201", "S202", "S203", "S204", "S205"},
    };
    std::set<std::string> before = TypeFilesLoaded();
    for (int update = 1; update <= 73; ++update) {
        // Checked before each update, so a request for the play screen made by update 72 or
        // earlier fails here.
        EXPECT_EQ(App().m_iPendingMode, 0) << "update " << update;
        Updates(1);
        // Update 24 thus runs step 22 and update 73 step 71. The counter itself moves on after the
        // step, which is why it reads 72 at the end.
        const int step = update - 2;   // the first running update is step -1
        const std::set<std::string> now = TypeFilesLoaded();
        const std::set<std::string> added = Added(before, now);
        if (step >= 22 && step <= 27)
            EXPECT_EQ(added, expected[static_cast<std::size_t>(step - 22)]) << "step " << step;
        else
            EXPECT_EQ(added, none) << "step " << step;
        // Moving the base forward makes each difference belong to a single update.
        before = now;
    }
    EXPECT_EQ(App().m_iPendingMode, kModePlay);
    EXPECT_EQ(Loading().m_bRunning, 0);
    EXPECT_EQ(Loading().m_iStep, 72);
    EXPECT_TRUE(Battle().m_pTerrain->HasStage()) << "step 1 loads the stage";
    EXPECT_GT(Data().m_iLeafFrames, 0) << "step 4 counts the stage's leaves";
    Updates(3);
    EXPECT_EQ(Loading().m_iStep, 72) << "no step after the last";
}

TEST_P(LoadingTest, TheMainLoopStartsTheStepsWhenTheFadeInEnds)
{
    SeatBattle(0, {{0, 1}});
    App().SwitchMode(kModeLoading);
    // Seven ticks must leave the steps unstarted. If they start early the loop ends and the next
    // check fails; the eighth tick has to end the fade-in.
    for (int i = 0; i < 7 && !Loading().m_bRunning; ++i) TickAfter(50);
    EXPECT_EQ(Loading().m_bRunning, 0);
    TickAfter(50);
    EXPECT_EQ(App().m_bFadingIn, 0);
    EXPECT_EQ(Loading().m_bRunning, 1);
    EXPECT_EQ(Loading().m_iStep, -1) << "the flag is set after the tick's update";
    // One step per tick however long the tick was.
    TickAfter(500);
    EXPECT_EQ(Loading().m_iStep, 0);
}

TEST_P(LoadingTest, TheEventItemPicturesLoadInTheFirstProgramOnly)
{
    SeatBattle(0, {{0, 1}});
    Enter(kModeLoading);
    Loading().OnFadeInEnd();
    Updates(1);
    EXPECT_EQ(App().m_pGraphics->FindPicture(4000) != nullptr, GetParam()->loadEventItemPictures);
    EXPECT_EQ(Loading().m_iStep, 0);
    // With the update above this makes 72 running updates, one short of the switch, so the last
    // one alone must request the play screen.
    Updates(71);
    EXPECT_EQ(App().m_iPendingMode, 0);
    Updates(1);
    EXPECT_EQ(App().m_iPendingMode, kModePlay) << "73 running updates in both programs";
}

TEST(LoadingProgressTest, RowsGrowWithTheSteps)
{
    // The factor is 356 / 72 rounded up a little, so truncation gives 89 for step 18 and not 88.
    // Step 1 gives 4.94, hence 4. Step -1 must give 0 where the bare product would give -4, so the
    // loop below starts at 0.
    const std::pair<int, int> rows[] = {{-1, 0}, {0, 0}, {1, 4}, {18, 89}, {36, 178}, {71, 351}, {72, 356}};
    for (const auto& [step, expected] : rows) EXPECT_EQ(GLoadingMode::ProgressRows(step), expected) << step;
    for (int step = 0; step <= 72; ++step)
        EXPECT_EQ(GLoadingMode::ProgressRows(step), static_cast<int>(step * 4.9444447)) << step;
    EXPECT_EQ(LoadingSteps().size(), 72u);
}

TEST_P(LoadingTest, TheProgressPictureShowsItsFirstRows)
{
    SeatBattle(0, {{0, 1}});
    Enter(kModeLoading);
    // Step 36 gives 178 rows, numbered 0..177. The test therefore compares row 177, the last one
    // shown, and row 178, the first one left out. Drawing without an update keeps the step set
    // here.
    Loading().m_iStep = 36;
    Loading().Draw();
    const auto frame = frametest::Compose(*App().m_pGraphics);
    const CPictureFrame* progress = App().m_pGraphics->FindPicture(501);
    ASSERT_NE(progress, nullptr);
    const std::uint16_t last = progress->m_pPlane[static_cast<std::size_t>(177 * progress->m_iWidth)];
    EXPECT_EQ(frametest::At(frame, *App().m_pGraphics, 163, 85 + 177), last);
    EXPECT_NE(frametest::At(frame, *App().m_pGraphics, 163, 85 + 178),
              progress->m_pPlane[static_cast<std::size_t>(178 * progress->m_iWidth)]);
}

TEST_P(LoadingTest, APlayerOutAndTheGameOverAreOnlyNoted)
{
    SeatBattle(0, {{0, 1}, {3, 2}});
    Enter(kModeLoading);
    Loading().OnFadeInEnd();
    Updates(10);
    Deliver(S_PLAY_DEAD, {3});
    // Slot 200 lies outside the eight records and the next body has no slot at all; both must
    // leave the records unchanged, so only slot 3 is marked.
    Deliver(S_PLAY_DEAD, {200});
    Deliver(S_PLAY_DEAD, {});
    for (int s = 0; s < 8; ++s) EXPECT_EQ(Data().m_aiLoadState[s], s == 3 ? 1 : 0) << s;
    Deliver(S_PLAY_GAMEOVER, {1});
    EXPECT_EQ(Data().m_bEndedWhileLoading, 1);
    // Completes the 73 running updates after the ten above, which shows that the messages neither
    // shorten nor delay the loading.
    Updates(63);
    EXPECT_EQ(App().m_iPendingMode, kModePlay) << "the loading goes on to its end";
    EXPECT_TRUE(SentIds().empty());
}

TEST_P(LoadingTest, EntryAndExitResetTheRecordsAndTheEditLine)
{
    // These values are set before entry so that the checks see a real reset and not merely the
    // initial state.
    Data().m_aiLoadState[2] = 1;
    Data().m_bEndedWhileLoading = 1;
    App().m_pEdit->SetText("typed");
    Enter(kModeLoading);
    EXPECT_EQ(Data().m_aiLoadState[2], 0);
    EXPECT_EQ(Data().m_bEndedWhileLoading, 0);
    EXPECT_EQ(App().m_pEdit->m_bInput, 0);
    EXPECT_EQ(App().m_pEdit->m_nLimit, 59);
    EXPECT_NE(App().m_pGraphics->FindPicture(500), nullptr);
    ASSERT_TRUE(m_window->TextInputCaret());
    EXPECT_EQ(m_window->TextInputCaret()->x, 6000) << "the composition window is parked off the screen";
    // Picture 500 was found just above, so its absence after the switch shows that leaving the
    // screen released it.
    App().SwitchMode(kModeError);
    EXPECT_EQ(App().m_pGraphics->FindPicture(500), nullptr);
    EXPECT_EQ(App().m_pGraphics->FindPicture(900), nullptr);
}

// The TEST_P cases run once for each profile; LoadingProgressTest is a plain TEST and runs once.
INSTANTIATE_TEST_SUITE_P(BothPrograms, LoadingTest, testing::ValuesIn(kBothProfiles));

}  // namespace
