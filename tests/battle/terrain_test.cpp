// The terrain over the stage fixture: loading and its refusals, queries, craters, span rows, camera and
// overlay timers.
#include <gtest/gtest.h>

#include <vector>

#include "client/net/message_ids.h"
#include "tests/battle/battle_bed.h"
#include "tests/render/frame_test_util.h"

namespace {

using battlebed::BattleBed;
using namespace stagefixture;

// The pixels a span row holds, the key colour where it has none.
std::vector<std::uint16_t> DecodeSpanRow(const std::uint16_t* row, int width)
{
    // Columns that no span covers keep this filler, so the result can be compared word for word
    // with a row of the source picture.
    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(width), CTerrain::kAir);
    // Word 0 is the row's length in bytes and word 1 its span count. The spans follow, each a
    // start column, a pixel count and then the pixels.
    const std::uint16_t* p = row + 2;
    for (int s = 0; s < row[1]; ++s) {
        // The start column is absolute within the row, not a distance from the end of the span
        // before.
        for (int k = 0; k < p[1]; ++k) pixels[static_cast<std::size_t>(p[0] + k)] = p[2 + k];
        p += 2 + p[1];
    }
    EXPECT_EQ(p - row, row[0] / 2) << "the row's length covers its spans";
    return pixels;
}

// Google Test builds a new fixture for each test, so craters carved in one test do not reach the
// next.
class TerrainTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests need not check that a
    // stage is loaded.
    void SetUp() override { ASSERT_TRUE(bed.LoadStage()); }

    // Zero stands for air and also for a place outside the world. Black ground reads as 1, so it
    // is not mistaken for air.
    bool Air(int x, int y) { return bed.Terrain().PixelAt(x, y) == 0; }
    // Columns of row y that are air, from x0 to x1 inclusive.
    std::vector<int> AirColumns(int y, int x0, int x1)
    {
        std::vector<int> out;
        for (int x = x0; x <= x1; ++x)
            if (Air(x, y)) out.push_back(x);
        return out;
    }

    BattleBed bed;
};

// Both ends are included, and the result is empty when last is below first.
std::vector<int> Range(int first, int last)
{
    std::vector<int> out;
    for (int x = first; x <= last; ++x) out.push_back(x);
    return out;
}

TEST_F(TerrainTest, LoadsTheFixtureWithItsPalettesAndDropsTheFrontPictures)
{
    CTerrain& t = bed.Terrain();
    EXPECT_EQ(t.Width(), kWidth);
    EXPECT_EQ(t.FirstSolidRow(), 0) << "the column reaches row 0";
    EXPECT_EQ(bed.Graphics().FindPicture(CTerrain::kFrontPicture), nullptr);
    EXPECT_EQ(bed.Graphics().FindPicture(CTerrain::kMaskPicture), nullptr);
    EXPECT_NE(bed.Graphics().FindPicture(CTerrain::kBackgroundPicture), nullptr);
    EXPECT_EQ(t.m_bLongOverlay, 0);
    // Entries 128-255 of the effect copy are 60 percent towards white; 0-127 stay.
    const Palette256& stage = bed.Battle().m_aStagePalette;
    const Palette256& fx = bed.Battle().m_aStagePaletteFx;
    EXPECT_EQ(fx[10].r, stage[10].r);
    // For example, a green of 100 becomes 255 - 155 * 40 / 100 = 193, the integer division
    // dropping nothing here.
    EXPECT_EQ(fx[200].g, 255 - (255 - stage[200].g) * 40 / 100);
    EXPECT_EQ(bed.sink.frames.size(), 0u);
}

TEST_F(TerrainTest, QueriesAnswerAirOutsideAndFindTheGround)
{
    CTerrain& t = bed.Terrain();
    EXPECT_EQ(t.PixelAt(100, kFlatSurface), GroundColour(100, kFlatSurface));
    EXPECT_EQ(t.PixelAt(kBlackX, kBlackY), 1) << "black ground is reported as 1";
    EXPECT_EQ(t.PixelAt(100, kFlatSurface - 1), 0);
    // One point just past each edge: left, right, top and bottom. The world's rows are 0 to 959.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, 800}, {kWidth, 800}, {100, -1}, {100, 960}})
        EXPECT_EQ(t.PixelAt(x, y), 0) << x << "," << y;

    EXPECT_EQ(t.FindGroundBelow(100, -500), kFlatSurface) << "a negative start row is allowed";
    EXPECT_EQ(t.FindGroundBelow(kLedgeX, 0), kLedgeTop);
    // kLedgeBottom is the first row under the ledge, so a search from there misses the ledge and
    // goes on to the flat ground.
    EXPECT_EQ(t.FindGroundBelow(kLedgeX, kLedgeBottom), kFlatSurface);
    EXPECT_EQ(t.FindGroundBelow(kChasmX, 0), CTerrain::kNone);
    EXPECT_EQ(t.FindGroundBelow(-1, 0), CTerrain::kNone);
    // The two ends differ: a start above the world still searches downwards, while one past the
    // last row finds nothing.
    EXPECT_EQ(t.FindGroundBelow(100, 960), CTerrain::kNone);

    EXPECT_EQ(t.FindSurface(100, 800), kFlatSurface) << "inside the ground: its top";
    EXPECT_EQ(t.FindSurface(100, 300), kFlatSurface) << "in the air: the ground below";
    EXPECT_EQ(t.FindSurface(kLedgeX + 1, kLedgeBottom - 1), kLedgeTop);
    EXPECT_EQ(t.FindSurface(kColumnX + 1, 500), CTerrain::kNone) << "ground up to row 0 has no top";
    EXPECT_EQ(t.FindSurface(kChasmX, 500), CTerrain::kNone);
}

// The carved shape for one size, as the air expected in the three middle rows. The rows two away
// from the centre must stay solid in every case.
struct CraterCase {
    int size;
    std::vector<int> above;    // air columns of row cy - 1 within cx - 20 .. cx + 20
    std::vector<int> centre;   // of row cy
    std::vector<int> below;    // of row cy + 1
};

TEST_F(TerrainTest, CraterRowsFollowTheMidpointEllipse)
{
    constexpr int cx = 1000, cy = 820;
    // The smallest sizes have odd shapes that are pinned here: size 2 opens three pixels of the
    // centre row alone, sizes 1 to -1 open the rows above and below but leave the centre, and from
    // -2 down nothing is carved.
    const std::vector<CraterCase> cases = {
        {2, {}, Range(cx - 1, cx + 1), {}},
        {1, Range(cx - 1, cx + 1), {}, Range(cx - 1, cx + 1)},
        {0, Range(cx - 1, cx + 1), {}, Range(cx - 1, cx + 1)},
        {-1, Range(cx - 1, cx + 1), {}, Range(cx - 1, cx + 1)},
        {-2, {}, {}, {}},
        {-7, {}, {}, {}},
    };
    for (const CraterCase& c : cases) {
        // Craters stay in the ground, so without a reload a case would also see the holes of the
        // cases before it.
        bed.Battle().UnloadStage();
        ASSERT_TRUE(bed.LoadStage());
        bed.Terrain().CarveCrater(cx, cy, c.size);
        const auto air = [&](int y) { return AirColumns(y, cx - 20, cx + 20); };
        EXPECT_EQ(air(cy - 1), c.above) << "size " << c.size;
        EXPECT_EQ(air(cy), c.centre) << "size " << c.size;
        EXPECT_EQ(air(cy + 1), c.below) << "size " << c.size;
        EXPECT_TRUE(air(cy - 2).empty() && air(cy + 2).empty()) << "size " << c.size;
    }
}

TEST_F(TerrainTest, CraterOfSizeTwentyIsThirtyWideAndTwentyOneHigh)
{
    constexpr int cx = 1000, cy = 820;
    bed.Terrain().CarveCrater(cx, cy, 20);
    // The crater is not symmetric: it covers columns 985 to 1014, 15 to the left of the centre but
    // 14 to the right.
    EXPECT_EQ(AirColumns(cy, cx - 40, cx + 40), Range(cx - 15, cx + 14));
    // The box starts as the centre point, which the check above has shown to be air, and grows
    // with each air pixel. The scan begins at row 790, below the flat surface, so the open sky
    // does not count.
    int top = cy, bottom = cy, left = cx, right = cx;
    for (int y = cy - 30; y <= cy + 30; ++y)
        for (int x = cx - 40; x <= cx + 40; ++x)
            if (Air(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_EQ(bottom - top + 1, 21);
    EXPECT_EQ(right - left + 1, 30);
}

TEST_F(TerrainTest, MaskedGroundSurvivesAndEdgesClip)
{
    CTerrain& t = bed.Terrain();
    // Carving the same spot again must not wear the masked block down.
    for (int i = 0; i < 3; ++i) t.CarveCrater(kMaskX + 20, kMaskTop + 20, 40);
    for (int y = kMaskTop; y < kMaskBottom; ++y)
        for (int x = kMaskX; x < kMaskEnd; ++x) ASSERT_FALSE(Air(x, y)) << x << "," << y;
    // Without this check the test would also pass if the craters had carved nothing at all.
    EXPECT_TRUE(Air(kMaskX - 1, kMaskTop + 20)) << "carvable ground beside the block went";

    // Size 20 reaches from 15 left to 14 right, here columns -13 to 16. The part left of 0 is cut
    // off, and column 17 is the first one still solid.
    t.CarveCrater(2, 900, 20);
    EXPECT_TRUE(Air(0, 900));
    EXPECT_FALSE(Air(17, 900));
    // This one would reach past both the right edge and row 959, so it is clipped on two sides at
    // once.
    t.CarveCrater(kWidth - 3, 955, 20);
    EXPECT_TRUE(Air(kWidth - 1, 955));
    EXPECT_TRUE(Air(kWidth - 1, 959));
    t.CarveCrater(100, -500, 40);   // wholly outside: nothing
    t.CarveCrater(-500, 800, 40);
    EXPECT_FALSE(Air(0, 800));
}

TEST_F(TerrainTest, RunsOfNoPixelsCarveAndDirtyNothing)
{
    CTerrain& t = bed.Terrain();
    for (const int n : {0, -1, -3}) {
        t.CarveRun(1000, 800, n);
        EXPECT_FALSE(t.IsDirty(800)) << n;
        EXPECT_FALSE(Air(1000, 800));
    }
    // The shortest run that does something, set against the empty ones above. CarveRun marks the
    // row dirty, and the mark stays until EncodeDirtyRows.
    t.CarveRun(1000, 800, 1);
    EXPECT_TRUE(t.IsDirty(800));
    EXPECT_TRUE(Air(1000, 800));
    t.EncodeDirtyRows();
    EXPECT_FALSE(t.IsDirty(800));
}

TEST_F(TerrainTest, OnlyTheRowsACraterTouchesAreEncodedAgain)
{
    CTerrain& t = bed.Terrain();
    // A marker in the span form of every row: a row encoded again loses it.
    constexpr std::uint16_t kMarker = 0xBEEF;
    std::vector<std::uint16_t> saved;
    for (int r = 0; r < CTerrain::kRows; ++r) {
        // The cast writes into the terrain's own row. From here on the untouched rows hold a false
        // span count and must not be decoded.
        auto* row = const_cast<std::uint16_t*>(t.SpanRow(r));
        saved.push_back(row[1]);
        // No real count can equal the marker: a one-pixel span takes 6 bytes and the row's byte
        // length is a 16-bit word, so a row has fewer than 10922 spans.
        row[1] = kMarker;
    }
    // CarveCrater encodes its rows itself, so no call to EncodeDirtyRows is needed, unlike after a
    // bare CarveRun.
    t.CarveCrater(1000, 820, 20);   // rows 810..830
    for (int r = 0; r < CTerrain::kRows; ++r) {
        const bool touched = r >= 810 && r <= 830;
        EXPECT_EQ(t.SpanRow(r)[1] == kMarker, !touched) << "row " << r;
    }
}

TEST_F(TerrainTest, SpanRowsDecodeToTheirPixels)
{
    const CTerrain& t = bed.Terrain();
    const datagen::Image front = FrontImage(kWidth, kRows);
    for (const int r : {0, kLedgeTop, kFlatSurface, kAlternatingRow}) {
        const std::vector<std::uint16_t> row = DecodeSpanRow(t.SpanRow(r), kWidth);
        // The picture is stored row after row, so row r starts at r * kWidth.
        const std::vector<std::uint16_t> expected(front.pixels.begin() + r * kWidth, front.pixels.begin() + (r + 1) * kWidth);
        EXPECT_EQ(row, expected) << "row " << r;
    }
    // The alternating row is the worst case: one span a visible pixel.
    EXPECT_EQ(t.SpanRow(kAlternatingRow)[1], (kWidth - (kChasmEnd - kChasmX)) / 2);
}

// One way to spoil a stage. Options that a case does not name keep their defaults, so the refusal
// comes from the named ones.
struct RefusedStage {
    const char* what;
    stagefixture::StageOptions options;
};

TEST(TerrainLoadTest, OneWidthRuleRefusesStages)
{
    const RefusedStage cases[] = {
        {"no front file", {.frontFile = false}},
        {"narrower than 201", {.width = 200, .height = 2}},
        {"wider than a span row can hold", {.width = CTerrain::kMaxWidth + 1, .height = 2}},
        {"a mask of another width", {.maskWidth = kWidth - 1}},
        {"a mask of another height", {.maskHeight = kRows - 1}},
        {"a front frame in span form", {.spanFront = true}},
    };
    for (const RefusedStage& c : cases) {
        // A new bed for each case, so that no stage or picture from an earlier case can affect the
        // checks.
        BattleBed bed;
        bed.WriteStage("stage00002", c.options);
        EXPECT_FALSE(bed.LoadStage("stage00002")) << c.what;
        EXPECT_FALSE(bed.Terrain().HasStage()) << c.what;
        // The play screen's set-up leaves the battle, where the server's answer is heard.
        EXPECT_TRUE(bed.sink.Ids().empty()) << c.what;
        EXPECT_EQ(bed.Battle().m_bStageRefused, 1);
        // A refused load must also leave no pictures behind, neither the front nor the background.
        EXPECT_EQ(bed.Graphics().FindPicture(CTerrain::kFrontPicture), nullptr) << c.what;
        EXPECT_EQ(bed.Graphics().FindPicture(CTerrain::kBackgroundPicture), nullptr) << c.what;
        bed.AddPlayer(0, 1, 300);
        EXPECT_FALSE(bed.CreatePlayers(0)) << c.what << ": nobody is placed on no stage";
        EXPECT_EQ(bed.Battle().m_pMyTank, nullptr);
    }
}

// An alternating row needs 4 bytes of header and 6 for each visible pixel, about 3 bytes a column,
// and the total must fit the 16-bit length word. That is what makes the widest stage worth
// testing.
TEST(TerrainLoadTest, WidthsAtTheBoundsLoadAndTheWidestAlternatingRowFits)
{
    for (const int width : {CTerrain::kMinWidth, CTerrain::kMaxWidth}) {
        BattleBed bed;
        // A one-row stage: the row alternates every column except the last ones, the worst case.
        datagen::Image front = datagen::Image::Filled(width, 1, datagen::kKeyColour);
        for (int x = 0; x < width; x += 2) front.At(x, 0) = 0x1234;
        // The mask is all key colour, so it has the size the loader asks for but marks no ground.
        // The last argument is the world row where the picture's top row goes.
        ASSERT_TRUE(bed.BuildRows(front, datagen::Image::Filled(width, 1, datagen::kKeyColour), 900)) << width;
        const std::uint16_t* row = bed.Terrain().SpanRow(900);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(DecodeSpanRow(row, width), front.pixels) << width;
        EXPECT_EQ(bed.Terrain().FirstSolidRow(), 900);
        // A row above the picture has no span form, so a caller of SpanRow must expect null.
        EXPECT_EQ(bed.Terrain().SpanRow(899), nullptr);
    }
}

TEST(TerrainLoadTest, TheFrontFrameIsPlacedByItsOffsetAndRowsOutsideTheWorldAreDropped)
{
    BattleBed bed;
    datagen::Image front = datagen::Image::Filled(300, 100, 0x0200);
    // The picture's top row is made air, to tell the frame's first row from the first ground.
    for (int x = 0; x < 300; ++x) front.At(x, 0) = datagen::kKeyColour;
    const datagen::Image mask = datagen::Image::Filled(300, 100, datagen::kKeyColour);
    ASSERT_TRUE(bed.BuildRows(front, mask, 900));   // rows 900..999: 960 on are cut
    // FirstSolidRow gives 900, the frame's first row, although that row is all air. The ground
    // itself starts at 901, as the next check shows.
    EXPECT_EQ(bed.Terrain().FirstSolidRow(), 900);
    EXPECT_EQ(bed.Terrain().FindGroundBelow(5, 0), 901);
    EXPECT_EQ(bed.Terrain().PixelAt(5, 959), 0x0200);
    // The first 95 picture rows fall above the world, and picture rows 95 to 99 land on rows 0 to
    // 4.
    ASSERT_TRUE(bed.BuildRows(front, mask, -95));   // rows -95..4
    EXPECT_EQ(bed.Terrain().FirstSolidRow(), 0);
    EXPECT_EQ(bed.Terrain().FindGroundBelow(5, 0), 0);
    // Nothing is left below row 4, so the second build has also replaced the ground of the first.
    EXPECT_EQ(bed.Terrain().FindGroundBelow(5, 5), CTerrain::kNone);
}

TEST_F(TerrainTest, CameraTargetClampsAndTheViewJumpsOrEases)
{
    CTerrain& t = bed.Terrain();
    t.SetCameraTarget(0, 0, 1);
    EXPECT_EQ(std::make_pair(t.m_iViewX, t.m_iViewY), std::make_pair(0, 0));
    t.SetCameraTarget(kWidth + 500, 5000, 1);
    EXPECT_EQ(t.m_iTargetX, kWidth - 1);
    EXPECT_EQ(t.m_iTargetY, 959);
    EXPECT_EQ(t.m_iViewX, kWidth - 641) << "the last column never reaches the screen";
    EXPECT_EQ(t.m_iViewY, 560);
    t.SetCameraTarget(-5, -5, 0);
    EXPECT_EQ(std::make_pair(t.m_iTargetX, t.m_iTargetY), std::make_pair(0, 0));
    EXPECT_EQ(t.m_iViewX, kWidth - 641) << "without a jump only the target moves";

    // Easing from view 0 to the ideal 100: a fifth of the rest, at least one pixel.
    t.SetCameraTarget(0, 0, 1);
    // The target belongs on screen column 320, so a target of 420 gives the ideal view 420 - 320 =
    // 100.
    t.SetCameraTarget(420, 0, 0);
    std::vector<int> views;
    for (int i = 0; i < 13; ++i) {
        t.UpdateCamera();
        views.push_back(t.m_iViewX);
    }
    // The steps are the remaining distance divided by 5 and rounded down: 100 gives 20, 80 gives
    // 16, 64 gives 12, and at 91 the remaining 9 gives 1.
    EXPECT_EQ(views, (std::vector<int>{20, 36, 48, 58, 66, 72, 77, 81, 84, 87, 89, 91, 92}));
    // From 96 on the rest is under 5 and the division gives 0, so the one-pixel minimum is what
    // brings the view to 100. Eight ticks are enough, and the others show that it stays there.
    for (int i = 0; i < 30; ++i) t.UpdateCamera();
    EXPECT_EQ(t.m_iViewX, 100);
}

TEST(TerrainOverlayTest, AnOverlayRunsTwentyTicksOrEightyOnTheLongStage)
{
    for (const auto& [name, ticks] : std::vector<std::pair<std::string, int>>{{"stage00001", 20}, {"stage00013", 80}}) {
        BattleBed bed;
        bed.WriteStage(name);
        ASSERT_TRUE(bed.LoadStage(name));
        CTerrain& t = bed.Terrain();
        EXPECT_EQ(t.m_bLongOverlay, ticks == 80 ? 1 : 0);
        // A timer of 0 or more is running and -1 is idle. Setting all three replaces whatever the
        // load left, so the count below starts from a known value.
        t.m_aiOverlayTimer = {0, 0, 0};   // started on this tick
        // The loop stops one tick short, at 19 or 79, because the last tick sets the timer back to
        // idle instead of counting on.
        for (int i = 1; i < ticks; ++i) {
            t.UpdateCamera();
            ASSERT_EQ(t.m_aiOverlayTimer[0], i) << name;
        }
        t.UpdateCamera();
        EXPECT_EQ(t.m_aiOverlayTimer[0], -1) << name << ": idle again after " << ticks << " ticks";
    }
}

TEST_F(TerrainTest, OverlaysStartFromTheVisualGeneratorOnly)
{
    // The shot simulation must run alike on every client, so overlays, which are only for show,
    // must not draw numbers from its generator.
    const std::uint32_t simulation = bed.Battle().m_Random.State();
    for (int i = 0; i < 400; ++i) bed.Terrain().UpdateCamera();
    EXPECT_EQ(bed.Battle().m_Random.State(), simulation);
    EXPECT_NE(bed.Battle().m_VisualRandom.State(), 1u);
}

TEST_F(TerrainTest, DrawsTheGroundRowsAtTheViewAndBlendsThemWithWhiteInWhiteMode)
{
    CTerrain& t = bed.Terrain();
    // Column 100 would ask for a view left of the world, so the view is held at 0 and screen
    // columns equal world columns.
    t.SetCameraTarget(100, kFlatSurface, 1);   // view (0, 460): the surface is on screen line 240
    ASSERT_EQ(t.m_iViewY, kFlatSurface - 240);
    const auto pixelAt = [&](bool white, int x, int y) {
        CGraphicsManager& g = bed.Graphics();
        // Each call composes a frame of its own, so the normal and the white picture do not mix.
        g.BeginFrame(0);
        t.Draw(&g, white);
        return frametest::At(frametest::Compose(g), g, x, y);
    };
    const std::uint16_t ground = GroundColour(100, kFlatSurface);
    EXPECT_EQ(pixelAt(false, 100, 240), ground);
    EXPECT_EQ(pixelAt(true, 100, 240), AverageColor565(ground, CTerrain::kWhite));
    EXPECT_NE(pixelAt(false, 100, 239), ground) << "air shows the background";
}

TEST_F(TerrainTest, UnloadLeavesNoStageAndNoBackground)
{
    // Queries must still answer without a stage: PixelAt reports air and SpanRow gives null.
    bed.Battle().UnloadStage();
    EXPECT_FALSE(bed.Terrain().HasStage());
    EXPECT_EQ(bed.Terrain().SpanRow(kFlatSurface), nullptr);
    EXPECT_EQ(bed.Terrain().PixelAt(100, 800), 0);
    EXPECT_EQ(bed.Graphics().FindPicture(CTerrain::kBackgroundPicture), nullptr);
    EXPECT_EQ(bed.Graphics().FindPicture(CTerrain::kBackgroundPicture + 5), nullptr);
    EXPECT_TRUE(bed.LoadStage()) << "a stage loads again";
}

}  // namespace
