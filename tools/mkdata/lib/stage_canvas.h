// The ground of a generated stage, built from shapes: every world pixel from a top row down to row 959
// holds a material, and the canvas turns them into the stage's front frame (colours, with a surface
// layer where soil meets the air) and its carve mask (metal and bedrock are permanent). Integer
// arithmetic only, so the same stage is drawn the same on every machine.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/mkdata/lib/picture_file.h"

namespace datagen {

enum class Material : std::uint8_t {
    Air,
    Soil,      // carvable; its top rows take the surface colour
    Rock,      // carvable
    Metal,     // permanent
    Bedrock,   // permanent
};

struct Rgb {
    std::uint8_t r, g, b;
    std::uint16_t Colour() const { return MakeColor565(r, g, b); }
    // The colour scaled by percent (0..100; above 100 brightens, up to white).
    Rgb Scaled(int percent) const;
};

// Colours of the ground's materials.
struct GroundColours {
    Rgb surface;   // the top rows of soil under the air
    Rgb soil;
    Rgb rock;
    Rgb metal;
};

class StageCanvas {
public:
    static constexpr int kRows = 960;
    static constexpr int kSurfaceRows = 5;
    static constexpr std::uint16_t kPermanentMask = 0xFFFF;   // any colour but the key keeps the ground

    StageCanvas(int width, int topRow);

    int Width() const { return m_width; }
    int TopRow() const { return m_top; }
    Material At(int x, int y) const;
    // Sets one pixel; pixels outside the canvas are ignored.
    void Set(int x, int y, Material m);

    // Shapes, clipped to the canvas. Air removes what is there.
    void Rect(int x, int y, int width, int height, Material m);
    void Ellipse(int cx, int cy, int rx, int ry, Material m);
    // A triangle standing on baseY, its apex `height` rows above cx, `halfWidth` to each side at the base.
    void Triangle(int cx, int baseY, int halfWidth, int height, Material m);
    // Column x filled from row surface(x) down to the bottom.
    void Below(int x, int surface, Material m);
    // Rolling land: row `base` lifted by parabolic bumps {centre, half width, height} (negative heights
    // dig valleys), filled down to the bottom.
    struct Bump {
        int centre, halfWidth, height;
    };
    void Hills(int base, const std::vector<Bump>& bumps, Material m);
    // `rows` rows of bedrock at the bottom of every column that holds any ground.
    void Bedrock(int rows);

    // The first row that holds ground (the last row when none does).
    int FirstGroundRow() const;
    // The front frame: raw, the canvas's width, from its first ground row (the y offset) down to row
    // 959; air is the key colour.
    PictureFrame FrontFrame(const GroundColours& colours) const;
    // The carve mask of the same size and place: key colour where a crater may dig.
    PictureFrame MaskFrame() const;

private:
    int m_width;
    int m_top;
    std::vector<Material> m_cells;   // rows m_top..959
};

}  // namespace datagen
