/*
 * Builds picture frames and lends out their planes; the pointers Plane returns stay owned by the
 * frame and are valid only while it lives.
 */
#include "client/render/picture_frame.h"

#include <algorithm>

// Id 12034 becomes bank 12 and index 34, which Id() joins again.
CPictureFrame::CPictureFrame(int id) : CDrawObject(id / kBankSize, id % kBankSize) {}

std::unique_ptr<CPictureFrame> CPictureFrame::MakeRaw(int id, int width, int height, std::span<const std::uint16_t> pixels)
{
    auto frame = std::make_unique<CPictureFrame>(id);
    frame->m_bRaw = 1;
    frame->m_iWidth = std::max(width, 0);
    frame->m_iHeight = std::max(height, 0);
    const std::size_t words = static_cast<std::size_t>(frame->m_iWidth) * static_cast<std::size_t>(frame->m_iHeight);
    frame->m_pPlane = std::make_unique<std::uint16_t[]>(words);
    frame->m_iPlaneWords = static_cast<int>(words);
    // The new plane starts out zeroed, so a short input leaves the remaining pixels 0.
    std::copy_n(pixels.begin(), std::min(words, pixels.size()), frame->m_pPlane.get());
    return frame;
}

PicturePlane CPictureFrame::Plane(bool alternate) const
{
    // Offsets are chosen together with their plane, so the fallback uses the main ones.
    if (alternate && m_pAltPlane && m_iAltPlaneWords > 0) {
        return {m_pAltPlane.get(), m_iAltPlaneWords, m_sAltOffsetX, m_sAltOffsetY};
    }
    return {m_pPlane.get(), m_iPlaneWords, m_sOffsetX, m_sOffsetY};
}
