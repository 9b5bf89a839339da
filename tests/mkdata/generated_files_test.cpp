// The demo generator's own pieces: MIDI timing, the stage canvas's ground and mask, padding to a size.
#include <gtest/gtest.h>

#include <vector>

#include "client/data/lzh_codec.h"
#include "client/render/picture_file.h"
#include "tools/mkdata/lib/midi_file.h"
#include "tools/mkdata/lib/stage_canvas.h"
#include "tools/mkdata/lib/stage_files.h"

namespace {

using namespace datagen;

// The track's events after the tempo and program changes, as (delta bytes, status) pairs read back.
std::vector<std::vector<std::uint8_t>> NoteDeltas(const Bytes& file)
{
    std::vector<std::vector<std::uint8_t>> deltas;
    std::size_t at = 22;   // MThd (14) + "MTrk" and its length
    while (at < file.size()) {
        std::vector<std::uint8_t> delta;
        do delta.push_back(file[at]);
        while (file[at++] & 0x80);
        const std::uint8_t status = file[at];
        if (status == 0xFF) {
            at += 3 + file[at + 2];
            continue;
        }
        at += (status & 0xF0) == 0xC0 ? 2 : 3;
        if ((status & 0xE0) == 0x80) deltas.push_back(delta);   // note on or off
    }
    return deltas;
}

TEST(MidiFileTest, DeltaTimesAreVariableLengthQuantities)
{
    struct Case {
        std::uint32_t length;
        std::vector<std::uint8_t> offDelta;
    };
    const Case cases[] = {
        {0, {0x00}}, {0x7F, {0x7F}}, {0x80, {0x81, 0x00}}, {0x3FFF, {0xFF, 0x7F}}, {0x4000, {0x81, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        MidiTune tune;
        tune.notes.push_back({0, c.length, 0, 60, 100});
        const auto deltas = NoteDeltas(BuildMidiFile(tune));
        ASSERT_EQ(deltas.size(), 2u) << c.length;
        EXPECT_EQ(deltas[0], std::vector<std::uint8_t>{0x00});
        EXPECT_EQ(deltas[1], c.offDelta) << c.length;
    }
}

TEST(MidiFileTest, NotesEndingWhereOthersStartAreReleasedFirst)
{
    MidiTune tune;
    tune.notes.push_back({10, 20, 0, 64, 100});
    tune.notes.push_back({0, 30, 1, 40, 100});   // ends at 30, where the next one starts
    tune.notes.push_back({30, 5, 0, 65, 100});
    const Bytes file = BuildMidiFile(tune);
    std::vector<std::uint8_t> statuses;
    for (std::size_t at = 22; at + 2 < file.size(); ++at)
        if ((file[at] & 0xE0) == 0x80 && file[at + 1] < 0x80) statuses.push_back(file[at] & 0xF0);
    // on (0), on (10), off (30), off (30), on (30), off (35)
    EXPECT_EQ(statuses, (std::vector<std::uint8_t>{0x90, 0x90, 0x80, 0x80, 0x90, 0x80}));
}

TEST(MidiFileTest, TunesFollowTheirSeed)
{
    EXPECT_EQ(BuildMidiFile(DemoTune(7)), BuildMidiFile(DemoTune(7)));
    EXPECT_NE(BuildMidiFile(DemoTune(7)), BuildMidiFile(DemoTune(8)));
}

TEST(StageCanvasTest, FrontAndMaskStartAtTheFirstGroundRowAndKeepMetalAndBedrock)
{
    StageCanvas canvas(700, 200);
    canvas.Rect(0, 800, 700, 160, Material::Soil);
    canvas.Rect(100, 600, 20, 200, Material::Metal);
    canvas.Ellipse(400, 850, 30, 20, Material::Rock);
    canvas.Bedrock(16);
    ASSERT_EQ(canvas.FirstGroundRow(), 600);

    const GroundColours colours = {{0, 200, 0}, {150, 100, 50}, {120, 120, 120}, {100, 110, 130}};
    const PictureFrame front = canvas.FrontFrame(colours);
    const PictureFrame mask = canvas.MaskFrame();
    EXPECT_EQ(front.offsetY, 600);
    EXPECT_EQ(front.image.height, 360);
    EXPECT_EQ(mask.offsetY, front.offsetY);
    struct Case {
        int x, y;
        bool air, permanent;
    };
    const Case cases[] = {
        {300, 700, true, false},   // air above the soil
        {300, 801, false, false},  // soil
        {110, 700, false, true},   // the metal post
        {400, 850, false, false},  // rock carves
        {300, 950, false, true},   // bedrock
    };
    for (const Case& c : cases) {
        EXPECT_EQ(front.image.At(c.x, c.y - 600) == kKeyColour, c.air) << c.x << "," << c.y;
        EXPECT_EQ(mask.image.At(c.x, c.y - 600) != kKeyColour, c.permanent) << c.x << "," << c.y;
    }
    // The surface colour lies on the soil's top rows only.
    EXPECT_EQ(front.image.At(300, 800 - 600), colours.surface.Colour());
    EXPECT_NE(front.image.At(300, 800 + StageCanvas::kSurfaceRows - 600), colours.surface.Colour());
}

TEST(StageFilesTest, PaddingGrowsWithZerosAndRefusesLongerFiles)
{
    Bytes file = {1, 2, 3};
    EXPECT_TRUE(PadToSize(file, 6));
    EXPECT_EQ(file, (Bytes{1, 2, 3, 0, 0, 0}));
    EXPECT_FALSE(PadToSize(file, 5));
    // A padded picture file still reads as its frames.
    Bytes front = BuildStageFiles(3).front;
    ASSERT_TRUE(PadToSize(front, front.size() + 1000));
    CLzhCodec codec;
    const auto frames = ReadPictureFrames(front, 0, codec);
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->size(), 2u);
}

}  // namespace
