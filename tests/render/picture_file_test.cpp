/*
 * Builds picture, palette, rotation and font files in memory, writes them to a temporary data
 * folder and checks what the loaders make of them. Each fixture test goes the same way: a builder
 * gives the bytes, Write stores them under a name, a CGraphicsManager loads that name, and its
 * pictures, tables or glyphs are compared with the builder's input. Damaged files are made from
 * good ones by changing one thing at a time, and have to leave the manager as it was. The plane
 * size and budget tests skip the folder and call the checking and reading functions directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/render/graphics_manager.h"
#include "client/data/lzh_codec.h"
#include "client/render/picture_file.h"
#include "client/render/picture_frame.h"
#include "platform/paths.h"
#include "tests/support/test_support.h"
#include "tools/mkdata/lib/palette_file.h"
#include "tools/mkdata/lib/picture_file.h"
#include "tools/mkdata/lib/render_files.h"

namespace {

using datagen::Bytes;

// Makes a picture of a single colour, so one stored pixel is enough to tell which frame a plane
// came from. Offsets and the alternate plane keep their defaults, and tests that need them set
// them afterwards.
datagen::PictureFrame Frame(bool raw, int width, int height, std::uint16_t colour)
{
    datagen::PictureFrame frame;
    frame.raw = raw;
    frame.image = datagen::Image::Filled(width, height, colour);
    return frame;
}

// The member order matters: the codecs are declared before g because g is given their addresses,
// so they are built first and destroyed last. The constructor body runs after all members exist,
// so dir already has its path when the data folder is pointed at it. The destructor resets the
// folder setting, which lives outside the fixture.
struct FileTest : ::testing::Test {
    FileTest() : g(&codecA, &codecB, 64, 32) { platform::SetDataFolder(dir.path().string()); }
    ~FileTest() override { platform::SetDataFolder(""); }
    void Write(const std::string& name, const Bytes& bytes) { testsupport::WriteFile(dir / name, bytes); }
    testsupport::TempDir dir;
    CLzhCodec codecA, codecB;
    CGraphicsManager g;
};

TEST_F(FileTest, FramesTakeConsecutiveIdsAcrossBanks)
{
    std::vector<datagen::PictureFrame> frames;
    // Raw and span frames alternate, starting with raw, and frame i is filled with colour i + 1,
    // so the fifth frame is raw and holds 5.
    for (int i = 0; i < 5; ++i) frames.push_back(Frame(i % 2 == 0, 2, 2, static_cast<std::uint16_t>(i + 1)));
    Write("five.i16", datagen::BuildPictureFile(frames));
    // Five frames from id 998 take 998 to 1002 and so cross a multiple of 1000. Id 998 splits into
    // type 0 and sub 998, id 1002 into type 1 and sub 2.
    EXPECT_EQ(g.LoadPictureFile(998, "five.i16"), 5);
    for (int i = 0; i < 5; ++i) {
        const CPictureFrame* const frame = g.FindPicture(998 + i);
        ASSERT_NE(frame, nullptr) << i;
        EXPECT_EQ(frame->m_nType, (998 + i) / 1000);
        EXPECT_EQ(frame->m_nSub, (998 + i) % 1000);
        EXPECT_EQ(frame->m_bRaw != 0, i % 2 == 0);
    }
    // Taken ids keep their frames; the count is still the file's.
    Write("other.i16", datagen::BuildPictureFile({Frame(true, 1, 1, 77), Frame(true, 1, 1, 78)}));
    // Id 1002 already holds the raw 2 x 2 picture of colour 5, so the new frame of colour 77 is
    // passed over and only 1003 receives one, of colour 78. The result is still 2, so it can't be
    // used to count newly stored pictures.
    EXPECT_EQ(g.LoadPictureFile(1002, "other.i16"), 2);
    EXPECT_EQ(g.FindPicture(1002)->m_pPlane[2], 5);   // the span plane of the old frame 4
    EXPECT_EQ(g.FindPicture(1003)->m_pPlane[0], 78);
    EXPECT_EQ(g.LoadPictureFile(2000, "missing.i16"), 0);
}

TEST_F(FileTest, AlternatePlaneAndOffsetsAreRead)
{
    datagen::PictureFrame frame = Frame(true, 2, 1, 10);
    frame.offsetX = 3;
    frame.offsetY = -1;
    // The alternate picture has its own colour and offsets, all different from the main ones, so a
    // mix-up between the two planes would show. Being raw and 2 x 1, it takes 2 words.
    frame.alternate = datagen::AlternatePlane{datagen::Image::Filled(2, 1, 20), 5, 6};
    Write("alt.i16", datagen::BuildPictureFile({frame}));
    ASSERT_EQ(g.LoadPictureFile(7, "alt.i16"), 1);
    const CPictureFrame* const f = g.FindPicture(7);
    EXPECT_EQ(f->m_sOffsetX, 3);
    EXPECT_EQ(f->m_sOffsetY, -1);
    ASSERT_NE(f->m_pAltPlane, nullptr);
    EXPECT_EQ(f->m_iAltPlaneWords, 2);
    EXPECT_EQ(f->m_pAltPlane[1], 20);
    EXPECT_EQ(f->m_sAltOffsetX, 5);
    EXPECT_EQ(f->m_sAltOffsetY, 6);
}

// A picture file put together field by field, so that each field can be damaged on its own.
struct RawFile {
    // The defaults describe a well-formed file: one raw 2 x 2 frame whose 4 declared words match
    // the 4 in plane. The words field isn't tied to the length of plane, so a case can make them
    // disagree or has to change both together.
    std::int32_t count = 1;
    std::int32_t raw = 1, width = 2, height = 2;
    std::int32_t words = 4;
    std::vector<std::uint16_t> plane = {1, 2, 3, 4};
    std::int32_t packedDelta = 0;   // added to the true packed size
    std::int32_t altWords = 0;
    // Writes the count, then for the frame three 32-bit fields, two 16-bit offsets, the plane's
    // word count, the packed size, the packed bytes and the alternate plane's word count. Apart
    // from the packed bytes a frame takes 28 bytes. No alternate data is ever written, whatever
    // altWords says.
    Bytes Build() const
    {
        Bytes planeBytes;
        for (const std::uint16_t w : plane) datagen::PutU16(planeBytes, w);
        const Bytes packed = datagen::PackBlock(planeBytes);
        Bytes out;
        datagen::PutI32(out, count);
        datagen::PutI32(out, raw);
        datagen::PutI32(out, width);
        datagen::PutI32(out, height);
        datagen::PutI16(out, 0);
        datagen::PutI16(out, 0);
        datagen::PutI32(out, words);
        // The delta changes the declared size only, not the bytes that follow. With +1 the packed
        // block would take in the first byte of the alternate count, leaving three bytes for a
        // four-byte field.
        datagen::PutI32(out, static_cast<std::int32_t>(packed.size()) + packedDelta);
        datagen::PutBytes(out, packed);
        datagen::PutI32(out, altWords);
        return out;
    }
};

TEST_F(FileTest, DamagedFilesLoadNothing)
{
    const Bytes good = datagen::BuildPictureFile({Frame(true, 2, 2, 9), Frame(false, 3, 2, 8)});
    struct Case {
        const char* name;
        Bytes file;
    };
    std::vector<Case> cases;
    // The cuts fall in different places: 2 is inside the four-byte count, 10 splits the first
    // frame's width, 30 is two bytes past that frame's fields before its packed data, and the last
    // one drops just the final byte of the file.
    for (const std::size_t cut : {std::size_t{2}, std::size_t{10}, std::size_t{30}, good.size() - 1}) {
        cases.push_back({"cut short", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))});
    }
    // Applies one change to a fresh RawFile, so no damage carries over from one case to the next.
    auto raw = [](auto change) {
        RawFile f;
        change(f);
        return f.Build();
    };
    cases.push_back({"negative count", raw([](RawFile& f) { f.count = -1; })});
    cases.push_back({"more frames than present", raw([](RawFile& f) { f.count = 2; })});
    cases.push_back({"negative width", raw([](RawFile& f) { f.width = -2; })});
    // The plane is shortened along with the word count, so the packed data agrees with its
    // declaration and the only conflict left is 3 words against 2 x 2 pixels. The case with 5
    // words does the same from the other side.
    cases.push_back({"raw plane too small for its rows", raw([](RawFile& f) { f.words = 3; f.plane.resize(3); })});
    cases.push_back({"packed size past the end", raw([](RawFile& f) { f.packedDelta = 1; })});
    cases.push_back({"negative packed size", raw([](RawFile& f) { f.packedDelta = -1000; })});
    cases.push_back({"plane past the limit", raw([](RawFile& f) { f.words = kMaxPlaneWords + 1; })});
    cases.push_back({"raw plane larger than its rows", raw([](RawFile& f) { f.words = 5; f.plane.resize(5); })});
    cases.push_back({"empty frame declaring a plane", raw([](RawFile& f) { f.width = f.height = 0; })});
    cases.push_back({"alternate plane missing", raw([](RawFile& f) { f.altWords = 4; })});
    // Span planes: one row of width 4 (row bytes, span count, then x, n and n pixels per span).
    auto span = [&](std::vector<std::uint16_t> plane) {
        return raw([&](RawFile& f) {
            f.raw = 0;
            f.width = 4;
            f.height = 1;
            // The declared size follows the plane given, so these cases pass or fail on the
            // contents of the row record and not on a wrong word count.
            f.words = static_cast<std::int32_t>(plane.size());
            f.plane = plane;
        });
    };
    // Six words are 12 bytes, so a record of 14 bytes runs past them.
    cases.push_back({"row record past the plane", span({14, 1, 0, 2, 5, 6})});
    cases.push_back({"odd row bytes", span({13, 1, 0, 2, 5, 6})});
    // The byte count includes the record's own two header words, so a record can't be shorter than
    // 4 bytes.
    cases.push_back({"row record shorter than its header", span({2, 0})});
    // Twelve bytes leave two words for pixels after the four words of headers, but the span claims
    // three.
    cases.push_back({"span past the record", span({12, 1, 0, 3, 5, 6})});
    // A span starting at column 3 with 2 pixels would end at column 5 of a row 4 wide.
    cases.push_back({"span past the width", span({12, 1, 3, 2, 5, 6})});
    cases.push_back({"missing rows", span({})});
    // A row of width 4 holds at most two spans of one pixel or one of four: 9 words at most.
    cases.push_back({"span plane larger than its rows can be", span({12, 1, 0, 2, 5, 6, 0, 0, 0, 0})});

    // Each case loads to the same id and must leave it empty. This matters for the two-frame file
    // cut by one byte, whose first frame is intact: a file is taken whole or not at all, so that
    // frame mustn't be stored either.
    for (const Case& c : cases) {
        Write("bad.i16", c.file);
        EXPECT_EQ(g.LoadPictureFile(100, "bad.i16"), 0) << c.name;
        EXPECT_EQ(g.FindPicture(100), nullptr) << c.name;
    }
    // The well-formed neighbours of those cases load.
    Write("good.i16", span({12, 1, 0, 2, 5, 6}));
    // The record's 12 bytes are exactly its 6 words, and the span covers columns 0 and 1 of 4.
    EXPECT_EQ(g.LoadPictureFile(100, "good.i16"), 1);
    Write("good2.i16", good);
    EXPECT_EQ(g.LoadPictureFile(200, "good2.i16"), 2);
}

// The declared plane sizes a frame can have: a raw plane exactly its pixels, a span plane at most its
// rows' largest records (every other pixel visible).
TEST(PlaneSizeTest, DeclaredSizesMustFitTheFrame)
{
    struct Row {
        bool raw;
        int width, height;
        std::int64_t words;
        bool fits;
    };
    // A raw plane has one allowed size, width times height, while a span plane only has an upper
    // bound. That is why 0 words pass here for a 4 x 1 span frame although loading such a plane is
    // refused: the missing row is found when the records themselves are walked.
    const Row rows[] = {
        {true, 3, 2, 6, true},   {true, 3, 2, 5, false},  {true, 3, 2, 7, false},  {true, 0, 0, 0, true},
        {true, 0, 0, 1 << 24, false},
        {false, 0, 3, 6, true},  {false, 0, 3, 7, false},                  // empty rows: headers only
        {false, 1, 1, 5, true},  {false, 1, 1, 6, false},                  // one pixel: 2 + 2 + 1
        {false, 2, 1, 6, true},  {false, 2, 1, 7, false},                  // a whole row of two
        {false, 5, 2, 2 * 11, true}, {false, 5, 2, 2 * 11 + 1, false},     // x.x.x: 2 + 3 x (2 + 1)
        {false, 4, 1, 0, true},  {false, -1, 1, 0, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(PlaneSizeFits(r.raw, r.width, r.height, r.words), r.fits)
            << (r.raw ? "raw " : "spans ") << r.width << " x " << r.height << ", " << r.words << " words";

    // A plane that would fit the span bound is whole when its rows say so.
    const std::uint16_t alternate[] = {22, 3, 0, 1, 7, 2, 1, 7, 4, 1, 7};
    // The single record is 22 bytes, or 11 words: two header words and three spans of three words
    // each, with one pixel at columns 0, 2 and 4. The largest size allowed for width 5 can
    // therefore really occur.
    EXPECT_TRUE(SpanPlaneIsWhole(alternate, 11, 5, 1));
    EXPECT_TRUE(PlaneSizeFits(false, 5, 1, 11));
}

// A file whose frames each fit may still declare more than a file can take; nothing is unpacked then.
TEST(PictureBudgetTest, FramesTogetherStayWithinTheBudget)
{
    CLzhCodec codec;
    // Each frame is 4 x 4 raw, 16 words, so the three need 48. A budget of 48 is just enough and
    // 47 refuses the whole file. With 2 as the fourth argument, two frames are charged and 32 is
    // enough.
    const Bytes file = datagen::BuildPictureFile({Frame(true, 4, 4, 1), Frame(true, 4, 4, 2), Frame(true, 4, 4, 3)});
    EXPECT_TRUE(ReadPictureFrames(file, 0, codec, kMaxPlaneWords, 48).has_value());
    EXPECT_FALSE(ReadPictureFrames(file, 0, codec, kMaxPlaneWords, 47).has_value());
    EXPECT_TRUE(ReadPictureFrames(file, 0, codec, 2, 32).has_value()) << "frames not read cost nothing";
}

// A 2,804-byte file of 100 empty frames, each declaring a plane of 2^24 words, is damaged: it loads
// nothing instead of unpacking 3.3 GB.
TEST_F(FileTest, EmptyFramesDeclaringHugePlanesLoadNothing)
{
    Bytes file;
    datagen::PutI32(file, 100);
    for (int i = 0; i < 100; ++i) {
        // These are the raw flag, the width and the height. A raw frame of 0 x 0 pixels may
        // declare only 0 words, so the first frame is already enough to refuse the file.
        for (const std::int32_t field : {1, 0, 0}) datagen::PutI32(file, field);
        datagen::PutI16(file, 0);
        datagen::PutI16(file, 0);
        datagen::PutI32(file, 1 << 24);   // plane words
        datagen::PutI32(file, 0);         // packed bytes
        datagen::PutI32(file, 0);         // no alternate plane
    }
    // The count takes 4 bytes and each frame 28, so 4 + 100 x 28 = 2804. A different size would
    // mean the fields above no longer follow the layout.
    ASSERT_EQ(file.size(), 2804u);
    Write("mouse!.i16", file);
    EXPECT_EQ(g.LoadPictureFile(0, "mouse!.i16"), 0);
    EXPECT_EQ(g.FindPicture(0), nullptr);
}

TEST_F(FileTest, PalettesAndBlendTables)
{
    datagen::PaletteFile pal;
    pal.kind = 1;
    pal.palette[4] = 11;   // entry 1's red
    pal.blend = datagen::BlendTable(128);
    Write("one.pal", datagen::BuildPaletteFile(pal));
    // A marker value fills both blend tables, so a write to the wrong one can be seen.
    std::fill(g.m_abyBlend.begin(), g.m_abyBlend.end(), 0xEE);
    EXPECT_EQ(g.LoadColorTable("one.pal"), 1);
    EXPECT_EQ(g.m_aPalette[1].r, 11);
    EXPECT_EQ(g.m_abyBlend[0], 0xEE);                                   // table 0 untouched
    // Each table has 256 x 256 = 65,536 bytes, and kind 1 fills the second. The byte compared is
    // in the last row, so the table has to have been copied nearly to its end.
    EXPECT_EQ(g.m_abyBlend[65536 + 255 * 256 + 1], pal.blend[255 * 256 + 1]);

    const auto kind2 = datagen::DemoPalette(2);
    Write("three.pal", datagen::BuildPaletteFile(kind2));
    EXPECT_EQ(g.LoadColorTable("three.pal"), 1);
    EXPECT_TRUE(std::equal(kind2.blend.begin(), kind2.blend.end(), g.m_abyBlend.begin()));

    datagen::PaletteFile plain;
    // This kind replaces the palette and leaves the blend table loaded from three.pal in place.
    plain.kind = 7;   // palette only
    plain.palette[0] = 99;
    Write("plain.pal", datagen::BuildPaletteFile(plain));
    EXPECT_EQ(g.LoadColorTable("plain.pal"), 1);
    EXPECT_EQ(g.m_aPalette[0].r, 99);
    EXPECT_TRUE(std::equal(kind2.blend.begin(), kind2.blend.end(), g.m_abyBlend.begin()));

    // Missing and damaged files change nothing.
    EXPECT_EQ(g.LoadColorTable("missing.pal"), 0);
    Bytes cut = datagen::BuildPaletteFile(kind2);
    cut.resize(cut.size() - 1);
    Write("cut.pal", cut);
    EXPECT_EQ(g.LoadColorTable("cut.pal"), 0);
    // All bytes are 1, so if a palette were read from this short file, entry 0's red would become
    // 1 instead of staying 99.
    Write("tiny.pal", Bytes(100, 1));
    EXPECT_EQ(g.LoadColorTable("tiny.pal"), 0);
    EXPECT_EQ(g.m_aPalette[0].r, 99);
}

TEST_F(FileTest, RotationTablesAndSelfTest)
{
    // The corner pixel in the key colour and the offset of -3 keep the bullet from being a uniform
    // block, so its turned picture depends on more than its size.
    datagen::PictureFrame bullet = Frame(true, 6, 3, 0x1234);
    bullet.image.At(0, 0) = kKeyColour;
    bullet.offsetX = -3;
    const Bytes tables = datagen::BuildRotationTables();

    // The files are added one by one. The return value speaks only for the tables in tfdata.dat,
    // while m_bRotateOk is set when the self-test with bullet01.i16 also reproduces prtest.dat, so
    // a true result can come with rotation off.
    EXPECT_FALSE(g.LoadRotationTables());   // no tfdata.dat: the caller reports it
    Write("tfdata.dat", Bytes(tables.begin(), tables.end() - 1));
    EXPECT_FALSE(g.LoadRotationTables());   // short
    Write("tfdata.dat", tables);
    EXPECT_TRUE(g.LoadRotationTables());    // no bullet01.i16: no rotation
    EXPECT_EQ(g.m_bRotateOk, 0);
    EXPECT_TRUE(g.HasRotationTables());
    Write("bullet01.i16", datagen::BuildPictureFile({bullet, Frame(false, 1, 1, 1)}));
    EXPECT_TRUE(g.LoadRotationTables());    // no prtest.dat
    EXPECT_EQ(g.m_bRotateOk, 0);
    Bytes expected = datagen::BuildRotationTest(bullet, tables);
    ASSERT_EQ(expected.size(), 20000u);
    Write("prtest.dat", expected);
    EXPECT_TRUE(g.LoadRotationTables());
    EXPECT_EQ(g.m_bRotateOk, 1);
    // One flipped bit in the very last byte has to turn rotation off again, so the comparison must
    // reach the end of the 20,000 bytes and an earlier success must not linger.
    expected[19999] ^= 1;
    Write("prtest.dat", expected);
    EXPECT_TRUE(g.LoadRotationTables());
    EXPECT_EQ(g.m_bRotateOk, 0);

    CGraphicsManager g555(&codecA, &codecB, 64, 32, {false, 2});
    // The tables are deleted first, so the true result below can't come from reading them.
    std::filesystem::remove(dir / "tfdata.dat");
    EXPECT_TRUE(g555.LoadRotationTables());   // 5-5-5 output reads nothing
    EXPECT_FALSE(g555.HasRotationTables());
    EXPECT_EQ(g555.m_bRotateOk, 0);
}

TEST_F(FileTest, RotationStepsTurnBackExactly)
{
    const auto tables = ParseRotationTables(datagen::BuildRotationTables());
    ASSERT_TRUE(tables);
    for (int n = 0; n < kRotationSteps; ++n) {
        // The opposite of step n is step 359 - n, so 0 pairs with 359 and 90 with 269. Equal
        // cosines and negated sines make the two turns cancel. The comparison is exact, with no
        // tolerance, so a table computed with slightly different rounding in its two halves would
        // fail.
        const auto a = static_cast<std::size_t>(n), b = static_cast<std::size_t>(359 - n);
        EXPECT_EQ(tables->afCos[a], tables->afCos[b]) << n;
        EXPECT_EQ(tables->afSin[a], -tables->afSin[b]) << n;
    }
    EXPECT_GT(tables->afSin[90], 0.99f);   // counterclockwise on the screen as n grows
}

TEST_F(FileTest, FontsLoadFromTheDataFolder)
{
    datagen::LatinFont latin{};
    latin['A'][0] = 0x80;
    Write("Eng.fnt", datagen::BuildLatinFont(latin));
    Write("chFont.dat", datagen::BuildChFont({datagen::BoxGlyph(0xB0, 0xA1)}));
    g.LoadFonts();
    EXPECT_EQ(g.Fonts().LatinGlyph('A')[0], 0x80);
    ASSERT_NE(g.Fonts().Glyph12(0xB0, 0xA1), nullptr);
    EXPECT_EQ(g.Fonts().Glyph12(0xB0, 0xA1)[0], 0xFF);   // the box's top row, columns 0-7
    EXPECT_EQ(g.Fonts().Glyph12(0xB0, 0xA1)[1], 0xF0);   // columns 8-11
    EXPECT_EQ(g.Fonts().Glyph12(0xB0, 0xA2), nullptr);
    std::filesystem::remove(dir / "chFont.dat");
    // Loading again doesn't keep glyphs from the previous load: chFont.dat is gone, so its glyph
    // disappears, while Eng.fnt is still there and loads as before.
    g.LoadFonts();   // a missing file leaves its glyphs blank
    EXPECT_EQ(g.Fonts().Glyph12(0xB0, 0xA1), nullptr);
    EXPECT_EQ(g.Fonts().LatinGlyph('A')[0], 0x80);
}

}  // namespace
