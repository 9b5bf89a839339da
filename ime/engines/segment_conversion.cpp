// Conversion of a whole composition: the dictionary splits its codes into segments with candidate
// lists, the user moves between segments, chooses in the candidate window and commits, which teaches the
// dictionary the choices.
#include <algorithm>
#include <cstring>

#include "ime/base/ime_text.h"
#include "ime/core/input_method.h"
#include "ime/base/scan_codes.h"

namespace {

constexpr int kMaxTextBytes = CInputMethod::kTextSize - 1;
constexpr int kTableSlotSize = 16;            // a candidate in a dictionary's result table
constexpr int kCurrentSegmentRow = 13;        // the current segment's strip has a second row above ...
constexpr int kSegmentRow = 14;               // ... the one every segment has

int Length(const char* text) { return static_cast<int>(std::strlen(text)); }

// A candidate of a dictionary's result table, cut to whole characters of at most 15 bytes.
void CopyTableSlot(char* dst, std::size_t dstSize, const char* slot)
{
    const std::size_t n = std::min(ime::BoundedLength(slot, kTableSlotSize - 1), dstSize - 1);
    std::memcpy(dst, slot, n);
    dst[n] = '\0';
}

}  // namespace

void CInputMethod::RadicalLookupCandidates() { LookupCandidates(kRadicalEngine); }
void CInputMethod::PhoneticLookupCandidates() { LookupCandidates(kPhoneticEngine); }
void CInputMethod::RadicalChooseCandidate() { ChooseCandidate(kRadicalEngine); }
void CInputMethod::PhoneticChooseCandidate() { ChooseCandidate(kPhoneticEngine); }
void CInputMethod::RadicalCandidateWindowKey() { CandidateWindowKey(kRadicalEngine); }
void CInputMethod::PhoneticCandidateWindowKey() { CandidateWindowKey(kPhoneticEngine); }

bool CInputMethod::LookupCandidates(const EngineProfile& engine)
{
    RebuildCodeSlots();
    ime::CopyText(m_szCode, m_aCodeSlots[std::min(Length(m_szComp), kTextSize - 1)].c_str());

    std::memset(m_aSyllables, 0, sizeof m_aSyllables);
    int syllable = 0;
    for (const CodeUnit& unit : CodeUnits()) {
        if (unit.entry < 0 || syllable >= kSegments) continue;
        const char* code = m_aCodeTable[unit.entry].code;
        if (code[0] != '\0') ime::CopyText(m_aSyllables[syllable++], code);
    }

    engine.findSegments(m_szCode, m_aSyllables);
    m_iSegCount = std::clamp(engine.segmentCount(), 0, static_cast<int>(kSegments));
    std::memset(m_aCand, 0, sizeof m_aCand);
    const char* table = engine.candidateTable();
    for (int s = 0; table && s < m_iSegCount; ++s) {
        for (int k = 0; k < engine.tableCandidates && k < kCandidates; ++k) {
            const char* slot = table + (static_cast<std::size_t>(s) * engine.tableCandidates + k) * kTableSlotSize;
            if (slot[0] == '\0') break;
            CopyTableSlot(m_aCand[s][k], kCandidateSize, slot);
        }
    }

    // The converted text can be longer than the composition (a full stop becomes a wide one); a
    // conversion the line cannot take is refused.
    int converted = 0;
    for (int s = 0; s < m_iSegCount; ++s) converted += Length(m_aCand[s][0]);
    if (!FitsLine(converted - Length(m_szComp))) return false;

    std::memset(m_szComp, 0, sizeof m_szComp);
    std::memset(m_aChosen, 0, sizeof m_aChosen);
    for (int s = 0; s < m_iSegCount; ++s) ime::AppendText(m_szComp, kMaxTextBytes, m_aCand[s][0]);
    m_iCurSeg = 0;
    ime::CopyText(m_szLine, m_szText);
    ime::AppendText(m_szLine, kMaxTextBytes, m_szComp);

    ChooseCandidate(engine);   // still in state 1: lays the segments out, opens no window
    m_iEngineState = 2;
    return true;
}

// Widest candidate and last candidate of the current segment.
void CInputMethod::MeasureSegment()
{
    const int segment = std::clamp(m_iCurSeg, 0, kSegments - 1);
    int widest = 0;
    int count = 0;
    while (count < kCandidates && m_aCand[segment][count][0] != '\0') {
        widest = std::max(widest, Length(m_aCand[segment][count]));
        ++count;
    }
    m_iWidest = widest + 1;
    m_iLastCand = std::max(count - 1, 0);
}

void CInputMethod::ChooseCandidate(const EngineProfile& engine)
{
    const auto held = [this](int scan) { return (IsKeyDown(scan) & imescan::kKeyDown) != 0; };
    const int lastSegment = std::max(m_iSegCount - 1, 0);
    if (held(imescan::kLeft)) m_iCurSeg = std::max(m_iCurSeg - 1, 0);
    if (held(imescan::kRight)) m_iCurSeg = std::min(m_iCurSeg + 1, lastSegment);

    const bool opens = IsKeyReleased(imescan::kSpace) || IsKeyReleased(engine.openWindowScan);
    if (m_iEngineState == 2 && opens && m_iSegCount > 0) {
        m_iFirstShown = 0;
        MeasureSegment();
        CandidateWindowKey(engine);
        m_iEngineState = 3;
    } else if (IsKeyReleased(imescan::kEnter)) {
        CommitWithLearning(engine);
        FinishConversion(engine);
    } else if (AnyReleased(engine.choiceTypingKeys) && m_iCodeCaret <= kMaxTextBytes) {
        CommitAndTypeOn(engine);
    } else if (const char symbol = ReleasedSymbol(engine.composeSymbols);
               symbol != 0 && m_iCodeCaret < kTextSize) {
        CommitAndStartSymbol(engine, symbol);
    } else {
        m_iTextCaret = Length(m_szText);
        m_iCompCaret = Length(m_szComp);
        m_iCaret = m_iTextCaret + m_iCompCaret;
        LayoutSegments();
    }
}

void CInputMethod::CommitWithLearning(const EngineProfile& engine)
{
    engine.learn(m_aChosen);
    DirectCommit();
}

// The key handler has already taken the key as the start of a new code.
void CInputMethod::CommitAndTypeOn(const EngineProfile& engine)
{
    CommitWithLearning(engine);
    ComposeKey(engine);
    m_iEngineState = 0;
    UpdateCompositionHighlight();
    ClearCodesWhenEmpty();
}

void CInputMethod::CommitAndStartSymbol(const EngineProfile& engine, char symbol)
{
    CommitWithLearning(engine);
    ComposeKey(engine);
    m_iEngineState = 0;
    SettleKeyHandlers();
    ClearCodesWhenEmpty();
    StartSymbolComposition(symbol);
}

// After a commit: the tail joins again, and the follow-ups of the last character are offered.
void CInputMethod::FinishConversion(const EngineProfile& engine)
{
    ComposeKey(engine);
    m_iEngineState = 0;
    UpdateCompositionHighlight();
    m_iEngineState = 4;
    AssociatedPhrases(engine);
}

// Moves the current segment's choice for Space (one on, wrapping to the first), Up or Down, the shown
// page with it, and rebuilds the composition.
void CInputMethod::MoveChoice(int scan)
{
    const int segment = std::clamp(m_iCurSeg, 0, kSegments - 1);
    int chosen = m_aChosen[segment];
    if (scan == imescan::kSpace) chosen = chosen + 1 > m_iLastCand ? 0 : chosen + 1;
    else if (scan == imescan::kUp) chosen = std::max(chosen - 1, 0);
    else chosen = std::min(chosen + 1, m_iLastCand);
    if (!Choose(segment, chosen)) return;
    if (chosen >= m_iFirstShown + kPageSize) m_iFirstShown += kPageSize;
    else if (chosen < m_iFirstShown) m_iFirstShown = std::max(m_iFirstShown - kPageSize, 0);
    if (scan == imescan::kSpace && chosen == 0) m_iFirstShown = 0;
}

bool CInputMethod::Choose(int segment, int k)
{
    k = std::clamp(k, 0, kCandidates - 1);
    const int old = std::clamp(m_aChosen[segment], 0, kCandidates - 1);
    if (!FitsLine(Length(m_aCand[segment][k]) - Length(m_aCand[segment][old]))) return false;
    m_aChosen[segment] = k;
    RebuildFromChoices();
    return true;
}

void CInputMethod::MoveChoiceKeys()
{
    const bool window = m_iEngineState == 3 || m_iEngineState == 5;
    if (window && IsKeyReleased(imescan::kSpace)) MoveChoice(imescan::kSpace);
    else if (IsKeyReleased(imescan::kUp)) MoveChoice(imescan::kUp);
    else if (IsKeyReleased(imescan::kDown)) MoveChoice(imescan::kDown);
}

// Left or Right released in a window: the neighbouring segment, its first page.
void CInputMethod::SelectSegment()
{
    const bool left = IsKeyReleased(imescan::kLeft) != 0, right = IsKeyReleased(imescan::kRight) != 0;
    if (!left && !right) return;
    if (left) m_iCurSeg = std::max(m_iCurSeg - 1, 0);
    if (right) m_iCurSeg = std::min(m_iCurSeg + 1, std::max(m_iSegCount - 1, 0));
    m_iFirstShown = 0;
    MeasureSegment();
    RebuildFromChoices();
}

void CInputMethod::CandidateWindowKey(const EngineProfile& engine)
{
    SelectSegment();
    if (IsKeyReleased(imescan::kEnter)) {
        CommitWithLearning(engine);
        FinishConversion(engine);
        return;
    }
    MoveChoiceKeys();

    const int segment = std::clamp(m_iCurSeg, 0, kSegments - 1);
    for (int scan = imescan::kDigit1; scan <= imescan::kDigit9; ++scan) {
        if (!IsKeyReleased(scan)) continue;
        const int k = m_iFirstShown + scan - imescan::kDigit1;
        if (k < 0 || k >= kCandidates || m_aCand[segment][k][0] == '\0' || !Choose(segment, k)) break;
        CommitWithLearning(engine);
        SettleKeyHandlers();
        FinishConversion(engine);
        return;
    }

    if (AnyReleased(engine.windowTypingKeys) && m_iCodeCaret < kTextSize) {
        CommitAndTypeOn(engine);
        return;
    }
    if (const char symbol = ReleasedSymbol(engine.windowSymbols); symbol != 0 && m_iCodeCaret < kTextSize) {
        CommitAndStartSymbol(engine, symbol);
        return;
    }
    LayoutSegments();
    DrawWindowFrame();
    DrawCandidateWindow();
}

void CInputMethod::DrawWindowFrame()
{
    const Surface8 buffer = Buffer1Surface();
    m_aPicture[kPicWindowBackground].Draw(buffer, 0, 0, m_abColor[0], m_abColor[1], m_abColor[2], m_abColor[3]);
    m_aPicture[kPicWindowEdge].Draw(buffer, m_aLayoutX[kLayoutWidth], 0, m_abColor[0], m_abColor[1], m_abColor[2],
                                    m_abColor[3]);
}

void CInputMethod::LayoutSegments()
{
    std::memset(m_aUnderline, 0, sizeof m_aUnderline);
    RebuildLine();
    if (m_szLine[0] == '\0') return;
    const int editX = m_aLayoutX[kLayoutEdit];
    const int editY = m_aLayoutY[kLayoutEdit];
    int written = 0;
    const auto write = [&](int x, int y, int width) {
        // 100 segments with the current one's extra row would need 101 entries; the table holds 100.
        if (written < kSegments) m_aUnderline[written++] = Underline{kUnderlineSegment, x, y, width};
    };
    int pos = Length(m_szText);
    for (int s = 0; s < kSegments; ++s) {
        if (m_aCand[s][0][0] == '\0') continue;
        const int k = std::clamp(m_aChosen[s], 0, kCandidates - 1);
        const int x0 = ime::PixelPosition(m_szLine, pos);
        pos += Length(m_aCand[s][k]);
        const int x1 = ime::PixelPosition(m_szLine, pos);
        const int x = editX + x0 + 1;
        const int width = x1 - x0 - 2;
        if (s == m_iCurSeg) {
            m_iSegX = x0 + 1;
            PlaceCandidateWindow();
            write(x, editY + kCurrentSegmentRow, width);
        }
        write(x, editY + kSegmentRow, width);
    }
}
