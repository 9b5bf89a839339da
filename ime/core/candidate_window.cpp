// The candidate window in buffer 1: nine candidates of the current segment a page, the chosen one
// highlighted, a page label, arrows for more entries above and below, and mouse clicks on rows and arrows.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ime/base/ime_text.h"
#include "ime/core/input_method.h"
#include "ime/base/scan_codes.h"

namespace {

constexpr int kRowPitch = 12;            // pixels between candidate rows
constexpr int kRowHeight = 12;           // a row's box is 12 pixels high ...
constexpr int kRowTop = 4;               // ... starting 4 pixels below the window's top
constexpr int kCandidateColumnWidth = 6; // pixels a byte of candidate text
constexpr int kPageLabelDX = 3, kPageLabelDY = 2;
constexpr int kArrowMarginBefore = 2;    // an arrow's click square reaches 2 pixels up and left of it ...
constexpr int kArrowReachX = 11;         // ... and this far right ...
constexpr int kArrowReachY = 12;         // ... and down
constexpr int kMaxTextBytes = CInputMethod::kTextSize - 1;

}  // namespace

void CInputMethod::DrawCandidateWindow()
{
    const Surface8 buffer = Buffer1Surface();
    const int segment = std::clamp(m_iCurSeg, 0, kSegments - 1);
    const int chosen = m_aChosen[segment];

    for (int row = 0; row < kPageSize; ++row) {
        const int k = m_iFirstShown + row;
        if (k < 0 || k >= kCandidates || m_aCand[segment][k][0] == '\0') continue;
        const int x = m_aLayoutX[kLayoutEntries];
        const int y = m_aLayoutY[kLayoutEntries] + kRowPitch * row;
        if (k == chosen) m_Font.DrawTextOpaque(buffer, x, y, m_aCand[segment][k], m_abColor[0], m_abColor[4]);
        else m_Font.DrawText(buffer, x, y, m_aCand[segment][k], m_abColor[1]);
    }

    char label[24];
    std::snprintf(label, sizeof label, "%d/%d", chosen + 1, m_iLastCand + 1);
    m_Font.DrawText(buffer, m_aLayoutX[kLayoutPageLabel] + kPageLabelDX, m_aLayoutY[kLayoutPageLabel] + kPageLabelDY,
                    label, m_abColor[1]);

    // An arrow's square on the host's screen, from the window's place (layout point 3).
    const auto clickOnArrow = [this](int arrowX, int arrowY) {
        const int x = m_aLayoutX[kLayoutWindow] + arrowX;
        const int y = m_aLayoutY[kLayoutWindow] + arrowY;
        return m_iClickX > 0 && x - kArrowMarginBefore < m_iClickX && m_iClickX < x + kArrowReachX &&
               y - kArrowMarginBefore < m_iClickY && m_iClickY < y + kArrowReachY;
    };
    const auto turnPage = [this](int delta) {
        m_iFirstShown += delta;
        RunWindowStep();
    };

    if (m_iLastCand >= m_iFirstShown + kPageSize) {
        const int ax = m_aLayoutX[kLayoutArrowDown];
        const int ay = m_aLayoutY[kLayoutArrowDown];
        m_aPicture[kPicArrowDown].Draw(buffer, ax, ay, m_abColor[0], m_abColor[1], m_abColor[2], m_abColor[3]);
        if (clickOnArrow(ax, ay)) {
            m_iClickX = m_iClickY = 0;
            turnPage(kPageSize);
            return;
        }
        if (IsKeyReleased(imescan::kPageDown)) {
            SaveKeys();   // the key is not seen again by the step that runs now
            turnPage(kPageSize);
            return;
        }
    }
    if (m_iFirstShown > 0) {
        const int ax = m_aLayoutX[kLayoutArrowUp];
        const int ay = m_aLayoutY[kLayoutArrowUp];
        m_aPicture[kPicArrowUp].Draw(buffer, ax, ay, m_abColor[0], m_abColor[1], m_abColor[2], m_abColor[3]);
        if (clickOnArrow(ax, ay)) {
            m_iClickX = m_iClickY = 0;
            turnPage(-kPageSize);
            return;
        }
        if (IsKeyReleased(imescan::kPageUp)) {
            SaveKeys();
            turnPage(-kPageSize);
            return;
        }
    }

    // A click on a row chooses that candidate; the window stays open.
    if (m_iClickX <= 0) return;
    const std::int64_t place = Pos1();
    const int wx = static_cast<std::int32_t>(static_cast<std::uint64_t>(place) & 0xFFFFFFFFu);
    const int wy = static_cast<std::int32_t>(static_cast<std::uint64_t>(place) >> 32);
    for (int row = 0; row < kPageSize; ++row) {
        const int left = wx + m_aLayoutX[kLayoutEntries];
        const int top = wy + kRowTop + kRowPitch * row;
        if (!(left < m_iClickX && m_iClickX < left + kCandidateColumnWidth * m_iWidest && top < m_iClickY &&
              m_iClickY < top + kRowHeight)) {
            continue;
        }
        m_iClickX = m_iClickY = 0;
        if (Choose(segment, std::min(m_iFirstShown + row, m_iLastCand))) RunWindowStep();
        return;
    }
}

void CInputMethod::RebuildFromChoices()
{
    std::memset(m_szComp, 0, sizeof m_szComp);
    for (int s = 0; s < std::min(m_iSegCount, static_cast<int>(kSegments)); ++s) {
        const int k = std::clamp(m_aChosen[s], 0, kCandidates - 1);
        ime::AppendText(m_szComp, kMaxTextBytes, m_aCand[s][k]);
    }
    ime::CopyText(m_szLine, m_szText);
    ime::AppendText(m_szLine, kMaxTextBytes, m_szComp);
    m_iTextCaret = static_cast<int>(std::strlen(m_szText));
    m_iCompCaret = static_cast<int>(std::strlen(m_szComp));
    m_iCaret = m_iTextCaret + m_iCompCaret;
}
