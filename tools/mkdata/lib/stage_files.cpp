/*
 * Turns a stage number into four byte blocks: palette, front with carve mask, background with
 * overlays, and falling flakes. ThemeOf picks the row of colours and kinds, BuildLand fills a
 * StageCanvas from it, and the frame builders paint the rest. BuildStageFiles does all this in
 * memory; the writers then store the result for one stage, for the demo set, or padded to the
 * sizes a profile requires. Variation comes from the stage number and fixed arithmetic, not from
 * random numbers, so a stage comes out the same on each run.
 */
#include "tools/mkdata/lib/stage_files.h"

#include <algorithm>
#include <cstdio>

#include "client/variant/build_profile.h"
#include "tools/mkdata/lib/palette_file.h"
#include "tools/mkdata/lib/picture_file.h"
#include "tools/mkdata/lib/stage_canvas.h"

namespace datagen {

namespace {

constexpr int kMapFileStage = 10014;
constexpr int kBedrockRows = 16;
constexpr int kViewWidth = 640;
constexpr int kPaletteRamp = 128;   // entries 0..127 run through the sky, 128..255 through the ground

// A value added here needs a case in BuildLand, whose switch has no default. Without one the
// canvas stays air, and Bedrock adds nothing to columns of air.
enum class Land { Hills, Valley, Islands, Clouds, Bridge, Desert, Rails, Ship, Temple, Factory, Tunnels, City, Garden,
                  Station, Terraces, Ruins, BigBridge, Harbour };
enum class Scenery { Mountains, Towers, Stars, Clouds, Pyramids, Sea };
enum class Flake { Leaf, Snow, Petal, Spark };

// The table below fills this by position, so the order of the fields matters: three sky colours,
// then the ground as surface, soil, rock and metal. The compiler would not notice two swapped
// colours.
struct StageTheme {
    const char* label;
    int width;
    Rgb skyTop, skyBottom, far;
    GroundColours ground;
    Land land;
    Scenery scenery;
    Flake flake;
};

// Stage n uses entry n; stage 10014 the last one.
constexpr StageTheme kThemes[] = {
    {"PLAINS", 1280, {70, 120, 200}, {170, 210, 240}, {90, 120, 150}, {{90, 170, 60}, {140, 100, 60}, {120, 110, 100}, {110, 120, 140}}, Land::Hills, Scenery::Mountains, Flake::Leaf},
    {"FANTASTIC LAND", 1400, {90, 110, 220}, {200, 190, 250}, {130, 110, 170}, {{110, 200, 90}, {150, 100, 70}, {130, 120, 110}, {110, 120, 140}}, Land::Hills, Scenery::Mountains, Flake::Petal},
    {"VALLEY OF CITY", 1360, {120, 160, 210}, {220, 235, 250}, {150, 170, 200}, {{240, 245, 250}, {150, 170, 200}, {120, 140, 170}, {110, 120, 140}}, Land::Valley, Scenery::Mountains, Flake::Snow},
    {"THE SKY", 1500, {40, 110, 220}, {160, 210, 250}, {230, 240, 250}, {{120, 210, 90}, {160, 120, 80}, {140, 130, 120}, {150, 150, 160}}, Land::Islands, Scenery::Clouds, Flake::Petal},
    {"THE HEAVEN", 1300, {200, 170, 230}, {250, 230, 220}, {250, 250, 250}, {{250, 250, 250}, {220, 220, 235}, {190, 190, 210}, {200, 180, 120}}, Land::Clouds, Scenery::Clouds, Flake::Petal},
    {"SINGLE LOG BRIDGE", 1400, {80, 130, 190}, {200, 220, 230}, {80, 110, 90}, {{80, 150, 60}, {120, 90, 60}, {150, 110, 60}, {110, 120, 140}}, Land::Bridge, Scenery::Mountains, Flake::Leaf},
    {"THE SPHINX", 1500, {60, 120, 220}, {250, 220, 160}, {200, 160, 100}, {{240, 210, 140}, {210, 170, 110}, {190, 150, 90}, {120, 110, 100}}, Land::Desert, Scenery::Pyramids, Flake::Spark},
    {"THE RAILROAD", 1600, {100, 140, 200}, {230, 210, 190}, {110, 100, 120}, {{120, 160, 70}, {130, 100, 70}, {120, 110, 110}, {90, 90, 100}}, Land::Rails, Scenery::Mountains, Flake::Leaf},
    {"PIRATE SHIP", 1500, {60, 100, 170}, {180, 210, 230}, {40, 80, 140}, {{170, 120, 70}, {130, 90, 50}, {100, 100, 110}, {80, 70, 60}}, Land::Ship, Scenery::Sea, Flake::Spark},
    {"THE TEMPLER", 1300, {130, 90, 160}, {240, 200, 170}, {150, 120, 140}, {{200, 190, 170}, {170, 150, 130}, {220, 210, 190}, {200, 170, 90}}, Land::Temple, Scenery::Towers, Flake::Petal},
    {"THE NIGHT", 1400, {10, 10, 40}, {40, 40, 90}, {30, 30, 60}, {{60, 90, 110}, {60, 60, 80}, {70, 70, 90}, {90, 90, 110}}, Land::Hills, Scenery::Stars, Flake::Snow},
    {"THE FACTORY", 1500, {90, 90, 100}, {190, 170, 150}, {70, 70, 80}, {{110, 110, 100}, {100, 90, 80}, {130, 130, 130}, {80, 90, 100}}, Land::Factory, Scenery::Towers, Flake::Spark},
    {"THE CAVE", 1300, {30, 20, 20}, {80, 60, 50}, {60, 45, 40}, {{120, 100, 80}, {90, 70, 60}, {110, 100, 100}, {90, 90, 100}}, Land::Tunnels, Scenery::Mountains, Flake::Spark},
    {"LEGEND OF DODAD", 1600, {200, 100, 60}, {250, 200, 120}, {120, 70, 60}, {{130, 120, 110}, {110, 100, 90}, {150, 140, 130}, {90, 100, 110}}, Land::City, Scenery::Towers, Flake::Spark},
    {"CHRISTMAS GARDEN", 1400, {30, 50, 110}, {120, 150, 200}, {60, 90, 140}, {{250, 250, 250}, {60, 120, 70}, {140, 110, 90}, {200, 60, 60}}, Land::Garden, Scenery::Stars, Flake::Snow},
    {"ARTIFICIAL SATELLITE", 1500, {0, 0, 20}, {20, 20, 60}, {60, 60, 90}, {{170, 180, 200}, {110, 120, 140}, {90, 100, 120}, {150, 160, 180}}, Land::Station, Scenery::Stars, Flake::Spark},
    {"THE CULTURE", 1400, {90, 140, 200}, {240, 230, 200}, {170, 150, 120}, {{130, 180, 80}, {170, 130, 90}, {190, 170, 140}, {120, 110, 100}}, Land::Terraces, Scenery::Pyramids, Flake::Leaf},
    {"BROKEN CITY", 1500, {110, 100, 100}, {200, 170, 150}, {90, 80, 80}, {{120, 110, 100}, {100, 90, 80}, {140, 130, 120}, {90, 90, 100}}, Land::Ruins, Scenery::Towers, Flake::Spark},
    {"THE BIG BRIDGE", 1600, {70, 120, 190}, {210, 220, 230}, {60, 100, 150}, {{110, 160, 80}, {120, 100, 80}, {150, 140, 130}, {170, 80, 60}}, Land::BigBridge, Scenery::Sea, Flake::Leaf},
    {"YAMATO SHIP", 1500, {50, 90, 150}, {190, 200, 210}, {50, 80, 120}, {{150, 150, 150}, {120, 120, 120}, {110, 110, 110}, {100, 100, 110}}, Land::Harbour, Scenery::Sea, Flake::Spark},
    {"SMALL SPACE", 1100, {0, 0, 30}, {30, 20, 70}, {70, 60, 110}, {{180, 170, 200}, {120, 110, 140}, {100, 90, 120}, {150, 160, 180}}, Land::Station, Scenery::Stars, Flake::Spark},
};
// Counted from the table because ThemeOf takes the last entry for the map file stage; a theme
// appended at the end would take over that place.
constexpr int kThemeCount = static_cast<int>(sizeof kThemes / sizeof kThemes[0]);

const StageTheme& ThemeOf(int stage)
{
    // Tested first, as the modulo below would otherwise fold 10014 onto one of the demo themes.
    if (stage == kMapFileStage) return kThemes[kThemeCount - 1];
    // The second modulo brings negative numbers into range: -1 gives the last demo theme.
    // kDemoStageCount must not exceed the number of table entries, or this would read past the
    // end.
    return kThemes[((stage % kDemoStageCount) + kDemoStageCount) % kDemoStageCount];
}

// A flat-topped island: the lower half of an ellipse.
void Island(StageCanvas& c, int cx, int top, int rx, int ry, Material m)
{
    for (int y = top; y <= top + ry; ++y) {
        // Half the row's width is the whole-number root of rx² (ry² - dy²) / ry², found by
        // counting up so that no floating point is involved. With rx 130 and ry 70 the top row has
        // half 130, row 42 has 104 (104² = 10816) and row 70 is a single pixel. A ry of 0 would
        // divide by zero.
        const long long dy = y - top;
        const long long half2 = static_cast<long long>(rx) * rx * (static_cast<long long>(ry) * ry - dy * dy) /
                                (static_cast<long long>(ry) * ry);
        int half = 0;
        while (static_cast<long long>(half + 1) * (half + 1) <= half2) ++half;
        c.Rect(cx - half, y, 2 * half + 1, 1, m);
    }
}

void BuildLand(StageCanvas& c, Land land)
{
    // Columns are mostly fractions of the stage's width, while rows are fixed world rows, so a
    // wider theme stretches the land sideways but keeps its heights. Within a case later shapes
    // replace earlier ones; keep the order when editing.
    const int w = c.Width();
    switch (land) {
    case Land::Hills:
        // At width 1280 the first bump peaks at x 213 and lifts the land to row 580. The last one
        // has a negative height and digs: at x 426 it takes 50 from the 49 that the middle bump
        // gives there, which leaves the surface at row 701.
        c.Hills(700, {{w / 6, w / 6, 120}, {w / 2, w / 4, 90}, {5 * w / 6, w / 7, 150}, {w / 3, w / 12, -50}}, Material::Soil);
        c.Ellipse(w / 2, 800, 90, 40, Material::Rock);
        break;
    case Land::Valley:
        // The two side bumps are centred on the stage's edges, so only their inner halves are
        // seen, as slopes that fall from row 530 towards the middle.
        c.Hills(760, {{0, w / 3, 230}, {w, w / 3, 230}, {w / 2, w / 8, 40}}, Material::Soil);
        c.Ellipse(w / 5, 640, 60, 30, Material::Rock);
        c.Ellipse(4 * w / 5, 640, 60, 30, Material::Rock);
        break;
    case Land::Islands:
        c.Hills(870, {{w / 2, w / 2, 30}}, Material::Soil);
        // Odd islands lie 90 rows lower, at 610 instead of 520. At width 1500 the centres are 375
        // apart and an island is 261 wide, which leaves 114 open columns between neighbours.
        for (int i = 0; i < 4; ++i) Island(c, w / 8 + i * w / 4, 520 + (i % 2) * 90, 130, 70, Material::Soil);
        break;
    case Land::Clouds:
        c.Hills(860, {{w / 2, w / 2, 40}}, Material::Soil);
        for (int i = 0; i < 5; ++i) {
            const int cx = w / 10 + i * w / 5, cy = 560 + (i % 3) * 60;
            c.Ellipse(cx, cy, 90, 30, Material::Soil);
            c.Ellipse(cx - 50, cy - 15, 45, 25, Material::Soil);
            c.Ellipse(cx + 45, cy - 20, 50, 28, Material::Soil);
        }
        break;
    case Land::Bridge:
        c.Hills(880, {{w / 2, w / 2, 30}}, Material::Soil);
        c.Hills(560, {{0, w / 4, 60}}, Material::Soil);
        // Cuts the gorge through to row 959, so the low floor on the next line has to come after
        // it. At width 1400 the gorge covers x 490..909 and the log 460..939, which rests it 30
        // pixels on each bank.
        c.Rect(w * 35 / 100, 400, w * 30 / 100, 560, Material::Air);
        c.Hills(880, {{w / 2, w / 6, 20}}, Material::Soil);
        c.Rect(w * 35 / 100 - 30, 560, w * 30 / 100 + 60, 10, Material::Rock);   // the log
        break;
    case Land::Desert:
        c.Hills(720, {{w / 4, w / 3, 30}, {3 * w / 4, w / 3, 20}}, Material::Soil);
        // The pyramids stand on row 720 while the dune at w / 3 rises to about row 692, so their
        // feet replace soil and don't hover above it.
        c.Triangle(w / 3, 720, 190, 190, Material::Rock);
        c.Triangle(2 * w / 3, 720, 140, 140, Material::Rock);
        c.Rect(w - 260, 650, 160, 70, Material::Rock);   // the sphinx's body and head
        c.Rect(w - 140, 610, 50, 50, Material::Rock);
        break;
    case Land::Rails:
        c.Hills(780, {{w / 6, w / 6, 60}, {5 * w / 6, w / 6, 70}}, Material::Soil);
        c.Rect(w / 5, 600, 3 * w / 5, 8, Material::Metal);   // the deck
        // The piers start right under the eight rows of the deck and reach row 907, well below the
        // land's base row 780. Drawn after the land, they stay as metal inside the soil when
        // craters remove what is around them.
        for (int x = w / 5; x <= 4 * w / 5; x += 120) c.Rect(x, 608, 10, 300, Material::Metal);
        break;
    case Land::Ship:
        c.Rect(0, 860, w, 100, Material::Rock);   // the sea floor
        // The hull's flat top is row 620, and the mast and castles are sized to end right there
        // (470 + 150, 560 + 60, 570 + 50). Move them together.
        Island(c, w / 2, 620, w / 3, 150, Material::Soil);
        c.Rect(w / 2 - 5, 470, 10, 150, Material::Metal);   // the mast
        c.Rect(w / 2 - 250, 560, 80, 60, Material::Soil);   // the castles
        c.Rect(w / 2 + 170, 570, 70, 50, Material::Soil);
        break;
    case Land::Temple:
        c.Rect(0, 740, w, 220, Material::Soil);
        // Each step is 20 rows high and 30 pixels further in on both sides. The fourth one's top
        // is row 660, where the columns (520 + 140) end, and the gable's base is row 520, where
        // they begin.
        for (int step = 0; step < 4; ++step) c.Rect(w / 4 + 30 * step, 740 - 20 * (step + 1), w / 2 - 60 * step, 20, Material::Rock);
        for (int i = 0; i < 6; ++i) c.Rect(w / 4 + 110 + i * (w / 2 - 220) / 5, 520, 24, 140, Material::Rock);
        c.Triangle(w / 2, 520, w / 4 - 60, 90, Material::Rock);
        break;
    case Land::Factory:
        c.Rect(0, 780, w, 180, Material::Soil);
        // The top moves up by as much as the height grows, so the halls, 60, 100 or 140 high, all
        // end on the soil at row 780.
        for (int i = 0; i < 5; ++i) c.Rect(60 + i * (w - 120) / 5, 780 - 60 - 40 * (i % 3), (w - 120) / 5 - 40, 60 + 40 * (i % 3), Material::Rock);
        // The chimneys end at row 720. At width 1500 the first one runs into the second hall,
        // whose roof is row 680, and the other stands on the fourth hall's roof at row 720.
        c.Rect(w / 3, 560, 14, 160, Material::Metal);   // chimneys and a girder
        c.Rect(2 * w / 3, 520, 14, 200, Material::Metal);
        c.Rect(w / 3, 560, w / 3 + 14, 8, Material::Metal);
        break;
    case Land::Tunnels:
        c.Hills(600, {{w / 4, w / 4, 60}, {3 * w / 4, w / 4, 80}}, Material::Soil);
        // The caves are holes cut into finished land, so they must follow Hills. The rock spike
        // comes after them, since the first cave would erase it; it stands on that cave's floor at
        // row 810.
        c.Ellipse(w / 3, 760, 160, 50, Material::Air);
        c.Ellipse(2 * w / 3, 700, 120, 40, Material::Air);
        c.Ellipse(w / 2, 840, 200, 30, Material::Air);
        c.Triangle(w / 3, 810, 20, 50, Material::Rock);
        break;
    case Land::City:
        c.Rect(0, 800, w, 160, Material::Soil);
        for (int i = 0; i < 9; ++i) {
            // The modulo spreads the heights without random numbers: 80, 133, 186, 239, then 212 %
            // 180 + 80 = 112. They stay within 80..259.
            const int x = 30 + i * (w - 60) / 9, height = 80 + (i * 53) % 180;
            c.Rect(x, 800 - height, (w - 60) / 9 - 30, height, Material::Rock);
            if (i % 3 == 1) c.Rect(x + 20, 800 - height - 50, 6, 50, Material::Metal);   // antennas
        }
        break;
    case Land::Garden:
        c.Hills(720, {{w / 3, w / 3, 50}, {3 * w / 4, w / 5, 70}}, Material::Soil);
        for (int i = 0; i < 6; ++i) {
            const int x = w / 12 + i * w / 6;
            // The crown is soil, so it takes the surface colour along its top and can be carved.
            // The trunk ends at row 729, below the land's base row 720, which keeps it rooted.
            c.Triangle(x, 690, 40, 120, Material::Soil);
            c.Rect(x - 6, 690, 12, 40, Material::Rock);
        }
        break;
    case Land::Station:
        c.Rect(0, 900, w, 60, Material::Rock);
        for (int i = 0; i < 4; ++i) {
            const int x = 40 + i * (w - 80) / 4, y = 560 + (i % 2) * 110;
            // A crater can dig the 16 rows of soil but not the 10 rows of metal under them, so a
            // platform keeps a floor to stand on.
            c.Rect(x, y, (w - 80) / 4 - 60, 16, Material::Soil);
            c.Rect(x, y + 16, (w - 80) / 4 - 60, 10, Material::Metal);
        }
        break;
    case Land::Terraces:
        for (int step = 0; step < 6; ++step) c.Rect(step * w / 12, 560 + 50 * step, w - step * w / 6, 400, Material::Soil);
        c.Ellipse(w / 2, 560, 60, 40, Material::Rock);
        break;
    case Land::Ruins:
        c.Rect(0, 790, w, 170, Material::Soil);
        for (int i = 0; i < 6; ++i) {
            const int x = 40 + i * (w - 80) / 6, height = 120 + (i * 71) % 160;
            c.Rect(x, 790 - height, (w - 80) / 6 - 40, height, Material::Rock);
            // The bite is centred 20 rows below the roof with a radius of 30, so it breaks through
            // the roof and ends 50 rows down. Walls are at least 120 high, so it doesn't reach the
            // soil.
            c.Ellipse(x + 30 + (i * 17) % 60, 790 - height + 20, 40, 30, Material::Air);
        }
        break;
    case Land::BigBridge:
        c.Rect(0, 880, w, 80, Material::Rock);
        c.Hills(620, {{0, w / 6, 40}, {w, w / 6, 40}}, Material::Soil);
        c.Rect(w / 8, 500, w - w / 4, 460, Material::Air);
        // The cut above goes down to row 959 and takes the sea floor with it, so the floor is laid
        // again here. The towers below end at row 879, right on top of it.
        c.Rect(0, 880, w, 80, Material::Rock);
        c.Rect(w / 8, 620, w - w / 4, 12, Material::Rock);   // the deck
        c.Rect(w / 3, 440, 20, 440, Material::Metal);        // the towers
        c.Rect(2 * w / 3, 440, 20, 440, Material::Metal);
        break;
    case Land::Harbour:
        c.Rect(0, 870, w, 90, Material::Rock);
        c.Rect(0, 700, w / 5, 260, Material::Soil);   // the quay
        Island(c, 3 * w / 5, 650, w / 3, 130, Material::Rock);
        c.Rect(3 * w / 5 - 60, 560, 120, 90, Material::Soil);   // the tower
        c.Rect(3 * w / 5 - 10, 500, 20, 60, Material::Metal);
        break;
    }
    // Kept after the switch because several cases cut air down to the last row. It turns rows
    // 944..959 into permanent ground wherever the column holds anything.
    c.Bedrock(kBedrockRows);
}

// Far scenery of the background, in the far colour.
void DrawScenery(Image& image, Scenery scenery, std::uint16_t far, int seed)
{
    const int w = image.width, h = image.height;
    // Steps like StageCanvas::Triangle, but paints an Image: the apex is one pixel wide and the
    // last row lies just above baseY.
    auto triangle = [&image](int cx, int baseY, int half, int height, std::uint16_t colour) {
        for (int row = 0; row < height; ++row) FillRect(image, cx - half * (row + 1) / height, baseY - height + row, 2 * half * (row + 1) / height + 1, 1, colour);
    };
    switch (scenery) {
    case Scenery::Mountains:
        // The seed is the stage number, so stages that share a scenery still get different
        // outlines. Peaks are shifted by 0..79 pixels and are 120..219 high for stage numbers from
        // 0 up.
        for (int i = 0; i < 7; ++i) triangle(i * w / 6 + (seed * 37 + i * 53) % 80, h - 180, 160, 120 + (i * 41 + seed) % 100, far);
        FillRect(image, 0, h - 180, w, 180, far);
        break;
    case Scenery::Towers:
        // The blocks are 400 high but start at most 339 rows above the bottom, so they run past
        // the lower edge and can't float; FillRect has to clip them.
        for (int i = 0; i < 14; ++i) FillRect(image, i * w / 14, h - 200 - (i * 67 + seed) % 140, w / 14 - 10, 400, far);
        break;
    case Scenery::Stars:
        // The row is taken modulo h - 200, so the background must be higher than 200 rows. This
        // also keeps the stars out of the lowest 200.
        for (int i = 0; i < 90; ++i) FillRect(image, (i * 997 + seed * 31) % w, (i * 613) % (h - 200), 2, 2, MakeColor565(240, 240, 200));
        FillDisc(image, w - 160, 110, 36, MakeColor565(240, 240, 210));
        break;
    case Scenery::Clouds:
        for (int i = 0; i < 8; ++i) {
            const int cx = (i * 271 + seed * 13) % w, cy = 120 + (i * 97) % 300;
            FillDisc(image, cx, cy, 30, far);
            FillDisc(image, cx + 30, cy + 8, 24, far);
            FillDisc(image, cx - 28, cy + 10, 20, far);
        }
        break;
    case Scenery::Pyramids:
        for (int i = 0; i < 4; ++i) triangle(w / 8 + i * w / 4, h - 150, 120, 110 + 20 * (i % 2), far);
        FillRect(image, 0, h - 150, w, 150, far);
        break;
    case Scenery::Sea:
        FillRect(image, 0, h - 260, w, 260, far);
        for (int y = h - 250; y < h; y += 18) FillRect(image, (y * 7) % 60, y, w, 2, MakeColor565(200, 220, 240));
        break;
    }
}

Rgb Mix(Rgb a, Rgb b, int step, int steps)
{
    // The difference is an int and may be negative, so ramps run both ways. Step equal to steps
    // gives exactly b: from 70 to 170, step 64 of 127 gives 120 and step 127 gives 170. Steps must
    // not be 0.
    auto mix = [step, steps](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(x + (y - x) * step / steps); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

PictureFrame BackgroundFrame(int stage, const StageTheme& theme)
{
    PictureFrame frame;
    frame.raw = true;
    // The view plus half of what the stage has beyond it, rounded up: width 1280 gives 640 + 320 =
    // 960. That is enough for a background that moves one pixel while the front moves two.
    frame.image = Image::Filled(kViewWidth + (theme.width - kViewWidth - 1) / 2 + 1, kStageBackgroundRows, 0);
    Image& image = frame.image;
    for (int y = 0; y < image.height; ++y) FillRect(image, 0, y, image.width, 1, Mix(theme.skyTop, theme.skyBottom, y, image.height).Colour());
    DrawScenery(image, theme.scenery, theme.far.Colour(), stage);
    const std::string label = "STAGE " + std::to_string(stage) + " " + theme.label;
    DrawLabel(image, label, 40, 90, theme.far.Scaled(60).Colour(), 3);
    return frame;
}

// One overlay: a small shape in `frames` steps along its path, as span frames placed by their offsets
// (they are drawn where the background is).
std::vector<PictureFrame> OverlayFrames(int overlay, int frames, int backgroundWidth, const StageTheme& theme)
{
    std::vector<PictureFrame> out;
    for (int f = 0; f < frames; ++f) {
        PictureFrame frame;
        frame.raw = false;
        switch (overlay) {
        case 0: {   // a bird crossing the sky
            frame.image = Image::Filled(16, 8, kKeyColour);
            // The wing tips switch between row 5 and row 1 from frame to frame while the body
            // stays at row 2, which makes the flapping. The second FillRect mirrors the first
            // about the middle of the 16 columns.
            const int wing = f % 2 ? 1 : 5;
            for (int x = 0; x < 8; ++x) {
                FillRect(frame.image, x, wing * (7 - x) / 7 + x / 3, 1, 2, MakeColor565(30, 30, 30));
                FillRect(frame.image, 15 - x, wing * (7 - x) / 7 + x / 3, 1, 2, MakeColor565(30, 30, 30));
            }
            frame.offsetX = static_cast<std::int16_t>(backgroundWidth / 4 + f * backgroundWidth / (2 * frames));
            frame.offsetY = static_cast<std::int16_t>(170 + 6 * (f % 3));
            break;
        }
        case 1: {   // a falling star
            frame.image = Image::Filled(24, 12, kKeyColour);
            // The tail goes two columns right for each row down, and the offsets move 30 right and
            // 15 down per frame, so the star flies along its own tail.
            for (int i = 0; i < 12; ++i) FillRect(frame.image, 2 * i, i, 2, 1, Mix(theme.skyTop, {255, 255, 220}, i, 12).Colour());
            frame.offsetX = static_cast<std::int16_t>(backgroundWidth / 2 + 30 * f);
            frame.offsetY = static_cast<std::int16_t>(60 + 15 * f);
            break;
        }
        default: {   // a twinkle that grows and fades
            frame.image = Image::Filled(21, 21, kKeyColour);
            // Grows in the first half and shrinks in the second: with 10 frames r goes from 1 to
            // 8, holds, and returns to 1. It can't exceed 10, so the cross fits the 21 pixels
            // around centre 10. The max avoids dividing by zero when there is one frame.
            const int r = 1 + (f < frames / 2 ? f : frames - 1 - f) * 9 / std::max(frames / 2, 1);
            FillRect(frame.image, 10 - r, 10, 2 * r + 1, 1, MakeColor565(255, 255, 230));
            FillRect(frame.image, 10, 10 - r, 1, 2 * r + 1, MakeColor565(255, 255, 230));
            FillDisc(frame.image, 10, 10, r / 3, MakeColor565(255, 255, 255));
            frame.offsetX = static_cast<std::int16_t>(3 * backgroundWidth / 4);
            frame.offsetY = 140;
            break;
        }
        }
        out.push_back(std::move(frame));
    }
    return out;
}

std::vector<PictureFrame> LeafFrames(Flake flake)
{
    std::vector<PictureFrame> out;
    for (int f = 0; f < kLeafFrames; ++f) {
        PictureFrame frame;
        frame.raw = false;
        frame.image = Image::Filled(9, 9, kKeyColour);
        const int turn = f < kLeafFrames / 2 ? f : kLeafFrames - f;   // 0..4..1: the flake turns and back
        switch (flake) {
        case Flake::Leaf:
            // At the widest turn of 4 the leaf covers all 9 columns, so a larger turn would need a
            // larger image; at 0 only the stem is seen.
            FillRect(frame.image, 4 - turn, 3, 1 + 2 * turn, 3, MakeColor565(200 - 20 * turn, 140, 40));
            FillRect(frame.image, 4, 1, 1, 7, MakeColor565(120, 80, 30));
            break;
        case Flake::Snow:
            FillRect(frame.image, 4 - turn / 2, 4, 1 + turn, 1, MakeColor565(255, 255, 255));
            FillRect(frame.image, 4, 4 - turn / 2, 1, 1 + turn, MakeColor565(255, 255, 255));
            FillDisc(frame.image, 4, 4, 1, MakeColor565(240, 245, 255));
            break;
        case Flake::Petal:
            FillDisc(frame.image, 4, 4, 1 + turn / 2, MakeColor565(250, 170 + 10 * turn, 200));
            break;
        case Flake::Spark:
            FillDisc(frame.image, 4, 4, turn / 2 + 1, MakeColor565(250, 200 - 20 * turn, 60));
            break;
        }
        // Puts the middle pixel of the 9 by 9 image on the flake's position, so it turns about its
        // centre.
        frame.offsetX = -4;
        frame.offsetY = -4;
        out.push_back(std::move(frame));
    }
    return out;
}

// The stage palette: the sky in entries 0..127, the ground from soil to surface in 128..255 (the part
// the battle's effect copy fades towards white); blend tables of weights 64, 128 and 192. The blend
// tables are the same for every stage, so they are packed once.
Bytes StagePalette(const StageTheme& theme)
{
    // Taken for its ready-made palette array; the loop replaces all 256 entries. The blend tables
    // come from DemoPalette(2) further down, not from this one.
    PaletteFile file = DemoPalette(0);
    file.kind = 2;
    for (int i = 0; i < 256; ++i) {
        // Dividing by 127 rather than 128 makes the ramps end exactly on their colours: entry 127
        // is the bottom of the sky, 128 the plain soil and 255 the plain surface.
        const Rgb c = i < kPaletteRamp ? Mix(theme.skyTop, theme.skyBottom, i, kPaletteRamp - 1)
                                       : Mix(theme.ground.soil, theme.ground.surface, i - kPaletteRamp, kPaletteRamp - 1);
        file.palette[static_cast<std::size_t>(i) * 4] = c.r;
        file.palette[static_cast<std::size_t>(i) * 4 + 1] = c.g;
        file.palette[static_cast<std::size_t>(i) * 4 + 2] = c.b;
        file.palette[static_cast<std::size_t>(i) * 4 + 3] = 0;
    }
    static const Bytes packedBlend = PackBlock(DemoPalette(2).blend);
    Bytes out;
    PutU8(out, file.kind);
    PutBytes(out, file.palette);
    // The size is that of the packed block, not of the tables once unpacked, and has to stand
    // right before it.
    PutU32(out, static_cast<std::uint32_t>(packedBlend.size()));
    PutBytes(out, packedBlend);
    return out;
}

}  // namespace

std::string StageBaseName(int stage)
{
    // Pads to five digits, so stage 3 becomes stage00003 and 10014 stays stage10014.
    char name[32];
    std::snprintf(name, sizeof name, "stage%05d", stage);
    return name;
}

std::string LeafFileName(int stage)
{
    char name[32];
    std::snprintf(name, sizeof name, "leave%05d.i16", stage);
    return name;
}

namespace {

bool WriteStageFileSet(const std::filesystem::path& dir, int stage, const StageFileSet& files, std::string* error)
{
    const std::string base = StageBaseName(stage);
    // The first failure ends the chain, so files written before it remain and a stage may be left
    // incomplete on disk.
    return WriteDataFile(dir / (base + ".pal"), files.palette, error) && WriteDataFile(dir / (base + "f.i16"), files.front, error) &&
           WriteDataFile(dir / (base + "b.i16"), files.background, error) &&
           WriteDataFile(dir / LeafFileName(stage), files.leaves, error);
}

}  // namespace

StageFileSet BuildStageFiles(int stage)
{
    const StageTheme& theme = ThemeOf(stage);
    StageCanvas canvas(theme.width, kStageTopRow);
    BuildLand(canvas, theme.land);

    // The background must stay the first frame, as its width places the overlays. Their frames
    // follow in blocks: frame f of an overlay has index 1 + overlay * frames + f, so changing the
    // frame count moves the later overlays.
    std::vector<PictureFrame> background = {BackgroundFrame(stage, theme)};
    const int frames = stage == kLongOverlayStage ? kLongOverlayFrames : kOverlayFrames;
    for (int overlay = 0; overlay < kStageOverlays; ++overlay)
        for (PictureFrame& f : OverlayFrames(overlay, frames, background[0].image.width, theme)) background.push_back(std::move(f));

    StageFileSet files;
    files.palette = StagePalette(theme);
    // Colours first, mask second. Both come from the same finished canvas, so they have the same
    // size and offset.
    files.front = BuildPictureFile({canvas.FrontFrame(theme.ground), canvas.MaskFrame()});
    files.background = BuildPictureFile(background);
    files.leaves = BuildPictureFile(LeafFrames(theme.flake));
    return files;
}

bool WriteStageFiles(const std::filesystem::path& dir, int stage, std::string* error)
{
    return WriteStageFileSet(dir, stage, BuildStageFiles(stage), error);
}

bool PadToSize(Bytes& file, std::size_t size)
{
    // A file that is too large is refused and left unchanged, since cutting it would damage the
    // pictures; a shorter one gets zeros after its last byte.
    if (file.size() > size) return false;
    file.resize(size, 0);
    return true;
}

bool WriteRequiredMapFiles(const std::filesystem::path& dir, std::string* error)
{
    const StageFileSet files = BuildStageFiles(kMapFileStage);
    const std::string base = StageBaseName(kMapFileStage);
    // The set is built once and each required file gets its own copy, because padding changes the
    // bytes. A name that matches none of the three stays empty and fails with the same message as
    // a picture that is too large. The palette is not among them; WriteDemoStageSet writes it.
    for (std::size_t i = 0; i < kHalcyraProfile.requiredMapFileCount; ++i) {
        const RequiredFile& required = kHalcyraProfile.requiredMapFiles[i];
        const std::string name(required.name);
        Bytes file = name == base + "f.i16"           ? files.front
                     : name == base + "b.i16"         ? files.background
                     : name == LeafFileName(kMapFileStage) ? files.leaves
                                                          : Bytes{};
        if (file.empty() || !PadToSize(file, required.size)) {
            if (error) *error = "no picture of stage " + std::to_string(kMapFileStage) + " fits " + name;
            return false;
        }
        if (!WriteDataFile(dir / name, file, error)) return false;
    }
    return true;
}

bool WriteDemoStageSet(const std::filesystem::path& dir, std::string* error)
{
    for (int stage = 0; stage < kDemoStageCount; ++stage) {
        const StageFileSet files = BuildStageFiles(stage);
        if (!WriteStageFileSet(dir, stage, files, error)) return false;
        // The classic stage's front is stored a second time under its fixed name, from the same
        // bytes, so the two copies agree.
        if (stage == kClassicStage && !WriteDataFile(dir / kClassicStageFile, files.front, error)) return false;
    }
    // Only the palette of the map file stage is written here; its pictures come from
    // WriteRequiredMapFiles, so a full set needs both calls.
    return WriteDataFile(dir / (StageBaseName(kMapFileStage) + ".pal"), StagePalette(ThemeOf(kMapFileStage)), error);
}

}  // namespace datagen
