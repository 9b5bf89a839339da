// A game-drawn push button: a picture per state, hover and click sounds, a tooltip after the pointer has
// rested on it, an optional latch (toggle button) and a timed re-enable.
#pragma once

#include "client/render/object_list.h"
#include "client/widgets/widget_ids.h"

class CPushButton : public CDrawObject {
public:
    enum State { kNormal = 0, kPressed = 1, kHover = 2, kDisabled = 3, kLatched = 4 };

    static constexpr int kTipBytes = 128;
    static constexpr int kTipHeight = 18;
    static constexpr int kTipDelayDraws = 11;   // the tooltip shows from this draw on

    CPushButton(int id, int x, int y, int picture, int hoverSound, int clickSound, const char* tip);

    // Draws one pass: 0 the picture, 1 the tooltip. Both passes run the re-enable countdown.
    void DrawPass(CGraphicsManager* graphics, int pass);
    // Draws the pass its list is drawing (the picture pass when it belongs to no list).
    void Draw(CGraphicsManager* graphics) override { DrawPass(graphics, m_pDrawPass ? *m_pDrawPass : 0); }

    // Disabled, or latched on a button that is not a toggle: the pointer changes nothing.
    bool IsInert() const { return m_nState == kDisabled || (m_nState == kLatched && !m_bToggle); }
    int ShownPicture() const { return m_nPicture + (m_nState == kLatched ? 1 : m_nState); }
    // Left edge of the tooltip box, kept on the screen.
    int TipLeft() const;

    int m_iX, m_iY;
    int m_iTipWidth = 0, m_iTipHeight = 0;
    char m_szTip[kTipBytes] = {};
    int m_nState = kNormal;
    int m_nPicture;
    int m_nHoverSound, m_nClickSound;
    int m_nTipTicks = 0;
    int m_bLatched = 0;
    int m_bToggle = 0;
    int m_bHovered = 0;
    int m_nEnableTicks = -1;
    const int* m_pDrawPass = nullptr;   // the pass number of the list that holds it

private:
    void RunEnableCountdown();
    void DrawTip(CGraphicsManager* graphics) const;
};
