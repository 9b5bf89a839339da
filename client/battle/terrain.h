// The destructible landscape of the running battle: the stage's ground 960 rows high, kept as raw pixels
// for queries and carving and as span rows for drawing, with the carve mask that makes ground permanent;
// the camera (the 640 x 480 window onto the world) and the drawing of background, overlays and ground.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "client/data/lzh_codec.h"
#include "client/render/palette.h"

class CGraphicsManager;
class CPictureFrame;

namespace platform {
class RandomGenerator;
}

class CTerrain {
public:
    static constexpr int kRows = 960;
    static constexpr int kNone = 10000;            // answer of the searches: no ground
    static constexpr int kSearchLastRow = 980;     // downward searches look this far (rows from 960 are air)
    static constexpr std::uint16_t kAir = 0xF81F;
    // One rule for every stage: the set-up and the rain divide by width - 200 and width - 100, and a row
    // must fit the span form's 16-bit length in the worst case.
    static constexpr int kMinWidth = 201;
    static constexpr int kMaxWidth = CLzhCodec::kMaxSpanRowWidth;
    static constexpr int kViewWidth = 640;
    static constexpr int kViewHeight = 480;
    static constexpr int kMaxViewY = 560;
    static constexpr int kOverlays = 3;
    static constexpr int kOverlayFrames = 20;      // ticks of one overlay run
    static constexpr int kLongOverlayFrames = 80;  // on the long-overlay stage
    static constexpr int kOverlayStartChance = 40; // an idle overlay starts with rand() % 40 == 0
    static constexpr int kFrontPicture = 5000;
    static constexpr int kMaskPicture = 5001;
    static constexpr int kBackgroundPicture = 5011;
    static constexpr std::uint16_t kBackgroundDepth = 0;
    static constexpr std::uint16_t kGroundDepth = 940;
    static constexpr std::uint16_t kWhite = 0xFFFF;   // white mode blends every picture and row with it

    // `visualRandom` starts the overlays: it is never the battle's own generator.
    explicit CTerrain(platform::RandomGenerator& visualRandom);
    ~CTerrain();
    CTerrain(const CTerrain&) = delete;
    CTerrain& operator=(const CTerrain&) = delete;

    // Loads baseName + ".pal", "f.i16" and "b.i16" into the picture store and builds the rows. The
    // palettes get the stage palette and its copy faded 60 percent towards white over entries 128-255.
    // False when the front file is refused (see BuildRows); the terrain then has no stage.
    bool LoadStage(CGraphicsManager& graphics, const char* baseName, Palette256& stagePalette,
                   Palette256& stagePaletteFx);
    // Builds the rows from the front frame and its mask, placed by the front frame's y offset, and
    // encodes them. Refused (false, no stage) unless both are raw frames of the same size and the width
    // is kMinWidth..kMaxWidth. Only the rows 0..959 are kept.
    bool BuildRows(const CPictureFrame& front, const CPictureFrame& mask);
    // No stage again; the background and overlay pictures leave the store (when a store is given).
    void UnloadStage(CGraphicsManager* graphics);
    bool HasStage() const { return m_pwGround != nullptr; }

    // 0 for air and everything outside the world, else the ground colour (black reported as 1).
    std::uint16_t PixelAt(int x, int y) const;
    // The first ground row at or below y in column x; kNone when there is none or x or y is outside.
    int FindGroundBelow(int x, int y) const;
    // The top of the ground that holds (x, y), or the first ground below it when (x, y) is air; kNone
    // when there is none (or the column is ground up to row 0).
    int FindSurface(int x, int y) const;
    // The first row that has ground data; 0 when none has.
    int FirstSolidRow() const;

    // Removes the carvable ground of n pixels from column x on one row and marks it dirty; n <= 0, rows
    // outside the stage and columns outside the width carve nothing.
    void CarveRun(int x, int row, int n);
    // An ellipse of carvable ground 3 x (size / 2) wide and 2 x (size / 2) high around (cx, cy); the rows
    // it touched are encoded once at the end.
    void CarveCrater(int cx, int cy, int size);
    void EncodeDirtyRows();

    void SetCameraTarget(int x, int y, int jump);
    // Once per tick: the overlay timers, then the view eased a fifth of the way to the ideal view.
    void UpdateCamera();
    int IdealViewX() const;
    int IdealViewY() const;

    void Draw(CGraphicsManager* graphics, bool whiteMode) const;
    // As Draw with the view moved by (dx, dy) for this frame only.
    void DrawShaken(CGraphicsManager* graphics, int dx, int dy, bool whiteMode) const;

    // Row r in the span form (u16 row bytes, u16 span count, spans of u16 x, u16 n, n pixels), or null.
    const std::uint16_t* SpanRow(int row) const;
    bool IsDirty(int row) const;
    // Row r of the ground's raw pixels (Width() of them, kAir for air), or null when the stage has none.
    const std::uint16_t* GroundRow(int row) const
    {
        return row >= 0 && row < kRows ? m_apGroundRows[static_cast<std::size_t>(row)] : nullptr;
    }
    int Width() const { return m_iWidth; }

    int m_iViewX = 0;
    int m_iViewY = 0;
    int m_iTargetX = 0;
    int m_iTargetY = 0;
    int m_iWidth = 0;
    const CPictureFrame* m_pFrontFrame = nullptr;   // only while the rows are built
    const CPictureFrame* m_pMaskFrame = nullptr;
    int m_bLongOverlay = 0;
    std::array<int, kOverlays> m_aiOverlayTimer{-1, -1, -1};

private:
    int ClampViewX(int x) const;
    static int ClampViewY(int y);
    void DrawAt(CGraphicsManager* graphics, int vx, int vy, bool whiteMode) const;
    void FreeRows();
    // CarveRun in wide numbers, so that the runs of a huge crater cannot overflow.
    void CarveSpan(long long x, long long row, long long n);

    platform::RandomGenerator& m_VisualRandom;
    // The kept rows of the two planes (rows 0..959 of the stage only), row r at m_apGroundRows[r].
    std::unique_ptr<std::uint16_t[]> m_pwGround;
    std::unique_ptr<std::uint16_t[]> m_pwMask;
    std::array<std::uint16_t*, kRows> m_apGroundRows{};
    std::array<std::uint16_t*, kRows> m_apMaskRows{};
    // Every row's span buffer holds the worst case of its width, so encoding never runs out of room.
    std::unique_ptr<std::uint16_t[]> m_pwSpans;
    std::array<std::uint16_t*, kRows> m_apSpanRows{};
    std::size_t m_nSpanRowWords = 0;
    std::array<int, kRows> m_abDirty{};
};
