#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/render/draw_object.h"
#include "client/render/picture_frame.h"
#include "tests/render/frame_test_util.h"
#include "tools/mkdata/lib/picture_file.h"

namespace {

using frametest::At;
using frametest::Compose;

std::unique_ptr<CPictureFrame> RawFrame(int id, int width, int height, std::vector<std::uint16_t> pixels,
                                        int offsetX = 0, int offsetY = 0)
{
    auto frame = std::make_unique<CPictureFrame>(id);
    frame->m_bRaw = 1;
    frame->m_iWidth = width;
    frame->m_iHeight = height;
    frame->m_sOffsetX = static_cast<std::int16_t>(offsetX);
    frame->m_sOffsetY = static_cast<std::int16_t>(offsetY);
    frame->m_iPlaneWords = static_cast<int>(pixels.size());
    frame->m_pPlane = std::make_unique<std::uint16_t[]>(pixels.size());
    std::copy(pixels.begin(), pixels.end(), frame->m_pPlane.get());
    return frame;
}

// A span-plane frame of these pixels (key pixels left out), encoded as picture files store it.
std::unique_ptr<CPictureFrame> SpanFrame(int id, int width, int height, const std::vector<std::uint16_t>& pixels)
{
    datagen::Image image;
    image.width = width;
    image.height = height;
    image.pixels = pixels;
    const datagen::Bytes bytes = datagen::PlaneBytes(image, false);
    std::vector<std::uint16_t> plane(bytes.size() / 2);
    for (std::size_t i = 0; i < plane.size(); ++i) plane[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    auto frame = RawFrame(id, width, height, plane);
    frame->m_bRaw = 0;
    return frame;
}

TEST(PictureStore, IdsSplitIntoBankAndIndex)
{
    CGraphicsManager g(nullptr, nullptr, 16, 16);
    for (const int id : {998, 999, 1000, 1001, 1002}) ASSERT_NE(g.AddPicture(RawFrame(id, 1, 1, {1})), nullptr);
    const CPictureFrame* const frame = g.FindPicture(1001);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_nType, 1);
    EXPECT_EQ(frame->m_nSub, 1);
    EXPECT_EQ(frame->Id(), 1001);
    EXPECT_EQ(g.FindPicture(998)->m_nType, 0);
    EXPECT_EQ(g.AddPicture(RawFrame(1000, 1, 1, {2})), nullptr);   // taken: the old frame stays
    EXPECT_EQ(g.FindPicture(1000)->m_pPlane[0], 1);
    EXPECT_EQ(g.FindPicture(-1), nullptr);
}

TEST(PictureStore, UnloadStopsAtTheFirstGap)
{
    CGraphicsManager g(nullptr, nullptr, 16, 16);
    for (const int id : {1000, 1001, 1002, 1003, 1004, 1006}) g.AddPicture(RawFrame(id, 1, 1, {1}));
    g.UnloadPictures(1000);
    for (int id = 1000; id <= 1005; ++id) EXPECT_EQ(g.FindPicture(id), nullptr) << id;
    EXPECT_NE(g.FindPicture(1006), nullptr);
    g.RemovePicture(g.FindPicture(1006));
    EXPECT_EQ(g.FindPicture(1006), nullptr);
    // Loaded again after the unload: the new frame is the one found.
    ASSERT_NE(g.AddPicture(RawFrame(1000, 1, 1, {2})), nullptr);
    EXPECT_EQ(g.FindPicture(1000)->m_pPlane[0], 2);
}

TEST(PictureDraw, PlainAlternateAndMissingPictures)
{
    CGraphicsManager g(nullptr, nullptr, 16, 8);
    auto frame = RawFrame(5, 2, 1, {11, 12}, 1, 2);
    g.AddPicture(std::move(frame));
    auto withAlt = RawFrame(6, 2, 1, {21, 22});
    withAlt->m_pAltPlane = std::make_unique<std::uint16_t[]>(2);
    withAlt->m_pAltPlane[0] = 31;
    withAlt->m_pAltPlane[1] = 32;
    withAlt->m_iAltPlaneWords = 2;
    withAlt->m_sAltOffsetX = 4;
    g.AddPicture(std::move(withAlt));

    g.DrawPicture(5, 3, 3, 10, 1, nullptr);     // no alternate plane: the main one at its offsets
    g.DrawPicture(6, 0, 0, 10, 1, nullptr);     // the alternate plane at its own offsets
    g.DrawPicture(6, 0, 1, 10, 0, nullptr);
    g.DrawPicture(7, 0, 2, 10, 0, nullptr);     // not loaded: nothing
    const auto px = Compose(g);
    EXPECT_EQ(At(px, g, 4, 5), 11);
    EXPECT_EQ(At(px, g, 5, 5), 12);
    EXPECT_EQ(At(px, g, 4, 0), 31);
    EXPECT_EQ(At(px, g, 0, 1), 21);
    EXPECT_EQ(At(px, g, 0, 2), 0);
}

TEST(PictureDraw, SpanPlanesSkipKeyPixelsAndRowsAboveTheFrame)
{
    CGraphicsManager g(nullptr, nullptr, 16, 8);
    CDrawObject owner(1, 1);
    g.AddPicture(SpanFrame(1, 4, 3, {1, kKeyColour, 3, 4,
                                     5, 6, kKeyColour, kKeyColour,
                                     kKeyColour, kKeyColour, kKeyColour, 12}));
    g.FillBox(0, 0, 16, 8, 0x0841, 5, nullptr);
    g.DrawPicture(1, 2, -1, 10, 0, &owner);   // row 0 lies above the frame
    const auto px = Compose(g);
    EXPECT_EQ(At(px, g, 2, 0), 5);
    EXPECT_EQ(At(px, g, 3, 0), 6);
    EXPECT_EQ(At(px, g, 4, 0), 0x0841);
    EXPECT_EQ(At(px, g, 5, 1), 12);
    EXPECT_EQ(g.ObjectAtPoint(3, 0), &owner);
    EXPECT_EQ(g.ObjectAtPoint(4, 0), nullptr);   // a key pixel answers for what lies under it
}

TEST(PictureDraw, TranslucentLevels)
{
    const std::vector<std::uint16_t> shape = {0xFFFF, kKeyColour, 0xFFFF, 0xFFFF};
    CGraphicsManager g(nullptr, nullptr, 8, 2);
    g.AddPicture(SpanFrame(1, 4, 1, shape));
    g.AddPicture(RawFrame(2, 4, 1, shape));
    auto lit = [&] { g.FillBox(0, 0, 8, 2, 0xFFFF, 10, nullptr); };

    // A span frame at level 2 halves what lies under its visible pixels, nothing else.
    lit();
    g.DrawPictureTranslucent(1, 1, 0, 2, 0, nullptr);
    auto px = Compose(g);
    const std::uint16_t expected[] = {0xFFFF, 0x7BEF, 0xFFFF, 0x7BEF, 0x7BEF, 0xFFFF};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(At(px, g, x, 0), expected[x]) << x;

    // A raw frame at level 2 lays every pixel (the key colour too) over what lies under it, half and half.
    g.BeginFrame(0);
    g.FillBox(0, 0, 8, 2, 0x0000, 10, nullptr);
    g.DrawPictureTranslucent(2, 0, 0, 2, 0, nullptr);
    px = Compose(g);
    EXPECT_EQ(At(px, g, 0, 0), (15 << 11) | (31 << 5) | 15);
    EXPECT_EQ(At(px, g, 1, 0), (15 << 11) | (0 << 5) | 15);

    // Level 4: opaque at the top depth; level 0: nothing.
    g.BeginFrame(0);
    g.FillBox(0, 0, 8, 2, 0x1111, 65534, nullptr);
    g.DrawPictureTranslucent(2, 0, 1, 4, 0, nullptr);
    g.DrawPictureTranslucent(2, 0, 0, 0, 0, nullptr);
    px = Compose(g);
    EXPECT_EQ(At(px, g, 0, 1), 0xFFFF);
    EXPECT_EQ(At(px, g, 0, 0), 0x1111);
}

TEST(PictureDraw, BlendedAndScaledRows)
{
    CGraphicsManager g(nullptr, nullptr, 8, 8);
    g.AddPicture(RawFrame(1, 2, 1, {0xFFFF, 0x0000}));
    g.DrawPictureBlended(1, 0, 0, 0x0000, 10, 0, nullptr);
    const std::vector<std::uint16_t> rows = {1, 2, 3, 4};   // four rows of one pixel
    g.DrawRawRowsScaled(0, -1, rows.data(), 1, 4, 8, 10, nullptr);   // doubled; the row above line 0 is skipped
    const auto px = Compose(g);
    EXPECT_EQ(At(px, g, 0, 0), 1);   // the source did not advance for the skipped row
    EXPECT_EQ(At(px, g, 0, 1), 1);
    EXPECT_EQ(At(px, g, 0, 2), 2);
    EXPECT_EQ(At(px, g, 0, 6), 4);
    EXPECT_EQ(At(px, g, 1, 0), 0);
}

RotationTables QuarterTurnTables()
{
    // Entries 0 and 359 do not turn; 90 turns a quarter and 269 back.
    RotationTables t;
    t.afCos[0] = t.afCos[359] = 1.0f;
    t.afSin[90] = 1.0f;
    t.afSin[269] = -1.0f;
    return t;
}

TEST(PictureDraw, RotatedDrawingWrapsAnglesAndLeavesKeyPixelsOut)
{
    const std::vector<std::uint16_t> pixels = {1, 2, 3, kKeyColour};   // 2 x 2
    auto frameAt = [&](int angle) {
        CGraphicsManager g(nullptr, nullptr, 16, 16);
        g.SetRotationTables(QuarterTurnTables());
        g.AddPicture(RawFrame(1, 2, 2, pixels));
        g.DrawPictureRotated(1, 8, 8, angle, 10, nullptr);
        return Compose(g);
    };
    const auto straight = frameAt(0);
    EXPECT_EQ(frameAt(360), straight);
    EXPECT_EQ(frameAt(-1), frameAt(359));
    // Without a turn the quadrilateral spans both edges, so the last column and row repeat.
    CGraphicsManager g(nullptr, nullptr, 16, 16);
    EXPECT_EQ(At(straight, g, 8, 8), 1);
    EXPECT_EQ(At(straight, g, 9, 8), 2);
    EXPECT_EQ(At(straight, g, 10, 8), 2);
    EXPECT_EQ(At(straight, g, 8, 9), 3);
    EXPECT_EQ(At(straight, g, 9, 9), 0);   // the key pixel is not drawn
    EXPECT_EQ(At(straight, g, 8, 10), 3);

    // Without tables nothing is drawn.
    CGraphicsManager none(nullptr, nullptr, 16, 16);
    none.AddPicture(RawFrame(1, 2, 2, pixels));
    none.DrawPictureRotated(1, 8, 8, 0, 10, nullptr);
    const auto empty = Compose(none);
    EXPECT_TRUE(std::all_of(empty.begin(), empty.end(), [](std::uint16_t v) { return v == 0; }));
}

TEST(PictureDraw, RotationTestPictureClampsIntoItsSquare)
{
    RotationTables t;
    for (int n = 0; n < kRotationSteps; ++n) t.afCos[static_cast<std::size_t>(n)] = 1.0f;   // no turn at all
    auto frame = RawFrame(0, 3, 2, {1, 2, 3, 4, 5, 6}, -60, 0);   // anchored far left of the square
    const auto picture = RenderRotationTest(*frame, t);
    ASSERT_EQ(picture.size(), 100u * 100u);
    // Every column lies left of the square and lands in column 0 of rows 50 to 52 (both edges included).
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            EXPECT_EQ(picture[static_cast<std::size_t>(y * 100 + x)] != 0, x == 0 && y >= 50 && y <= 52) << x << "," << y;
        }
    }
    const auto bytes = RotationTestBytes(picture);
    ASSERT_EQ(bytes.size(), 20000u);
    EXPECT_EQ(bytes[(51 * 100) * 2], picture[51 * 100] & 0xFF);
    EXPECT_EQ(bytes[(51 * 100) * 2 + 1], picture[51 * 100] >> 8);
}

}  // namespace
