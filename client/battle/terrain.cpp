/*
 * Turns a stage's front picture and its mask into per-row ground that the battle can query, carve
 * and draw. LoadStage fills the picture store and the two palettes, then BuildRows copies the
 * world's rows into flat buffers reached through per-row pointers, where null means the stage has
 * no data on that row. Carving writes kAir into the raw ground and marks the row dirty;
 * EncodeDirtyRows then rebuilds the span form that drawing uses. Queries read the raw pixels, so
 * they see a carve before the drawn rows do.
 */
#include "client/battle/terrain.h"

#include <algorithm>
#include <string>

#include "client/base/debug_print.h"
#include "client/render/graphics_manager.h"
#include "client/render/picture_frame.h"

namespace {

constexpr char kLongOverlayStage[] = "stage00013";
// The stage palette's upper half is faded this far towards white for the effect copy.
constexpr int kFxFirstEntry = 128;
constexpr int kFxLastEntry = 255;
constexpr int kFxFadePercent = 60;

}  // namespace

CTerrain::CTerrain(platform::RandomGenerator& visualRandom) : m_VisualRandom(visualRandom) { m_abDirty.fill(0); }

CTerrain::~CTerrain() { FreeRows(); }

// The row pointers point into the three buffers, so both are dropped together. The width is left
// alone: a caller that ends up without a stage zeroes it itself.
void CTerrain::FreeRows()
{
    m_pwGround.reset();
    m_pwMask.reset();
    m_pwSpans.reset();
    m_apGroundRows.fill(nullptr);
    m_apMaskRows.fill(nullptr);
    m_apSpanRows.fill(nullptr);
    m_nSpanRowWords = 0;
}

bool CTerrain::LoadStage(CGraphicsManager& graphics, const char* baseName, Palette256& stagePalette,
                         Palette256& stagePaletteFx)
{
    const std::string base = baseName ? baseName : "";
    // A missing palette leaves the one the graphics manager holds.
    graphics.LoadColorTable(base + ".pal");
    stagePalette = graphics.m_aPalette;
    stagePaletteFx = graphics.m_aPalette;
    FadePaletteToWhite(stagePalette, stagePaletteFx, kFxFirstEntry, kFxLastEntry, kFxFadePercent);
    m_bLongOverlay = base == kLongOverlayStage ? 1 : 0;

    const std::string frontFile = base + "f.i16";
    graphics.LoadPictureFile(kFrontPicture, frontFile);
    DebugPrint("stage front image name : %s \n", frontFile.c_str());
    const std::string backFile = base + "b.i16";
    graphics.LoadPictureFile(kBackgroundPicture, backFile);
    DebugPrint("stage background name : %s \n", backFile.c_str());

    // The mask has no load call of its own here. Both frames are looked up after the front file,
    // and a null from either lookup refuses the stage without trying BuildRows.
    m_pFrontFrame = graphics.FindPicture(kFrontPicture);
    m_pMaskFrame = graphics.FindPicture(kMaskPicture);
    const bool built = m_pFrontFrame && m_pMaskFrame && BuildRows(*m_pFrontFrame, *m_pMaskFrame);
    // Cleared before the pictures are removed below, so that neither member is left pointing at a
    // removed frame.
    m_pFrontFrame = nullptr;
    m_pMaskFrame = nullptr;
    // The terrain keeps only its copies.
    for (const int id : {kFrontPicture, kMaskPicture})
        if (CPictureFrame* frame = graphics.FindPicture(id)) graphics.RemovePicture(frame);
    if (!built) {
        DebugPrint("stage %s refused: its front file is missing or unusable \n", base.c_str());
        // When a lookup failed, BuildRows never ran and the rows of an earlier stage are still
        // held; the unload drops those too.
        UnloadStage(&graphics);
    }
    return built;
}

bool CTerrain::BuildRows(const CPictureFrame& front, const CPictureFrame& mask)
{
    const int width = front.m_iWidth;
    const int height = front.m_iHeight;
    // Multiplied in 64 bits, since a large width times height would overflow an int and let a
    // short plane pass the test below.
    const long long planeWords = static_cast<long long>(width) * height;
    if (!front.m_bRaw || !mask.m_bRaw || mask.m_iWidth != width || mask.m_iHeight != height || width < kMinWidth ||
        width > kMaxWidth || height < 0 || !front.m_pPlane || !mask.m_pPlane || front.m_iPlaneWords < planeWords ||
        mask.m_iPlaneWords < planeWords) {
        FreeRows();
        m_iWidth = 0;
        return false;
    }
    FreeRows();
    m_iWidth = width;

    // Rows y0 .. y0 + h - 1 of the world hold the frame; only those within 0..959 are ever read.
    const long long y0 = front.m_sOffsetY;
    // Clips the frame to the world. With y0 = -100 and a height of 1200, first is 0, last is 960
    // and world row 0 is copied from frame row 100; with y0 = 300 and a height of 500, rows 300 to
    // 799 are kept.
    const long long first = std::max<long long>(y0, 0);
    const long long last = std::min<long long>(y0 + height, kRows);
    const std::size_t rows = last > first ? static_cast<std::size_t>(last - first) : 0;
    const std::size_t w = static_cast<std::size_t>(width);
    m_pwGround = std::make_unique<std::uint16_t[]>(rows * w);
    m_pwMask = std::make_unique<std::uint16_t[]>(rows * w);
    m_nSpanRowWords = CLzhCodec::MaxSpanRowWords(width);
    m_pwSpans = std::make_unique<std::uint16_t[]>(rows * m_nSpanRowWords);

    for (int r = 0; r < kRows; ++r) {
        // Set even for rows without ground: EncodeDirtyRows passes over those and IsDirty reports
        // them as clean, because both test the ground pointer as well.
        m_abDirty[static_cast<std::size_t>(r)] = 1;
        if (r < first || r >= last) continue;
        const std::size_t kept = static_cast<std::size_t>(r - first);
        const std::size_t source = static_cast<std::size_t>(r - y0) * w;
        std::uint16_t* ground = m_pwGround.get() + kept * w;
        std::uint16_t* maskRow = m_pwMask.get() + kept * w;
        std::copy_n(front.m_pPlane.get() + source, w, ground);
        std::copy_n(mask.m_pPlane.get() + source, w, maskRow);
        m_apGroundRows[static_cast<std::size_t>(r)] = ground;
        m_apMaskRows[static_cast<std::size_t>(r)] = maskRow;
        m_apSpanRows[static_cast<std::size_t>(r)] = m_pwSpans.get() + kept * m_nSpanRowWords;
    }
    EncodeDirtyRows();
    m_iViewX = m_iViewY = m_iTargetX = m_iTargetY = 0;
    return true;
}

void CTerrain::UnloadStage(CGraphicsManager* graphics)
{
    FreeRows();
    m_iWidth = 0;
    if (graphics) graphics->UnloadPictures(kBackgroundPicture);
}

std::uint16_t CTerrain::PixelAt(int x, int y) const
{
    if (x < 0 || x >= m_iWidth || y < 0 || y >= kRows) return 0;
    const std::uint16_t* row = m_apGroundRows[static_cast<std::size_t>(y)];
    if (!row) return 0;
    const std::uint16_t pixel = row[x];
    if (pixel == kAir) return 0;
    // The searches take 0 as air, so ground stored as 0 has to come back as something else or they
    // would fall through it.
    return pixel == 0 ? 1 : pixel;
}

int CTerrain::FindGroundBelow(int x, int y) const
{
    if (x < 0 || x >= m_iWidth || y >= kRows) return kNone;
    // Rows above 0 and from 960 on are air.
    for (int r = std::max(y, 0); r < kRows; ++r)
        if (PixelAt(x, r) != 0) return r;
    return kNone;
}

// With ground in rows 500 to 700, y = 600 climbs to the air at 499 and gives 500, while y = 400
// searches down and gives 500 too. A negative y counts as air and searches down from row 0.
int CTerrain::FindSurface(int x, int y) const
{
    if (x < 0 || x >= m_iWidth || y >= kRows) return kNone;
    if (PixelAt(x, y) != 0) {
        for (int r = y; r >= 0; --r)
            if (PixelAt(x, r) == 0) return r + 1;
        return kNone;
    }
    return FindGroundBelow(x, y);
}

// Goes by the rows kept from the front frame, not by their pixels: a kept row that is air from end
// to end still counts, and carving does not change the answer.
int CTerrain::FirstSolidRow() const
{
    for (int r = 0; r < kRows; ++r)
        if (m_apSpanRows[static_cast<std::size_t>(r)]) return r;
    return 0;
}

const std::uint16_t* CTerrain::SpanRow(int row) const
{
    return row >= 0 && row < kRows ? m_apSpanRows[static_cast<std::size_t>(row)] : nullptr;
}

bool CTerrain::IsDirty(int row) const
{
    return row >= 0 && row < kRows && m_apGroundRows[static_cast<std::size_t>(row)] &&
           m_abDirty[static_cast<std::size_t>(row)] != 0;
}

// Does not encode, so the drawn row stays as it was until EncodeDirtyRows runs.
void CTerrain::CarveRun(int x, int row, int n) { CarveSpan(x, row, n); }

void CTerrain::CarveSpan(long long x, long long row, long long n)
{
    // A run of no pixels carves and dirties nothing.
    if (n <= 0 || row < 0 || row >= kRows) return;
    std::uint16_t* ground = m_apGroundRows[static_cast<std::size_t>(row)];
    const std::uint16_t* mask = m_apMaskRows[static_cast<std::size_t>(row)];
    if (!ground || x + n <= 0 || x >= m_iWidth) return;
    if (x < 0) {
        // The length must shrink before x is reset: x = -5 with n = 12 becomes x = 0 with n = 7.
        n += x;
        x = 0;
    }
    if (x + n >= m_iWidth) n = m_iWidth - x;
    m_abDirty[static_cast<std::size_t>(row)] = 1;
    // Here kAir in the mask means the pixel may be carved; any other mask value keeps the ground.
    for (long long c = x; c < x + n; ++c)
        if (mask[c] == kAir) ground[c] = kAir;
}

// Steps along a circle of radius size / 2 with the midpoint method and stretches each row's run
// sideways. A size of 60 gives a radius of 30: the centre row loses 90 columns from cx - 45.
void CTerrain::CarveCrater(int cx, int cy, int size)
{
    // A run of half-width h covers 3h columns from cx - h - h / 2.
    const auto run = [this, cx](long long h, long long row) { CarveSpan(cx - h / 2 - h, row, 3 * h); };
    const long long r = size / 2;
    run(r, cy);
    if (r >= 0) {
        long long x = 0;
        long long y = r;
        long long d = 1 - r;
        long long dE = 3;
        long long dSE = 5 - 2 * r;
        do {
            ++x;
            // A negative d means the point is still inside the circle, so y stays; otherwise y
            // moves one row towards the centre.
            if (d < 0) {
                d += dE;
                dE += 2;
                dSE += 2;
            } else {
                d += dSE;
                dE += 2;
                dSE += 4;
                --y;
            }
            run(x, cy + y);
            run(x, cy - y);
            // The same point mirrored at the diagonal, which fills the rows near the centre. Rows
            // can be carved more than once, so encoding waits until the loop is done.
            run(y, cy + x);
            run(y, cy - x);
        } while (y >= x);
    }
    EncodeDirtyRows();
}

void CTerrain::EncodeDirtyRows()
{
    for (int r = 0; r < kRows; ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        if (!m_abDirty[i] || !m_apGroundRows[i]) continue;
        m_abDirty[i] = 0;
        CLzhCodec::EncodeTransparentSpanRow(m_apSpanRows[i], m_nSpanRowWords, m_apGroundRows[i], m_iWidth);
    }
}
