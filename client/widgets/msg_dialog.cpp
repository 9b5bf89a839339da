/*
 * Draws a picture with its text and counts down; Tick only sets m_bFinished, and
 * CMsgDialogList::OnTimer does the removal.
 */
#include "client/widgets/msg_dialog.h"

#include "client/render/graphics_manager.h"
#include "client/base/text_bytes.h"

namespace {
constexpr int kTextOffsetX = -118;
constexpr int kTextOffsetY = -37;
constexpr std::uint16_t kTextColour = 0x00FF;
}

CMsgDialog::CMsgDialog(int x, int y, int picture, int countdown, const char* title, const char* text)
    : CDrawObject(kTypeMsgDialog, -1), m_iX(x), m_iY(y), m_nPicture(picture), m_nCountdown(countdown)
{
    CopyCText(m_szTitle, sizeof m_szTitle, title);
    CopyCText(m_szText, sizeof m_szText, text);
}

void CMsgDialog::Draw(CGraphicsManager* graphics)
{
    graphics->DrawPicture(m_nPicture, m_iX, m_iY, kDepthWidget, 0, this);
    graphics->DrawTextLarge(m_iX + kTextOffsetX, m_iY + kTextOffsetY, m_szText, kTextColour, kDepthWidget, this);
}

void CMsgDialog::Tick()
{
    // Comes before the decrement, since -1 would otherwise count as run out.
    if (m_nCountdown == kStays) return;
    // A countdown of 3 passes 2, 1 and 0 and finishes on the fourth tick.
    if (--m_nCountdown < 0) m_bFinished = 1;
}
