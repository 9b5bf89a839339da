// Helpers for renderer tests: the composed frame as 5-6-5 pixels and a check of the span lists' shape.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "client/render/graphics_manager.h"

namespace frametest {

// Switches to direct 5-6-5 output (full brightness) and returns the composed frame, row by row.
inline std::vector<std::uint16_t> Compose(CGraphicsManager& g)
{
    if (g.OutputState() != kOutput565Direct) g.SetBrightness(100);
    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(g.Width() * g.Height()), 0xDEAD);
    g.ComposeFrame(pixels.data(), g.Width() * 2);
    return pixels;
}

inline std::uint16_t At(const std::vector<std::uint16_t>& pixels, const CGraphicsManager& g, int x, int y)
{
    return pixels[static_cast<std::size_t>(y * g.Width() + x)];
}

// Every line's spans start at 0, follow each other without gap and end exactly at the width.
inline ::testing::AssertionResult LinesContiguous(const CSpanCompositor& c)
{
    for (int line = 0; line < c.Height(); ++line) {
        int x = 0;
        for (const SpanNode* node = c.LineHead(line); node; node = node->m_pNext) {
            if (node->m_wStart != x || node->m_wEnd <= node->m_wStart) {
                return ::testing::AssertionFailure() << "line " << line << ": span " << node->m_wStart << ".."
                                                     << node->m_wEnd << " where " << x << " was expected";
            }
            x = node->m_wEnd;
        }
        if (x != c.Width()) return ::testing::AssertionFailure() << "line " << line << " ends at " << x;
    }
    return ::testing::AssertionSuccess();
}

inline int SpanCount(const CSpanCompositor& c, int line)
{
    int n = 0;
    for (const SpanNode* node = c.LineHead(line); node; node = node->m_pNext) ++n;
    return n;
}

}  // namespace frametest
