/*
 * Checks the builders that write the game's data files, by building a file in memory and reading
 * it back at fixed offsets or with the client's own codec. Packed parts go through
 * CLzhCodec::Decompress, which is told the unpacked size, so builder and client must agree on both
 * layout and compression. The later tests mostly run the mkdata and lzh programs as separate
 * processes in a temporary folder and judge them by exit code and by the files they leave. One of
 * them also points the client's loaders at a generated set through the data folder setting, and
 * clears that setting when done.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "client/data/game_data.h"
#include "client/data/game_tables.h"
#include "client/data/lzh_codec.h"
#include "client/data/mini_notice.h"
#include "platform/le_reader.h"
#include "platform/paths.h"
#include "client/base/game_settings.h"
#include "tests/support/test_support.h"
#include "tools/mkdata/lib/fourword_file.h"
#include "tools/mkdata/lib/palette_file.h"
#include "tools/mkdata/lib/picture_file.h"
#include "tools/mkdata/lib/startup_files.h"
#include "tools/mkdata/lib/wave_file.h"

namespace {

using namespace datagen;
// The little-endian i32 at p, read as the game's readers read it.
std::int32_t ReadI32(const std::uint8_t* p) { return platform::LeReader(p, 4).I32(); }

// Reads the file as the picture store does, field by field.
struct Reader {
    // Held by reference, so the file's bytes must outlive the reader.
    const Bytes& b;
    // Offset of the next unread byte. The reads move it forward only, so fields must be read in
    // file order, and at the end it should equal the file size.
    std::size_t at = 0;
    std::int32_t I32()
    {
        (void)b.at(at + 3);   // throws past the end
        const std::int32_t v = ReadI32(&b[at]);
        at += 4;
        return v;
    }
    // The two bytes are joined as an int and then narrowed to 16 bits, which brings the sign back:
    // FD FF becomes 0xFFFD, which is -3.
    std::int16_t I16()
    {
        const auto v = static_cast<std::int16_t>(b.at(at) | b.at(at + 1) << 8);
        at += 2;
        return v;
    }
    // Copies the next n bytes out and steps over them. The caller passes a packed size just read
    // from the file, and that many bytes must still be left.
    Bytes Take(std::size_t n)
    {
        Bytes out(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
        at += n;
        return out;
    }
};

// Joins byte pairs, low byte first, so an unpacked plane can be compared with an image's 16-bit
// pixels. An odd last byte would be dropped.
std::vector<std::uint16_t> Words(const Bytes& bytes)
{
    std::vector<std::uint16_t> w(bytes.size() / 2);
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return w;
}

TEST(DatagenTest, PictureFilesHoldRawAndSpanPlanesAndTheAlternatePlane)
{
    Image raw = PlaceholderImage(20, 10, MakeColor565(200, 100, 50), "OK");
    // The key colour marks pixels that are not stored in span rows, so only the three pixels set
    // below should reach the file.
    Image spans = Image::Filled(6, 2, kKeyColour);
    spans.At(1, 0) = 1;
    spans.At(2, 0) = 2;
    spans.At(5, 1) = 3;
    std::vector<PictureFrame> frames(2);
    frames[0].image = raw;
    frames[0].offsetX = -3;
    frames[0].offsetY = 4;
    frames[0].alternate = AlternatePlane{Mirrored(raw), 7, -8};
    frames[1].raw = false;
    frames[1].image = spans;
    const Bytes file = BuildPictureFile(frames);

    CLzhCodec codec;
    Reader r{file};
    ASSERT_EQ(r.I32(), 2);
    // Frame 0: raw, with an alternate plane.
    EXPECT_EQ(r.I32(), 1);
    EXPECT_EQ(r.I32(), 20);
    EXPECT_EQ(r.I32(), 10);
    EXPECT_EQ(r.I16(), -3);
    EXPECT_EQ(r.I16(), 4);
    std::int32_t words = r.I32();
    // Plane sizes are counted in 16-bit words, one per pixel for a raw plane: 20 x 10 = 200.
    // Decompress wants bytes, hence the doubling below.
    ASSERT_EQ(words, 200);
    std::int32_t packed = r.I32();
    EXPECT_EQ(Words(codec.Decompress(r.Take(static_cast<std::size_t>(packed)), 2 * static_cast<std::size_t>(words))), raw.pixels);
    // The alternate plane repeats the pattern of word count, offsets, packed size and data, but
    // has no width or height of its own.
    words = r.I32();
    ASSERT_EQ(words, 200);
    EXPECT_EQ(r.I16(), 7);
    EXPECT_EQ(r.I16(), -8);
    packed = r.I32();
    EXPECT_EQ(Words(codec.Decompress(r.Take(static_cast<std::size_t>(packed)), 2 * static_cast<std::size_t>(words))),
              Mirrored(raw).pixels);
    // Frame 1: span rows, no alternate plane.
    EXPECT_EQ(r.I32(), 0);
    EXPECT_EQ(r.I32(), 6);
    EXPECT_EQ(r.I32(), 2);
    // Frame 1 left its offsets at their defaults. They are read only to move the cursor past them.
    r.I16();
    r.I16();
    words = r.I32();
    packed = r.I32();
    const Bytes plane = codec.Decompress(r.Take(static_cast<std::size_t>(packed)), 2 * static_cast<std::size_t>(words));
    // As words, row 0 is 12, 1, 1, 2, 1, 2: its length of 12 bytes counting itself, one span, one
    // column skipped, two pixels, then the pixels 1 and 2. Row 1 is 10, 1, 5, 1, 3: 10 bytes, one
    // span, five columns skipped, one pixel of value 3.
    EXPECT_EQ(plane, (Bytes{12, 0, 1, 0, 1, 0, 2, 0, 1, 0, 2, 0, 10, 0, 1, 0, 5, 0, 1, 0, 3, 0}));
    // A word count of zero stands for no alternate plane, and neither offsets nor a packed size
    // follow it.
    EXPECT_EQ(r.I32(), 0);
    EXPECT_EQ(r.at, file.size());
}

// A white background must get black label pixels and a dark blue one white pixels. The count only
// has to pass 10, so the test does not depend on the exact shape of the letter.
TEST(DatagenTest, PlaceholderLabelsAreDrawnInAContrastingColour)
{
    const Image light = PlaceholderImage(40, 12, MakeColor565(255, 255, 255), "A");
    const Image dark = PlaceholderImage(40, 12, MakeColor565(0, 0, 64), "A");
    auto count = [](const Image& image, std::uint16_t colour) {
        return std::count(image.pixels.begin(), image.pixels.end(), colour);
    };
    EXPECT_GT(count(light, MakeColor565(0, 0, 0)), 10);
    EXPECT_GT(count(dark, MakeColor565(255, 255, 255)), 10);
}

// The layout is a kind byte, the palette, and for kinds 1 and 2 a 32-bit packed size with the
// packed blend tables behind it.
TEST(DatagenTest, PaletteFilesOfEachKind)
{
    CLzhCodec codec;
    for (const std::uint8_t kind : {0, 1, 2}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const PaletteFile pal = DemoPalette(kind);
        const Bytes file = BuildPaletteFile(pal);
        ASSERT_GE(file.size(), 1u + kPaletteBytes);
        EXPECT_EQ(file[0], kind);
        EXPECT_TRUE(std::equal(pal.palette.begin(), pal.palette.end(), file.begin() + 1));
        // Kind 0 ends after the palette. Going on would read a packed size past the end of the
        // file.
        if (kind == 0) {
            EXPECT_EQ(file.size(), 1u + kPaletteBytes);
            continue;
        }
        const std::size_t blendSize = kind == 1 ? kBlendTableBytes : 3 * kBlendTableBytes;
        const auto packed = static_cast<std::size_t>(ReadI32(&file[1 + kPaletteBytes]));
        ASSERT_EQ(file.size(), 1 + kPaletteBytes + 4 + packed);
        const Bytes blend = codec.Decompress(Bytes(file.begin() + 1 + kPaletteBytes + 4, file.end()), blendSize);
        EXPECT_EQ(blend, pal.blend);
        // The half-and-half table is kind 1's only table and kind 2's second.
        const std::size_t half = kind == 1 ? 0 : kBlendTableBytes;
        // Entry [200][100] of a 256-wide table mixes the two levels equally: (25600 + 12800) / 256
        // = 150.
        EXPECT_EQ(blend[half + 200 * 256 + 100], (200 * 128 + 100 * 128) / 256);
    }
}

TEST(DatagenTest, WaveFilesHaveTheFormatBlockAtByte20AndADataChunk)
{
    WaveFile wave = ToneWave(440, 50, 8000);
    // A small chunk with a two-byte body, put in so that the data chunk does not start where a
    // plain file would have it.
    wave.chunkBeforeData = {'L', 'I', 'S', 'T', 2, 0, 0, 0, 'a', 'b'};
    const Bytes file = BuildWaveFile(wave);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
    // The RIFF size leaves out its own four bytes and the four of the tag before it.
    EXPECT_EQ(static_cast<std::size_t>(ReadI32(&file[4])), file.size() - 8);
    EXPECT_EQ(file[20] | file[21] << 8, 1);                            // PCM
    EXPECT_EQ(file[22] | file[23] << 8, 1);                            // mono
    EXPECT_EQ(ReadI32(&file[24]), 8000);
    EXPECT_EQ(file[34] | file[35] << 8, 16);
    const std::string text(file.begin(), file.end());
    const std::size_t data = text.find("data");
    ASSERT_NE(data, std::string::npos);
    // The RIFF header takes 12 bytes, the format chunk's header 8 and its body 16, so without the
    // extra chunk the data chunk would start at 36.
    EXPECT_GT(data, 36u);                                              // after the extra chunk
    // 50 ms at 8000 samples a second is 400 samples, and at two bytes each 800 bytes.
    EXPECT_EQ(static_cast<std::size_t>(ReadI32(&file[data + 4])), 800u);
    EXPECT_EQ(wave.samples.size(), 800u);

    wave.dataChunk = false;
    wave.formatTag = 3;
    const Bytes noData = BuildWaveFile(wave);
    EXPECT_EQ(std::string(noData.begin(), noData.end()).find("data"), std::string::npos);
    EXPECT_EQ(noData[20], 3);
}

// A record is 48 bytes: four address bytes and two port bytes, each value spread over eight file
// bytes that carry one bit apiece at the position the settings give.
TEST(DatagenTest, IpDatSpreadsEachValueOneBitPerByteInTheSettingsLayout)
{
    const auto positions = DefaultSettings().ipDatBitPositions;
    BrokerRecord a;
    a.address = {10, 20, 30, 40};
    a.port = 0x1234;
    BrokerRecord b;
    b.address = {192, 168, 1, 255};
    b.port = 41811;
    const Bytes file = BuildIpDat({a, b}, positions, 77);
    // Three zones of 288 bytes, each holding six records of 48.
    ASSERT_EQ(file.size(), 864u);
    // First value of record 0 is 10 = 0b00001010: bit 1 sits at positions[1] of file byte 1.
    for (int bit = 0; bit < 8; ++bit)
        EXPECT_EQ((file[static_cast<std::size_t>(bit)] >> positions[static_cast<std::size_t>(bit)]) & 1, (10 >> bit) & 1) << bit;
    // Records repeat: zone 2's record 1 (offset 2 x 288 + 48) is the second record given.
    const BrokerRecord back = ReadIpDatRecord(file, 2 * 288 + 48, positions);
    EXPECT_EQ(back.address, b.address);
    EXPECT_EQ(back.port, b.port);
    EXPECT_EQ(ReadIpDatRecord(file, 0, positions).port, 0x1234);
    // The port's high byte comes first.
    std::uint8_t high = 0;
    // The port follows the four address values, 4 x 8 = 32 bytes into the record. Byte 32 + bit
    // carries that bit of the high half, so or-ing the eight together rebuilds 0x12.
    for (int bit = 0; bit < 8; ++bit) high |= static_cast<std::uint8_t>(((file[32 + static_cast<std::size_t>(bit)] >> positions[static_cast<std::size_t>(bit)]) & 1) << bit);
    EXPECT_EQ(high, 0x12);
}

TEST(DatagenTest, MkdataIpDatFollowsTheSettingsFileItIsGiven)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "client.cfg", std::string("ipdat_bit_positions = 76543210\n"));
    const std::string out = (dir / "ip.dat").string();
    ASSERT_EQ(testsupport::RunProgram({testsupport::BinPath("mkdata").string(), "ipdat", "--settings",
                                       (dir / "client.cfg").string(), out, "10.1.2.3:4567"})
                  .exitCode,
              0);
    const std::string text = testsupport::ReadFile(out);
    const Bytes file(text.begin(), text.end());
    // The positions are spelled out here rather than taken from the defaults, so the record reads
    // back only if mkdata used the file's reversed order. Record 5 is the first zone's last, and
    // holds the one broker given because records repeat.
    const BrokerRecord r = ReadIpDatRecord(file, 5 * 48, {7, 6, 5, 4, 3, 2, 1, 0});
    EXPECT_EQ(r.address, (std::array<std::uint8_t, 4>{10, 1, 2, 3}));
    EXPECT_EQ(r.port, 4567);
    EXPECT_EQ(testsupport::RunProgram({testsupport::BinPath("mkdata").string(), "ipdat", "--settings",
                                       (dir / "missing.cfg").string(), out})
                  .exitCode,
              2);
}

TEST(DatagenTest, SmallStartUpFiles)
{
    EXPECT_EQ(BuildTextLines({"127.0.0.1", "10.0.0.2"}), (Bytes{'1', '2', '7', '.', '0', '.', '0', '.', '1', '\r', '\n', '1', '0', '.', '0', '.', '0', '.', '2', '\r', '\n'}));
    EXPECT_EQ(BuildZoneDat(5), (Bytes{5, 0, 0, 0}));

    const Bytes table = FourWordTable({"abcd", "ef", "toolong"});
    // Each word fills a four-byte slot: "ef" is padded with zeros and "toolong" is cut to "tool".
    EXPECT_EQ(table, (Bytes{'a', 'b', 'c', 'd', 'e', 'f', 0, 0, 't', 'o', 'o', 'l'}));
    const Bytes file = BuildFourWordFile(table);
    // The unpacked size comes first, 3 slots x 4 = 12 bytes, then the packed size, then the packed
    // table.
    EXPECT_EQ(ReadI32(&file[0]), 12);
    const auto packed = static_cast<std::size_t>(ReadI32(&file[4]));
    ASSERT_EQ(file.size(), 8 + packed);
    CLzhCodec codec;
    EXPECT_EQ(codec.Decompress(Bytes(file.begin() + 8, file.end()), table.size()), table);
    EXPECT_EQ(FourWordTable(std::vector<std::string>(3000, "w")).size(), kFourWordTableBytes);
}

TEST(DatagenTest, MkdataDemoWritesTheDataSetSoFar)
{
    testsupport::TempDir dir;
    const auto result = testsupport::RunProgram({testsupport::BinPath("mkdata").string(), "demo", (dir / "demo").string()});
    ASSERT_EQ(result.exitCode, 0) << result.out;
    for (const char* name : {"newlobby_cha.i16", "charinfo.dat", "character.dat", "item.dat", "stage.dat", "game.dat",
                             "macro.dat", "MiniNotice.txt", "ip.dat", "ip_china.dat", "zone.dat", "fourword.dat",
                             "Select1.wav", "Bomb13-2.wav"})
        EXPECT_TRUE(std::filesystem::exists(dir / "demo" / name)) << name;
    EXPECT_EQ(std::filesystem::file_size(dir / "demo" / "ip.dat"), 864u);
    EXPECT_EQ(std::filesystem::file_size(dir / "demo" / "newlobby_cha.i16"), gametables::kContainerSize);

    // The client's loaders take the set as it is.
    platform::SetDataFolder((dir / "demo").string());
    CLzhCodec codec;
    auto data = std::make_unique<CGameData>();
    EXPECT_EQ(data->Load(&codec), 1);
    EXPECT_EQ(data->m_iMapCount, 20);
    EXPECT_EQ(data->IsFriendName("friend1"), 1);
    auto ticker = std::make_unique<CMiniNotice>();
    ticker->Load();
    EXPECT_GT(ticker->m_iDelay, 0);
    EXPECT_GT(ticker->m_nWaitCount, 0);
    // The temporary folder goes away with this test, so a later test in the same process must not
    // be left pointing at it.
    platform::SetDataFolder("");
}

// The refused cases are a zero width, an unknown picture kind, an address byte above 255, a zone
// that is not a number, and a demo without its output folder.
TEST(DatagenTest, MkdataCommandsRefuseBadArguments)
{
    testsupport::TempDir dir;
    const std::string mkdata = testsupport::BinPath("mkdata").string();
    const std::string out = (dir / "x").string();
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {mkdata, "picture", out, "raw:0x5:ffffff"},
             {mkdata, "picture", out, "oval:5x5:ffffff"},
             {mkdata, "ipdat", out, "300.1.1.1:5"},
             {mkdata, "zone", out, "five"},
             {mkdata, "demo"},
         }) {
        EXPECT_EQ(testsupport::RunProgram(args).exitCode, 2) << args[1];
    }
    EXPECT_EQ(testsupport::RunProgram({mkdata, "picture", out, "raw:8x4:ff0000:A", "span:6x6:00ff00"}).exitCode, 0);
    // The string from ReadFile is a temporary that lives until the end of the full expression,
    // long enough for ReadI32 to read the frame count from it.
    EXPECT_EQ(ReadI32(reinterpret_cast<const std::uint8_t*>(testsupport::ReadFile(out).data())), 2);
}

TEST(DatagenTest, LzhCommandPacksAndUnpacks)
{
    testsupport::TempDir dir;
    const std::string lzh = testsupport::BinPath("lzh").string();
    const std::string text(5000, 'q');
    testsupport::WriteFile(dir / "in", text + "tail");
    ASSERT_EQ(testsupport::RunProgram({lzh, "pack", (dir / "in").string(), (dir / "packed").string()}).exitCode, 0);
    // The unpacked size is given on the command line: 5000 letters and the four of "tail".
    ASSERT_EQ(testsupport::RunProgram({lzh, "unpack", (dir / "packed").string(), (dir / "out").string(), "5004"}).exitCode, 0);
    EXPECT_EQ(testsupport::ReadFile(dir / "out"), text + "tail");
    // The failing runs name the same output path, so they come after its contents have been
    // compared.
    EXPECT_NE(testsupport::RunProgram({lzh, "unpack", (dir / "missing").string(), (dir / "out").string(), "4"}).exitCode, 0);
    EXPECT_EQ(testsupport::RunProgram({lzh, "unpack", (dir / "packed").string(), (dir / "out").string(), "-4"}).exitCode, 2);
    EXPECT_EQ(testsupport::RunProgram({lzh, "squeeze"}).exitCode, 2);
}

// Paths that cannot be read or made end the command with exit 2, never an uncaught exception.
TEST(DatagenTest, LzhCommandReportsPathsItCannotUse)
{
    testsupport::TempDir dir;
    const std::string lzh = testsupport::BinPath("lzh").string();
    testsupport::WriteFile(dir / "in", "bytes");
    // In turn: a folder given as the input to pack, an output whose parent folder does not exist,
    // and a folder given as the input to unpack.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"pack", dir.path().string(), (dir / "out").string()},
          {"pack", (dir / "in").string(), (dir / "no" / "out").string()},
          {"unpack", dir.path().string(), (dir / "out").string(), "4"}}) {
        std::vector<std::string> argv = {lzh};
        argv.insert(argv.end(), args.begin(), args.end());
        EXPECT_EQ(testsupport::RunProgram(argv).exitCode, 2) << args[1] << " " << args[2];
    }
}

}  // namespace
