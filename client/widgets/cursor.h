// The mouse pointer the game draws on top of every frame: a chosen picture, or the six-frame animated
// pointer (pictures 10-15 of the cursor file loaded at id 0).
#pragma once

inline constexpr int kCursorAnimated = 0;      // shape: the animated pointer
inline constexpr int kCursorLink = 9;          // shape over the banner strips
inline constexpr int kCursorFirstFrame = 10;
inline constexpr int kCursorFrames = 6;

class CGraphicsManager;

class CCursor {
public:
    explicit CCursor(int shape = kCursorAnimated) : m_nShape(shape) {}

    void SetPos(int x, int y)
    {
        m_iX = x;
        m_iY = y;
    }
    void GetPos(int* x, int* y) const
    {
        *x = m_iX;
        *y = m_iY;
    }
    // Draws the pointer at (x + 1, y + 1) above everything and advances the animation.
    void Draw(CGraphicsManager* graphics);

    int m_iX = 0;
    int m_iY = 0;
    int m_nShape;
    int m_iFrame = 0;
};
