/*
 * Draws a button in two passes, the picture first and the tooltip second, and steps its timed
 * re-enable on each pass. The constructor measures the tip once, and the stored width then decides
 * whether, where and how wide the tooltip box is drawn. DrawPass counts the tooltip passes for
 * which the pointer has rested on the button and calls DrawTip when the delay is reached.
 */
#include "client/widgets/push_button.h"

#include <cstring>

#include "client/render/graphics_manager.h"
#include "client/base/text_bytes.h"

namespace {
constexpr int kScreenWidth = 640;
constexpr int kTipCharWidth = 6;
constexpr int kTipPadding = 6;
}

CPushButton::CPushButton(int id, int x, int y, int picture, int hoverSound, int clickSound, const char* tip)
    : CDrawObject(kTypePushButton, id), m_iX(x), m_iY(y), m_nPicture(picture), m_nHoverSound(hoverSound),
      m_nClickSound(clickSound)
{
    if (tip != nullptr) {
        const std::size_t length = CopyCText(m_szTip, sizeof m_szTip, tip);
        // Ten characters give 6 * 10 + 6 = 66 pixels. Without a tip the width stays 0, which
        // DrawPass takes as no tooltip.
        m_iTipWidth = kTipCharWidth * static_cast<int>(length) + kTipPadding;
        m_iTipHeight = kTipHeight;
    }
}

void CPushButton::RunEnableCountdown()
{
    // -1 means no countdown. A count of 2 drops to 1, then 0, and the third call re-enables. A
    // button no longer disabled by then keeps its state.
    if (m_nEnableTicks == 0) {
        if (m_nState == kDisabled) m_nState = kNormal;
        m_nEnableTicks = -1;
    } else if (m_nEnableTicks > 0) {
        --m_nEnableTicks;
    }
}

void CPushButton::DrawPass(CGraphicsManager* graphics, int pass)
{
    RunEnableCountdown();
    if (pass == 0) {
        graphics->DrawPicture(ShownPicture(), m_iX, m_iY, kDepthWidget, 0, this);
        return;
    }
    if (!m_bHovered || m_iTipWidth == 0) {
        // Leaving the button restarts the wait from zero.
        m_nTipTicks = 0;
        return;
    }
    if (m_nTipTicks < kTipDelayDraws) ++m_nTipTicks;   // stops counting once the tooltip shows
    if (m_nTipTicks >= kTipDelayDraws) DrawTip(graphics);
}

int CPushButton::TipLeft() const
{
    // A tip 66 wide at x 600 would end past column 639, so it starts at 574 and ends exactly
    // there.
    return m_iX + m_iTipWidth > kScreenWidth - 1 ? kScreenWidth - m_iTipWidth : m_iX;
}

void CPushButton::DrawTip(CGraphicsManager* graphics) const
{
    const std::uint16_t black = MakeColor565(0, 0, 0);
    const std::uint16_t paper = MakeColor565(255, 250, 240);
    const int left = TipLeft();
    const int right = left + m_iTipWidth - 1;
    // The box sits directly above the button: for y 100 it covers rows 82 to 99.
    const int top = m_iY - kTipHeight;
    const int bottom = m_iY - 1;
    // A box with cut corners: the fill, the outline shortened at the corners, and a dot inside each corner.
    graphics->FillBox(left + 1, top + 1, m_iTipWidth - 2, kTipHeight - 2, paper, kDepthWidget, nullptr);
    graphics->DrawHLine(left + 2, top, m_iTipWidth - 4, black, kDepthWidget, nullptr);
    graphics->DrawHLine(left + 2, bottom, m_iTipWidth - 4, black, kDepthWidget, nullptr);
    graphics->DrawVLine(left, top + 2, kTipHeight - 4, black, kDepthWidget, nullptr);
    graphics->DrawVLine(right, top + 2, kTipHeight - 4, black, kDepthWidget, nullptr);
    graphics->DrawPixel(left + 1, top + 1, black, kDepthWidget, nullptr);
    graphics->DrawPixel(right - 1, top + 1, black, kDepthWidget, nullptr);
    graphics->DrawPixel(left + 1, bottom - 1, black, kDepthWidget, nullptr);
    graphics->DrawPixel(right - 1, bottom - 1, black, kDepthWidget, nullptr);
    graphics->DrawText(left + 3, m_iY - 15, m_szTip, black, kDepthWidget, nullptr, 0);
}
