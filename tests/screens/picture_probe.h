// Where a screen draws its pictures, read from the frame: each probed picture is one pixel whose colour
// is its own id, so the composed pixel at a point names the picture drawn on top there (0: none).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "client/render/graphics_manager.h"
#include "client/render/picture_frame.h"
#include "tests/render/frame_test_util.h"

namespace screentest {

// Pictures first..last (inclusive) become one-pixel frames of colour id; ids already loaded are replaced.
inline void ProbePictures(CGraphicsManager& graphics, std::initializer_list<std::pair<int, int>> ranges)
{
    for (const auto& [first, last] : ranges) {
        for (int id = first; id <= last; ++id) {
            if (CPictureFrame* old = graphics.FindPicture(id)) graphics.RemovePicture(old);
            auto frame = std::make_unique<CPictureFrame>(id);
            frame->m_bRaw = 1;
            frame->m_iWidth = frame->m_iHeight = 1;
            frame->m_iPlaneWords = 1;
            frame->m_pPlane = std::make_unique<std::uint16_t[]>(1);
            frame->m_pPlane[0] = static_cast<std::uint16_t>(id);
            graphics.AddPicture(std::move(frame));
        }
    }
}

// The composed frame of what has been drawn since the last BeginFrame.
class ComposedFrame {
public:
    explicit ComposedFrame(CGraphicsManager& graphics) : m_graphics(graphics), m_pixels(frametest::Compose(graphics)) {}
    int PictureAt(int x, int y) const { return frametest::At(m_pixels, m_graphics, x, y); }

private:
    CGraphicsManager& m_graphics;
    std::vector<std::uint16_t> m_pixels;
};

}  // namespace screentest
