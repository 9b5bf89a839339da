// Follow-up phrases after a commit: the first one is shown at once as the composition and a window lists
// the rest, until the user takes one, drops them or types on. Both methods use the associated-phrase
// dictionary.
#include <algorithm>
#include <cstring>

#include "ime/base/ime_text.h"
#include "ime/core/input_method.h"
#include "ime/base/scan_codes.h"
#include "ime/dict/dict_exports.h"

namespace {

constexpr int kMaxTextBytes = CInputMethod::kTextSize - 1;
constexpr int kTableSlotSize = 16;   // a follow-up in the dictionary's result table
constexpr int kNotFound = -1;

// Results of the lookup.
constexpr int kWindowOpen = 1;
constexpr int kNoEntry = -1;
constexpr int kLastNotWide = -2;
constexpr int kLineTooShort = -3;

int Length(const char* text) { return static_cast<int>(std::strlen(text)); }

}  // namespace

int CInputMethod::RadicalAssociatedPhrases() { return AssociatedPhrases(kRadicalEngine); }
int CInputMethod::PhoneticAssociatedPhrases() { return AssociatedPhrases(kPhoneticEngine); }
void CInputMethod::RadicalAssociatedWindowKey() { AssociatedWindowKey(kRadicalEngine); }
void CInputMethod::PhoneticAssociatedWindowKey() { AssociatedWindowKey(kPhoneticEngine); }

int CInputMethod::AssociatedPhrases(const EngineProfile& engine)
{
    const auto nothing = [this](int result) {
        m_iEngineState = 0;
        SettleKeyHandlers();
        ClearCodesWhenEmpty();
        return result;
    };
    // The character just committed is the one before the caret: the line's last one, unless the commit
    // was made in the middle of the line.
    const int length = std::clamp(m_iTextCaret, 0, Length(m_szText));
    if (length < 2) return nothing(kLineTooShort);
    // Is the byte before the last the first byte of a two-byte character?
    int last = 0;
    for (int i = 0; i < length; i += ime::CharacterLength(m_szText, i)) last = i;
    if (last != length - 2) return nothing(kLastNotWide);
    const char key[3] = {m_szText[length - 2], m_szText[length - 1], '\0'};
    if (RuskDB_find_na(key) == kNotFound) return nothing(kNoEntry);
    // The first follow-up is shown at once; one the line cannot take is not offered.
    const char* table = RuskDB_Get_DATA_HU();
    if (table && static_cast<int>(ime::BoundedLength(table, kTableSlotSize - 1)) > LineRoom()) return nothing(kNoEntry);
    // The follow-up opens at the caret.
    if (length < Length(m_szText)) SplitAtCaret();

    std::memset(m_aCand, 0, sizeof m_aCand);
    for (int k = 0; table && k < kCandidates; ++k) {
        const char* slot = table + static_cast<std::size_t>(k) * kTableSlotSize;
        if (slot[0] == '\0') break;
        const std::size_t n = ime::BoundedLength(slot, kTableSlotSize - 1);
        std::memcpy(m_aCand[0][k], slot, n);
    }
    m_iCurSeg = 0;
    MeasureSegment();
    m_iFirstShown = 0;
    std::memset(m_aChosen, 0, sizeof m_aChosen);
    m_iSegCount = 1;
    ime::AppendText(m_szComp, kMaxTextBytes, m_aCand[0][0]);
    ime::CopyText(m_szLine, m_szText);
    ime::AppendText(m_szLine, kMaxTextBytes, m_szComp);
    m_iEngineState = 4;
    AssociatedWindowKey(engine);
    return kWindowOpen;
}

void CInputMethod::AssociatedWindowKey(const EngineProfile& engine)
{
    engine.setKeyState(kKeyHandlerSettled);
    const bool open = m_iEngineState == 5;
    if (open && engine.followUpSegmentKeys) SelectSegment();
    if (open && IsKeyReleased(imescan::kEnter)) {
        RuskDB_Set_SI_HU(m_aChosen);
        DirectCommit();
        CloseFollowUps(engine);
        return;
    }
    if (IsKeyReleased(imescan::kEsc)) {
        RuskDB_Set_SI_HU(m_aChosen);
        DropComposition();
        CloseFollowUps(engine);
        return;
    }
    if (open) {
        MoveChoiceKeys();
        for (int scan = imescan::kDigit1; scan <= imescan::kDigit9; ++scan) {
            if (!IsKeyReleased(scan)) continue;
            const int k = m_iFirstShown + scan - imescan::kDigit1;
            if (k < 0 || k >= kCandidates || m_aCand[0][k][0] == '\0' || !Choose(0, k)) break;
            RuskDB_Set_SI_HU(m_aChosen);
            DirectCommit();
            m_iEngineState = 0;
            UpdateCompositionHighlight();
            SettleKeyHandlers();
            ClearCodesWhenEmpty();
            return;
        }
    }
    m_iEngineState = 5;
    if (AnyReleased(engine.windowTypingKeys) && m_iCodeCaret < kTextSize) {
        // The key handler has already taken the key as the start of a new code.
        RuskDB_Set_SI_HU(m_aChosen);
        DropComposition();
        ComposeKey(engine);
        m_iEngineState = 0;
        UpdateCompositionHighlight();
        ClearCodesWhenEmpty();
        return;
    }
    if (const char symbol = ReleasedSymbol(engine.windowSymbols); symbol != 0 && m_iCodeCaret < kTextSize) {
        RuskDB_Set_SI_HU(m_aChosen);
        DropComposition();
        m_iEngineState = 0;
        SettleKeyHandlers();
        ClearCodesWhenEmpty();
        StartSymbolComposition(symbol);
        return;
    }
    LayoutSegments();
    DrawWindowFrame();
    DrawCandidateWindow();
}

void CInputMethod::CloseFollowUps(const EngineProfile& engine)
{
    m_iTextCaret = Length(m_szText);
    m_iCaret = m_iTextCaret + m_iCompCaret;
    ComposeKey(engine);
    m_iEngineState = 0;
    UpdateCompositionHighlight();
    SettleKeyHandlers();
    ClearCodesWhenEmpty();
}
