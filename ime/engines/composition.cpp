// The composing part of the composition engine: engine dispatch, insertion of confirmed codes and
// symbols with the committed text split at the caret, direct commit, caret keys inside the composition,
// the code slots and the composition's underline.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ime/base/ime_text.h"
#include "ime/core/input_method.h"
#include "ime/base/scan_codes.h"
#include "ime/keys/key_beep.h"

namespace {

constexpr int kMaxTextBytes = CInputMethod::kTextSize - 1;
int Length(const char* text) { return static_cast<int>(std::strlen(text)); }

constexpr int kUnderlineRowOffset = 14;   // the composition's strip lies this far below the edit line's top

}  // namespace

// --- Entry points of the two methods ---

void CInputMethod::DispatchRadicalKey() { DispatchKey(kRadicalEngine); }
void CInputMethod::DispatchPhoneticKey() { DispatchKey(kPhoneticEngine); }
void CInputMethod::RadicalComposeKey() { ComposeKey(kRadicalEngine); }
void CInputMethod::PhoneticComposeKey() { ComposeKey(kPhoneticEngine); }
void CInputMethod::RadicalSegmentKey() { SegmentKey(kRadicalEngine); }
void CInputMethod::PhoneticSegmentKey() { SegmentKey(kPhoneticEngine); }

// --- Small helpers ---

bool CInputMethod::CtrlHeld() const { return (IsKeyDown(imescan::kCtrl) & imescan::kKeyDown) != 0; }

char CInputMethod::ReleasedSymbol(std::span<const EngineKey> plain) const
{
    const bool shift = (IsKeyDown(imescan::kLeftShift) & imescan::kKeyDown) ||
                       (IsKeyDown(imescan::kRightShift) & imescan::kKeyDown);
    for (const EngineKey& key : shift ? std::span<const EngineKey>(imescan::kShiftedSymbols) : plain) {
        if (IsKeyReleased(key.scan)) return key.c;
    }
    return 0;
}

bool CInputMethod::AnyReleased(std::span<const int> scans) const
{
    return std::any_of(scans.begin(), scans.end(), [this](int scan) { return IsKeyReleased(scan) != 0; });
}

// --- Dispatch ---

void CInputMethod::DispatchKey(const EngineProfile& engine)
{
    if (m_iEngineState == 0) {
        if (m_szComp[0] == '\0') {
            m_iCompCaret = 0;
            ComposeKey(engine);
        } else {
            SegmentKey(engine);
        }
        return;
    }
    if (CtrlHeld()) return;
    switch (m_iEngineState) {
    case 1: LookupCandidates(engine); break;
    case 2: ChooseCandidate(engine); break;
    case 3: CandidateWindowKey(engine); break;
    case 4:
    case 5: AssociatedWindowKey(engine); break;
    default: break;
    }
}

// --- Composing steps ---

void CInputMethod::ComposeKey(const EngineProfile& engine)
{
    if (m_iSplit == 3) {
        JoinTail();
        return;
    }
    EditKeys();
    const bool confirmed = engine.keyState() == kKeyHandlerConfirmed;
    if (confirmed) {
        if (m_iCodeCaret <= kMaxTextBytes) InsertConfirmedCode(engine);
        SettleKeyHandlers();
    }
    if (m_bFull || CtrlHeld()) return;
    ClearCodesWhenEmpty();
    if (confirmed) {
        UpdateCompositionHighlight();
        return;
    }
    if (const char symbol = ReleasedSymbol(engine.composeSymbols)) {
        InsertSymbol(symbol);
    } else if (IsKeyReleased(imescan::kSpace) && engine.typedCode()[0] == '\0') {
        // A blank goes straight into the committed text.
        const int length = Length(m_szText);
        const int caret = std::clamp(m_iTextCaret, 0, length);
        if (FitsLine(1)) {
            std::memmove(m_szText + caret + 1, m_szText + caret, static_cast<std::size_t>(length - caret + 1));
            m_szText[caret] = ' ';
            m_iTextCaret = caret + 1;
        }
        std::memcpy(m_szLine, m_szText, sizeof m_szLine);
        m_iCaret = m_iTextCaret;
    }
    UpdateCompositionHighlight();
}

void CInputMethod::SegmentKey(const EngineProfile& engine)
{
    CompositionCaretKeys();
    const bool confirmed = engine.keyState() == kKeyHandlerConfirmed;
    if (confirmed) {
        if (m_iCodeCaret <= kMaxTextBytes) InsertConfirmedCode(engine);
        SettleKeyHandlers();
    }
    if (IsKeyReleased(imescan::kEnter)) {
        DirectCommit();
        UpdateCompositionHighlight();
        m_iEngineState = 4;
        AssociatedPhrases(engine);
        return;
    }
    if (m_bFull || CtrlHeld()) return;
    ClearCodesWhenEmpty();
    if (!confirmed) {
        const bool noTypedCode = engine.typedCode()[0] == '\0';
        char symbol = ReleasedSymbol(engine.composeSymbols);
        if (symbol == 0 && engine.spaceIsBlank && IsKeyReleased(imescan::kSpace) && noTypedCode) symbol = ' ';
        if (symbol != 0) InsertSymbol(symbol);
        if (engine.keyState() != kKeyHandlerSettled && engine.typedCode()[0] == '\0' && IsKeyReleased(engine.lookupScan)) {
            const int split = m_iSplit;
            m_iSplit = 3;
            m_iFirstShown = 0;
            m_iEngineState = 1;
            if (LookupCandidates(engine)) return;
            // The conversion would not fit the line: the composition stays as it is.
            m_iSplit = split;
            m_iEngineState = 0;
        }
    }
    UpdateCompositionHighlight();
}

// --- Insertion ---

// The committed text after the caret is set aside as the tail, and the committed text is cut there.
void CInputMethod::SplitAtCaret()
{
    const int caret = std::clamp(m_iTextCaret, 0, Length(m_szText));
    if (m_iSplit == 0) {
        ime::CopyText(m_szTail, m_szText + caret);
        m_iTailLen = Length(m_szTail);
        m_iSplit = 1;
    }
    if (m_iSplit == 1) {
        std::memset(m_szText + caret, 0, sizeof m_szText - static_cast<std::size_t>(caret));
        m_iSplit = 2;
    }
}

void CInputMethod::JoinTail()
{
    ime::AppendText(m_szText, kMaxTextBytes, m_szTail);
    std::memcpy(m_szLine, m_szText, sizeof m_szLine);
    m_iCaret = m_iTextCaret;
    std::memset(m_szTail, 0, sizeof m_szTail);
    m_iTailLen = 0;
    m_iSplit = 0;
}

void CInputMethod::ShowComposition()
{
    ime::CopyText(m_szLine, m_szText);
    ime::AppendText(m_szLine, kMaxTextBytes, m_szComp);
    m_iTextCaret = Length(m_szText);
    m_iCaret = m_iTextCaret + m_iCompCaret;
}

void CInputMethod::InsertConfirmedCode(const EngineProfile& engine)
{
    const char* code = engine.confirmedCode();
    const char* text = (code && code[0] != '\0') ? engine.firstCandidate(code) : nullptr;
    SplitAtCaret();
    if (text && text[0] != '\0') {
        const int codeLength = Length(code);
        const int textLength = static_cast<int>(ime::BoundedLength(text, sizeof(CodeTableEntry::text) - 1));
        CodeTableEntry* freeEntry = FreeCodeTableEntry();
        // Refused: text the line cannot take (with the beep); codes past what one conversion hands to
        // the dictionary; a code table full with the codes of the composition, which would leave the
        // character without its code.
        const bool fits = FitsLine(textLength) && CodeSlotLength(Length(m_szComp)) + codeLength <= kMaxTextBytes &&
                          freeEntry;
        if (fits) {
            std::memcpy(freeEntry->text, text, static_cast<std::size_t>(textLength));
            freeEntry->text[textLength] = '\0';
            ime::CopyText(freeEntry->code, code);

            const int codeLen = Length(m_szCode);
            m_iCodeCaret = CodeSlotLength(m_iCompCaret);
            const int at = std::min(m_iCodeCaret, codeLen);
            char after[kTextSize];
            ime::CopyText(after, m_szCode + at);
            m_szCode[at] = '\0';
            ime::AppendText(m_szCode, kMaxTextBytes, code);
            ime::AppendText(m_szCode, kMaxTextBytes, after);
            m_iCodeCaret += codeLength;

            const int compCaret = std::clamp(m_iCompCaret, 0, Length(m_szComp));
            std::memmove(m_szComp + compCaret + textLength, m_szComp + compCaret,
                         static_cast<std::size_t>(Length(m_szComp) - compCaret + 1));
            std::memcpy(m_szComp + compCaret, freeEntry->text, static_cast<std::size_t>(textLength));
            m_iCompCaret = compCaret + textLength;
            RebuildCodeSlots();
        }
    }
    ShowComposition();
}

void CInputMethod::InsertSymbol(char symbol)
{
    if (m_iCodeCaret >= kTextSize) return;
    const int length = Length(m_szComp);
    if (CodeSlotLength(length) >= kMaxTextBytes || !FitsLine(1)) return;
    SplitAtCaret();
    const int caret = std::clamp(m_iCompCaret, 0, length);
    std::memmove(m_szComp + caret + 1, m_szComp + caret, static_cast<std::size_t>(length - caret + 1));
    m_szComp[caret] = symbol;
    m_iCompCaret = caret + 1;
    RebuildCodeSlots();
    ShowComposition();
    SettleKeyHandlers();
}

// After a conversion or the follow-ups were left with a symbol key: the symbol alone is the new
// composition and its code. It opens at the caret: after a conversion in the middle of the line the
// text after the caret is set aside again, as for any insertion.
void CInputMethod::StartSymbolComposition(char symbol)
{
    if (!FitsLine(1)) return;
    SplitAtCaret();
    std::memset(m_szComp, 0, sizeof m_szComp);
    std::memset(m_szCode, 0, sizeof m_szCode);
    m_szComp[0] = symbol;
    m_szCode[0] = symbol;
    m_iCompCaret = 1;
    m_iCodeCaret = 1;
    RebuildCodeSlots();
    m_iTextCaret = Length(m_szText);
    m_iCaret = m_iTextCaret + m_iCompCaret;
    UpdateCompositionHighlight();
}

// --- Commit ---

void CInputMethod::DropComposition()
{
    std::memset(m_szCode, 0, sizeof m_szCode);
    std::memset(m_szComp, 0, sizeof m_szComp);
    m_iCodeCaret = 0;
    m_iCompCaret = 0;
    std::memcpy(m_szLine, m_szText, sizeof m_szLine);
    m_iTextCaret = Length(m_szText);
    m_iCaret = m_iTextCaret;
}

void CInputMethod::DirectCommit()
{
    ime::AppendText(m_szText, kMaxTextBytes, m_szComp);
    DropComposition();
}

bool CInputMethod::CloseComposition(bool commit)
{
    const bool open = m_szComp[0] != '\0' || m_szCode[0] != '\0' || m_iEngineState != 0;
    const bool tailAside = TailAside();
    if (open) {
        // A follow-up was only offered, not taken.
        const bool followUp = m_iEngineState == 4 || m_iEngineState == 5;
        if (commit && !followUp) DirectCommit();
        else DropComposition();
        m_iEngineState = 0;
        ClearCodesWhenEmpty();
    }
    if (tailAside) {
        JoinTail();
    } else {
        // A copy of the text after the caret, taken at the last caret move, would be stale by the time
        // this mode comes back.
        std::memset(m_szTail, 0, sizeof m_szTail);
        m_iTailLen = 0;
        m_iSplit = 0;
    }
    return open || tailAside;
}

int CInputMethod::LineRoom() const
{
    const int tail = TailAside() ? Length(m_szTail) : 0;
    return std::min(m_iLenText, kMaxTextBytes) - Length(m_szText) - Length(m_szComp) - tail;
}

bool CInputMethod::FitsLine(int bytes) const
{
    if (bytes <= 0 || bytes <= LineRoom()) return true;
    KeyBeep();
    return false;
}

void CInputMethod::ClearCodesWhenEmpty()
{
    if (m_szComp[0] != '\0' || m_szCode[0] != '\0') return;
    std::memset(m_aCodeTable, 0, sizeof m_aCodeTable);
    for (std::string& slot : m_aCodeSlots) slot.clear();
}

// --- Caret keys and Backspace inside the composition ---

void CInputMethod::CompositionCaretKeys()
{
    const auto held = [this](int scan) { return (IsKeyDown(scan) & imescan::kKeyDown) != 0; };
    const int length = Length(m_szComp);
    m_iCompCaret = std::clamp(m_iCompCaret, 0, length);
    const bool left = held(imescan::kLeft), right = held(imescan::kRight);
    const bool home = held(imescan::kHome), end = held(imescan::kEnd);
    if (left) m_iCompCaret = ime::PreviousCharacter(m_szComp, m_iCompCaret);
    if (right) m_iCompCaret += ime::CharacterLength(m_szComp, m_iCompCaret);
    if (home) m_iCompCaret = 0;
    if (end) m_iCompCaret = length;
    if (left || right || home || end) {
        m_iTextCaret = Length(m_szText);
        m_iCaret = m_iTextCaret + m_iCompCaret;
    }

    if (KeyState4() == kKeyHandlerTyping) return;
    if (!IsKeyReleased(imescan::kBackspace) || m_iRunCount <= 1) return;
    m_iRunCount = 0;
    if (m_szComp[0] != '\0' && m_iCompCaret > 0) {
        const int start = ime::PreviousCharacter(m_szComp, m_iCompCaret);
        std::memmove(m_szComp + start, m_szComp + m_iCompCaret,
                     static_cast<std::size_t>(Length(m_szComp) - m_iCompCaret + 1));
        m_iCompCaret = start;
        m_iCodeCaret = CodeSlotLength(m_iCompCaret);
        RebuildCodeSlots();
        ShowComposition();
    }
    m_iSelAnchor = m_iSelStart = m_iSelEnd = -1;
    if (m_szText[0] == '\0' && m_szComp[0] == '\0' && m_szTail[0] != '\0') {
        ime::CopyText(m_szText, m_szTail);
        std::memset(m_szTail, 0, sizeof m_szTail);
        m_iTailLen = 0;
        m_iTextCaret = m_iCaret = Length(m_szText);
    }
}

// --- Code slots ---

// The first free entry of the code table. A full table first gives back the entries that no character
// of the composition reads its code from (those of characters removed again): they are never the first
// entry with a character's text, so no character's code changes.
CInputMethod::CodeTableEntry* CInputMethod::FreeCodeTableEntry()
{
    const auto firstFree = [this]() -> CodeTableEntry* {
        for (CodeTableEntry& entry : m_aCodeTable) {
            if (entry.text[0] == '\0') return &entry;
        }
        return nullptr;
    };
    if (CodeTableEntry* entry = firstFree()) return entry;
    bool used[kCodeTableSize] = {};
    for (const CodeUnit& unit : CodeUnits()) {
        if (unit.entry >= 0) used[unit.entry] = true;
    }
    for (int e = 0; e < kCodeTableSize; ++e) {
        if (!used[e]) m_aCodeTable[e] = CodeTableEntry{};
    }
    return firstFree();
}

// The composition cut into what carries one code: a single byte (its own code), a two-byte character
// with the first code-table entry of that text, or, where none has it, a converted text of several
// characters that begins there (the first entry whose text does), else a character without a code.
std::vector<CInputMethod::CodeUnit> CInputMethod::CodeUnits() const
{
    std::vector<CodeUnit> units;
    for (int i = 0; m_szComp[i] != '\0';) {
        CodeUnit unit{i, ime::CharacterLength(m_szComp, i), CodeUnit::kSingleByte};
        if (unit.length == 2) {
            unit.entry = CodeUnit::kNoCode;
            for (int e = 0; e < kCodeTableSize && unit.entry == CodeUnit::kNoCode; ++e) {
                const char* text = m_aCodeTable[e].text;
                if (text[0] == m_szComp[i] && text[1] == m_szComp[i + 1] && text[2] == '\0') unit.entry = e;
            }
            for (int e = 0; e < kCodeTableSize && unit.entry == CodeUnit::kNoCode; ++e) {
                const char* text = m_aCodeTable[e].text;
                const std::size_t n = std::strlen(text);
                if (n > 2 && std::strncmp(m_szComp + i, text, n) == 0) {
                    unit.entry = e;
                    unit.length = static_cast<int>(n);
                }
            }
        }
        units.push_back(unit);
        i += unit.length;
    }
    return units;
}

void CInputMethod::RebuildCodeSlots()
{
    for (std::string& slot : m_aCodeSlots) slot.clear();
    std::string codes;
    for (const CodeUnit& unit : CodeUnits()) {
        const int end = unit.pos + unit.length;
        // Inside a converted text of several characters the slots hold the codes before it.
        for (int k = unit.pos + 1; k < end && k < kTextSize; ++k) m_aCodeSlots[k] = codes;
        if (unit.entry == CodeUnit::kSingleByte) codes += m_szComp[unit.pos];
        else if (unit.entry >= 0) codes += m_aCodeTable[unit.entry].code;
        if (end < kTextSize) m_aCodeSlots[end] = codes;
    }
}

int CInputMethod::CodeSlotLength(int compPos) const
{
    if (compPos <= 0 || compPos >= kTextSize) return 0;
    return static_cast<int>(m_aCodeSlots[compPos].size());
}

// --- Underline ---

void CInputMethod::UpdateCompositionHighlight()
{
    RebuildLine();
    if (m_szLine[0] == '\0') return;
    std::memset(m_aUnderline, 0, sizeof m_aUnderline);
    const int start = ime::PixelPosition(m_szLine, Length(m_szText));
    const int end = ime::PixelPosition(m_szLine, Length(m_szText) + Length(m_szComp));
    m_aUnderline[0] = Underline{kUnderlineComposition, m_aLayoutX[kLayoutEdit] + start,
                                m_aLayoutY[kLayoutEdit] + kUnderlineRowOffset, end - start};
}
