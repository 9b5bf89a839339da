/*
 * Holds the rows and look of one drop-down list and draws it from its public state fields. The box
 * does not handle clicks itself: CComboBoxList sets m_nState and m_bOpen, and RowAtPoint only
 * turns a pointer position into m_nHoverRow. The hover row becomes m_nSelected when the list code
 * copies it there.
 */
#include "client/widgets/combo_box.h"

#include <cstring>

#include "client/base/debug_print.h"
#include "client/render/graphics_manager.h"
#include "client/base/text_bytes.h"

namespace {
constexpr int kTextDown = 3;        // text below the top of its box or row
constexpr int kHalfCharWidth = 3;   // centring: half the 6-pixel advance per byte
constexpr int kListTopRise = 4;     // the list's top picture starts above the first row
}

CComboBox::CComboBox(int id, int x, int y, int basePicture, int listX, int listY, int width)
    : CDrawObject(kTypeComboBox, id), m_iX(x), m_iY(y), m_nPicture(basePicture), m_iWidth(width), m_iListX(listX),
      m_iListY(listY), m_nId(id)
{
}

// m_nCount counts calls, not distinct rows, so the drawn rows match the filled ones when each
// index is added once, from 0 upwards.
void CComboBox::AddComboString(int index, const char* text)
{
    if (index < 0 || index >= kRows) return;
    CopyCText(m_aszItems[index], kRowBytes, text);
    if (m_nCount < kRows) ++m_nCount;
    DebugPrint("CComboBox::AddComboString : %s \n ", m_aszItems[index]);
}

// An index out of range gives an empty text, so Draw can pass m_nSelected without a check.
const char* CComboBox::RowText(int row) const
{
    return row >= 0 && row < kRows ? m_aszItems[row] : "";
}

// Points above or below the rows are clamped to the first or last one; 40 pixels below m_iListY is
// row 40 / 17 = 2. An empty list can give -1, so the result needs IsValidRow before use.
void CComboBox::RowAtPoint(int x, int y)
{
    if (!m_bOpen || x < m_iListX) return;
    if (y < m_iListY)
        m_nHoverRow = 0;
    else if (y - m_iListY > kRowPitch * m_nCount)
        m_nHoverRow = m_nCount - 1;
    else
        m_nHoverRow = (y - m_iListY) / kRowPitch;
}

void CComboBox::Close()
{
    m_bOpen = 0;
    if (m_nState != kDisabled) m_nState = kNormal;
}

void CComboBox::DrawCentred(CGraphicsManager* graphics, const char* text, int y, std::uint16_t colour, int depth)
{
    const int length = static_cast<int>(std::strlen(text));
    // Centres on the list's x even for the closed box. With a width of 100, a text of 4 bytes
    // starts 50 - 12 = 38 pixels in.
    const int left = m_iListX + m_iWidth / 2 - kHalfCharWidth * length;
    graphics->DrawText(left, y, text, colour, depth, this, 0);
}

void CComboBox::Draw(CGraphicsManager* graphics)
{
    const std::uint16_t white = MakeColor565(255, 255, 255);
    const std::uint16_t grey = MakeColor565(200, 200, 200);
    const std::uint16_t yellow = MakeColor565(255, 255, 0);

    int picture = kPicNormal;
    int depth = kDepthWidget;
    std::uint16_t textColour = white;
    switch (m_nState) {
    case kDisabled:
        picture = kPicDisabled;
        // A disabled box also drops to the background depth, and its text goes with it.
        depth = kDepthBackground;
        textColour = grey;
        break;
    case kClicked: picture = kPicClicked; break;
    case kHighlightedToo:
    case kHighlighted: picture = kPicHighlighted; break;
    default: break;
    }
    graphics->DrawPicture(m_nPicture + picture, m_iX, m_iY, depth, 0, this);
    DrawCentred(graphics, RowText(m_nSelected), m_iY + kTextDown, textColour, depth);

    if (!m_bOpen) return;
    graphics->DrawPicture(m_nPicture + kPicListTop, m_iListX, m_iListY - kListTopRise, kDepthTop, 0, this);
    const int rows = m_nCount < kRows ? m_nCount : kRows;
    for (int i = 0; i < rows; ++i) {
        const int rowY = m_iListY + kRowPitch * i;
        graphics->DrawPicture(m_nPicture + kPicListRow, m_iListX, rowY, kDepthTop, 0, this);
        DrawCentred(graphics, m_aszItems[i], rowY + kTextDown, i == m_nHoverRow ? yellow : textColour, kDepthTop);
    }
    graphics->DrawPicture(m_nPicture + kPicListBottom, m_iListX, m_iListY + kRowPitch * m_nCount, kDepthTop, 0, this);
}
