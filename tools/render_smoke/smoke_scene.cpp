/*
 * Writes the data files of one fixed scene, loads them through the graphics manager and issues the
 * drawing calls of the frame. The three functions run in that order, and the data folder has to be
 * set to the written directory before loading. Picture numbers tie them together: the frames of a
 * file are numbered from the base given on loading, and the drawing code asks for those numbers.
 * The caller locks the display only after the drawing calls, so these record the frame and a later
 * composition turns it into pixels.
 */
#include "tools/render_smoke/smoke_scene.h"

#include "client/base/colours.h"
#include "client/render/graphics_manager.h"
#include "client/base/local_file.h"
#include "tools/mkdata/lib/picture_file.h"
#include "tools/mkdata/lib/render_files.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kBackground = 1000;   // one raw frame
constexpr int kSprites = 1100;      // 1100 span plane (with an alternate plane), 1101 raw
constexpr std::uint16_t kDepth = 10000;
// Three double-byte characters, lead 0xB0 with trails 0xA1 to 0xA3. WriteSmokeData puts glyphs for
// just these into chFont.dat, so another character here needs a glyph there.
const char kHanzi[] = "\xB0\xA1\xB0\xA2\xB0\xA3";

datagen::Image Background()
{
    datagen::Image image = datagen::Image::Filled(kWidth, kHeight, 0);
    for (int y = 0; y < kHeight; ++y) {
        // The first channel grows to the right and the third downwards, each from 0 to 254 (639 *
        // 255 / 640 = 254), which stays within a byte.
        for (int x = 0; x < kWidth; ++x) image.At(x, y) = MakeColor565(x * 255 / kWidth, 64, y * 255 / kHeight);
    }
    return image;
}

// A disc with a label: its corners are the key colour.
datagen::Image Sprite(std::uint16_t colour, const char* label)
{
    datagen::Image image = datagen::Image::Filled(48, 48, kKeyColour);
    // Radius 22 about the centre 24 reaches from 2 to 46, so a key-coloured margin is left on each
    // side.
    datagen::FillDisc(image, 24, 24, 22, colour);
    datagen::DrawLabel(image, label, 12, 20, MakeColor565(0, 0, 0));
    return image;
}

}  // namespace

// The disc stands before the raw frame in smoke_sprites.i16, which makes them 1100 and 1101. The
// writes are joined with &&, so the first failure skips the rest and makes the result false.
bool WriteSmokeData(const std::filesystem::path& dir, std::string* error)
{
    datagen::PictureFrame background;
    background.image = Background();
    datagen::PictureFrame disc;
    disc.raw = false;
    disc.image = Sprite(MakeColor565(255, 200, 0), "SPAN");
    disc.alternate = datagen::AlternatePlane{datagen::Mirrored(disc.image), 0, 0};
    datagen::PictureFrame raw;
    raw.image = Sprite(MakeColor565(0, 200, 255), "RAW");
    raw.offsetX = -24;   // anchored at its centre, as the rotated shells are
    raw.offsetY = -24;

    std::vector<datagen::ChFontGlyph> glyphs;
    for (std::uint8_t trail = 0xA1; trail <= 0xA3; ++trail) glyphs.push_back(datagen::BoxGlyph(0xB0, trail));
    // The same tables go into tfdata.dat and the rotation test, and the same raw frame into
    // bullet01.i16 and that test. They have to stay in step, because LoadSmokeData fails when the
    // self-test does.
    const datagen::Bytes tables = datagen::BuildRotationTables();
    return datagen::WriteDataFile(dir / "smoke_bg.i16", datagen::BuildPictureFile({background}), error) &&
           datagen::WriteDataFile(dir / "smoke_sprites.i16", datagen::BuildPictureFile({disc, raw}), error) &&
           datagen::WriteDataFile(dir / "Eng.fnt", datagen::BuildLatinFont(datagen::LabelLatinFont()), error) &&
           datagen::WriteDataFile(dir / "chFont.dat", datagen::BuildChFont(glyphs), error) &&
           datagen::WriteDataFile(dir / "tfdata.dat", tables, error) &&
           datagen::WriteDataFile(dir / "bullet01.i16", datagen::BuildPictureFile({raw}), error) &&
           datagen::WriteDataFile(dir / "prtest.dat", datagen::BuildRotationTest(raw, tables), error);
}

bool LoadSmokeData(CGraphicsManager& g)
{
    g.LoadFonts();
    if (!g.LoadRotationTables()) return false;
    if (!g.HasRotationTables()) {
        // 5-5-5 output reads no rotation tables; the smoke gives them anyway so that every format shows
        // the same scene.
        const auto file = ReadLocalFile("tfdata.dat");
        const auto tables = file ? ParseRotationTables(*file) : std::nullopt;
        if (!tables) return false;
        g.SetRotationTables(*tables);
    } else if (!g.m_bRotateOk) {
        return false;   // the self-test must pass on the files written above
    }
    // The results must equal the number of frames WriteSmokeData put into each file, one and two.
    // A frame added there changes the count expected here.
    return g.LoadPictureFile(kBackground, "smoke_bg.i16") == 1 && g.LoadPictureFile(kSprites, "smoke_sprites.i16") == 2;
}

void DrawSmokeFrame(CGraphicsManager& g)
{
    const std::uint16_t white = MakeColor565(255, 255, 255);
    const std::uint16_t black = MakeColor565(0, 0, 0);
    g.BeginFrame(0);
    g.DrawPicture(kBackground, 0, 0, CSpanCompositor::kDepthBackground, 0, nullptr);

    // Pictures: plain, alternate plane, blended, translucent (shadow and overlay), rotated.
    g.DrawTextSmall(20, 20, "PICTURES", white, kDepth, nullptr);
    g.DrawPicture(kSprites, 20, 40, kDepth, 0, nullptr);
    g.DrawPicture(kSprites, 80, 40, kDepth, 1, nullptr);
    g.DrawPictureBlended(kSprites, 140, 40, MakeColor565(255, 0, 0), kDepth, 0, nullptr);
    // A white ground for the disc's three levels: at x 200, 260 and 320 the 48-pixel pictures end
    // at 368 at the latest, inside the box's right edge of 380.
    g.FillBox(200, 40, 180, 48, white, kDepth, nullptr);
    for (int level = 1; level <= 3; ++level) {
        g.DrawPictureTranslucent(kSprites, 200 + 60 * (level - 1), 40, level, 0, nullptr);
    }
    g.FillBox(380, 40, 240, 48, black, kDepth, nullptr);
    for (int level = 1; level <= 3; ++level) {
        // The raw frame is placed by its centre, so 404, 64 less its offset of 24 puts the first
        // one's corner at 380, 40, the corner of the black box.
        g.DrawPictureTranslucent(kSprites + 1, 404 + 60 * (level - 1), 64, level, 0, nullptr);
    }
    for (int step = 0; step < 8; ++step) {
        g.DrawPictureRotated(kSprites + 1, 40 + 70 * step, 130, step * 45, kDepth, nullptr);
    }

    // Text in the four routines.
    g.DrawText(20, 180, ("DrawText: Latin 8x16 and chFont 12x12 " + std::string(kHanzi)).c_str(), white, kDepth, nullptr);
    g.DrawTextWide(20, 200, ("DrawTextWide " + std::string(kHanzi)).c_str(), MakeColor565(255, 255, 0), kDepth, nullptr);
    g.DrawTextLarge(20, 220, ("DrawTextLarge " + std::string(kHanzi) + "&&second line").c_str(), MakeColor565(0, 255, 0),
                    kDepth, nullptr);
    g.DrawTextSmall(20, 256, "DRAWTEXTSMALL: ENG.FNT 8X8 0123456789", MakeColor565(0, 255, 255), kDepth, nullptr);

    // Lines, boxes, circles, a shaded box.
    for (int k = 0; k <= 8; ++k) {
        // Nine lines fan out from 120, 380 to x 20 to 220, all at least as tall as wide. The
        // second call covers the flat slopes, and k = 4 gives an exact vertical and an exact
        // horizontal.
        g.DrawLine(120, 380, 120 + (k - 4) * 25, 280, MakeColor565(255, 128, 0), kDepth, nullptr);
        g.DrawLine(120, 380, 20, 380 - (k - 4) * 10, MakeColor565(255, 128, 0), kDepth, nullptr);
    }
    g.FillBox(260, 290, 100, 60, MakeColor565(0, 0, 200), kDepth, nullptr);
    g.DrawHLine(260, 360, 100, white, kDepth, nullptr);
    g.DrawVLine(370, 290, 70, white, kDepth, nullptr);
    // Radii 3 to 18 at x 410, 424, 442, 464, 490 and 520: the square term widens the steps as the
    // circles grow.
    for (int r = 1; r <= 6; ++r) g.FillCircle(400 + r * r * 2 + r * 8, 330, r * 3, MakeColor565(255, 40 * r, 80), kDepth, nullptr);
    g.FillCircle(580, 420, 1, white, kDepth, nullptr);
    g.FillCircle(590, 420, 2, white, kDepth, nullptr);
    g.ShadeBox(20, 400, 600, 60, black, 2, nullptr);
    // 65535 is the largest 16-bit depth, so this text and the box after it take the top two
    // places, above everything drawn at kDepth.
    g.DrawText(30, 420, "ShadeBox level 2 over the background; widgets and the cursor on top", white, 65534, nullptr);
    g.FillBox(600, 440, 8, 8, white, 65535, nullptr);
}
