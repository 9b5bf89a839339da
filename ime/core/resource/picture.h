// An 8-bit picture read from the picture package, drawn into 8-bit buffers with four colours: pixel
// values 0-3 become c0..c3, other values are transparent. The buffers' row stride is IME_ROW_STRIDE.
#pragma once

#include <cstdint>
#include <vector>

class CPicture {
public:
    int Load(const char* entry);
    // Into a buffer of IME_ROW_STRIDE columns and `rows` rows.
    void Draw(std::uint8_t* buffer, int rows, int x, int y, std::uint8_t c0, std::uint8_t c1, std::uint8_t c2,
              std::uint8_t c3) const;
    bool Loaded() const { return !m_abyPixels.empty(); }

private:
    void Blit(std::uint8_t* buffer, int stride, int rows, int x, int y, const std::uint8_t* colours) const;

    std::int32_t m_iWidth = 0;
    std::int32_t m_iHeight = 0;
    std::int32_t m_iFill = 0;
    std::vector<std::uint8_t> m_abyPixels;   // rows bottom-up, each filled to a multiple of 4
};
