// A game-drawn drop-down list of up to 20 rows: a closed box showing the chosen row, and while open the
// rows below it with the row under the pointer highlighted.
#pragma once

#include "client/render/object_list.h"
#include "client/widgets/widget_ids.h"

class CComboBox : public CDrawObject {
public:
    // State 3 is never set by the list itself; a screen that sets it gets the highlighted look.
    enum State { kDisabled = 0, kNormal = 1, kHighlightedToo = 3, kClicked = 4, kHighlighted = 5 };
    // Pictures from the base id.
    enum Picture { kPicNormal = 0, kPicClicked = 1, kPicHighlighted = 2, kPicDisabled = 3,
                   kPicListTop = 4, kPicListRow = 5, kPicListBottom = 6 };

    static constexpr int kRows = 20;
    static constexpr int kRowBytes = 1024;
    static constexpr int kRowPitch = 17;

    CComboBox(int id, int x, int y, int basePicture, int listX, int listY, int width);

    // Copies text into row index (0-19; other indexes are ignored) and counts one more row.
    void AddComboString(int index, const char* text);
    // The row under (x, y) of the open list becomes the hover row.
    void RowAtPoint(int x, int y);
    void Draw(CGraphicsManager* graphics) override;

    bool IsEnabled() const { return m_nState != kDisabled; }
    bool IsValidRow(int row) const { return row >= 0 && row < m_nCount; }
    // Leaves the open list and returns to normal look (a disabled list stays disabled).
    void Close();
    const char* RowText(int row) const;

    int m_iX, m_iY;
    char m_aszItems[kRows][kRowBytes] = {};
    int m_nState = kNormal;
    int m_nPicture;
    int m_iWidth;
    std::uint8_t m_bOpen = 0;
    int m_iListX, m_iListY;
    int m_nSelected = 0;
    int m_nHoverRow = 0;
    int m_nCount = 0;
    int m_nId;

private:
    void DrawCentred(CGraphicsManager* graphics, const char* text, int y, std::uint16_t colour, int depth);
};
