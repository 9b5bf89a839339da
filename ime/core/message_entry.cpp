// Messages a host forwards: the key tables, the routing to the step of the current mode, the mode switch
// with its icon, and the two Latin modes, which type ASCII characters straight into the committed text.
#include <algorithm>
#include <cstring>

#include "ime/base/ime_text.h"
#include "ime/core/input_method.h"
#include "ime/base/scan_codes.h"
#include "ime/keys/key_exports.h"

namespace {

using imescan::kKeyDown;
using imescan::kKeyUp;
constexpr int kMaxTextBytes = CInputMethod::kTextSize - 1;

using KeyChar = imescan::ScanChar;
using imescan::kShiftedSymbols;

// Keys of the Latin modes, in the order they are tried; the first released one types.
constexpr KeyChar kPlainSymbols[] = {
    {41, '`'}, {2, '1'},  {3, '2'},   {4, '3'},  {5, '4'},  {6, '5'},   {7, '6'},   {8, '7'},  {9, '8'},
    {10, '9'}, {11, '0'}, {12, '-'},  {13, '='}, {43, '\\'}, {26, '['}, {27, ']'}, {39, ';'}, {40, '\''},
    {51, ','}, {52, '.'}, {53, '/'},  {57, ' '}};
struct LetterRow {
    int firstScan;
    const char* letters;
};
constexpr LetterRow kLetterRows[] = {{16, "QWERTYUIOP"}, {30, "ASDFGHJKL"}, {44, "ZXCVBNM"}};

bool IsKeyMessage(std::uint32_t msg)
{
    return msg == platform::WM_KEYDOWN || msg == platform::WM_KEYUP || msg == platform::WM_CHAR ||
           msg == platform::WM_SYSKEYDOWN || msg == platform::WM_SYSKEYUP;
}

}  // namespace

int CInputMethod::OnMessage(std::intptr_t hwnd, std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam)
{
    m_hWnd = hwnd;
    if (!m_bInit || !m_bOn) return 0;
    if (IsKeyMessage(msg)) {
        m_abKey[platform::KeyScanCode(lParam)] = platform::KeyIsUp(lParam) ? kKeyUp : kKeyDown;
    } else if (msg == platform::WM_LBUTTONDOWN) {
        m_iClickX = static_cast<int>(lParam & 0xFFFF);
        m_iClickY = static_cast<int>((lParam >> 16) & 0xFFFF);
    } else {
        return m_bOn;
    }

    const int lineLength = static_cast<int>(std::strlen(m_szLine));
    m_bFull = (lineLength >= m_iLenText || lineLength >= kMaxTextBytes) ? 1 : 0;
    if (m_iCodeCaret >= m_iLenText) m_iCodeCaret = std::max(m_iLenText - 2, 0);

    if (m_iMode == kModeLatinCapitals) {
        LatinCapitalsKey();
    } else if (m_iMode == kModeLatinSmall) {
        LatinSmallKey();
    } else if (m_iMode == kModeRadical || m_iMode == kModePhonetic) {
        const bool radical = m_iMode == kModeRadical;
        const auto typed = radical ? RuKEY_Get_key4_1 : TavKEY_Get_key4_1;
        m_iTypedLen = static_cast<int>(std::strlen(typed()));
        // In the candidate and follow-up windows the digits 1-9 choose an entry. The phonetic handler
        // would take them as syllable keys; it only notes them, so that a digit that picks nothing
        // leaves its reading as it was.
        const int scan = platform::KeyScanCode(lParam);
        const bool windowDigit = (m_iEngineState == 3 || m_iEngineState == 5) && IsKeyMessage(msg) &&
                                 scan >= imescan::kDigit1 && scan <= imescan::kDigit9;
        if (windowDigit) RecordHandlerKey(m_iMode, msg, wParam, lParam);
        else (radical ? RuKEY_Get_WndProc4 : TavKEY_Get_WndProc4)(hwnd, msg, wParam, lParam);
        // A handler that has just emptied its code (a Backspace over its last key) keeps the engine out.
        if (m_iTypedLen == 0 || typed()[0] != '\0') {
            if (radical) DispatchRadicalKey();
            else DispatchPhoneticKey();
            ++m_iRunCount;
        } else {
            m_iRunCount = 0;
        }
    }
    SwitchMode();
    SaveKeys();
    return 1;
}

void CInputMethod::SaveKeys() { std::memcpy(m_abPrevKey, m_abKey, sizeof m_abPrevKey); }

int CInputMethod::SwitchMode()
{
    const int before = m_iMode;
    if ((IsKeyDown(imescan::kCtrl) & kKeyDown) && IsKeyReleased(imescan::kSpace) && m_iEngineState == 0) AdvanceMode();

    const int x0 = m_aLayoutX[kLayoutIcon];
    const int y0 = m_aLayoutY[kLayoutIcon];
    if (m_iClickX > 0 && x0 < m_iClickX && m_iClickX < x0 + kBuffer2Width && y0 < m_iClickY &&
        m_iClickY < y0 + kBuffer2Height) {
        m_iClickX = m_iClickY = 0;
        if (m_iEngineState == 0) AdvanceMode();
    }

    int icon = kPicFirstModeIcon + kModePhonetic - 1;
    if (m_iMode == kModeLatinCapitals || m_iMode == kModeLatinSmall) {
        if (IsKeyReleased(imescan::kCapsLock)) m_iMode = m_iMode == kModeLatinCapitals ? kModeLatinSmall : kModeLatinCapitals;
        icon = kPicFirstModeIcon + m_iMode - 1;
    } else if (m_iMode == kModeRadical) {
        icon = kPicFirstModeIcon + kModeRadical - 1;
    }
    DrawModeIcon(icon);

    if (m_iMode != before) ReleaseHandlerKeys(before);
    return 1;
}

void CInputMethod::AdvanceMode()
{
    switch (m_iMode) {
    case kModeLatinCapitals:
    case kModeLatinSmall: m_iMode = kModeRadical; break;
    case kModeRadical: m_iMode = kModePhonetic; break;
    case kModePhonetic: m_iMode = kModeLatinSmall; break;
    default: break;
    }
    // An open composition is committed as it stands; a tail held aside joins the text again, since the
    // next mode may be a Latin one, which never shows it.
    if (CloseComposition(true)) UpdateCompositionHighlight();
    SettleKeyHandlers();
}

// A key handler that stops receiving messages would keep the keys that were down at the switch (the
// Ctrl of Ctrl+Space, at least) as held for good, and refuse every letter once its mode comes back. It
// is told that they went up, in state 2 so that it only records them, and left in the state it was in.
void CInputMethod::ReleaseHandlerKeys(int mode)
{
    if (mode != kModeRadical && mode != kModePhonetic) return;
    for (int scan = 0; scan < 256; ++scan) {
        if (m_abKey[scan] & kKeyDown) RecordHandlerKey(mode, platform::WM_KEYUP, 0, platform::MakeKeyLParam(scan, true));
    }
}

// In state 2 a key handler enters a message in its key table and does nothing else; it is left in the
// state it was in.
void CInputMethod::RecordHandlerKey(int mode, std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam)
{
    if (mode != kModeRadical && mode != kModePhonetic) return;
    const bool radical = mode == kModeRadical;
    const int state = radical ? RuKEY_Get_State4() : TavKEY_Get_State4();
    const auto setState = radical ? RuKEY_Set_State4 : TavKEY_Set_State4;
    setState(2);
    (radical ? RuKEY_Get_WndProc4 : TavKEY_Get_WndProc4)(m_hWnd, msg, wParam, lParam);
    setState(state);
}

void CInputMethod::SettleKeyHandlers()
{
    RuKEY_Clear4();
    TavKEY_Clear4();
    if (m_iMode == kModeRadical) {
        RuKEY_Set_State4(3);
    } else if (m_iMode == kModePhonetic) {
        TavKEY_Set_State4(3);
    } else {
        RuKEY_Set_State4(2);
        TavKEY_Set_State4(2);
    }
}

void CInputMethod::LatinCapitalsKey() { TypeLatinKey(); }

void CInputMethod::LatinSmallKey() { TypeLatinKey(); }

// One Latin step; the current mode picks capitals (1) or small letters (2).
void CInputMethod::TypeLatinKey()
{
    LatinEditKeys();
    if (m_bFull) return;
    if (!(IsKeyDown(imescan::kCtrl) & kKeyDown)) {
        const bool small = m_iMode == kModeLatinSmall;
        const auto firstReleased = [this](const KeyChar* keys, std::size_t count) -> char {
            for (std::size_t i = 0; i < count; ++i) {
                if (IsKeyReleased(keys[i].scan)) return keys[i].c;
            }
            return 0;
        };
        const auto releasedLetter = [this](bool capitals) -> char {
            for (const LetterRow& row : kLetterRows) {
                for (int i = 0; row.letters[i] != '\0'; ++i) {
                    if (!IsKeyReleased(row.firstScan + i)) continue;
                    return capitals ? row.letters[i] : static_cast<char>(row.letters[i] - 'A' + 'a');
                }
            }
            return 0;
        };
        char c = 0;
        if ((IsKeyDown(imescan::kLeftShift) & kKeyDown) || (IsKeyDown(imescan::kRightShift) & kKeyDown)) {
            c = firstReleased(kShiftedSymbols, std::size(kShiftedSymbols));
            if (c == 0 && small) c = releasedLetter(true);
        }
        if (c == 0) c = firstReleased(kPlainSymbols, std::size(kPlainSymbols));
        if (c == 0) c = releasedLetter(!small);
        if (c != 0) {
            const int caret = std::min(m_iTextCaret, static_cast<int>(std::strlen(m_szText)));
            char kept[kTextSize];
            ime::CopyText(kept, m_szText + caret);
            std::memset(m_szText + caret, 0, sizeof m_szText - static_cast<std::size_t>(caret));
            if (caret < kMaxTextBytes) {
                m_szText[caret] = c;
                m_iTextCaret = caret + 1;
            }
            ime::AppendText(m_szText, kMaxTextBytes, kept);
        }
    }
    std::memcpy(m_szLine, m_szText, sizeof m_szLine);
    m_iCaret = m_iTextCaret;
}

void CInputMethod::RunWindowStep()
{
    if (m_iEngineState == 3) {
        if (m_iMode == kModeRadical) RadicalCandidateWindowKey();
        else if (m_iMode == kModePhonetic) PhoneticCandidateWindowKey();
    } else if (m_iEngineState == 5) {
        if (m_iMode == kModeRadical) RadicalAssociatedWindowKey();
        else if (m_iMode == kModePhonetic) PhoneticAssociatedWindowKey();
    }
}
