// `mkdata demo` run as a program into a scratch folder; every file the client programs open is read
// back with the client's own loaders (pictures, palettes, waves, the stages through the terrain, the
// game data), the music is walked as a standard MIDI file, and the second program's map files have
// their exact sizes. Every picture a screen draws by character code shows its character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/app/game_app.h"
#include "client/app/game_mode.h"
#include "client/battle/tank.h"
#include "client/battle/terrain.h"
#include "client/data/game_data.h"
#include "client/data/lzh_codec.h"
#include "client/render/colour_tables.h"
#include "client/render/graphics_manager.h"
#include "client/render/palette_file.h"
#include "client/render/picture_file.h"
#include "client/sound/wav_reader.h"
#include "client/variant/build_profile.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "platform/tcp_socket.h"
#include "tests/support/test_support.h"
#include "tools/mkdata/lib/caption_probe.h"
#include "tools/mkdata/lib/item_captions.h"
#include "tools/mkdata/lib/label_font.h"

namespace {

using datagen::kLabelGlyphHeight;
using datagen::kLabelGlyphWidth;
using Bytes = std::vector<std::uint8_t>;

// The demo set, written once for the whole program.
class DemoData : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        s_dir = new testsupport::TempDir;
        const auto result = testsupport::RunProgram({testsupport::BinPath("mkdata").string(), "demo", Dir().string()});
        s_written = result.exitCode == 0;
        if (!s_written) std::fprintf(stderr, "mkdata demo failed:\n%s\n", result.out.c_str());
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    static std::filesystem::path Dir() { return s_dir->path() / "demo"; }

    void SetUp() override { ASSERT_TRUE(s_written); }

    static Bytes Read(const std::string& name)
    {
        std::ifstream in(Dir() / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // The frames of a picture file as the client reads it; empty when missing or damaged.
    static std::vector<std::unique_ptr<CPictureFrame>> Pictures(const std::string& name, int baseId = 0)
    {
        CLzhCodec codec;
        const Bytes file = Read(name);
        auto frames = ReadPictureFrames(file, baseId, codec);
        if (!frames) return {};
        return std::move(*frames);
    }

private:
    static inline testsupport::TempDir* s_dir = nullptr;
    static inline bool s_written = false;
};

struct PictureCase {
    const char* file;
    int minFrames;   // the highest frame the client draws, plus one
};

// Start-up, the region's sheets (Chinese), the screens and the rotation test picture.
constexpr PictureCase kScreenPictures[] = {
    {"mouse!.i16", 16},    {"newrank.i16", 121},  {"ci.i16", 3},          {"tank.i16", 13},
    {"cerror.i16", 11},    {"clogin.i16", 16},    {"clobby.i16", 20},     {"cwait.i16", 1},
    {"cshop.i16", 3},      {"logo.i16", 1},       {"Error.i16", 2},       {"cinfo01.i16", 1},
    {"cinfo02.i16", 1},    {"cinfo10.i16", 1},    {"cinfo11.i16", 1},     {"Login!.i16", 1},
    {"LoginRetry!.i16", 1}, {"LoginCode!.i16", 1}, {"Lobby!!.i16", 1},    {"post.i16", 1},
    {"Server.i16", 1},     {"Shop!!.i16", 1},     {"ItemList!.i16", 1},   {"Sitem!.i16", 1},
    {"Wait!!.i16", 1},     {"Chat!!.i16", 1},     {"Result!!.i16", 1},    {"option!!.i16", 1},
    {"bullet01.i16", 1},
};

TEST_F(DemoData, EveryScreenPictureFileReadsWhole)
{
    for (const PictureCase& c : kScreenPictures) {
        const auto frames = Pictures(c.file);
        EXPECT_GE(static_cast<int>(frames.size()), c.minFrames) << c.file;
    }
}

// What the loading screen reads for the battle, with the frames the battle draws from each.
constexpr PictureCase kBattlePictures[] = {
    {"load!!.i16", 2},     {"play!!.i16", 240},   {"event_item.i16", 1}, {"explo.i16", 28},   {"explos.i16", 18},
    {"here.i16", 8},       {"Flame.i16", 1},      {"Smoke.i16", 7},      {"Rain.i16", 1},     {"pwall.i16", 9},
    {"Tornado.i16", 8},    {"Laser.i16", 11},     {"Powerup.i16", 8},    {"Shield.i16", 5},   {"Fire.i16", 1},
    {"Chemi.i16", 1},      {"Mine.i16", 4},       {"ion.i16", 18},       {"transfer.i16", 10}, {"Item.i16", 49},
    {"homming.i16", 1},    {"meteor.i16", 80},    {"playitem!.i16", 1},  {"eventspr.i16", 18}, {"FItem.i16", 8},
    {"ItemUp!.i16", 192},  {"BRock.i16", 20},     {"BSWater.i16", 18},   {"BLWater.i16", 18}, {"BLaser.i16", 20},
    {"notice.i16", 1},     {"zucomix.i16", 1},
};

TEST_F(DemoData, EveryBattlePictureFileReadsWhole)
{
    for (const PictureCase& c : kBattlePictures) {
        const auto frames = Pictures(c.file);
        EXPECT_GE(static_cast<int>(frames.size()), c.minFrames) << c.file;
    }
    // The loading screen uncovers the rows of a raw progress picture, 356 of them at the end.
    const auto loading = Pictures("load!!.i16");
    ASSERT_EQ(loading.size(), 2u);
    EXPECT_TRUE(loading[1]->m_bRaw);
    EXPECT_GE(loading[1]->m_iHeight, 356);
    for (int type = 1; type <= 13; ++type) {
        const int explosion = type == 13 ? 0 : type;
        for (const char* second : {"1", "2"}) {
            char name[32];
            std::snprintf(name, sizeof name, "explo%02d%s.i16", explosion, second);
            EXPECT_GE(Pictures(name).size(), 20u) << name;
        }
    }
}

// Loaded at the ids the loading screen gives them, every tank picture the battle can ask for (each
// animation, frame and tilt of each type) and every shell picture (both weapons, both directions,
// plain and rotated) is there.
TEST_F(DemoData, EveryTankAndShellPictureTheBattleDrawsIsLoaded)
{
    platform::SetDataFolder(Dir().string());
    CLzhCodec codecA, codecB;
    CGraphicsManager graphics(&codecA, &codecB, 640, 480);
    for (int type = 1; type <= 13; ++type) {
        char tank[32], shells[32];
        std::snprintf(tank, sizeof tank, "char%02d.i16", type);
        std::snprintf(shells, sizeof shells, "bullet%02d.i16", type);
        const int base = 10000 + 1000 * (type - 1);
        ASSERT_GT(graphics.LoadPictureFile(base, tank), 0) << tank;
        ASSERT_GT(graphics.LoadPictureFile(base + 900, shells), 0) << shells;
        for (int anim = 0; anim < CTank::kAnimCount; ++anim)
            for (int frame = 0; frame < CTank::AnimFrames(anim); ++frame)
                for (int tilt = -2; tilt <= 2; ++tilt)
                    EXPECT_NE(graphics.FindPicture(CTank::PictureId(type, anim, frame, tilt)), nullptr)
                        << tank << " anim " << anim << " frame " << frame << " tilt " << tilt;
        for (const int weapon : {base + 900, base + 932})
            for (int picture = 0; picture < 8; ++picture) {
                EXPECT_NE(graphics.FindPicture(weapon + picture), nullptr) << shells << " " << weapon + picture;
                const int rotated = weapon + (weapon % 1000 == 900 ? 64 : 40) + picture;
                const CPictureFrame* frame = graphics.FindPicture(rotated);
                ASSERT_NE(frame, nullptr) << shells << " " << rotated;
                EXPECT_TRUE(frame->m_bRaw) << shells << " " << rotated;
            }
    }
    platform::SetDataFolder("");
}

// The first shell picture and the rotation tables agree, so the client draws turned shells.
TEST_F(DemoData, RotationSelfTestPasses)
{
    platform::SetDataFolder(Dir().string());
    CLzhCodec codecA, codecB;
    CGraphicsManager graphics(&codecA, &codecB, 640, 480);
    ASSERT_TRUE(graphics.LoadRotationTables());
    EXPECT_EQ(graphics.m_bRotateOk, 1);
    platform::SetDataFolder("");
}

TEST_F(DemoData, PalettesReadWithTheirBlendTables)
{
    std::vector<std::string> names = {"Wait!!.pal", "Lobby!!.pal", "notice.pal", "stage10014.pal"};
    for (int stage = 0; stage < 20; ++stage) {
        char name[32];
        std::snprintf(name, sizeof name, "stage%05d.pal", stage);
        names.push_back(name);
    }
    CLzhCodec codec;
    for (const std::string& name : names) {
        const Bytes file = Read(name);
        const auto pal = ReadPalFile(file, codec);
        ASSERT_TRUE(pal) << name;
        if (pal->kind == 2) {
            EXPECT_EQ(pal->blend.size(), kBlendTableCount * kBlendTableBytes) << name;
        }
    }
}

// Walks a standard MIDI file: the header chunk, then every track's events up to its end-of-track.
bool IsPlayableMidi(const Bytes& file, std::string* why)
{
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(file[at]) << 24 | static_cast<std::uint32_t>(file[at + 1]) << 16 |
               static_cast<std::uint32_t>(file[at + 2]) << 8 | file[at + 3];
    };
    if (file.size() < 14 || std::string(file.begin(), file.begin() + 4) != "MThd" || u32(4) != 6) return *why = "header", false;
    const int tracks = file[10] << 8 | file[11];
    std::size_t at = 14;
    int notes = 0;
    for (int t = 0; t < tracks; ++t) {
        if (at + 8 > file.size() || std::string(file.begin() + at, file.begin() + at + 4) != "MTrk") return *why = "track", false;
        const std::size_t end = at + 8 + u32(at + 4);
        if (end > file.size()) return *why = "track length", false;
        at += 8;
        bool ended = false;
        std::uint8_t status = 0;
        while (at < end && !ended) {
            for (int i = 0; i < 4 && (file[at++] & 0x80); ++i) {
                if (at >= end) return *why = "delta", false;
            }
            if (at >= end) return *why = "event", false;
            if (file[at] & 0x80) status = file[at++];
            if (status == 0xFF) {
                if (at + 2 > end) return *why = "meta", false;
                const std::uint8_t type = file[at], length = file[at + 1];
                ended = type == 0x2F;
                at += 2 + length;
            } else if ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) {
                at += 1;
            } else if (status >= 0x80 && status < 0xF0) {
                if ((status & 0xF0) == 0x90 && at + 1 < end && file[at + 1] != 0) ++notes;
                at += 2;
            } else {
                return *why = "status", false;
            }
        }
        if (!ended || at != end) return *why = "end of track", false;
    }
    if (notes == 0) return *why = "no notes", false;
    return true;
}

TEST_F(DemoData, EveryScreenAndBattleHasAShortTune)
{
    std::vector<std::string> names = {"gm02.mid", "gm10.mid"};
    for (int mode = 1; mode < kModeCount; ++mode)
        if (mode != kModePlay && !MusicFileName(mode, 0).empty()) names.push_back(MusicFileName(mode, 0));
    for (int bgm = 0; bgm < 22; ++bgm) names.push_back(MusicFileName(kModePlay, bgm));
    for (const std::string& name : names) {
        std::string why;
        EXPECT_TRUE(IsPlayableMidi(Read(name), &why)) << name << ": " << why;
    }
}

TEST_F(DemoData, StagesLoadIntoTheTerrainAndKeepTheirBedrock)
{
    platform::SetDataFolder(Dir().string());
    CLzhCodec codecA, codecB;
    CGraphicsManager graphics(&codecA, &codecB, 640, 480);
    platform::RandomGenerator random(1);
    for (int stage = 0; stage < 20; ++stage) {
        char base[32];
        std::snprintf(base, sizeof base, "stage%05d", stage);
        CTerrain terrain(random);
        Palette256 palette{}, paletteFx{};
        ASSERT_TRUE(terrain.LoadStage(graphics, base, palette, paletteFx)) << base;
        EXPECT_GE(terrain.Width(), 640) << base;
        // Every column has ground, and a crater at the very bottom leaves the permanent rows.
        for (int x = 0; x < terrain.Width(); x += 37) EXPECT_LT(terrain.FindGroundBelow(x, 0), 960) << base << " x " << x;
        const int x = terrain.Width() / 2;
        terrain.CarveCrater(x, 955, 60);
        EXPECT_LT(terrain.FindGroundBelow(x, 0), 960) << base;
        // The background and its three overlays (twenty frames each on stage 13, else ten).
        const auto background = Pictures(std::string(base) + "b.i16");
        EXPECT_EQ(background.size(), stage == 13 ? 61u : 31u) << base;
        EXPECT_FALSE(Pictures("leave" + std::string(base).substr(5) + ".i16").empty()) << base;
        terrain.UnloadStage(&graphics);
    }
    platform::SetDataFolder("");
}

TEST_F(DemoData, ClassicResourceFileIsAStageFront)
{
    const auto frames = Pictures("classic resource/classic_stage00016f.i16");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0]->m_bRaw);
    EXPECT_EQ(frames[0]->m_iWidth, frames[1]->m_iWidth);
}

// The first program checks no map files; the second refuses to start unless each has its exact size.
// Both open them as pictures when stage 10014 is played.
TEST_F(DemoData, MapFilesAreValidPicturesOfTheExactSizes)
{
    for (const BuildProfile* profile : {&kQuorvane2Profile, &kHalcyraProfile}) {
        for (std::size_t i = 0; i < profile->requiredMapFileCount; ++i) {
            const RequiredFile& required = profile->requiredMapFiles[i];
            const std::string name(required.name);
            ASSERT_TRUE(std::filesystem::exists(Dir() / name)) << name;
            EXPECT_EQ(std::filesystem::file_size(Dir() / name), required.size) << name;
            EXPECT_FALSE(Pictures(name).empty()) << name;
        }
    }
    const auto front = Pictures("stage10014f.i16");
    ASSERT_EQ(front.size(), 2u);
    EXPECT_EQ(front[0]->m_iWidth, front[1]->m_iWidth);
}

TEST_F(DemoData, EverySoundIsAWave)
{
    std::vector<std::string> names = {"Select1.wav", "Push1.wav", "Select2.wav", "Push2.wav", "Select3.wav", "Push3.wav",
                                      "Turn.wav", "logo.wav", "Chat.wav", "Friend.wav", "Enemy.wav", "Heli.wav",
                                      "Wind.wav", "Firewall.wav", "Homming.wav", "quake.wav", "meteorite.wav",
                                      "meteor.wav", "BoxLanding.wav", "Warring.wav"};
    for (int type = 1; type <= 13; ++type)
        for (const char* pattern : {"Move%d.wav", "Unmove%d.wav", "Fire%d-1.wav", "Bomb%d-1.wav", "Fire%d-2.wav", "Bomb%d-2.wav"}) {
            char name[32];
            std::snprintf(name, sizeof name, pattern, type);
            names.push_back(name);
        }
    for (const std::string& name : names) {
        const Bytes file = Read(name);
        const auto wav = ReadWav(file);
        ASSERT_TRUE(wav) << name;
        EXPECT_GT(wav->size, 0u) << name;
    }
}

TEST_F(DemoData, GameDataLoads)
{
    platform::SetDataFolder(Dir().string());
    CLzhCodec codec;
    auto data = std::make_unique<CGameData>();
    EXPECT_EQ(data->Load(&codec), 1);
    platform::SetDataFolder("");
}

// Both programs start on a demo set of their own (ip.dat laid out by the settings file): with no broker
// listening they reach the error screen with code 1, so every start-up check of the data folder (the
// second program's map files among them) has passed.
TEST(DemoDataPrograms, BothProgramsPassTheirStartUpChecks)
{
    constexpr const char* kToken = "0123456789ABCDE";
    testsupport::TempDir dir;
    const testsupport::RefusingPorts refusing;   // no broker: the error screen
    const int port = refusing.Port();
    ASSERT_GT(port, 0);
    testsupport::WriteFile(dir / "client.cfg",
                           std::string("launch_token = ") + kToken + "\nbroker_port_base = " + std::to_string(port) + "\n");
    ASSERT_EQ(testsupport::RunProgram({testsupport::BinPath("mkdata").string(), "demo", "--settings",
                                       (dir / "client.cfg").string(), (dir / "data").string()})
                  .exitCode,
              0);
    testsupport::WriteFile(dir / "s.txt", "wait 12\nquit\n");
    for (const char* program : {"quorvane2", "halcyra"}) {
        const auto result = testsupport::RunProgram({testsupport::BinPath(program).string(), "--settings",
                                                     (dir / "client.cfg").string(), "--data", (dir / "data").string(),
                                                     "--script", (dir / "s.txt").string(), "--headless", "--fast", kToken});
        EXPECT_EQ(result.exitCode, 0) << program << "\n" << result.out;
        EXPECT_NE(result.out.find("screen 8\nerror 1\n"), std::string::npos) << program << "\n" << result.out;
    }
}

constexpr int kDrawSide = 32;               // the scratch frame a picture is drawn on
constexpr int kDrawAt = 4;                  // where it is drawn
constexpr std::uint16_t kOutline = 0;       // the black edge around characters

// Picture `id` of `file` (loaded at 1000, as every screen here loads its sheet) drawn at (kDrawAt,
// kDrawAt) on a frame of one ground colour; the composed pixels and the ground colour.
std::vector<std::uint16_t> DrawnAlone(const char* file, int id, std::uint16_t& ground)
{
    CLzhCodec codecA, codecB;
    CGraphicsManager g(&codecA, &codecB, kDrawSide, kDrawSide);
    if (g.LoadPictureFile(1000, file) <= 0) return {};
    if (g.OutputState() != kOutput565Direct) g.SetBrightness(100);
    g.BeginFrame(0x55);
    g.DrawPicture(id, kDrawAt, kDrawAt, 100, 0, nullptr);
    std::vector<std::uint16_t> pixels(kDrawSide * kDrawSide);
    g.ComposeFrame(pixels.data(), kDrawSide * 2);
    ground = pixels[0];
    return pixels;
}

bool GlyphBit(char c, int col, int row)
{
    if (col < 0 || row < 0 || col >= kLabelGlyphWidth || row >= kLabelGlyphHeight) return false;
    return (datagen::LabelGlyph(c)[static_cast<std::size_t>(row)] & (0x10 >> col)) != 0;
}

struct CharacterRun {
    const char* file;
    int base;   // picture base + character code
    const char* what;
};

// Every figure the screens draw by character code.
constexpr CharacterRun kCharacterRuns[] = {
    {"play!!.i16", 979, "battle panel: turn timer"},
    {"play!!.i16", 991, "battle panel: angle and slope"},
    {"play!!.i16", 1015, "battle panel: turn delay"},
    {"Shop!!.i16", 971, "shop: money"},
    {"Shop!!.i16", 981, "shop: selling price"},
    {"Shop!!.i16", 991, "shop: buying price"},
    {"Result!!.i16", 985, "result: winners' prize"},
    {"Chat!!.i16", 1079, "room: prize"},
};

// Every picture a screen draws by character code shows that character in the generator's label font,
// pixel for pixel, and never touches the ground without its outline, so the figure reads on any panel.
TEST_F(DemoData, EveryDigitPictureShowsItsCharacterInTheLabelFont)
{
    platform::SetDataFolder(Dir().string());
    for (const CharacterRun& run : kCharacterRuns) {
        for (char c = '0'; c <= '9'; ++c) {
            SCOPED_TRACE(std::string(run.what) + " '" + c + "' picture " + std::to_string(run.base + c));
            std::uint16_t ground = 0;
            const std::vector<std::uint16_t> pixels = DrawnAlone(run.file, run.base + c, ground);
            ASSERT_FALSE(pixels.empty());
            ASSERT_NE(ground, kOutline);
            const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * kDrawSide + x)]; };
            const auto ink = [&](int x, int y) { return at(x, y) != ground && at(x, y) != kOutline; };

            // The ink's box and the glyph's box give the scale and the glyph's place.
            int left = kDrawSide, right = -1, top = kDrawSide, bottom = -1;
            for (int y = 0; y < kDrawSide; ++y)
                for (int x = 0; x < kDrawSide; ++x)
                    if (ink(x, y)) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            int gLeft = kLabelGlyphWidth, gRight = -1, gTop = kLabelGlyphHeight, gBottom = -1;
            for (int row = 0; row < kLabelGlyphHeight; ++row)
                for (int col = 0; col < kLabelGlyphWidth; ++col)
                    if (GlyphBit(c, col, row))
                        gLeft = std::min(gLeft, col), gRight = std::max(gRight, col), gTop = std::min(gTop, row), gBottom = std::max(gBottom, row);
            ASSERT_GE(right, 0) << "no ink";
            const int scale = (bottom - top + 1) / (gBottom - gTop + 1);
            ASSERT_GE(scale, 1);
            ASSERT_EQ(bottom - top + 1, (gBottom - gTop + 1) * scale);
            ASSERT_EQ(right - left + 1, (gRight - gLeft + 1) * scale);
            const int originX = left - gLeft * scale, originY = top - gTop * scale;

            for (int y = 0; y < kDrawSide; ++y) {
                for (int x = 0; x < kDrawSide; ++x) {
                    const bool expected = x >= originX && y >= originY &&
                                          GlyphBit(c, (x - originX) / scale, (y - originY) / scale);
                    ASSERT_EQ(ink(x, y), expected) << "at " << x - kDrawAt << ", " << y - kDrawAt;
                    if (!expected) continue;
                    // The outline keeps the ink off the ground, so the figure reads on any panel.
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) EXPECT_NE(at(x + dx, y + dy), ground) << "bare ink at " << x << ", " << y;
                }
            }
        }
    }
    platform::SetDataFolder("");
}

struct CaptionCase {
    const char* file;
    int base;          // where the screens load the file
    int id;
    bool centred;      // a dialog, anchored at its centre
    const char* caption;
};

// The pictures whose text a person reads: the region's message dialogs (the error screen's text is
// 300 + error code), the room's armour and boss-mode marks, the battle's boss and gift marks over a
// tank, the result's winner banners and gifts.
constexpr CaptionCase kCaptions[] = {
    {"cerror.i16", 300, 301, true, "CANNOT CONNECT TO THE SERVER"},
    {"cerror.i16", 300, 302, true, "NETWORK COULD NOT START"},
    {"cerror.i16", 300, 304, true, "ENTRY REFUSED"},
    {"cerror.i16", 300, 305, true, "ENTRY REFUSED"},
    {"cerror.i16", 300, 306, true, "GAME SERVER REFUSED THE LOGIN"},
    {"cerror.i16", 300, 307, true, "CONNECTION LOST"},
    {"cerror.i16", 300, 308, true, "DATA FILES MISSING"},
    {"cerror.i16", 300, 309, true, "LOGIN FAILED"},
    {"cerror.i16", 300, 310, true, "LOGIN REFUSED"},
    {"clogin.i16", 320, 320, true, "CANNOT CONNECT TO THE SERVER"},
    {"clogin.i16", 320, 321, true, "NOT APPROVED"},
    {"clogin.i16", 320, 322, true, "SERVER FULL: TRY AGAIN"},
    {"clogin.i16", 320, 323, true, "SERVER BUSY: TRY AGAIN"},
    {"clogin.i16", 320, 324, true, "ID ALREADY IN USE"},
    {"clogin.i16", 320, 327, true, "NAME NOT CHANGED"},
    {"clogin.i16", 320, 328, true, "NAME ALREADY TAKEN"},
    {"clogin.i16", 320, 329, true, "NOT APPROVED YET"},
    {"clogin.i16", 320, 331, true, "LOGIN REFUSED"},
    {"clogin.i16", 320, 333, true, "APPROVAL PENDING"},
    {"clogin.i16", 320, 334, true, "YOUR GUILD NAME WAS CUT SHORT"},
    {"clogin.i16", 320, 335, true, "A GUILD NAME WAS CUT SHORT"},
    {"clobby.i16", 340, 340, true, "THE TITLE IS EMPTY"},
    {"clobby.i16", 340, 341, true, "CANNOT ENTER THE WAITING ROOM"},
    {"clobby.i16", 340, 343, true, "THE TEXT IS EMPTY"},
    {"clobby.i16", 340, 344, true, "BOARD BUSY: TRY AGAIN"},
    {"clobby.i16", 340, 345, true, "POST NOT DELETED"},
    {"clobby.i16", 340, 346, true, "REQUEST REFUSED"},
    {"clobby.i16", 340, 347, true, "POST NOT WRITTEN"},
    {"Chat!!.i16", 1000, 1188, false, "A"},
    {"Chat!!.i16", 1000, 1191, false, "A"},
    {"Chat!!.i16", 1000, 1196, false, "ALLY"},
    {"Chat!!.i16", 1000, 1203, false, "ALLY"},
    {"Chat!!.i16", 1000, 1205, false, "BOSS"},
    {"Chat!!.i16", 1000, 1236, false, "BOSS"},
    {"play!!.i16", 1000, 1176, false, "BOSS"},
    {"play!!.i16", 1000, 1207, false, "BOSS"},
    {"play!!.i16", 1000, 1209, false, "GIFT"},
    {"play!!.i16", 1000, 1228, false, "GIFT"},
    {"play!!.i16", 1000, 1230, false, "GIFT"},
    {"Result!!.i16", 1000, 1043, false, "TEAM 0 WINS"},
    {"Result!!.i16", 1000, 1050, false, "TEAM 7 WINS"},
    {"Result!!.i16", 1000, 1053, false, "GIFT"},
    {"Result!!.i16", 1000, 1078, false, "GIFT"},
    // The room's team buttons (four looks a team, then the no-team button), the slots' team marks and
    // the countdown's warning, which a master (START) and a guest (READY) both read.
    {"Chat!!.i16", 1000, 1074, false, "TEAM"},
    {"Chat!!.i16", 1000, 1077, false, "TEAM"},
    {"Chat!!.i16", 1000, 1102, false, "7"},
    {"Chat!!.i16", 1000, 1237, false, "TEAM"},
    {"Chat!!.i16", 1000, 1106, false, "TEAM 0"},
    {"Chat!!.i16", 1000, 1113, false, "TEAM 7"},
    {"Chat!!.i16", 1000, 1169, false, "PRESS READY OR START"},
    {"Chat!!.i16", 1000, 1170, false, "PRESS READY OR START"},
    // The battle's objects over the field: item boxes on the ground and falling, event boxes, the mine,
    // the supply transport, a collected event item and the gift boxes over a tank.
    {"Item.i16", 2050, 2050, true, "ITEM"},
    {"Item.i16", 2050, 2054, true, "ITEM"},
    {"Item.i16", 2050, 2060, true, "EVENT"},
    {"Item.i16", 2050, 2068, true, "EVENT"},
    {"Item.i16", 2050, 2069, true, "EVENT"},
    {"Item.i16", 2050, 2085, true, "EVENT"},
    {"Item.i16", 2050, 2098, true, "EVENT"},
    {"Mine.i16", 1900, 1900, true, "MINE"},
    {"Mine.i16", 1900, 1903, true, "MINE"},
    {"transfer.i16", 2000, 2000, true, "SUPPLY"},
    {"transfer.i16", 2000, 2009, true, "SUPPLY"},
    {"event_item.i16", 4000, 4000, true, "EVENT"},
    {"ItemUp!.i16", 2150, 2330, true, "GIFT"},
    {"ItemUp!.i16", 2150, 2341, true, "GIFT"},
};

constexpr int kCanvasWidth = 320, kCanvasHeight = 120;

// Picture `id` of `file` (loaded at `base`) drawn on a canvas of one ground colour: at its middle for a
// picture anchored at its centre or under it (dialogs, the battle's objects), else at (kDrawAt, kDrawAt).
datagen::ProbeFrame DrawnOnCanvas(const char* file, int base, int id, bool centred, int alternate = 0)
{
    CLzhCodec codecA, codecB;
    CGraphicsManager g(&codecA, &codecB, kCanvasWidth, kCanvasHeight);
    if (g.LoadPictureFile(base, file) <= 0) return {};
    if (g.OutputState() != kOutput565Direct) g.SetBrightness(100);
    g.BeginFrame(0x55);
    g.DrawPicture(id, centred ? kCanvasWidth / 2 : kDrawAt, centred ? kCanvasHeight / 2 : kDrawAt, 100, alternate, nullptr);
    std::vector<std::uint16_t> pixels(kCanvasWidth * kCanvasHeight);
    g.ComposeFrame(pixels.data(), kCanvasWidth * 2);
    return {kCanvasWidth, kCanvasHeight, std::vector<std::uint32_t>(pixels.begin(), pixels.end())};
}

// Every picture a person reads shows its caption, whole and legible, in the label font at some size.
TEST_F(DemoData, MessageAndMarkPicturesShowTheirCaptions)
{
    platform::SetDataFolder(Dir().string());
    for (const CaptionCase& c : kCaptions) {
        SCOPED_TRACE(std::string(c.file) + " picture " + std::to_string(c.id) + " \"" + c.caption + "\"");
        const datagen::ProbeFrame frame = DrawnOnCanvas(c.file, c.base, c.id, c.centred);
        ASSERT_FALSE(frame.pixels.empty());
        EXPECT_TRUE(datagen::ShowsCaption(frame, c.caption));
    }
    platform::SetDataFolder("");
}

// The battle's objects are shapes, not labelled boxes: each picture has see-through pixels around its
// shape (a box fills its whole frame), and the transport, which the battle turns to face its way, keeps
// its caption readable in both directions.
TEST_F(DemoData, TheBattlesObjectsAreShapesOnAClearGround)
{
    struct Shape {
        const char* file;
        int base, first, last;
    };
    constexpr Shape kShapes[] = {{"Item.i16", 2050, 2050, 2098}, {"Mine.i16", 1900, 1900, 1903},
                                 {"transfer.i16", 2000, 2000, 2009}, {"ItemUp!.i16", 2150, 2330, 2341},
                                 {"event_item.i16", 4000, 4000, 4000}};
    platform::SetDataFolder(Dir().string());
    for (const Shape& shape : kShapes) {
        const auto frames = Pictures(shape.file, shape.base);
        ASSERT_GT(static_cast<int>(frames.size()), shape.last - shape.base) << shape.file;
        for (int id = shape.first; id <= shape.last; ++id) {
            const CPictureFrame& frame = *frames[static_cast<std::size_t>(id - shape.base)];
            EXPECT_FALSE(frame.m_bRaw) << shape.file << " " << id << ": its ground shows through";
            const datagen::ProbeFrame drawn = DrawnOnCanvas(shape.file, shape.base, id, true);
            const int clear = static_cast<int>(std::count(drawn.pixels.begin(), drawn.pixels.end(), 0x55u)) -
                              (kCanvasWidth * kCanvasHeight - frame.m_iWidth * frame.m_iHeight);
            EXPECT_GT(clear, frame.m_iWidth * frame.m_iHeight / 4) << shape.file << " " << id;
        }
    }
    for (const int alternate : {0, 1})
        EXPECT_TRUE(datagen::ShowsCaption(DrawnOnCanvas("transfer.i16", 2000, 2003, true, alternate), "SUPPLY"))
            << "alternate " << alternate;
    platform::SetDataFolder("");
}

struct ArrowCase {
    const char* file;
    int id;
    datagen::Arrow way;
    const char* caption;   // beside the arrow on the button; "" none
};

// The buttons that step through pages, scroll and change the chat filter, in each of their four looks.
constexpr ArrowCase kArrows[] = {
    {"Lobby!!.i16", 1030, datagen::Arrow::Left, "NEWER"}, {"Lobby!!.i16", 1034, datagen::Arrow::Right, "OLDER"},
    {"Lobby!!.i16", 1064, datagen::Arrow::Left, "PREV"},  {"Lobby!!.i16", 1076, datagen::Arrow::Right, "NEXT"},
    {"Lobby!!.i16", 1084, datagen::Arrow::Up, "UP"},      {"Lobby!!.i16", 1088, datagen::Arrow::Down, "DN"},
    {"Lobby!!.i16", 1098, datagen::Arrow::Up, "UP"},      {"Lobby!!.i16", 1102, datagen::Arrow::Down, "DN"},
    {"Wait!!.i16", 1020, datagen::Arrow::Left, ""},       {"Wait!!.i16", 1024, datagen::Arrow::Right, ""},
    {"Wait!!.i16", 1031, datagen::Arrow::Up, "UP"},       {"Wait!!.i16", 1035, datagen::Arrow::Down, "DOWN"},
    {"Wait!!.i16", 1044, datagen::Arrow::Left, ""},       {"Wait!!.i16", 1048, datagen::Arrow::Right, ""},
    {"Wait!!.i16", 1081, datagen::Arrow::Right, ""},
};

TEST_F(DemoData, ArrowButtonsShowArrowsThatPointTheirWay)
{
    platform::SetDataFolder(Dir().string());
    for (const ArrowCase& c : kArrows) {
        for (int look = 0; look < 4; ++look) {
            SCOPED_TRACE(std::string(c.file) + " picture " + std::to_string(c.id + look));
            const datagen::ProbeFrame frame = DrawnOnCanvas(c.file, 1000, c.id + look, false);
            ASSERT_FALSE(frame.pixels.empty());
            const auto way = datagen::ArrowIn(frame);
            ASSERT_TRUE(way.has_value()) << "no arrow";
            EXPECT_EQ(static_cast<int>(*way), static_cast<int>(c.way));
            if (*c.caption) {
                EXPECT_TRUE(datagen::ShowsCaption(frame, c.caption, {}, 1));
            }
        }
    }
    platform::SetDataFolder("");
}

// The waiting room as it stands: its ground and its small buttons where the screen puts them; each
// group of buttons has its caption on the ground beside it.
TEST_F(DemoData, TheWaitingRoomsSmallButtonsHaveCaptions)
{
    platform::SetDataFolder(Dir().string());
    CLzhCodec codecA, codecB;
    CGraphicsManager g(&codecA, &codecB, 640, 480);
    ASSERT_GT(g.LoadPictureFile(1000, "Wait!!.i16"), 0);
    if (g.OutputState() != kOutput565Direct) g.SetBrightness(100);
    g.BeginFrame(0);
    g.DrawPicture(1000, 0, 0, 0, 0, nullptr);
    struct Placed {
        int picture, x, y;
    };
    constexpr Placed kButtons[] = {{1020, 432, 231}, {1024, 467, 231}, {1044, 521, 228}, {1067, 561, 229},
                                   {1048, 596, 228}, {1031, 600, 282}, {1035, 600, 377}, {1081, 287, 235}};
    for (const Placed& b : kButtons) g.DrawPicture(b.picture, b.x, b.y, 65534, 0, nullptr);
    std::vector<std::uint16_t> pixels(640 * 480);
    g.ComposeFrame(pixels.data(), 640 * 2);
    const datagen::ProbeFrame frame{640, 480, std::vector<std::uint32_t>(pixels.begin(), pixels.end())};
    struct Caption {
        const char* text;
        datagen::ProbeArea area;   // where its top left stands: beside or under its buttons
    };
    constexpr Caption kCaptions[] = {{"ROOM PAGE", {420, 251, 90, 12}}, {"PLAYERS", {515, 249, 110, 12}},
                                     {"CHAT", {590, 302, 40, 75}},       {"FILTER", {270, 255, 60, 10}},
                                     {"LIST", {561, 229, 30, 20}}};
    for (const Caption& c : kCaptions) EXPECT_TRUE(datagen::ShowsCaption(frame, c.text, c.area, 1)) << c.text;
    platform::SetDataFolder("");
}

// One name for each item, all 36 of them: the shop's list and slot pictures and the battle's item flash
// over a tank show the name whole; the battle panel's slot shows the short form, every letter of it taken
// from the name in order.
TEST_F(DemoData, EveryItemHasOneNameInTheShopAndInTheBattle)
{
    platform::SetDataFolder(Dir().string());
    for (int id = 1; id <= 36; ++id) {
        const std::string name(datagen::ItemName(id)), shortForm(datagen::ItemCaption(id));
        SCOPED_TRACE("item " + std::to_string(id) + " \"" + name + "\" / \"" + shortForm + "\"");
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(datagen::ShowsCaption(DrawnOnCanvas("ItemList!.i16", 2000, 1999 + id, false), name, {}, 1)) << "shop list";
        EXPECT_TRUE(datagen::ShowsCaption(DrawnOnCanvas("Sitem!.i16", 3000, 2999 + id, false), name, {}, 1)) << "shop slot";
        for (int f = 0; f < 5; ++f)
            EXPECT_TRUE(datagen::ShowsCaption(DrawnOnCanvas("ItemUp!.i16", 2150, 2150 + 5 * (id - 1) + f, true), name, {}, 1))
                << "item flash, frame " << f;
        EXPECT_TRUE(datagen::ShowsCaption(DrawnOnCanvas("playitem!.i16", 2400, 2399 + id, false), shortForm, {}, 1))
            << "battle panel slot";
        std::size_t at = 0;
        for (const char c : shortForm) {
            at = name.find(c, at);
            ASSERT_NE(at, std::string::npos) << "'" << c << "' of the short form is not drawn from the name";
            ++at;
        }
        for (int other = 1; other < id; ++other) {
            EXPECT_NE(datagen::ItemName(other), name) << "item " << other;
            EXPECT_NE(datagen::ItemCaption(other), shortForm) << "item " << other;
        }
    }
    platform::SetDataFolder("");
}

}  // namespace
