/*
 * Sets up the input-method object and looks after the state its other methods share: text buffers,
 * carets, colours, input mode and layout points. Init comes first, because it loads the fonts and
 * pictures and overwrites colours and layout with defaults; SetColor and SetPos then replace
 * those. SetPos stores the places of the icon and the edit line, and SetWindowLayout derives the
 * candidate window's points from them for Pos1 to report. GetText joins committed text,
 * composition and a tail held aside into the shown line. Questions about the reading window go to
 * the key handler of the current mode.
 */
#include "ime/core/input_method.h"

#include <algorithm>
#include <cstring>

#include "ime/base/ime_text.h"
#include "ime/dict/dict_exports.h"
#include "ime/keys/key_exports.h"
#include "ime/wenlex.h"

namespace {

constexpr const char* kFontBig5 = "wenlex\\taiwan-12-12.fnt";
constexpr const char* kFontLatin = "wenlex\\eng-8-16.fnt";
// The order is fixed by the kPic constants of the class, which index this table: entry 2 has to be
// the down arrow, and the mode icons start at entry 4.
constexpr const char* kPictureNames[CInputMethod::kPictureCount] = {
    "wenlex\\ime1.img", "wenlex\\ime2.img", "wenlex\\ime3.img", "wenlex\\ime4.img",
    "wenlex\\ime5.img", "wenlex\\ime6.img", "wenlex\\ime7.img", "wenlex\\ime8.img"};

// Layout points after Init.
constexpr int kInitLayoutX[CInputMethod::kLayoutPoints] = {0, 0, 0, 0, 16, 1, 76, 78, 78};
constexpr int kInitLayoutY[CInputMethod::kLayoutPoints] = {0, 20, 20, 36, 40, 150, 0, 4, 99};

// Agrees with the start layout above: 6 * 10 + 16 gives the width 76, and the arrow gap of 2 gives
// x 78.
constexpr int kInitWidest = 10;
constexpr int kCandidateColumnWidth = 6;   // pixels a byte of candidate text
constexpr int kWindowMargin = 16;
constexpr int kWindowOffsetX = 16;         // the window starts this far left of the segment
constexpr int kEditLineHeight = 16;        // the window opens below the line ...
constexpr int kWindowAboveFromY = 240;     // ... unless the line is this low on the screen
constexpr int kScreenWidth = 640;
constexpr int kEntriesX = 16, kEntriesY = 4;
constexpr int kPageLabelX = 1, kPageLabelY = 114;
constexpr int kArrowGap = 2;
constexpr int kArrowUpY = 4, kArrowUpYInComposition = 5, kArrowDownY = 99;
constexpr int kCaretPixels = 8;            // the reading window follows the caret 8 pixels a byte

}  // namespace

// Runs whether or not Init succeeded, so the releases and Free are also reached for an object that
// was never set up.
CInputMethod::~CInputMethod()
{
    RuDB_Release();
    TavDB_Release();
    for (int i = kPictureCount - 1; i >= 0; --i) m_aPicture[i].Free();
}

// Returns 1 when the object is ready and 0 when a font fails to load. Everything a host has set
// before (colours, places, length limit, text) is reset, so those setters belong after this call.
int CInputMethod::Init(std::intptr_t hwnd)
{
    m_iRunCount = 0;
    RuKEY_init4(hwnd);
    TavKEY_init4(hwnd);
    RuDB_init();
    TavDB_init();
    RuskDB_init();
    m_iMode = kModeRadical;
    RuKEY_Set_State4(3);
    m_iTypedLen = 0;

    // A failed font ends Init before m_bInit is set. The results of the picture loads below are
    // not looked at and do not change the return value.
    if (!m_Font.LoadBig5(kFontBig5)) return 0;
    if (!m_Font.LoadLatin(kFontLatin)) return 0;
    for (int i = 0; i < kPictureCount; ++i) m_aPicture[i].Load(kPictureNames[i]);

    m_iSplit = 0;
    std::memset(m_aUnderline, 0, sizeof m_aUnderline);
    m_bOn = 0;
    // The start colours are the palette indices 0 to 4. They have to be in place before the
    // drawing below, which reads them.
    for (int i = 0; i < 5; ++i) m_abColor[i] = static_cast<std::uint8_t>(i);

    // Mode icons start at picture 4 and modes count from 1, hence the - 1: mode 3 takes picture 4
    // + 3 - 1 = 6.
    DrawModeIcon(kPicFirstModeIcon + kModeRadical - 1);
    const Surface8 buffer1 = Buffer1Surface();
    m_aPicture[kPicWindowBackground].Draw(buffer1, 0, 0, m_abColor[0], m_abColor[1], m_abColor[2], m_abColor[3]);
    m_aPicture[kPicWindowEdge].Draw(buffer1, m_aLayoutX[kLayoutWidth], 0, m_abColor[0], m_abColor[1], m_abColor[2],
                                    m_abColor[3]);
    FillBuffer3();

    // The clipboard methods pass this handle on as the owner window.
    m_hWnd = hwnd;
    m_iSegX = m_iSegCount = m_iCurSeg = m_iFirstShown = m_iLastCand = 0;
    m_iEngineState = 0;
    m_iLenText = kTextSize;

    InitClipboard();

    m_iCaret = m_iTextCaret = m_iCompCaret = m_iTailLen = m_iCodeCaret = 0;
    std::memset(m_szLine, 0, sizeof m_szLine);
    std::memset(m_szText, 0, sizeof m_szText);
    std::memset(m_szComp, 0, sizeof m_szComp);
    std::memset(m_szTail, 0, sizeof m_szTail);
    std::memset(m_szCode, 0, sizeof m_szCode);
    std::memset(m_aCodeTable, 0, sizeof m_aCodeTable);
    m_iWidest = kInitWidest;
    std::memcpy(m_aLayoutX, kInitLayoutX, sizeof m_aLayoutX);
    std::memcpy(m_aLayoutY, kInitLayoutY, sizeof m_aLayoutY);
    m_iClickX = m_iClickY = 0;
    // -1 stands for no selection, as 0 is a valid caret position.
    m_iSelAnchor = m_iSelStart = m_iSelEnd = -1;
    std::memset(m_szSelText, 0, sizeof m_szSelText);
    m_bFull = 0;
    // The slots are std::string objects, so they are cleared one by one and not with memset like
    // the plain buffers.
    for (std::string& slot : m_aCodeSlots) slot.clear();
    m_bInit = 1;
    return 1;
}

void CInputMethod::DrawModeIcon(int picture)
{
    m_aPicture[picture].DrawIcon(m_abBuf2, 0, 0, m_abColor[0], m_abColor[1], m_abColor[2], m_abColor[3]);
}

void CInputMethod::FillBuffer3() { std::memset(m_abBuf3, m_abColor[0], sizeof m_abBuf3); }

// Needs the edit point, m_iSegX and m_iWidest to be current, and has to run again after any of
// them changes. With the edit line at y 100 the window opens at 116; at y 300 it opens above, at
// 300 - 129 = 171.
void CInputMethod::SetWindowLayout(int arrowUpY)
{
    const int width = kCandidateColumnWidth * m_iWidest + kWindowMargin;
    const int editX = m_aLayoutX[kLayoutEdit];
    const int editY = m_aLayoutY[kLayoutEdit];
    m_aLayoutX[kLayoutSegment] = editX + m_iSegX;
    m_aLayoutY[kLayoutSegment] = editY;
    m_aLayoutX[kLayoutWindow] = m_aLayoutX[kLayoutSegment] - kWindowOffsetX;
    m_aLayoutY[kLayoutWindow] = editY >= kWindowAboveFromY ? editY - kBuffer1Height : editY + kEditLineHeight;
    m_aLayoutX[kLayoutEntries] = kEntriesX;
    m_aLayoutY[kLayoutEntries] = kEntriesY;
    m_aLayoutX[kLayoutPageLabel] = kPageLabelX;
    m_aLayoutY[kLayoutPageLabel] = kPageLabelY;
    // This point holds a width, not a place: Width1Put reads its x as the width of the window
    // without the edge.
    m_aLayoutX[kLayoutWidth] = width;
    m_aLayoutY[kLayoutWidth] = 0;
    m_aLayoutX[kLayoutArrowUp] = width + kArrowGap;
    m_aLayoutY[kLayoutArrowUp] = arrowUpY;
    m_aLayoutX[kLayoutArrowDown] = width + kArrowGap;
    m_aLayoutY[kLayoutArrowDown] = kArrowDownY;
}

// Returns the x of the up arrow, which depends on the widest candidate and not on the arguments:
// 78 while m_iWidest is 10.
int CInputMethod::SetPos(int x0, int y0, int editX, int editY)
{
    // Every place is measured from these (window, underlines, clicks, the reading window): kept to what
    // a screen can hold, the sums stay far from overflow.
    const auto place = [](int v) { return std::clamp(v, kMinPlace, kMaxPlace); };
    m_aLayoutX[kLayoutIcon] = place(x0);
    m_aLayoutY[kLayoutIcon] = place(y0);
    m_aLayoutX[kLayoutEdit] = place(editX);
    m_aLayoutY[kLayoutEdit] = place(editY);
    SetWindowLayout(kArrowUpY);
    return m_aLayoutX[kLayoutArrowUp];
}

void CInputMethod::PlaceCandidateWindow() { SetWindowLayout(kArrowUpYInComposition); }

// Both key handlers get the full values, while this object keeps the low byte of each. Nothing is
// redrawn here, so pixels already in the three buffers keep their old colours.
int CInputMethod::SetColor(int c0, int c1, int c2, int c3, int c4)
{
    RuKEY_Set_Color4(c0, c1, c2, c3, c4);
    TavKEY_Set_Color4(c0, c1, c2, c3, c4);
    const int colours[5] = {c0, c1, c2, c3, c4};
    for (int i = 0; i < 5; ++i) m_abColor[i] = static_cast<std::uint8_t>(colours[i]);
    return 1;
}

// Returns the argument even when it is refused: 200 comes back as 200 and the old limit stays.
// Text already longer than a new limit is cut by EditLineKeys, not here.
int CInputMethod::SetLenText(int n)
{
    // A negative limit means nothing; 0 and 1 leave no room for typing.
    if (n >= 0 && n <= kTextSize) m_iLenText = n;
    return n;
}

// Clears the text on every call, also when the state does not change.
int CInputMethod::SetOnOff(int on)
{
    ClearText();
    m_bOn = on;
    return on;
}

// Setting the current mode again does nothing. The keys are released before m_iMode changes,
// because they belong to the handler of the old mode.
int CInputMethod::SetMode(int mode)
{
    if (mode != m_iMode) {
        ReleaseHandlerKeys(m_iMode);
        m_iMode = mode;
        // A composition of the mode left behind ends as Ctrl+Space ends it: committed, its tail joined.
        if (CloseComposition(true)) {
            UpdateCompositionHighlight();
            SettleKeyHandlers();
        }
    }
    return mode;
}

int CInputMethod::ClearText()
{
    m_iEngineState = 0;
    std::memset(m_szLine, 0, sizeof m_szLine);
    std::memset(m_szText, 0, sizeof m_szText);
    std::memset(m_szComp, 0, sizeof m_szComp);
    std::memset(m_szTail, 0, sizeof m_szTail);
    std::memset(m_szCode, 0, sizeof m_szCode);
    m_iCaret = m_iTextCaret = m_iCompCaret = m_iTailLen = m_iCodeCaret = 0;
    FillBuffer3();
    return 1;
}

// Null or empty text returns 0 and leaves the line as it is; ClearText is the way to empty it.
int CInputMethod::SetText(const char* text)
{
    if (!text || text[0] == '\0') return 0;
    // The text replaces the line: an open composition and its tail go, so that what is shown is the
    // text set, with the caret at its end.
    if (CloseComposition(false)) {
        std::memset(m_aUnderline, 0, sizeof m_aUnderline);
        SettleKeyHandlers();
    }
    const int len = static_cast<int>(ime::CopyText(m_szText, text));
    // With no composition open the shown line equals the committed text, so a plain copy replaces
    // RebuildLine.
    std::memcpy(m_szLine, m_szText, sizeof m_szLine);
    m_iCaret = m_iTextCaret = len;
    m_iCompCaret = 0;
    std::memset(m_szCode, 0, sizeof m_szCode);
    m_iCodeCaret = 0;
    return 1;
}

void CInputMethod::RebuildLine()
{
    char line[kTextSize];
    ime::CopyText(line, m_szText);
    ime::AppendText(line, kTextSize - 1, m_szComp);
    // In split state 1 m_szTail is only a copy of text still present in m_szText, as EditLineKeys
    // leaves it; appending it then would show that text twice.
    if (TailAside()) ime::AppendText(line, kTextSize - 1, m_szTail);
    std::memcpy(m_szLine, line, sizeof m_szLine);
}

const char* CInputMethod::GetText()
{
    RebuildLine();
    return m_szLine;
}

// Also moves the active handler's reading window, so it is more than a getter. With the text caret
// at 4, the composition caret at 2 and the edit line at x 100, the caret is 6 and the window goes
// to x 148.
int CInputMethod::GetPosCaret()
{
    m_iCaret = m_iTextCaret + m_iCompCaret;
    const int x = m_aLayoutX[kLayoutEdit] + kCaretPixels * m_iCaret;
    const int y = m_aLayoutY[kLayoutEdit];
    if (m_iMode == kModeRadical) RuKEY_Set_Pos4(x, y);
    else if (m_iMode == kModePhonetic) TavKEY_Set_Pos4(x, y);
    return m_iCaret;
}

// Keeps the caret within the committed text and off the middle of a two-byte character: in a text
// of two such characters, position 3 becomes 2.
int CInputMethod::SetPosCaret(int pos)
{
    const int len = static_cast<int>(std::strlen(m_szText));
    if (pos >= len) m_iCaret = len;
    else if (pos <= 0) m_iCaret = 0;
    else m_iCaret = static_cast<int>(ime::BoundedLength(m_szText, static_cast<std::size_t>(pos)));
    return m_iCaret;
}

std::int64_t CInputMethod::PosEdit() const { return WenlexPos(m_aLayoutX[kLayoutEdit], m_aLayoutY[kLayoutEdit]); }

// Shifts the window's x so that it fits the screen width; the stored layout point is left alone.
// With a width of 76, Width1Put is 92, so an x of 600 is reported as 548.
std::int64_t CInputMethod::Pos1() const
{
    int x = m_aLayoutX[kLayoutWindow];
    const int put = Width1Put();
    if (x < 0) x = 0;
    if (x + put >= kScreenWidth) x = kScreenWidth - put;
    return WenlexPos(x, m_aLayoutY[kLayoutWindow]);
}

std::int64_t CInputMethod::Pos2() const { return WenlexPos(m_aLayoutX[kLayoutIcon], m_aLayoutY[kLayoutIcon]); }

// The Latin modes have no key handler and report 0, which EditLineKeys does not take for a code
// being typed.
int CInputMethod::KeyState4() const
{
    if (m_iMode == kModeRadical) return RuKEY_Get_State4();
    if (m_iMode == kModePhonetic) return TavKEY_Get_State4();
    return 0;
}

// Null in the Latin modes, so a caller has to test the pointer before reading pixels.
const std::uint8_t* CInputMethod::KeyBuffer4() const
{
    if (m_iMode == kModeRadical) return RuKEY_Get_Buffer_ime4();
    if (m_iMode == kModePhonetic) return TavKEY_Get_Buffer_ime4();
    return nullptr;
}

std::int64_t CInputMethod::KeyPos4() const
{
    if (m_iMode == kModeRadical) return RuKEY_Get_Pos_ime4();
    if (m_iMode == kModePhonetic) return TavKEY_Get_Pos_ime4();
    return 0;
}

int CInputMethod::KeyWidth4() const
{
    if (m_iMode == kModeRadical) return RuKEY_Get_Width_ime4();
    if (m_iMode == kModePhonetic) return TavKEY_Get_Width_ime4();
    return 0;
}

int CInputMethod::KeyHeight4() const
{
    if (m_iMode == kModeRadical) return RuKEY_Get_Henght_ime4();
    if (m_iMode == kModePhonetic) return TavKEY_Get_Henght_ime4();
    return 0;
}
