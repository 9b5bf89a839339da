// One frame of a picture file as the picture store keeps it: a raw plane (rows of 5-6-5 pixels) or a span
// plane (row records of visible runs), unpacked once at load time, and an optional alternate plane of the
// same size and kind (a second look of the same picture, for example facing the other way).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "client/render/draw_object.h"

// One plane of a frame and where it is drawn relative to the drawing position.
struct PicturePlane {
    const std::uint16_t* pWords = nullptr;
    int iWords = 0;
    std::int16_t sOffsetX = 0;
    std::int16_t sOffsetY = 0;
};

class CPictureFrame : public CDrawObject {
public:
    static constexpr int kBankSize = 1000;   // picture id = bank * 1000 + index

    // Type id = bank (id / 1000), sub id = index (id % 1000).
    explicit CPictureFrame(int id);
    // A raw frame of width x height pixels, rows top to bottom (pixels beyond the size are left out,
    // missing ones are 0).
    static std::unique_ptr<CPictureFrame> MakeRaw(int id, int width, int height, std::span<const std::uint16_t> pixels);

    int Id() const { return m_nType * kBankSize + m_nSub; }
    // The alternate plane when asked for and present, else the main plane.
    PicturePlane Plane(bool alternate) const;

    int m_bRaw = 0;                  // nonzero: raw plane; 0: span plane
    int m_iWidth = 0;
    int m_iHeight = 0;
    std::int16_t m_sOffsetX = 0;
    std::int16_t m_sOffsetY = 0;
    std::unique_ptr<std::uint16_t[]> m_pPlane;
    int m_iPlaneWords = 0;
    std::int16_t m_sAltOffsetX = 0;
    std::int16_t m_sAltOffsetY = 0;
    std::unique_ptr<std::uint16_t[]> m_pAltPlane;   // null when absent
    int m_iAltPlaneWords = 0;
};
