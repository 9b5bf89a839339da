// Picture drawing of CGraphicsManager: frames from the store and the row routines they are made of.
#include <cstddef>
#include <limits>

#include "client/render/graphics_manager.h"
#include "client/render/object_list.h"
#include "client/render/picture_frame.h"

namespace {

// Stores, removes and draws picture frames by id. A draw call finds its frame through
// m_PictureIndex, ForFramePlane picks the plane and adds its offsets, and a raw or span row
// routine walks the plane line by line and passes runs of pixels on. The two walkers cut only at
// the top and bottom of the frame; horizontal positions go on unchanged. The list m_pPictures owns
// the frames while the index holds plain pointers to them, so storing and removing must change
// both.
constexpr int kOpaqueLevel = 4;
constexpr std::uint16_t kShadowColour = 0;

// Calls row(line, pixels) for each row of a raw plane that lies on lines 0..frameHeight-1.
template <typename Row>
void ForEachRawRow(int y, const std::uint16_t* pixels, int width, int height, int frameHeight, Row row)
{
    if (!pixels || width <= 0) return;
    for (int r = 0; r < height; ++r) {
        const int line = y + r;
        // Lines only grow, so a row above the frame may still be followed by visible ones, while
        // the first line past the bottom ends the walk.
        if (line < 0) continue;
        if (line >= frameHeight) break;
        row(line, pixels + static_cast<std::ptrdiff_t>(r) * width);
    }
}

// Calls span(line, spanX, n, pixels) for each span of each row record of a span plane on lines
// 0..frameHeight-1. Rows above line 0 are stepped over by their row-bytes field.
template <typename Span>
void ForEachSpanRow(int y, const std::uint16_t* rows, int height, int frameHeight, Span span)
{
    constexpr int kRowHeaderWords = 2;
    constexpr int kSpanHeaderWords = 2;
    if (!rows) return;
    const std::uint16_t* record = rows;
    for (int r = 0; r < height; ++r) {
        const int line = y + r;
        if (line >= frameHeight) break;
        // The field counts bytes and includes the header. A row with one span of 3 pixels at x 5
        // is 14, 1, 5, 3 and the pixels: 7 words, so the next record starts 7 words on.
        const int rowWords = record[0] / 2;
        if (rowWords < kRowHeaderWords) return;   // not a row record: stop rather than loop in place
        if (line >= 0) {
            const std::uint16_t* p = record + kRowHeaderWords;
            // Span counts and lengths are used as they stand. ReadPictureFrames has
            // SpanPlaneIsWhole check them for the frames it returns; a span plane from elsewhere
            // needs the same check first.
            for (int s = 0; s < record[1]; ++s) {
                span(line, p[0], p[1], p + kSpanHeaderWords);
                p += kSpanHeaderWords + p[1];
            }
        }
        record += rowWords;
    }
}

// Calls raw(...) or span(...) with the frame's chosen plane at the drawing position plus its offsets.
template <typename Raw, typename Span>
void ForFramePlane(const CPictureFrame& frame, int x, int y, bool alternate, Raw raw, Span span)
{
    // The plane brings its own offsets, so the alternate look can sit at a different place from
    // the main one for the same x and y.
    const PicturePlane plane = frame.Plane(alternate);
    const int px = x + plane.sOffsetX;
    const int py = y + plane.sOffsetY;
    if (frame.m_bRaw) {
        raw(px, py, plane.pWords, frame.m_iWidth, frame.m_iHeight);
    } else {
        span(px, py, plane.pWords, frame.m_iWidth, frame.m_iHeight);
    }
}

}  // namespace

CPictureFrame* CGraphicsManager::FindPicture(int id) const
{
    if (id < 0) return nullptr;
    const auto found = m_PictureIndex.find(id);
    return found == m_PictureIndex.end() ? nullptr : found->second;
}

CPictureFrame* CGraphicsManager::StorePicture(std::unique_ptr<CPictureFrame> frame)
{
    // A taken id keeps its frame: the store deletes the new one.
    auto* const stored = static_cast<CPictureFrame*>(m_pPictures->Insert(std::move(frame)));
    // Null means the id was taken: the index then keeps pointing at the earlier frame, which the
    // list still owns.
    if (stored) m_PictureIndex[stored->Id()] = stored;
    return stored;
}


CPictureFrame* CGraphicsManager::AddPicture(std::unique_ptr<CPictureFrame> frame)
{
    return StorePicture(std::move(frame));
}

// Removes consecutive ids up to the first gap: with 5000, 5001 and 5003 stored, a call with 5000
// leaves 5003. A run may cross from one bank into the next, as from 5999 to 6000.
void CGraphicsManager::UnloadPictures(int firstId)
{
    // The counter is wider than int so that stepping past the largest id ends the loop instead of
    // overflowing.
    for (long long id = firstId; id >= 0 && id <= std::numeric_limits<int>::max(); ++id) {
        CPictureFrame* const frame = FindPicture(static_cast<int>(id));
        if (!frame) break;
        RemovePicture(frame);
    }
}

void CGraphicsManager::RemovePicture(CPictureFrame* frame)
{
    if (!frame) return;
    // The index entry goes first, because Id() reads the frame and Remove deletes it; an entry
    // left behind would point at freed memory. An entry of the same id that holds another frame is
    // kept.
    if (const auto found = m_PictureIndex.find(frame->Id()); found != m_PictureIndex.end() && found->second == frame)
        m_PictureIndex.erase(found);
    m_pPictures->Remove(frame);
}

void CGraphicsManager::DrawRawRows(int x, int y, const std::uint16_t* pixels, int width, int height,
                                   std::uint16_t depth, CDrawObject* owner)
{
    ForEachRawRow(y, pixels, width, height, Height(), [&](int line, const std::uint16_t* row) {
        InsertPixels(x, line, width, row, depth, owner);
    });
}

void CGraphicsManager::DrawRawRowsBlended(int x, int y, const std::uint16_t* pixels, int width, int height,
                                          std::uint16_t colour, std::uint16_t depth, CDrawObject* owner)
{
    ForEachRawRow(y, pixels, width, height, Height(), [&](int line, const std::uint16_t* row) {
        InsertPixelsBlended(x, line, width, row, colour, depth, owner);
    });
}

void CGraphicsManager::DrawRawRowsTranslucent(int x, int y, const std::uint16_t* pixels, int width, int height,
                                              int level, CDrawObject* owner)
{
    ForEachRawRow(y, pixels, width, height, Height(), [&](int line, const std::uint16_t* row) {
        OverlaySpans(x, line, width, row, level, owner);
    });
}

// Stretches or squeezes the picture vertically by repeating or skipping whole rows; the width
// stays. Four source rows over 8 lines give a step of 0.5, so the lines take rows 0, 0, 1, 1, 2,
// 2, 3, 3.
void CGraphicsManager::DrawRawRowsScaled(int x, int y, const std::uint16_t* pixels, int width, int sourceRows,
                                         int count, std::uint16_t depth, CDrawObject* owner)
{
    if (!pixels || width <= 0 || sourceRows <= 0 || count <= 0) return;
    const float step = static_cast<float>(sourceRows) / static_cast<float>(count);
    float source = 0.0f;
    for (int k = 0; k < count; ++k) {
        const int line = y + k;
        if (line < 0) continue;   // the source does not advance for rows above the frame
        if (line >= Height()) break;
        // Repeated float additions can round upwards; the limit keeps the row inside the plane.
        const int row = std::min(static_cast<int>(source), sourceRows - 1);
        InsertPixels(x, line, width, pixels + static_cast<std::ptrdiff_t>(row) * width, depth, owner);
        source += step;
    }
}

// The width is not needed, since each span carries its own x and pixel count. The parameter keeps
// the call the same as for DrawRawRows.
void CGraphicsManager::DrawSpanRows(int x, int y, const std::uint16_t* rows, int /*width*/, int height,
                                    std::uint16_t depth, CDrawObject* owner)
{
    ForEachSpanRow(y, rows, height, Height(), [&](int line, int spanX, int n, const std::uint16_t* pixels) {
        InsertPixels(x + spanX, line, n, pixels, depth, owner);
    });
}

void CGraphicsManager::DrawSpanRowsBlended(int x, int y, const std::uint16_t* rows, int /*width*/, int height,
                                           std::uint16_t colour, std::uint16_t depth, CDrawObject* owner)
{
    ForEachSpanRow(y, rows, height, Height(), [&](int line, int spanX, int n, const std::uint16_t* pixels) {
        InsertPixelsBlended(x + spanX, line, n, pixels, colour, depth, owner);
    });
}

// Uses only the position and length of the spans and ignores their pixels, so the result is a dark
// silhouette of the picture, not a faded copy of it.
void CGraphicsManager::DrawSpanRowsShaded(int x, int y, const std::uint16_t* rows, int /*width*/, int height,
                                          int level, CDrawObject* owner)
{
    ForEachSpanRow(y, rows, height, Height(), [&](int line, int spanX, int n, const std::uint16_t*) {
        ShadeSpans(x + spanX, line, n, kShadowColour, level, owner);
    });
}

void CGraphicsManager::DrawPicture(int id, int x, int y, std::uint16_t depth, int alternate, CDrawObject* owner)
{
    const CPictureFrame* const frame = FindPicture(id);
    if (!frame) return;
    ForFramePlane(*frame, x, y, alternate != 0,
        [&](int px, int py, const std::uint16_t* plane, int w, int h) { DrawRawRows(px, py, plane, w, h, depth, owner); },
        [&](int px, int py, const std::uint16_t* plane, int w, int h) { DrawSpanRows(px, py, plane, w, h, depth, owner); });
}

void CGraphicsManager::DrawPictureBlended(int id, int x, int y, std::uint16_t colour, std::uint16_t depth,
                                          int alternate, CDrawObject* owner)
{
    const CPictureFrame* const frame = FindPicture(id);
    if (!frame) return;
    ForFramePlane(*frame, x, y, alternate != 0,
        [&](int px, int py, const std::uint16_t* plane, int w, int h) {
            DrawRawRowsBlended(px, py, plane, w, h, colour, depth, owner);
        },
        [&](int px, int py, const std::uint16_t* plane, int w, int h) {
            DrawSpanRowsBlended(px, py, plane, w, h, colour, depth, owner);
        });
}

void CGraphicsManager::DrawPictureTranslucent(int id, int x, int y, int level, int alternate, CDrawObject* owner)
{
    // The opaque level is an ordinary draw at kDepthTop. Levels 1 to 3 go on below as 0 to 2, and
    // any other level draws nothing.
    if (level == kOpaqueLevel) {
        DrawPicture(id, x, y, kDepthTop, alternate, owner);
        return;
    }
    const CPictureFrame* const frame = FindPicture(id);
    if (!frame || level <= 0 || level > kOpaqueLevel) return;
    // The two kinds of frame differ here: a raw plane is overlaid with its own pixels, a span
    // plane only shades what its spans cover.
    ForFramePlane(*frame, x, y, alternate != 0,
        [&](int px, int py, const std::uint16_t* plane, int w, int h) {
            DrawRawRowsTranslucent(px, py, plane, w, h, level - 1, owner);
        },
        [&](int px, int py, const std::uint16_t* plane, int w, int h) {
            DrawSpanRowsShaded(px, py, plane, w, h, level - 1, owner);
        });
}

void CGraphicsManager::DrawPictureRotated(int id, int x, int y, int angle, std::uint16_t depth, CDrawObject* owner)
{
    const CPictureFrame* const frame = FindPicture(id);
    // The rasteriser takes a plain width by height grid of pixels, which a span plane is not, and
    // it needs the angle tables. Without either, nothing is drawn.
    if (!frame || !frame->m_bRaw || !m_pAngles) return;
    // Reads the main plane and its offsets directly; the alternate plane has no part in rotation.
    RasterizeRotated(frame->m_pPlane.get(), frame->m_iWidth, frame->m_iHeight, frame->m_sOffsetX,
                     frame->m_sOffsetY, x, y, angle, *m_pAngles, [&](int sx, int sy, std::uint16_t pixel) {
                         InsertSolid(sx, sy, 1, pixel, depth, owner);
                     });
}
