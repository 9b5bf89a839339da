/*
 * Draws the pointer picture and steps m_iFrame from 0 to 5 and round again on each call, even for
 * a fixed shape.
 */
#include "client/widgets/cursor.h"

#include "client/render/graphics_manager.h"
#include "client/widgets/widget_ids.h"

void CCursor::Draw(CGraphicsManager* graphics)
{
    const int picture = m_nShape != kCursorAnimated ? m_nShape : kCursorFirstFrame + m_iFrame;
    graphics->DrawPicture(picture, m_iX + 1, m_iY + 1, kDepthTop, 0, nullptr);
    m_iFrame = (m_iFrame + 1) % kCursorFrames;
}
